// Syntax tree of a script. Every node lives in one Arena and is trivially destructible,
// so a tree of any shape is freed without recursion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

namespace actionscript {

class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    void* Allocate(size_t size, size_t align) {
        size_t offset = (used_ + align - 1) & ~(align - 1);
        if (chunks_.empty() || offset + size > chunkSize_) {
            size_t want = size + align > kChunk ? size + align : kChunk;
            // memory from new[] is aligned for every node type; contents are set by Make
            chunks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(want));
            chunkSize_ = want;
            offset = 0;
        }
        used_ = offset + size;
        return chunks_.back().get() + offset;
    }

    // Frees every node; keeps the first chunk for reuse.
    void Reset() {
        if (chunks_.size() > 1 || chunkSize_ != kChunk) {
            chunks_.clear();
            chunkSize_ = 0;
        }
        used_ = 0;
    }

    template <typename T, typename... Args>
    T* Make(Args&&... args) {
        static_assert(std::is_trivially_destructible_v<T>);
        return new (Allocate(sizeof(T), alignof(T))) T{std::forward<Args>(args)...};
    }

    std::string_view Copy(std::string_view text) {
        if (text.empty()) return {};
        char* p = static_cast<char*>(Allocate(text.size(), 1));
        std::memcpy(p, text.data(), text.size());
        return {p, text.size()};
    }

private:
    static constexpr size_t kChunk = 64 * 1024;
    std::vector<std::unique_ptr<unsigned char[]>> chunks_;
    size_t used_ = 0;
    size_t chunkSize_ = 0;
};

template <typename T>
struct Span {
    T* data = nullptr;
    uint32_t size = 0;
    T* begin() const { return data; }
    T* end() const { return data + size; }
    T& operator[](size_t i) const { return data[i]; }
};

template <typename T>
Span<T> MakeSpan(Arena& arena, const std::vector<T>& items) {
    static_assert(std::is_trivially_copyable_v<T>);
    Span<T> span;
    span.size = static_cast<uint32_t>(items.size());
    if (!items.empty()) {
        span.data = static_cast<T*>(arena.Allocate(sizeof(T) * items.size(), alignof(T)));
        std::memcpy(static_cast<void*>(span.data), items.data(), sizeof(T) * items.size());
    }
    return span;
}

enum class ExprKind : uint8_t {
    Number, String, True, False, Null, Undefined, This,
    Ident,        // text
    Member,       // a.text
    Index,        // a[b]
    Call,         // a(list)
    New,          // new a(list)
    ArrayLit,     // [list]
    ObjectLit,    // {props}
    Function,     // function (...) {...}
    Unary,        // op a
    Binary,       // a op b
    Logical,      // a && b, a || b
    Conditional,  // a ? b : c
    Assign,       // a op= b
    Update,       // ++a, a++ (prefix flag)
    Comma,        // a, b
};

struct Expr;
struct Stmt;

struct Property {
    std::string_view name;
    Expr* value;
    Expr* numericKey;  // set when the key was written as a number
};

struct FunctionNode {
    std::string_view name;
    Span<std::string_view> params;
    Span<Stmt*> body;
    int line;
};

struct Expr {
    ExprKind kind;
    uint8_t op;       // token kind of the operator (Unary, Binary, Logical, Assign, Update)
    bool prefix;      // Update: ++a rather than a++
    int line;
    double number;
    std::string_view text;
    Expr* a;
    Expr* b;
    Expr* c;
    Span<Expr*> list;
    Span<Property> props;
    FunctionNode* func;
};

enum class StmtKind : uint8_t {
    Empty, Expression, Var, Block, If, While, DoWhile, For, ForIn, Break, Continue, Return,
    Function, With, TellTarget, IfFrameLoaded,
};

struct VarDecl {
    std::string_view name;
    Expr* init;  // may be null
    int line;
};

struct Stmt {
    StmtKind kind;
    bool declaresVar;  // ForIn: for (var k in ...)
    int line;
    Expr* e1;          // expression / condition / for-in object / frame / target
    Expr* e2;          // for: condition
    Expr* e3;          // for: update; for-in: the target when not a plain name
    Stmt* body;
    Stmt* elseBody;
    Stmt* init;        // for: initialiser (a Var or Expression statement)
    Span<Stmt*> list;  // block
    Span<VarDecl> vars;
    FunctionNode* func;
    std::string_view name;  // for-in variable
};

}  // namespace actionscript
