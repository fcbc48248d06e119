#pragma once

#include "model/AppException.h"
#include "ui/Spring.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPointer>

#include <optional>

namespace corvane {

class PlainSymbolButton;

// One application of the exceptions list: its icon (or the "app.fill" symbol), name and bundle
// identifier, the strip of override categories (lit while any field of the category is set), the
// selection glyph and a delete button. A click on the delete button emits deleteRequested; a click
// anywhere else on the row is the row's own click (select).
class ExceptionRow : public QAbstractButton {
  Q_OBJECT
 public:
  ExceptionRow(const AppException& exception, bool isSelected, const QIcon& appIcon,
               QWidget* parent = nullptr);

  void display(const AppException& exception, bool isSelected, const QIcon& appIcon);
  // With a spring (and animations on) the look follows the new state along it; the state itself
  // changes at once.
  void setSelected(bool isSelected, std::optional<Spring> spring = std::nullopt);

  const AppException& exception() const { return exception_; }
  bool isSelected() const { return selected_; }
  // How far the look has come towards selected: 0 unselected, 1 selected (may pass 1 on a spring).
  qreal highlight() const { return highlight_; }
  bool hasAppIcon() const { return !icon_.isNull(); }
  QIcon appIcon() const { return icon_; }
  // Whether the category's glyph is lit.
  bool isLit(OverrideCategory category) const { return lit_.contains(category); }
  QAbstractButton* deleteButton() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void deleteRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  AppException exception_;
  bool selected_;
  qreal highlight_;
  QPointer<QObject> highlightAnimation_;
  QIcon icon_;
  QSet<OverrideCategory> lit_;
  PlainSymbolButton* delete_;
};

}  // namespace corvane
