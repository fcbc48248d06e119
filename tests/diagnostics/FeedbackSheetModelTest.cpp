/*
 * Drives a FeedbackSheetModel through its public calls on simulated services and checks what the
 * sheet shows, stores, copies and sends. The tests script the inherited fixture fields, build a
 * sheet with make(), and read the results back from the sheet or from the fixture's recorders.
 * Picking a connected device takes a separate setupInitialDeviceSelection() call after
 * construction. A send has two steps: submitFeedback() leaves a request pending, and
 * http.respond() then delivers the answer that ends it.
 */
#include "FeedbackSheetTestSupport.h"
#include "QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::device;

// GoogleTest builds a new object for each TEST_F, so stored settings, devices and recorded calls
// do not carry over from one test to the next.
class FeedbackSheetModelTest : public ::testing::Test, public testing::FeedbackSheetFixture {};

TEST_F(FeedbackSheetModelTest, StartsFromTheStoredNameAndAddress) {
  // These go in before make(), because the name and email are checked below without a setter
  // having run.
  defaults.setString(FeedbackSheetModel::kNameKey, "Ada");
  defaults.setString(FeedbackSheetModel::kEmailKey, "ada@example.org");
  // This device is not in the fixture's list and no setup call follows, so "dev-1" shows that a
  // preselected device is taken at construction.
  auto sheet = make(FeedbackTopic::mouseHardwareSupport, device("dev-1", PointingDeviceType::other));
  EXPECT_EQ(sheet->topic(), FeedbackTopic::mouseHardwareSupport);
  EXPECT_EQ(sheet->name(), "Ada");
  EXPECT_EQ(sheet->email(), "ada@example.org");
  EXPECT_EQ(sheet->selectedDeviceID(), "dev-1");
  EXPECT_TRUE(sheet->subject().isEmpty());
  EXPECT_FALSE(sheet->isSubmitting());
  EXPECT_FALSE(sheet->errorMessage().has_value());

  // The setters write through to the stored defaults at once; no send or save step is needed.
  sheet->setName("Grace");
  sheet->setEmail("g@example.org");
  EXPECT_EQ(defaults.string(FeedbackSheetModel::kNameKey), "Grace");
  EXPECT_EQ(defaults.string(FeedbackSheetModel::kEmailKey), "g@example.org");
}

TEST_F(FeedbackSheetModelTest, InitialDeviceSelection) {
  const PointingDevice trackpad = device("pad", PointingDeviceType::builtInTrackpad);
  const PointingDevice trackpad2 = device("pad2", PointingDeviceType::magicTrackpad);
  const PointingDevice mouse = device("mouse", PointingDeviceType::externalMouse);
  struct Case {
    const char* name;
    std::vector<PointingDevice> devices;
    std::optional<PointingDevice> preselected;
    QString expected;
  };
  // The order of preference: "pad2" wins although it is not in the connected list, an external
  // mouse beats a trackpad listed before it, and failing both the first device is used. An empty
  // list gives an empty id.
  const Case cases[] = {
      {"preselection wins", {trackpad, mouse}, trackpad2, "pad2"},
      {"external mouse first", {trackpad, mouse}, std::nullopt, "mouse"},
      {"only trackpads", {trackpad, trackpad2}, std::nullopt, "pad"},
      {"nothing connected", {}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must be assigned before setupInitialDeviceSelection(), which chooses from the list as it
    // stands at that moment.
    devices = c.devices;
    auto sheet = make(FeedbackTopic::general, c.preselected);
    sheet->setupInitialDeviceSelection();
    EXPECT_EQ(sheet->selectedDeviceID(), c.expected);
  }
  // A device that connects later is offered but not chosen.
  devices = {};
  auto sheet = make();
  sheet->setupInitialDeviceSelection();
  devices = {mouse};
  // The existing sheet sees the new mouse through its device callback, while its selection keeps
  // the empty id that setup left.
  EXPECT_EQ(sheet->connectedDevices().size(), 1u);
  EXPECT_EQ(sheet->selectedDeviceID(), "");
}

TEST_F(FeedbackSheetModelTest, PayloadTrimsAndFallsBack) {
  struct Case {
    const char* name;
    QString typedSubject;
    QString expectedSubject;
  };
  // Blankness only decides whether the example text stands in. A subject that is kept goes out as
  // typed, so "  Hi\t" keeps its padding, and a lone line feed counts as typed text.
  const Case subjects[] = {
      {"three spaces", "   ", "e.g. Button 6 does not register in Firefox"},
      {"empty", "", "e.g. Button 6 does not register in Firefox"},
      {"a line feed", "\n", "\n"},
      {"padded", "  Hi\t", "  Hi\t"},
  };
  for (const Case& c : subjects) {
    SCOPED_TRACE(c.name);
    auto sheet = make(FeedbackTopic::bugReport);
    sheet->setSubject(c.typedSubject);
    EXPECT_EQ(sheet->buildPayload().subject, c.expectedSubject);
  }

  auto sheet = make(FeedbackTopic::bugReport);
  sheet->setName(" \tAda  ");
  sheet->setEmail("  ada@example.org\t");
  // The final space is trimmed, then the line feed before it stops the trimming and stays in the
  // payload. Line breaks inside the text are untouched.
  sheet->setMessage("  first\nsecond\n ");
  const FeedbackPayload p = sheet->buildPayload();
  EXPECT_EQ(p.name, "Ada");
  EXPECT_EQ(p.email, "ada@example.org");
  EXPECT_EQ(p.message, "first\nsecond\n");  // only spaces and tabs are trimmed
  EXPECT_TRUE(p.testedButtons.empty());
  // The system fields are the fixed strings from the fixture's environment, so they do not vary
  // with the machine running the test.
  EXPECT_EQ(p.macOSVersion, "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(p.appVersion, "26.10.12");
  EXPECT_EQ(p.architecture, "x86_64");
  EXPECT_EQ(p.supportId, "TEST-CORV-ANE-001");
}

TEST_F(FeedbackSheetModelTest, PayloadDeviceFields) {
  devices = {device("mouse", PointingDeviceType::externalMouse, "MX Master 3")};
  auto sheet = make();
  sheet->setupInitialDeviceSelection();
  FeedbackPayload p = sheet->buildPayload();
  EXPECT_EQ(p.selectedDeviceName, "MX Master 3");
  EXPECT_EQ(p.manufacturer, "Maker");
  // The two ids in upper-case hex, padded to four digits: 1133 is 0x046D and 49291 is 0xC08B.
  EXPECT_EQ(p.hardwareIdentifier, "0x046D:0xC08B");
  EXPECT_EQ(p.vendorID, 1133);
  EXPECT_EQ(p.productID, 49291);
  EXPECT_EQ(p.transport, "USB");
  EXPECT_FALSE(p.assignedProfile.has_value());

  DeviceOverride override;
  override.assignedProfileId = "mmo-12";
  // Overrides are keyed by device id. The payload is built afresh on each call, so the same sheet
  // reports the profile without the mouse being selected again.
  store.deviceOverrides.set({{"mouse", override}});
  EXPECT_EQ(sheet->buildPayload().assignedProfile, "mmo-12");

  // The expected shape when no connected device matches the selection: a name and two fixed texts,
  // with none of the four optional details set.
  auto expectThirdParty = [](const FeedbackPayload& payload, const QString& name) {
    EXPECT_EQ(payload.selectedDeviceName, name);
    EXPECT_EQ(payload.manufacturer, "Third-Party");
    EXPECT_EQ(payload.hardwareIdentifier, "N/A");
    EXPECT_FALSE(payload.vendorID || payload.productID || payload.transport || payload.assignedProfile);
  };
  // "custom" selects a mouse that is not in the list. Its name falls back to "Custom Mouse" until
  // a model is typed, and a typed model keeps its surrounding spaces, unlike the name and email.
  sheet->setSelectedDeviceID("custom");
  expectThirdParty(sheet->buildPayload(), "Custom Mouse");
  sheet->setCustomModelName("  Naga V2  ");
  expectThirdParty(sheet->buildPayload(), "  Naga V2  ");
  sheet->setSelectedDeviceID("mouse");
  // The override for "mouse" is still stored, yet no profile is reported once the device is gone.
  // The selected id is kept, and the custom model name typed earlier is not used for it.
  devices.clear();  // unplugged
  expectThirdParty(sheet->buildPayload(), "Pointing Device");
  EXPECT_EQ(sheet->selectedDeviceID(), "mouse");
}

TEST_F(FeedbackSheetModelTest, ChoosingATopicDropsOnlyExampleSubjects) {
  auto sheet = make();
  // An example text is cleared on a topic change, leaving the subject empty so that buildPayload()
  // can put in the bug report's own example.
  sheet->setSubject("e.g. Question regarding multi-device setup");
  sheet->chooseTopic(FeedbackTopic::bugReport);
  EXPECT_EQ(sheet->topic(), FeedbackTopic::bugReport);
  EXPECT_EQ(sheet->subject(), "");
  sheet->setSubject("E.g. mine");  // the check is case-sensitive
  sheet->chooseTopic(FeedbackTopic::general);
  EXPECT_EQ(sheet->subject(), "E.g. mine");
}

TEST_F(FeedbackSheetModelTest, SendEnabling) {
  auto sheet = make();
  // One character other than a space or tab is enough. The form of the address is not checked, so
  // "a" enables sending.
  const std::pair<QString, bool> cases[] = {
      {"", false}, {"   ", false}, {"\t ", false}, {"a", true}, {" a ", true}};
  for (const auto& [email, enabled] : cases) {
    sheet->setEmail(email);
    EXPECT_EQ(sheet->canSend(), enabled) << email.toStdString();
  }
  // The loop ends with " a ", a usable address, so this send really starts. While it is pending
  // canSend() stays false, even though the address is still filled in.
  sheet->submitFeedback();
  EXPECT_TRUE(sheet->isSubmitting());
  EXPECT_FALSE(sheet->canSend());
}

TEST_F(FeedbackSheetModelTest, BlankAddressIsRefusedWithoutARequest) {
  auto sheet = make();
  sheet->setEmail("   ");
  // submitFeedback() checks the address itself and does not depend on the caller asking canSend()
  // first. It stops before the HTTP client is reached.
  sheet->submitFeedback();
  EXPECT_EQ(sheet->errorMessage(), "Please enter an email address so we can reply to you.");
  EXPECT_FALSE(sheet->isSubmitting());
  EXPECT_TRUE(http.requests().empty());
}

TEST_F(FeedbackSheetModelTest, SendSucceedsOrShowsTheError) {
  auto sheet = make(FeedbackTopic::general);
  sheet->setEmail("ada@example.org");
  sheet->setSubject("First");
  int submitted = 0;
  QObject::connect(sheet.get(), &FeedbackSheetModel::submitted, [&] { ++submitted; });

  sheet->submitFeedback();
  // An assertion, because respond() below needs a pending request to answer.
  ASSERT_EQ(http.pendingCount(), 1);
  sheet->setSubject("Edited later");  // the payload was taken when sending began
  http.respond(HttpResponse::withStatus(500));
  EXPECT_FALSE(sheet->isSubmitting());
  EXPECT_EQ(sheet->errorMessage(),
            "Support server returned status code 500. Please try again or use the web form.");
  EXPECT_FALSE(sheet->submissionSuccess());
  EXPECT_EQ(QJsonDocument::fromJson(http.requests()[0].body).object()["subject"].toString(), "First");

  // A relay refusing silently keeps the form and its fallbacks.
  sheet->submitFeedback();
  EXPECT_FALSE(sheet->errorMessage().has_value());  // cleared when a send starts
  // Status 200 alone does not count as delivered; the success flag in the body decides.
  http.respond(HttpResponse::withStatus(200, R"({"success":false})"));
  ASSERT_TRUE(sheet->errorMessage().has_value());
  EXPECT_TRUE(sheet->errorMessage()->startsWith("The support service did not accept the feedback"));
  EXPECT_EQ(submitted, 0);

  sheet->submitFeedback();
  // The empty message is kept as it came in successMessage(), while successText() puts the
  // built-in thanks in its place.
  http.respond(HttpResponse::withStatus(200, R"({"success":true,"message":""})"));
  EXPECT_TRUE(sheet->submissionSuccess());
  EXPECT_EQ(submitted, 1);
  EXPECT_EQ(sheet->successMessage(), "");
  EXPECT_EQ(
      sheet->successText(),
      "Thank you for helping improve Corvane! Your report and hardware telemetry have been delivered to our "
      "engineering inbox.");
}

TEST_F(FeedbackSheetModelTest, CopiedNoticeFallsOnTheFirstCopysSchedule) {
  auto sheet = make();
  sheet->copyTechnicalReport();
  EXPECT_EQ(clipboard, QStringList{"FULL SUPPORT REPORT"});
  EXPECT_TRUE(sheet->copiedReportNotification());
  platform.advance(1.0);
  sheet->copyTechnicalReport();
  // The clock is now 2.4 s after the first copy, so the notice is still up. Had the second copy
  // restarted the timing, it would also still be up at the next check.
  platform.advance(1.4);
  EXPECT_TRUE(sheet->copiedReportNotification());
  platform.advance(0.2);  // 2.5 s after the first copy, 1.5 s after the second
  EXPECT_FALSE(sheet->copiedReportNotification());
  // Takes the clock to 3.6 s, past the point 2.5 s after the second copy, to show that nothing
  // left over from that copy changes the notice again.
  platform.advance(1.0);
  EXPECT_FALSE(sheet->copiedReportNotification());
  // The second copy reached the clipboard although the notice was already showing.
  EXPECT_EQ(clipboard.size(), 2);
}

TEST_F(FeedbackSheetModelTest, OpensThePrefilledWebForm) {
  devices = {device("mouse", PointingDeviceType::externalMouse, "MX")};
  auto sheet = make(FeedbackTopic::featureRequest);
  sheet->setupInitialDeviceSelection();
  sheet->openWebSupportForm();
  ASSERT_EQ(opened.size(), 1);
  // Compared in encoded form, where the spaces of the system name appear as %20 while its slash
  // and brackets stay. The mouse value is the name of the selected device.
  EXPECT_EQ(
      opened[0].toString(QUrl::FullyEncoded),
      "https://corvane.test/?topic=feature-request&source=app-reporter"
      "&os=Debian%20GNU/Linux%2012%20(bookworm)&v=26.10.12&mouse=MX&sid=TEST-CORV-ANE-001#support-form");
  EXPECT_FALSE(sheet->errorMessage());

  // The fixture records the address before it reports failure, so the second entry is the very
  // address the error message has to quote.
  browserOpens = false;
  sheet->openWebSupportForm();
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(sheet->errorMessage(),
            QStringLiteral("Could not open a web browser. The address is: ") + opened[1].toString());
}

}  // namespace
}  // namespace corvane
