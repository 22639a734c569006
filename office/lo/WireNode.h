// Messages between the office backend and its worker process: a small tree of tagged nodes with
// text attributes, length-prefixed so that no value needs escaping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelo::office::lo {

struct WireNode {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<WireNode> children;

    WireNode() = default;
    explicit WireNode(std::string t) : tag(std::move(t)) {}

    WireNode& set(std::string key, std::string value);
    WireNode& set(std::string key, const char* value) { return set(std::move(key), std::string(value)); }
    WireNode& set(std::string key, std::int64_t value);
    WireNode& set(std::string key, int value) { return set(std::move(key), static_cast<std::int64_t>(value)); }
    WireNode& set(std::string key, double value);
    WireNode& set(std::string key, bool value) { return set(std::move(key), value ? "1" : "0"); }
    WireNode& add(WireNode child);

    const std::string* find(std::string_view key) const;
    std::string text(std::string_view key, std::string_view fallback = {}) const;
    std::int64_t integer(std::string_view key, std::int64_t fallback = 0) const;
    double number(std::string_view key, double fallback = 0) const;
    bool flag(std::string_view key, bool fallback = false) const;
    // Children with this tag, in order.
    std::vector<const WireNode*> all(std::string_view tag) const;
    const WireNode* first(std::string_view tag) const;
};

// Longest message either side accepts; a deck of hundreds of slides stays far below it.
constexpr std::size_t kMaxMessageBytes = 256u << 20;
// Deepest nesting accepted (groups in groups): the decoder refuses deeper trees instead of
// recursing without bound.
constexpr int kMaxNodeDepth = 64;

std::string encodeNode(const WireNode& node);
// Decodes one whole message body; nullopt and a reason when the bytes are not exactly one node.
std::optional<WireNode> decodeNode(std::string_view bytes, std::string* error = nullptr);

// A frame is four little-endian length bytes and the message body.
std::string frameMessage(const WireNode& node);
// Length of the body announced by a frame header, or nullopt when it is over the limit.
std::optional<std::uint32_t> frameLength(const unsigned char header[4]);

}  // namespace tavelo::office::lo
