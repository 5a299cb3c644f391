#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Extra arguments go to the game.
cd "$(dirname "$0")"
source scripts/common.sh
skirmish_install_packages
skirmish_build
exec build/bin/skirmish "$@"
