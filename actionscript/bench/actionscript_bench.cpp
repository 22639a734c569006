// Compile throughput of the ActionScript compiler.
//   actionscript_bench [player source files...]
// Prints MB/s for a 1 MB and a 10 MB script of builder-style statements, the ratio of their
// compile times (close to 10 when nothing is quadratic), and MB/s over the given player sources.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "actionscript/ActionScriptCompiler.h"

namespace {

// Statements in the forms the presentation builder writes for a slide.
std::string BuilderScript(size_t bytes) {
    std::string s = "_root.convertedWithTavelo = 'yes';\n_root.initSlide(720,540);\nanimations = new Array();\n";
    int n = 0;
    while (s.size() < bytes) {
        ++n;
        std::string i = std::to_string(n);
        s += "mc = _root.createObject('','obj" + i + "'," + i + ",12.5,40);\n";
        s += "wordsArray = new Array();\n";
        s += "word = {pFont:'Arial',pSize:'24',pBold:'0',pItalic:'0',pUnderline:'0',pColorRGB:'0x000000',"
             "pHyperlink:'False',pContent:'Word number " + i + " of the slide text'};\n";
        s += "wordsArray.push(word);\n";
        s += "paragraph1 = {pIndent:'1',pAlignment:'left',pSpaceBefore:'0',pSpaceWithin:'1',pSpaceAfter:'0',"
             "words:wordsArray,pBullet:{bType:'ppBulletUnnumbered',bStyle:'ppBulletTradChinPeriod',"
             "bCharacter:'8226',bRelativeSize:'1',bStartValue:'1',bFont:'Arial',bColor:'0x00CC9'}};\n";
        s += "paragraphs = new Array();\nparagraphs.push(paragraph1);\n";
        s += "ruler = new Array();\nruler.push({rFirstMargin:0,rLeftMargin:0});\n";
        s += "tabStopLeft = new Array();\ntabStopLeft.push(36);\n";
        s += "_root.createText('','Text " + i + "'," + i + ",'36','" + i + "','648','72.5','1','0',ruler,tabStopLeft,paragraphs);\n";
        s += "background = {Type:'FillSolid',BackgroundColor:'0x3366FF'};\n";
        s += "_root.createAutoShape('','Rectangle " + i + "','" + i + "','10','20','300','200','0','Rectangle',"
             "background,100,'true','Solid','0x00000','1','true','','0:0');\n";
        s += "mc._visible = false;\nanimation" + i + " = {mc:mc,AnimationOrder:" + i +
             ",AdvanceMode:'ppAdvanceOnTime',EntryEffect:'ppEffectFlyFromLeft',AfterEffect:'ppAfterEffectNothing',"
             "AnimateBackground:'',TextLevelEffect:'ppAnimateLevelNone',AdvanceTime:'0'};\n";
        s += "_root.createImage('','Picture " + i + "'," + i + ",'Images\\\\image" + i + ".jpg',10,20,300,200);\n";
    }
    s += "_root.TryToCreateAnimation(animations,true);\n";
    return s;
}

// Best of a few runs, in seconds.
double TimeCompile(const std::string& script, bool& ok) {
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        auto start = std::chrono::steady_clock::now();
        actionscript::Result r = actionscript::Compile(script);
        auto end = std::chrono::steady_clock::now();
        ok = r.ok;
        if (!r.ok && !r.diagnostics.empty())
            std::fprintf(stderr, "%s\n", actionscript::FormatDiagnostic(r.diagnostics[0]).c_str());
        best = std::min(best, std::chrono::duration<double>(end - start).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string small = BuilderScript(1 << 20);
    const std::string large = BuilderScript(10 << 20);
    bool ok1 = false, ok10 = false;
    const double t1 = TimeCompile(small, ok1);
    const double t10 = TimeCompile(large, ok10);
    if (!ok1 || !ok10) {
        std::fprintf(stderr, "the builder-style script did not compile\n");
        return 1;
    }
    const double mb1 = small.size() / 1048576.0, mb10 = large.size() / 1048576.0;
    std::printf("builder statements  %6.2f MB  %8.3f s  %8.1f MB/s\n", mb1, t1, mb1 / t1);
    std::printf("builder statements  %6.2f MB  %8.3f s  %8.1f MB/s\n", mb10, t10, mb10 / t10);
    std::printf("time(10 MB) / time(1 MB) = %.2f (linear: about %.2f)\n", t10 / t1, mb10 / mb1);

    if (argc > 1) {
        std::string all;
        for (int i = 1; i < argc; ++i) {
            std::ifstream in(argv[i], std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 2;
            }
            std::ostringstream text;
            text << in.rdbuf();
            bool ok = false;
            double t = TimeCompile(text.str(), ok);
            if (!ok) std::fprintf(stderr, "%s did not compile\n", argv[i]);
            all += text.str();
            std::printf("%-40s %8zu bytes  %8.4f s\n", argv[i], text.str().size(), t);
        }
        // the sources repeated to about 10 MB, so the time is measurable
        std::string repeated;
        while (repeated.size() < (10u << 20) && !all.empty()) repeated += all;
        // each copy redefines the same functions; wrap copies so they stay valid statements
        bool ok = false;
        double t = TimeCompile(repeated, ok);
        if (ok) std::printf("player sources x%zu   %6.2f MB  %8.3f s  %8.1f MB/s\n", repeated.size() / all.size(),
                            repeated.size() / 1048576.0, t, repeated.size() / 1048576.0 / t);
        else std::printf("player sources repeated did not compile as one script\n");
    }
    return 0;
}
