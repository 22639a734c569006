/*
 * Compiles a script by parsing one top-level statement at a time, generating its actions into the
 * assembler, letting the assembler write out a batch, and then freeing that statement's tree.
 * Finish joins everything into the result. Every failure returns ok false, empty bytes and at
 * least one diagnostic.
 */
#include "actionscript/ActionScriptCompiler.h"

#include "actionscript/Assembler.h"
#include "actionscript/CodeGen.h"
#include "actionscript/Parser.h"

namespace actionscript {

Result Compile(std::string_view script, const Options& options) {
    Result result;
    if (options.targetVersion != 4 && options.targetVersion != 5) {
        result.diagnostics.push_back(Diagnostic{0, "the target version must be 4 or 5"});
        return result;
    }
    try {
        // Each top-level statement is compiled as soon as it is parsed, so the tree never
        // holds more than one statement of a long script.
        Arena strings, nodes;
        Parser parser(script, strings, nodes, options.utf8Strings, options.maxNestingDepth);
        Assembler assembler(options.targetVersion >= 5, options.constantPool, script.size());
        CodeGen generator(assembler, options);
        while (Stmt* statement = parser.ParseNext()) {
            generator.TopLevel(statement);
            assembler.Flush(parser.Position());
            // Only the node arena is reset; the strings arena, which the parser also fills, is
            // kept until Finish.
            nodes.Reset();
        }
        if (!assembler.Finish(result.bytes, result.diagnostics)) {
            // Finish appends bytes even when it fails, so they are dropped here.
            result.bytes.clear();
            return result;
        }
    } catch (const SyntaxError& error) {
        result.bytes.clear();
        result.diagnostics.push_back(Diagnostic{error.line, error.message});
        return result;
    } catch (const std::bad_alloc&) {
        result.bytes.clear();
        result.diagnostics.push_back(Diagnostic{0, "out of memory"});
        return result;
    }
    result.ok = true;
    return result;
}

std::string FormatDiagnostic(const Diagnostic& diagnostic) {
    return "line " + std::to_string(diagnostic.line) + ": " + diagnostic.message;
}

}  // namespace actionscript
