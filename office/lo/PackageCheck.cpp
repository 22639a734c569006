#include "PackageCheck.h"

#include <array>

namespace tavelo::office::lo {

namespace {

std::uint32_t U16(std::string_view b, std::size_t at) {
    return std::uint32_t(static_cast<unsigned char>(b[at])) | std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 8;
}
std::uint32_t U32(std::string_view b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

}  // namespace

std::optional<std::string> OversizedPart(std::string_view tail) {
    // The end-of-directory record: its signature, then the directory's entry count, size and offset.
    constexpr std::size_t kEndRecord = 22;
    if (tail.size() < kEndRecord) return std::nullopt;
    std::size_t end = tail.size() - kEndRecord + 1;
    std::size_t found = std::string_view::npos;
    // The record ends the file but for a comment of at most 65535 bytes.
    for (std::size_t back = 0; back < 65536 + kEndRecord && back < end; ++back) {
        const std::size_t at = end - 1 - back;
        if (tail.compare(at, 4, "PK\x05\x06") == 0) {
            found = at;
            break;
        }
    }
    if (found == std::string_view::npos) return std::nullopt;
    const std::uint32_t entries = U16(tail, found + 10);
    const std::uint32_t directorySize = U32(tail, found + 12);
    if (directorySize > found) return std::nullopt;  // not within the tail
    std::size_t at = found - directorySize;
    for (std::uint32_t i = 0; i < entries; ++i) {
        constexpr std::size_t kEntry = 46;
        if (at + kEntry > found || tail.compare(at, 4, "PK\x01\x02") != 0) return std::nullopt;
        const std::uint64_t packed = U32(tail, at + 20);
        const std::uint64_t inflated = U32(tail, at + 24);
        const std::size_t nameLength = U16(tail, at + 28);
        const std::size_t extra = U16(tail, at + 30);
        const std::size_t comment = U16(tail, at + 32);
        if (at + kEntry + nameLength > found) return std::nullopt;
        // Sizes of 0xFFFFFFFF stand for larger ones in the extra field: more than the bound anyway.
        if (inflated > kMaxPartBytes && inflated > packed * kMaxPartRatio) {
            std::string name(tail.substr(at + kEntry, nameLength));
            return name + " inflates to " + std::to_string(inflated >> 20) + " MB from " +
                   std::to_string(packed >> 10) + " KB";
        }
        at += kEntry + nameLength + extra + comment;
    }
    return std::nullopt;
}

bool NamesEncryptedStream(std::string_view bytes) {
    // A compound file's directory entries are 128 bytes each, in sectors after the 512-byte header:
    // the name in UTF-16 (at most 32 units with its end), its length in bytes at 64, its kind at 66.
    if (bytes.size() < 512 || bytes.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") != 0) return false;
    static const std::array<std::u16string_view, 2> kNames = {u"EncryptedSummary", u"EncryptedPackage"};
    for (std::size_t at = 512; at + 128 <= bytes.size(); at += 128) {
        const std::size_t length = U16(bytes, at + 64);
        if (bytes[at + 66] != 2 || length < 2 || length > 64 || length % 2 != 0) continue;  // 2: a stream
        for (std::u16string_view name : kNames) {
            if (length != (name.size() + 1) * 2) continue;
            bool same = true;
            for (std::size_t k = 0; k < name.size() && same; ++k) same = U16(bytes, at + 2 * k) == name[k];
            if (same) return true;
        }
    }
    return false;
}

}  // namespace tavelo::office::lo
