#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
cd "$(dirname "$0")"
source scripts/common.sh
skirmish_install_packages
skirmish_build
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 600
