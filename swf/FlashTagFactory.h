// A new, empty tag of the class this library reads for a tag code.
#pragma once
#include <cstdint>
#include <memory>

#include "swf/FlashHeader.h"

// nullptr for a code without a class here. Code 14 gives a DefineSound that reads either form;
// code 19 gives the plain stream block (an MP3 block needs its stream head to be told apart).
std::unique_ptr<FlashTag> NewTag(uint16_t code);
