#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace corvane {

// A static miniature of the eight-way window dial: a dark disc, one faint wedge per direction
// with its arrow, and the accent hub. Its size follows the radius it is given, never the
// dial's setting.
class WindowRadialDialMiniPreview : public QWidget {
  Q_OBJECT
 public:
  struct Sector {
    double angleDeg;
    QString icon;
  };
  // The eight directions from the right, clockwise (y grows downward).
  static const std::vector<Sector>& defaultSectors();

  explicit WindowRadialDialMiniPreview(double radius, std::vector<Sector> sectors = defaultSectors(),
                                       QWidget* parent = nullptr);

  double radius() const { return radius_; }
  const std::vector<Sector>& sectors() const { return sectors_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double radius_;
  std::vector<Sector> sectors_;
};

}  // namespace corvane
