#pragma once

#include <QString>

namespace corvane {

// Sizes as file browsers show them: decimal units (1 KB = 1000 bytes), whole bytes
// and kilobytes, one decimal for megabytes, two from gigabytes on, trailing zeros
// dropped ("Zero KB", "1 byte", "532 bytes", "12 KB", "1.5 MB", "2.05 GB").
class ByteCountFormatter {
 public:
  static QString fileStyle(qint64 bytes);
};

}  // namespace corvane
