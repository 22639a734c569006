#!/bin/sh
# Builds the message reader's libFuzzer target with clang and runs it for a bounded time.
#   run_fuzz.sh CLANGXX SOURCE_DIR WORK_DIR SECONDS
set -eu
mkdir -p "$3/corpus"
"$1" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$2" \
  "$2"/office/lo/WireNode.cpp "$2"/tests/office_lo/fuzz_wire.cpp -o "$3/wire_fuzz"
exec "$3/wire_fuzz" -max_total_time="$4" -timeout=10 -rss_limit_mb=2048 -max_len=4096 "$3/corpus"
