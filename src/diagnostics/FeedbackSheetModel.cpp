/*
 * Turns what was typed and which device was picked into one payload, which either goes to the
 * relay or becomes a web form address, and records the outcome for the view. Services, device
 * list, clipboard and browser come in through the Environment, so the logic can run on
 * substitutes. The field setters go through assign, which emits changed on a real difference; code
 * that alters several fields at once writes them directly and emits a single changed. Results of a
 * send and of the copy timer arrive later as callbacks on the same object.
 */
#include "diagnostics/FeedbackSheetModel.h"

#include "diagnostics/AnalyticsService.h"
#include "diagnostics/DiagnosticReportService.h"
#include "diagnostics/FeedbackService.h"
#include "engine/DeviceManager.h"
#include "model/AppVersion.h"
#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/BrowserFailureMessage.h"
#include "platform/MainScheduler.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"

#include <QClipboard>
#include <QGuiApplication>

namespace corvane {

namespace {

// Spaces and tabs only: a line feed a user typed is kept.
QString trimHorizontal(const QString& text) {
  // For example " hi\n " becomes "hi\n": the line feed stops the backward scan. A text of blanks
  // alone moves start up to end, so the second loop does not run and the result is empty, which is
  // what the callers' isEmpty tests rely on.
  qsizetype start = 0;
  qsizetype end = text.size();
  auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (start < end && blank(text.at(start))) ++start;
  while (end > start && blank(text.at(end - 1))) --end;
  return text.mid(start, end - start);
}

}  // namespace

// Device list, support identifier and report are passed as functions and so are asked for at each
// use, while the system, version and architecture texts are read once, here.
FeedbackSheetModel::Environment FeedbackSheetModel::sharedEnvironment() {
  Platform& platform = Platform::current();
  return Environment{
      UserDefaults::standard(),
      SettingsStore::shared(),
      FeedbackService::shared(),
      platform.mainScheduler(),
      [] {
        // Unplugged devices stay in the manager's list; the sheet offers only those present.
        std::vector<PointingDevice> present;
        for (const PointingDevice& device : DeviceManager::shared().connectedDevices())
          if (device.isConnected) present.push_back(device);
        return present;
      },
      [] { return AnalyticsService::shared().supportIdentifier(); },
      [] { return DiagnosticReportService().generateReportText(); },
      [](const QString& text) {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
          clipboard->clear();
          clipboard->setText(text);
        }
      },
      [&platform](const QUrl& url) { return platform.workspace().openUrl(url); },
      AppVersion::operatingSystemText(),
      AppVersion::shortString(),
      FeedbackPayload::buildArchitecture(),
  };
}

// Writes the fields directly, so restoring the stored name and e-mail neither emits changed nor
// writes them back; a key that was never stored gives an empty text. Of the preselected device
// only the id is kept, and selectedDevice looks the rest up when needed.
FeedbackSheetModel::FeedbackSheetModel(Environment environment, FeedbackTopic initialTopic,
                                       const std::optional<PointingDevice>& preselectedDevice,
                                       QObject* parent)
    : QObject(parent), env_(std::move(environment)), topic_(initialTopic) {
  name_ = env_.defaults.string(QString::fromLatin1(kNameKey)).value_or(QString());
  email_ = env_.defaults.string(QString::fromLatin1(kEmailKey)).value_or(QString());
  if (preselectedDevice) selectedDeviceID_ = preselectedDevice->id;
}

// Staying silent on an equal value means that a widget which writes back the text it was just
// given does not start another round of updates.
template <typename T>
void FeedbackSheetModel::assign(T& field, T value) {
  if (field == value) return;
  field = std::move(value);
  emit changed();
}

// The defaults are written before assign emits changed, so a listener that reads them there
// already finds the new name.
void FeedbackSheetModel::setName(const QString& name) {
  env_.defaults.setString(QString::fromLatin1(kNameKey), name);
  assign(name_, name);
}

void FeedbackSheetModel::setEmail(const QString& email) {
  env_.defaults.setString(QString::fromLatin1(kEmailKey), email);
  assign(email_, email);
}

void FeedbackSheetModel::setSubject(const QString& subject) {
  assign(subject_, subject);
}

void FeedbackSheetModel::setMessage(const QString& message) {
  assign(message_, message);
}

void FeedbackSheetModel::setSelectedDeviceID(const QString& id) {
  assign(selectedDeviceID_, id);
}

void FeedbackSheetModel::setCustomModelName(const QString& name) {
  assign(customModelName_, name);
}

std::vector<PointingDevice> FeedbackSheetModel::connectedDevices() const {
  return env_.connectedDevices ? env_.connectedDevices() : std::vector<PointingDevice>();
}

// Looks the id up in the current list on each call. If the device has gone the result is empty but
// the id stays, so the same device is found again once it is back.
std::optional<PointingDevice> FeedbackSheetModel::selectedDevice() const {
  if (selectedDeviceID_.isEmpty()) return std::nullopt;
  for (const PointingDevice& device : connectedDevices())
    if (device.id == selectedDeviceID_) return device;
  return std::nullopt;
}

// Returns at once when an id is set, so a preselection or an earlier choice survives. With no
// devices at all the selection stays empty and a later call can still fill it.
void FeedbackSheetModel::setupInitialDeviceSelection() {
  if (!selectedDeviceID_.isEmpty()) return;
  const std::vector<PointingDevice> devices = connectedDevices();
  for (const PointingDevice& device : devices) {
    if (device.deviceType == PointingDeviceType::externalMouse) {
      setSelectedDeviceID(device.id);
      return;
    }
  }
  if (!devices.empty()) setSelectedDeviceID(devices.front().id);
}

// Topic and subject change under one signal, which is emitted even if the same topic is chosen
// again. The "e.g." test matches the prefix shared by the texts of subjectExample.
void FeedbackSheetModel::chooseTopic(FeedbackTopic topic) {
  topic_ = topic;
  if (subject_.isEmpty() || subject_.startsWith(QStringLiteral("e.g."))) subject_.clear();
  emit changed();
}

// Tests only that something other than spaces and tabs was typed, not that it has the form of an
// address.
bool FeedbackSheetModel::canSend() const {
  return !isSubmitting_ && !trimHorizontal(email_).isEmpty();
}

QString FeedbackSheetModel::successText() const {
  if (!successMessage_.isEmpty()) return successMessage_;
  return QStringLiteral(
      "Thank you for helping improve Corvane! Your report and hardware telemetry have been delivered to our "
      "engineering inbox.");
}

QString FeedbackSheetModel::supportId() const {
  return env_.supportIdentifier ? env_.supportIdentifier() : QString();
}

// A custom choice without a model name gives "Custom Mouse", and a selection that is not in the
// list gives "Pointing Device". Where no device is found, manufacturer and hardware identifier
// become "Third-Party" and "N/A", and the vendor, product, transport and profile fields keep the
// payload's own defaults.
FeedbackPayload FeedbackSheetModel::buildPayload() const {
  FeedbackPayload payload;
  const std::optional<PointingDevice> device = selectedDevice();
  if (selectedDeviceID_ == QLatin1String(kCustomDeviceID))
    payload.selectedDeviceName =
        customModelName_.isEmpty() ? QStringLiteral("Custom Mouse") : customModelName_;
  else
    payload.selectedDeviceName = device ? device->name : QStringLiteral("Pointing Device");
  if (device) {
    payload.manufacturer = device->manufacturer;
    payload.hardwareIdentifier = device->hardwareIdentifier();
    payload.vendorID = device->vendorID;
    payload.productID = device->productID;
    payload.transport = device->transport;
    if (std::optional<DeviceOverride> override = env_.settings.override(device->id))
      payload.assignedProfile = override->assignedProfileId;
  } else {
    payload.manufacturer = QStringLiteral("Third-Party");
    payload.hardwareIdentifier = QStringLiteral("N/A");
  }
  payload.topic = topic_;
  payload.name = trimHorizontal(name_);
  payload.email = trimHorizontal(email_);
  // Trimming serves only the test here: a subject of blanks is replaced by the topic's example,
  // while a typed one is sent with its outer blanks.
  payload.subject = trimHorizontal(subject_).isEmpty() ? subjectExample(topic_) : subject_;
  payload.message = trimHorizontal(message_);
  payload.macOSVersion = env_.operatingSystem;
  payload.appVersion = env_.appVersion;
  payload.architecture = env_.architecture;
  payload.supportId = supportId();
  return payload;
}

void FeedbackSheetModel::submitFeedback() {
  if (trimHorizontal(email_).isEmpty()) {
    assign(errorMessage_,
           std::optional<QString>(QStringLiteral("Please enter an email address so we can reply to you.")));
    return;
  }
  // Set before the call so that canSend is already false when the view reacts to changed; the
  // error of an earlier attempt is dropped in the same update.
  isSubmitting_ = true;
  errorMessage_.reset();
  emit changed();
  // Passing this as context keeps the callback from running after the model is destroyed, which is
  // what makes capturing the bare pointer sound. The payload is built now, so edits made during
  // the send are not part of it.
  env_.service.sendFeedback(buildPayload(), this, [this](const FeedbackService::Outcome& outcome) {
    isSubmitting_ = false;
    if (const QString* text = std::get_if<QString>(&outcome)) {
      successMessage_ = *text;
      submissionSuccess_ = true;
      emit changed();
      emit submitted();
    } else {
      errorMessage_ = std::get<FeedbackError>(outcome).description();
      emit changed();
    }
  });
}

void FeedbackSheetModel::copyTechnicalReport() {
  if (env_.copyToClipboard) env_.copyToClipboard(env_.supportReport ? env_.supportReport() : QString());
  // With copies at 0 s and 2 s the notice falls at 2.5 s; the second task, at 4.5 s, finds it
  // already down and assign emits nothing.
  assign(copiedReportNotification_, true);
  // Each copy lowers the notice on its own schedule; none is cancelled.
  env_.mainScheduler.postAfter(
      kCopiedNoticeSeconds, [this] { assign(copiedReportNotification_, false); }, this);
}

void FeedbackSheetModel::openWebSupportForm() {
  if (!env_.openUrl) return;
  const QUrl url = env_.service.createWebSupportURL(buildPayload());
  // No browser: the sheet's banner gives the address rather than the button doing nothing.
  if (!env_.openUrl(url)) assign(errorMessage_, std::optional<QString>(BrowserFailureMessage::text(url)));
}

}  // namespace corvane
