# Sourced by run.sh --web and test.sh: the browser build. Installs what it needs from Debian (emscripten,
# chromium, ...) and npm (puppeteer-core, which drives Debian's chromium and never downloads a
# browser), builds the third-party libraries for WebAssembly from Debian's own source packages
# (cached under build-web/third/, one stamp per library and version), then the game into
# build-web/.
#
# Libraries built for the browser, with the versions Debian 12 ships (the same as the desktop build):
#   SDL 2.26.5 (zlib licence), Bullet 3.24 (zlib), Recast/Detour 1.5.1+git20210215 (zlib),
#   OpenSSL 3.0 libcrypto (Apache 2.0), Dear ImGui 1.86 (MIT), stb (public domain / MIT, header
#   implementations from libstb-dev). Header-only: glm, nlohmann/json, spdlog + fmt, CLI11, tweeny.
# Their licence files, and those of emscripten's C and C++ libraries, go with the page
# (build-web/site/licences/).
set -euo pipefail

SKIRMISH_WEB_PACKAGES=(emscripten node-acorn chromium dpkg-dev fonts-dejavu-core libfmt-dev)
SKIRMISH_WEB_SOURCES=(libsdl2 bullet recastnavigation openssl imgui)

skirmish_web_root() { cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd; }

skirmish_web_install_packages() {
  local root missing=() p sudo=""
  root="$(skirmish_web_root)"
  for p in "${SKIRMISH_WEB_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  # puppeteer-core carries no browser and never fetches one; it drives /usr/bin/chromium.
  if [ ! -d "$root/build-web/node/node_modules/puppeteer-core" ]; then
    mkdir -p "$root/build-web/node"
    cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$root/build-web/node/"
    (cd "$root/build-web/node" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
  fi
}

# Environment for every emscripten call: its optimiser finds Debian's acorn, and pkg-config finds
# the libraries built here. The system libraries come prebuilt in Debian's package.
skirmish_web_env() {
  local root
  root="$(skirmish_web_root)"
  export NODE_PATH=/usr/share/nodejs
  export EM_PKG_CONFIG_PATH="$root/build-web/third/prefix/lib/pkgconfig"
}

# Debian source packages through a deb-src list of our own for the machine's own Debian mirror
# (the machine's sources and package lists are left as they are). apt checks every file against the
# signed index.
skirmish_web_fetch_sources() {
  local root apt opts p
  root="$(skirmish_web_root)"
  apt="$root/build-web/apt"
  if [ -f "$apt/fetched" ]; then return 0; fi
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/src"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$apt/parts/debian-src.sources"
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$apt/parts/debian-src.list"
  fi
  opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/parts"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User=root)
  apt-get "${opts[@]}" update -qq
  for p in "${SKIRMISH_WEB_SOURCES[@]}"; do
    (cd "$apt/src" && apt-get "${opts[@]}" source -qq "$p" >/dev/null)
  done
  touch "$apt/fetched"
}

skirmish_web_src() { ls -d "$(skirmish_web_root)/build-web/apt/src/$1"-*/ | head -1; }

# One library: runs its build function unless its stamp names the same source folder.
skirmish_web_cached() {
  local name="$1" fn="$2" third src
  third="$(skirmish_web_root)/build-web/third"
  src="$(skirmish_web_src "$name")"
  if [ -f "$third/stamp-$name" ] && [ "$(cat "$third/stamp-$name")" = "$src" ]; then return 0; fi
  echo "Building $name for the browser from $(basename "$src")"
  "$fn" "$src" "$third"
  echo "$src" >"$third/stamp-$name"
}

skirmish_web_emcmake() {
  local src="$1" build="$2"
  shift 2
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$(skirmish_web_root)/build-web/third/prefix" "$@" >"$build.log" 2>&1 ||
    { tail -30 "$build.log"; return 1; }
  cmake --build "$build" -j"$(skirmish_jobs)" >>"$build.log" 2>&1 || { tail -30 "$build.log"; return 1; }
  cmake --install "$build" >>"$build.log" 2>&1
}

skirmish_web_build_sdl2() {
  skirmish_web_emcmake "$1" "$2/build-sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cp "$1/LICENSE.txt" "$2/prefix/licences/SDL2.txt"
}

skirmish_web_build_bullet() {
  # Single precision and no extras, as Debian's libbullet-dev.
  skirmish_web_emcmake "$1" "$2/build-bullet" -DBUILD_SHARED_LIBS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_BULLET3=OFF
  cp "$1/LICENSE.txt" "$2/prefix/licences/Bullet.txt"
}

skirmish_web_build_recast() {
  skirmish_web_emcmake "$1" "$2/build-recast" -DRECASTNAVIGATION_DEMO=OFF \
    -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF -DBUILD_SHARED_LIBS=OFF
  cp "$1/License.txt" "$2/prefix/licences/RecastNavigation.txt"
}

# libcrypto only, portable C (no assembly, threads, sockets or engines): the game asks it for SHA-256.
skirmish_web_build_openssl() {
  local src="$1" third="$2" build="$2/build-openssl"
  rm -rf "$build" && mkdir -p "$build"
  (
    cd "$build"
    CC=emcc AR=emar RANLIB=emranlib "$src/Configure" linux-generic32 no-asm no-threads no-shared \
      no-dso no-engine no-async no-sock no-ui-console no-afalgeng no-secure-memory no-tests \
      --prefix="$third/prefix" --libdir=lib >"$build.log" 2>&1
    make -j"$(skirmish_jobs)" build_libs >>"$build.log" 2>&1 || { tail -30 "$build.log"; exit 1; }
    make install_dev >>"$build.log" 2>&1
  )
  cp "$src/LICENSE.txt" "$third/prefix/licences/OpenSSL.txt"
}

# Dear ImGui's core files with Debian's settings (stb's rect packer and TrueType reader from
# libstb-dev's headers) and 32-bit draw indices (WebGL 2 cannot draw from a base vertex, so big
# draw lists cannot be split by vertex offsets), plus the stb implementations the engine links
# from libstb on the desktop.
skirmish_web_build_imgui() {
  local src="$1" third="$2" build="$2/build-imgui" f objs=()
  rm -rf "$build" && mkdir -p "$build" "$third/prefix/include/imgui" "$third/prefix/include/stb"
  cat >"$build/stb.c" <<'EOF'
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
EOF
  emcc -O2 -I"$third/prefix/include" -c "$build/stb.c" -o "$build/stb.o"
  objs+=("$build/stb.o")
  for f in imgui imgui_draw imgui_tables imgui_widgets imgui_demo; do
    em++ -O2 -std=c++17 -I"$src" -I"$third/prefix/include" -D"ImDrawIdx=unsigned int" \
      -DIMGUI_DISABLE_STB_RECT_PACK_IMPLEMENTATION -DIMGUI_STB_RECT_PACK_FILENAME="<stb/stb_rect_pack.h>" \
      -DIMGUI_DISABLE_STB_TRUETYPE_IMPLEMENTATION -DIMGUI_STB_TRUETYPE_FILENAME="<stb/stb_truetype.h>" \
      -c "$src/$f.cpp" -o "$build/$f.o" &
    objs+=("$build/$f.o")
  done
  wait
  emar rcs "$third/prefix/lib/libimgui.a" "${objs[@]}"
  cp "$src"/imgui.h "$src"/imconfig.h "$src"/imgui_internal.h "$src"/imstb_*.h "$third/prefix/include/imgui/"
  cp "$src/LICENSE.txt" "$third/prefix/licences/ImGui.txt"
}

# Header-only libraries come from the Debian packages the desktop build installs; only their own
# folders are linked in (never /usr/include as a whole, whose C library is not the browser's).
skirmish_web_stage_headers() {
  local inc
  inc="$(skirmish_web_root)/build-web/third/prefix/include"
  mkdir -p "$inc" "$(skirmish_web_root)/build-web/third/prefix/lib" "$(skirmish_web_root)/build-web/third/prefix/licences"
  local d
  for d in glm nlohmann spdlog fmt CLI tweeny stb; do
    if [ ! -e "$inc/$d" ]; then cp -r "/usr/include/$d" "$inc/$d"; fi
  done
  local p
  for p in libstb-dev libglm-dev nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev \
    libtweeny-dev emscripten; do
    cp "/usr/share/doc/$p/copyright" "$(skirmish_web_root)/build-web/third/prefix/licences/$p.txt"
  done
}

skirmish_web_third_party() {
  skirmish_web_env
  skirmish_web_fetch_sources
  skirmish_web_stage_headers
  # Side by side: most of their time goes into configure checks that use one core each.
  local pids=() pid failed=0
  skirmish_web_cached libsdl2 skirmish_web_build_sdl2 & pids+=($!)
  skirmish_web_cached bullet skirmish_web_build_bullet & pids+=($!)
  skirmish_web_cached recastnavigation skirmish_web_build_recast & pids+=($!)
  skirmish_web_cached openssl skirmish_web_build_openssl & pids+=($!)
  skirmish_web_cached imgui skirmish_web_build_imgui & pids+=($!)
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  if [ "$failed" -ne 0 ]; then echo "A third-party library did not build for the browser" >&2; return 1; fi
}

skirmish_web_build() {
  local root
  root="$(skirmish_web_root)"
  skirmish_web_third_party
  emcmake cmake -S "$root" -B "$root/build-web/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSKIRMISH_WEB_PREFIX="$root/build-web/third/prefix" -DSKIRMISH_BUILD_TESTS=OFF \
    -DSKIRMISH_BUILD_BENCH=OFF -DSKIRMISH_BUILD_FUZZ=OFF >/dev/null
  cmake --build "$root/build-web/game" -j"$(skirmish_jobs)"
  mkdir -p "$root/build-web/site/licences"
  cp "$root/build-web/third/prefix/licences/"* "$root/build-web/site/licences/"
}

# The browser build's tests: the battle command for node against the native one, then the game
# played by touch in headless Chromium (tests/web/*.test.js, node's test runner).
skirmish_web_test() {
  local root start
  root="$(skirmish_web_root)"
  start=$(date +%s)
  node --test "$root/tests/web/"
  echo "Web stage tests: $(($(date +%s) - start)) s"
}
