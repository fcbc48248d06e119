#pragma once

#include "model/DecodeResult.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace corvane {

// One line of release notes in the release feed.
struct ReleaseHighlight {
  std::optional<QString> category;
  QString text;

  bool operator==(const ReleaseHighlight&) const = default;

  // Always the object form; `category` only when present.
  QJsonObject toJson() const;
  // An object with "text" (and optionally "category"), or a bare string that
  // becomes the text. An object without "text" fails.
  static DecodeResult<ReleaseHighlight> fromJson(const QJsonValue& value);
};

}  // namespace corvane
