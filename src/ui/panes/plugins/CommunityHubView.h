#pragma once

#include "plugins/CorvPlugin.h"
#include "ui/panes/plugins/ExportPluginSheet.h"
#include "ui/panes/plugins/InstallPluginSheet.h"
#include "ui/panes/plugins/PluginHubServices.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QAbstractButton;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace corvane {

class HorizontalScrollStrip;
class PluginCard;
class PluginManager;
class SegmentedPicker;
class ThemedLabel;

// The plugins screen: the catalogue or the installed plugins as cards, narrowed by category and a
// search, with the install sheet every install passes and the export sheet. It takes over a plugin
// the application hands over (a plugin file opened, a plugin link) while it is on screen, or when
// it comes on screen later. Only view state lives here; the plugin manager holds everything else.
class CommunityHubView : public QWidget {
  Q_OBJECT
 public:
  enum class Segment { featured, installed };
  static QString title(Segment segment);
  // "All Categories" first (no category), then the six in hub order: title, symbol, identifier.
  struct CategoryPill {
    std::optional<PluginCategory> category;
    QString title;
    QString symbol;
    QString identifier;
  };
  static std::vector<CategoryPill> categoryPills();

  explicit CommunityHubView(PluginHubServices services, QWidget* parent = nullptr);
  ~CommunityHubView() override;

  Segment selectedSegment() const { return segment_; }
  void setSelectedSegment(Segment segment);
  std::optional<PluginCategory> selectedCategory() const { return category_; }
  void setSelectedCategory(std::optional<PluginCategory> category);
  QString searchQuery() const;
  void setSearchQuery(const QString& query);
  // The plugin whose install sheet is open; setting it opens the sheet, clearing it closes it.
  const std::optional<CorvPlugin>& pendingPluginToInstall() const { return pending_; }
  void setPendingPluginToInstall(std::optional<CorvPlugin> plugin);
  // How long a confirmation (installed, synced) stays; a failure stays until replaced.
  static constexpr double kConfirmationSeconds = 3.5;
  // The latest status message, while it is shown.
  const std::optional<QString>& statusToast() const { return toast_; }
  bool showExportSheet() const { return exportSheet_ != nullptr; }

  // The shown list: the segment's plugins of the category that match every search term.
  std::vector<CorvPlugin> displayedPlugins() const;

  // The actions menu's items.
  void sync();
  void importPluginFromFile();
  void openExportSheet();
  void openRepository();
  void openWebDirectory();

  InstallPluginSheet* installSheet() const { return installSheet_; }
  ExportPluginSheet* exportSheet() const { return exportSheet_; }
  const std::vector<PluginCard*>& cards() const { return cards_; }
  QLineEdit* searchField() const { return search_; }
  QAbstractButton* clearSearchButton() const { return clearSearch_; }
  SegmentedPicker* segmentPicker() const { return segments_; }
  QToolButton* actionsButton() const { return actions_; }
  QMenu* actionsMenu() const { return menu_; }
  QAction* syncAction() const { return syncAction_; }
  QWidget* emptyState() const { return empty_; }
  ThemedLabel* emptyText() const { return emptyText_; }
  QPushButton* browseFeaturedButton() const { return browseFeatured_; }
  ThemedLabel* toastLabel() const { return toastText_; }
  const std::vector<QAbstractButton*>& categoryButtons() const { return pills_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  PluginManager& manager() const;
  QWidget* makeHeader();
  QWidget* makeCategoryRow();
  void takeOver(const CorvPlugin& plugin);
  void refreshList();
  void refreshPills();
  void refreshActions();
  void install();
  void closeInstallSheet();
  // Shown until replaced, or for `seconds` when given.
  void setStatusToast(const QString& text, std::optional<double> seconds = std::nullopt);
  // The desktop's browser on this address; a toast says so when none opened.
  void openInBrowser(const QUrl& url);

  PluginHubServices services_;
  Segment segment_ = Segment::featured;
  std::optional<PluginCategory> category_;
  std::optional<CorvPlugin> pending_;
  std::optional<QString> toast_;
  uint64_t toastGeneration_ = 0;  // an older timer never takes a newer notice away
  QPointer<InstallPluginSheet> installSheet_;
  QPointer<ExportPluginSheet> exportSheet_;

  SegmentedPicker* segments_ = nullptr;
  QLineEdit* search_ = nullptr;
  QAbstractButton* clearSearch_ = nullptr;
  QToolButton* actions_ = nullptr;
  QMenu* menu_ = nullptr;
  QAction* syncAction_ = nullptr;
  HorizontalScrollStrip* strip_ = nullptr;
  std::vector<QAbstractButton*> pills_;
  QScrollArea* list_ = nullptr;
  QVBoxLayout* cardColumn_ = nullptr;
  std::vector<PluginCard*> cards_;
  QWidget* empty_ = nullptr;
  ThemedLabel* emptyText_ = nullptr;
  QWidget* emptyIcon_ = nullptr;
  QPushButton* browseFeatured_ = nullptr;
  QWidget* toast_plate_ = nullptr;
  ThemedLabel* toastText_ = nullptr;
};

}  // namespace corvane
