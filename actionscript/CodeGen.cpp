/*
 * Translates a parsed script tree into actions through the out_ writer, using Flash 5 forms when
 * v5_ is set and Flash 4 forms otherwise, and throwing SyntaxError through Fail where the chosen
 * grammar has no form for a construct. Statements enter through TopLevel, Statements and
 * Statement, and expressions through Expression, Condition and Test. Control flow is built from
 * labels: NewLabel reserves one, Jump and If refer to it, and Bind fixes its place. The scopes_
 * stack records enclosing loops, for-in, with and tellTarget blocks so that break, continue and
 * return find their labels and undo what those blocks left behind. Register 0 serves as scratch
 * for a value that must outlive a store, and built-in calls are matched by name against a table.
 */
#include "actionscript/CodeGen.h"

#include <cmath>
#include <cstring>

namespace actionscript {

namespace A = action;

namespace {

// Each property's position here is the number pushed for GetProperty and SetProperty, so the order
// must not change: "_alpha" is at index 6 and is pushed as 6.
constexpr const char* kProperties[] = {
    "_x", "_y", "_xscale", "_yscale", "_currentframe", "_totalframes", "_alpha", "_visible",
    "_width", "_height", "_rotation", "_target", "_framesloaded", "_name", "_droptarget", "_url",
    "_highquality", "_focusrect", "_soundbuftime", "_quality", "_xmouse", "_ymouse",
};

// The floor test rejects fractions, and the bounds are inclusive. For example, 3 within 1 to 65536
// passes and 2.5 fails. NaN fails the equality, and infinity fails the upper bound.
bool IsIntegerLiteral(const Expr* e, double low, double high) {
    return e->kind == ExprKind::Number && e->number == std::floor(e->number) && e->number >= low &&
           e->number <= high;
}

// Gives T::End for a plain assignment or any other token. Assign and Update only pass the result
// to ArithmeticAction for compound operators, and ArithmeticAction would reject End as
// unsupported.
T CompoundToBinary(T op) {
    switch (op) {
    case T::PlusAssign: return T::Plus;
    case T::MinusAssign: return T::Minus;
    case T::StarAssign: return T::Star;
    case T::SlashAssign: return T::Slash;
    case T::PercentAssign: return T::Percent;
    case T::AmpAssign: return T::Amp;
    case T::PipeAssign: return T::Pipe;
    case T::CaretAssign: return T::Caret;
    case T::ShlAssign: return T::Shl;
    case T::ShrAssign: return T::Shr;
    case T::UshrAssign: return T::Ushr;
    default: return T::End;
    }
}

}  // namespace

// Never returns, so callers such as Method and Binary place no code after a call to it.
void CodeGen::Fail(int line, const std::string& message) const { throw SyntaxError{line, message}; }

// This is the single gate for constructs that exist only in the Flash 5 grammar. The message names
// the construct, for example "'with' is not available in the Flash 4 grammar".
void CodeGen::Need5(int line, const char* what) const {
    if (!v5_) Fail(line, std::string(what) + " is not available in the Flash 4 grammar");
}

// A function declared at the top level is written with the writer's prologue mode switched on, and
// the mode is switched off afterwards. Every other top-level statement goes through Statement like
// nested code.
void CodeGen::TopLevel(Stmt* s) {
    if (s->kind == StmtKind::Function) {
        out_.SetPrologue(true);
        out_.SetLine(s->line);
        Function(s->func, s->func->name);
        out_.SetPrologue(false);
    } else {
        Statement(s);
    }
}

// With hoisting, each declaration is written in a first pass and skipped in the second, so it is
// defined exactly once and before any statement of the list. Blocks pass false, so their functions
// are written where they stand.
void CodeGen::Statements(Span<Stmt*> list, bool hoistFunctions) {
    if (hoistFunctions) {
        // function declarations are defined before the code around them runs
        for (Stmt* s : list)
            if (s->kind == StmtKind::Function) {
                out_.SetLine(s->line);
                Function(s->func, s->func->name);
            }
    }
    for (Stmt* s : list)
        if (!hoistFunctions || s->kind != StmtKind::Function) Statement(s);
}

// The end label given to DefineFunction is bound only after the body, so the writer knows where
// the body stops. scopes_ is swapped out for an empty stack during the body. As a result, a break
// inside the function cannot reach an enclosing loop and reports "outside a loop", and return
// cleans up only the function's own blocks. Expression functions pass an empty name.
void CodeGen::Function(FunctionNode* f, std::string_view name) {
    Need5(f->line, "'function'");
    uint32_t end = out_.NewLabel();
    std::vector<std::string_view> params(f->params.begin(), f->params.end());
    out_.DefineFunction(name, params, end);
    std::vector<Scope> saved;
    saved.swap(scopes_);
    bool savedIn = inFunction_;
    inFunction_ = true;
    Statements(f->body, true);
    inFunction_ = savedIn;
    scopes_.swap(saved);
    out_.Bind(end);
}

void CodeGen::Statement(Stmt* s) {
    // Set before the statement's first action, so errors and emitted code carry the statement's
    // line.
    out_.SetLine(s->line);
    switch (s->kind) {
    case StmtKind::Empty: break;
    case StmtKind::Expression: Expression(s->e1, false); break;
    // Each declaration pushes the name first, then either the value with DefineLocal or nothing
    // with DefineLocal2, one declaration at a time in source order.
    case StmtKind::Var:
        Need5(s->line, "'var'");
        for (const VarDecl& v : s->vars) {
            out_.SetLine(v.line);
            out_.PushString(v.name);
            if (v.init) {
                Value(v.init);
                out_.Action(A::DefineLocal);
            } else {
                out_.Action(A::DefineLocal2);
            }
        }
        break;
    case StmtKind::Block: Statements(s->list, false); break;
    case StmtKind::Function: Function(s->func, s->func->name); break;
    case StmtKind::If: {
        // Condition jumps to elseLabel when the test is false. The end label and its jump are
        // created only when there is an else branch.
        uint32_t elseLabel = out_.NewLabel();
        Condition(s->e1, elseLabel, false);
        Statement(s->body);
        if (s->elseBody) {
            uint32_t end = out_.NewLabel();
            out_.Jump(end);
            out_.Bind(elseLabel);
            Statement(s->elseBody);
            out_.Bind(end);
        } else {
            out_.Bind(elseLabel);
        }
        break;
    }
    case StmtKind::While: {
        // The test sits at top. A continue jumps to top and re-runs the test, and a break leaves
        // through end.
        uint32_t top = out_.NewLabel(), end = out_.NewLabel();
        out_.Bind(top);
        Condition(s->e1, end, false);
        scopes_.push_back(Scope{ScopeKind::Loop, end, top, false});
        Statement(s->body);
        scopes_.pop_back();
        out_.Jump(top);
        out_.Bind(end);
        break;
    }
    case StmtKind::DoWhile: {
        // A continue goes to next, which runs the test rather than the body. Condition with
        // jumpIfTrue set jumps back to top while the test holds.
        uint32_t top = out_.NewLabel(), next = out_.NewLabel(), end = out_.NewLabel();
        out_.Bind(top);
        scopes_.push_back(Scope{ScopeKind::Loop, end, next, false});
        Statement(s->body);
        scopes_.pop_back();
        out_.Bind(next);
        out_.SetLine(s->e1->line);
        Condition(s->e1, top, true);
        out_.Bind(end);
        break;
    }
    case StmtKind::For: {
        // The initialiser runs once, before top. A missing condition emits no exit test, so the
        // loop ends only through break or return.
        if (s->init) Statement(s->init);
        uint32_t top = out_.NewLabel(), next = out_.NewLabel(), end = out_.NewLabel();
        out_.Bind(top);
        if (s->e2) Condition(s->e2, end, false);
        // A continue targets next so that the update expression still runs before the test.
        scopes_.push_back(Scope{ScopeKind::Loop, end, next, false});
        Statement(s->body);
        scopes_.pop_back();
        out_.Bind(next);
        if (s->e3) {
            out_.SetLine(s->e3->line);
            Expression(s->e3, false);
        }
        out_.Jump(top);
        out_.Bind(end);
        break;
    }
    case StmtKind::ForIn: ForIn(s); break;
    case StmtKind::Break:
    case StmtKind::Continue: BreakOrContinue(s); break;
    case StmtKind::Return: Return(s); break;
    case StmtKind::With: {
        // The scope carries no labels because BreakOrContinue refuses to cross a with block.
        // out_.With receives end to mark where the block closes.
        Need5(s->line, "'with'");
        Value(s->e1);
        uint32_t end = out_.NewLabel();
        out_.With(end);
        scopes_.push_back(Scope{ScopeKind::With, 0, 0, false});
        Statement(s->body);
        scopes_.pop_back();
        out_.Bind(end);
        break;
    }
    case StmtKind::TellTarget:
        // A string literal target is written as a fixed SetTarget; any other target is evaluated
        // and set with SetTarget2. The closing SetTarget("") after the body is also emitted by
        // break, continue and return for each tellTarget they leave.
        if (s->e1->kind == ExprKind::String) {
            out_.SetTarget(s->e1->text);
        } else {
            Value(s->e1);
            out_.Action(A::SetTarget2);
        }
        scopes_.push_back(Scope{ScopeKind::TellTarget, 0, 0, false});
        Statement(s->body);
        scopes_.pop_back();
        out_.SetTarget("");
        break;
    case StmtKind::IfFrameLoaded: {
        uint32_t end = out_.NewLabel();
        // The source numbers frames from 1 and the action from 0, so frame 1 is written as 0 and
        // 65536 as 65535. Any other value is evaluated and passed to WaitForFrame2. Either wait
        // action is given end, the label after the body.
        if (IsIntegerLiteral(s->e1, 1, 65536)) {
            out_.WaitForFrame(static_cast<uint16_t>(s->e1->number - 1), end);
        } else {
            Value(s->e1);
            out_.WaitForFrame2(end);
        }
        Statement(s->body);
        out_.Bind(end);
        break;
    }
    }
}

// Builds source text such as "this.mc.x" from a chain of members ending in a name or this,
// recursing once per member. It returns false for anything else in the chain, such as an index or
// a call, and the partial path is then left unused.
bool CodeGen::DottedPath(Expr* e, std::string& path) const {
    switch (e->kind) {
    case ExprKind::Ident: path.assign(e->text); return true;
    case ExprKind::This: path = "this"; return true;
    case ExprKind::Member:
        if (!DottedPath(e->a, path)) return false;
        path += '.';
        path.append(e->text);
        return true;
    default: return false;
    }
}

// Flash 4 names a variable of another timeline in slash syntax: _root.mc.x is "/mc:x".
bool CodeGen::VariablePath(Expr* e, std::string& path) const {
    // A bare name needs no path.
    if (e->kind == ExprKind::Ident) {
        path.assign(e->text);
        return true;
    }
    if (e->kind != ExprKind::Member) return false;
    std::vector<std::string_view> segments;
    Expr* p = e;
    // Collects names from the last member back to the root, so segments[0] is the variable name
    // and the root is last.
    for (; p->kind == ExprKind::Member; p = p->a) segments.push_back(p->text);
    if (p->kind != ExprKind::Ident) return false;
    segments.push_back(p->text);
    path.clear();
    // Example: _root.mc.x gives segments [x, mc, _root]. The root "_root" sets the path to "/",
    // "mc" follows without an extra slash, and then ":x" is added, giving "/mc:x". Likewise a.b
    // gives "a:b" and _parent.v gives "..:v". A chain rooted at this or at a call returns false.
    for (size_t i = segments.size(); i-- > 1;) {
        std::string_view segment = segments[i];
        if (i == segments.size() - 1 && segment == "_root") {
            path = "/";
            continue;
        }
        if (!path.empty() && path.back() != '/') path += '/';
        if (segment == "_parent") path += "..";
        else path.append(segment);
    }
    path += ':';
    path.append(segments[0]);
    return true;
}

// Enumerate pushes an end marker and then the object's names. The loop takes one name per pass
// from the top of the stack.
void CodeGen::ForIn(Stmt* s) {
    Need5(s->line, "'for ... in'");
    // Enumerate takes the name of a variable: a path when the object has one, else a temporary.
    std::string path;
    if (DottedPath(s->e1, path)) {
        out_.PushOwned(path);
    } else {
        // forInTemps_ grows with each such statement, so nested or repeated loops get distinct
        // names: __forin1, __forin2 and so on. The temporary is local inside a function and a
        // timeline variable elsewhere.
        std::string temp = "__forin" + std::to_string(++forInTemps_);
        out_.PushOwned(temp);
        Value(s->e1);
        out_.Action(inFunction_ ? A::DefineLocal : A::SetVariable);
        out_.PushOwned(temp);
    }
    out_.Action(A::Enumerate);
    uint32_t top = out_.NewLabel(), clean = out_.NewLabel(), end = out_.NewLabel();
    out_.Bind(top);
    // The name on top is copied into register 0 and compared with null. This comparison consumes
    // the name, and when it is the end marker the loop leaves with the marker already gone.
    out_.StoreRegister(0);
    out_.PushNull();
    out_.Action(A::Equals2);
    out_.If(end);
    // The loop variable receives register 0 through one of three stores: a declared local, a plain
    // name, or a member or index store on an evaluated object.
    if (s->declaresVar) {
        out_.PushString(s->name);
        out_.PushRegister(0);
        out_.Action(A::DefineLocal);
    } else if (s->e3->kind == ExprKind::Ident) {
        out_.PushString(s->e3->text);
        out_.PushRegister(0);
        out_.Action(A::SetVariable);
    } else {
        Value(s->e3->a);
        if (s->e3->kind == ExprKind::Member) out_.PushString(s->e3->text);
        else Value(s->e3->b);
        out_.PushRegister(0);
        out_.Action(A::SetMember);
    }
    // A break jumps to clean because it must drain the names still on the stack, while a continue
    // goes back to top for the next name.
    scopes_.push_back(Scope{ScopeKind::ForIn, clean, top, false});
    Statement(s->body);
    bool breakUsed = scopes_.back().breakUsed;
    scopes_.pop_back();
    out_.Jump(top);
    // The cleanup block sits after the Jump to top, so normal flow never enters it. It is written
    // only when a break reached this loop; otherwise clean is never jumped to.
    if (breakUsed) {
        // a break leaves the remaining names on the stack: pop them up to the end marker
        out_.Bind(clean);
        out_.PushNull();
        out_.Action(A::Equals2);
        out_.Action(A::Not);
        out_.If(clean);
    }
    out_.Bind(end);
}

// Scopes are searched innermost first. A with block fails at once, tellTarget blocks are counted
// and passed over, and the first loop or for-in scope takes the jump. One closing SetTarget is
// emitted per tellTarget crossed. An empty stack, including one reset by Function, means the
// statement is outside any loop.
void CodeGen::BreakOrContinue(Stmt* s) {
    const bool isBreak = s->kind == StmtKind::Break;
    const char* word = isBreak ? "'break'" : "'continue'";
    std::vector<size_t> targetResets;
    for (size_t i = scopes_.size(); i-- > 0;) {
        Scope& scope = scopes_[i];
        if (scope.kind == ScopeKind::With)
            Fail(s->line, std::string(word) + " cannot leave a 'with' block");
        if (scope.kind == ScopeKind::TellTarget) {
            targetResets.push_back(i);
            continue;
        }
        for (size_t k = 0; k < targetResets.size(); ++k) out_.SetTarget("");
        // Marks the scope so that ForIn writes the drain block that the break's jump lands on.
        if (isBreak) scope.breakUsed = true;
        out_.Jump(isBreak ? scope.breakLabel : scope.continueLabel);
        return;
    }
    Fail(s->line, std::string(word) + " outside a loop");
}

void CodeGen::Return(Stmt* s) {
    // Only for-in and tellTarget blocks leave anything to undo. Loops and with blocks need no
    // cleanup before Return.
    bool cleanup = false;
    for (const Scope& scope : scopes_)
        if (scope.kind == ScopeKind::ForIn || scope.kind == ScopeKind::TellTarget) cleanup = true;
    if (s->e1) Value(s->e1);
    else PushUndefinedValue();
    // The result is parked in register 0 and popped so that the enumeration names beneath it can
    // be drained. Blocks are undone innermost first: each for-in pops names up to and including
    // its null marker, and each tellTarget gets its closing SetTarget. The result is then pushed
    // back.
    if (cleanup) {
        out_.StoreRegister(0);
        out_.Action(A::Pop);
        for (size_t i = scopes_.size(); i-- > 0;) {
            if (scopes_[i].kind == ScopeKind::TellTarget) {
                out_.SetTarget("");
            } else if (scopes_[i].kind == ScopeKind::ForIn) {
                uint32_t again = out_.NewLabel();
                out_.Bind(again);
                out_.PushNull();
                out_.Action(A::Equals2);
                out_.Action(A::Not);
                out_.If(again);
            }
        }
        out_.PushRegister(0);
    }
    out_.Action(A::Return);
}

// PushUndefined is used only under the Flash 5 grammar; the Flash 4 grammar pushes an empty
// string.
void CodeGen::PushUndefinedValue() {
    if (v5_) out_.PushUndefined();
    else out_.PushString("");
}

// ---------------------------------------------------------------- conditions

void CodeGen::Condition(Expr* e, uint32_t label, bool jumpIfTrue) {
    // Emits a jump to label taken when e's truth equals jumpIfTrue, and falls through otherwise.
    // Under Flash 5, && and || short-circuit through jumps. For example, (a && b) with jumpIfTrue
    // false tests a and then b, each jumping to label. For (a || b) with jumpIfTrue false, a true
    // value of a jumps to skip past b's test. Under Flash 4 a logical expression is evaluated
    // whole through Test. Either token for "and" counts as conjunction.
    if (v5_ && e->kind == ExprKind::Logical) {
        bool isAnd = e->op == static_cast<uint8_t>(T::AndAnd) || e->op == static_cast<uint8_t>(T::And);
        if (isAnd != jumpIfTrue) {
            // (a && b) false when a is false or b is false; (a || b) true likewise
            Condition(e->a, label, jumpIfTrue);
            Condition(e->b, label, jumpIfTrue);
        } else {
            uint32_t skip = out_.NewLabel();
            Condition(e->a, skip, !jumpIfTrue);
            Condition(e->b, label, jumpIfTrue);
            out_.Bind(skip);
        }
        return;
    }
    // A leading ! flips the jump sense instead of emitting Not, so !(a && b) still short-circuits.
    if (e->kind == ExprKind::Unary && e->op == static_cast<uint8_t>(T::Bang)) {
        Condition(e->a, label, !jumpIfTrue);
        return;
    }
    bool negated = Test(e);
    // If jumps when the value is true, so Not is needed exactly when the wanted sense matches a
    // negated test. Example: x != y with jumpIfTrue false makes Test emit x == y and return true,
    // so no Not is added and the jump happens when x equals y. In contrast, x < y with jumpIfTrue
    // false adds Not.
    if (jumpIfTrue == negated) out_.Action(A::Not);
    out_.If(label);
}

// Emits a value whose truth is e's, or e's negation when it answers true.
bool CodeGen::Test(Expr* e) {
    // NegatedCompare is tried first, so in a condition != and the like cost no extra Not. Any
    // other binary goes through Binary, and non-binary expressions go through Value.
    if (e->kind == ExprKind::Binary) {
        out_.SetLine(e->line);
        if (NegatedCompare(e->line, static_cast<T>(e->op), e->a, e->b)) return true;
        Binary(e->line, static_cast<T>(e->op), e->a, e->b);
        return false;
    }
    Value(e);
    return false;
}

// Comparisons whose action set has no direct form: != is !(==), >= is !(<) and so on.
// Emits the positive comparison and answers true, or answers false having emitted nothing.
bool CodeGen::NegatedCompare(int line, T op, Expr* a, Expr* b) {
    // a <= b is written as !(b < a), so the operands must reach the comparison reversed. Flash 5
    // evaluates a then b and swaps them, keeping source order. Flash 4 has no swap, so b is
    // evaluated before a.
    auto swapped = [&](uint8_t code) {
        if (v5_) {
            Value(a);
            Value(b);
            out_.Action(A::StackSwap);
        } else {
            Value(b);
            Value(a);
        }
        out_.Action(code);
    };
    auto straight = [&](uint8_t code) {
        Value(a);
        Value(b);
        out_.Action(code);
    };
    (void)line;
    // The Ne, Ge and Le tokens map onto the string comparisons StringEquals and StringLess, in the
    // same pattern as the numeric ones.
    switch (op) {
    case T::NotEq: straight(v5_ ? A::Equals2 : A::Equals); return true;
    case T::GreaterEq: straight(v5_ ? A::Less2 : A::Less); return true;
    case T::LessEq: swapped(v5_ ? A::Less2 : A::Less); return true;
    case T::Ne: straight(A::StringEquals); return true;
    case T::Ge: straight(A::StringLess); return true;
    case T::Le: swapped(A::StringLess); return true;
    default: return false;
    }
}

// + uses Add2 under Flash 5 and Add under Flash 4. Minus, times and divide exist in both grammars,
// and the other operators require Flash 5. A token with no mapping, including End, fails.
void CodeGen::ArithmeticAction(int line, T op) {
    switch (op) {
    case T::Plus: out_.Action(v5_ ? A::Add2 : A::Add); return;
    case T::Minus: out_.Action(A::Subtract); return;
    case T::Star: out_.Action(A::Multiply); return;
    case T::Slash: out_.Action(A::Divide); return;
    case T::Percent: Need5(line, "'%'"); out_.Action(A::Modulo); return;
    case T::Amp: Need5(line, "'&'"); out_.Action(A::BitAnd); return;
    case T::Pipe: Need5(line, "'|'"); out_.Action(A::BitOr); return;
    case T::Caret: Need5(line, "'^'"); out_.Action(A::BitXor); return;
    case T::Shl: Need5(line, "'<<'"); out_.Action(A::BitLShift); return;
    case T::Shr: Need5(line, "'>>'"); out_.Action(A::BitRShift); return;
    case T::Ushr: Need5(line, "'>>>'"); out_.Action(A::BitURShift); return;
    default: Fail(line, "unsupported operator");
    }
}

void CodeGen::Binary(int line, T op, Expr* a, Expr* b) {
    // These fail under either grammar. Fail throws, so the cases never fall through to the
    // default.
    switch (op) {
    case T::StrictEq: case T::StrictNotEq:
        Fail(line, "'===' and '!==' need Flash 6; use '==' and '!='");
    case T::Instanceof: Fail(line, "'instanceof' needs Flash 6");
    default: break;
    }
    // As a value, a negated comparison needs its Not. For example, a != b becomes a, b, Equals2,
    // Not.
    if (NegatedCompare(line, op, a, b)) {
        out_.Action(A::Not);
        return;
    }
    switch (op) {
    case T::EqEq: Value(a); Value(b); out_.Action(v5_ ? A::Equals2 : A::Equals); return;
    case T::Less: Value(a); Value(b); out_.Action(v5_ ? A::Less2 : A::Less); return;
    // Greater mirrors LessEq without the negation: a > b is b < a.
    case T::Greater:
        if (v5_) { Value(a); Value(b); out_.Action(A::StackSwap); out_.Action(A::Less2); }
        else { Value(b); Value(a); out_.Action(A::Less); }
        return;
    case T::Eq: Value(a); Value(b); out_.Action(A::StringEquals); return;
    case T::Lt: Value(a); Value(b); out_.Action(A::StringLess); return;
    case T::Gt:
        if (v5_) { Value(a); Value(b); out_.Action(A::StackSwap); }
        else { Value(b); Value(a); }
        out_.Action(A::StringLess);
        return;
    // Anything else, including arithmetic, bitwise and string-concatenation tokens, is treated as
    // one link of a possibly longer chain.
    default:
        ChainedOperation(line, op, a, b);
        return;
    }
}

// a op b, where a may itself be a long chain of such operations ('piece' + 'piece' + ...): the
// chain's left spine is walked with a loop, so its length costs no stack.
void CodeGen::ChainedOperation(int line, T op, Expr* a, Expr* b) {
    std::vector<Expr*> spine;
    Expr* first = a;
    // The spine ends at the first left operand that is not a binary with a chained operator; that
    // operand is evaluated through Value.
    while (first->kind == ExprKind::Binary && IsChainedOperator(static_cast<T>(first->op))) {
        spine.push_back(first);
        first = first->a;
    }
    // The T::Add token always means string concatenation here, whichever grammar is in use. Every
    // other token goes through ArithmeticAction, which applies its version checks.
    const auto operation = [this](int opLine, T opKind) {
        if (opKind == T::Add) out_.Action(A::StringAdd);
        else ArithmeticAction(opLine, opKind);
    };
    Value(first);
    // Example: (x + y) + z puts the inner node on the spine and x as first, giving x, y, op, z,
    // op. Each step uses its own node's operator and line, so mixed operators keep their order.
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
        Value((*it)->b);
        operation((*it)->line, static_cast<T>((*it)->op));
    }
    Value(b);
    operation(line, op);
}

// ---------------------------------------------------------------- expressions

void CodeGen::Expression(Expr* e, bool want) {
    // With want false the value is discarded. Cases that end with break always leave one value,
    // which the Pop at the end removes. Cases that return handle want themselves or push nothing.
    // Null, undefined and this still require Flash 5 even when unused.
    switch (e->kind) {
    case ExprKind::Number:
        if (want) out_.PushNumber(e->number);
        return;
    case ExprKind::String:
        if (want) out_.PushString(e->text);
        return;
    case ExprKind::True:
    case ExprKind::False:
        if (want) out_.PushBool(e->kind == ExprKind::True);
        return;
    case ExprKind::Null:
        Need5(e->line, "'null'");
        if (want) out_.PushNull();
        return;
    case ExprKind::Undefined:
        Need5(e->line, "'undefined'");
        if (want) out_.PushUndefined();
        return;
    case ExprKind::This:
        Need5(e->line, "'this'");
        if (want) {
            out_.PushString("this");
            out_.Action(A::GetVariable);
        }
        return;
    case ExprKind::Ident:
        if (int property = TellTargetProperty(e->text); property >= 0) {
            // Inside tellTarget a bare property name is the target's property, undefined when
            // there is no such clip, not a variable of that name.
            out_.PushString("");
            out_.PushInt(property);
            out_.Action(A::GetProperty);
            break;
        }
        out_.PushString(e->text);
        out_.Action(A::GetVariable);
        break;
    case ExprKind::Member:
        // Under Flash 4 a member is read by its slash path. If there is no such path, Need5 throws
        // here because v5_ is false.
        if (!v5_) {
            std::string path;
            if (!VariablePath(e, path)) Need5(e->line, "member access");
            out_.PushOwned(path);
            out_.Action(A::GetVariable);
            break;
        }
        Value(e->a);
        out_.PushString(e->text);
        out_.Action(A::GetMember);
        break;
    case ExprKind::Index:
        Need5(e->line, "'[]'");
        Value(e->a);
        Value(e->b);
        out_.Action(A::GetMember);
        break;
    case ExprKind::Call:
        out_.SetLine(e->line);
        Call(e, want);
        return;
    case ExprKind::New:
        Need5(e->line, "'new'");
        New(e);
        break;
    case ExprKind::ArrayLit:
        Need5(e->line, "an array literal");
        // Elements are pushed last to first, then the count. For example, [1, 2] pushes 2, 1 and 2
        // before InitArray.
        for (uint32_t i = e->list.size; i-- > 0;) Value(e->list[i]);
        out_.PushInt(static_cast<int32_t>(e->list.size));
        out_.Action(A::InitArray);
        break;
    case ExprKind::ObjectLit:
        Need5(e->line, "an object literal");
        // Each property pushes its key and then its value. A key written as a number is pushed as
        // NumberToString of that number, so 1 and 1.0 give the same key.
        for (const Property& p : e->props) {
            if (p.numericKey) out_.PushOwned(NumberToString(p.numericKey->number));
            else out_.PushString(p.name);
            Value(p.value);
        }
        out_.PushInt(static_cast<int32_t>(e->props.size));
        out_.Action(A::InitObject);
        break;
    case ExprKind::Function:
        // An expression function has an empty name. As a value case it ends with break and is
        // popped when unused.
        Function(e->func, {});
        break;
    case ExprKind::Unary: {
        T op = static_cast<T>(e->op);
        switch (op) {
        case T::Bang: Value(e->a); out_.Action(A::Not); break;
        // Unary minus is multiplication by -1, and ~ is xor with -1. Unary plus converts with
        // ToNumber under Flash 5 and adds 0 under Flash 4.
        case T::Minus: Value(e->a); out_.PushInt(-1); out_.Action(A::Multiply); break;
        case T::Plus:
            Value(e->a);
            if (v5_) out_.Action(A::ToNumber);
            else { out_.PushInt(0); out_.Action(A::Add); }
            break;
        case T::Tilde: Need5(e->line, "'~'"); Value(e->a); out_.PushInt(-1); out_.Action(A::BitXor); break;
        case T::Typeof: Need5(e->line, "'typeof'"); Value(e->a); out_.Action(A::TypeOf); break;
        // The operand is evaluated for its effects, and undefined is the result.
        case T::Void: Need5(e->line, "'void'"); Expression(e->a, false); out_.PushUndefined(); break;
        case T::Delete:
            Need5(e->line, "'delete'");
            // A name is deleted with Delete2 and a member or index with Delete, using the object
            // and key. Any other operand is evaluated, discarded and answered with true.
            if (e->a->kind == ExprKind::Ident) {
                out_.PushString(e->a->text);
                out_.Action(A::Delete2);
            } else if (e->a->kind == ExprKind::Member) {
                Value(e->a->a);
                out_.PushString(e->a->text);
                out_.Action(A::Delete);
            } else if (e->a->kind == ExprKind::Index) {
                Value(e->a->a);
                Value(e->a->b);
                out_.Action(A::Delete);
            } else {
                Expression(e->a, false);
                out_.PushBool(true);
            }
            break;
        default: Fail(e->line, "unsupported operator");
        }
        break;
    }
    case ExprKind::Binary:
        Binary(e->line, static_cast<T>(e->op), e->a, e->b);
        break;
    case ExprKind::Logical: {
        bool isAnd = e->op == static_cast<uint8_t>(T::AndAnd) || e->op == static_cast<uint8_t>(T::And);
        // Flash 4 always evaluates both sides and combines them with And or Or, without
        // short-circuit.
        if (!v5_) {
            Value(e->a);
            Value(e->b);
            out_.Action(isAnd ? A::And : A::Or);
            break;
        }
        // a stays on the stack as the result when it decides the outcome; otherwise it is popped
        // and b takes its place. For example, 0 || 5 pushes 0, does not jump, pops, and leaves 5.
        uint32_t end = out_.NewLabel();
        Value(e->a);
        out_.Action(A::PushDuplicate);
        if (isAnd) out_.Action(A::Not);
        out_.If(end);
        out_.Action(A::Pop);
        Value(e->b);
        out_.Bind(end);
        break;
    }
    case ExprKind::Conditional: {
        uint32_t elseLabel = out_.NewLabel(), end = out_.NewLabel();
        Condition(e->a, elseLabel, false);
        // want passes to both branches, so each leaves the same number of values, and the case
        // returns to avoid a second Pop.
        Expression(e->b, want);
        out_.Jump(end);
        out_.Bind(elseLabel);
        Expression(e->c, want);
        out_.Bind(end);
        return;
    }
    case ExprKind::Assign: Assign(e, want); return;
    case ExprKind::Update: Update(e, want); return;
    case ExprKind::Comma:
        // The left operand is always discarded, and only the right one honours want.
        Expression(e->a, false);
        Expression(e->b, want);
        return;
    }
    if (!want) out_.Action(A::Pop);
}

// In a plain store the name is pushed before the value, and SetVariable or SetMember consumes
// both. When the result is wanted, Flash 5 keeps a copy in register 0 before the store.
void CodeGen::Assign(Expr* e, bool want) {
    Expr* target = e->a;
    const T op = static_cast<T>(e->op);
    const bool compound = op != T::Assign;
    const T arithmetic = CompoundToBinary(op);
    out_.SetLine(e->line);

    // Names, and every target under Flash 4, are stored by name or slash path. An index target
    // under Flash 4 has no path, so Need5 throws.
    if (target->kind == ExprKind::Ident || !v5_) {
        std::string path;
        if (target->kind != ExprKind::Ident && !VariablePath(target, path)) Need5(e->line, "member access");
        auto pushName = [&] {
            if (target->kind == ExprKind::Ident) out_.PushString(target->text);
            else out_.PushOwned(path);
        };
        pushName();
        // The compound form reads the variable by the same name, applies the operator to it and
        // the right side, and stores the result. For example, x += 2 emits x, x, GetVariable, 2,
        // Add2, SetVariable.
        if (compound) {
            pushName();
            out_.Action(A::GetVariable);
            Value(e->b);
            ArithmeticAction(e->line, arithmetic);
        } else {
            Value(e->b);
        }
        if (want && v5_) out_.StoreRegister(0);
        out_.Action(A::SetVariable);
        if (want) {
            if (v5_) {
                out_.PushRegister(0);
            } else {
                pushName();
                out_.Action(A::GetVariable);
            }
        }
        return;
    }
    if (target->kind == ExprKind::Member) {
        Value(target->a);
        // The object is duplicated, so one copy reads the old member and the other stays for the
        // store. The name pushed and swapped under the result gives the object, name, value order
        // that SetMember takes.
        if (compound) {
            out_.Action(A::PushDuplicate);
            out_.PushString(target->text);
            out_.Action(A::GetMember);
            Value(e->b);
            ArithmeticAction(e->line, arithmetic);
            if (want) out_.StoreRegister(0);
            out_.PushString(target->text);
            out_.Action(A::StackSwap);
        } else {
            out_.PushString(target->text);
            Value(e->b);
            if (want) out_.StoreRegister(0);
        }
        out_.Action(A::SetMember);
        if (want) out_.PushRegister(0);
        return;
    }
    // o[k]
    Value(target->a);
    Value(target->b);
    // KeepPairAndGetMember keeps object and key below the old value, so the computed result lands
    // in store order without a swap.
    if (compound) {
        KeepPairAndGetMember();
        Value(e->b);
        ArithmeticAction(e->line, arithmetic);
    } else {
        Value(e->b);
    }
    if (want) out_.StoreRegister(0);
    out_.Action(A::SetMember);
    if (want) out_.PushRegister(0);
}

void CodeGen::Update(Expr* e, bool want) {
    Expr* target = e->a;
    const bool increment = e->op == static_cast<uint8_t>(T::PlusPlus);
    // Only a postfix update whose value is wanted needs the old value.
    const bool postValue = want && !e->prefix;
    out_.SetLine(e->line);

    // Flash 4 has no increment action or registers. It adds or subtracts 1 by name, reading the
    // variable before the store for postfix and after it for prefix.
    if (!v5_) {
        std::string path;
        if (target->kind != ExprKind::Ident && !VariablePath(target, path)) Need5(e->line, "member access");
        auto pushName = [&] {
            if (target->kind == ExprKind::Ident) out_.PushString(target->text);
            else out_.PushOwned(path);
        };
        if (postValue) {
            pushName();
            out_.Action(A::GetVariable);
        }
        pushName();
        pushName();
        out_.Action(A::GetVariable);
        out_.PushInt(1);
        out_.Action(increment ? A::Add : A::Subtract);
        out_.Action(A::SetVariable);
        if (want && e->prefix) {
            pushName();
            out_.Action(A::GetVariable);
        }
        return;
    }
    const uint8_t step = increment ? A::Increment : A::Decrement;
    if (target->kind == ExprKind::Ident) {
        // ToNumber makes the result numeric, so x++ on "5" gives 5. The old value is duplicated
        // and one copy is stepped. The name is swapped beneath the new value, so SetVariable
        // leaves only the old value.
        if (postValue) {
            out_.PushString(target->text);
            out_.Action(A::GetVariable);
            out_.Action(A::ToNumber);
            out_.Action(A::PushDuplicate);
            out_.Action(step);
            out_.PushString(target->text);
            out_.Action(A::StackSwap);
            out_.Action(A::SetVariable);
        } else {
            out_.PushString(target->text);
            out_.PushString(target->text);
            out_.Action(A::GetVariable);
            out_.Action(step);
            if (want) out_.StoreRegister(0);
            out_.Action(A::SetVariable);
            if (want) out_.PushRegister(0);
        }
        return;
    }
    // The object, and the key for an index, stay beneath the old value for the final SetMember.
    Value(target->a);
    if (target->kind == ExprKind::Member) {
        out_.Action(A::PushDuplicate);
        out_.PushString(target->text);
        out_.Action(A::GetMember);
    } else {
        Value(target->b);
        KeepPairAndGetMember();
    }
    // For postfix the numeric old value goes to register 0, and for prefix the new value does.
    // Register 0 is pushed after the store only when wanted.
    if (postValue) out_.Action(A::ToNumber);
    if (postValue) out_.StoreRegister(0);
    out_.Action(step);
    if (want && !postValue) out_.StoreRegister(0);
    if (target->kind == ExprKind::Member) {
        out_.PushString(target->text);
        out_.Action(A::StackSwap);
    }
    out_.Action(A::SetMember);
    if (want) out_.PushRegister(0);
}

// Arguments go last to first, then their count, the layout that the call and construct actions
// read.
void CodeGen::Arguments(Span<Expr*> args) {
    for (uint32_t i = args.size; i-- > 0;) Value(args[i]);
    out_.PushInt(static_cast<int32_t>(args.size));
}

void CodeGen::Call(Expr* e, bool want) {
    Expr* callee = e->a;
    // Only a call through a plain name can be a built-in. Every other call, including a name not
    // in the table, requires Flash 5.
    if (callee->kind == ExprKind::Ident && Builtin(e, want)) return;
    Need5(e->line, "calling a function");
    Arguments(e->list);
    Callee(callee, A::CallFunction, A::CallMethod);
    if (!want) out_.Action(A::Pop);
}

// After the arguments: a plain name goes by name, anything else as an object and a method name
// (an undefined method name calls or constructs the value itself).
void CodeGen::Callee(Expr* callee, uint8_t byName, uint8_t byMethod) {
    // An index callee uses its computed key as the method name.
    switch (callee->kind) {
    case ExprKind::Ident:
        out_.PushString(callee->text);
        out_.Action(byName);
        break;
    case ExprKind::Member:
        Value(callee->a);
        out_.PushString(callee->text);
        out_.Action(byMethod);
        break;
    case ExprKind::Index:
        Value(callee->a);
        Value(callee->b);
        out_.Action(byMethod);
        break;
    default:
        Value(callee);
        out_.PushUndefined();
        out_.Action(byMethod);
        break;
    }
}

// o k -> o k o[k]: the pair stays for the store that follows, duplicated through register 0.
void CodeGen::KeepPairAndGetMember() {
    // Trace: o k becomes o after storing k and popping, then o o, then o o k, then o k o, then o k
    // o k, and GetMember leaves o k o[k]. The value in register 0 is lost.
    out_.StoreRegister(0);
    out_.Action(A::Pop);
    out_.Action(A::PushDuplicate);
    out_.PushRegister(0);
    out_.Action(A::StackSwap);
    out_.PushRegister(0);
    out_.Action(A::GetMember);
}

void CodeGen::New(Expr* e) {
    Expr* callee = e->a;
    Arguments(e->list);
    Callee(callee, A::NewObject, A::NewMethod);
}

// ---------------------------------------------------------------- built-in functions

uint8_t CodeGen::Method(Span<Expr*> args, size_t index) {
    // A missing argument means no method. A literal is matched case-insensitively by folding each
    // letter with 0x20, so "Get" and "POST" match, and any other literal also means no method. A
    // non-literal fails, because the method must be known when the code is written.
    if (args.size <= index) return geturl2::SendNone;
    Expr* m = args[index];
    if (m->kind == ExprKind::String) {
        std::string_view word = m->text;
        if (word.size() == 3 && (word[0] | 0x20) == 'g' && (word[1] | 0x20) == 'e' && (word[2] | 0x20) == 't')
            return geturl2::SendGet;
        if (word.size() == 4 && (word[0] | 0x20) == 'p' && (word[1] | 0x20) == 'o' && (word[2] | 0x20) == 's' &&
            (word[3] | 0x20) == 't')
            return geturl2::SendPost;
        return geturl2::SendNone;
    }
    Fail(m->line, "the method must be \"GET\" or \"POST\"");
}

int CodeGen::TellTargetProperty(std::string_view name) const {
    // The innermost scope decides. A with block nearer than any tellTarget leaves the name to
    // normal lookup. The nearest tellTarget answers with the property index or -1, and -1 means no
    // tellTarget encloses the name.
    for (size_t i = scopes_.size(); i-- > 0;) {
        if (scopes_[i].kind == ScopeKind::With) return -1;  // the with object's member comes first
        if (scopes_[i].kind != ScopeKind::TellTarget) continue;
        for (size_t k = 0; k < sizeof kProperties / sizeof kProperties[0]; ++k)
            if (name == kProperties[k]) return static_cast<int>(k);
        return -1;
    }
    return -1;
}

void CodeGen::PropertyIndex(Expr* e) {
    // The property must be written as a bare name. For example, _alpha pushes 6, while the string
    // "_alpha" or an unknown name fails.
    if (e->kind == ExprKind::Ident) {
        for (size_t i = 0; i < sizeof kProperties / sizeof kProperties[0]; ++i) {
            if (e->text == kProperties[i]) {
                out_.PushInt(static_cast<int32_t>(i));
                return;
            }
        }
    }
    Fail(e->line, "unknown movie clip property");
}

void CodeGen::Frame(Expr* frame, bool play) {
    // Frame literals are converted from 1-based to 0-based as in ifFrameLoaded. A string goes to a
    // label. Any other value is computed at run time, and GotoFrame2 receives play itself rather
    // than a following Play.
    if (IsIntegerLiteral(frame, 1, 65536)) {
        out_.GotoFrame(static_cast<uint16_t>(frame->number - 1));
        if (play) out_.Action(A::Play);
    } else if (frame->kind == ExprKind::String) {
        out_.GoToLabel(frame->text);
        if (play) out_.Action(A::Play);
    } else {
        Value(frame);
        out_.GotoFrame2(play);
    }
}

void CodeGen::Level(Expr* level) {
    // A literal level is joined into one constant name at compile time. Anything else is appended
    // to "_level" at run time with StringAdd.
    if (IsIntegerLiteral(level, 0, 2147483647)) {
        out_.PushOwned("_level" + NumberToString(level->number));
    } else {
        out_.PushString("_level");
        Value(level);
        out_.Action(A::StringAdd);
    }
}

namespace {

// Duplicated movie clips take depths from here up, above the clips placed in the timeline.
constexpr int32_t kDuplicateDepthBase = 16384;

// What a built-in call leaves on the stack: nothing, one value, or (set) what the caller wanted.
enum class Gives : uint8_t { Nothing, Value, AsWanted };

// Builtin skips CheckArgumentCount for forms marked with this value.
constexpr uint8_t kAnyCount = 0xFF;  // the writer checks the argument count itself

}  // namespace

// flags are copied from the form, so the shared load writers know whether they are loading a clip
// or variables.
struct CodeGen::BuiltinCall {
    std::string_view name;
    Span<Expr*> args;
    int line;
    bool want;
    uint8_t flags;  // GetURL2 flags of the load family
};

// When write is null, the arguments are pushed in source order and code follows them.
struct CodeGen::BuiltinForm {
    std::string_view name;
    uint8_t low, high;  // argument counts, or kAnyCount
    Gives gives;
    uint8_t code;       // the action that follows the arguments; 0 when a writer does the work
    void (CodeGen::*write)(const BuiltinCall&);
    uint8_t flags;      // GetURL2 flags
    bool flash5;        // only in the Flash 5 grammar
};

void CodeGen::CheckArgumentCount(const BuiltinCall& call, uint32_t low, uint32_t high) {
    // The text reads, for example, "'trace' takes 1 argument" or "'getURL' takes 1 to 3
    // arguments". The singular is chosen only when high is 1.
    if (call.args.size >= low && call.args.size <= high) return;
    std::string expected = low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high);
    Fail(call.line, "'" + std::string(call.name) + "' takes " + expected + (high == 1 ? " argument" : " arguments"));
}

void CodeGen::GotoBuiltin(const BuiltinCall& call) {
    // The scene form is rejected before the count check, so it gets its own message.
    if (call.args.size == 2) Fail(call.line, "scenes are not supported; give the frame only");
    CheckArgumentCount(call, 1, 1);
    Frame(call.args[0], call.name == "gotoAndPlay");
}

void CodeGen::GetURLBuiltin(const BuiltinCall& call) {
    const Span<Expr*> args = call.args;
    // One or two literal arguments give a fixed GetURL, while a third argument forces the computed
    // form even for literals. The computed form pushes the URL, then the target or an empty
    // string, and the method bits go into GetURL2.
    if (args.size <= 2 && args[0]->kind == ExprKind::String && (args.size == 1 || args[1]->kind == ExprKind::String)) {
        out_.GetURL(args[0]->text, args.size == 2 ? args[1]->text : std::string_view());
        return;
    }
    Value(args[0]);
    if (args.size >= 2) Value(args[1]);
    else out_.PushString("");
    out_.GetURL2(Method(args, 2));
}

void CodeGen::FSCommandBuiltin(const BuiltinCall& call) {
    const Span<Expr*> args = call.args;
    // With literals the command is joined to "FSCommand:" at compile time and the text is handed
    // to out_.Own; otherwise the join happens at run time with StringAdd.
    if (args[0]->kind == ExprKind::String && (args.size == 1 || args[1]->kind == ExprKind::String)) {
        std::string url = "FSCommand:";
        url.append(args[0]->text);
        out_.GetURL(out_.Own(std::move(url)), args.size == 2 ? args[1]->text : std::string_view());
        return;
    }
    out_.PushString("FSCommand:");
    Value(args[0]);
    out_.Action(A::StringAdd);
    if (args.size == 2) Value(args[1]);
    else out_.PushString("");
    out_.GetURL2(geturl2::SendNone);
}

void CodeGen::LoadBuiltin(const BuiltinCall& call) {
    Value(call.args[0]);
    Value(call.args[1]);
    // The form's flags are combined with the method bits. loadMovie carries TargetIsSprite, and
    // loadVariables adds LoadVariables.
    out_.GetURL2(static_cast<uint8_t>(call.flags | Method(call.args, 2)));
}

void CodeGen::LoadNumBuiltin(const BuiltinCall& call) {
    Value(call.args[0]);
    // The target is a level name built by Level.
    Level(call.args[1]);
    out_.GetURL2(static_cast<uint8_t>(call.flags | Method(call.args, 2)));
}

void CodeGen::UnloadBuiltin(const BuiltinCall& call) {
    // An empty URL is sent to the clip named by the argument.
    out_.PushString("");
    Value(call.args[0]);
    out_.GetURL2(geturl2::TargetIsSprite);
}

void CodeGen::UnloadNumBuiltin(const BuiltinCall& call) {
    out_.PushString("");
    Level(call.args[0]);
    out_.GetURL2(geturl2::SendNone);
}

void CodeGen::SetBuiltin(const BuiltinCall& call) {
    // Flash 4 has no register to keep the stored value, so using set as a value fails there.
    if (call.want && !v5_) Fail(call.line, "'set' gives no value in the Flash 4 grammar");
    Value(call.args[0]);
    Value(call.args[1]);
    if (call.want) out_.StoreRegister(0);
    out_.Action(A::SetVariable);
    if (call.want) out_.PushRegister(0);
}

void CodeGen::GetPropertyBuiltin(const BuiltinCall& call) {
    Value(call.args[0]);
    PropertyIndex(call.args[1]);
    out_.Action(A::GetProperty);
}

void CodeGen::SetPropertyBuiltin(const BuiltinCall& call) {
    Value(call.args[0]);
    PropertyIndex(call.args[1]);
    Value(call.args[2]);
    out_.Action(A::SetProperty);
}

void CodeGen::DuplicateBuiltin(const BuiltinCall& call) {
    Value(call.args[0]);
    Value(call.args[1]);
    Expr* depth = call.args[2];
    // A literal depth is offset at compile time; for example, 5 pushes 16389. Any other depth gets
    // kDuplicateDepthBase added at run time.
    if (depth->kind == ExprKind::Number) {
        out_.PushNumber(depth->number + kDuplicateDepthBase);
    } else {
        Value(depth);
        out_.PushInt(kDuplicateDepthBase);
        out_.Action(v5_ ? A::Add2 : A::Add);
    }
    out_.Action(A::CloneSprite);
}

void CodeGen::StartDragBuiltin(const BuiltinCall& call) {
    const Span<Expr*> args = call.args;
    // The table accepts any count, so this writer checks for 1, 2 or 6 itself. Four constraint
    // values and true, or false alone, are pushed first; then the lock flag, using args[1] or
    // false; and last the target, which StartDrag finds on top.
    if (args.size != 1 && args.size != 2 && args.size != 6) Fail(call.line, "'startDrag' takes 1, 2 or 6 arguments");
    if (args.size == 6) {
        for (uint32_t i = 2; i < 6; ++i) Value(args[i]);
        out_.PushBool(true);
    } else {
        out_.PushBool(false);
    }
    if (args.size >= 2) Value(args[1]);
    else out_.PushBool(false);
    Value(args[0]);
    out_.Action(A::StartDrag);
}

// The table is searched linearly and names are compared case-sensitively; a name not listed
// returns nullptr and becomes an ordinary call.
const CodeGen::BuiltinForm* CodeGen::FindBuiltin(std::string_view name) {
    using C = CodeGen;
    using G = Gives;
    namespace U = geturl2;
    // name, argument counts, what it leaves, then the action after its arguments or the writer
    static constexpr BuiltinForm kBuiltins[] = {
        {"play", 0, 0, G::Nothing, A::Play, nullptr, 0, false},
        {"stop", 0, 0, G::Nothing, A::Stop, nullptr, 0, false},
        {"nextFrame", 0, 0, G::Nothing, A::NextFrame, nullptr, 0, false},
        {"prevFrame", 0, 0, G::Nothing, A::PrevFrame, nullptr, 0, false},
        {"stopAllSounds", 0, 0, G::Nothing, A::StopSounds, nullptr, 0, false},
        {"toggleHighQuality", 0, 0, G::Nothing, A::ToggleQuality, nullptr, 0, false},
        {"stopDrag", 0, 0, G::Nothing, A::EndDrag, nullptr, 0, false},
        {"getTimer", 0, 0, G::Value, A::GetTime, nullptr, 0, false},
        {"trace", 1, 1, G::Nothing, A::Trace, nullptr, 0, false},
        {"random", 1, 1, G::Value, A::RandomNumber, nullptr, 0, false},
        {"int", 1, 1, G::Value, A::ToInteger, nullptr, 0, false},
        {"chr", 1, 1, G::Value, A::AsciiToChar, nullptr, 0, false},
        {"ord", 1, 1, G::Value, A::CharToAscii, nullptr, 0, false},
        {"length", 1, 1, G::Value, A::StringLength, nullptr, 0, false},
        {"mbchr", 1, 1, G::Value, A::MBAsciiToChar, nullptr, 0, false},
        {"mbord", 1, 1, G::Value, A::MBCharToAscii, nullptr, 0, false},
        {"mblength", 1, 1, G::Value, A::MBStringLength, nullptr, 0, false},
        {"eval", 1, 1, G::Value, A::GetVariable, nullptr, 0, false},
        {"removeMovieClip", 1, 1, G::Nothing, A::RemoveSprite, nullptr, 0, false},
        {"call", 1, 1, G::Nothing, A::Call, nullptr, 0, false},
        {"targetPath", 1, 1, G::Value, A::TargetPath, nullptr, 0, true},
        {"substring", 3, 3, G::Value, A::StringExtract, nullptr, 0, false},
        {"mbsubstring", 3, 3, G::Value, A::MBStringExtract, nullptr, 0, false},
        {"gotoAndPlay", kAnyCount, kAnyCount, G::Nothing, 0, &C::GotoBuiltin, 0, false},
        {"gotoAndStop", kAnyCount, kAnyCount, G::Nothing, 0, &C::GotoBuiltin, 0, false},
        {"getURL", 1, 3, G::Nothing, 0, &C::GetURLBuiltin, 0, false},
        {"fscommand", 1, 2, G::Nothing, 0, &C::FSCommandBuiltin, 0, false},
        {"loadMovie", 2, 3, G::Nothing, 0, &C::LoadBuiltin, U::TargetIsSprite, false},
        {"loadVariables", 2, 3, G::Nothing, 0, &C::LoadBuiltin, U::LoadVariables | U::TargetIsSprite, false},
        {"loadMovieNum", 2, 3, G::Nothing, 0, &C::LoadNumBuiltin, 0, false},
        {"loadVariablesNum", 2, 3, G::Nothing, 0, &C::LoadNumBuiltin, U::LoadVariables, false},
        {"unloadMovie", 1, 1, G::Nothing, 0, &C::UnloadBuiltin, 0, false},
        {"unloadMovieNum", 1, 1, G::Nothing, 0, &C::UnloadNumBuiltin, 0, false},
        {"set", 2, 2, G::AsWanted, 0, &C::SetBuiltin, 0, false},
        {"getProperty", 2, 2, G::Value, 0, &C::GetPropertyBuiltin, 0, false},
        {"setProperty", 3, 3, G::Nothing, 0, &C::SetPropertyBuiltin, 0, false},
        {"duplicateMovieClip", 3, 3, G::Nothing, 0, &C::DuplicateBuiltin, 0, false},
        {"startDrag", kAnyCount, kAnyCount, G::Nothing, 0, &C::StartDragBuiltin, 0, false},
    };
    for (const BuiltinForm& form : kBuiltins) {
        if (form.name == name) return &form;
    }
    return nullptr;
}

bool CodeGen::Builtin(Expr* e, bool want) {
    const std::string_view name = e->a->text;
    const BuiltinForm* form = FindBuiltin(name);
    if (!form) return false;
    const BuiltinCall call{name, e->list, e->line, want, form->flags};
    // Counts are checked before the Flash 5 check and before any code is emitted.
    if (form->low != kAnyCount) CheckArgumentCount(call, form->low, form->high);
    if (form->flash5) Need5(call.line, ("'" + std::string(name) + "'").c_str());
    if (form->write) {
        (this->*form->write)(call);
    } else {
        for (Expr* arg : call.args) Value(arg);
        out_.Action(form->code);
    }
    // A value that is not wanted is popped. A form that gives nothing, when used as a value,
    // pushes undefined (an empty string under Flash 4). AsWanted forms such as set are left to
    // their writer.
    if (form->gives == Gives::Value) {
        if (!want) out_.Action(A::Pop);
    } else if (form->gives == Gives::Nothing && want) {
        PushUndefinedValue();
    }
    return true;
}

}  // namespace actionscript
