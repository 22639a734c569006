#!/bin/sh
# Builds a libFuzzer target with clang and runs it for a bounded time from its seeds.
#   run_fuzz.sh CLANGXX SOURCE_DIR WORK_DIR SECONDS NAME MAX_LEN SEEDS SOURCES_AND_FLAGS...
# The build runs it first with TAVELO_FUZZ_BUILD_ONLY=1, which builds the target and stops: the test
# then only fuzzes, its time the fuzzing time whatever the load of the machine. The target is built
# again only when a source or header of the project is newer than it.
set -eu
clangxx=$1 src=$2 work=$3 seconds=$4 name=$5 maxlen=$6 seeds=$7
shift 7
mkdir -p "$work"

stale() {
  [ -x "$work/$name" ] || return 0
  for folder in "$src"/*/; do
    # build folders and installed packages hold no sources of ours
    [ -f "$folder/CMakeCache.txt" ] && continue
    [ "$(basename "$folder")" = node_modules ] && continue
    [ -n "$(find "$folder" \( -name '*.cpp' -o -name '*.h' \) -newer "$work/$name" -print | head -n 1)" ] && return 0
  done
  return 1
}

if stale; then
  "$clangxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$src" "$@" -o "$work/$name.new"
  mv -f "$work/$name.new" "$work/$name"
fi
[ "${TAVELO_FUZZ_BUILD_ONLY:-}" = 1 ] && exit 0

rm -rf "$work/corpus"
mkdir -p "$work/corpus"
cd "$work"
exec "./$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$maxlen" \
  -print_final_stats=1 corpus "$seeds"
