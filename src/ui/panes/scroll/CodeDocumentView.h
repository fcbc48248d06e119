#pragma once

#include <QString>

#include <vector>

class QPainter;

namespace corvane {

// The code document of the scroll studio's canvas: dense numbered monospaced lines, for checking
// precise stops. Drawn, not laid out, so the canvas can zoom it.
class CodeDocumentView {
 public:
  // The platform's standard colours the lines use.
  enum class LineColor { primary, secondary, purple, cyan, orange };
  struct Line {
    int number;
    QString text;
    LineColor color;
  };

  CodeDocumentView();

  const std::vector<Line>& codeLines() const { return codeLines_; }
  void paint(QPainter& painter, double width, bool dark) const;
  double height() const;

 private:
  std::vector<Line> codeLines_;
};

}  // namespace corvane
