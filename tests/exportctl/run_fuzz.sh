#!/bin/sh
# Builds the text-encoding libFuzzer target with clang and runs it for a bounded time.
#   run_fuzz.sh CLANGXX SOURCE_DIR WORK_DIR SECONDS
set -eu
src=$2
exec "$src/tests/support/run_fuzz.sh" "$1" "$src" "$3" "$4" exportctl_encoding_fuzz 4096 \
  "$src/tests/exportctl/fuzz_seeds" -I"$src/exportctl" -I"$src/platform" "$src"/exportctl/StructureValues.cpp \
  "$src"/platform/CodePage.cpp "$src"/tests/exportctl/fuzz_encoding.cpp -lpugixml
