#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest; then builds the suites
# again with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/) and runs them a second
# time; then builds the browser version (build-web/) and plays it in headless Chromium. Any
# failure or sanitizer finding fails the run.
cd "$(dirname "$0")"
source scripts/common.sh
source scripts/web.sh
skirmish_install_packages
skirmish_build
(cd build && ctest --output-on-failure -j"$(skirmish_jobs)" --timeout 600)
skirmish_build_sanitized
skirmish_test_sanitized
if [ "${SKIRMISH_SKIP_WEB:-0}" = 1 ]; then
  echo "Web stage skipped (SKIRMISH_SKIP_WEB=1)"
  exit 0
fi
web_start=$(date +%s)
skirmish_web_install_packages
skirmish_web_build
skirmish_web_test
echo "Web stage (browser build and its tests): $(($(date +%s) - web_start)) s"
