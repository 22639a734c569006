#!/bin/sh
# Builds the walker's libFuzzer target with clang and runs it for a bounded time.
#   run_fuzz_walker.sh CLANGXX SOURCE_DIR WORK_DIR SECONDS
set -eu
src=$2
# fontconfig, asked which font draws each run's, keeps its configuration for the process
export LSAN_OPTIONS="suppressions=$src/tests/swf/builders/lsan.supp"
exec "$src/tests/support/run_fuzz.sh" "$1" "$src" "$3" "$4" walker_fuzz 8192 "$src/tests/builder/fuzz_seeds" \
  "$src"/builder/PresentationBuilder.cpp "$src"/builder/SlideScripts.cpp "$src"/builder/TextScript.cpp "$src"/builder/PlayerFaces.cpp \
  "$src"/builder/ShapeScripts.cpp "$src"/builder/SoundScript.cpp "$src"/builder/WalkerValues.cpp "$src"/builder/ScriptText.cpp \
  "$src"/builder/ActionCompiler.cpp "$src"/actionscript/ActionScriptCompiler.cpp "$src"/actionscript/Assembler.cpp \
  "$src"/actionscript/CodeGen.cpp "$src"/actionscript/Lexer.cpp "$src"/actionscript/Parser.cpp \
  "$src"/swf/FlashIO.cpp "$src"/swf/FlashPrimitives.cpp "$src"/swf/FlashHeader.cpp \
  "$src"/swf/FlashControlTags.cpp "$src"/swf/FlashAction.cpp "$src"/swf/FlashActionRecords.cpp \
  "$src"/swf/FlashTagCodes.cpp "$src"/swf/FlashZlib.cpp "$src"/swf/FlashMovie.cpp "$src"/swf/builders/FontMatch.cpp "$src"/swf/builders/PictureMovie.cpp \
  "$src"/swf/FlashShapes.cpp "$src"/swf/FlashDisplayListTags.cpp "$src"/swf/builders/FontAdvances.cpp \
  "$src"/platform/*.cpp "$src"/documents/XmlText.cpp "$src"/documents/SlideList.cpp \
  "$src"/documents/PlayerSettings.cpp "$src"/mp3enc/EncodeSoundFile.cpp "$src"/mp3enc/SoundInput.cpp \
  "$src"/mp3enc/Progress.cpp "$src"/mp3enc/Options.cpp "$src"/tests/builder/fuzz_walker.cpp $(pkg-config --cflags --libs freetype2) -lpugixml -lz -lmp3lame -lfontconfig
