#!/bin/sh
# Builds the SWF readers' libFuzzer target with clang and runs it for a bounded time.
#   run_fuzz.sh CLANGXX SOURCE_DIR WORK_DIR SECONDS
set -eu
clangxx=$1 src=$2 work=$3 seconds=$4
mkdir -p "$work"
rm -rf "$work/corpus"
mkdir -p "$work/corpus"
"$clangxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src" "$src"/swf/*.cpp "$src"/tests/swf/fuzz_movie.cpp -lz -o "$work/swf_fuzz"
cd "$work"
exec ./swf_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
  -print_final_stats=1 corpus "$src/tests/swf/fuzz_seeds"
