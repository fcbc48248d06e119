/*
 * Converts between the list of URLs and the JSON bytes that travel over the socket; decoding takes
 * either the whole request or nothing.
 */
#include "launcher/HandOffRequest.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace corvane::HandOffRequest {

QByteArray encode(const QStringList& urls) {
  return QJsonDocument(QJsonArray::fromStringList(urls)).toJson(QJsonDocument::Compact);
}

std::optional<QStringList> decode(const QByteArray& bytes) {
  // Checked before parsing, so an oversized request costs no parser work; exactly 262144 bytes
  // still pass.
  if (bytes.size() > kMaxBytes) return std::nullopt;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  // Empty input is a parse error and gives none, whereas "[]" is valid and gives an empty list.
  if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
  QStringList urls;
  for (const QJsonValue& value : document.array()) {
    // One element of another type rejects the whole request: ["a", 1] gives none, not a list with
    // just "a".
    if (!value.isString()) return std::nullopt;
    urls << value.toString();
  }
  return urls;
}

}  // namespace corvane::HandOffRequest
