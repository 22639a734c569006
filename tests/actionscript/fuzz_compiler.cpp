// libFuzzer target: any bytes, both grammars; the compiler must answer without crashing or hanging.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "actionscript/ActionScriptCompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    for (int version : {5, 4}) {
        actionscript::Options options;
        options.targetVersion = version;
        options.utf8Strings = size % 2 == 0;
        actionscript::Result result = actionscript::Compile(script, options);
        if (result.ok == result.diagnostics.empty()) continue;
        __builtin_trap();  // ok and diagnostics must agree
    }
    return 0;
}
