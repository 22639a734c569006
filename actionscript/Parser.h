// Recursive-descent parser: tokens to the syntax tree of Ast.h.
#pragma once

#include <vector>

#include "actionscript/Ast.h"
#include "actionscript/Lexer.h"

namespace actionscript {

class Parser {
public:
    // Decoded string constants go to `strings`, which must outlive the compile; tree nodes go
    // to `nodes`, which the caller may reset after each top-level statement.
    Parser(std::string_view source, Arena& strings, Arena& nodes, bool utf8Strings, int maxDepth)
        : lexer_(source, strings, utf8Strings), arena_(nodes), maxDepth_(maxDepth) {}

    // The next top-level statement, or null at the end of the script. Throws SyntaxError.
    Stmt* ParseNext();

    // Bytes of the source read so far (one token ahead of the statement returned).
    size_t Position() const { return lexer_.Position(); }

private:
    struct DepthGuard {
        explicit DepthGuard(Parser& p);
        ~DepthGuard() { --parser.depth_; }
        Parser& parser;
    };

    void Advance();
    bool Accept(T kind);
    void Expect(T kind, const char* what);
    [[noreturn]] void Fail(const std::string& message) const;
    [[noreturn]] void Unexpected(const char* wanted) const;
    void EndStatement();

    Stmt* NewStmt(StmtKind kind, int line);
    Expr* NewExpr(ExprKind kind, int line);

    Stmt* ParseStatement();
    Stmt* ParseBlock();
    Stmt* ParseVar(bool requireEnd);
    Stmt* ParseIf();
    Stmt* ParseFor();
    FunctionNode* ParseFunctionRest(std::string_view name, int line);
    Span<Stmt*> ParseStatementsUntilBrace();

    Expr* ParseExpression();
    Expr* ParseAssignment();
    Expr* ParseConditional();
    Expr* ParseBinary(int minPrecedence);
    Expr* ParseUnary();
    Expr* ParsePostfix();
    Expr* ParseCallTail(Expr* expr, bool allowCalls);
    Expr* ParsePrimary();
    Span<Expr*> ParseArguments();
    std::string_view ParsePropertyName();

    Lexer lexer_;
    Arena& arena_;
    Token tok_;
    int maxDepth_;
    int depth_ = 0;
    int functionDepth_ = 0;
    bool started_ = false;
};

// Binding strength of a binary operator token; 0 when the token is not one.
int BinaryPrecedence(T kind);

}  // namespace actionscript
