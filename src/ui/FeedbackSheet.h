#pragma once

#include "diagnostics/FeedbackSheetModel.h"
#include "model/PointingDevice.h"

#include <QVariant>
#include <QWidget>

#include <functional>

#include <map>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace corvane {

class SymbolLabel;

// The form through which a user sends feedback, a bug report or a request to
// support a new mouse, with the mouse already picked from the connected devices.
// Its state and actions live in FeedbackSheetModel; this view mirrors them in
// place. The whole content of a dialog or of a window (its own or one it fills), which its
// close controls close.
class FeedbackSheet : public QWidget {
  Q_OBJECT
 public:
  // Its size on its own; a larger window gives the form the extra height.
  static constexpr int kWidth = 580;
  static constexpr int kHeight = 530;

  // On the process-wide services.
  explicit FeedbackSheet(FeedbackTopic initialTopic,
                         const std::optional<PointingDevice>& preselectedDevice = std::nullopt,
                         QWidget* parent = nullptr);
  FeedbackSheet(FeedbackSheetModel::Environment environment, FeedbackTopic initialTopic,
                const std::optional<PointingDevice>& preselectedDevice = std::nullopt,
                QWidget* parent = nullptr);
  ~FeedbackSheet() override;

  // What the settings window controller builds its feedback window with: the
  // topic's raw text (unknown texts give the general topic) and, optionally, a
  // PointingDevice value to preselect.
  static std::function<QWidget*(const QString& topic, const QVariant& device, QWidget* parent)> formBuilder();

  FeedbackSheetModel& model() { return *model_; }

  // The connected devices changed: the picker, pill and detail line follow.
  void devicesChanged();

  QSize sizeHint() const override { return {kWidth, kHeight}; }

  // The parts tests and callers reach.
  QPushButton* topicChip(FeedbackTopic topic) const { return chips_.at(topic); }
  QComboBox* devicePicker() const { return picker_; }
  QLineEdit* customModelField() const { return customModel_; }
  QLabel* idPill() const { return idPill_; }
  QWidget* detectedLine() const { return detected_; }
  QLabel* detectedText() const { return detectedText_; }
  QLabel* profileText() const { return profileText_; }
  QLineEdit* subjectField() const { return subject_; }
  QPlainTextEdit* messageEditor() const { return message_; }
  QLineEdit* nameField() const { return name_; }
  QLineEdit* emailField() const { return email_; }
  QWidget* savedBadge() const { return savedBadge_; }
  QWidget* errorBanner() const { return banner_; }
  QLabel* errorText() const { return bannerText_; }
  QPushButton* bannerCopyButton() const { return bannerCopy_; }
  QPushButton* webFormButton() const { return webForm_; }
  QPushButton* copyButton() const { return copy_; }
  QPushButton* closeButton() const { return close_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* sendButton() const { return send_; }
  QProgressBar* sendProgress() const { return progress_; }
  QLabel* supportIdLabel() const { return supportId_; }
  QWidget* successView() const { return success_; }
  QLabel* successText() const { return successText_; }
  QPushButton* doneButton() const { return done_; }

 signals:
  // The close control, "Cancel" or "Done", just before the sheet closes its dialog or window.
  void dismissRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* buildHeader();
  QWidget* buildForm();
  QWidget* buildTopicSelector();
  QWidget* buildHardwareSection();
  QWidget* buildMessageSection();
  QWidget* buildErrorBanner();
  QWidget* buildSubmitBar();
  QWidget* buildSuccessView();
  void dismiss();
  // Mirrors the model into the widgets, touching only what differs.
  void refresh();
  void refreshDevicePicker();
  void showSuccess();

  std::unique_ptr<FeedbackSheetModel> model_;
  std::map<FeedbackTopic, QPushButton*> chips_;
  SymbolLabel* badgeIcon_ = nullptr;
  QLabel* supportId_ = nullptr;
  QStackedWidget* faces_ = nullptr;
  QComboBox* picker_ = nullptr;
  QLineEdit* customModel_ = nullptr;
  QLabel* idPill_ = nullptr;
  QWidget* detected_ = nullptr;
  QLabel* detectedText_ = nullptr;
  QLabel* profileText_ = nullptr;
  QLineEdit* subject_ = nullptr;
  QPlainTextEdit* message_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* email_ = nullptr;
  QWidget* savedBadge_ = nullptr;
  QWidget* banner_ = nullptr;
  QLabel* bannerText_ = nullptr;
  QPushButton* bannerCopy_ = nullptr;
  QPushButton* webForm_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* send_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QWidget* success_ = nullptr;
  QLabel* successText_ = nullptr;
  QPushButton* done_ = nullptr;
  bool pickerUpdating_ = false;
};

}  // namespace corvane
