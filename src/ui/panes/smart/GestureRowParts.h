#pragma once

#include <QString>

class QWidget;

namespace corvane {

class ElasticToggle;
class ThemedLabel;

// Pieces the two gesture rows share.
namespace GestureRowParts {

// The bare switch of a row; its name is read out by assistive tools.
ElasticToggle* rowSwitch(bool isOn, QWidget* parent);
// Primary while enabled, secondary otherwise.
void styleName(ThemedLabel* name, bool isEnabled);

}  // namespace GestureRowParts

}  // namespace corvane
