#!/bin/sh
# Builds the per-shape exporter's libFuzzer target with clang and runs it for a bounded time.
#   run_fuzz_shapes.sh CLANGXX SOURCE_DIR WORK_DIR SECONDS
set -eu
src=$2
# A folder of its own beside the other fuzz runs of this folder.
exec "$src/tests/support/run_fuzz.sh" "$1" "$src" "$3/shapes" "$4" exportctl_shape_fuzz 512 \
  "$src/tests/exportctl/fuzz_shape_seeds" -I"$src/exportctl" -I"$src/platform" -I"$src/office" \
  -I"$src/office/memory" "$src"/exportctl/ExportDriver.cpp "$src"/exportctl/ElementWriters.cpp \
  "$src"/exportctl/TextMembers.cpp "$src"/exportctl/ShapeExporter.cpp "$src"/exportctl/StructureValues.cpp \
  "$src"/exportctl/StructureDocument.cpp "$src"/exportctl/StructureSchema.cpp "$src"/exportctl/ExportFolder.cpp \
  "$src"/platform/CodePage.cpp "$src"/platform/FileSystem.cpp "$src"/office/Backend.cpp "$src"/office/DeckData.cpp "$src"/office/ObjectModel*.cpp \
  "$src"/office/OfficeError.cpp "$src"/office/TextModel.cpp "$src"/office/memory/DeckBuilder.cpp \
  "$src"/office/memory/MediaFiles.cpp "$src"/office/memory/MemoryBackend.cpp \
  "$src"/tests/exportctl/fuzz_shapes.cpp -lpugixml -ljpeg
