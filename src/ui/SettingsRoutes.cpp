/*
 * Builds the widget for a settings route by asking its registered builder first and falling back
 * to a plain titled page. A builder that returns null is treated like a missing one, so callers
 * get a widget in either case. The builders live in one shared instance and are looked up at the
 * moment a route is built; registering one later does not change a page that already exists.
 */
#include "ui/SettingsRoutes.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

SettingsRoutes& SettingsRoutes::shared() {
  static SettingsRoutes routes;
  return routes;
}

QWidget* SettingsRoutes::plainPage(const QString& title, const QString& symbol, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(QStringLiteral("plainPage"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(10);
  column->addStretch(1);
  auto* icon = new SymbolLabel(symbol, 30, SmoothTheme::accent(), page);
  column->addWidget(icon, 0, Qt::AlignHCenter);
  auto* name = new ThemedLabel(title, ThemedLabel::Style::primary, page);
  name->setObjectName(QStringLiteral("plainPageTitle"));
  name->setFont(SmoothTheme::font(17, QFont::Bold, -0.2));
  name->setAlignment(Qt::AlignHCenter);
  column->addWidget(name);
  column->addStretch(1);
  return page;
}

QWidget* SettingsRoutes::makePane(SettingsTab tab, QWidget* parent) const {
  // Both checks are needed: the tab may have no entry, or an entry holding an empty std::function,
  // and calling an empty one throws.
  if (const auto it = panes_.find(tab); it != panes_.end() && *it)
    if (QWidget* pane = (*it)(parent)) return pane;
  return plainPage(displayTitle(tab), systemImage(tab), parent);
}

QWidget* SettingsRoutes::makeOnboarding(std::function<void()> onDismiss, QWidget* parent) const {
  if (onboarding_)
    if (QWidget* view = onboarding_(onDismiss, parent)) return view;
  // Even unregistered, the screen must never be a dead end: it keeps a way on.
  QWidget* page =
      plainPage(QStringLiteral("Input Access"), QStringLiteral("lock.shield.fill"), parent);
  auto* next = new QPushButton(QStringLiteral("Continue"), page);
  next->setObjectName(QStringLiteral("plainPageContinue"));
  QObject::connect(next, &QPushButton::clicked, page, [onDismiss] {
    if (onDismiss) onDismiss();
  });
  // plainPage() fills its column with stretch, icon, title, stretch; inserting at 4 - 1 = 3 puts
  // the button under the title and before the closing stretch.
  static_cast<QVBoxLayout*>(page->layout())
      ->insertWidget(page->layout()->count() - 1, next, 0, Qt::AlignHCenter);
  return page;
}

QWidget* SettingsRoutes::makeTutorial(std::function<void()> onFinish, Destination destination,
                                      QWidget* parent) const {
  if (tutorial_)
    if (QWidget* view = tutorial_(std::move(onFinish), std::move(destination), parent)) return view;
  return plainPage(QStringLiteral("Quick Start Tutorial"), QStringLiteral("sparkles"), parent);
}

QWidget* SettingsRoutes::makeRepairSheet(QWidget* parent) const {
  if (repairSheet_)
    if (QWidget* view = repairSheet_(parent)) return view;
  return plainPage(QStringLiteral("Input Access Repair"), QStringLiteral("wrench.and.screwdriver.fill"),
                   parent);
}

}  // namespace corvane
