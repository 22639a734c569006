// Walks the syntax tree and emits actions into an Assembler.
#pragma once

#include <string>
#include <vector>

#include "actionscript/ActionScriptCompiler.h"
#include "actionscript/Assembler.h"
#include "actionscript/Ast.h"
#include "actionscript/Lexer.h"

namespace actionscript {

class CodeGen {
public:
    CodeGen(Assembler& out, const Options& options) : out_(out), v5_(options.targetVersion >= 5) {}

    // One top-level statement; function declarations go ahead of every other statement.
    // Throws SyntaxError for a construct the target cannot express.
    void TopLevel(Stmt* s);

private:
    enum class ScopeKind { Loop, ForIn, With, TellTarget };
    struct Scope {
        ScopeKind kind;
        uint32_t breakLabel;
        uint32_t continueLabel;
        bool breakUsed;
    };

    [[noreturn]] void Fail(int line, const std::string& message) const;
    void Need5(int line, const char* what) const;

    void Statements(Span<Stmt*> list, bool hoistFunctions);
    void Statement(Stmt* s);
    void ForIn(Stmt* s);
    void BreakOrContinue(Stmt* s);
    void Return(Stmt* s);
    void Function(FunctionNode* f, std::string_view name);

    void Expression(Expr* e, bool want);
    void Value(Expr* e) { Expression(e, true); }
    void Condition(Expr* e, uint32_t label, bool jumpIfTrue);
    bool Test(Expr* e);
    void Binary(int line, T op, Expr* a, Expr* b);
    bool NegatedCompare(int line, T op, Expr* a, Expr* b);
    void ArithmeticAction(int line, T op);
    void ChainedOperation(int line, T op, Expr* a, Expr* b);
    void Assign(Expr* e, bool want);
    void Update(Expr* e, bool want);
    void Call(Expr* e, bool want);
    void New(Expr* e);
    void Callee(Expr* callee, uint8_t byName, uint8_t byMethod);
    void KeepPairAndGetMember();
    void Arguments(Span<Expr*> args);
    // Built-in functions: one table entry each (see CodeGen.cpp); the entries that are more than
    // their arguments and one action are written by these.
    struct BuiltinCall;
    struct BuiltinForm;
    static const BuiltinForm* FindBuiltin(std::string_view name);
    bool Builtin(Expr* e, bool want);
    void CheckArgumentCount(const BuiltinCall& call, uint32_t low, uint32_t high);
    void GotoBuiltin(const BuiltinCall& call);
    void GetURLBuiltin(const BuiltinCall& call);
    void FSCommandBuiltin(const BuiltinCall& call);
    void LoadBuiltin(const BuiltinCall& call);
    void LoadNumBuiltin(const BuiltinCall& call);
    void UnloadBuiltin(const BuiltinCall& call);
    void UnloadNumBuiltin(const BuiltinCall& call);
    void SetBuiltin(const BuiltinCall& call);
    void GetPropertyBuiltin(const BuiltinCall& call);
    void SetPropertyBuiltin(const BuiltinCall& call);
    void DuplicateBuiltin(const BuiltinCall& call);
    void StartDragBuiltin(const BuiltinCall& call);
    void Frame(Expr* frame, bool play);
    void Level(Expr* level);
    uint8_t Method(Span<Expr*> args, size_t index);
    void PropertyIndex(Expr* e);
    // The property number of a bare name read directly inside tellTarget; -1 otherwise.
    int TellTargetProperty(std::string_view name) const;
    bool DottedPath(Expr* e, std::string& path) const;
    bool VariablePath(Expr* e, std::string& path) const;
    void PushUndefinedValue();

    Assembler& out_;
    bool v5_;
    bool inFunction_ = false;
    std::vector<Scope> scopes_;
    int forInTemps_ = 0;
};

}  // namespace actionscript
