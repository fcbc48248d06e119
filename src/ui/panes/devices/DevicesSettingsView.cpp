/*
 * Builds the Devices tab: the isolation switches, a section with one card per connected device,
 * and a closing notice. The device manager drives the list: its change signal runs refreshDevices,
 * which matches the new list against cardsById_ by device id, so that cards are reused, added or
 * dropped. Card order lives in the layout, while the hash serves only for lookup. The settings
 * store is shared with the switches and the cards, and report requests travel from a card through
 * its callback to the function given to the constructor.
 */
#include "ui/panes/devices/DevicesSettingsView.h"

#include "engine/DeviceManager.h"
#include "model/SettingsStore.h"
#include "ui/MenuBarDivider.h"
#include "ui/PremiumSection.h"
#include "ui/SettingBinding.h"
#include "ui/SettingsToggle.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemeCard.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/PaneControls.h"
#include "ui/panes/devices/DeviceCardView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace corvane {
namespace {

// Each row gives the label, a pointer to the SettingsStore member and the explanatory text. The
// member pointer names the setting without needing a store; makeSettingToggle gets the actual one.
const PaneToggleRow kIsolation = {
    "Enable Multi-Device Isolation Engine", &SettingsStore::deviceIsolationEnabled,
    "Distinguishes between touchpads, Magic Mice and external USB/Bluetooth mice using the device "
    "information udev and the kernel report for each input device."};
// Corvane never reads touchpads on Linux, so their scrolling always stays the desktop's own.
const PaneToggleRow kBypass[] = {
    {"Automatically bypass Touchpads (Recommended)", &SettingsStore::bypassTrackpads,
     "Leaves touchpad scrolling to the desktop, keeping its own kinetic scrolling, pinch-to-zoom and "
     "gestures. On Linux Corvane never reads touchpads, so their scrolling is never smoothed."},
    {"Bypass Touch-Surface Mice", &SettingsStore::bypassMagicMouse,
     "Meant to let a mouse with a touch surface (such as a Magic Mouse) keep its own momentum. Stored with "
     "your settings; this version still smooths its scrolling like any other mouse's."},
};

// A circle in the accent gradient with a white symbol on it.
class GradientBadge : public QWidget {
 public:
  explicit GradientBadge(QWidget* parent) : QWidget(parent) {
    setFixedSize(32, 32);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SymbolLabel(QStringLiteral("checkmark.shield.fill"), 15, Qt::white, this), 0,
                      Qt::AlignCenter);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(SmoothTheme::accentGradient(QRectF(rect())));
    p.drawEllipse(QRectF(rect()));
  }
};

}  // namespace

// Everything refreshDevices touches, namely the section, the card list and the scanning notice,
// must be built before the call at the end. That call is needed because the signal reports only
// later changes, not the devices already connected.
DevicesSettingsView::DevicesSettingsView(SettingsStore& settings, DeviceManager& devices,
                                         std::function<void(const PointingDevice&)> reportDevice,
                                         QWidget* parent)
    : QScrollArea(parent), settings_(settings), devices_(devices), reportDevice_(std::move(reportDevice)) {
  setObjectName(QStringLiteral("devicesSettingsView"));
  QVBoxLayout* column = makePaneColumn(this, QStringLiteral("devicesSettingsContent"));
  QWidget* content = column->parentWidget();
  column->addWidget(makeIsolationSection());

  // The zero is only a starting title; refreshDevices puts in the real count before the
  // constructor returns.
  devicesSection_ = new PremiumSection(devicesTitle(0), QStringLiteral("computermouse.fill"), content);
  cardList_ = new QWidget(devicesSection_);
  auto* cards = new QVBoxLayout(cardList_);
  cards->setContentsMargins(0, 0, 0, 0);
  cards->setSpacing(10);
  devicesSection_->addWidget(cardList_);
  scanning_ = makeScanningNotice(devicesSection_);
  devicesSection_->addWidget(scanning_);
  column->addWidget(devicesSection_);

  column->addWidget(makeIsolationNotice(content));
  column->addStretch(1);
  setWidget(content);

  connect(&devices_, &DeviceManager::connectedDevicesChanged, this, &DevicesSettingsView::refreshDevices);
  refreshDevices();
}

QString DevicesSettingsView::devicesTitle(qsizetype count) {
  return QStringLiteral("Connected Pointing Devices (%1)").arg(count);
}

// Walks the layout instead of cardsById_, because a QHash has no defined order and the layout
// holds the cards in the order shown.
QList<DeviceCardView*> DevicesSettingsView::cards() const {
  QList<DeviceCardView*> shown;
  auto* layout = cardList_->layout();
  for (int i = 0; i < layout->count(); ++i)
    if (auto* card = qobject_cast<DeviceCardView*>(layout->itemAt(i)->widget())) shown << card;
  return shown;
}

// The section is created without a parent and gets one when the constructor adds it to the column.
// Each bypass switch is recorded together with the divider above it, so that no stray lines remain
// when the switches are hidden.
QWidget* DevicesSettingsView::makeIsolationSection() {
  auto* section = new PremiumSection(QStringLiteral("Multi-Device & Peripheral Isolation"),
                                     QStringLiteral("cable.connector.horizontal"));
  section->addWidget(makeSettingToggle(settings_, kIsolation, section));
  for (const PaneToggleRow& row : kBypass) {
    auto* divider = new MenuBarDivider(0.25, section);
    section->addWidget(divider);
    isolationRows_ << divider;
    SettingsToggle* toggle = makeSettingToggle(settings_, row, section);
    section->addWidget(toggle);
    isolationRows_ << toggle;
  }
  // Hiding the bypass switches leaves their settings as they are.
  followSetting(settings_, SettingKey::deviceIsolationEnabled, section, [this] {
    // Runs over isolationRows_, which is why the setting is followed only after the loop above has
    // filled it. The isolation switch itself is not in that list and so stays reachable.
    const bool on = settings_.deviceIsolationEnabled();
    for (QWidget* row : isolationRows_) row->setVisible(on);
  });
  return section;
}

// Only builds the notice; refreshDevices decides when it is visible.
QWidget* DevicesSettingsView::makeScanningNotice(QWidget* parent) {
  auto* notice = new QWidget(parent);
  notice->setObjectName(QStringLiteral("scanningNotice"));
  auto* column = new QVBoxLayout(notice);
  column->setContentsMargins(0, 20, 0, 20);
  column->setSpacing(8);
  auto* symbol = new SymbolLabel(QStringLiteral("antenna.radiowaves.left.and.right"), 24, QColor(), notice);
  symbol->setColor(SmoothTheme::secondaryText(SmoothTheme::isDark(palette())));
  column->addWidget(symbol, 0, Qt::AlignHCenter);
  auto* text = new ThemedLabel(QStringLiteral("Scanning for connected pointing devices..."),
                               ThemedLabel::Style::secondary, notice);
  text->setFont(SmoothTheme::font(11, QFont::Medium));
  column->addWidget(text, 0, Qt::AlignHCenter);
  return notice;
}

QWidget* DevicesSettingsView::makeIsolationNotice(QWidget* parent) {
  auto* card = new ThemeCard(10, parent);
  card->setObjectName(QStringLiteral("isolationNotice"));
  auto* row = new QHBoxLayout(card);
  // The extra space goes to the bottom margin alone, as in the device cards, which leaves the
  // content 12 pixels from the other three edges.
  row->setContentsMargins(12, 12, 12, 12 + ThemeCard::kShadowSpace);
  row->setSpacing(12);
  row->addWidget(new GradientBadge(card), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title =
      new ThemedLabel(QStringLiteral("Zero Gesture Interference"), ThemedLabel::Style::primary, card);
  title->setFont(SmoothTheme::font(11.5, QFont::Bold));
  texts->addWidget(title);
  auto* body = new ThemedLabel(QStringLiteral("Corvane automatically isolates external mouse wheels from "
                                              "touchpad gesture streams, preventing double-inertia lag and "
                                              "gesture conflicts."),
                               ThemedLabel::Style::secondary, card);
  body->setFont(SmoothTheme::font(10));
  body->setWordWrap(true);
  texts->addWidget(body);
  row->addLayout(texts, 1);
  return card;
}

// Reconciles the cards with the manager's list. With cards for A and B and a new list of B, C, the
// card for B is taken out of cardsById_ and updated, C gets a new card, and A, the only one left
// in the hash, is removed. The kept cards then become the new cardsById_.
void DevicesSettingsView::refreshDevices() {
  const QList<PointingDevice>& list = devices_.connectedDevices();
  devicesSection_->setTitle(devicesTitle(list.size()));
  auto* layout = static_cast<QVBoxLayout*>(cardList_->layout());
  // Cards are kept by id and updated in place; the list's order is the cards' order.
  QHash<QString, DeviceCardView*> kept;
  for (const PointingDevice& device : list) {
    // A repeated id must not get a second card: the first was already taken from cardsById_, so
    // another would be created and would replace it in kept, leaving the first in the layout but
    // untracked.
    if (kept.contains(device.id)) continue;
    // Taking the card out, not just looking it up, is what leaves only the vanished devices in the
    // hash for the loop below. An unknown id yields null.
    DeviceCardView* card = cardsById_.take(device.id);
    if (card) {
      card->setDevice(device);
    } else {
      // The callback holds the id by value, since the loop's device reference does not outlive
      // this call, and looks the card up only when the report button is clicked.
      card = new DeviceCardView(
          device, settings_,
          [this, id = device.id] {
            // The card's own copy, as the tab shows it now.
            if (DeviceCardView* shown = cardsById_.value(id); shown && reportDevice_)
              reportDevice_(shown->device());
          },
          cardList_);
    }
    kept.insert(device.id, card);
    // Removing and adding again moves the card to the end, so handling the devices in list order
    // gives the layout that order. For a new card the removal does nothing.
    layout->removeWidget(card);
    layout->addWidget(card);
  }
  // Devices the manager no longer lists.
  for (DeviceCardView* gone : std::as_const(cardsById_)) {
    // Deletion waits for the event loop, so the card is taken out of the layout and hidden at once
    // to disappear without delay.
    layout->removeWidget(gone);
    gone->hide();
    gone->deleteLater();
  }
  cardsById_ = std::move(kept);
  // Exactly one of the two is shown: the notice for an empty list, the cards otherwise.
  scanning_->setVisible(list.isEmpty());
  cardList_->setVisible(!list.isEmpty());
}

}  // namespace corvane
