// Golden bytecode of the statement forms the builder writes, number encodings, diagnostics.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "actionscript/ActionScriptCompiler.h"
#include "actionscript/Assembler.h"

using actionscript::Compile;
using actionscript::Options;
using actionscript::Result;

namespace {

// Renders each byte as two upper-case hex digits plus a space, so whole streams compare as one
// string; e.g. {0x96, 0x07} gives "96 07 ", and that trailing space is why every expected string
// ends in one.
std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Four chars hold the two digits, the space and the NUL that snprintf writes.
    char buffer[4];
    for (uint8_t b : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X ", b);
        out += buffer;
    }
    return out;
}

// Only the target version differs from the defaults, so the constant pool stays on and strings
// stay single-byte unless a test switches them off itself.
Options Target(int version) {
    Options options;
    options.targetVersion = version;
    return options;
}

// One table row: a readable name that also becomes the test case name, the script, and the exact
// Hex() dump expected for a Flash 5 compile.
struct Golden {
    const char* name;
    const char* script;
    const char* bytes;  // one action per literal piece
};

// Flash 5 target with the constant pool, as the builder compiles.
const Golden kBuilderForms[] = {
    {"assignment to a _root member", "_root.convertedWithTavelo = 'yes';\n",
     "96 07 00 00 5F 72 6F 6F 74 00 "  // push '_root'
     "1C "                              // getVariable
     "96 1A 00 00 63 6F 6E 76 65 72 74 65 64 57 69 74 68 54 61 76 65 6C 6F 00 00 79 65 73 00 "
     "4F "},                            // setMember
    {"method call with numbers", "_root.initSlide(720,540);\n",
     "96 16 00 07 1C 02 00 00 07 D0 02 00 00 07 02 00 00 00 00 5F 72 6F 6F 74 00 "  // 540 720 2 '_root'
     "1C "
     "96 0B 00 00 69 6E 69 74 53 6C 69 64 65 00 "  // 'initSlide'
     "52 "                                          // callMethod
     "17 "},                                        // pop
    {"new Array", "animations = new Array();\n",
     "96 18 00 00 61 6E 69 6D 61 74 69 6F 6E 73 00 07 00 00 00 00 00 41 72 72 61 79 00 "
     "40 "    // newObject
     "1D "},  // setVariable
    {"call result assigned, double and negative numbers",
     "mc = _root.createObject('SlideMaster','obj1',1,10.5,-20);\n",
     "96 36 00 00 6D 63 00 07 EC FF FF FF 06 00 00 25 40 00 00 00 00 07 01 00 00 00 "
     "00 6F 62 6A 31 00 00 53 6C 69 64 65 4D 61 73 74 65 72 00 07 05 00 00 00 00 5F 72 6F 6F 74 00 "
     "1C "
     "96 0E 00 00 63 72 65 61 74 65 4F 62 6A 65 63 74 00 "
     "52 "
     "1D "},
    {"object literal with a repeated name (constant pool)", "animation1 = {mc:mc,AnimationOrder:1};\n",
     "88 05 00 01 00 6D 63 00 "                                        // pool ['mc']
     "96 10 00 00 61 6E 69 6D 61 74 69 6F 6E 31 00 08 00 08 00 "      // 'animation1' c0 c0
     "1C "
     "96 1A 00 00 41 6E 69 6D 61 74 69 6F 6E 4F 72 64 65 72 00 07 01 00 00 00 07 02 00 00 00 "
     "43 "     // initObject
     "1D "},
    {"push", "animations.push(animation1);\n",
     "96 0C 00 00 61 6E 69 6D 61 74 69 6F 6E 31 00 "
     "1C "
     "96 11 00 07 01 00 00 00 00 61 6E 69 6D 61 74 69 6F 6E 73 00 "
     "1C "
     "96 06 00 00 70 75 73 68 00 "
     "52 "
     "17 "},
    {"background if/else",
     "if(_root.backgroundBack!='') _root.backgroundBack = '';\n else _root.backgroundBack = {Type:'FillSolid'};\n",
     "88 17 00 02 00 62 61 63 6B 67 72 6F 75 6E 64 42 61 63 6B 00 5F 72 6F 6F 74 00 "
     "96 02 00 08 01 "   // c1 '_root'
     "1C "
     "96 02 00 08 00 "   // c0 'backgroundBack'
     "4E "               // getMember
     "96 02 00 00 00 "   // ''
     "49 "               // equals2
     "9D 02 00 13 00 "   // if equal: jump to else (+19)
     "96 02 00 08 01 "
     "1C "
     "96 04 00 08 00 00 00 "
     "4F "
     "99 02 00 23 00 "   // jump to the end (+35)
     "96 02 00 08 01 "
     "1C "
     "96 18 00 08 00 00 54 79 70 65 00 00 46 69 6C 6C 53 6F 6C 69 64 00 07 01 00 00 00 "
     "43 "
     "4F "},
    {"stop", "stop();\n", "07 "},
    {"escaped backslash in a path",
     "_root.createSound('','s',1,'Sounds\\\\s.mp3');\n",
     "96 24 00 00 53 6F 75 6E 64 73 5C 73 2E 6D 70 33 00 07 01 00 00 00 00 73 00 00 00 "
     "07 04 00 00 00 00 5F 72 6F 6F 74 00 "
     "1C "
     "96 0D 00 00 63 72 65 61 74 65 53 6F 75 6E 64 00 "
     "52 "
     "17 "},
};

// Parameterised over kBuilderForms; each row runs as its own test case.
class BuilderForms : public ::testing::TestWithParam<Golden> {};

// Compares the whole dump, so a change of action order, pool order or a single encoded byte fails
// the row that shows it.
TEST_P(BuilderForms, CompileToTheGoldenBytes) {
    const Golden& g = GetParam();
    Result r = Compile(g.script, Target(5));
    // Prints the first diagnostic only if there is one, so the failure message never indexes an
    // empty list.
    ASSERT_TRUE(r.ok) << (r.diagnostics.empty() ? "" : r.diagnostics[0].message);
    EXPECT_EQ(Hex(r.bytes), g.bytes);
}

// gtest accepts only letters, digits and underscores in parameter names, so the lambda maps every
// other character of Golden::name to '_'; e.g. "new Array" becomes "new_Array".
INSTANTIATE_TEST_SUITE_P(Golden, BuilderForms, ::testing::ValuesIn(kBuilderForms),
                         [](const auto& info) {
                             std::string name;
                             // The cast to unsigned char keeps isalnum defined for bytes above
                             // 0x7F.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Each literal is the only argument of trace, so the dump is exactly one push followed by the one
// byte the loop appends.
TEST(Numbers, SmallestFittingPushType) {
    struct Case {
        const char* literal;
        const char* push;
    } cases[] = {
        {"0", "96 05 00 07 00 00 00 00 "},
        {"-1", "96 05 00 07 FF FF FF FF "},
        {"2147483647", "96 05 00 07 FF FF FF 7F "},
        {"0x7FFFFFFF", "96 05 00 07 FF FF FF 7F "},
        {"-2147483648", "96 05 00 07 00 00 00 80 "},
        {"1.0", "96 05 00 07 01 00 00 00 "},
        // doubles: the high 32-bit word first, then the low word, each little-endian
        {"2147483648", "96 09 00 06 00 00 E0 41 00 00 00 00 "},
        {"-2147483649", "96 09 00 06 00 00 E0 C1 00 00 20 00 "},
        {"0.1", "96 09 00 06 99 99 B9 3F 9A 99 99 99 "},
        {"10.5", "96 09 00 06 00 00 25 40 00 00 00 00 "},
        {"-0", "96 09 00 06 00 00 00 80 00 00 00 00 "},
        {"1e300", "96 09 00 06 3C E4 37 7E 9C 75 00 88 "},
    };
    // The cases cover zero, both ends of the signed 32-bit range, a hex literal and an integral
    // decimal, then one past each end, fractions, negative zero and a large exponent, which all
    // need the eight-byte form.
    for (const Case& c : cases) {
        // Built as "trace(" + literal + ");"; e.g. "-1" gives trace(-1);, and the expected dump
        // shows the minus folded into the pushed value rather than a separate negation.
        Result r = Compile(std::string("trace(") + c.literal + ");", Target(5));
        ASSERT_TRUE(r.ok) << c.literal;
        EXPECT_EQ(Hex(r.bytes), std::string(c.push) + "26 ") << c.literal;
    }
}

// One assignment and one if in a single stream, so version 4's string numbers, its arithmetic and
// its branch are all pinned byte for byte.
TEST(Flash4, NumbersAreStringsAndComparisonsUseFlash4Actions) {
    Result r = Compile("x = 1 + y;\nif (x > 2) trace(\"big\");\n", Target(4));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Hex(r.bytes),
              "96 09 00 00 78 00 00 31 00 00 79 00 "  // 'x' '1' 'y'
              "1C "
              "0A "                                    // add (Flash 4)
              "1D "
              "96 06 00 00 32 00 00 78 00 "            // '2' 'x': x > 2 is 2 < x
              "1C "
              "0F "                                    // less (Flash 4)
              "12 "
              "9D 02 00 09 00 "
              "96 05 00 00 62 69 67 00 "
              "26 ");
}

// Branch offsets count from the end of the branch action: +23 skips the 18-byte body and the
// 5-byte back jump, and 43 back from that jump's end covers 5 + 18 + 5 + 15 bytes, landing on the
// first push of the loop test.
TEST(Flash4, LoopBranchesAreExact) {
    Result r = Compile("i = 0; while (i < 3) { i++; }", Target(4));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Hex(r.bytes),
              "96 06 00 00 69 00 00 30 00 1D "
              "96 03 00 00 69 00 1C 96 03 00 00 33 00 0F 12 "
              "9D 02 00 17 00 "                        // to the end: +23
              "96 06 00 00 69 00 00 69 00 1C 96 03 00 00 31 00 0A 1D "
              "99 02 00 D5 FF ");                      // back to the test: -43
}

// Each script uses one construct version 4 cannot express; each must fail with exactly one
// diagnostic naming Flash 4 and no bytes, so no partial output is returned.
TEST(Flash4, ConstructsOutsideTheSubsetAreDiagnostics) {
    const char* scripts[] = {
        "o = new Object();", "function f() {}", "a = [1];", "x = {a:1};", "x = o[1];", "x = this;",
        "var x = 1;", "f(1);", "o.f(1);", "x = a % 2;", "x = a & 1;", "x = typeof a;", "with (a) {}",
        "for (k in o) {}", "x = null;", "trace(targetPath(a));",
    };
    for (const char* script : scripts) {
        Result r = Compile(script, Target(4));
        EXPECT_FALSE(r.ok) << script;
        EXPECT_TRUE(r.bytes.empty()) << script;
        ASSERT_EQ(r.diagnostics.size(), 1u) << script;
        EXPECT_NE(r.diagnostics[0].message.find("Flash 4"), std::string::npos) << r.diagnostics[0].message;
    }
}

// Dotted _root paths become slash paths, and tellTarget wraps its body between a setTarget to the
// path and one back to the empty target.
TEST(Flash4, DottedPathsAndBuiltinsCompile) {
    Result r = Compile("_root.count = _root.count + 1; tellTarget(\"/mc\") { gotoAndPlay(3); }", Target(4));
    ASSERT_TRUE(r.ok) << r.diagnostics[0].message;
    EXPECT_EQ(Hex(r.bytes),
              "96 12 00 00 2F 3A 63 6F 75 6E 74 00 00 2F 3A 63 6F 75 6E 74 00 "  // '/:count' twice
              "1C 96 03 00 00 31 00 0A 1D "
              "8B 04 00 2F 6D 63 00 "  // setTarget "/mc"
              "81 02 00 02 00 "        // gotoFrame 2 (the third frame)
              "06 "                    // play
              "8B 01 00 00 ");         // setTarget ""
}

// Only checks that the converted names appear with their NUL terminators: _root becomes a leading
// '/', inner members are joined by '/', the last member follows ':' and _parent becomes '..'.
TEST(Flash4, MemberPathsBecomeSlashSyntax) {
    Result r = Compile("trace(_root.mc.x); trace(mc.sub.y); trace(_parent.z);", Target(4));
    ASSERT_TRUE(r.ok);
    // Viewing the bytes as a string lets find search them; the explicit lengths on the needles
    // keep the embedded NUL that a plain C-string constructor would stop at.
    const std::string bytes(r.bytes.begin(), r.bytes.end());
    EXPECT_NE(bytes.find(std::string("/mc:x\0", 6)), std::string::npos);
    EXPECT_NE(bytes.find(std::string("mc/sub:y\0", 9)), std::string::npos);
    EXPECT_NE(bytes.find(std::string("..:z\0", 5)), std::string::npos);
}

TEST(Diagnostics, SyntaxErrorNamesTheLineAndGivesNoBytes) {
    Result r = Compile("a = 1;\nb = 2;\nc = (3;\nd = 4;\n", Target(5));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.bytes.empty());
    ASSERT_EQ(r.diagnostics.size(), 1u);
    EXPECT_EQ(r.diagnostics[0].line, 3);
    EXPECT_EQ(actionscript::FormatDiagnostic(r.diagnostics[0]), "line 3: syntax error: expected ')', found ';'");
}

TEST(Diagnostics, MalformedInputIsReportedNotAccepted) {
    struct Case {
        const char* script;
        int line;
        const char* fragment;
    } cases[] = {
        {"x = 'abc", 1, "unterminated string"},
        {"x = 1;\n/* never closed", 2, "unterminated comment"},
        {"x = 'a\\x00b';", 1, "zero character"},
        {"break;", 1, "outside a loop"},
        {"return 1;", 1, "outside a function"},
        {"1 = 2;", 1, "invalid assignment"},
        {"x = 3 === 3;", 1, "Flash 6"},
        {"switch (x) {}", 1, "not supported"},
        {"x = 1 2;", 1, "expected ';'"},
        {"while (1) { with (o) { break; } }", 1, "'with'"},
        {"gotoAndPlay('scene', 1);", 1, "scenes"},
        {"x = getProperty(mc, _nothing);", 1, "property"},
        {"trace();", 1, "takes 1 argument"},
        {"x = 5abc;", 1, "number"},
        {"x = '\\u4E2D';", 1, "Windows-1252"},
        {"#include \"a.as\"", 1, "unexpected character '#'"},
    };
    for (const Case& c : cases) {
        Result r = Compile(c.script, Target(5));
        EXPECT_FALSE(r.ok) << c.script;
        EXPECT_TRUE(r.bytes.empty()) << c.script;
        ASSERT_EQ(r.diagnostics.size(), 1u) << c.script;
        EXPECT_EQ(r.diagnostics[0].line, c.line) << c.script;
        EXPECT_NE(r.diagnostics[0].message.find(c.fragment), std::string::npos)
            << c.script << " -> " << r.diagnostics[0].message;
    }
}

// 100000 levels of nesting reached six ways: parentheses, blocks, unary minus, array literals, an
// && chain and chained ifs; each must end in the depth diagnostic instead of exhausting the stack.
TEST(Diagnostics, DeepNestingIsADiagnosticNotACrash) {
    const int depth = 100000;
    for (const std::string& script : {std::string(depth, '(') + "1" + std::string(depth, ')') + ";",
                                      std::string(depth, '{') + std::string(depth, '}'),
                                      "x = " + std::string(depth, '-') + "1;",
                                      "x = " + std::string(depth, '[') + std::string(depth, ']') + ";",
                                      [&] {
                                          // Builds "x = a&&a&&...;" with 100000 operators; unlike
                                          // the '+' chains of the next test, this chain is refused
                                          // as too deep.
                                          std::string s = "x = a";
                                          for (int i = 0; i < depth; ++i) s += "&&a";
                                          return s + ";";
                                      }(),
                                      [&] {
                                          std::string s;
                                          for (int i = 0; i < depth; ++i) s += "if (a) ";
                                          return s + "b();";
                                      }()}) {
        Result r = Compile(script, Target(5));
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.diagnostics.size(), 1u);
        EXPECT_NE(r.diagnostics[0].message.find("nested too deeply"), std::string::npos) << r.diagnostics[0].message;
    }
    // moderate nesting is fine
    EXPECT_TRUE(Compile(std::string(100, '(') + "1" + std::string(100, ')') + ";", Target(5)).ok);
}

// 100000 operands would far exceed the nesting limit of the previous test if built recursively, so
// success for '+', 'add', '-' and '*' shows these chains escape that limit.
TEST(Expressions, ALongLeftLeaningChainCompilesLikeAShortOne) {
    // A long text arrives as pieces joined by '+': any number of them compiles, with a loop.
    const int pieces = 100000;
    // 'add' is the string concatenation operator, written with spaces so it parses as a keyword
    // between operands.
    for (const char* join : {"+", " add ", "-", "*"}) {
        std::string script = "x = 'p'";
        for (int i = 1; i < pieces; ++i) script += join + std::string("'p'");
        Result r = Compile(script + ";", Target(5));
        ASSERT_TRUE(r.ok) << join << ": " << (r.diagnostics.empty() ? "" : r.diagnostics[0].message);
    }
    // The same actions as the recursive form: first operand, then each operand with its action.
    EXPECT_EQ(Compile("x = a + b * c - d add e;", Target(5)).bytes,
              Compile("x = ((a + (b * c)) - d) add e;", Target(5)).bytes);
    // Three operands must give more bytes than two, so the loop emits every operand and its action
    // rather than dropping any.
    const Result three = Compile("x = 'a' + 'b' + 'c';", Target(5));
    const Result two = Compile("x = 'a' + 'b';", Target(5));
    ASSERT_TRUE(three.ok && two.ok);
    EXPECT_GT(three.bytes.size(), two.bytes.size());
}

// 3000 assignments make the if body too long for the two-byte branch offset; that must be a
// diagnostic, not a wrapped offset.
TEST(Diagnostics, AJumpThatDoesNotFitIsReported) {
    std::string body;
    for (int i = 0; i < 3000; ++i) body += "_root.a" + std::to_string(i) + " = 'value number " + std::to_string(i) + "';\n";
    Result r = Compile("if (x) {\n" + body + "}\n", Target(5));
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.diagnostics.empty());
    EXPECT_NE(r.diagnostics[0].message.find("too long"), std::string::npos);
    // the same statements without a branch around them compile: a DoAction has no such limit
    EXPECT_TRUE(Compile(body, Target(5)).ok);
}

// Bytes above 0x7F in the source are copied straight into the pushed string between the push
// header and its NUL.
TEST(Strings, EightBitBytesPassThroughAndEscapesDecode) {
    Result r = Compile("trace('\xE9\xFC\x80');", Target(5));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Hex(r.bytes), "96 05 00 00 E9 FC 80 00 26 ");

    r = Compile(R"(trace("\n\t\r\b\f\'\"\\\x41\u00E9\u20AC\q");)", Target(5));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Hex(r.bytes), "96 0E 00 00 0A 09 0D 08 0C 27 22 5C 41 E9 80 71 00 26 ");

    // With utf8Strings the same two escapes become their UTF-8 sequences, two bytes and three
    // bytes, making the push two bytes longer.
    Options utf8 = Target(5);
    utf8.utf8Strings = true;
    r = Compile(R"(trace("\u00E9\u20AC");)", utf8);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Hex(r.bytes), "96 07 00 00 C3 A9 E2 82 AC 00 26 ");
}

// 'push', 'b' and 'a' are each used three times; 42 characters is 14 bytes of dump at three
// characters per byte, exactly the pool action with its three entries.
TEST(ConstantPool, RepeatedStringsAreStoredOnce) {
    Result r = Compile("a.push(b); a.push(b); a.push(b);", Target(5));
    ASSERT_TRUE(r.ok);
    // pool: 'push', 'b', 'a', each pushed three times, the most profitable first
    EXPECT_EQ(Hex(r.bytes).substr(0, 42), "88 0B 00 03 00 70 75 73 68 00 62 00 61 00 ");
    // Without the pool the first action is not the pool and the output grows, since every use
    // repeats the full string.
    Options noPool = Target(5);
    noPool.constantPool = false;
    Result plain = Compile("a.push(b); a.push(b); a.push(b);", noPool);
    ASSERT_TRUE(plain.ok);
    EXPECT_NE(plain.bytes[0], 0x88);
    EXPECT_LT(r.bytes.size(), plain.bytes.size());
}

// 300 distinct strings, each used twice so pooling pays, are more than one-byte indices reach, so
// both the one-byte and the two-byte index push forms must appear.
TEST(ConstantPool, ManyDistinctStringsUseSixteenBitIndices) {
    std::string script;
    for (int i = 0; i < 300; ++i) script += "trace('string " + std::to_string(i) + "'); trace('string " + std::to_string(i) + "');\n";
    Result r = Compile(script, Target(5));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.bytes[0], 0x88);
    const std::string hex = Hex(r.bytes);
    EXPECT_NE(hex.find("96 03 00 09 "), std::string::npos);  // a constant16 push
    EXPECT_NE(hex.find("96 02 00 08 "), std::string::npos);  // a constant8 push
}

// 12000 functions and 12000 statements interleaved, two of every three with the statement first,
// must equal all functions compiled alone followed by all statements, so hoisting holds across
// batch boundaries.
TEST(Compiler, LongScriptsKeepHoistedFunctionsFirstAcrossBatches) {
    // Far more actions than one batch holds, in functions and in statements, interleaved.
    // Without a pool the bytes are the functions' in order, then the statements'.
    std::string script, functions, statements;
    for (int i = 0; i < 12000; ++i) {
        const std::string n = std::to_string(i);
        const std::string f = "function f" + n + "(a, b) { if (a) { return a + b + 'k" + n + "'; } return 1.5; }\n";
        const std::string s = "_root.obj" + n + " = {x: " + n + ", name: 'text " + n + "'}; f" + n + "(1, '2');\n";
        script += i % 3 ? s + f : f + s;
        functions += f;
        statements += s;
    }
    Options noPool = Target(5);
    noPool.constantPool = false;
    Result whole = Compile(script, noPool);
    Result f = Compile(functions, noPool), s = Compile(statements, noPool);
    ASSERT_TRUE(whole.ok && f.ok && s.ok);
    // Expected bytes are the function dump with the statement dump appended.
    std::vector<uint8_t> expected = f.bytes;
    expected.insert(expected.end(), s.bytes.begin(), s.bytes.end());
    EXPECT_TRUE(whole.bytes == expected);

    // with the pool: the pool, then the same order; every batch reads it
    Result pooled = Compile(script, Target(5));
    ASSERT_TRUE(pooled.ok);
    ASSERT_EQ(pooled.bytes[0], 0x88);
    EXPECT_LT(pooled.bytes.size(), whole.bytes.size());
}

// Four threads alternate a valid and a broken script 200 times each; a failed compile must not
// disturb the next, and every good result must match the single-threaded bytes. Each thread counts
// in its own slot, so no counter is shared.
TEST(Compiler, KeepsNoStateBetweenCompilesAndRunsInParallel) {
    const std::string good = "for (var i = 0; i < 10; i++) { _root.f(i, 'x' + i, {a: [i, 2.5]}); }";
    const std::vector<uint8_t> expected = Compile(good, Target(5)).bytes;
    ASSERT_FALSE(expected.empty());
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Odd i compiles the good script and must succeed; even i compiles the broken one
                // and must fail.
                if (Compile(i % 2 ? good : "x = (;", Target(5)).ok != (i % 2 == 1)) ++failures[t];
                if (i % 2 && Compile(good, Target(5)).bytes != expected) ++failures[t];
            }
        });
    }
    // Joining before the check ensures every thread's counts are final.
    for (auto& th : threads) th.join();
    for (int f : failures) EXPECT_EQ(f, 0);
}

// Comments and whitespace alone compile to ok with an empty stream, without even a pool action.
TEST(Compiler, EmptyScriptGivesNoActions) {
    Result r = Compile("  // nothing\n/* at all */\n", Target(5));
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.bytes.empty());
}

// Built-ins compile to dedicated actions instead of function calls: literal frames and labels go
// in the action itself, while a frame held in a variable is pushed and read first.
TEST(Compiler, BuiltinsUseTheirOwnActions) {
    struct Case {
        const char* script;
        const char* bytes;
    } cases[] = {
        {"play(); stop(); nextFrame(); prevFrame(); stopAllSounds(); toggleHighQuality(); stopDrag();",
         "06 07 04 05 09 08 28 "},
        {"getURL('http://a/', '_blank');", "83 11 00 68 74 74 70 3A 2F 2F 61 2F 00 5F 62 6C 61 6E 6B 00 "},
        {"fscommand('quit');", "83 10 00 46 53 43 6F 6D 6D 61 6E 64 3A 71 75 69 74 00 00 "},
        {"gotoAndStop(1);", "81 02 00 00 00 "},
        {"gotoAndPlay('intro');", "8C 06 00 69 6E 74 72 6F 00 06 "},
        {"gotoAndStop(n);", "96 03 00 00 6E 00 1C 9F 01 00 00 "},
        {"loadMovie('a.swf', 'mc');", "96 0B 00 00 61 2E 73 77 66 00 00 6D 63 00 9A 01 00 40 "},
        {"loadMovieNum('a.swf', 1, 'POST');", "96 10 00 00 61 2E 73 77 66 00 00 5F 6C 65 76 65 6C 31 00 9A 01 00 02 "},
        {"x = getTimer();", "96 03 00 00 78 00 34 1D "},
        {"x = getProperty(mc, _alpha);", "96 07 00 00 78 00 00 6D 63 00 1C 96 05 00 07 06 00 00 00 22 1D "},
        {"duplicateMovieClip(a, 'b', 1);", "96 03 00 00 61 00 1C 96 08 00 00 62 00 07 01 40 00 00 24 "},
        {"ifFrameLoaded(5) { play(); stop(); }", "8A 03 00 04 00 02 06 07 "},
    };
    for (const Case& c : cases) {
        Result r = Compile(c.script, Target(5));
        ASSERT_TRUE(r.ok) << c.script;
        EXPECT_EQ(Hex(r.bytes), c.bytes) << c.script;
    }
}

// Plain digits up to 123456789012 and down to 0.000001, exponent form at 1e21 and 1e-7, with '+'
// written on positive exponents.
TEST(NumberToString, FollowsTheLanguageFormat) {
    EXPECT_EQ(actionscript::NumberToString(1), "1");
    EXPECT_EQ(actionscript::NumberToString(-2.5), "-2.5");
    EXPECT_EQ(actionscript::NumberToString(1e21), "1e+21");
    EXPECT_EQ(actionscript::NumberToString(1e-7), "1e-7");
    EXPECT_EQ(actionscript::NumberToString(0.000001), "0.000001");
    EXPECT_EQ(actionscript::NumberToString(123456789012), "123456789012");
}

}  // namespace
