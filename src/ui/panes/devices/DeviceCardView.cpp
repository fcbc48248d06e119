/*
 * Builds one device's card and keeps it in step with the device and the store. The widgets are
 * created once, in the constructor, and later changes only refill them: refreshHeader copies from
 * the device, refreshOverrides from the stored record. User actions take the opposite path, from a
 * control's signal to the model and into the store, and the change of the override map then brings
 * refreshOverrides back to update the controls. The override controls exist only on cards built
 * for external mice; on others their pointers stay null.
 */
#include "ui/panes/devices/DeviceCardView.h"

#include "model/MouseHardwareProfile.h"
#include "model/SettingsStore.h"
#include "ui/AdaptiveSubtlePill.h"
#include "ui/MenuBarDivider.h"
#include "ui/SettingBinding.h"
#include "ui/SettingsCheckbox.h"
#include "ui/SettingsPicker.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/onboarding/OnboardingControls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace corvane {
namespace {

// The rounded plate the type symbol sits on.
class TypeBadge : public QWidget {
 public:
  explicit TypeBadge(QWidget* parent) : QWidget(parent) { setFixedSize(36, 36); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(SmoothTheme::scaledAlpha(SmoothTheme::secondaryText(SmoothTheme::isDark(palette())), 0.12));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
  }
};

// Green while the device is connected, a faint grey otherwise.
class ConnectionDot : public QWidget {
 public:
  explicit ConnectionDot(QWidget* parent) : QWidget(parent) { setFixedSize(6, 6); }
  // The colour is chosen while painting, so a new state needs a repaint to show.
  void setConnected(bool connected) {
    connected_ = connected;
    update();
  }
  bool isConnected() const { return connected_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(connected_ ? SmoothTheme::green()
                          : SmoothTheme::scaledAlpha(SmoothTheme::secondaryText(SmoothTheme::isDark(palette())), 0.4));
    p.drawEllipse(QRectF(rect()));
  }

 private:
  bool connected_ = false;
};

ThemedLabel* makeText(const QString& text, qreal size, QFont::Weight weight, ThemedLabel::Style style,
                      QWidget* parent, bool monospaced = false) {
  auto* label = new ThemedLabel(text, style, parent);
  label->setFont(SmoothTheme::font(size, weight, 0, monospaced));
  return label;
}

FilledButton::Look miniButtonLook() {
  FilledButton::Look look;
  look.fill = FilledButton::Fill::control;
  look.radius = 5;
  look.padX = 8;
  look.padY = 2;
  look.textSize = 9.5;
  look.textWeight = QFont::Medium;
  return look;
}

FilledButton::Look reportLook() {
  FilledButton::Look look;
  look.ink = FilledButton::Ink::custom;
  look.inkColor = SmoothTheme::accent();
  look.textSize = 10;
  look.textWeight = QFont::Medium;
  look.symbolSize = 10;
  look.spacing = 4;
  look.padY = 2;
  return look;
}

// The profile id is the entry's value and the name its label. The id is what the picker hands to
// selectProfile and what setValue is given in refreshOverrides, so the two must not be swapped.
QList<SettingsPicker::Entry> profileEntries() {
  QList<SettingsPicker::Entry> entries;
  for (const MouseHardwareProfile& profile : MouseHardwareProfile::allBuiltInProfiles())
    entries.append({profile.id, profile.name});
  return entries;
}

}  // namespace

// The device is moved into the model first, so the body must go through model_ or device() and not
// read the parameter again. The column layout has to be installed before makeOverrideRows, which
// fetches it back from the widget. The header's texts start empty and are filled by refreshHeader
// at the end.
DeviceCardView::DeviceCardView(PointingDevice device, SettingsStore& settings,
                               std::function<void()> onReportDevice, QWidget* parent)
    : ThemeCard(8, parent), model_(settings, std::move(device)), onReportDevice_(std::move(onReportDevice)) {
  setObjectName(QStringLiteral("deviceCard"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(10, 10, 10, 10 + kShadowSpace);
  column->setSpacing(8);
  column->addWidget(makeHeader());
  if (model_.showsOverrides()) {
    // The controls must exist before the setting is followed, because refreshOverrides uses their
    // pointers without checking them.
    makeOverrideRows();
    // Any write to the map, by this card or any other writer, shows here.
    followSetting(settings, SettingKey::deviceOverrides, this, [this] { refreshOverrides(); });
  }
  refreshHeader();
}

// Expects a new copy of the same device with its type unchanged, since the override rows are built
// only once. They are refreshed too, because a suggested profile is worked out from the device and
// can change with it.
void DeviceCardView::setDevice(PointingDevice device) {
  model_.setDevice(std::move(device));
  refreshHeader();
  if (model_.showsOverrides()) refreshOverrides();
}

// Lays out three parts from left to right: the type badge, the name above the manufacturer and
// type, and the identifier above the transport. The middle part has the only stretch, so it takes
// the spare width and pushes the identifiers to the right edge.
QWidget* DeviceCardView::makeHeader() {
  auto* header = new QWidget(this);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);

  auto* badge = new TypeBadge(header);
  auto* badgeLayout = new QHBoxLayout(badge);
  badgeLayout->setContentsMargins(0, 0, 0, 0);
  typeSymbol_ = new SymbolLabel(DeviceCardModel::typeSymbol(device().deviceType), 16, QColor(), badge);
  typeSymbol_->setObjectName(QStringLiteral("deviceTypeSymbol"));
  badgeLayout->addWidget(typeSymbol_, 0, Qt::AlignCenter);
  row->addWidget(badge, 0, Qt::AlignVCenter);

  auto* who = new QVBoxLayout;
  who->setSpacing(2);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(6);
  name_ = makeText(QString(), 12, QFont::DemiBold, ThemedLabel::Style::primary, header);
  nameRow->addWidget(name_);
  auto* dot = new ConnectionDot(header);
  // Kept as a plain QWidget because ConnectionDot is local to this source file and the header
  // cannot name it. refreshHeader casts it back.
  dot_ = dot;
  nameRow->addWidget(dot, 0, Qt::AlignVCenter);
  // Takes up the rest of the row, so that the dot stays right beside the name.
  nameRow->addStretch(1);
  who->addLayout(nameRow);
  auto* kindRow = new QHBoxLayout;
  kindRow->setSpacing(6);
  manufacturer_ = makeText(QString(), 10, QFont::Normal, ThemedLabel::Style::secondary, header);
  kindRow->addWidget(manufacturer_);
  kindRow->addWidget(makeText(QStringLiteral("•"), 9, QFont::Normal, ThemedLabel::Style::tertiary, header));
  typeLabel_ = makeText(QString(), 10, QFont::Medium, ThemedLabel::Style::accent, header);
  kindRow->addWidget(typeLabel_);
  kindRow->addStretch(1);
  who->addLayout(kindRow);
  row->addLayout(who, 1);

  auto* ids = new QVBoxLayout;
  ids->setSpacing(3);
  auto* pill = new AdaptiveSubtlePill(4, header);
  auto* pillLayout = new QHBoxLayout(pill);
  pillLayout->setContentsMargins(6, 2, 6, 2);
  identifier_ = makeText(QString(), 9.5, QFont::Bold, ThemedLabel::Style::secondary, pill, true);
  pillLayout->addWidget(identifier_);
  ids->addWidget(pill, 0, Qt::AlignRight);
  transport_ = makeText(QString(), 9, QFont::Medium, ThemedLabel::Style::tertiary, header);
  ids->addWidget(transport_, 0, Qt::AlignRight);
  row->addLayout(ids);
  return header;
}

// Appends the switches, the profile row and the keypad switch below the header. The cast relies on
// the constructor having installed a QVBoxLayout. The handlers only write through the model; what
// the controls show afterwards comes from refreshOverrides.
void DeviceCardView::makeOverrideRows() {
  auto* column = static_cast<QVBoxLayout*>(layout());
  column->addWidget(new MenuBarDivider(0.3, this));

  auto* switches = new QHBoxLayout;
  switches->setContentsMargins(0, 2, 0, 0);
  switches->setSpacing(16);
  smooth_ = new SettingsCheckbox(QStringLiteral("Smooth Scrolling"), true, 10.5, this);
  smooth_->setObjectName(QStringLiteral("smoothScrollEnabled"));
  connect(smooth_, &SettingsCheckbox::changedByUser, this, [this](bool on) { model_.setSmoothScrollEnabled(on); });
  remap_ = new SettingsCheckbox(QStringLiteral("Button Remapping"), true, 10.5, this);
  remap_->setObjectName(QStringLiteral("buttonMappingEnabled"));
  connect(remap_, &SettingsCheckbox::changedByUser, this, [this](bool on) { model_.setButtonMappingEnabled(on); });
  switches->addWidget(smooth_);
  switches->addWidget(remap_);
  switches->addStretch(1);
  column->addLayout(switches);

  column->addWidget(new MenuBarDivider(0.2, this));

  auto* profileRow = new QHBoxLayout;
  profileRow->setContentsMargins(0, 2, 0, 0);
  profileRow->setSpacing(8);
  auto* choice = new QHBoxLayout;
  choice->setSpacing(4);
  choice->addWidget(makeText(QStringLiteral("Profile:"), 10, QFont::Medium, ThemedLabel::Style::secondary, this));
  picker_ = new SettingsPicker(profileEntries(), model_.shownProfileId(), this);
  picker_->setObjectName(QStringLiteral("hardwareProfile"));
  picker_->setAccessibleName(QStringLiteral("Profile"));
  picker_->setTextFont(SmoothTheme::font(10.5));
  // The face may show the suggested profile: choosing it assigns it.
  picker_->setChoosingShownEntryEmits(true);
  // Selecting a profile can change more than the picker. Choosing "mmo-12-button", for example,
  // stores that id, so showsMmoSwitch becomes true and the refresh that follows the map change
  // reveals the keypad switch.
  connect(picker_, &SettingsPicker::valueChangedByUser, this,
          [this](const QString& id) { model_.selectProfile(id); });
  choice->addWidget(picker_);
  applyDefaults_ = new FilledButton(QString(), QStringLiteral("Apply Defaults"), miniButtonLook(), this);
  applyDefaults_->setObjectName(QStringLiteral("applyProfileDefaults"));
  applyDefaults_->setCursor(Qt::PointingHandCursor);
  // The result is not needed here: false means that the shown id names no built-in profile and
  // nothing was changed, so the card has nothing to update.
  connect(applyDefaults_, &QAbstractButton::clicked, this, [this] { model_.applyDefaults(); });
  choice->addWidget(applyDefaults_);
  profileRow->addLayout(choice);
  profileRow->addStretch(1);
  report_ = new FilledButton(QStringLiteral("paperplane.fill"), QStringLiteral("Report Device…"), reportLook(), this);
  report_->setObjectName(QStringLiteral("reportDevice"));
  report_->setCursor(Qt::PointingHandCursor);
  connect(report_, &QAbstractButton::clicked, this, [this] {
    // The callback may be left empty by the creator, and calling an empty std::function throws.
    if (onReportDevice_) onReportDevice_();
  });
  profileRow->addWidget(report_);
  column->addLayout(profileRow);

  // Always created along with the other controls and then shown or hidden by refreshOverrides, so
  // a profile change never has to rebuild the rows.
  mmo_ = new SettingsCheckbox(QStringLiteral("Enable MMO Side Keypad Translation (Number Keys 1-12 → Mapped Buttons)"),
                              false, 10, this);
  mmo_->setObjectName(QStringLiteral("mmoKeypadEnabled"));
  mmo_->setTextColor(SmoothTheme::purple());
  mmo_->setContentsMargins(0, 2, 0, 0);
  connect(mmo_, &SettingsCheckbox::changedByUser, this, [this](bool on) { model_.setMmoKeypadEnabled(on); });
  column->addWidget(mmo_);
}

// A palette change can arrive before makeHeader has created the symbol, hence the null check;
// refreshHeader uses all the header's widgets unchecked.
void DeviceCardView::changeEvent(QEvent* event) {
  ThemeCard::changeEvent(event);
  // The not-connected symbol colour follows the appearance.
  if (event->type() == QEvent::PaletteChange && typeSymbol_) refreshHeader();
}

// The connection state shows in two places that must agree: a connected device gets the accent
// symbol and the green dot, a disconnected one the secondary text colour and the faint dot.
void DeviceCardView::refreshHeader() {
  const PointingDevice& d = device();
  typeSymbol_->setSymbol(DeviceCardModel::typeSymbol(d.deviceType));
  typeSymbol_->setColor(d.isConnected ? SmoothTheme::accent()
                                      : SmoothTheme::secondaryText(SmoothTheme::isDark(palette())));
  // A static cast is enough, as makeHeader assigns nothing but a ConnectionDot. The class has no
  // Q_OBJECT macro, so qobject_cast would not work on it.
  static_cast<ConnectionDot*>(dot_)->setConnected(d.isConnected);
  name_->setText(d.name);
  manufacturer_->setText(d.manufacturer);
  typeLabel_->setText(DeviceCardModel::typeLabel(d.deviceType));
  identifier_->setText(d.hardwareIdentifier());
  transport_->setText(d.transport);
}

// Shows the stored record, or the defaults while there is none. The picker and the keypad switch
// can differ on purpose: if the keypad profile is merely suggested and the keypad flag is off, the
// picker shows that profile but the switch stays hidden until the user assigns it.
void DeviceCardView::refreshOverrides() {
  const DeviceOverride record = model_.currentOverride();
  smooth_->setOn(record.smoothScrollEnabled);
  remap_->setOn(record.buttonMappingEnabled);
  picker_->setValue(model_.shownProfileId());
  mmo_->setOn(record.mmoKeypadEnabled);
  mmo_->setVisible(model_.showsMmoSwitch());
}

}  // namespace corvane
