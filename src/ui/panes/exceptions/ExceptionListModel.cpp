/*
 * Serves a shared, read-only list of exceptions to a view and keeps selection, highlights and
 * animations by exception id, so they survive rows moving. A new list is compared with the old one
 * by id to pick the narrowest model signal, then the state of ids that are gone is dropped. A
 * selection change sends the old id's highlight to 0 and the new one's to 1, at once or through a
 * spring, and each step reports its row as changed.
 */
#include "ui/panes/exceptions/ExceptionListModel.h"

#include "platform/Workspace.h"
#include "ui/SmoothTheme.h"
#include "ui/SpringAnimation.h"

#include <iterator>

namespace corvane {

namespace {

// One shared empty list stands in for a null one, so list_ can be dereferenced without a check.
const std::shared_ptr<const std::vector<AppException>>& emptyList() {
  static const auto empty = std::make_shared<const std::vector<AppException>>();
  return empty;
}

bool sameIds(const std::vector<AppException>& a, size_t aFrom, const std::vector<AppException>& b,
             size_t bFrom, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (a[aFrom + i].id != b[bFrom + i].id) return false;
  return true;
}

}  // namespace

ExceptionListModel::ExceptionListModel(const Workspace& workspace, QObject* parent)
    : QAbstractListModel(parent), workspace_(workspace), list_(emptyList()) {}

ExceptionListModel::~ExceptionListModel() = default;

void ExceptionListModel::setExceptions(std::shared_ptr<const std::vector<AppException>> list) {
  if (!list) list = emptyList();
  const std::vector<AppException>& before = *list_;
  const std::vector<AppException>& after = *list;
  // The sizes are copied because assigning list_ may free the old vector, after which `before`
  // must not be read.
  const size_t n = before.size();
  const size_t m = after.size();
  if (m == n && sameIds(before, 0, after, 0, n)) {
    list_ = std::move(list);
    if (n > 0) emit dataChanged(index(0), index(int(n) - 1));
  } else if (m > n && sameIds(before, 0, after, 0, n)) {
    beginInsertRows({}, int(n), int(m) - 1);
    list_ = std::move(list);
    endInsertRows();
  } else if (m + 1 == n) {
    size_t gone = 0;
    while (gone < m && before[gone].id == after[gone].id) ++gone;
    // With A B C D before and A C D after, gone stops at 1 and the last two of each are compared:
    // C D against C D, so row 1 went. If the last row went, gone equals m and zero ids are left to
    // compare, which also counts as a match.
    if (sameIds(before, gone + 1, after, gone, m - gone)) {
      beginRemoveRows({}, int(gone), int(gone));
      list_ = std::move(list);
      endRemoveRows();
    } else {
      beginResetModel();
      list_ = std::move(list);
      endResetModel();
    }
  } else {
    beginResetModel();
    list_ = std::move(list);
    endResetModel();
  }
  // Highlights of exceptions no longer listed go with them, and so do their animations.
  for (auto it = animations_.begin(); it != animations_.end();) {
    // A running animation would otherwise write the dropped id back into highlights_ on its next
    // step.
    if (rowOf(it.key()) < 0) {
      delete it.value().data();
      it = animations_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = highlights_.begin(); it != highlights_.end();)
    it = rowOf(it.key()) < 0 ? highlights_.erase(it) : std::next(it);
  // A selected exception that is listed again shows as selected.
  if (selected_ && !animations_.contains(*selected_) && rowOf(*selected_) >= 0)
    highlights_.insert(*selected_, 1);
}

int ExceptionListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(list_->size());
}

QVariant ExceptionListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const AppException& exception = exceptionAt(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return exception.appName;
    case Qt::AccessibleDescriptionRole:
      return exception.bundleIdentifier;
    default:
      return {};
  }
}

int ExceptionListModel::rowOf(const QUuid& id) const {
  for (size_t i = 0; i < list_->size(); ++i)
    if ((*list_)[i].id == id) return int(i);
  return -1;
}

QIcon ExceptionListModel::iconAt(int row) const {
  const QString& bundleIdentifier = exceptionAt(row).bundleIdentifier;
  auto found = icons_.constFind(bundleIdentifier);
  // A null icon is stored too, so the workspace is asked once per bundle identifier.
  if (found == icons_.constEnd())
    found = icons_.insert(bundleIdentifier, workspace_.applicationIcon(bundleIdentifier));
  return *found;
}

qreal ExceptionListModel::highlightAt(int row) const {
  return highlights_.value(exceptionAt(row).id, 0.0);
}

SpringAnimation* ExceptionListModel::highlightAnimation(const QUuid& id) const {
  return animations_.value(id);
}

void ExceptionListModel::setSelected(const std::optional<QUuid>& id, std::optional<Spring> spring) {
  if (selected_ == id) return;
  const std::optional<QUuid> previous = selected_;
  // Set before the highlights move, so slots of dataChanged already see the new selection.
  selected_ = id;
  if (previous) moveHighlight(*previous, 0, spring);
  if (id) moveHighlight(*id, 1, spring);
}

void ExceptionListModel::moveHighlight(const QUuid& id, qreal target, std::optional<Spring> spring) {
  // A change of mind mid-way starts from where the look is now.
  delete animations_.take(id).data();
  // A row with no entry rests at 0. Reversing at 0.4 on the way to 1 therefore runs from 0.4 back
  // to 0.
  const qreal from = highlights_.value(id, 0.0);
  const auto settle = [this, id](qreal value) {
    if (value == 0)
      highlights_.remove(id);
    else
      highlights_.insert(id, value);
    rowChanged(id);
  };
  if (!spring || !SmoothTheme::animationsEnabled() || from == target) {
    settle(target);
    return;
  }
  auto* animation = new SpringAnimation(*spring, this);
  animation->setStartValue(from);
  animation->setEndValue(target);
  connect(animation, &QVariantAnimation::valueChanged, this,
          [settle](const QVariant& v) { settle(v.toDouble()); });
  connect(animation, &QAbstractAnimation::finished, this, [this, id, animation, settle, target] {
    // Only its own entry is removed; a newer animation for the same id stays registered.
    if (animations_.value(id) == animation) animations_.remove(id);
    settle(target);
  });
  // Registered before the start, so an animation that ends within start() still finds its entry to
  // remove. It deletes itself when stopped, which turns the stored QPointer null.
  animations_.insert(id, animation);
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ExceptionListModel::rowChanged(const QUuid& id) {
  if (const int row = rowOf(id); row >= 0) emit dataChanged(index(row), index(row));
}

}  // namespace corvane
