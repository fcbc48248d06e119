#pragma once

#include "plugins/CorvPlugin.h"

#include <QWidget>

class QPushButton;
class QHBoxLayout;

namespace corvane {

class ElasticToggle;
class PluginIconTile;
class TextChip;
class ThemedLabel;

// One plugin in the hub's list: its face, name, version, target, description and facts, and
// either "Install" (which only asks the hub for the install sheet) or the switch and "Uninstall".
// Rebuilt in place as the plugin manager changes; it owns no state of its own.
class PluginCard : public QWidget {
  Q_OBJECT
 public:
  explicit PluginCard(QWidget* parent = nullptr);

  // The badge: "Global" with a globe for a global plugin, else the target application's name.
  static QString badgeText(const CorvPlugin& plugin);
  // The facts row: "N Slices", "N Button"/"N Buttons" where present, then "by <author>".
  static QStringList facts(const CorvPlugin& plugin);

  void setPlugin(const CorvPlugin& plugin, bool installed, bool enabled);
  const CorvPlugin& plugin() const { return plugin_; }

  QPushButton* installButton() const { return install_; }
  QPushButton* uninstallButton() const { return uninstall_; }
  ElasticToggle* enabledSwitch() const { return switch_; }
  TextChip* badge() const { return badge_; }
  QStringList shownFacts() const;

 signals:
  void installRequested(const corvane::CorvPlugin& plugin);
  void enabledChangedByUser(const QString& pluginId, bool enabled);
  void uninstallRequested(const QString& pluginId);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CorvPlugin plugin_;
  QHBoxLayout* titleRow_;
  QHBoxLayout* factsRow_;
  PluginIconTile* tile_ = nullptr;
  QHBoxLayout* row_;
  ThemedLabel* name_;
  ThemedLabel* version_;
  TextChip* badge_ = nullptr;
  ThemedLabel* description_;
  QPushButton* install_;
  QPushButton* uninstall_;
  ElasticToggle* switch_;
};

}  // namespace corvane
