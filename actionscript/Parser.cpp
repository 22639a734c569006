/*
 * Builds the syntax tree by recursive descent with one token of look-ahead. tok_ holds the current
 * token, Advance pulls the next one from the lexer, and Accept and Expect consume it if it matches
 * or fail. ParseNext yields one top-level statement per call and nullptr at the end. Expressions
 * descend through assignment, conditional, binary precedence, unary, postfix and primary levels.
 * Nodes live in the arena, each nesting step counts against depth_ so that nesting beyond
 * maxDepth_ throws SyntaxError, and functionDepth_ tells whether a 'return' sits inside a function
 * body.
 */
#include "actionscript/Parser.h"

namespace actionscript {

// Higher numbers bind tighter, and 0 marks a token that is not a binary operator, which ends
// ParseBinary's loop. The word forms share the level of their symbol forms. 'in' has no level, so
// an expression in a for-in header stops at it.
int BinaryPrecedence(T kind) {
    switch (kind) {
    case T::OrOr: case T::Or: return 1;
    case T::AndAnd: case T::And: return 2;
    case T::Pipe: return 3;
    case T::Caret: return 4;
    case T::Amp: return 5;
    case T::EqEq: case T::NotEq: case T::StrictEq: case T::StrictNotEq: case T::Eq: case T::Ne:
        return 6;
    case T::Less: case T::Greater: case T::LessEq: case T::GreaterEq: case T::Lt: case T::Gt:
    case T::Le: case T::Ge: case T::Instanceof:
        return 7;
    case T::Shl: case T::Shr: case T::Ushr: return 8;
    case T::Plus: case T::Minus: case T::Add: return 9;
    case T::Star: case T::Slash: case T::Percent: return 10;
    default: return 0;
    }
}

namespace {
bool IsAssignOp(T kind) {
    switch (kind) {
    case T::Assign: case T::PlusAssign: case T::MinusAssign: case T::StarAssign:
    case T::SlashAssign: case T::PercentAssign: case T::AmpAssign: case T::PipeAssign:
    case T::CaretAssign: case T::ShlAssign: case T::ShrAssign: case T::UshrAssign:
        return true;
    default: return false;
    }
}
// Only a name, a.b or a[b] may be assigned, updated or used as a for-in target.
bool IsTarget(const Expr* e) {
    return e->kind == ExprKind::Ident || e->kind == ExprKind::Member || e->kind == ExprKind::Index;
}
}  // namespace

// The constructor undoes its own increment before throwing, because a constructor that throws
// never runs its object's destructor.
Parser::DepthGuard::DepthGuard(Parser& p) : parser(p) {
    if (++parser.depth_ > parser.maxDepth_) {
        --parser.depth_;
        parser.Fail("the script is nested too deeply");
    }
}

void Parser::Advance() { tok_ = lexer_.Next(); }

bool Parser::Accept(T kind) {
    if (tok_.kind != kind) return false;
    Advance();
    return true;
}

void Parser::Expect(T kind, const char* what) {
    if (tok_.kind != kind) Unexpected(what);
    Advance();
}

void Parser::Fail(const std::string& message) const { throw SyntaxError{tok_.line, message}; }

// Builds messages such as "syntax error: expected ')', found a number"; a reserved word instead
// gives "'switch' is not supported".
void Parser::Unexpected(const char* wanted) const {
    std::string found;
    switch (tok_.kind) {
    case T::Ident: found = "'" + std::string(tok_.text) + "'"; break;
    case T::Number: found = "a number"; break;
    case T::String: found = "a string"; break;
    case T::End: found = "the end of the script"; break;
    default:
        found = tok_.text.empty() ? TokenName(tok_.kind) : "'" + std::string(tok_.text) + "'";
        break;
    }
    if (tok_.kind == T::Reserved)
        Fail("'" + std::string(tok_.text) + "' is not supported");
    Fail(std::string("syntax error: expected ") + wanted + ", found " + found);
}

// A statement ends with ';', or with no ';' when the next token is '}', the end of the script, or
// a token on a later line. So 'x = 1', a line break, then 'y = 2' is two statements.
void Parser::EndStatement() {
    if (Accept(T::Semi)) return;
    if (tok_.kind == T::RBrace || tok_.kind == T::End || tok_.newlineBefore) return;
    Unexpected("';'");
}

Stmt* Parser::NewStmt(StmtKind kind, int line) {
    Stmt* s = arena_.Make<Stmt>();
    s->kind = kind;
    s->line = line;
    return s;
}

Expr* Parser::NewExpr(ExprKind kind, int line) {
    Expr* e = arena_.Make<Expr>();
    e->kind = kind;
    e->line = line;
    return e;
}

// The first token is read on the first call; each call parses one statement, and nullptr means the
// script is used up.
Stmt* Parser::ParseNext() {
    if (!started_) {
        started_ = true;
        Advance();
    }
    if (tok_.kind == T::End) return nullptr;
    return ParseStatement();
}

// Consumes the closing brace; reaching the end first is an error that names the missing '}'.
Span<Stmt*> Parser::ParseStatementsUntilBrace() {
    std::vector<Stmt*> list;
    while (tok_.kind != T::RBrace) {
        if (tok_.kind == T::End) Unexpected("'}'");
        list.push_back(ParseStatement());
    }
    Advance();
    return MakeSpan(arena_, list);
}

Stmt* Parser::ParseBlock() {
    Stmt* s = NewStmt(StmtKind::Block, tok_.line);
    Expect(T::LBrace, "'{'");
    s->list = ParseStatementsUntilBrace();
    return s;
}

Stmt* Parser::ParseStatement() {
    // Each nested statement, such as an if inside a while, takes one depth level while the guard
    // lives.
    DepthGuard guard(*this);
    const int line = tok_.line;
    switch (tok_.kind) {
    case T::LBrace: return ParseBlock();
    case T::Semi: Advance(); return NewStmt(StmtKind::Empty, line);
    case T::Var: {
        Stmt* s = ParseVar(true);
        return s;
    }
    case T::If: return ParseIf();
    case T::While: {
        Advance();
        Stmt* s = NewStmt(StmtKind::While, line);
        Expect(T::LParen, "'('");
        s->e1 = ParseExpression();
        Expect(T::RParen, "')'");
        s->body = ParseStatement();
        return s;
    }
    case T::Do: {
        Advance();
        Stmt* s = NewStmt(StmtKind::DoWhile, line);
        s->body = ParseStatement();
        Expect(T::While, "'while'");
        Expect(T::LParen, "'('");
        s->e1 = ParseExpression();
        Expect(T::RParen, "')'");
        // After the do-while's closing parenthesis, the same ending rule as EndStatement is
        // written out inline.
        if (!Accept(T::Semi) && tok_.kind != T::RBrace && tok_.kind != T::End && !tok_.newlineBefore)
            Unexpected("';'");
        return s;
    }
    case T::For: return ParseFor();
    case T::Break:
    case T::Continue: {
        Stmt* s = NewStmt(tok_.kind == T::Break ? StmtKind::Break : StmtKind::Continue, line);
        Advance();
        EndStatement();
        return s;
    }
    case T::Return: {
        Stmt* s = NewStmt(StmtKind::Return, line);
        Advance();
        // Checked after the keyword is consumed but reported at its line; functionDepth_ is
        // non-zero only while ParseFunctionRest reads a body.
        if (functionDepth_ == 0) throw SyntaxError{line, "'return' outside a function"};
        // A value is parsed only if it starts on the same line. So 'return', a line break, then
        // 'x' returns nothing, and x becomes its own statement.
        if (tok_.kind != T::Semi && tok_.kind != T::RBrace && tok_.kind != T::End && !tok_.newlineBefore)
            s->e1 = ParseExpression();
        EndStatement();
        return s;
    }
    case T::Function: {
        Advance();
        // A named function becomes a declaration statement. An unnamed one is an expression, and
        // ParseCallTail lets 'function () {...} ()' call it at once.
        if (tok_.kind == T::Ident) {
            std::string_view name = tok_.text;
            Advance();
            Stmt* s = NewStmt(StmtKind::Function, line);
            s->func = ParseFunctionRest(name, line);
            return s;
        }
        // an anonymous function at statement level is an expression statement
        Expr* f = NewExpr(ExprKind::Function, line);
        f->func = ParseFunctionRest({}, line);
        Stmt* s = NewStmt(StmtKind::Expression, line);
        s->e1 = ParseCallTail(f, true);
        EndStatement();
        return s;
    }
    case T::With:
    case T::TellTarget:
    case T::IfFrameLoaded: {
        StmtKind kind = tok_.kind == T::With ? StmtKind::With
                        : tok_.kind == T::TellTarget ? StmtKind::TellTarget : StmtKind::IfFrameLoaded;
        Advance();
        Stmt* s = NewStmt(kind, line);
        Expect(T::LParen, "'('");
        s->e1 = ParseExpression();
        Expect(T::RParen, "')'");
        s->body = ParseStatement();
        return s;
    }
    // A stray 'else' gets its own message, since ParseIf consumes every else that follows an if
    // body.
    case T::Else: Fail("'else' without 'if'");
    case T::Reserved: Unexpected("a statement");
    default: break;
    }
    Stmt* s = NewStmt(StmtKind::Expression, line);
    s->e1 = ParseExpression();
    EndStatement();
    return s;
}

// Initializers go through ParseAssignment so that a comma separates declarations: 'var a = 1, b'
// gives two entries, with b's init null. When requireEnd is false, ending the statement is left to
// the caller.
Stmt* Parser::ParseVar(bool requireEnd) {
    Stmt* s = NewStmt(StmtKind::Var, tok_.line);
    Expect(T::Var, "'var'");
    std::vector<VarDecl> vars;
    for (;;) {
        if (tok_.kind != T::Ident) Unexpected("a variable name");
        VarDecl decl{tok_.text, nullptr, tok_.line};
        Advance();
        if (Accept(T::Assign)) decl.init = ParseAssignment();
        vars.push_back(decl);
        if (!Accept(T::Comma)) break;
    }
    s->vars = MakeSpan(arena_, vars);
    if (requireEnd) EndStatement();
    return s;
}

Stmt* Parser::ParseIf() {
    Stmt* s = NewStmt(StmtKind::If, tok_.line);
    Advance();
    Expect(T::LParen, "'('");
    s->e1 = ParseExpression();
    Expect(T::RParen, "')'");
    s->body = ParseStatement();
    // An else binds to the nearest if, because the innermost ParseIf call accepts it first.
    if (Accept(T::Else)) s->elseBody = ParseStatement();
    return s;
}

// Picks one of three forms by what follows the first part: 'var name in' and 'target in' give
// ForIn, and anything else gives the three-part loop.
Stmt* Parser::ParseFor() {
    const int line = tok_.line;
    Advance();
    Expect(T::LParen, "'('");
    Stmt* init = nullptr;
    if (tok_.kind == T::Var) {
        int varLine = tok_.line;
        Advance();
        if (tok_.kind != T::Ident) Unexpected("a variable name");
        std::string_view name = tok_.text;
        Advance();
        // Only a single name with no initializer may come before 'in'. It is stored in name with
        // declaresVar set, and the object goes in e1.
        if (Accept(T::In)) {
            Stmt* s = NewStmt(StmtKind::ForIn, line);
            s->declaresVar = true;
            s->name = name;
            s->e1 = ParseExpression();
            Expect(T::RParen, "')'");
            s->body = ParseStatement();
            return s;
        }
        std::vector<VarDecl> vars;
        VarDecl first{name, nullptr, varLine};
        if (Accept(T::Assign)) first.init = ParseAssignment();
        vars.push_back(first);
        while (Accept(T::Comma)) {
            if (tok_.kind != T::Ident) Unexpected("a variable name");
            VarDecl decl{tok_.text, nullptr, tok_.line};
            Advance();
            if (Accept(T::Assign)) decl.init = ParseAssignment();
            vars.push_back(decl);
        }
        init = NewStmt(StmtKind::Var, varLine);
        init->vars = MakeSpan(arena_, vars);
    } else if (tok_.kind != T::Semi) {
        int exprLine = tok_.line;
        Expr* e = ParseExpression();
        // ParseExpression stops at 'in' because 'in' has no precedence, so 'for (k in o)' parses k
        // and then finds 'in'. The target goes in e3 and the object in e1.
        if (Accept(T::In)) {
            if (!IsTarget(e)) throw SyntaxError{exprLine, "invalid target of 'for ... in'"};
            Stmt* s = NewStmt(StmtKind::ForIn, line);
            s->e3 = e;
            s->e1 = ParseExpression();
            Expect(T::RParen, "')'");
            s->body = ParseStatement();
            return s;
        }
        init = NewStmt(StmtKind::Expression, exprLine);
        init->e1 = e;
    }
    // Each of init, e2 and e3 may be absent; 'for (;;)' leaves all three null.
    Stmt* s = NewStmt(StmtKind::For, line);
    s->init = init;
    Expect(T::Semi, "';'");
    if (tok_.kind != T::Semi) s->e2 = ParseExpression();
    Expect(T::Semi, "';'");
    if (tok_.kind != T::RParen) s->e3 = ParseExpression();
    Expect(T::RParen, "')'");
    s->body = ParseStatement();
    return s;
}

FunctionNode* Parser::ParseFunctionRest(std::string_view name, int line) {
    FunctionNode* f = arena_.Make<FunctionNode>();
    f->name = name;
    f->line = line;
    Expect(T::LParen, "'('");
    std::vector<std::string_view> params;
    if (tok_.kind != T::RParen) {
        for (;;) {
            if (tok_.kind != T::Ident) Unexpected("a parameter name");
            params.push_back(tok_.text);
            Advance();
            if (!Accept(T::Comma)) break;
        }
    }
    Expect(T::RParen, "')'");
    f->params = MakeSpan(arena_, params);
    Expect(T::LBrace, "'{'");
    // Raised while the body is read so that a 'return' inside it is accepted; nested functions
    // raise it further.
    ++functionDepth_;
    f->body = ParseStatementsUntilBrace();
    --functionDepth_;
    return f;
}

// Commas form a left-nested chain built in a loop: 'a, b, c' becomes Comma(Comma(a, b), c). Each
// link counts one depth level, and all of them are released when the chain ends.
Expr* Parser::ParseExpression() {
    Expr* e = ParseAssignment();
    int added = 0;
    while (tok_.kind == T::Comma) {
        int line = tok_.line;
        Advance();
        if (++depth_ > maxDepth_) Fail("the script is nested too deeply");
        ++added;
        Expr* c = NewExpr(ExprKind::Comma, line);
        c->a = e;
        c->b = ParseAssignment();
        e = c;
    }
    depth_ -= added;
    return e;
}

// Right-associative by recursion: 'a = b += c' becomes Assign(a, Assign(b, c)), with each op
// holding its token kind. The left side is parsed as a full conditional and checked only
// afterwards, so '1 = 2' fails as an invalid assignment target.
Expr* Parser::ParseAssignment() {
    DepthGuard guard(*this);
    Expr* left = ParseConditional();
    if (IsAssignOp(tok_.kind)) {
        if (!IsTarget(left)) Fail("invalid assignment target");
        Expr* e = NewExpr(ExprKind::Assign, tok_.line);
        e->op = static_cast<uint8_t>(tok_.kind);
        Advance();
        e->a = left;
        e->b = ParseAssignment();
        return e;
    }
    return left;
}

// Both branches are full assignments, so 'a ? b : c ? d : e' nests the second conditional in the
// else branch.
Expr* Parser::ParseConditional() {
    Expr* cond = ParseBinary(1);
    if (tok_.kind != T::Question) return cond;
    Expr* e = NewExpr(ExprKind::Conditional, tok_.line);
    Advance();
    e->a = cond;
    e->b = ParseAssignment();
    Expect(T::Colon, "':'");
    e->c = ParseAssignment();
    return e;
}

// Precedence climbing: the right operand is parsed at precedence + 1, so an operator of the same
// level ends it and the loop makes the chain lean left. For 'a - b - c' the first right operand is
// b alone, giving (a - b) - c. For 'a + b * c' the right operand takes b * c, because '*' is level
// 10.
Expr* Parser::ParseBinary(int minPrecedence) {
    Expr* left = ParseUnary();
    int added = 0;
    for (;;) {
        T op = tok_.kind;
        int precedence = BinaryPrecedence(op);
        if (precedence == 0 || precedence < minPrecedence) break;
        int line = tok_.line;
        Advance();
        // A chain of these operators leans left and is emitted with a loop: it costs no depth.
        if (!IsChainedOperator(op)) {
            if (++depth_ > maxDepth_) Fail("the script is nested too deeply");
            ++added;
        }
        Expr* right = ParseBinary(precedence + 1);
        // Short-circuit operators get their own node kind, and so do their word forms.
        bool logical = op == T::AndAnd || op == T::OrOr || op == T::And || op == T::Or;
        Expr* e = NewExpr(logical ? ExprKind::Logical : ExprKind::Binary, line);
        e->op = static_cast<uint8_t>(op);
        e->a = left;
        e->b = right;
        left = e;
    }
    depth_ -= added;
    return left;
}

Expr* Parser::ParseUnary() {
    const int line = tok_.line;
    switch (tok_.kind) {
    case T::Bang: case T::Not: case T::Tilde: case T::Minus: case T::Plus: case T::Typeof:
    case T::Void: case T::Delete: {
        // 'not' is stored as '!', so later stages see one spelling.
        T op = tok_.kind == T::Not ? T::Bang : tok_.kind;
        Advance();
        DepthGuard guard(*this);
        Expr* operand = ParseUnary();
        // A minus on a number literal folds into the literal: '-5' becomes a Number of -5, and '-
        // -5' folds twice to 5.
        if (op == T::Minus && operand->kind == ExprKind::Number) {
            operand->number = -operand->number;
            return operand;
        }
        Expr* e = NewExpr(ExprKind::Unary, line);
        e->op = static_cast<uint8_t>(op);
        e->a = operand;
        return e;
    }
    case T::PlusPlus: case T::MinusMinus: {
        T op = tok_.kind;
        Advance();
        DepthGuard guard(*this);
        Expr* operand = ParseUnary();
        if (!IsTarget(operand)) throw SyntaxError{line, "invalid operand of '++' or '--'"};
        Expr* e = NewExpr(ExprKind::Update, line);
        e->op = static_cast<uint8_t>(op);
        e->prefix = true;
        e->a = operand;
        return e;
    }
    default: return ParsePostfix();
    }
}

Expr* Parser::ParsePostfix() {
    Expr* e = ParseCallTail(ParsePrimary(), true);
    // A ++ or -- on the next line is not attached to this operand, so 'a', a line break, then
    // '++b' ends the first statement and increments b.
    if ((tok_.kind == T::PlusPlus || tok_.kind == T::MinusMinus) && !tok_.newlineBefore) {
        if (!IsTarget(e)) Fail("invalid operand of '++' or '--'");
        Expr* u = NewExpr(ExprKind::Update, tok_.line);
        u->op = static_cast<uint8_t>(tok_.kind);
        u->prefix = false;
        u->a = e;
        Advance();
        return u;
    }
    return e;
}

std::string_view Parser::ParsePropertyName() {
    // after '.', keywords are plain names (o.delete, mc.gotoAndPlay)
    if (tok_.kind == T::Ident || (tok_.kind >= T::Break && tok_.kind <= T::Reserved)) {
        std::string_view name = tok_.text;
        Advance();
        return name;
    }
    Unexpected("a property name");
}

// Member access, indexing and calls fold left in a loop, so 'a.b[c](d)' becomes
// Call(Index(Member(a, b), c), d), and each link costs one depth level. allowCalls is false for
// the callee of 'new'.
Expr* Parser::ParseCallTail(Expr* e, bool allowCalls) {
    int added = 0;
    for (;;) {
        const int line = tok_.line;
        Expr* next;
        if (tok_.kind == T::Dot) {
            Advance();
            next = NewExpr(ExprKind::Member, line);
            next->a = e;
            next->text = ParsePropertyName();
        } else if (tok_.kind == T::LBracket) {
            Advance();
            next = NewExpr(ExprKind::Index, line);
            next->a = e;
            next->b = ParseExpression();
            Expect(T::RBracket, "']'");
        } else if (tok_.kind == T::LParen && allowCalls) {
            next = NewExpr(ExprKind::Call, line);
            next->a = e;
            next->list = ParseArguments();
        } else {
            break;
        }
        if (++depth_ > maxDepth_) Fail("the script is nested too deeply");
        ++added;
        e = next;
    }
    depth_ -= added;
    return e;
}

// Each argument goes through ParseAssignment so that commas separate them; '()' gives an empty
// span.
Span<Expr*> Parser::ParseArguments() {
    Expect(T::LParen, "'('");
    std::vector<Expr*> args;
    if (tok_.kind != T::RParen) {
        for (;;) {
            args.push_back(ParseAssignment());
            if (!Accept(T::Comma)) break;
        }
    }
    Expect(T::RParen, "')'");
    return MakeSpan(arena_, args);
}

Expr* Parser::ParsePrimary() {
    const int line = tok_.line;
    switch (tok_.kind) {
    case T::Number: {
        Expr* e = NewExpr(ExprKind::Number, line);
        e->number = tok_.number;
        Advance();
        return e;
    }
    case T::String: {
        Expr* e = NewExpr(ExprKind::String, line);
        e->text = tok_.text;
        Advance();
        return e;
    }
    // The newline keyword becomes a string holding one line break.
    case T::Newline: {
        Expr* e = NewExpr(ExprKind::String, line);
        e->text = "\n";
        Advance();
        return e;
    }
    case T::True: Advance(); return NewExpr(ExprKind::True, line);
    case T::False: Advance(); return NewExpr(ExprKind::False, line);
    case T::Null: Advance(); return NewExpr(ExprKind::Null, line);
    case T::Undefined: Advance(); return NewExpr(ExprKind::Undefined, line);
    case T::This: Advance(); return NewExpr(ExprKind::This, line);
    case T::Ident: {
        Expr* e = NewExpr(ExprKind::Ident, line);
        e->text = tok_.text;
        Advance();
        return e;
    }
    // Parentheses make no node of their own; the inner expression is returned as it is.
    case T::LParen: {
        Advance();
        Expr* e = ParseExpression();
        Expect(T::RParen, "')'");
        return e;
    }
    // An empty slot becomes undefined, so '[1,,2]' holds 1, undefined and 2. A single trailing
    // comma, as in '[1,]', adds nothing.
    case T::LBracket: {
        Advance();
        std::vector<Expr*> items;
        for (;;) {
            if (tok_.kind == T::RBracket) break;
            if (tok_.kind == T::Comma) {
                items.push_back(NewExpr(ExprKind::Undefined, tok_.line));
                Advance();
                continue;
            }
            items.push_back(ParseAssignment());
            if (!Accept(T::Comma)) break;
        }
        Expect(T::RBracket, "']'");
        Expr* e = NewExpr(ExprKind::ArrayLit, line);
        e->list = MakeSpan(arena_, items);
        return e;
    }
    case T::LBrace: {
        Advance();
        std::vector<Property> props;
        while (tok_.kind != T::RBrace) {
            std::string_view name;
            // A key may be a string, a number, or a name that may also be a keyword; a number key
            // is kept as a Number expression with an empty name. A trailing comma, as in '{a:
            // 1,}', is accepted.
            if (tok_.kind == T::String) {
                name = tok_.text;
                Advance();
            } else if (tok_.kind == T::Number) {
                // the key is the number's text; formatted later
                Expr* key = NewExpr(ExprKind::Number, tok_.line);
                key->number = tok_.number;
                Advance();
                Expect(T::Colon, "':'");
                props.push_back(Property{{}, ParseAssignment(), key});
                if (!Accept(T::Comma)) break;
                continue;
            } else {
                name = ParsePropertyName();
            }
            Expect(T::Colon, "':'");
            props.push_back(Property{name, ParseAssignment(), nullptr});
            if (!Accept(T::Comma)) break;
        }
        Expect(T::RBrace, "'}'");
        Expr* e = NewExpr(ExprKind::ObjectLit, line);
        e->props = MakeSpan(arena_, props);
        return e;
    }
    // A function expression may carry an optional name.
    case T::Function: {
        Advance();
        std::string_view name;
        if (tok_.kind == T::Ident) {
            name = tok_.text;
            Advance();
        }
        Expr* e = NewExpr(ExprKind::Function, line);
        e->func = ParseFunctionRest(name, line);
        return e;
    }
    // The callee is parsed without calls so that in 'new a.b(1)' the (1) goes to new. With no
    // parentheses, as in 'new Foo', no argument list is parsed.
    case T::New: {
        Advance();
        DepthGuard guard(*this);
        Expr* callee = ParseCallTail(ParsePrimary(), false);
        Expr* e = NewExpr(ExprKind::New, line);
        e->a = callee;
        if (tok_.kind == T::LParen) e->list = ParseArguments();
        return e;
    }
    default: Unexpected("an expression");
    }
}

}  // namespace actionscript
