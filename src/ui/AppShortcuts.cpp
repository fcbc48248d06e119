/*
 * Binds up to two shortcuts to caller-given actions. The window is parent of each shortcut and
 * context of its connection, so key and action both end with it; a null window binds nothing.
 */
#include "ui/AppShortcuts.h"

#include <QShortcut>
#include <QWidget>

namespace corvane {

void AppShortcuts::install(QWidget* window, std::function<void()> openSettings, std::function<void()> quit) {
  if (!window) return;
  if (openSettings) {
    auto* settings = new QShortcut(settingsKey(), window);
    settings->setObjectName(QStringLiteral("openSettingsShortcut"));
    QObject::connect(settings, &QShortcut::activated, window, std::move(openSettings));
  }
  if (quit) {
    auto* quitting = new QShortcut(quitKey(), window);
    quitting->setObjectName(QStringLiteral("quitShortcut"));
    QObject::connect(quitting, &QShortcut::activated, window, std::move(quit));
  }
}

}  // namespace corvane
