/*
 * Rewrites an 8-bit RGBA PNG so that each partly transparent pixel's colour no longer carries the
 * white it was mixed with. The chunks are split out and every IDAT body is joined and inflated.
 * Each row's filter is undone into plain pixels and the colour is unmixed. The pixels are then
 * filtered again with each row's own filter type and deflated into one IDAT. That IDAT is written
 * back among the other chunks in their old order, with freshly computed CRCs.
 */
#include "TranslucentPicture.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tavelo::office::lo {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
// The office draws at most 10000 pixels a side; a larger picture is left alone.
constexpr std::uint32_t kMaxSide = 10000;
constexpr int kChannels = 4;

std::uint32_t U32(std::string_view s, std::size_t at) {
    return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint32_t(std::uint8_t(s[at + 3]));
}

void PutU32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

void PutChunk(std::string& out, std::string_view type, std::string_view body) {
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    out.append(type);
    out.append(body);
    // The CRC covers the chunk type and body but not the length, so it starts from the type bytes
    // and continues over the body.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), static_cast<uInt>(type.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    PutU32(out, static_cast<std::uint32_t>(crc));
}

// Picks whichever of left, above and above-left is closest to left + above - above-left,
// preferring left, then above. For example, a=10, b=20, c=15 gives p=15 and picks c.
std::uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The predictor of a row's byte from the bytes left of it, above it and above-left of it.
std::uint8_t Predict(int filter, int a, int b, int c) {
    switch (filter) {
        case 1: return static_cast<std::uint8_t>(a);
        case 2: return static_cast<std::uint8_t>(b);
        case 3: return static_cast<std::uint8_t>((a + b) / 2);
        case 4: return Paeth(a, b, c);
        // Filter 0 predicts nothing, so the stored byte is the pixel itself.
        default: return 0;
    }
}

}  // namespace

std::optional<std::string> UnmixedFromWhite(std::string_view png) {
    if (png.substr(0, kSignature.size()) != kSignature) return std::nullopt;
    struct Chunk {
        std::string_view type, body;
    };
    std::vector<Chunk> chunks;
    std::string packed;
    std::uint32_t width = 0, height = 0;
    for (std::size_t at = kSignature.size(); at + 12 <= png.size();) {
        const std::uint32_t length = U32(png, at);
        // Written as a subtraction, which cannot overflow because the loop already ensures at + 12
        // fits. The chunk's length, type, body and 4-byte CRC must all lie within the bytes.
        if (length > png.size() - at - 12) return std::nullopt;
        Chunk c{png.substr(at + 4, 4), png.substr(at + 8, length)};
        at += 12 + std::size_t(length);
        if (c.type == "IHDR") {
            if (length != 13) return std::nullopt;
            width = U32(c.body, 0);
            height = U32(c.body, 4);
            // 8 bits per channel, RGBA, the one compression and filter method, not interlaced
            if (c.body.substr(8, 5) != std::string_view("\x08\x06\x00\x00\x00", 5)) return std::nullopt;
            // The side bound also caps the row buffer allocated below at about 400 MB.
            if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
        } else if (c.type == "IDAT") {
            packed.append(c.body);
        }
        chunks.push_back(c);
        // Anything after IEND is ignored and is not carried into the result.
        if (c.type == "IEND") break;
    }
    // A width of zero means no IHDR was seen.
    if (width == 0 || packed.empty()) return std::nullopt;

    const std::size_t stride = std::size_t(width) * kChannels;
    // Deflate packs at most about 1032 bytes into one: a header promising more pixels than the data
    // can hold is refused before the pixels are allocated.
    if ((stride + 1) * height / 1032 > packed.size()) return std::nullopt;
    // Each row is one filter-type byte followed by stride bytes.
    std::vector<std::uint8_t> rows((stride + 1) * height);
    uLongf size = static_cast<uLongf>(rows.size());
    // The inflated size must match exactly; a shorter stream would leave rows unfilled.
    if (uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()) != Z_OK ||
        size != rows.size())
        return std::nullopt;

    // Undo each row's filter, keeping which one it was to filter the result the same way.
    std::vector<std::uint8_t> pixels(stride * height);
    std::vector<std::uint8_t> filters(height);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = &rows[(stride + 1) * y];
        const int filter = in[0];
        // Only filter types 0 to 4 exist; any other value refuses the whole picture.
        if (filter > 4) return std::nullopt;
        filters[y] = static_cast<std::uint8_t>(filter);
        std::uint8_t* out = &pixels[stride * y];
        // The first row has no row above, so the bytes above and above-left count as zero.
        const std::uint8_t* up = y ? out - stride : nullptr;
        for (std::size_t x = 0; x < stride; ++x) {
            // The left neighbour is the same channel one pixel back, which is kChannels bytes
            // earlier, and zero at the left edge.
            const int a = x >= kChannels ? out[x - kChannels] : 0, b = up ? up[x] : 0;
            const int c = up && x >= kChannels ? up[x - kChannels] : 0;
            // The sum wraps modulo 256 through the byte cast, as the filters require.
            out[x] = static_cast<std::uint8_t>(in[1 + x] + Predict(filter, a, b, c));
        }
    }

    // The office's colour is C * a + 255 * (1 - a) with a = alpha / 255; C comes back rounded.
    bool changed = false;
    for (std::size_t p = 0; p < pixels.size(); p += kChannels) {
        const int alpha = pixels[p + 3];
        // An opaque pixel was not mixed at all, and a fully transparent one shows no colour, so
        // both stay as they are.
        if (alpha == 0 || alpha == 255) continue;
        changed = true;
        for (int k = 0; k < 3; ++k) {
            const int mixed = pixels[p + k] - (255 - alpha);
            // This inverts the mix with rounding. For example, alpha 128 with a stored 227 gives
            // mixed 100, then (25500 + 64) / 128 = 199. A stored value at or below the white share
            // maps to 0.
            const int own = mixed <= 0 ? 0 : (mixed * 255 + alpha / 2) / alpha;
            pixels[p + k] = static_cast<std::uint8_t>(own > 255 ? 255 : own);
        }
    }
    // Returning nothing tells the caller to keep the original bytes.
    if (!changed) return std::nullopt;

    // Filtering reads only from pixels, so rows can be overwritten in place. The predictors now
    // see the unmixed bytes, just as a decoder will.
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* out = &rows[(stride + 1) * y];
        const std::uint8_t* line = &pixels[stride * y];
        const std::uint8_t* up = y ? line - stride : nullptr;
        out[0] = filters[y];
        for (std::size_t x = 0; x < stride; ++x) {
            const int a = x >= kChannels ? line[x - kChannels] : 0, b = up ? up[x] : 0;
            const int c = up && x >= kChannels ? up[x - kChannels] : 0;
            out[1 + x] = static_cast<std::uint8_t>(line[x] - Predict(filters[y], a, b, c));
        }
    }
    // compressBound is the worst-case deflated size, so compress2 cannot run out of room.
    std::string deflated(compressBound(static_cast<uLong>(rows.size())), '\0');
    uLongf deflatedSize = static_cast<uLongf>(deflated.size());
    if (compress2(reinterpret_cast<Bytef*>(deflated.data()), &deflatedSize, rows.data(), rows.size(),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return std::nullopt;
    deflated.resize(deflatedSize);

    std::string result(kSignature);
    bool written = false;
    // All IDAT chunks collapse into one, placed where the first stood. Every other chunk's body is
    // copied through with a new CRC.
    for (const Chunk& c : chunks) {
        if (c.type != "IDAT") {
            PutChunk(result, c.type, c.body);
        } else if (!written) {
            PutChunk(result, "IDAT", deflated);
            written = true;
        }
    }
    return result;
}

}  // namespace tavelo::office::lo
