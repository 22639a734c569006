// Action list under construction: actions, pushed values, labels. Finish() picks the constant
// pool, resolves branch offsets and block sizes and writes the bytes.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "actionscript/ActionScriptCompiler.h"

namespace actionscript {

namespace action {
enum : uint8_t {
    NextFrame = 0x04, PrevFrame = 0x05, Play = 0x06, Stop = 0x07, ToggleQuality = 0x08,
    StopSounds = 0x09, Add = 0x0A, Subtract = 0x0B, Multiply = 0x0C, Divide = 0x0D,
    Equals = 0x0E, Less = 0x0F, And = 0x10, Or = 0x11, Not = 0x12, StringEquals = 0x13,
    StringLength = 0x14, StringExtract = 0x15, Pop = 0x17, ToInteger = 0x18, GetVariable = 0x1C,
    SetVariable = 0x1D, SetTarget2 = 0x20, StringAdd = 0x21, GetProperty = 0x22,
    SetProperty = 0x23, CloneSprite = 0x24, RemoveSprite = 0x25, Trace = 0x26, StartDrag = 0x27,
    EndDrag = 0x28, StringLess = 0x29, RandomNumber = 0x30, MBStringLength = 0x31,
    CharToAscii = 0x32, AsciiToChar = 0x33, GetTime = 0x34, MBStringExtract = 0x35,
    MBCharToAscii = 0x36, MBAsciiToChar = 0x37, Delete = 0x3A, Delete2 = 0x3B,
    DefineLocal = 0x3C, CallFunction = 0x3D, Return = 0x3E, Modulo = 0x3F, NewObject = 0x40,
    DefineLocal2 = 0x41, InitArray = 0x42, InitObject = 0x43, TypeOf = 0x44, TargetPath = 0x45,
    Enumerate = 0x46, Add2 = 0x47, Less2 = 0x48, Equals2 = 0x49, ToNumber = 0x4A,
    ToString = 0x4B, PushDuplicate = 0x4C, StackSwap = 0x4D, GetMember = 0x4E, SetMember = 0x4F,
    Increment = 0x50, Decrement = 0x51, CallMethod = 0x52, NewMethod = 0x53, BitAnd = 0x60,
    BitOr = 0x61, BitXor = 0x62, BitLShift = 0x63, BitRShift = 0x64, BitURShift = 0x65,
    GotoFrame = 0x81, GetURL = 0x83, StoreRegister = 0x87, ConstantPool = 0x88,
    WaitForFrame = 0x8A, SetTarget = 0x8B, GoToLabel = 0x8C, WaitForFrame2 = 0x8D, With = 0x94,
    Push = 0x96, Jump = 0x99, GetURL2 = 0x9A, DefineFunction = 0x9B, If = 0x9D, Call = 0x9E,
    GotoFrame2 = 0x9F,
};
}

// Type byte of each value in an ActionPush.
namespace push {
enum : uint8_t {
    String = 0, Float = 1, Null = 2, Undefined = 3, Register = 4, Boolean = 5, Double = 6, Integer = 7,
    Constant8 = 8, Constant16 = 9,
};
}

// The flags byte of ActionGetURL2: how variables are sent, and what the URL is loaded into.
namespace geturl2 {
enum : uint8_t {
    SendNone = 0x00, SendGet = 0x01, SendPost = 0x02,
    TargetIsSprite = 0x40,    // the target names a movie clip, not a level or a window
    LoadVariables = 0x80,     // load variables, not a movie
};
}

class Assembler {
public:
    // version5: the Flash 5 push types; otherwise every pushed value is a string.
    // scriptSize lets the written bytes be sized from the first batches, so a long script's
    // output is not copied again and again while it grows.
    Assembler(bool version5, bool constantPool, size_t scriptSize = 0)
        : version5_(version5), usePool_(constantPool && version5), scriptSize_(scriptSize) {
        main_.reserve(kFlushOps + 1024);
        items_[1].reserve(2 * kFlushOps);
    }

    uint32_t NewLabel();
    void Bind(uint32_t label);

    void Action(uint8_t code);
    void Jump(uint32_t label) { Branch(action::Jump, label); }
    void If(uint32_t label) { Branch(action::If, label); }
    void StoreRegister(uint8_t reg);
    void GotoFrame(uint16_t frame);
    void GotoFrame2(bool play);
    void GetURL(std::string_view url, std::string_view target);
    void GetURL2(uint8_t flags);
    void SetTarget(std::string_view target);
    void GoToLabel(std::string_view label);
    // Skip counts in actions up to the label that ends the guarded block.
    void WaitForFrame(uint16_t frame, uint32_t endLabel);
    void WaitForFrame2(uint32_t endLabel);
    void DefineFunction(std::string_view name, const std::vector<std::string_view>& params, uint32_t endLabel);
    void With(uint32_t endLabel);

    // Strings given as views must outlive Finish(); PushOwned keeps its own copy.
    void PushString(std::string_view s);
    void PushOwned(std::string s);
    // A copy of s that lives as long as the assembler.
    std::string_view Own(std::string s) {
        owned_.push_back(std::move(s));
        return owned_.back();
    }
    void PushNumber(double value);
    void PushInt(int32_t value);
    void PushBool(bool value);
    void PushNull();
    void PushUndefined();
    void PushRegister(uint8_t reg);

    void SetLine(int line) { line_ = line; }

    // While set, actions go to a prologue that Finish() places ahead of everything else.
    void SetPrologue(bool on) { cur_ = on ? &prologue_ : &main_; }

    // At a top-level statement boundary: writes out what has been collected once it is large,
    // so a long script never holds all its actions (hoisted functions included) as a list.
    // The first flush fixes the pool. scriptDone: how much of the script has been read.
    void Flush(size_t scriptDone = 0);

    // Appends the actions to out; false (with diagnostics) when an offset or size does not fit.
    bool Finish(std::vector<uint8_t>& out, std::vector<Diagnostic>& diagnostics);

private:
    enum class Kind : uint8_t { Simple, Push, Branch, Register, Goto, Goto2, GetURL, GetURL2,
                                SetTarget, GoToLabel, WaitForFrame, WaitForFrame2, Function, With };
    struct Op {
        Kind kind;
        uint8_t code;
        uint32_t a = 0;  // push: first item; branch/block: label; string id; register; frame
        uint32_t b = 0;  // push: item count; getURL: target id; waitForFrame: label; function: param start
        uint32_t c = 0;  // function: param count, name id
        int line = 0;
    };
    enum class ItemType : uint8_t {
        String = push::String, Null = push::Null, Undefined = push::Undefined, Register = push::Register,
        Bool = push::Boolean, Double = push::Double, Int = push::Integer,
    };
    struct Item {
        ItemType type;
        uint32_t value;  // string id, int bits, register, bool; double: index into doubles_
    };

    uint32_t Intern(std::string_view s);
    Item& NewItem(ItemType type, uint32_t worstSize);
    void Branch(uint8_t code, uint32_t label);
    Op& Add(Kind kind, uint8_t code);
    // Each action's payload (what follows its code and length) is written by this one function:
    // into a counter while offsets are laid out, into the bytes afterwards, so the size an action
    // is given and the bytes it is written with cannot disagree. `at` places the action and its
    // labels; it is null while only sizes are wanted.
    struct Placement;
    template <class Out>
    void Payload(const Op& op, const std::vector<Item>& items, const Placement* at, Out& out) const;
    size_t OpSize(const Op& op, const std::vector<Item>& items) const;
    int32_t PoolIndexOf(uint32_t id) const { return id < poolIndex_.size() ? poolIndex_[id] : -1; }
    static constexpr uint32_t kBatchString = 0x80000000u;
    std::string_view ItemString(uint32_t value) const {
        return (value & kBatchString) ? batchStrings_[value & ~kBatchString] : strings_[value];
    }
    void ChoosePool();
    void EmitBatch();
    void Emit(const std::vector<Op>& ops, const std::vector<Item>& items, std::vector<uint8_t>& out,
              size_t headroom = 0);
    void Error(int line, const std::string& message, std::vector<Diagnostic>& diagnostics);

    bool version5_;
    bool usePool_;
    int line_ = 0;
    static constexpr uint32_t kPrologueLabel = 0x80000000u;
    std::vector<Op> prologue_;
    std::vector<Op> main_;
    std::vector<Op>* cur_ = &main_;
    static constexpr size_t kFlushOps = 1 << 15;
    std::vector<Item> items_[2];  // pushed values of the prologue and of the rest
    std::vector<double> doubles_;
    std::vector<uint32_t> params_;
    std::vector<uint32_t> labels_;  // label -> op index it precedes
    size_t pushBytes_ = 0;          // worst-case payload of the open push
    size_t lastLabelAt_[2] = {SIZE_MAX, SIZE_MAX};  // op count of each list when a label was last bound

    std::vector<std::string_view> strings_;
    std::vector<uint32_t> pushUses_;
    // open-addressing table of string ids: upper 32 bits the hash, lower 32 bits id + 1
    std::vector<uint64_t> stringSlots_;
    uint32_t Find(std::string_view s, uint64_t hash) const;
    std::deque<std::string> owned_;
    std::deque<std::string> batchOwned_;  // PushOwned copies that live until their batch is written
    std::vector<int32_t> poolIndex_;
    std::vector<uint32_t> pool_;
    size_t poolBytes_ = 2;
    bool poolFrozen_ = false;
    size_t scriptSize_;
    std::vector<uint8_t> prologueBytes_;
    std::vector<uint8_t> mainBytes_;
    std::vector<size_t> offsets_;  // Emit's op offsets, kept between batches
    std::vector<std::string_view> batchStrings_;
    std::vector<Diagnostic> diagnostics_;
};

// The text of a number as ActionScript's String(number) writes it.
std::string NumberToString(double value);

}  // namespace actionscript
