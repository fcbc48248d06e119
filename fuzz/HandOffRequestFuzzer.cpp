// Feeds arbitrary bytes to the decoder of what a later start sends the running instance. Whatever
// decodes must encode to a request that decodes to the same list.

#include "launcher/HandOffRequest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  const std::optional<QStringList> urls = HandOffRequest::decode(bytes);
  if (!urls) return 0;
  const QByteArray again = HandOffRequest::encode(*urls);
  if (again.size() <= HandOffRequest::kMaxBytes && HandOffRequest::decode(again) != urls) std::abort();
  return 0;
}
