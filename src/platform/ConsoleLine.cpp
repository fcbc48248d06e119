/*
 * Finds the first control character and copies the text only when there is one; write() adds its
 * newline after escaping, so that is the only control character to reach the stream.
 */
#include "platform/ConsoleLine.h"

namespace corvane::ConsoleLine {

namespace {
bool isControl(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}
}  // namespace

QString escaped(const QString& text) {
  qsizetype first = 0;
  while (first < text.size() && !isControl(text.at(first).unicode())) ++first;
  if (first == text.size()) return text;
  QString out = text.left(first);
  out.reserve(text.size() + 8);
  for (qsizetype i = first; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    // Escape (0x1B) becomes the four characters \x1B, a newline \x0A.
    if (isControl(c))
      out += QString::asprintf("\\x%02X", unsigned(c));
    else
      out += text.at(i);
  }
  return out;
}

void write(const QString& line, std::FILE* stream) {
  const QByteArray bytes = escaped(line).toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
  std::fflush(stream);
}

}  // namespace corvane::ConsoleLine
