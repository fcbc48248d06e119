#pragma once

#include "model/DecodeResult.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <vector>

namespace corvane {

// One key standing for another, both by their key-table names ("Caps Lock" → "Escape").
struct KeySubstitution {
  QUuid id;
  QString sourceKey;
  QString targetKey;

  // All three keys are required; the id is the upper-case 36-character UUID text.
  QJsonObject toJson() const;
  static DecodeResult<KeySubstitution> fromJson(const QJsonValue& value);

  // The default list, Caps Lock → Escape, built afresh with a new id at every call.
  static std::vector<KeySubstitution> defaults();

  friend bool operator==(const KeySubstitution&, const KeySubstitution&) = default;
};

}  // namespace corvane
