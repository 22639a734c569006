#include "builder/ActionCompiler.h"

#include <string>

#include "FileSystem.h"
#include "actionscript/ActionScriptCompiler.h"

std::ostream& RawActionRecord::Write(std::ostream& out) {
  if (dataLength > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(dataLength));
  return out;
}

bool CActionCompiler::Compile(const char* script, std::ostream& stream) {
  actionscript::Options options;
  options.targetVersion = m_nTargetVersion == 4 ? 4 : 5;
  actionscript::Result result = actionscript::Compile(script ? script : "", options);

  // Replaced at each compile, so it holds the diagnostics of the last one only.
  m_strLog.clear();
  for (const actionscript::Diagnostic& d : result.diagnostics) m_strLog += actionscript::FormatDiagnostic(d) + "\n";
  if (!m_strLogPath.empty()) ReplaceFileContent(m_strLogPath, m_strLog);  // a log that cannot be written is skipped

  FlashTagDoAction tag;
  RawActionRecord record(result.bytes.data(), static_cast<uint32_t>(result.bytes.size()));
  if (result.ok) tag.AddAction(&record);
  tag.Write(stream);
  return result.ok;
}
