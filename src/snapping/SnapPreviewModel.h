#pragma once

#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>

namespace corvane {

// What the snap preview draws. A write that does not change a value notifies nobody.
class SnapPreviewModel : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // In panel-local space (origin at the top-left of the panel's screen, y down).
  QRectF targetRect() const { return targetRect_; }
  QString title() const { return title_; }
  std::optional<QString> subtitle() const { return subtitle_; }
  bool isPresented() const { return isPresented_; }

  void setTargetRect(const QRectF& rect);
  void setTitle(const QString& title);
  void setSubtitle(const std::optional<QString>& subtitle);
  void setIsPresented(bool presented);

  // Sets the rectangle and the label, then presents.
  void update(const QRectF& rect, const QString& title, const std::optional<QString>& subtitle);

 signals:
  void targetRectChanged();
  void titleChanged();
  void subtitleChanged();
  void isPresentedChanged();

 private:
  QRectF targetRect_;
  QString title_;
  std::optional<QString> subtitle_;
  bool isPresented_ = false;
};

}  // namespace corvane
