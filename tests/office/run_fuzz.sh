#!/bin/sh
# Builds the text-range libFuzzer target with clang and runs it for a bounded time.
#   run_fuzz.sh CLANGXX SOURCE_DIR WORK_DIR SECONDS
set -eu
clangxx=$1 src=$2 work=$3 seconds=$4
mkdir -p "$work"
rm -rf "$work/corpus"
mkdir -p "$work/corpus"
"$clangxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src/office" -I"$src/office/memory" "$src"/office/OfficeError.cpp "$src"/office/Backend.cpp \
  "$src"/office/DeckData.cpp "$src"/office/TextModel.cpp "$src"/office/ObjectModel.cpp \
  "$src"/office/memory/DeckBuilder.cpp "$src"/tests/office/fuzz_text.cpp -o "$work/office_text_fuzz"
cd "$work"
exec ./office_text_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 corpus "$src/tests/office/fuzz_seeds"
