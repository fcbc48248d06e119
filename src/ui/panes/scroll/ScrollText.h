#pragma once

#include "platform/InputEvent.h"

#include <QString>

namespace corvane {

// A value shown as a whole number: truncated toward zero, in plain decimal digits. A value no
// 64-bit integer can hold shows the nearest one (NaN shows 0) instead of converting undefinedly.
inline QString wholeNumberText(double value) {
  return QString::number(InputEvent::saturatingInt(value));
}

}  // namespace corvane
