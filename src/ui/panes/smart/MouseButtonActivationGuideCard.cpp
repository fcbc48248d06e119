/*
 * Builds a card that explains in numbered steps how to open the radial window dial with a mouse
 * button and reports which buttons already do so. The constructor lays out the fixed texts once;
 * afterwards only the status line at the bottom changes. refresh() reads the mappings from the
 * store, passes them through MouseButtonActivationGuide and restyles that line. The configure
 * button merely writes the selected tab to the same store.
 */
#include "ui/panes/smart/MouseButtonActivationGuideCard.h"

#include "model/SettingsStore.h"
#include "ui/SettingBinding.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/smart/MouseButtonActivationGuide.h"
#include "ui/panes/smart/PlainSymbolButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace corvane {
namespace {

// One entry per step. The constructor numbers them by position, so the texts carry no numbers of
// their own. The last entry is two adjacent literals that the language joins; a comma between them
// would make a fourth step.
const char* const kSteps[] = {
    "Go to the Buttons tab and select an extra mouse button (Middle Click, Back, Forward, etc.).",
    "Set trigger to Hold (recommended) or Click, and assign action to Radial Window Dial.",
    "Hold your mouse button anywhere on screen, move toward any of the 8 directions, or scroll to cycle 1/3, "
    "1/2, or 2/3 widths, then release to snap.",
};

}  // namespace

// The store is kept by reference and used later by the click handler and refresh(), so it must
// outlive the card.
MouseButtonActivationGuideCard::MouseButtonActivationGuideCard(SettingsStore& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
  setObjectName(QStringLiteral("mouseButtonActivationGuideCard"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 14, 12, 14);
  column->setSpacing(10);

  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  header->addWidget(new SymbolLabel(QStringLiteral("button.programmable"), 13, SmoothTheme::accent(), this));
  auto* title = new ThemedLabel(QStringLiteral("Mouse Button Activation"), ThemedLabel::Style::primary, this);
  title->setFont(SmoothTheme::font(12, QFont::Bold));
  header->addWidget(title);
  header->addStretch(1);
  PlainSymbolButton::Look look;
  look.symbolSize = 9;
  look.textSize = 11;
  look.textColor = SmoothTheme::accent();
  look.symbolTrailing = true;
  look.background = PlainSymbolButton::Background::tintedCapsule;
  look.padX = 10;
  look.padY = 5;
  configure_ = new PlainSymbolButton(QStringLiteral("arrow.right"), QStringLiteral("Configure in Buttons Tab"),
                                     look, this);
  configure_->setObjectName(QStringLiteral("configureInButtonsTab"));
  // Passing the card as context object makes Qt drop the connection when the card is destroyed, so
  // the lambda cannot run with a dangling this.
  connect(configure_, &QAbstractButton::clicked, this,
          [this] { settings_.selectedTab.set(SettingsTab::buttons); });
  header->addWidget(configure_);
  column->addLayout(header);

  auto* intro = new ThemedLabel(
      QStringLiteral("You can trigger the 8-way Radial Window Dial directly with any mouse button:"),
      ThemedLabel::Style::secondary, this);
  intro->setFont(SmoothTheme::font(11, QFont::Medium));
  intro->setWordWrap(true);
  column->addWidget(intro);

  auto* steps = new QVBoxLayout;
  steps->setContentsMargins(2, 0, 0, 0);
  steps->setSpacing(5);
  int number = 1;
  for (const char* step : kSteps) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    auto* index = new ThemedLabel(QString::number(number++) + u'.', ThemedLabel::Style::accent, this);
    index->setFont(SmoothTheme::font(10.5, QFont::Bold));
    row->addWidget(index, 0, Qt::AlignTop);
    auto* text = new ThemedLabel(QString::fromUtf8(step), ThemedLabel::Style::secondary, this);
    text->setFont(SmoothTheme::font(10.5));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    steps->addLayout(row);
  }
  column->addLayout(steps);

  auto* status = new QHBoxLayout;
  status->setContentsMargins(0, 2, 0, 0);
  status->setSpacing(6);
  // The symbol and the label beside it start out blank; refresh() supplies their content and look.
  statusSymbol_ = new SymbolLabel(QString(), 11, QColor(), this);
  status->addWidget(statusSymbol_, 0, Qt::AlignVCenter);
  status_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary, this);
  status_->setObjectName(QStringLiteral("radialDialAssignment"));
  status_->setWordWrap(true);
  status->addWidget(status_, 1);
  column->addLayout(status);

  // Comes last because refresh() writes through statusSymbol_ and status_, which hold no valid
  // pointer until the lines above have set them.
  followSetting(settings_, SettingKey::buttonMappingsData, this, [this] { refresh(); });
}

QString MouseButtonActivationGuideCard::statusText() const {
  return status_->text();
}

// Both branches set the symbol, its colour, the text style and the font, because the same two
// widgets serve both states and anything left out would linger from the previous one. A disabled
// mapping does not count as assigned, since the filter drops it first.
void MouseButtonActivationGuideCard::refresh() {
  const auto mappings = MouseButtonActivationGuide::radialMappings(settings_.buttonMappings());
  assigned_ = !mappings.empty();
  status_->setText(MouseButtonActivationGuide::statusText(mappings));
  if (assigned_) {
    statusSymbol_->setSymbol(QStringLiteral("checkmark.circle.fill"));
    statusSymbol_->setColor(SmoothTheme::green());
    status_->setStyle(ThemedLabel::Style::primary);
    status_->setFont(SmoothTheme::font(10.5, QFont::DemiBold));
  } else {
    statusSymbol_->setSymbol(QStringLiteral("info.circle"));
    statusSymbol_->setColor(SmoothTheme::secondaryText(SmoothTheme::isDark(palette())));
    status_->setStyle(ThemedLabel::Style::secondary);
    status_->setFont(SmoothTheme::font(10.5));
  }
}

void MouseButtonActivationGuideCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Two points of air above and below the outline.
  const QRectF card = QRectF(rect()).adjusted(0.5, 2.5, -0.5, -2.5);
  // The half units in the inset put the one-unit outline on pixel centres on an unscaled display:
  // a card 60 high has its edges at 2.5 and 57.5.
  QPainterPath path;
  path.addRoundedRect(card, 10, 10);
  QColor accent = SmoothTheme::accent();
  accent.setAlphaF(0.05f);
  p.fillPath(path, accent);
  // The fill is already painted, so the same colour can be reused at a higher opacity for the
  // outline. The painter has no brush set, so drawPath() only strokes.
  accent.setAlphaF(0.18f);
  p.setPen(QPen(accent, 1));
  p.drawPath(path);
}

}  // namespace corvane
