/*
 * Writes each show or hide as a short string in call order, so a test can compare the whole
 * sequence at once.
 */
#pragma once

#include "shelf/ShelfPanelService.h"

#include <QString>
#include <QStringList>

// Records the store's calls on the shelf window.
class FakeShelfPanel : public corvane::ShelfPanelService {
 public:
  void show(std::optional<QPointF> at) override {
    calls.append(at ? QStringLiteral("show(%1,%2)").arg(at->x()).arg(at->y()) : QStringLiteral("show()"));
  }
  void hide() override { calls.append(QStringLiteral("hide")); }
  QStringList calls;
};
