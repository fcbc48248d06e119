/*
 * Shows a feedback form and keeps it in step with a FeedbackSheetModel that holds the values.
 * Edits and button clicks go to the model, and its changed signal runs refresh(), which writes the
 * state back into the widgets. A stacked widget holds two faces, the scrolling form and the
 * success view, and showSuccess() turns from the first to the second. The build functions run
 * once, in the constructor, and must come before refreshDevicePicker() and refresh(), which use
 * the widget pointers they fill without checking them.
 */
#include "ui/FeedbackSheet.h"

#include "engine/DeviceManager.h"
#include "model/MouseHardwareProfile.h"
#include "ui/ActionText.h"
#include "ui/FlowLayout.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {

namespace {

// Takes only red, green and blue from the colour; its own alpha is ignored in favour of the
// argument. Black with 0.4 gives rgba(0,0,0,0.4).
QString rgba(const QColor& color, qreal alpha) {
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

// The coordinates are fractions of the painted box, so the gradient runs from top left to bottom
// right at whatever size the chip has.
QString gradientCss() {
  return QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2)")
      .arg(SmoothTheme::accent().name(), SmoothTheme::accentSecondary().name());
}

QLabel* plainLabel(const QString& text, qreal size, QFont::Weight weight = QFont::Normal) {
  auto* label = new ThemedLabel(text, ThemedLabel::Style::primary);
  label->setTextFormat(Qt::PlainText);
  label->setFont(SmoothTheme::font(size, weight));
  return label;
}

QLabel* fieldLabel(const QString& text) {
  auto* label = new ThemedLabel(text, ThemedLabel::Style::secondary);
  label->setTextFormat(Qt::PlainText);
  label->setFont(SmoothTheme::font(11, QFont::Bold));
  return label;
}

QPushButton* smallButton(const QString& symbol, const QString& text) {
  auto* button = new QPushButton(text);
  if (!symbol.isEmpty()) button->setIcon(SymbolIcons::icon(symbol));
  button->setFont(SmoothTheme::font(10.5));
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// The disabled rule stands after the hover rule because both weigh the same and the later one
// wins: a disabled button under the pointer stays pale. The accent is read when the string is
// built, so a later accent needs a new string.
QString prominentStyle() {
  const QColor accent = SmoothTheme::accent();
  return QStringLiteral(
             "QPushButton { color: white; background: %1; border: none; border-radius: 6px; padding: 6px "
             "14px; }"
             "QPushButton:hover { background: %2; } QPushButton:disabled { background: %3; }")
      .arg(accent.name(), accent.lighter(110).name(), rgba(accent, 0.4));
}

// QLineEdit::setText() moves the cursor to the end and drops the undo history. Without the
// comparison, a refresh() during typing would throw the user out of the middle of a word.
void setTextIfChanged(QLineEdit* field, const QString& text) {
  if (field->text() != text) field->setText(text);
}

void setLabel(QLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);
}

// The topic badge: an accent-gradient circle with the topic's symbol in white.
class TopicBadge : public QWidget {
 public:
  // Adding the icon to the layout makes it a child of the badge, which then owns it. The sheet
  // keeps a bare pointer to the same icon to change its symbol.
  explicit TopicBadge(SymbolLabel* icon) {
    setFixedSize(32, 32);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(icon, 0, Qt::AlignCenter);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    // The 32 by 32 box shrinks to a 28 by 28 circle, with 1 pixel free above and 3 below, since
    // the glow is dropped by 2 pixels and needs more room there.
    circle.addEllipse(QRectF(rect()).adjusted(2, 1, -2, -3));
    QColor glow = SmoothTheme::accent();
    glow.setAlphaF(0.4f);
    SmoothTheme::paintShadow(painter, circle, glow, 6, QPointF(0, 2));
    painter.fillPath(circle, SmoothTheme::accentGradient(circle.boundingRect()));
  }
};

}  // namespace

FeedbackSheet::FeedbackSheet(FeedbackTopic initialTopic,
                             const std::optional<PointingDevice>& preselectedDevice, QWidget* parent)
    : FeedbackSheet(FeedbackSheetModel::sharedEnvironment(), initialTopic, preselectedDevice, parent) {
  // The delegated constructor has built all the widgets by now, so a device change may refresh
  // them at once. Only this constructor makes the link to DeviceManager; a sheet given its own
  // environment starts without it.
  connect(&DeviceManager::shared(), &DeviceManager::connectedDevicesChanged, this,
          &FeedbackSheet::devicesChanged);
}

std::function<QWidget*(const QString&, const QVariant&, QWidget*)> FeedbackSheet::formBuilder() {
  // The caller needs to pass only text and a QVariant, not the feedback types. Topic text that
  // matches no topic falls back to general, and a variant that does not convert to a
  // PointingDevice, such as an invalid one, means no preselected mouse.
  return [](const QString& topicText, const QVariant& device, QWidget* parent) -> QWidget* {
    const FeedbackTopic topic = fromString<FeedbackTopic>(topicText).value_or(FeedbackTopic::general);
    std::optional<PointingDevice> preselected;
    if (device.canConvert<PointingDevice>()) preselected = device.value<PointingDevice>();
    return new FeedbackSheet(topic, preselected, parent);
  };
}

FeedbackSheet::FeedbackSheet(FeedbackSheetModel::Environment environment, FeedbackTopic initialTopic,
                             const std::optional<PointingDevice>& preselectedDevice, QWidget* parent)
    : QWidget(parent),
      model_(std::make_unique<FeedbackSheetModel>(std::move(environment), initialTopic, preselectedDevice)) {
  // Never narrower than its design; a taller window gives the form the extra height.
  setMinimumWidth(kWidth);
  setWindowTitle(QStringLiteral("Corvane Feedback"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The build functions return widgets without a parent; adding them to a layout or container is
  // what gives them an owner.
  column->addWidget(buildHeader());
  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::HLine);
  divider->setStyleSheet(QStringLiteral("color: rgba(128,128,128,0.3);"));
  column->addWidget(divider);

  faces_ = new QStackedWidget;
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Hiding the bar does not stop the scrolling: a form taller than the window still moves with the
  // wheel.
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(buildForm());
  // QScrollArea::setWidget() switches the form's background filling on, so both fills are turned
  // off after that call. Otherwise they would cover the material that paintEvent() draws behind
  // the form.
  scroll->viewport()->setAutoFillBackground(false);
  scroll->widget()->setAutoFillBackground(false);
  faces_->addWidget(scroll);
  faces_->addWidget(buildSuccessView());
  column->addWidget(faces_, 1);

  connect(model_.get(), &FeedbackSheetModel::changed, this, &FeedbackSheet::refresh);
  connect(model_.get(), &FeedbackSheetModel::submitted, this, &FeedbackSheet::showSuccess);
  // The model was made before these connections, so its starting state has to be fetched by hand.
  // The picker is filled first because refresh() looks the selected device up in it.
  refreshDevicePicker();
  refresh();
}

// Members are destroyed before the base class, so model_ is already gone when QWidget deletes the
// child widgets.
FeedbackSheet::~FeedbackSheet() = default;

QWidget* FeedbackSheet::buildHeader() {
  auto* header = new QWidget;
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(20, 14, 20, 14);
  row->setSpacing(12);
  // Kept as a member so that refresh() can swap the symbol when the topic changes.
  badgeIcon_ = new SymbolLabel(iconName(model_->topic()), 14, Qt::white);
  row->addWidget(new TopicBadge(badgeIcon_));

  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(plainLabel(QStringLiteral("Corvane Feedback & Hardware Reporter"), 13, QFont::Bold));
  auto* idRow = new QHBoxLayout;
  idRow->setSpacing(5);
  for (const QString& text : {QStringLiteral("Direct engineering channel"), QStringLiteral("\u2022"),
                              QStringLiteral("Support ID:")}) {
    auto* label = new ThemedLabel(text, ThemedLabel::Style::secondary);
    label->setFont(SmoothTheme::font(10));
    idRow->addWidget(label);
  }
  supportId_ = new ThemedLabel(model_->supportId(), ThemedLabel::Style::accent);
  supportId_->setTextFormat(Qt::PlainText);
  supportId_->setFont(SmoothTheme::font(10, QFont::DemiBold, 0, true));
  supportId_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  idRow->addWidget(supportId_);
  idRow->addStretch();
  titles->addLayout(idRow);
  row->addLayout(titles, 1);

  close_ = new QPushButton;
  close_->setIcon(SymbolIcons::icon(QStringLiteral("xmark.circle.fill"), QColor(128, 128, 128, 178)));
  close_->setIconSize(QSize(18, 18));
  close_->setFlat(true);
  close_->setAccessibleName(QStringLiteral("Close"));
  close_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
  connect(close_, &QPushButton::clicked, this, &FeedbackSheet::dismiss);
  row->addWidget(close_);
  return header;
}

QWidget* FeedbackSheet::buildForm() {
  auto* form = new QWidget;
  auto* column = new QVBoxLayout(form);
  column->setContentsMargins(20, 16, 20, 16);
  column->setSpacing(14);
  column->addWidget(buildTopicSelector());
  column->addWidget(buildHardwareSection());
  column->addWidget(buildMessageSection());
  column->addWidget(buildErrorBanner());
  column->addWidget(buildSubmitBar());
  // The stretch takes the extra height of a tall window, so the sections stay together at the top.
  column->addStretch();
  return form;
}

QWidget* FeedbackSheet::buildTopicSelector() {
  auto* section = new QWidget;
  auto* column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(fieldLabel(QStringLiteral("Inquiry Category")));
  // The chips wrap onto a second row where the four do not fit side by side.
  auto* chips = new FlowLayout(6, 6);
  for (FeedbackTopic topic : kAllFeedbackTopics) {
    auto* chip = new QPushButton(ActionText::literal(toString(topic)));
    chip->setCursor(Qt::PointingHandCursor);
    chip->setIconSize(QSize(10, 10));
    // The click only tells the model. The look of the chips is set in refresh() from the model's
    // topic, so a topic chosen in another way highlights the right chip as well.
    connect(chip, &QPushButton::clicked, this, [this, topic] { model_->chooseTopic(topic); });
    chips_[topic] = chip;
    chips->addWidget(chip);
  }
  column->addLayout(chips);
  return section;
}

QWidget* FeedbackSheet::buildHardwareSection() {
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("hardwareCard"));
  // The rule is tied to the object name because a bare one would also apply to the labels and
  // fields inside the card and draw a border around each of them.
  card->setStyleSheet(
      QStringLiteral("#hardwareCard { background: rgba(128,128,128,0.08); border: 1px solid "
                     "rgba(128,128,128,0.25); border-radius: 9px; }"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(8);

  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(4);
  titleRow->addWidget(new SymbolLabel(QStringLiteral("computermouse.fill"), 11, QColor(128, 128, 128)));
  titleRow->addWidget(fieldLabel(QStringLiteral("Target Mouse Hardware")));
  titleRow->addStretch();
  idPill_ = new QLabel;
  idPill_->setTextFormat(Qt::PlainText);
  idPill_->setFont(SmoothTheme::font(9.5, QFont::Bold, 0, true));
  idPill_->setStyleSheet(
      QStringLiteral("QLabel { color: %1; background: rgba(128,128,128,0.12); border-radius: 4px;"
                     " padding: 2px 6px; }")
          .arg(SmoothTheme::accent().name()));
  titleRow->addWidget(idPill_);
  column->addLayout(titleRow);

  picker_ = new QComboBox;
  picker_->setAccessibleName(QStringLiteral("Target mouse"));
  connect(picker_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Filling the picker fires this signal too, as clear() and the first added item move the
    // index. The flag keeps such steps from overwriting the model's choice, and a negative index
    // means that no entry is current.
    if (pickerUpdating_ || index < 0) return;
    model_->setSelectedDeviceID(picker_->itemData(index).toString());
  });
  column->addWidget(picker_);

  customModel_ = new QLineEdit;
  customModel_->setPlaceholderText(QStringLiteral("Enter mouse manufacturer and model name\u2026"));
  customModel_->setFont(SmoothTheme::font(11));
  // textEdited reports the user's typing but not setText(), so the values that refresh() writes
  // back do not return to the model. The other line edits rely on the same rule.
  connect(customModel_, &QLineEdit::textEdited, model_.get(), &FeedbackSheetModel::setCustomModelName);
  column->addWidget(customModel_);

  // This row and the custom name field take turns: refresh() shows the field for the custom entry
  // and this row for a device that was found. If the selected ID is neither, both are hidden.
  detected_ = new QWidget;
  auto* detectedRow = new QHBoxLayout(detected_);
  detectedRow->setContentsMargins(4, 0, 4, 0);
  detectedRow->setSpacing(8);
  detectedRow->addWidget(new SymbolLabel(QStringLiteral("checkmark.circle.fill"), 11, SmoothTheme::green()));
  detectedText_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary);
  detectedText_->setTextFormat(Qt::PlainText);
  detectedText_->setFont(SmoothTheme::font(10));
  detectedRow->addWidget(detectedText_);
  detectedRow->addStretch();
  profileText_ = new ThemedLabel(QString(), ThemedLabel::Style::accent);
  profileText_->setTextFormat(Qt::PlainText);
  profileText_->setFont(SmoothTheme::font(9.5, QFont::Medium));
  detectedRow->addWidget(profileText_);
  column->addWidget(detected_);
  return card;
}

QWidget* FeedbackSheet::buildMessageSection() {
  auto* section = new QWidget;
  auto* column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);

  auto* subjectColumn = new QVBoxLayout;
  subjectColumn->setSpacing(4);
  subjectColumn->addWidget(fieldLabel(QStringLiteral("Subject")));
  subject_ = new QLineEdit;
  subject_->setFont(SmoothTheme::font(11.5));
  connect(subject_, &QLineEdit::textEdited, model_.get(), &FeedbackSheetModel::setSubject);
  subjectColumn->addWidget(subject_);
  column->addLayout(subjectColumn);

  auto* messageColumn = new QVBoxLayout;
  messageColumn->setSpacing(4);
  messageColumn->addWidget(fieldLabel(QStringLiteral("Description / Workflow Notes")));
  message_ = new QPlainTextEdit;
  message_->setFont(SmoothTheme::font(11));
  message_->setFixedHeight(90);
  // The field colour of the line edits above it: a grey wash alone all but vanished on a light window.
  message_->setStyleSheet(
      QStringLiteral("QPlainTextEdit { background: palette(base); border: 1px solid "
                     "rgba(128,128,128,0.45); border-radius: 6px; padding: 4px; }"));
  // textChanged also fires when refresh() calls setPlainText(), unlike the textEdited signal of
  // the line edits. The comparison in refresh() is what keeps editor and model from writing to
  // each other without end.
  connect(message_, &QPlainTextEdit::textChanged, this,
          [this] { model_->setMessage(message_->toPlainText()); });
  messageColumn->addWidget(message_);
  column->addLayout(messageColumn);

  auto* people = new QHBoxLayout;
  people->setSpacing(12);
  auto* nameColumn = new QVBoxLayout;
  nameColumn->setSpacing(4);
  nameColumn->addWidget(fieldLabel(QStringLiteral("Your Name")));
  name_ = new QLineEdit;
  name_->setPlaceholderText(QStringLiteral("Optional"));
  name_->setFont(SmoothTheme::font(11));
  connect(name_, &QLineEdit::textEdited, model_.get(), &FeedbackSheetModel::setName);
  nameColumn->addWidget(name_);
  people->addLayout(nameColumn, 1);

  auto* emailColumn = new QVBoxLayout;
  emailColumn->setSpacing(4);
  auto* emailLabelRow = new QHBoxLayout;
  emailLabelRow->setSpacing(4);
  emailLabelRow->addWidget(fieldLabel(QStringLiteral("Email Address")));
  auto* required = new QLabel(QStringLiteral("*"));
  required->setStyleSheet(QStringLiteral("color: %1;").arg(SmoothTheme::red().name()));
  emailLabelRow->addWidget(required);
  emailLabelRow->addStretch();
  // A widget of its own around icon and text lets refresh() show or hide the two together.
  savedBadge_ = new QWidget;
  auto* badgeRow = new QHBoxLayout(savedBadge_);
  badgeRow->setContentsMargins(0, 0, 0, 0);
  badgeRow->setSpacing(3);
  badgeRow->addWidget(new SymbolLabel(QStringLiteral("lock.shield.fill"), 8, SmoothTheme::green()));
  auto* savedText = new QLabel(QStringLiteral("Saved on this computer"));
  savedText->setFont(SmoothTheme::font(9));
  savedText->setStyleSheet(QStringLiteral("color: %1;").arg(SmoothTheme::green().name()));
  badgeRow->addWidget(savedText);
  emailLabelRow->addWidget(savedBadge_);
  emailColumn->addLayout(emailLabelRow);
  email_ = new QLineEdit;
  email_->setPlaceholderText(QStringLiteral("you@example.com"));
  email_->setFont(SmoothTheme::font(11));
  connect(email_, &QLineEdit::textEdited, model_.get(), &FeedbackSheetModel::setEmail);
  emailColumn->addWidget(email_);
  people->addLayout(emailColumn, 1);
  column->addLayout(people);
  return section;
}

QWidget* FeedbackSheet::buildErrorBanner() {
  // Built along with the form even when there is no error; refresh() shows it only while the model
  // holds a message. Its buttons offer other ways to get the report out when sending failed.
  banner_ = new QFrame;
  banner_->setObjectName(QStringLiteral("errorBanner"));
  banner_->setStyleSheet(QStringLiteral("#errorBanner { background: %1; border-radius: 8px; }")
                             .arg(rgba(SmoothTheme::red(), 0.08)));
  auto* column = new QVBoxLayout(banner_);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(8);
  auto* messageRow = new QHBoxLayout;
  messageRow->setSpacing(8);
  messageRow->addWidget(
      new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 12, SmoothTheme::red()), 0,
      Qt::AlignTop);
  bannerText_ = new QLabel;
  bannerText_->setTextFormat(Qt::PlainText);  // the relay's own words can land here
  bannerText_->setWordWrap(true);
  bannerText_->setFont(SmoothTheme::font(11));
  bannerText_->setStyleSheet(QStringLiteral("color: %1;").arg(SmoothTheme::red().name()));
  messageRow->addWidget(bannerText_, 1);
  column->addLayout(messageRow);
  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  bannerCopy_ = smallButton(QStringLiteral("doc.on.doc"), QStringLiteral("Copy Technical Report"));
  connect(bannerCopy_, &QPushButton::clicked, model_.get(), &FeedbackSheetModel::copyTechnicalReport);
  webForm_ = smallButton(QStringLiteral("arrow.up.right.square"), QStringLiteral("Open Web Support Form"));
  connect(webForm_, &QPushButton::clicked, model_.get(), &FeedbackSheetModel::openWebSupportForm);
  actions->addWidget(bannerCopy_);
  actions->addWidget(webForm_);
  actions->addStretch();
  column->addLayout(actions);
  return banner_;
}

QWidget* FeedbackSheet::buildSubmitBar() {
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 4, 0, 0);
  row->setSpacing(12);
  copy_ = smallButton(QStringLiteral("doc.on.doc"), QStringLiteral("Copy Report"));
  copy_->setFlat(true);
  copy_->setFont(SmoothTheme::font(11));
  connect(copy_, &QPushButton::clicked, model_.get(), &FeedbackSheetModel::copyTechnicalReport);
  row->addWidget(copy_);
  row->addStretch();
  cancel_ = smallButton(QString(), QStringLiteral("Cancel"));
  connect(cancel_, &QPushButton::clicked, this, &FeedbackSheet::dismiss);
  row->addWidget(cancel_);
  progress_ = new QProgressBar;
  progress_->setRange(0, 0);  // busy
  progress_->setFixedSize(40, 8);
  progress_->setTextVisible(false);
  row->addWidget(progress_);
  // Made without text or icon: refresh() sets both, since they change while a report is being
  // sent.
  send_ = new QPushButton;
  send_->setFont(SmoothTheme::font(11, QFont::DemiBold));
  send_->setStyleSheet(prominentStyle());
  send_->setCursor(Qt::PointingHandCursor);
  send_->setDefault(true);
  connect(send_, &QPushButton::clicked, model_.get(), &FeedbackSheetModel::submitFeedback);
  row->addWidget(send_);
  return bar;
}

QWidget* FeedbackSheet::buildSuccessView() {
  success_ = new QWidget;
  auto* column = new QVBoxLayout(success_);
  column->setSpacing(16);
  // This stretch and the one below the texts share the spare height. They hold the seal and the
  // texts in the middle and push the button down to 24 pixels above the lower margin.
  column->addStretch();
  auto* seal = new QLabel;
  seal->setFixedSize(64, 64);
  seal->setAlignment(Qt::AlignCenter);
  seal->setPixmap(SymbolIcons::pixmap(QStringLiteral("checkmark.seal.fill"), 32, SmoothTheme::green()));
  // The radius is half of the 64 pixel side, which turns the square label into a circle. Change
  // the two together.
  seal->setStyleSheet(
      QStringLiteral("background: %1; border-radius: 32px;").arg(rgba(SmoothTheme::green(), 0.15)));
  column->addWidget(seal, 0, Qt::AlignHCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  auto* title = plainLabel(QStringLiteral("Report Delivered Successfully!"), 15, QFont::Bold);
  title->setAlignment(Qt::AlignCenter);
  texts->addWidget(title);
  successText_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary);
  successText_->setTextFormat(Qt::PlainText);
  successText_->setWordWrap(true);
  successText_->setAlignment(Qt::AlignCenter);
  successText_->setFont(SmoothTheme::font(11.5));
  successText_->setContentsMargins(32, 0, 32, 0);
  texts->addWidget(successText_);
  column->addLayout(texts);
  column->addStretch();
  done_ = new QPushButton(QStringLiteral("Done"));
  done_->setStyleSheet(prominentStyle());
  connect(done_, &QPushButton::clicked, this, &FeedbackSheet::dismiss);
  column->addWidget(done_, 0, Qt::AlignHCenter);
  column->addSpacing(24);
  return success_;
}

// Close, Cancel and Done all end here, so a dialog's result is Rejected even after a delivered
// report; it cannot tell whether anything was sent. The signal goes out first, while the window is
// still open.
void FeedbackSheet::dismiss() {
  emit dismissRequested();
  // The sheet is the whole content of the dialog or window that presents it.
  if (auto* dialog = qobject_cast<QDialog*>(window()))
    dialog->reject();
  else
    window()->close();
}

// refresh() alone is not enough here: it rebuilds the picker only when the selected entry is not
// the current one, so a mouse added or removed elsewhere in the list would go unnoticed.
void FeedbackSheet::devicesChanged() {
  refreshDevicePicker();
  refresh();
}

// Runs at each show, not just the first, so a sheet that was hidden asks the model for its device
// selection again. The picker is brought up to date here without waiting for a signal from the
// model.
void FeedbackSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  model_->setupInitialDeviceSelection();
  refreshDevicePicker();
}

void FeedbackSheet::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Darkness is read from the palette at each paint, so the background follows a change of
  // appearance without any stored state.
  painter.fillRect(rect(), SmoothTheme::ultraThinMaterial(SmoothTheme::isDark(palette())));
}

void FeedbackSheet::refreshDevicePicker() {
  // Must be set before the picker is touched and cleared at the end. A return added in between
  // would leave it set, and the user's later choices would be ignored.
  pickerUpdating_ = true;
  QStringList ids;
  QStringList labels;
  for (const PointingDevice& device : model_->connectedDevices()) {
    ids << device.id;
    // Both values go in through one arg() call, so a device name that contains %2 is kept as it
    // is. Two chained calls would put the manufacturer into the name.
    labels << QStringLiteral("%1 (%2)").arg(device.name, device.manufacturer);
  }
  // The custom entry is always added last: with two mice connected the picker has three entries,
  // and this one has index 2. It also means that the list is never empty.
  ids << QString::fromLatin1(FeedbackSheetModel::kCustomDeviceID);
  labels << QStringLiteral("Custom / Other Mouse Not Listed\u2026");
  // Counts are compared first, so the loop reads only entries that exist on both sides, and it
  // stops at the first difference. A list that is the same is left alone rather than emptied and
  // filled again.
  bool same = picker_->count() == ids.size();
  for (int i = 0; same && i < ids.size(); ++i)
    same = picker_->itemData(i).toString() == ids[i] && picker_->itemText(i) == labels[i];
  if (!same) {
    picker_->clear();
    for (int i = 0; i < ids.size(); ++i) picker_->addItem(labels[i], ids[i]);
  }
  // After a rebuild the combo box has moved to entry 0 by itself, so the index is set again from
  // the model. An ID that is not in the list gives -1, which shows no entry instead of a wrong
  // one.
  const int index = picker_->findData(model_->selectedDeviceID());
  if (picker_->currentIndex() != index) picker_->setCurrentIndex(index);
  pickerUpdating_ = false;
}

// Gets no hint of what changed and writes the whole state on each call, so it must stay harmless
// to repeat. A new model value that the form shows needs its line here.
void FeedbackSheet::refresh() {
  const FeedbackTopic topic = model_->topic();
  badgeIcon_->setSymbol(iconName(topic));
  setLabel(supportId_, model_->supportId());
  for (const auto& [chipTopic, chip] : chips_) {
    const bool current = chipTopic == topic;
    chip->setIcon(SymbolIcons::icon(iconName(chipTopic), current ? Qt::white : QColor(0x3c, 0x3c, 0x43)));
    chip->setFont(SmoothTheme::font(10.5, current ? QFont::Bold : QFont::Medium));
    // The style is replaced as a whole, so nothing of the other look is left behind. The plain
    // chip names no text colour and follows the palette; the current one forces white to stand out
    // on the gradient.
    chip->setStyleSheet(
        current
            ? QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px;"
                             " padding: 6px 10px; }")
                  .arg(gradientCss())
            : QStringLiteral("QPushButton { background: rgba(255,255,255,0.06); border: 0.5px solid "
                             "rgba(255,255,255,0.1); border-radius: 8px; padding: 6px 10px; }"));
  }

  const std::optional<PointingDevice> device = model_->selectedDevice();
  const bool custom = model_->selectedDeviceID() == QLatin1String(FeedbackSheetModel::kCustomDeviceID);
  // The model can change the selection without the picker. If the ID is not listed, findData() and
  // the current index are both -1 once the picker has caught up, so this does not rebuild again
  // and again.
  if (picker_->findData(model_->selectedDeviceID()) != picker_->currentIndex()) refreshDevicePicker();
  idPill_->setVisible(device.has_value());
  // Without a device the pill and the detected row are hidden, so their last texts can stay as
  // they are.
  if (device) {
    setLabel(idPill_, FeedbackPayload::idText(device->vendorID) + QLatin1Char(':') +
                          FeedbackPayload::idText(device->productID));
    setLabel(detectedText_,
             QStringLiteral("Auto-detected via Linux input devices (%1 transport)").arg(device->transport));
    setLabel(profileText_,
             QStringLiteral("Profile: ") + MouseHardwareProfile::suggestedProfile(*device).name);
  }
  customModel_->setVisible(custom);
  setTextIfChanged(customModel_, model_->customModelName());
  detected_->setVisible(!custom && device.has_value());

  // The example changes with the topic but shows only while the subject is empty. As a placeholder
  // it is not part of the text and does not reach the model.
  subject_->setPlaceholderText(subjectExample(topic));
  setTextIfChanged(subject_, model_->subject());
  // setPlainText() resets the cursor and the undo history, so the editor is written only when the
  // model holds something else, not after each typed character.
  if (message_->toPlainText() != model_->message()) message_->setPlainText(model_->message());
  setTextIfChanged(name_, model_->name());
  setTextIfChanged(email_, model_->email());
  savedBadge_->setVisible(!model_->email().isEmpty());

  const std::optional<QString> error = model_->errorMessage();
  banner_->setVisible(error.has_value());
  setLabel(bannerText_, error.value_or(QString()));
  // One flag drives both copy buttons, whichever was pressed. Their usual texts return with the
  // first refresh() that finds the flag off.
  const bool copied = model_->copiedReportNotification();
  bannerCopy_->setText(copied ? QStringLiteral("Report Copied!") : QStringLiteral("Copy Technical Report"));
  copy_->setText(copied ? QStringLiteral("Report Copied!") : QStringLiteral("Copy Report"));
  copy_->setIcon(SymbolIcons::icon(copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc")));

  const bool submitting = model_->isSubmitting();
  send_->setText(submitting ? QStringLiteral("Transmitting\u2026") : QStringLiteral("Send Feedback"));
  send_->setIcon(submitting ? QIcon() : SymbolIcons::icon(QStringLiteral("paperplane.fill"), Qt::white));
  progress_->setVisible(submitting);
  // canSend() alone decides whether the button can be pressed, also during a submission; the busy
  // state above changes only its text and icon and the progress bar.
  send_->setEnabled(model_->canSend());

  setLabel(successText_, model_->successText());
  // Covers a success that is already in the model when refresh() runs, apart from the submitted
  // signal. Either may come first, as showSuccess() does nothing once its face is up.
  if (model_->submissionSuccess() && faces_->currentWidget() != success_) showSuccess();
}

// A one-way step: no code here turns back to the form, so another report needs a new sheet. The
// early return keeps a second call from starting the fade again.
void FeedbackSheet::showSuccess() {
  if (faces_->currentWidget() == success_) return;
  faces_->setCurrentWidget(success_);
  // success_ takes ownership of the effect and keeps it after the fade, at the last opacity set.
  auto* fade = new QGraphicsOpacityEffect(success_);
  success_->setGraphicsEffect(fade);
  SmoothTheme::animate(fade, SmoothTheme::fluidSpring, 0.0, 1.0, [fade](const QVariant& value) {
    // A spring can run past its target, and the clamp keeps the opacity in range: 1.04 becomes 1.
    fade->setOpacity(std::clamp(value.toDouble(), 0.0, 1.0));
  });
}

}  // namespace corvane
