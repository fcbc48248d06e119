// Feeds arbitrary bytes to the settings file decoder as the store reads the file: each value of
// the top-level object is decoded, and what decodes is written and read back. Any crash, leak or
// sanitizer report is a bug.

#include "model/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  const QJsonObject root = QJsonDocument::fromJson(bytes).object();
  for (auto it = root.begin(); it != root.end(); ++it) {
    const std::optional<UserDefaults::Value> value = UserDefaults::decode(it.value());
    if (!value) continue;
    // What the store writes must read back.
    const std::optional<UserDefaults::Value> again = UserDefaults::decode(UserDefaults::encode(*value));
    if (!again || again->index() != value->index()) std::abort();
    if (const double* d = std::get_if<double>(&*value)) {
      const double back = std::get<double>(*again);
      if (!(back == *d || (std::isnan(back) && std::isnan(*d)))) std::abort();
    } else if (!(*again == *value)) {
      std::abort();
    }
  }
  return 0;
}
