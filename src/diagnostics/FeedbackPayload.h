#pragma once

#include "diagnostics/FeedbackTopic.h"
#include "diagnostics/TestedButtonEvent.h"
#include "model/DecodeResult.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace corvane {

// What one feedback submission carries: topic, sender, text, the mouse
// concerned and the system facts support needs to answer.
struct FeedbackPayload {
  FeedbackTopic topic = FeedbackTopic::general;
  QString name;
  QString email;
  QString subject;
  QString message;
  QString selectedDeviceName;
  QString manufacturer;
  std::optional<int64_t> vendorID;
  std::optional<int64_t> productID;
  std::optional<QString> transport;
  std::optional<QString> hardwareIdentifier;
  std::optional<QString> assignedProfile;
  std::vector<TestedButtonEvent> testedButtons;
  // The operating system's version text (the relay's field keeps its historical name).
  QString macOSVersion;
  QString appVersion;
  QString architecture;
  QString supportId;

  // The 21 form fields posted to the form relay; `noReplyEmail` stands in for a
  // blank reply address.
  std::map<QString, QString> toDictionary(const QString& noReplyEmail) const;
  // The distinct labels of the tested buttons, sorted, or a sentence saying there are none.
  QString buttonsSummary() const;
  // The plain-text hardware and feedback report carried in the form fields.
  QString diagnosticReportText() const;

  // "0x" and at least four upper-case hexadecimal digits ("0x046D").
  static QString idText(int64_t id);
  // This build's processor, as the report names it ("x86_64", "ARM (arm64)").
  static QString buildArchitecture();

  // Every field under its own name; absent optionals are left out.
  QJsonObject toJson() const;
  static DecodeResult<FeedbackPayload> fromJson(const QJsonValue& value);

  friend bool operator==(const FeedbackPayload&, const FeedbackPayload&) = default;
};

}  // namespace corvane
