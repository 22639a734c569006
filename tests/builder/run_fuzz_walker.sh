#!/bin/sh
# Builds the walker's libFuzzer target with clang and runs it for a bounded time.
#   run_fuzz_walker.sh CLANGXX SOURCE_DIR WORK_DIR SECONDS
set -eu
clangxx=$1 src=$2 work=$3 seconds=$4
mkdir -p "$work"
rm -rf "$work/corpus"
mkdir -p "$work/corpus"
"$clangxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src" -I"$src/builder" -I"$src/platform" -I"$src/app" \
  "$src"/builder/PresentationBuilder.cpp "$src"/builder/SlideScripts.cpp "$src"/builder/TextScript.cpp \
  "$src"/builder/ShapeScripts.cpp "$src"/builder/WalkerValues.cpp "$src"/builder/ScriptText.cpp \
  "$src"/builder/ActionCompiler.cpp "$src"/actionscript/ActionScriptCompiler.cpp "$src"/actionscript/Assembler.cpp \
  "$src"/actionscript/CodeGen.cpp "$src"/actionscript/Lexer.cpp "$src"/actionscript/Parser.cpp \
  "$src"/swf/*.cpp "$src"/platform/*.cpp "$src"/app/XmlText.cpp "$src"/app/SlideList.cpp \
  "$src"/app/PlayerSettings.cpp "$src"/tests/builder/fuzz_walker.cpp -lpugixml -o "$work/walker_fuzz"
cd "$work"
exec ./walker_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
  -print_final_stats=1 corpus "$src/tests/builder/fuzz_seeds"
