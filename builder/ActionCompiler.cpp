/*
 * Compiles one ActionScript text into a serialized DoAction tag, gathering the compiler's
 * diagnostics into a log that can also go to a file. RawActionRecord writes the compiled bytes
 * unchanged, and CompileScript is the default step, targeting version 5.
 */
#include "builder/ActionCompiler.h"

#include <sstream>
#include <string>

#include "platform/FileSystem.h"
#include "actionscript/ActionScriptCompiler.h"

std::ostream& RawActionRecord::Write(std::ostream& out) {
  if (dataLength > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(dataLength));
  return out;
}

ActionCompileResult CActionCompiler::Compile(const std::string& script) const {
  actionscript::Options options;
  // Any version other than 4 gets the Flash 5 grammar; 6, for example, compiles as 5.
  options.targetVersion = m_nTargetVersion == 4 ? 4 : 5;
  const actionscript::Result compiled = actionscript::Compile(script, options);

  ActionCompileResult result;
  result.compiled = compiled.ok;
  for (const actionscript::Diagnostic& d : compiled.diagnostics) result.log += actionscript::FormatDiagnostic(d) + "\n";
  if (!m_strLogPath.empty()) ReplaceFileContent(m_strLogPath, result.log);  // a log that cannot be written is skipped

  FlashTagDoAction tag;
  // The record points into compiled.bytes, which must outlive tag.Write below.
  RawActionRecord record(compiled.bytes.data(), static_cast<uint32_t>(compiled.bytes.size()));
  // A failed compile still gives a DoAction tag, but with no actions.
  if (compiled.ok) tag.AddAction(&record);
  std::ostringstream out;
  tag.Write(out);
  result.tag = std::move(out).str();
  return result;
}

namespace builder {

ActionCompileResult CompileScript(const std::string& script) { return CActionCompiler().SetTargetVersion(5).Compile(script); }

}  // namespace builder
