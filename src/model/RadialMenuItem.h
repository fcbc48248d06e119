#pragma once

#include "model/ButtonAction.h"
#include "model/DecodeResult.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace corvane {

// One slice of the radial action menu.
struct RadialMenuItem {
  QUuid id;
  QString label;
  // Symbol name; drawing it is the views' business.
  QString systemImage;
  ButtonAction action = ButtonAction::doNothing();
  // Hexadecimal colour text, kept as written; no built-in slice sets one.
  std::optional<QString> colorHex;

  // The eight default slices; ids are made once per process.
  static const std::vector<RadialMenuItem>& defaults();

  QJsonObject toJson() const;
  static DecodeResult<RadialMenuItem> fromJson(const QJsonValue& value);

  friend bool operator==(const RadialMenuItem&, const RadialMenuItem&) = default;
};

size_t qHash(const RadialMenuItem& item, size_t seed = 0) noexcept;

}  // namespace corvane
