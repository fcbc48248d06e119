/*
 * Checks that a notification posted by its text name reaches the matching Qt signal, and that the
 * plugin prompt hands its argument to the receiver. Each test connects lambdas to its own
 * notifications object and reads what they recorded.
 */
#include "model/AppNotifications.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(AppNotificationsTest, PostByRawNameEmitsTheMatchingSignal) {
  AppNotifications notifications;
  QStringList received;
  // Declared after the list the lambdas write to, so it is destroyed first and its connections end
  // while the list still exists.
  QObject context;
  QObject::connect(&notifications, &AppNotifications::showAccessibilityRepairSheet, &context,
                   [&] { received << "show"; });
  QObject::connect(&notifications, &AppNotifications::dismissAccessibilityRepairSheet, &context,
                   [&] { received << "dismiss"; });
  QObject::connect(&notifications, &AppNotifications::accessibilityPermissionRestored, &context,
                   [&] { received << "restored"; });
  QObject::connect(&notifications, &AppNotifications::showQuickTutorial, &context,
                   [&] { received << "tutorial"; });

  EXPECT_TRUE(notifications.post("com.corvane.showAccessibilityRepairSheet"));
  EXPECT_TRUE(notifications.post("com.corvane.dismissAccessibilityRepairSheet"));
  EXPECT_TRUE(notifications.post("com.corvane.accessibilityPermissionRestored"));
  EXPECT_TRUE(notifications.post("com.corvane.showQuickTutorial"));
  // Names without a match return false. The plugin prompt's name is among them; the next test
  // emits that signal directly, with its value.
  EXPECT_FALSE(notifications.post("CorvanePromptPluginInstall"));
  EXPECT_FALSE(notifications.post("com.corvane.unknown"));
  // All objects live in one thread, so the slots have already run when post() returns, and the
  // list shows the order of posting.
  EXPECT_EQ(received, QStringList({"show", "dismiss", "restored", "tutorial"}));
}

TEST(AppNotificationsTest, PluginPromptCarriesItsPlugin) {
  AppNotifications notifications;
  QVariant received;
  QObject context;
  QObject::connect(&notifications, &AppNotifications::promptPluginInstall, &context,
                   [&](const QVariant& plugin) { received = plugin; });
  emit notifications.promptPluginInstall(QVariant(QStringLiteral("plugin")));
  EXPECT_EQ(received.toString(), "plugin");
  // Comparing addresses shows that both calls return the same object.
  EXPECT_EQ(&AppNotifications::shared(), &AppNotifications::shared());
}
