# Sourced by run.sh and test.sh: installs the Debian packages the build needs (only those missing),
# then configures and builds into build/.
set -euo pipefail

SKIRMISH_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang patch
  libglm-dev libspdlog-dev nlohmann-json3-dev libssl-dev
  libbullet-dev libtweeny-dev
  libsdl2-dev libepoxy-dev libopenal-dev libimgui-dev libstb-dev fonts-dejavu-core
  libcli11-dev libtbb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri
)

skirmish_install_packages() {
  local missing=()
  for p in "${SKIRMISH_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then return 0; fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Parallel jobs for builds and test runs: every core unless SKIRMISH_JOBS says otherwise (a shared
# machine with several checkouts building at once).
skirmish_jobs() { echo "${SKIRMISH_JOBS:-$(nproc)}"; }

skirmish_build() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  local fuzz=OFF
  if command -v clang++ >/dev/null 2>&1; then fuzz=ON; fi
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKIRMISH_BUILD_FUZZ=$fuzz >/dev/null
  cmake --build "$root/build" -j"$(skirmish_jobs)"
}

# The second build: the same sources with AddressSanitizer and UndefinedBehaviorSanitizer, in its
# own folder (build-asan/), without benchmarks or fuzz targets (those have their own sanitizers).
# -O1 with line tables only: half the compile time of -O2 -g (about 11 instead of 22 CPU minutes
# from clean), and the reports still name file and line.
skirmish_build_sanitized() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DSKIRMISH_SANITIZE=ON -DSKIRMISH_BUILD_BENCH=OFF -DSKIRMISH_BUILD_FUZZ=OFF >/dev/null
  cmake --build "$root/build-asan" -j"$(skirmish_jobs)"
}

# Runs the suites of build-asan/: any sanitizer report fails its test (UBSan does not recover,
# LeakSanitizer is on). The GL driver libraries are preloaded so that the driver is never unloaded
# before the leak check: its allocations are then still reachable instead of being reported from
# an unmapped, nameless module that no suppression could name.
skirmish_test_sanitized() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  local preload="" lib
  for lib in /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so /usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0; do
    if [ -e "$lib" ]; then preload="$preload $lib"; fi
  done
  (
    cd "$root/build-asan"
    ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:verify_asan_link_order=0" \
    LSAN_OPTIONS="suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    LD_PRELOAD="${preload# }" \
      ctest --output-on-failure -j"$(skirmish_jobs)" --timeout 900
  )
}
