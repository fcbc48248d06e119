// Feeds arbitrary bytes to the release feed decoder and picks the release it would offer. Any
// crash, leak or sanitizer report is a bug.

#include "diagnostics/ReleaseItem.h"
#include "diagnostics/UpdateVersion.h"

#include <cstddef>
#include <cstdint>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  const DecodeResult<std::vector<ReleaseItem>> feed = ReleaseItem::feedFromJson(bytes);
  if (!feed.ok()) return 0;
  if (const std::optional<ReleaseItem> pick = ReleaseItem::pickOffered(*feed))
    (void)UpdateVersion::isRemoteVersionNewer(pick->gitTag, QStringLiteral("v26.9.20.01"));
  return 0;
}
