#pragma once

#include "platform/Displays.h"

#include <QHash>

class QScreen;

namespace corvane {

// Displays from QScreen. Qt places screens in one virtual desktop; the frames
// are shifted so that the primary screen's top-left corner is the origin.
// Without a GUI application there are no displays.
class QtDisplays : public Displays {
  Q_OBJECT
 public:
  QtDisplays();

  QList<DisplayInfo> displays() const override;
  std::optional<DisplayInfo> mainDisplay() const override;

 private:
  void watch(QScreen* screen);
  DisplayInfo describe(const QScreen* screen) const;

  mutable QHash<const QScreen*, uint32_t> ids_;
  mutable uint32_t nextId_ = 1;
};

}  // namespace corvane
