#!/bin/sh
# Builds one of the platform's libFuzzer targets with clang and runs it for a bounded time.
#   run_fuzz.sh CLANGXX SOURCE_DIR WORK_DIR TARGET SECONDS
set -eu
clangxx=$1 src=$2 work=$3 target=$4 seconds=$5
mkdir -p "$work"
rm -rf "$work/corpus-$target"
mkdir -p "$work/corpus-$target"
"$clangxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src" -I"$src/platform" "$src"/platform/KeyStore.cpp "$src"/platform/Component.cpp \
  "$src/tests/platform/$target.cpp" -ldl -o "$work/$target"
cd "$work"
exec "./$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
  -print_final_stats=1 "corpus-$target" "$src/tests/platform/fuzz_seeds/$target"
