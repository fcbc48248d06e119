#pragma once

#include <QWidget>

namespace corvane {

class PlainSymbolButton;
class ThemedLabel;

// What an override tab shows while it has no entries: a large faint symbol, a title and a
// wrapped explanation, centred across the full width, with an optional accent button below.
class OverrideEmptyState : public QWidget {
  Q_OBJECT
 public:
  // An empty `buttonText` gives no button.
  OverrideEmptyState(const QString& symbol, const QString& title, const QString& detail,
                     const QString& buttonText = {}, QWidget* parent = nullptr);

  void setDetail(const QString& detail);
  ThemedLabel* titleLabel() const { return title_; }
  ThemedLabel* detailLabel() const { return detail_; }
  PlainSymbolButton* button() const { return button_; }

 private:
  ThemedLabel* title_;
  ThemedLabel* detail_;
  PlainSymbolButton* button_ = nullptr;
};

}  // namespace corvane
