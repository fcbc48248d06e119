/*
 * Holds the preview's state and emits a change signal after storing a new value, so a directly
 * connected slot already reads it.
 */
#include "snapping/SnapPreviewModel.h"

namespace corvane {

void SnapPreviewModel::setTargetRect(const QRectF& rect) {
  if (rect == targetRect_) return;
  targetRect_ = rect;
  emit targetRectChanged();
}

void SnapPreviewModel::setTitle(const QString& title) {
  if (title == title_) return;
  title_ = title;
  emit titleChanged();
}

void SnapPreviewModel::setSubtitle(const std::optional<QString>& subtitle) {
  if (subtitle == subtitle_) return;
  subtitle_ = subtitle;
  emit subtitleChanged();
}

void SnapPreviewModel::setIsPresented(bool presented) {
  if (presented == isPresented_) return;
  isPresented_ = presented;
  emit isPresentedChanged();
}

void SnapPreviewModel::update(const QRectF& rect, const QString& title,
                              const std::optional<QString>& subtitle) {
  setTargetRect(rect);
  setTitle(title);
  setSubtitle(subtitle);
  // Comes last so that, on a first show, listeners find the new rectangle and label in place and
  // need not move from old ones.
  setIsPresented(true);
}

}  // namespace corvane
