/*
 * Turns the actions that callers add into SWF action bytes, keeping two op lists, a prologue and
 * the main list, each with its own pushed values. Strings are interned and their pushes counted
 * until the constant pool is chosen, at the first Flush or else in Finish; after that, strings
 * outside the pool are written inline. Each batch is written in two passes through the one Payload
 * template: sizes first, giving every offset, then bytes with branch offsets, block lengths and
 * skip counts resolved from them. Finish joins pool, prologue and main bytes in that order.
 */
#include "actionscript/Assembler.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace actionscript {

namespace {

// Little-endian, as SWF stores integers: 0x1234 becomes the bytes 0x34, 0x12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
// Low 16 bits first, so all four bytes come out least significant first.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
// A string field: its bytes then a zero terminator, size() + 1 bytes in all.
void PutString(std::vector<uint8_t>& out, std::string_view s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

// Where an action's payload goes: the bytes, or a count of them. Values that need the actions'
// places (branch offsets, block sizes, skip counts) are only worked out for the bytes.
struct ByteWriter {
    // Payload resolves labels only when this is true; the counter is given fields of the same
    // width without them.
    static constexpr bool kPlaced = true;
    std::vector<uint8_t>& out;
    void U8(uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v) { Put16(out, v); }
    void U32(uint32_t v) { Put32(out, v); }
    void Str(std::string_view s) { PutString(out, s); }
};

// Counts exactly the bytes ByteWriter would write for the same calls, which keeps the laid-out
// sizes and the written bytes equal.
struct ByteCounter {
    static constexpr bool kPlaced = false;
    size_t size = 0;
    void U8(uint32_t) { size += 1; }
    void U16(uint32_t) { size += 2; }
    void U32(uint32_t) { size += 4; }
    void Str(std::string_view s) { size += s.size() + 1; }
};

}  // namespace

// Builds the shortest round-tripping digits, then places the decimal point by n: 1234.5 gives
// digits 12345, n 4 and "1234.5"; 1e21 gives "1e+21"; 0.000001 stays "0.000001"; 1e-7 gives
// "1e-7".
std::string NumberToString(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // Covers -0 too, which compares equal to 0, so it prints without a sign.
    if (value == 0) return "0";
    std::string out;
    if (value < 0) {
        out += '-';
        value = -value;
    }
    char buffer[64];
    // With no precision given, to_chars writes the fewest digits that read back as the same
    // double, in the form d.ddde±XX.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.') digits += c;
    int exponent = 0;
    // from_chars does not accept a leading '+', so it is stepped over; a '-' is parsed with the
    // exponent.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    const int k = static_cast<int>(digits.size());
    // n is the number of digits before the decimal point; 100 gives digits "1", k 1 and n 3.
    const int n = exponent + 1;
    // Whole numbers below 1e21: the digits padded with zeros, 100 giving "100".
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<size_t>(n));
        out += '.';
        out += digits.substr(static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out += digits;
    } else {
        // Everything else in exponent form with an explicit sign, 1.5e-7 giving digits 15, n -6
        // and "1.5e-7".
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += n - 1 < 0 ? '-' : '+';
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

// UINT32_MAX marks a label not yet bound; the returned id is its index in labels_.
uint32_t Assembler::NewLabel() {
    labels_.push_back(UINT32_MAX);
    return static_cast<uint32_t>(labels_.size() - 1);
}

// Binds the label to the index the next op of the current list will take, flagged when that list
// is the prologue. The recorded op count keeps NewItem from merging a later value into the push
// before the label, so a jump to the label lands on an action boundary.
void Assembler::Bind(uint32_t label) {
    const bool prologue = cur_ == &prologue_;
    labels_[label] = static_cast<uint32_t>(cur_->size()) | (prologue ? kPrologueLabel : 0);
    lastLabelAt_[prologue ? 0 : 1] = cur_->size();
}

// The returned reference points into the current list and is only good until the next op is added
// to it; callers fill a, b and c straight away.
Assembler::Op& Assembler::Add(Kind kind, uint8_t code) {
    Op op;
    op.kind = kind;
    op.code = code;
    op.line = line_;
    cur_->push_back(op);
    return cur_->back();
}

void Assembler::Action(uint8_t code) { Add(Kind::Simple, code); }

// a holds the label; the signed 16-bit offset is worked out when the bytes are written.
void Assembler::Branch(uint8_t code, uint32_t label) { Add(Kind::Branch, code).a = label; }

void Assembler::StoreRegister(uint8_t reg) { Add(Kind::Register, action::StoreRegister).a = reg; }

void Assembler::GotoFrame(uint16_t frame) { Add(Kind::Goto, action::GotoFrame).a = frame; }

void Assembler::GotoFrame2(bool play) { Add(Kind::Goto2, action::GotoFrame2).a = play ? 1 : 0; }

// Both strings are held as interned ids in a and b and written inline by Payload, never as pool
// references.
void Assembler::GetURL(std::string_view url, std::string_view target) {
    uint32_t u = Intern(url), t = Intern(target);
    Op& op = Add(Kind::GetURL, action::GetURL);
    op.a = u;
    op.b = t;
}

void Assembler::GetURL2(uint8_t flags) { Add(Kind::GetURL2, action::GetURL2).a = flags; }

void Assembler::SetTarget(std::string_view target) {
    uint32_t id = Intern(target);
    Add(Kind::SetTarget, action::SetTarget).a = id;
}

void Assembler::GoToLabel(std::string_view label) {
    uint32_t id = Intern(label);
    Add(Kind::GoToLabel, action::GoToLabel).a = id;
}

// a keeps the frame and b the end label; the skip count depends on the actions up to that label
// and is counted when written.
void Assembler::WaitForFrame(uint16_t frame, uint32_t endLabel) {
    Op& op = Add(Kind::WaitForFrame, action::WaitForFrame);
    op.a = frame;
    op.b = endLabel;
}

void Assembler::WaitForFrame2(uint32_t endLabel) { Add(Kind::WaitForFrame2, action::WaitForFrame2).b = endLabel; }

// The parameters' ids are stored back to back in params_ from index b, c of them; the body length
// comes from endLabel when written.
void Assembler::DefineFunction(std::string_view name, const std::vector<std::string_view>& params,
                               uint32_t endLabel) {
    uint32_t first = static_cast<uint32_t>(params_.size());
    for (std::string_view p : params) params_.push_back(Intern(p));
    params_.push_back(Intern(name));  // the name follows the parameters
    Op& op = Add(Kind::Function, action::DefineFunction);
    op.a = endLabel;
    op.b = first;
    op.c = static_cast<uint32_t>(params.size());
}

// The block length up to endLabel is filled in when written.
void Assembler::With(uint32_t endLabel) { Add(Kind::With, action::With).a = endLabel; }

// Linear probing over a power-of-two table; returns UINT32_MAX when an empty slot comes first. The
// loop always ends, since Intern keeps at most half the slots filled and stops adding to the table
// once the pool is frozen.
uint32_t Assembler::Find(std::string_view s, uint64_t hash) const {
    if (stringSlots_.empty()) return UINT32_MAX;
    const size_t mask = stringSlots_.size() - 1;
    const uint64_t tag = hash >> 32;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        uint64_t slot = stringSlots_[i];
        if (slot == 0) return UINT32_MAX;
        // The stored upper hash bits filter out most mismatches before any string compare.
        if ((slot >> 32) == tag) {
            uint32_t id = static_cast<uint32_t>(slot) - 1;
            if (strings_[id] == s) return id;
        }
    }
}

// Returns the existing id for a string already in the table; otherwise appends it to strings_ with
// a push count of zero.
uint32_t Assembler::Intern(std::string_view s) {
    const uint64_t hash = std::hash<std::string_view>()(s);
    uint32_t found = Find(s, hash);
    if (found != UINT32_MAX) return found;
    const uint32_t id = static_cast<uint32_t>(strings_.size());
    strings_.push_back(s);
    pushUses_.push_back(0);
    if (poolFrozen_) return id;  // only pool members need to be found again
    // Keeps the table at most half full, growing when the new id would pass that.
    if (strings_.size() * 2 > stringSlots_.size()) {
        // grow: four times the ids, rehashed
        std::vector<uint64_t> slots(std::max<size_t>(1024, stringSlots_.size() * 4), 0);
        // Sizes stay powers of two (1024 times a power of four), so masking the hash picks a slot.
        const size_t mask = slots.size() - 1;
        for (uint32_t k = 0; k < strings_.size(); ++k) {
            // The new string is rehashed along with the others, reusing its already computed hash,
            // so it needs no separate insert.
            uint64_t h = k == id ? hash : std::hash<std::string_view>()(strings_[k]);
            size_t i = h & mask;
            while (slots[i] != 0) i = (i + 1) & mask;
            // id + 1 keeps an occupied slot non-zero even when the upper hash bits are zero.
            slots[i] = ((h >> 32) << 32) | (k + 1);
        }
        stringSlots_.swap(slots);
        return id;
    }
    const size_t mask = stringSlots_.size() - 1;
    size_t i = hash & mask;
    while (stringSlots_[i] != 0) i = (i + 1) & mask;
    stringSlots_[i] = ((hash >> 32) << 32) | (id + 1);
    return id;
}

// Appends a value to the open push when one ends the list, no label has been bound since, and the
// worst-case payload stays within the 16-bit length; otherwise a new push starts at this item.
// Worst sizes count the type byte: 2 for a bool, 5 for an int, 9 for a double, length + 2 for a
// string, so a string that later turns out pooled and smaller never breaks the bound.
Assembler::Item& Assembler::NewItem(ItemType type, uint32_t worstSize) {
    std::vector<Op>& ops = *cur_;
    std::vector<Item>& items = items_[cur_ == &prologue_ ? 0 : 1];
    bool merge = !ops.empty() && ops.back().kind == Kind::Push &&
                 lastLabelAt_[cur_ == &prologue_ ? 0 : 1] != ops.size() &&
                 pushBytes_ + worstSize <= 65535;
    if (!merge) {
        Op& op = Add(Kind::Push, action::Push);
        op.a = static_cast<uint32_t>(items.size());
        pushBytes_ = 0;
    }
    ops.back().b++;
    pushBytes_ += worstSize;
    items.push_back(Item{type, 0});
    return items.back();
}

void Assembler::PushString(std::string_view s) {
    // Length plus type byte and terminator, capped before the narrowing cast; any size above 65535
    // still keeps the value from sharing a push.
    const uint32_t worst = static_cast<uint32_t>(std::min<size_t>(s.size() + 2, 70000));
    if (poolFrozen_) {
        // after the pool is fixed, a string outside it lives only until its batch is written
        uint32_t id = Find(s, std::hash<std::string_view>()(s));
        // A string missing from the table, or known but left out of the pool, is written inline;
        // its view goes to batchStrings_ with kBatchString set in the item, so strings_ does not
        // grow for it.
        if (id == UINT32_MAX || PoolIndexOf(id) < 0) {
            batchStrings_.push_back(s);
            NewItem(ItemType::String, worst).value = kBatchString | static_cast<uint32_t>(batchStrings_.size() - 1);
            return;
        }
        NewItem(ItemType::String, worst).value = id;
        return;
    }
    // Until the pool is chosen, each push is counted for ChoosePool's ranking.
    uint32_t id = Intern(s);
    pushUses_[id]++;
    NewItem(ItemType::String, worst).value = id;
}

// A string already in the table reuses its stored view, so no copy is kept.
void Assembler::PushOwned(std::string s) {
    uint32_t id = Find(s, std::hash<std::string_view>()(s));
    if (id != UINT32_MAX) {
        PushString(strings_[id]);
        return;
    }
    // Copies go into a deque, whose push_back leaves earlier elements where they are, so views
    // into them stay valid. Before the pool is fixed the view is interned and must last to the
    // end; afterwards only until its batch is written.
    std::deque<std::string>& keep = poolFrozen_ ? batchOwned_ : owned_;
    keep.push_back(std::move(s));
    PushString(keep.back());
}

void Assembler::PushNumber(double value) {
    // Without the Flash 5 push types the number goes as its text, 0.5 as "0.5".
    if (!version5_) {
        PushOwned(NumberToString(value));
        return;
    }
    // Whole values within int32 go as a 5-byte integer, 3.0 as 3; -0 goes as a double, since an
    // integer would lose its sign, as do 2147483648 and 0.5.
    if (value >= -2147483648.0 && value <= 2147483647.0 && value == std::floor(value) &&
        !(value == 0 && std::signbit(value))) {
        PushInt(static_cast<int32_t>(value));
        return;
    }
    doubles_.push_back(value);
    // The item holds the index into doubles_, since a double does not fit the 32-bit value.
    NewItem(ItemType::Double, 9).value = static_cast<uint32_t>(doubles_.size() - 1);
}

void Assembler::PushInt(int32_t value) {
    if (!version5_) {
        PushOwned(std::to_string(value));
        return;
    }
    NewItem(ItemType::Int, 5).value = static_cast<uint32_t>(value);
}

void Assembler::PushBool(bool value) {
    if (!version5_) {
        PushString(value ? "1" : "0");
        return;
    }
    NewItem(ItemType::Bool, 2).value = value ? 1 : 0;
}

void Assembler::PushNull() { NewItem(ItemType::Null, 1); }
void Assembler::PushUndefined() { NewItem(ItemType::Undefined, 1); }
void Assembler::PushRegister(uint8_t reg) { NewItem(ItemType::Register, 2).value = reg; }

// Codes below 0x80 are one byte with no length field; the others are the code, a 16-bit length and
// the payload as counted without a placement.
size_t Assembler::OpSize(const Op& op, const std::vector<Item>& items) const {
    if (op.code < 0x80) return 1;
    ByteCounter counter;
    Payload(op, items, nullptr, counter);
    return 3 + counter.size;
}

void Assembler::Error(int line, const std::string& message, std::vector<Diagnostic>& diagnostics) {
    diagnostics.push_back(Diagnostic{line, message});
}


// Fixes the pool once: from here pushes are no longer counted and no string is added to the table.
// Without a pool every poolIndex_ entry stays -1, so every string is written inline. poolBytes_
// starts at 2 for the entry count that opens the pool's payload.
void Assembler::ChoosePool() {
    poolFrozen_ = true;
    poolIndex_.assign(strings_.size(), -1);
    poolBytes_ = 2;
    if (!usePool_) return;
    // strings pushed more than once, most profitable first
    std::vector<uint32_t> candidates;
    for (uint32_t id = 0; id < strings_.size(); ++id)
        if (pushUses_[id] >= 2) candidates.push_back(id);
    auto benefit = [&](uint32_t id, int64_t cost) {
        int64_t uses = pushUses_[id], len = static_cast<int64_t>(strings_[id].size());
        // Bytes saved: uses inline copies of len + 2 bytes, less one pool entry of len + 1 and
        // cost bytes per reference. "hello" pushed 3 times at cost 2 saves 21 - 6 - 6 = 9; a
        // one-character string pushed twice saves 6 - 2 - 4 = 0 and is left out.
        return uses * (len + 2) - (len + 1) - uses * cost;
    };
    // Ranked as if every reference took 2 bytes; the stable sort keeps ties in the order the
    // strings were first interned.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](uint32_t x, uint32_t y) { return benefit(x, 2) > benefit(y, 2); });
    for (uint32_t id : candidates) {
        if (pool_.size() >= 65535) break;
        // Indices 0 to 255 take a 2-byte Constant8 reference, later ones a 3-byte Constant16, type
        // byte included.
        int64_t cost = pool_.size() < 256 ? 2 : 3;
        if (benefit(id, cost) <= 0) continue;
        // The pool action's length field is 16 bits; a string that would overflow it is skipped,
        // while shorter later ones may still fit.
        if (poolBytes_ + strings_[id].size() + 1 > 65535) continue;
        poolIndex_[id] = static_cast<int32_t>(pool_.size());
        pool_.push_back(id);
        poolBytes_ += strings_[id].size() + 1;
    }
}

// Writes only while the main list is current, so never in the middle of prologue output, and only
// once either list holds kFlushOps ops.
void Assembler::Flush(size_t scriptDone) {
    if (cur_ != &main_) return;
    if (main_.size() < kFlushOps && prologue_.size() < kFlushOps) return;
    // From here on the pool is fixed: strings met later are pushed in place.
    if (!poolFrozen_) ChoosePool();
    EmitBatch();
    // Size the written bytes for the whole script from what the batches so far gave, so that
    // they are not copied again each time they outgrow their room.
    if (scriptDone > 0 && scriptDone < scriptSize_) {
        for (std::vector<uint8_t>* bytes : {&prologueBytes_, &mainBytes_}) {
            // Bytes so far scaled by the share of the script read: 100000 bytes after a quarter of
            // the script projects 400000, and want is 454096 with the 12.5% and 4096-byte margins.
            const double projected = static_cast<double>(bytes->size()) * scriptSize_ / scriptDone;
            const size_t want = static_cast<size_t>(projected * 1.125) + 4096;
            // Reserving at least double the capacity keeps growth geometric even when the
            // projection is low.
            if (!bytes->empty() && want > bytes->capacity()) bytes->reserve(std::max(want, 2 * bytes->capacity()));
        }
    }
}

// Both lists are written before anything is cleared; batch strings and copies are released only
// afterwards because the items point at them, and lastLabelAt_ is reset because op counts start
// over.
void Assembler::EmitBatch() {
    Emit(prologue_, items_[0], prologueBytes_);
    Emit(main_, items_[1], mainBytes_);
    prologue_.clear();
    items_[0].clear();
    main_.clear();
    items_[1].clear();
    batchStrings_.clear();
    batchOwned_.clear();
    lastLabelAt_[0] = lastLabelAt_[1] = SIZE_MAX;
}

// Chooses the pool if no flush did, builds the pool action, writes the last batch and joins pool,
// prologue bytes and main bytes, in that order, onto out.
bool Assembler::Finish(std::vector<uint8_t>& out, std::vector<Diagnostic>& diagnostics) {
    if (!poolFrozen_) ChoosePool();
    std::vector<uint8_t> pool;
    if (!pool_.empty()) {
        pool.reserve(poolBytes_ + 3);
        pool.push_back(action::ConstantPool);
        // The length covers the 2-byte count and every string with its terminator, as ChoosePool
        // summed them in poolBytes_.
        Put16(pool, static_cast<uint32_t>(poolBytes_));
        Put16(pool, static_cast<uint32_t>(pool_.size()));
        for (uint32_t id : pool_) PutString(pool, strings_[id]);
    }
    // the pool, the hoisted functions, the rest; nothing jumps between the parts
    Emit(prologue_, items_[0], prologueBytes_, pool.size());
    Emit(main_, items_[1], mainBytes_, pool.size() + prologueBytes_.size());
    // The larger part becomes the result and takes the others in place rather than being copied.
    std::vector<uint8_t> whole;
    if (mainBytes_.size() >= prologueBytes_.size()) {
        prologueBytes_.insert(prologueBytes_.begin(), pool.begin(), pool.end());
        mainBytes_.insert(mainBytes_.begin(), prologueBytes_.begin(), prologueBytes_.end());
        whole.swap(mainBytes_);
    } else {
        prologueBytes_.insert(prologueBytes_.begin(), pool.begin(), pool.end());
        prologueBytes_.insert(prologueBytes_.end(), mainBytes_.begin(), mainBytes_.end());
        whole.swap(prologueBytes_);
    }
    // Swapping avoids a copy when out starts empty; otherwise the actions are appended after what
    // it holds.
    if (out.empty()) out.swap(whole);
    else out.insert(out.end(), whole.begin(), whole.end());
    diagnostics.insert(diagnostics.end(), diagnostics_.begin(), diagnostics_.end());
    // Success means no batch recorded a size or offset that did not fit.
    return diagnostics_.empty();
}

// Tells Payload where the action being written sits; offsets has one entry past the last op, so a
// label bound at the end of the list still has an offset.
struct Assembler::Placement {
    const std::vector<Op>& ops;
    const std::vector<size_t>& offsets;  // of every action, and of the end
    size_t index;                        // the action being written
    const std::vector<uint32_t>& labels;
    std::vector<Diagnostic>& diagnostics;

    // Clears the prologue flag from the bound value, leaving the index of the op the label
    // precedes.
    size_t LabelIndex(uint32_t label) const { return labels[label] & ~kPrologueLabel; }
    size_t LabelOffset(uint32_t label) const { return offsets[LabelIndex(label)]; }
    // Branch offsets and block lengths are measured from the start of the following action.
    size_t Next() const { return offsets[index + 1]; }
    void Check(bool fits, int line, const char* message) const {
        if (!fits) diagnostics.push_back(Diagnostic{line, message});
    }
    // The length of the block the action opens, up to its end label.
    size_t Block(const Op& op, const char* tooLong) const {
        // Example: a 20-byte function action at offset 40 with its end label at 160 has a body of
        // 160 - 60 = 100.
        const size_t body = LabelOffset(op.a) - Next();
        Check(body <= 65535, op.line, tooLong);
        return body;
    }
};

// Writes each kind's fields in SWF order; in the counting pass the fields that depend on placement
// are given as zero values of the same width.
template <class Out>
void Assembler::Payload(const Op& op, const std::vector<Item>& items, const Placement* at, Out& out) const {
    switch (op.kind) {
    case Kind::Simple:
        break;
    case Kind::Push:
        for (uint32_t k = 0; k < op.b; ++k) {
            const Item& item = items[op.a + k];
            switch (item.type) {
            case ItemType::String: {
                const int32_t index = PoolIndexOf(item.value);
                // A pool index below 256 costs 2 bytes, a larger one 3; strings outside the pool,
                // batch strings included since their flagged value lies past poolIndex_, go inline
                // as type 0 with their terminated text.
                if (index >= 0 && index < 256) {
                    out.U8(push::Constant8);
                    out.U8(static_cast<uint32_t>(index));
                } else if (index >= 256) {
                    out.U8(push::Constant16);
                    out.U16(static_cast<uint32_t>(index));
                } else {
                    out.U8(push::String);
                    out.Str(ItemString(item.value));
                }
                break;
            }
            case ItemType::Null:
            case ItemType::Undefined:
                // Null and undefined are a type byte alone; ItemType values equal the SWF push
                // type bytes.
                out.U8(static_cast<uint8_t>(item.type));
                break;
            case ItemType::Register:
            case ItemType::Bool:
                out.U8(static_cast<uint8_t>(item.type));
                out.U8(item.value);
                break;
            case ItemType::Double: {
                uint64_t bits;
                const double d = doubles_[item.value];
                std::memcpy(&bits, &d, sizeof bits);
                out.U8(push::Double);
                out.U32(static_cast<uint32_t>(bits >> 32));  // high word first
                // Put32 writes each of the two words little-endian.
                out.U32(static_cast<uint32_t>(bits));
                break;
            }
            case ItemType::Int:
                out.U8(push::Integer);
                out.U32(item.value);
                break;
            }
        }
        break;
    case Kind::Branch: {
        int64_t delta = 0;
        if constexpr (Out::kPlaced) {
            // Example: a 5-byte branch at offset 100 to a label at 120 gives 120 - 105 = 15; a
            // jump back to 90 gives -15, written as 0xFFF1.
            delta = static_cast<int64_t>(at->LabelOffset(op.a)) - static_cast<int64_t>(at->Next());
            at->Check(delta >= -32768 && delta <= 32767, op.line,
                      "a block of code is too long to jump over (more than 32767 bytes)");
        }
        out.U16(static_cast<uint32_t>(static_cast<int32_t>(delta)) & 0xFFFF);
        break;
    }
    case Kind::Register:
    case Kind::Goto2:
    case Kind::GetURL2:
        out.U8(op.a);
        break;
    case Kind::Goto:
        out.U16(op.a);
        break;
    case Kind::GetURL:
        out.Str(strings_[op.a]);
        out.Str(strings_[op.b]);
        break;
    case Kind::SetTarget:
    case Kind::GoToLabel:
        out.Str(strings_[op.a]);
        break;
    case Kind::WaitForFrame:
    case Kind::WaitForFrame2: {
        // skip count: actions up to the end label; a function or with block is one action
        size_t count = 0;
        if constexpr (Out::kPlaced) {
            const size_t end = at->LabelIndex(op.b);
            // Example: an end label after a push, a function definition and a pop counts 3,
            // however many actions the function body holds.
            for (size_t j = at->index + 1; j < end; ++count) {
                const Op& inner = at->ops[j];
                j = inner.kind == Kind::Function || inner.kind == Kind::With ? at->LabelIndex(inner.a) : j + 1;
            }
            at->Check(count <= 255, op.line, "the block of 'ifFrameLoaded' holds more than 255 actions");
        }
        // Only WaitForFrame carries the frame; the count byte is written in both passes, so the
        // size does not change.
        if (op.kind == Kind::WaitForFrame) out.U16(op.a);
        out.U8(static_cast<uint32_t>(count));
        break;
    }
    case Kind::Function:
        // Name first, then the parameter count, the parameter names and the 16-bit body length.
        out.Str(strings_[params_[op.b + op.c]]);
        out.U16(op.c);
        for (uint32_t k = 0; k < op.c; ++k) out.Str(strings_[params_[op.b + k]]);
        out.U16(Out::kPlaced ? static_cast<uint32_t>(at->Block(op, "a function body is longer than 65535 bytes")) : 0);
        break;
    case Kind::With:
        out.U16(Out::kPlaced ? static_cast<uint32_t>(at->Block(op, "a 'with' block is longer than 65535 bytes")) : 0);
        break;
    }
}

// Lays out the whole batch first, since a branch may point to an action further on, then writes
// each action with its placement. Offsets start at 0 for every batch, which works because
// branches, block lengths and skip counts are all relative.
void Assembler::Emit(const std::vector<Op>& ops, const std::vector<Item>& items, std::vector<uint8_t>& out,
                     size_t headroom) {
    std::vector<size_t>& offset = offsets_;
    offset.resize(ops.size() + 1);
    size_t position = 0;
    for (size_t i = 0; i < ops.size(); ++i) {
        offset[i] = position;
        position += OpSize(ops[i], items);
    }
    offset[ops.size()] = position;
    // grows by doubling: reserving just enough for each batch would copy everything written so far
    const size_t need = out.size() + position + headroom;
    if (need > out.capacity()) out.reserve(std::max(need, 2 * out.capacity()));
    ByteWriter writer{out};
    for (size_t i = 0; i < ops.size(); ++i) {
        const Op& op = ops[i];
        const size_t size = offset[i + 1] - offset[i];
        // Codes below 0x80 have no length field or payload.
        if (op.code < 0x80) {
            out.push_back(op.code);
            continue;
        }
        // An oversized action is left out with a diagnostic; Finish then returns false and Compile
        // discards the bytes.
        if (size - 3 > 65535) {
            Error(op.line, "an action is longer than 65535 bytes (a string or call is too long)", diagnostics_);
            continue;
        }
        out.push_back(op.code);
        Put16(out, static_cast<uint32_t>(size - 3));
        // A placement per action gives Payload its index along with the batch's offsets and
        // labels.
        const Placement at{ops, offset, i, labels_, diagnostics_};
        Payload(op, items, &at, writer);
    }
}

}  // namespace actionscript
