// Writes a movie laid out as the builder writes slide, master and background movies, from a script:
//   make_slide_movie slide|master|background WIDTH HEIGHT script.as out.swf
// slide: SetBackgroundColor, DoAction(script), End. master and background: SetBackgroundColor,
// DoAction("stop();"), ShowFrame, DoAction(script), End. Version 5, 15.8 frames a second, one frame.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "actionscript/ActionScriptCompiler.h"
#include "swf/FlashAction.h"
#include "swf/FlashControlTags.h"
#include "swf/FlashMovie.h"

namespace {

// Compiles the script and prints every diagnostic, warnings included, prefixed with name so the
// caller can tell which script it came from; only a successful compile appends a DoAction tag to
// body, and a failure returns false so the caller stops before writing any file.
bool WriteScript(std::ostream& body, const std::string& script, const std::string& name) {
    actionscript::Result result = actionscript::Compile(script);
    for (const actionscript::Diagnostic& d : result.diagnostics) {
        std::cerr << name << ": " << actionscript::FormatDiagnostic(d) << "\n";
    }
    if (!result.ok) return false;
    FlashTagDoAction(result.bytes).Write(body);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: make_slide_movie slide|master|background WIDTH HEIGHT script.as out.swf\n";
        return 2;
    }
    const std::string kind = argv[1];
    if (kind != "slide" && kind != "master" && kind != "background") {
        std::cerr << "make_slide_movie: unknown kind " << kind << "\n";
        return 2;
    }
    // atoi yields 0 for text that is not a number, so a size that cannot be read is not refused
    // here.
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    std::ifstream in(argv[4], std::ios::binary);
    if (!in) {
        std::cerr << "make_slide_movie: cannot read " << argv[4] << "\n";
        return 1;
    }
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // Collects only the tags, in playing order; the version, size, rate and frame count go to
    // WriteMovieFile separately.
    std::ostringstream body(std::ios::binary);
    FlashTagBackgroundColor(0, 0, 0).Write(body);
    // Master and background movies get a compiled stop(); and a ShowFrame ahead of the given
    // script; slide movies get neither.
    if (kind != "slide") {
        if (!WriteScript(body, "stop();\n", "stop")) return 1;
        FlashTagShowFrame().Write(body);
    }
    // An empty script file writes no DoAction tag at all rather than an empty one.
    if (!script.empty() && !WriteScript(body, script, argv[4])) return 1;
    FlashTagEnd().Write(body);
    const std::string error =
        WriteMovieFile(argv[5], MovieSettings(5, width * 20, height * 20, 15.8, 1), body.view());
    if (!error.empty()) {
        std::cerr << "make_slide_movie: " << error << "\n";
        return 1;
    }
    return 0;
}
