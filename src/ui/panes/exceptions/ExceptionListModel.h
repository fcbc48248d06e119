#pragma once

#include "model/AppException.h"
#include "ui/Spring.h"

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace corvane {

class SpringAnimation;
class Workspace;

// The stored exceptions as a list for the Exceptions tab, with the tab's selection and each row's
// highlight (how far its look has come towards selected). Icons are looked up when a row first
// asks for one, so a long list costs nothing for the rows never shown.
class ExceptionListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit ExceptionListModel(const Workspace& workspace, QObject* parent = nullptr);
  ~ExceptionListModel() override;

  // Takes the new list. An unchanged order, one removal or rows appended are passed on as such,
  // so the view keeps its current row; anything else resets the model.
  void setExceptions(std::shared_ptr<const std::vector<AppException>> list);

  int rowCount(const QModelIndex& parent = {}) const override;
  // Display: the application's name; accessible description: its bundle identifier.
  QVariant data(const QModelIndex& index, int role) const override;

  const AppException& exceptionAt(int row) const { return (*list_)[size_t(row)]; }
  // The row of the exception with this id, -1 when it is not in the list.
  int rowOf(const QUuid& id) const;
  // The application's icon, null when it has none (the row shows the placeholder symbol).
  QIcon iconAt(int row) const;

  const std::optional<QUuid>& selected() const { return selected_; }
  // With a spring (and animations on) the highlights of the rows that change follow it; the
  // selection itself changes at once.
  void setSelected(const std::optional<QUuid>& id, std::optional<Spring> spring = std::nullopt);
  bool isSelectedAt(int row) const { return selected_ && exceptionAt(row).id == *selected_; }
  qreal highlightAt(int row) const;
  // The animation moving this exception's highlight, null when it rests.
  SpringAnimation* highlightAnimation(const QUuid& id) const;

 private:
  void moveHighlight(const QUuid& id, qreal target, std::optional<Spring> spring);
  void rowChanged(const QUuid& id);

  const Workspace& workspace_;
  std::shared_ptr<const std::vector<AppException>> list_;
  std::optional<QUuid> selected_;
  // Only the rows whose highlight is not 0.
  QHash<QUuid, qreal> highlights_;
  QHash<QUuid, QPointer<SpringAnimation>> animations_;
  mutable QHash<QString, QIcon> icons_;
};

}  // namespace corvane
