#!/bin/sh
# Builds a libFuzzer target with clang and runs it for a bounded time from its seeds.
#   run_fuzz.sh CLANGXX SOURCE_DIR WORK_DIR SECONDS NAME MAX_LEN SEEDS SOURCES_AND_FLAGS...
set -eu
clangxx=$1 src=$2 work=$3 seconds=$4 name=$5 maxlen=$6 seeds=$7
shift 7
mkdir -p "$work"
rm -rf "$work/corpus"
mkdir -p "$work/corpus"
"$clangxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src" "$@" -o "$work/$name"
cd "$work"
exec "./$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$maxlen" \
  -print_final_stats=1 corpus "$seeds"
