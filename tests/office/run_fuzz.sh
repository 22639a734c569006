#!/bin/sh
# Builds the text-range libFuzzer target with clang and runs it for a bounded time.
#   run_fuzz.sh CLANGXX SOURCE_DIR WORK_DIR SECONDS
set -eu
src=$2
exec "$src/tests/support/run_fuzz.sh" "$1" "$src" "$3" "$4" office_text_fuzz 4096 "$src/tests/office/fuzz_seeds" \
  -I"$src/office" -I"$src/office/memory" "$src"/office/OfficeError.cpp "$src"/office/Backend.cpp \
  "$src"/office/DeckData.cpp "$src"/office/TextModel.cpp "$src"/office/ObjectModel*.cpp \
  "$src"/office/memory/DeckBuilder.cpp "$src"/tests/office/fuzz_text.cpp
