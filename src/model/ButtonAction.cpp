/*
 * Names, labels, stores and hashes the action bound to a trigger. The variant's index serves as
 * the Kind, and the Kind in turn indexes the table of JSON names, so the enum, the variant and the
 * table must keep the same order. In JSON an action is an object with one alternative's name as
 * key and its payload, if it has one, under "_0".
 */
#include "model/ButtonAction.h"

#include "model/JsonCoding.h"

#include <array>

namespace corvane {

namespace {

// Reordering these or changing their text changes how stored actions are read.
constexpr std::array<const char16_t*, 4> kKindNames = {u"keyboardShortcut", u"systemAction", u"doNothing",
                                                       u"passThrough"};

QString kindName(ButtonAction::Kind kind) {
  return QString::fromUtf16(kKindNames[static_cast<size_t>(kind)]);
}

}  // namespace

QString ButtonAction::id() const {
  // The kind comes from the variant's index, so the payload dereferenced in each case is present.
  switch (kind()) {
    case Kind::keyboardShortcut:
      return QStringLiteral("ks-") + shortcut()->id();
    case Kind::systemAction:
      return QStringLiteral("sa-") + toString(*asSystemAction());
    case Kind::doNothing:
      return QStringLiteral("doNothing");
    case Kind::passThrough:
      return QStringLiteral("passThrough");
  }
  return {};
}

QString ButtonAction::displayName() const {
  switch (kind()) {
    case Kind::keyboardShortcut:
      return shortcut()->displayName();
    case Kind::systemAction:
      return corvane::displayName(*asSystemAction());
    case Kind::doNothing:
      return QStringLiteral("Do Nothing");
    case Kind::passThrough:
      return QStringLiteral("Pass Through");
  }
  return {};
}

QJsonObject ButtonAction::toJson() const {
  QJsonObject payload;
  // At most one of these two tests succeeds. For the kinds without a payload both fail and the
  // object stays empty, giving {"doNothing":{}}.
  if (const KeyShortcut* keys = shortcut()) payload.insert(QStringLiteral("_0"), keys->toJson());
  if (auto action = asSystemAction()) payload.insert(QStringLiteral("_0"), corvane::toJson(*action));
  return QJsonObject{{kindName(kind()), payload}};
}

DecodeResult<ButtonAction> ButtonAction::fromJson(const QJsonValue& value) {
  auto outer = json::asObject(value, u"action");
  if (!outer) return outer.error();
  // Keys other than the four alternative names are ignored.
  std::optional<Kind> found;
  // Counting catches both bad cases: {} gives 0, and {"doNothing":{},"passThrough":{}} gives 2.
  int count = 0;
  for (size_t i = 0; i < kKindNames.size(); ++i) {
    if (outer->contains(QStringView(kKindNames[i]))) {
      found = static_cast<Kind>(i);
      ++count;
    }
  }
  if (count != 1) return DecodeError{QStringLiteral("Invalid number of keys found, expected one.")};

  const QString name = kindName(*found);
  // The value has to be an object even for doNothing and passThrough, though whatever it contains
  // is then ignored.
  auto inner = json::asObject(outer->value(name), name);
  if (!inner) return inner.error();
  switch (*found) {
    case Kind::keyboardShortcut: {
      auto payload = json::required(*inner, u"_0");
      if (!payload) return json::within(name, payload.error());
      auto keys = KeyShortcut::fromJson(*payload);
      if (!keys) return json::within(name, keys.error());
      return keyboardShortcut(std::move(keys).value());
    }
    case Kind::systemAction: {
      auto payload = json::required(*inner, u"_0");
      if (!payload) return json::within(name, payload.error());
      auto action = systemActionFromJson(*payload);
      if (!action) return json::within(name, action.error());
      return systemAction(*action);
    }
    case Kind::doNothing:
      return doNothing();
    case Kind::passThrough:
      return passThrough();
  }
  return DecodeError{QStringLiteral("Invalid number of keys found, expected one.")};
}

// Hashing the kind first separates doNothing from passThrough, which have no payload to differ by.
size_t qHash(const ButtonAction& action, size_t seed) noexcept {
  seed = qHashMulti(seed, static_cast<int>(action.kind()));
  if (const KeyShortcut* keys = action.shortcut()) return qHash(*keys, seed);
  if (auto system = action.asSystemAction()) return qHash(*system, seed);
  return seed;
}

}  // namespace corvane
