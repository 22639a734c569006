#!/usr/bin/env bash
# Runs Tavelo's whole test suite, setting up and building first where needed.
set -euo pipefail
cd "$(dirname "$0")"
./build.sh --no-sample
# Browser and dialog tests need a display server; xvfb-run gives one its own.
xvfb-run -a ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 900
