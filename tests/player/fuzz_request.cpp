// libFuzzer target: any bytes as a request head; reading it, its Range and its Host must answer
// without crashing, and a range that is met must lie inside the file. The path goes through the
// preview's aliases too, and the same bytes are read as a message of the preview page.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/PreviewMessage.h"
#include "player/PresentationServer.h"

using namespace tavelo::player;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view head(reinterpret_cast<const char*>(data), size);
    ReadPreviewMessage(head);
    const std::optional<RequestHead> request = ReadRequestHead(head);
    if (!request) return 0;
    // folders that do not exist: nothing may ever be found in them
    static ServedFiles files("/nonexistent/tavelo-fuzz/");
    static const bool aliased = files.UrlFor("/nonexistent/tavelo-fuzz-deck/Slide1.swf").has_value();
    if (aliased && files.Resolve(request->path)) __builtin_trap();
    const uint64_t fileSize = size % 3 == 0 ? 0 : size * 977;
    if (const std::string* range = request->Field("range")) {
        const ByteRange r = ParseByteRange(*range, fileSize);
        if (r.kind == ByteRange::Kind::Part && (r.first > r.last || r.last >= fileSize)) __builtin_trap();
    }
    if (const std::string* host = request->Field("host")) IsOwnHost(*host, static_cast<int>(size % 65536));
    return 0;
}
