// ActionScript 1 compiler: script text in, SWF action bytes (without the closing ActionEnd) out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace actionscript {

struct Options {
    // 5: the Flash 5 grammar and action set; 4: the Flash 4 subset (no objects, no functions).
    int targetVersion = 5;
    // How \uHHHH escapes are written into string constants: UTF-8 (movies of version 6 on)
    // or Windows-1252 (older movies). Other bytes of the script pass through unchanged.
    bool utf8Strings = false;
    // Collect repeated strings into one ActionConstantPool (version 5 only).
    bool constantPool = true;
    // Deepest nesting of statements and expressions accepted; deeper input is a diagnostic.
    int maxNestingDepth = 400;
};

struct Diagnostic {
    int line = 0;          // 1-based line of the script
    std::string message;   // the reason, in English
};

struct Result {
    bool ok = false;                      // true when the script compiled
    std::vector<uint8_t> bytes;           // the actions; empty when not ok
    std::vector<Diagnostic> diagnostics;  // empty when ok
};

// Compiles one script. Thread-safe: every call keeps its own state.
Result Compile(std::string_view script, const Options& options = Options());

// "line N: reason"
std::string FormatDiagnostic(const Diagnostic& diagnostic);

}  // namespace actionscript
