/*
 * Converts one feedback submission into its outgoing forms and reads it back from JSON.
 * toDictionary() builds the relay's form fields and embeds the results of buttonsSummary() and
 * diagnosticReportText(), with placeholders for what is absent. toJson() and fromJson() form a
 * separate pair that keeps the raw values, so blank texts stay blank and absent optionals stay
 * absent. A new field has to be added to both of these, and to the form or the report if support
 * should see it.
 */
#include "diagnostics/FeedbackPayload.h"

#include "model/JsonCoding.h"

#include <QJsonArray>
#include <QSysInfo>

#include <algorithm>

namespace corvane {

namespace {

const QString kNotAvailable = QStringLiteral("N/A");

// The fallback applies only when there is no value; a present but empty text is returned as it is.
QString orText(const std::optional<QString>& value, const QString& fallback) {
  return value ? *value : fallback;
}

QString idOr(const std::optional<int64_t>& id, const QString& fallback) {
  return id ? FeedbackPayload::idText(*id) : fallback;
}

}  // namespace

// Pads with zeros to four digits and never cuts: 1133 is 46d in hexadecimal and becomes "0x046D",
// while a five-digit value keeps all five. The prefix is added after the upper-casing, so its x
// stays small.
QString FeedbackPayload::idText(int64_t id) {
  return QStringLiteral("0x") + QString::number(id, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// Qt reports the processor the program was built for, not the one it runs on; only arm64 gets a
// longer wording.
QString FeedbackPayload::buildArchitecture() {
  const QString arch = QSysInfo::buildCpuArchitecture();
  if (arch == QLatin1String("arm64")) return QStringLiteral("ARM (arm64)");
  return arch;
}

std::map<QString, QString> FeedbackPayload::toDictionary(const QString& noReplyEmail) const {
  const QString topicText = toString(topic);
  // An empty subject falls back to the topic, which then appears twice in the "_subject" line. A
  // subject of spaces is not empty and is kept.
  const QString subjectText = subject.isEmpty() ? topicText : subject;
  // Passing both texts to a single arg() call fills the placeholders in one pass, so a "%1" typed
  // by the user in the subject stays as typed. Chained calls would replace it.
  return {
      {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Corvane User") : name},
      {QStringLiteral("email"), email.isEmpty() ? noReplyEmail : email},
      {QStringLiteral("_subject"), QStringLiteral("[Corvane %1] %2").arg(topicText, subjectText)},
      {QStringLiteral("_captcha"), QStringLiteral("false")},
      {QStringLiteral("_template"), QStringLiteral("table")},
      {QStringLiteral("topic"), topicText},
      {QStringLiteral("subject"), subjectText},
      {QStringLiteral("message"), message},
      {QStringLiteral("support_id"), supportId},
      {QStringLiteral("mouse_model"), selectedDeviceName},
      {QStringLiteral("manufacturer"), manufacturer},
      {QStringLiteral("hardware_id"), orText(hardwareIdentifier, kNotAvailable)},
      {QStringLiteral("vendor_id"), idOr(vendorID, kNotAvailable)},
      {QStringLiteral("product_id"), idOr(productID, kNotAvailable)},
      {QStringLiteral("transport"), orText(transport, kNotAvailable)},
      {QStringLiteral("hardware_profile"), orText(assignedProfile, kNotAvailable)},
      {QStringLiteral("macos_version"), macOSVersion},
      {QStringLiteral("architecture"), architecture},
      {QStringLiteral("app_version"), appVersion},
      {QStringLiteral("detected_buttons"), buttonsSummary()},
      {QStringLiteral("full_technical_report"), diagnosticReportText()},
  };
}

// Repeated presses count once: Left, Back, Left gives "Back, Left".
QString FeedbackPayload::buttonsSummary() const {
  if (testedButtons.empty()) return QStringLiteral("No buttons tested during session.");
  QStringList labels;
  for (const TestedButtonEvent& event : testedButtons)
    if (!labels.contains(event.label)) labels << event.label;
  std::sort(labels.begin(), labels.end());  // code-unit order: the same on every locale
  return labels.join(QStringLiteral(", "));
}

// Collects the report line by line and joins the lines at the end, so there is no trailing newline
// of its own. Blank name and email get other placeholders here than in the form fields, and the
// subject is printed as entered, even when empty.
QString FeedbackPayload::diagnosticReportText() const {
  QStringList lines;
  lines << QStringLiteral("Corvane Hardware & Feedback Diagnostic") << QString(40, QLatin1Char('-'))
        << QStringLiteral("Topic: ") + toString(topic) << QStringLiteral("Subject: ") + subject
        << QStringLiteral("Sender: %1 (%2)")
               .arg(name.isEmpty() ? QStringLiteral("Anonymous") : name,
                    email.isEmpty() ? QStringLiteral("No Email Provided") : email)
        << QStringLiteral("Support ID: ") + supportId << QStringLiteral("OS Version: ") + macOSVersion
        << QStringLiteral("Architecture: ") + architecture << QStringLiteral("Corvane Version: ") + appVersion
        << QString() << QStringLiteral("Mouse Hardware Profile:")
        << QStringLiteral("- Device Name: ") + selectedDeviceName
        << QStringLiteral("- Manufacturer: ") + manufacturer
        << QStringLiteral("- Hardware ID: ") + orText(hardwareIdentifier, kNotAvailable)
        << QStringLiteral("- Vendor ID: ") + idOr(vendorID, kNotAvailable)
        << QStringLiteral("- Product ID: ") + idOr(productID, kNotAvailable)
        << QStringLiteral("- Transport: ") + orText(transport, kNotAvailable)
        << QStringLiteral("- Active Profile: ") + orText(assignedProfile, QStringLiteral("None")) << QString()
        << QStringLiteral("Captured Button Events (%1 triggers recorded):").arg(testedButtons.size());
  if (testedButtons.empty()) lines << QStringLiteral("None");
  // Lists each recorded event in order, repeats included, so the number of bullets matches the
  // count in the heading above; buttonsSummary() drops the repeats.
  for (const TestedButtonEvent& event : testedButtons)
    lines << QStringLiteral("  \u2022 %1 [%2]").arg(event.label, event.trigger);
  // The user's text comes last because it may run over several lines, which would otherwise blend
  // into the fields after it.
  lines << QString() << QStringLiteral("User Notes:") << message;
  return lines.join(QLatin1Char('\n'));
}

QJsonObject FeedbackPayload::toJson() const {
  QJsonArray buttons;
  for (const TestedButtonEvent& event : testedButtons) buttons.append(event.toJson());
  // The topic is stored as the text of toString(), which fromJson() hands to fromString(); the two
  // must stay inverse for saved payloads to load.
  QJsonObject object{{QStringLiteral("topic"), toString(topic)},
                     {QStringLiteral("name"), name},
                     {QStringLiteral("email"), email},
                     {QStringLiteral("subject"), subject},
                     {QStringLiteral("message"), message},
                     {QStringLiteral("selectedDeviceName"), selectedDeviceName},
                     {QStringLiteral("manufacturer"), manufacturer},
                     {QStringLiteral("testedButtons"), buttons},
                     {QStringLiteral("macOSVersion"), macOSVersion},
                     {QStringLiteral("appVersion"), appVersion},
                     {QStringLiteral("architecture"), architecture},
                     {QStringLiteral("supportId"), supportId}};
  // The cast selects the 64-bit constructor of QJsonValue, since int64_t is a different type from
  // qint64 on some platforms and the call would be ambiguous there.
  if (vendorID) object.insert(QStringLiteral("vendorID"), qint64(*vendorID));
  if (productID) object.insert(QStringLiteral("productID"), qint64(*productID));
  if (transport) object.insert(QStringLiteral("transport"), *transport);
  if (hardwareIdentifier) object.insert(QStringLiteral("hardwareIdentifier"), *hardwareIdentifier);
  if (assignedProfile) object.insert(QStringLiteral("assignedProfile"), *assignedProfile);
  return object;
}

// Decodes the whole payload or returns an error, never a partly filled one. The topic is settled
// first because it needs a second step, from text to enumerator.
DecodeResult<FeedbackPayload> FeedbackPayload::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"feedback payload");
  if (!object) return object.error();
  const QJsonObject& o = *object;
  auto topicText = json::string(o, u"topic");
  if (!topicText) return topicText.error();
  const std::optional<FeedbackTopic> topic = fromString<FeedbackTopic>(*topicText);
  // An unknown topic is an error and does not fall back to the struct's default.
  if (!topic) return DecodeError{QStringLiteral("topic: unknown value \"%1\"").arg(*topicText)};
  // These reads only store their results. None may be dereferenced before the joint check below
  // has passed.
  auto name = json::string(o, u"name");
  auto email = json::string(o, u"email");
  auto subject = json::string(o, u"subject");
  auto message = json::string(o, u"message");
  auto device = json::string(o, u"selectedDeviceName");
  auto manufacturer = json::string(o, u"manufacturer");
  auto vendor = json::optionalField(o, u"vendorID", json::asInteger<int64_t>);
  auto product = json::optionalField(o, u"productID", json::asInteger<int64_t>);
  auto transport = json::optionalField(o, u"transport", json::asString);
  auto hardware = json::optionalField(o, u"hardwareIdentifier", json::asString);
  auto profile = json::optionalField(o, u"assignedProfile", json::asString);
  auto buttonsArray = json::array(o, u"testedButtons");
  auto os = json::string(o, u"macOSVersion");
  auto app = json::string(o, u"appVersion");
  auto arch = json::string(o, u"architecture");
  auto support = json::string(o, u"supportId");
  if (auto error = json::firstError(name, email, subject, message, device, manufacturer, vendor, product,
                                    transport, hardware, profile, buttonsArray, os, app, arch, support))
    return *error;
  // Needs the array itself, so it can run only after that check.
  auto buttons = json::decodeArray<TestedButtonEvent>(*buttonsArray, TestedButtonEvent::fromJson);
  // The field's name goes along with the inner error, so the message can tell where in the payload
  // it arose.
  if (!buttons) return json::within(u"testedButtons", buttons.error());
  // The values are matched to the members by position. They must follow the declaration order of
  // the struct: most are plain strings, so two swapped neighbours would still compile.
  return FeedbackPayload{*topic,
                         *name,
                         *email,
                         *subject,
                         *message,
                         *device,
                         *manufacturer,
                         *vendor,
                         *product,
                         *transport,
                         *hardware,
                         *profile,
                         std::move(buttons).value(),
                         *os,
                         *app,
                         *arch,
                         *support};
}

}  // namespace corvane
