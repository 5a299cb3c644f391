#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Extra arguments go to the game.
#   ./run.sh --web [PORT]   builds the browser version into build-web/ and serves it on
#                           127.0.0.1 (PORT, default a free one); open the address it prints.
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  source scripts/web.sh
  source scripts/common.sh
  skirmish_install_packages  # the header-only libraries and the font come from these too
  skirmish_web_install_packages
  skirmish_web_build
  exec node tests/web/serve.js build-web/site "${2:-0}"
fi
source scripts/common.sh
skirmish_install_packages
skirmish_build
exec build/bin/skirmish "$@"
