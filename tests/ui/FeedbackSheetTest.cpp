/*
 * Drives the feedback sheet through its own widgets and checks what it shows, remembers and sends.
 * The fixture supplies the devices and the HTTP replies and records copied text and opened links.
 * A test sets the devices, opens a sheet, types and clicks, and a send stays pending until the
 * test calls http.respond. The later tests build the sheet through its form builder and inside the
 * settings controller's feedback window, where closing and layout are checked.
 */
#include "ui/FeedbackSheet.h"

#include "diagnostics/FeedbackSheetTestSupport.h"
#include "ui/SettingsFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::device;

// Types text the way a user does, so the fields report edits.
void typeText(QWidget* field, const QString& text) {
  // Sends one key press per character, without a release. The key code is 0 because the fields
  // insert the event's text, and sendEvent delivers at once, so the field holds the whole text on
  // return.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &press);
  }
}

class FeedbackSheetTest : public ::testing::Test, public testing::FeedbackSheetFixture {
 protected:
  std::unique_ptr<FeedbackSheet> open(FeedbackTopic topic = FeedbackTopic::general,
                                      std::optional<PointingDevice> preselected = std::nullopt) {
    // Devices must be set before this call for the new sheet to start with them. Sheets opened
    // within one test draw on the same fixture, which is how a second one can find what the first
    // one saved.
    auto sheet = std::make_unique<FeedbackSheet>(environment(), topic, preselected);
    sheet->show();
    return sheet;
  }
};

TEST_F(FeedbackSheetTest, OpensWithTheExternalMouseAndItsHardwareFacts) {
  // The trackpad comes first in the list, so selecting the mouse shows a choice by device type and
  // not simply the first entry.
  devices = {device("pad", PointingDeviceType::builtInTrackpad, "Trackpad"),
             device("mouse", PointingDeviceType::externalMouse, "MX Master 3")};
  auto sheet = open(FeedbackTopic::mouseHardwareSupport);
  EXPECT_EQ(sheet->size(), QSize(580, 530));
  EXPECT_EQ(sheet->supportIdLabel()->text(), "TEST-CORV-ANE-001");
  QComboBox* picker = sheet->devicePicker();
  // Two devices plus the entry for a mouse that is not listed.
  ASSERT_EQ(picker->count(), 3);
  EXPECT_EQ(picker->itemText(0), "Trackpad (Maker)");
  EXPECT_EQ(picker->itemText(2), "Custom / Other Mouse Not Listed\u2026");
  EXPECT_EQ(picker->currentText(), "MX Master 3 (Maker)");
  // isHidden reports the widget's own state, whether or not its parents are on screen.
  EXPECT_FALSE(sheet->idPill()->isHidden());
  EXPECT_EQ(sheet->idPill()->text(), "0x046D:0xC08B");
  EXPECT_FALSE(sheet->detectedLine()->isHidden());
  EXPECT_EQ(sheet->detectedText()->text(), "Auto-detected via Linux input devices (USB transport)");
  EXPECT_TRUE(sheet->profileText()->text().startsWith("Profile: "));
  EXPECT_TRUE(sheet->customModelField()->isHidden());
  EXPECT_EQ(sheet->subjectField()->placeholderText(),
            "e.g. Request support for Razer Naga V2 Pro 12-button side grid");
}

TEST_F(FeedbackSheetTest, PreselectedDeviceStaysAndCustomEntryShowsTheModelField) {
  const PointingDevice pad = device("pad", PointingDeviceType::builtInTrackpad, "Trackpad");
  devices = {pad, device("mouse", PointingDeviceType::externalMouse)};
  // An explicit device wins over the preference for an external mouse, which is also present here.
  auto sheet = open(FeedbackTopic::mouseHardwareSupport, pad);
  EXPECT_EQ(sheet->model().selectedDeviceID(), "pad");
  EXPECT_EQ(sheet->devicePicker()->currentIndex(), 0);

  // Index 2 is the custom entry, after the two devices at 0 and 1. It has no hardware to describe,
  // so the ID and the detection line give way to the model field.
  sheet->devicePicker()->setCurrentIndex(2);
  EXPECT_EQ(sheet->model().selectedDeviceID(), "custom");
  EXPECT_FALSE(sheet->customModelField()->isHidden());
  EXPECT_TRUE(sheet->idPill()->isHidden());
  EXPECT_TRUE(sheet->detectedLine()->isHidden());
  typeText(sheet->customModelField(), "Naga V2");
  // With the custom entry selected, the typed model takes the place of a device name in what is
  // sent.
  EXPECT_EQ(sheet->model().buildPayload().selectedDeviceName, "Naga V2");

  // Unplugging everything leaves only the custom entry.
  devices.clear();
  sheet->devicesChanged();
  EXPECT_EQ(sheet->devicePicker()->count(), 1);
}

TEST_F(FeedbackSheetTest, SendEnablingAndSavedAddress) {
  auto sheet = open();
  EXPECT_FALSE(sheet->sendButton()->isEnabled());
  EXPECT_TRUE(sheet->savedBadge()->isHidden());
  // Three spaces count as no address for sending, yet they are enough to show the badge.
  typeText(sheet->emailField(), "   ");
  EXPECT_FALSE(sheet->sendButton()->isEnabled());
  EXPECT_FALSE(sheet->savedBadge()->isHidden());  // the badge follows the untrimmed text
  sheet->emailField()->clear();
  typeText(sheet->emailField(), "a");
  // A single letter is enough: the button asks for text that is not blank, not for a well-formed
  // address.
  EXPECT_TRUE(sheet->sendButton()->isEnabled());
  typeText(sheet->nameField(), "Ada");

  // Name and address come back with the next sheet.
  auto next = open();
  // The first sheet is still open and nothing was sent, so the values must have been stored as
  // they were typed.
  EXPECT_EQ(next->nameField()->text(), "Ada");
  EXPECT_EQ(next->emailField()->text(), "a");
}

TEST_F(FeedbackSheetTest, TopicChipsSwapTheExampleAndDropExampleSubjects) {
  auto sheet = open(FeedbackTopic::general);
  // A subject that looks like one of the examples is dropped when the topic changes, while the
  // user's own words, "Mine" below, survive the change.
  typeText(sheet->subjectField(), "e.g. copied prompt");
  sheet->topicChip(FeedbackTopic::bugReport)->click();
  EXPECT_EQ(sheet->model().topic(), FeedbackTopic::bugReport);
  EXPECT_EQ(sheet->subjectField()->text(), "");
  EXPECT_EQ(sheet->subjectField()->placeholderText(), "e.g. Button 6 does not register in Firefox");
  typeText(sheet->subjectField(), "Mine");
  sheet->topicChip(FeedbackTopic::featureRequest)->click();
  EXPECT_EQ(sheet->subjectField()->text(), "Mine");
}

TEST_F(FeedbackSheetTest, FailedSendShowsTheBannerWithItsFallbacks) {
  auto sheet = open();
  EXPECT_TRUE(sheet->errorBanner()->isHidden());
  typeText(sheet->emailField(), "ada@example.org");
  typeText(sheet->messageEditor(), "It <b>breaks</b>");
  sheet->sendButton()->click();
  // No reply has arrived yet. While the send is pending the button is disabled, so a second click
  // cannot send the form twice.
  EXPECT_EQ(sheet->sendButton()->text(), "Transmitting\u2026");
  EXPECT_FALSE(sheet->sendButton()->isEnabled());
  EXPECT_FALSE(sheet->sendProgress()->isHidden());

  // The reply has status 200 and says success, but its message asks for activation. The sheet must
  // read the message and treat this as a failure, or the user would believe the feedback had
  // arrived.
  http.respond(HttpResponse::withStatus(200, R"({"success":true,"message":"Please Activate Form first"})"));
  EXPECT_FALSE(sheet->errorBanner()->isHidden());
  // As plain text, markup in the banner's message is shown literally and not rendered.
  EXPECT_EQ(sheet->errorText()->textFormat(), Qt::PlainText);
  EXPECT_TRUE(sheet->errorText()->text().contains("has not been activated yet"));
  EXPECT_EQ(sheet->sendButton()->text(), "Send Feedback");
  EXPECT_TRUE(sheet->sendButton()->isEnabled());
  EXPECT_EQ(sheet->messageEditor()->toPlainText(), "It <b>breaks</b>");  // the form keeps what was typed

  sheet->bannerCopyButton()->click();
  // One click copies the report once, yet both copy buttons change their label, since they share
  // the same copied state.
  EXPECT_EQ(clipboard, QStringList{"FULL SUPPORT REPORT"});
  EXPECT_EQ(sheet->bannerCopyButton()->text(), "Report Copied!");
  EXPECT_EQ(sheet->copyButton()->text(), "Report Copied!");
  // Simulated time runs past the period for which the confirmation is shown.
  platform.advance(2.5);
  EXPECT_EQ(sheet->copyButton()->text(), "Copy Report");

  sheet->webFormButton()->click();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened[0].toString().endsWith("#support-form"));
}

TEST_F(FeedbackSheetTest, DeliveredSendShowsTheSuccessFace) {
  auto sheet = open();
  typeText(sheet->emailField(), "ada@example.org");
  int dismissed = 0;
  QObject::connect(sheet.get(), &FeedbackSheet::dismissRequested, [&] { ++dismissed; });
  sheet->sendButton()->click();
  // The body is not JSON. Status 200 with a plain "ok" still counts as delivered.
  http.respond(HttpResponse::withStatus(200, "ok"));
  // isVisible, unlike isHidden, also needs every parent to be shown, so this holds only because
  // open() showed the sheet.
  EXPECT_TRUE(sheet->successView()->isVisible());
  EXPECT_EQ(sheet->successText()->text(),
            "Your feedback has been delivered to support@corvane.test. Thank you!");
  sheet->doneButton()->click();
  // Done must ask for dismissal exactly once, and the sheet also leaves the screen itself.
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(sheet->isVisible());
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(FeedbackSheetBuilderTest, BuildsTheSheetForTheControllersTopicAndDevice) {
  QWidget parent;
  const PointingDevice mouse = testing::device("mouse", PointingDeviceType::externalMouse);
  // The builder takes the topic as its title and the device wrapped in a QVariant. The sheet
  // becomes a child of `parent`, which deletes it at the end of the test.
  QWidget* built = FeedbackSheet::formBuilder()("Bug Report", QVariant::fromValue(mouse), &parent);
  auto* sheet = qobject_cast<FeedbackSheet*>(built);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->parentWidget(), &parent);
  EXPECT_EQ(sheet->model().topic(), FeedbackTopic::bugReport);
  EXPECT_EQ(sheet->model().selectedDeviceID(), "mouse");
  // An unknown title falls back to the general topic, and an empty variant leaves no device
  // selected, seen as an empty ID.
  auto* plain = qobject_cast<FeedbackSheet*>(FeedbackSheet::formBuilder()("Unknown", {}, &parent));
  EXPECT_EQ(plain->model().topic(), FeedbackTopic::general);
  EXPECT_EQ(plain->model().selectedDeviceID(), "");
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The feedback window of the settings window controller, as the tray's Help menu opens it, with
// a mouse whose long name and detection line make the widest form.
class FeedbackWindowTest : public test::SettingsFixture {
 protected:
  FeedbackWindowTest() {
    feedback.devices = {testing::device("mouse", PointingDeviceType::externalMouse, "MX Master 3S for Business")};
    // This builder ignores the topic and device it is given and makes the mouse form for the first
    // device. The list must therefore hold at least one entry when the window opens.
    controller.setFeedbackFormBuilder([this](const QString&, const QVariant&, QWidget* parent) {
      return new FeedbackSheet(feedback.environment(), FeedbackTopic::mouseHardwareSupport,
                               feedback.devices.front(), parent);
    });
  }
  FeedbackSheet* open() {
    controller.showFeedback(QStringLiteral("mouseHardwareSupport"));
    // Lets the pending show and layout events run, so visibility and geometry are settled before a
    // test reads them.
    QApplication::processEvents();
    return controller.feedbackWindow() ? controller.feedbackWindow()->findChild<FeedbackSheet*>() : nullptr;
  }
  testing::FeedbackSheetFixture feedback;
};

TEST_F(FeedbackWindowTest, EachCloseControlClosesTheWindow) {
  struct Case {
    const char* control;
    // Besides finding the button, this brings the sheet into the state in which the button is
    // shown.
    std::function<QPushButton*(FeedbackSheet*)> find;
  } cases[] = {
      {"close", [](FeedbackSheet* sheet) { return sheet->closeButton(); }},
      {"Cancel", [](FeedbackSheet* sheet) { return sheet->cancelButton(); }},
      {"Done",
       [this](FeedbackSheet* sheet) {
         // Done appears only after a delivered send, so this case first fills in the address,
         // sends and answers. The button is returned once the success face is up.
         sheet->model().setEmail(QStringLiteral("ada@example.org"));
         sheet->sendButton()->click();
         feedback.http.respond(HttpResponse::withStatus(200, "ok"));
         return sheet->doneButton();
       }},
  };
  for (const Case& c : cases) {
    FeedbackSheet* sheet = open();
    ASSERT_NE(sheet, nullptr) << c.control;
    // The controller lets go of the window on closing, so it is remembered here. The QPointer
    // covers both outcomes accepted below: the window deleted, or merely hidden.
    QPointer<QWidget> window = controller.feedbackWindow();
    QPushButton* control = c.find(sheet);
    // click() also works on a hidden button, so without this check the case could pass with a
    // control the user cannot reach.
    ASSERT_TRUE(control->isVisible()) << c.control;
    control->click();
    EXPECT_EQ(controller.feedbackWindow(), nullptr) << c.control;
    EXPECT_TRUE(window.isNull() || !window->isVisible()) << c.control;
    // No event loop runs between the cases, so objects waiting for deferred deletion are destroyed
    // here, before the next case opens its window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(FeedbackWindowTest, TheFormFillsTheWindowAndFitsItsWidth) {
  FeedbackSheet* sheet = open();
  ASSERT_NE(sheet, nullptr);
  QWidget* window = controller.feedbackWindow();
  // The sheet's geometry is relative to its parent, so equality means that it starts at 0,0 and
  // has the window's full size.
  EXPECT_EQ(sheet->geometry(), window->rect()) << "no band above the header or beside the form";
  auto* scroll = sheet->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  QWidget* viewport = scroll->viewport();
  // Content wider than the viewport would need sideways scrolling.
  EXPECT_LE(scroll->widget()->width(), viewport->width());
  for (QWidget* widget : scroll->widget()->findChildren<QWidget*>()) {
    // Hidden widgets may never have been laid out, so their geometry says nothing about the form.
    if (!widget->isVisible()) continue;
    // The search goes down through all levels, so each position is translated from the widget's
    // own coordinates into the viewport's before comparing.
    const QRect inViewport(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
    EXPECT_GE(inViewport.left(), 0) << widget->metaObject()->className();
    // QRect::right() is left + width - 1, so a viewport 580 wide ends at 579. Both sides use it,
    // and a widget touching the edge passes.
    EXPECT_LE(inViewport.right(), viewport->rect().right())
        << widget->metaObject()->className() << " " << widget->objectName().toStdString();
  }
  // Confirms that the long detection line is really on show. Without it the widths above would not
  // come from the widest form.
  EXPECT_FALSE(sheet->detectedLine()->isHidden());
  // A button narrower than its size hint would have its label cut off, even though it lies within
  // the viewport.
  for (QPushButton* chip : {sheet->topicChip(FeedbackTopic::general), sheet->sendButton()})
    EXPECT_GE(chip->width(), chip->sizeHint().width()) << chip->text().toStdString();
}

}  // namespace
}  // namespace corvane
