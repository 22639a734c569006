/*
 * Builds, reads and serialises a tree of tagged nodes whose attributes are all text. Setters turn
 * numbers and flags into text, and getters parse them back, returning the fallback on anything
 * unparsable. encodeNode writes tag, attribute count, key and value pairs, child count and then
 * each child. Every count and text length is a 32-bit little-endian prefix. Reader reverses this
 * with bounds, count and depth checks, and frameMessage and frameLength add and check the outer
 * length prefix.
 */
#include "WireNode.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace tavelo::office::lo {

WireNode& WireNode::set(std::string key, std::string value) {
    // set never replaces a value: a repeated key is appended, and find returns the first one.
    attributes.emplace_back(std::move(key), std::move(value));
    return *this;
}

WireNode& WireNode::set(std::string key, std::int64_t value) {
    return set(std::move(key), std::to_string(value));
}

WireNode& WireNode::set(std::string key, double value) {
    char buf[64];
    // Infinity and NaN become 0, since number() would refuse their text anyway.
    if (!std::isfinite(value)) value = 0;
    // Without a format argument, to_chars writes the shortest text that parses back to the same
    // double, well within 64 bytes.
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return set(std::move(key), std::string(buf, res.ptr));
}

WireNode& WireNode::add(WireNode child) {
    children.push_back(std::move(child));
    // The returned reference is invalidated by the next add if children has to grow.
    return children.back();
}

const std::string* WireNode::find(std::string_view key) const {
    for (const auto& [k, v] : attributes)
        if (k == key) return &v;
    return nullptr;
}

std::string WireNode::text(std::string_view key, std::string_view fallback) const {
    const std::string* v = find(key);
    return v ? *v : std::string(fallback);
}

std::int64_t WireNode::integer(std::string_view key, std::int64_t fallback) const {
    const std::string* v = find(key);
    if (!v) return fallback;
    std::int64_t out = 0;
    auto res = std::from_chars(v->data(), v->data() + v->size(), out);
    // The whole text must parse, so "12a" or an empty value yields the fallback. from_chars
    // accepts a leading minus but no plus sign or spaces.
    return (res.ec == std::errc() && res.ptr == v->data() + v->size()) ? out : fallback;
}

double WireNode::number(std::string_view key, double fallback) const {
    const std::string* v = find(key);
    if (!v) return fallback;
    double out = 0;
    auto res = std::from_chars(v->data(), v->data() + v->size(), out);
    // The double form of from_chars also accepts "inf" and "nan", hence the finiteness check.
    return (res.ec == std::errc() && res.ptr == v->data() + v->size() && std::isfinite(out)) ? out : fallback;
}

bool WireNode::flag(std::string_view key, bool fallback) const {
    const std::string* v = find(key);
    if (!v) return fallback;
    // Any value other than "1", including "true", reads as false.
    return *v == "1";
}

// The pointers stay valid only while this node's children are not changed.
std::vector<const WireNode*> WireNode::all(std::string_view wanted) const {
    std::vector<const WireNode*> out;
    for (const auto& c : children)
        if (c.tag == wanted) out.push_back(&c);
    return out;
}

const WireNode* WireNode::first(std::string_view wanted) const {
    for (const auto& c : children)
        if (c.tag == wanted) return &c;
    return nullptr;
}

namespace {

void putCount(std::string& out, std::uint32_t n) {
    // The low byte is written first, the same order that Reader::count and frameLength read.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
}

void putText(std::string& out, const std::string& s) {
    putCount(out, static_cast<std::uint32_t>(s.size()));
    out += s;
}

void encodeInto(std::string& out, const WireNode& node) {
    putText(out, node.tag);
    putCount(out, static_cast<std::uint32_t>(node.attributes.size()));
    for (const auto& [k, v] : node.attributes) {
        putText(out, k);
        putText(out, v);
    }
    putCount(out, static_cast<std::uint32_t>(node.children.size()));
    for (const auto& c : node.children) encodeInto(out, c);
}

struct Reader {
    std::string_view in;
    std::size_t pos = 0;
    std::string error;

    bool count(std::uint32_t& n) {
        // pos never passes in.size(), so the subtraction cannot wrap.
        if (in.size() - pos < 4) return fail("message ends inside a count");
        n = 0;
        for (int i = 0; i < 4; ++i) n |= std::uint32_t(static_cast<unsigned char>(in[pos + i])) << (8 * i);
        pos += 4;
        return true;
    }
    bool text(std::string& s) {
        std::uint32_t n;
        if (!count(n)) return false;
        if (in.size() - pos < n) return fail("text longer than the message");
        s.assign(in.substr(pos, n));
        pos += n;
        return true;
    }
    bool fail(const char* why) {
        // Only the first reason is kept, because later failures are consequences of it.
        if (error.empty()) error = why;
        return false;
    }
    // Every attribute takes at least 8 bytes and every node 12, so counts are checked against the
    // bytes left before anything is reserved.
    bool node(WireNode& out, int depth) {
        if (depth > kMaxNodeDepth) return fail("nodes nested too deeply");
        if (!text(out.tag)) return false;
        std::uint32_t n;
        if (!count(n)) return false;
        // For example, with 100 bytes left, a count of a million is refused here instead of
        // resizing to a million pairs.
        if (n > (in.size() - pos) / 8) return fail("more attributes than the message holds");
        out.attributes.resize(n);
        for (auto& [k, v] : out.attributes)
            if (!text(k) || !text(v)) return false;
        if (!count(n)) return false;
        if (n > (in.size() - pos) / 12) return fail("more children than the message holds");
        out.children.resize(n);
        for (auto& c : out.children)
            if (!node(c, depth + 1)) return false;
        return true;
    }
};

}  // namespace

std::string encodeNode(const WireNode& node) {
    std::string out;
    encodeInto(out, node);
    return out;
}

std::optional<WireNode> decodeNode(std::string_view bytes, std::string* error) {
    Reader r;
    r.in = bytes;
    WireNode node;
    bool ok = r.node(node, 0);
    // The body must be exactly one node, so bytes left over after the root count as an error.
    if (ok && r.pos != bytes.size()) ok = r.fail("bytes after the message");
    if (!ok) {
        if (error) *error = r.error;
        return std::nullopt;
    }
    return node;
}

std::string frameMessage(const WireNode& node) {
    std::string body = encodeNode(node);
    std::string out;
    out.reserve(body.size() + 4);
    // The length covers only the body, not the four header bytes.
    putCount(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    return out;
}

std::optional<std::uint32_t> frameLength(const unsigned char header[4]) {
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= std::uint32_t(header[i]) << (8 * i);
    // Refused before any buffer is sized, so a bad header cannot cause a huge allocation; a length
    // of zero passes.
    if (n > kMaxMessageBytes) return std::nullopt;
    return n;
}

}  // namespace tavelo::office::lo
