// Every tag code of the SWF format, with its name, for writers, readers and the dump.
#pragma once
#include <cstdint>
#include <span>

enum FlashTagCode : uint16_t {
  kTagEnd = 0,
  kTagShowFrame = 1,
  kTagDefineShape = 2,
  kTagFreeCharacter = 3,
  kTagPlaceObject = 4,
  kTagRemoveObject = 5,
  kTagDefineBits = 6,
  kTagDefineButton = 7,
  kTagJPEGTables = 8,
  kTagSetBackgroundColor = 9,
  kTagDefineFont = 10,
  kTagDefineText = 11,
  kTagDoAction = 12,
  kTagDefineFontInfo = 13,
  kTagDefineSound = 14,
  kTagStartSound = 15,
  kTagDefineButtonSound = 17,
  kTagSoundStreamHead = 18,
  kTagSoundStreamBlock = 19,
  kTagDefineBitsLossless = 20,
  kTagDefineBitsJPEG2 = 21,
  kTagDefineShape2 = 22,
  kTagDefineButtonCxform = 23,
  kTagProtect = 24,
  kTagPathsArePostScript = 25,
  kTagPlaceObject2 = 26,
  kTagRemoveObject2 = 28,
  kTagSyncFrame = 29,
  kTagFreeAll = 31,
  kTagDefineShape3 = 32,
  kTagDefineText2 = 33,
  kTagDefineButton2 = 34,
  kTagDefineBitsJPEG3 = 35,
  kTagDefineBitsLossless2 = 36,
  kTagDefineEditText = 37,
  kTagDefineMovie = 38,
  kTagDefineSprite = 39,
  kTagNameCharacter = 40,
  kTagProductInfo = 41,
  kTagDefineTextFormat = 42,
  kTagFrameLabel = 43,
  kTagSoundStreamHead2 = 45,
  kTagDefineMorphShape = 46,
  kTagGenerateFrame = 47,
  kTagDefineFont2 = 48,
  kTagGeneratorCommand = 49,
  kTagDefineCommandObject = 50,
  kTagCharacterSet = 51,
  kTagExternalFont = 52,
  kTagExportAssets = 56,
  kTagImportAssets = 57,
  kTagEnableDebugger = 58,
  kTagDoInitAction = 59,
  kTagDefineVideoStream = 60,
  kTagVideoFrame = 61,
  kTagDefineFontInfo2 = 62,
  kTagDebugID = 63,
  kTagEnableDebugger2 = 64,
  kTagScriptLimits = 65,
  kTagSetTabIndex = 66,
  kTagFileAttributes = 69,
  kTagPlaceObject3 = 70,
  kTagImportAssets2 = 71,
  kTagDefineFontAlignZones = 73,
  kTagCSMTextSettings = 74,
  kTagDefineFont3 = 75,
  kTagSymbolClass = 76,
  kTagMetadata = 77,
  kTagDefineScalingGrid = 78,
  kTagDoABC = 82,
  kTagDefineShape4 = 83,
  kTagDefineMorphShape2 = 84,
  kTagDefineSceneAndFrameLabelData = 86,
  kTagDefineBinaryData = 87,
  kTagDefineFontName = 88,
  kTagStartSound2 = 89,
  kTagDefineBitsJPEG4 = 90,
  kTagDefineFont4 = 91,
  kTagDefineBitsPtr = 1023,
};

struct FlashTagKind {
  uint16_t code;
  const char* name;  // as the public format description names the tag
  uint8_t version;   // the SWF version that brought it
};

// Every known kind, in code order.
std::span<const FlashTagKind> FlashTagKinds();

// The tag's name, or nullptr for a code the format does not define.
const char* FlashTagName(uint16_t code);
