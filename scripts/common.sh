# Sourced by run.sh and test.sh: installs the Debian packages the build needs (only those missing),
# then configures and builds into build/.
set -euo pipefail

SKIRMISH_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang
  libglm-dev libspdlog-dev nlohmann-json3-dev libssl-dev
  libbullet-dev librecast-dev libtweeny-dev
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

skirmish_build() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  local fuzz=OFF
  if command -v clang++ >/dev/null 2>&1; then fuzz=ON; fi
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKIRMISH_BUILD_FUZZ=$fuzz >/dev/null
  cmake --build "$root/build" -j"$(nproc)"
}
