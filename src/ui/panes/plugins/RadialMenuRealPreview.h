#pragma once

#include "plugins/CorvPlugin.h"
#include "ui/PaintedParts.h"

#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QHBoxLayout;

namespace corvane {

class SymbolLabel;
class ThemedLabel;

// A plugin's radial slices drawn as a ring, inspected with the pointer: the slice under it lifts
// and glows, and the line below names it with its shortcut or action. Displays only.
class RadialMenuRealPreview : public QWidget {
  Q_OBJECT
 public:
  RadialMenuRealPreview(std::vector<PluginRadialSlice> slices, qreal radius, qreal innerRadius,
                        QWidget* parent = nullptr);

  // The slice under `point` (in the dial square, origin at its top-left corner, side
  // 2 × radius + 20): from exactly innerRadius out to radius + 10 from the centre, both included,
  // slice 0 starting at twelve o'clock and the others following clockwise.
  static std::optional<int> sliceAt(QPointF point, int sliceCount, qreal radius, qreal innerRadius);
  // Where slice i's label is centred, relative to the dial centre.
  static QPointF labelOffset(int index, int sliceCount, qreal radius, qreal innerRadius);
  // A slice's label as drawn: its lines (one, or two when the words need wrapping to keep clear of
  // the neighbouring labels; cut with an ellipsis only when even that does not fit) and the box
  // they fill, in the dial square's coordinates.
  struct SliceLabel {
    QStringList lines;
    QRectF box;
  };
  // Each label fitted to the room between its neighbours: no two boxes meet, and none leaves the
  // dial square.
  static std::vector<SliceLabel> fitLabels(const QStringList& labels, qreal radius, qreal innerRadius);
  // Start angle of slice i in radians, clockwise on screen from the positive x axis.
  static qreal sliceStart(int index, int sliceCount);

  std::optional<int> hoveredIndex() const { return hovered_; }
  // Pointer tracking, in the dial square's coordinates; nothing: the pointer left.
  void hover(std::optional<QPointF> point);
  QWidget* dial() const { return dial_; }
  // The info line's text (without the chip) and its chip or action text.
  QString infoText() const;
  QString infoDetail() const;

  QSize sizeHint() const override;

 private:
  void refreshInfo();

  std::vector<PluginRadialSlice> slices_;
  qreal radius_;
  qreal inner_;
  std::vector<SliceLabel> labels_;
  std::optional<int> hovered_;
  QWidget* dial_ = nullptr;
  QWidget* info_ = nullptr;
  QHBoxLayout* infoRow_ = nullptr;
  SymbolLabel* infoSymbol_ = nullptr;
  ThemedLabel* infoText_ = nullptr;
  QWidget* infoDetail_ = nullptr;
  QString detailText_;

  friend class RadialPreviewDial;
};

}  // namespace corvane
