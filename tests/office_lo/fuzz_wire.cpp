// libFuzzer target: the backend's reader of the worker's messages takes any bytes without crashing,
// and what it accepts encodes back to the same bytes; any values in it, huge, negative or no
// numbers at all, map to a deck. The checks made on a presentation file before it is loaded take the
// same bytes as a file's tail.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "office/lo/DeckMapping.h"
#include "office/lo/PackageCheck.h"
#include "office/lo/WireNode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto node = tavelo::office::lo::decodeNode(bytes)) {
        if (tavelo::office::lo::encodeNode(*node) != bytes) std::abort();
        tavelo::office::lo::MapDeck(*node, "/decks/x.ppt", [](const tavelo::office::FontData&, char32_t c) {
            return c == 'W' ? 1e30 : 0.6;
        });
    }
    if (size >= 4) tavelo::office::lo::frameLength(data);
    // The same bytes as the tail of a presentation file, and as a compound file.
    tavelo::office::lo::OversizedPart(bytes);
    tavelo::office::lo::NamesEncryptedStream(bytes);
    return 0;
}
