#!/bin/sh
# Builds one of the platform's libFuzzer targets with clang and runs it for a bounded time.
#   run_fuzz.sh CLANGXX SOURCE_DIR WORK_DIR SECONDS TARGET
set -eu
src=$2 target=$5
exec "$src/tests/support/run_fuzz.sh" "$1" "$src" "$3" "$4" "$target" 8192 "$src/tests/platform/fuzz_seeds/$target" \
  -I"$src/platform" "$src"/platform/KeyStore.cpp "$src"/platform/Component.cpp "$src/tests/platform/$target.cpp"
