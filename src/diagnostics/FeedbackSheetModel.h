#pragma once

#include "diagnostics/FeedbackPayload.h"
#include "model/PointingDevice.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace corvane {

class FeedbackService;
class MainScheduler;
class SettingsStore;
class UserDefaults;

// The feedback sheet's state and actions, apart from its widgets: what was typed,
// which device is meant, the send in flight and its outcome. Name and e-mail are
// stored in the user defaults as they are typed. Main thread only.
class FeedbackSheetModel : public QObject {
  Q_OBJECT
 public:
  struct Environment {
    UserDefaults& defaults;
    SettingsStore& settings;
    FeedbackService& service;
    MainScheduler& mainScheduler;
    std::function<std::vector<PointingDevice>()> connectedDevices;
    std::function<QString()> supportIdentifier;
    // The full support report, for "Copy Report".
    std::function<QString()> supportReport;
    std::function<void(const QString&)> copyToClipboard;
    std::function<bool(const QUrl&)> openUrl;
    QString operatingSystem;
    QString appVersion;
    QString architecture;
  };

  static constexpr const char* kNameKey = "feedback_user_name";
  static constexpr const char* kEmailKey = "feedback_user_email";
  static constexpr const char* kCustomDeviceID = "custom";
  static constexpr double kCopiedNoticeSeconds = 2.5;

  // The process-wide services: defaults, settings, relay, device list, analytics identity.
  static Environment sharedEnvironment();

  FeedbackSheetModel(Environment environment, FeedbackTopic initialTopic,
                     const std::optional<PointingDevice>& preselectedDevice = std::nullopt,
                     QObject* parent = nullptr);

  FeedbackTopic topic() const { return topic_; }
  QString name() const { return name_; }
  QString email() const { return email_; }
  QString subject() const { return subject_; }
  QString message() const { return message_; }
  QString selectedDeviceID() const { return selectedDeviceID_; }
  QString customModelName() const { return customModelName_; }
  bool isSubmitting() const { return isSubmitting_; }
  bool submissionSuccess() const { return submissionSuccess_; }
  QString successMessage() const { return successMessage_; }
  std::optional<QString> errorMessage() const { return errorMessage_; }
  bool copiedReportNotification() const { return copiedReportNotification_; }

  void setName(const QString& name);
  void setEmail(const QString& email);
  void setSubject(const QString& subject);
  void setMessage(const QString& message);
  void setSelectedDeviceID(const QString& id);
  void setCustomModelName(const QString& name);

  std::vector<PointingDevice> connectedDevices() const;
  // The connected device whose id is the selection, if any.
  std::optional<PointingDevice> selectedDevice() const;
  // Without a preselection: the first external mouse, else the first device.
  void setupInitialDeviceSelection();
  // Selects the topic; a blank subject or one that starts like an example is cleared.
  void chooseTopic(FeedbackTopic topic);
  // A reply address (ignoring spaces and tabs at its ends) and no send in flight.
  bool canSend() const;
  // The relay's words when it gave some, else the built-in thank-you.
  QString successText() const;
  QString supportId() const;

  FeedbackPayload buildPayload() const;
  void submitFeedback();
  void copyTechnicalReport();
  void openWebSupportForm();

 signals:
  // Any of the state above changed.
  void changed();
  // A send was delivered; the view switches to its success face.
  void submitted();

 private:
  template <typename T>
  void assign(T& field, T value);

  Environment env_;
  FeedbackTopic topic_;
  QString name_;
  QString email_;
  QString subject_;
  QString message_;
  QString selectedDeviceID_;
  QString customModelName_;
  bool isSubmitting_ = false;
  bool submissionSuccess_ = false;
  QString successMessage_;
  std::optional<QString> errorMessage_;
  bool copiedReportNotification_ = false;
};

}  // namespace corvane
