#pragma once

#include "model/ButtonMapping.h"

#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class QAbstractButton;

namespace corvane {

// A card with a stylised mouse seen from above, on which the user picks one of its three
// remappable buttons: the wheel (button 2), side back (3) and side forward (4). Clicking a zone
// of the drawing or its badge beside it selects that button; clicking the selected one again
// clears the selection. Zones and badges mark buttons that have a mapping; the left and right
// click areas are drawn but do not respond. The pointer over a zone gives it its hover look.
// The selection belongs to the host: setSelectedButton() mirrors it (no signal); a user's choice
// emits selectedButtonChangedByUser, and buttonSelected as well when a button became selected.
class MouseHardwareDiagram : public QWidget {
  Q_OBJECT
 public:
  enum class ZoneShape { wheel, sideBack, sideForward };
  struct Zone {
    int buttonNumber;
    const char* name;
    ZoneShape shape;
    const char* badgeLabel;
  };
  // The look a zone takes: the first that applies of selected, hovered, mapped, plain.
  enum class ZoneLook { selected, hovered, mapped, plain };

  // The drawing's size; zoneAt() takes points in it.
  static constexpr QSizeF kDrawingSize{102, 146};

  MouseHardwareDiagram(std::optional<int> selectedButton, std::vector<ButtonMapping> mappings,
                       QWidget* parent = nullptr);

  static const std::array<Zone, 3>& zones();
  // The remappable button whose zone holds the point of the drawing, if any; the click areas
  // and the body answer none.
  static std::optional<int> zoneAt(QPointF point);
  // Where a zone is drawn, in the drawing's points.
  static QRectF zoneRect(ZoneShape shape);

  std::optional<int> selectedButton() const { return selected_; }
  void setSelectedButton(std::optional<int> button);
  const std::vector<ButtonMapping>& mappings() const { return mappings_; }
  void setMappings(std::vector<ButtonMapping> mappings);
  std::optional<int> hoveredButton() const { return hovered_; }
  void setHoveredButton(std::optional<int> button);

  bool isMapped(int button) const;
  ZoneLook zoneLook(int button) const;

  // The one selection operation, called by every zone and badge: below 2 nothing happens; the
  // selected button is cleared; any other becomes selected and is reported.
  void selectButton(int button);

  QWidget* drawing() const;
  // The drawing's origin inside drawing() (the glow needs room around it).
  static QPointF drawingOrigin();
  QAbstractButton* badge(int button) const;

 signals:
  void selectedButtonChangedByUser(std::optional<int> button);
  void buttonSelected(int button);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  class Drawing;
  class Badge;
  void refresh();

  std::optional<int> selected_;
  std::vector<ButtonMapping> mappings_;
  std::optional<int> hovered_;
  Drawing* drawing_;
  std::array<Badge*, 3> badges_{};
};

}  // namespace corvane
