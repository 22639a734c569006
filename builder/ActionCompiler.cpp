#include "builder/ActionCompiler.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "actionscript/ActionScriptCompiler.h"

std::ostream& RawActionRecord::Write(std::ostream& out) {
  if (dataLength > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(dataLength));
  return out;
}

namespace {

std::string CompilerLogPath() {
  const char* folder = std::getenv("TMPDIR");
  std::string path = folder && *folder ? folder : "/tmp";
  if (path.back() != '/') path += '/';
  return path + "asoutput.log";
}

}  // namespace

bool CActionCompiler::Compile(const char* script, std::ostream& stream) {
  // Truncated at each compile, so it holds the diagnostics of the last one only.
  std::FILE* log = std::fopen(CompilerLogPath().c_str(), "w");

  actionscript::Options options;
  options.targetVersion = m_nTargetVersion == 4 ? 4 : 5;
  actionscript::Result result = actionscript::Compile(script ? script : "", options);

  if (log) {
    for (const actionscript::Diagnostic& d : result.diagnostics)
      std::fprintf(log, "%s\n", actionscript::FormatDiagnostic(d).c_str());
  }

  FlashTagDoAction tag;
  RawActionRecord record(result.bytes.data(), static_cast<uint32_t>(result.bytes.size()));
  if (result.ok) tag.AddAction(&record);
  tag.Write(stream);

  if (log) std::fclose(log);
  return result.ok;
}
