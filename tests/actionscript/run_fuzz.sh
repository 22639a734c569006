#!/bin/sh
# Builds the compiler's libFuzzer target with clang and runs it for a bounded time.
#   run_fuzz.sh CLANGXX SOURCE_DIR WORK_DIR SECONDS
set -eu
clangxx=$1 src=$2 work=$3 seconds=$4
mkdir -p "$work"
rm -rf "$work/corpus"
mkdir -p "$work/corpus"
"$clangxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src" "$src"/actionscript/ActionScriptCompiler.cpp "$src"/actionscript/Assembler.cpp \
  "$src"/actionscript/CodeGen.cpp "$src"/actionscript/Lexer.cpp "$src"/actionscript/Parser.cpp \
  "$src"/tests/actionscript/fuzz_compiler.cpp -o "$work/actionscript_fuzz"
cd "$work"
exec ./actionscript_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 corpus "$src/tests/actionscript/fuzz_seeds"
