/*
 * Pins the texts a feedback payload turns into: topic names, relay form fields, the readable
 * technical report and JSON. Most tests start either from one fully filled payload or from an
 * empty one, so that values and fallbacks are checked apart. The form fields embed the technical
 * report, whose wording has its own tests. The fallbacks differ by output: what is blank in one
 * may be replaced in another.
 */
#include "QtPrinters.h"
#include "diagnostics/FeedbackPayload.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Every optional field is set here but testedButtons stays empty, so tests that need button events
// add their own.
FeedbackPayload fullPayload() {
  FeedbackPayload p;
  p.topic = FeedbackTopic::bugReport;
  p.name = "Ada";
  p.email = "ada@example.org";
  p.subject = "Scroll stutters";
  p.message = "Line one\nLine two";
  p.selectedDeviceName = "MX Master 3";
  p.manufacturer = "Logitech";
  // 1133 is 0x046D and 49291 is 0xC08B, the hexadecimal forms the form fields and the report must
  // show.
  p.vendorID = 1133;
  p.productID = 49291;
  p.transport = "USB";
  p.hardwareIdentifier = "0x046D:0xC08B";
  p.assignedProfile = "logitech-mx";
  p.macOSVersion = "Debian GNU/Linux 12 (bookworm)";
  p.appVersion = "26.10.12";
  p.architecture = "x86_64";
  p.supportId = "CORV-3F2A-9C1E";
  return p;
}

// Only label and button vary; the fixed action and timestamp keep events with equal arguments
// equal.
TestedButtonEvent tested(const QString& label, int64_t button = 3) {
  return TestedButtonEvent{button, false, std::nullopt, label, "click", 10};
}

// A topic has two spellings: the raw one for people and JSON, the web one for the support address.
// Both lists follow the order of kAllFeedbackTopics, so a new or moved topic needs the same change
// here.
TEST(FeedbackTopicTest, RawValuesWebValuesAndExactParsing) {
  const QStringList raw{"Feature Request", "New Mouse Hardware Support", "Bug Report", "General Inquiry"};
  const QStringList web{"feature-request", "enhancement", "bug-report", "general"};
  for (size_t i = 0; i < kAllFeedbackTopics.size(); ++i) {
    EXPECT_EQ(toString(kAllFeedbackTopics[i]), raw[int(i)]);
    EXPECT_EQ(webValue(kAllFeedbackTopics[i]), web[int(i)]);
    EXPECT_EQ(fromString<FeedbackTopic>(raw[int(i)]), kAllFeedbackTopics[i]);
  }
  // Parsing is case-sensitive, so "bug report" is not taken for "Bug Report".
  EXPECT_FALSE(fromString<FeedbackTopic>(u"bug report").has_value());
}

// Compares the whole map, so an extra, missing or renamed key fails as well as a wrong value.
TEST(FeedbackPayloadTest, FormFieldsCarryAllTwentyOneEntries) {
  const std::map<QString, QString> fields = fullPayload().toDictionary("noreply@corvane.test");
  const std::map<QString, QString> expected = {
      {"name", "Ada"},
      {"email", "ada@example.org"},
      {"_subject", "[Corvane Bug Report] Scroll stutters"},
      {"_captcha", "false"},
      {"_template", "table"},
      {"topic", "Bug Report"},
      {"subject", "Scroll stutters"},
      {"message", "Line one\nLine two"},
      {"support_id", "CORV-3F2A-9C1E"},
      {"mouse_model", "MX Master 3"},
      {"manufacturer", "Logitech"},
      {"hardware_id", "0x046D:0xC08B"},
      {"vendor_id", "0x046D"},
      {"product_id", "0xC08B"},
      {"transport", "USB"},
      {"hardware_profile", "logitech-mx"},
      {"macos_version", "Debian GNU/Linux 12 (bookworm)"},
      {"architecture", "x86_64"},
      {"app_version", "26.10.12"},
      {"detected_buttons", "No buttons tested during session."},
      {"full_technical_report", fullPayload().diagnosticReportText()},
  };
  EXPECT_EQ(fields, expected);
}

// With no subject the topic's name steps in, which is why it appears twice in "_subject": once in
// the brackets and once as the subject. A blank sender address falls back to the no-reply address
// passed in.
TEST(FeedbackPayloadTest, FormFieldFallbacks) {
  FeedbackPayload p;
  p.topic = FeedbackTopic::general;
  const std::map<QString, QString> blank = p.toDictionary("noreply@corvane.test");
  EXPECT_EQ(blank.at("name"), "Corvane User");
  EXPECT_EQ(blank.at("email"), "noreply@corvane.test");
  EXPECT_EQ(blank.at("subject"), "General Inquiry");
  EXPECT_EQ(blank.at("_subject"), "[Corvane General Inquiry] General Inquiry");
  for (const char* key : {"hardware_id", "vendor_id", "product_id", "transport", "hardware_profile"})
    EXPECT_EQ(blank.at(key), "N/A") << key;
  p.subject = "Hello";
  // A single blank counts as a name, so "Corvane User" does not replace it.
  p.name = " ";  // not trimmed here
  EXPECT_EQ(p.toDictionary({}).at("_subject"), "[Corvane General Inquiry] Hello");
  EXPECT_EQ(p.toDictionary({}).at("name"), " ");
}

// Four digits are a minimum, not a limit: 0 is padded to 0x0000, while 0x12345 keeps all five
// digits.
TEST(FeedbackPayloadTest, IdTextsArePaddedUpperCaseHex) {
  EXPECT_EQ(FeedbackPayload::idText(1133), "0x046D");
  EXPECT_EQ(FeedbackPayload::idText(49291), "0xC08B");
  EXPECT_EQ(FeedbackPayload::idText(0), "0x0000");
  EXPECT_EQ(FeedbackPayload::idText(0x12345), "0x12345");
}

TEST(FeedbackPayloadTest, ButtonSummaryCollapsesAndSortsLabels) {
  FeedbackPayload p;
  EXPECT_EQ(p.buttonsSummary(), "No buttons tested during session.");
  // The repeated B appears once and the labels come out sorted, whatever the order of the presses.
  p.testedButtons = {tested("B"), tested("A"), tested("B")};
  EXPECT_EQ(p.buttonsSummary(), "A, B");
}

// Unlike the summary, the report lists each press in the order it was recorded, so B, A, B gives
// three lines and a count of 3.
TEST(FeedbackPayloadTest, ReportTextWithDevice) {
  FeedbackPayload p = fullPayload();
  p.testedButtons = {tested("B"), tested("A"), tested("B")};
  const QString expected =
      "Corvane Hardware & Feedback Diagnostic\n"
      "----------------------------------------\n"
      "Topic: Bug Report\n"
      "Subject: Scroll stutters\n"
      "Sender: Ada (ada@example.org)\n"
      "Support ID: CORV-3F2A-9C1E\n"
      "OS Version: Debian GNU/Linux 12 (bookworm)\n"
      "Architecture: x86_64\n"
      "Corvane Version: 26.10.12\n"
      "\n"
      "Mouse Hardware Profile:\n"
      "- Device Name: MX Master 3\n"
      "- Manufacturer: Logitech\n"
      "- Hardware ID: 0x046D:0xC08B\n"
      "- Vendor ID: 0x046D\n"
      "- Product ID: 0xC08B\n"
      "- Transport: USB\n"
      "- Active Profile: logitech-mx\n"
      "\n"
      "Captured Button Events (3 triggers recorded):\n"
      "  \u2022 B [click]\n"
      "  \u2022 A [click]\n"
      "  \u2022 B [click]\n"
      "\n"
      "User Notes:\n"
      "Line one\n"
      "Line two";
  EXPECT_EQ(p.diagnosticReportText(), expected);
}

// The report has its own fallbacks: an empty subject stays empty here, though the form field would
// take the topic's name, and a missing sender becomes "Anonymous".
TEST(FeedbackPayloadTest, ReportTextFallbacks) {
  FeedbackPayload p;
  p.subject = "";
  const QStringList lines = p.diagnosticReportText().split('\n');
  EXPECT_TRUE(lines.contains("Subject: "));
  EXPECT_TRUE(lines.contains("Sender: Anonymous (No Email Provided)"));
  for (const char* line : {"- Hardware ID: N/A", "- Vendor ID: N/A", "- Product ID: N/A", "- Transport: N/A",
                           "- Active Profile: None"})
    EXPECT_TRUE(lines.contains(line)) << line;
  const int count = int(lines.indexOf("Captured Button Events (0 triggers recorded):"));
  // Guards the index arithmetic below: indexOf() gives -1 when the heading is missing.
  ASSERT_GE(count, 0);
  EXPECT_EQ(lines.at(count + 1), "None");
  // Splitting text that ends in a line feed yields an empty last piece: the line feed after "User
  // Notes:" followed by the empty message.
  EXPECT_EQ(lines.last(), "");  // the empty message closes the report, with no line feed after it
  EXPECT_EQ(lines.at(lines.size() - 2), "User Notes:");
}

TEST(FeedbackPayloadTest, TestedButtonIdAndJson) {
  // The id is button, key code and time joined by dashes. An absent key code shows as 0, and
  // 978307200 is added to the timestamp, so 12.5 - 978307200 comes out as 12.5.
  TestedButtonEvent event{5, false, std::nullopt, "Fwd", "click", 12.5 - 978307200.0};
  EXPECT_EQ(event.id(), "5-0-12.5");
  event.keyCode = 53;
  // A whole number keeps one decimal, so the id ends in "1.0" and not "1".
  event.timestamp = 1.0 - 978307200.0;
  EXPECT_EQ(event.id(), "5-53-1.0");
  EXPECT_EQ(TestedButtonEvent::fromJson(event.toJson()).value(), event);
  // keyCode may be missing and then reads back as absent, but without a label the event is
  // rejected.
  QJsonObject noKey = event.toJson();
  noKey.remove("keyCode");
  EXPECT_FALSE(TestedButtonEvent::fromJson(noKey)->keyCode.has_value());
  noKey.remove("label");
  EXPECT_FALSE(TestedButtonEvent::fromJson(noKey).ok());
}

// Absent optionals are left out of the JSON instead of being stored as null, and reading such an
// object must give back an equal payload.
TEST(FeedbackPayloadTest, JsonRoundTripLeavesAbsentOptionalsOut) {
  FeedbackPayload full = fullPayload();
  full.testedButtons = {tested("A")};
  EXPECT_EQ(FeedbackPayload::fromJson(full.toJson()).value(), full);
  FeedbackPayload bare;
  const QJsonObject json = bare.toJson();
  for (const char* key : {"vendorID", "productID", "transport", "hardwareIdentifier", "assignedProfile"})
    EXPECT_FALSE(json.contains(key)) << key;
  // The twelve are the eleven plain fields and the button list, written even when they are empty.
  EXPECT_EQ(json.size(), 12);
  EXPECT_EQ(FeedbackPayload::fromJson(json).value(), bare);
  QJsonObject badTopic = json;
  // "general" is the web spelling; JSON needs "General Inquiry", so the whole payload is refused.
  badTopic["topic"] = "general";
  EXPECT_FALSE(FeedbackPayload::fromJson(badTopic).ok());
}

}  // namespace
}  // namespace corvane
