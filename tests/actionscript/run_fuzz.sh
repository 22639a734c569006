#!/bin/sh
# Builds the compiler's libFuzzer target with clang and runs it for a bounded time.
#   run_fuzz.sh CLANGXX SOURCE_DIR WORK_DIR SECONDS
set -eu
src=$2
exec "$src/tests/support/run_fuzz.sh" "$1" "$src" "$3" "$4" actionscript_fuzz 4096 "$src/tests/actionscript/fuzz_seeds" \
  "$src"/actionscript/ActionScriptCompiler.cpp "$src"/actionscript/Assembler.cpp \
  "$src"/actionscript/CodeGen.cpp "$src"/actionscript/Lexer.cpp "$src"/actionscript/Parser.cpp \
  "$src"/tests/actionscript/fuzz_compiler.cpp
