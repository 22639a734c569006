#!/bin/sh
# Builds a libFuzzer target with clang and runs it for a bounded time over its seeds.
#   run_fuzz.sh CLANGXX SOURCE_DIR WORK_DIR SECONDS MAX_LEN SEEDS_DIR SOURCE...
# SOURCEs are relative to SOURCE_DIR: the target first, then the library sources it needs.
set -eu
clangxx=$1 src=$2 work=$3 seconds=$4 maxlen=$5 seeds=$6
shift 6
mkdir -p "$work"
rm -rf "$work/corpus"
mkdir -p "$work/corpus"
sources=
for s in "$@"; do sources="$sources $src/$s"; done
# shellcheck disable=SC2086
"$clangxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src" $sources -lz -o "$work/fuzz_target"
cd "$work"
exec ./fuzz_target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$maxlen" \
  -print_final_stats=1 corpus "$seeds"
