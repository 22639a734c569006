#!/bin/sh
# Builds the loopback server's request-reading libFuzzer target with clang and runs it for a bounded time.
#   run_fuzz.sh CLANGXX SOURCE_DIR WORK_DIR SECONDS
set -eu
src=$2
exec "$src/tests/support/run_fuzz.sh" "$1" "$src" "$3" "$4" request_fuzz 20000 "$src/tests/player/fuzz_seeds" \
  -pthread "$src"/player/PresentationServer.cpp "$src"/app/PreviewMessage.cpp "$src"/tests/player/fuzz_request.cpp
