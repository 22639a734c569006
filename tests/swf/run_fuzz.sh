#!/bin/sh
# Builds the SWF readers' libFuzzer target with clang and runs it for a bounded time.
#   run_fuzz.sh CLANGXX SOURCE_DIR WORK_DIR SECONDS
set -eu
src=$2
exec "$src/tests/support/run_fuzz.sh" "$1" "$src" "$3" "$4" swf_fuzz 8192 "$src/tests/swf/fuzz_seeds" \
  "$src"/swf/*.cpp "$src"/platform/FileSystem.cpp "$src"/tests/swf/fuzz_movie.cpp -lz
