// Feeds arbitrary text to the parser of the crash report an earlier run left behind (by the time
// it is read, the file is outside input). Any crash, leak or sanitizer report is a bug.

#include "diagnostics/CrashReporter.h"

#include <cstddef>
#include <cstdint>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const CrashReportSummary summary = CrashReporter::parseCrashReport(text);
  (void)summary;
  return 0;
}
