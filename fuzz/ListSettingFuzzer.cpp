// Feeds arbitrary bytes to the decoders of the list settings (a JSON array of records, as stored):
// every element is decoded as each record type, and what decodes is written and read back. Any
// crash, leak or sanitizer report is a bug.

#include "model/AppException.h"
#include "model/ButtonMapping.h"
#include "model/FunctionKeyMapping.h"
#include "model/GestureRule.h"
#include "model/KeySubstitution.h"
#include "model/RadialMenuItem.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace corvane;

namespace {

template <typename T>
void decodeAs(const QJsonValue& value) {
  DecodeResult<T> row = T::fromJson(value);
  if (!row.ok()) return;
  // What the store writes must read back.
  if (!T::fromJson(row->toJson()).ok()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const QJsonValue& value : QJsonDocument::fromJson(bytes).array()) {
    decodeAs<ButtonMapping>(value);
    decodeAs<FunctionKeyMapping>(value);
    decodeAs<KeySubstitution>(value);
    decodeAs<AppException>(value);
    decodeAs<GestureRule>(value);
    decodeAs<RadialMenuItem>(value);
  }
  return 0;
}
