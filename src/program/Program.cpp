#include "program/Program.h"

#include "program/ApplicationLibrary.h"
#include "program/QuickHandOff.h"

#include <cstdio>

namespace corvane::Program {
namespace {

// Every control character (C0, DEL, and C1 in UTF-8) as a visible "\xNN", as the application's own
// console lines do: a path cannot steer the terminal.
std::string escaped(const std::string& text) {
  std::string out;
  auto escape = [&out](unsigned char c) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 15];
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      escape(c);
    } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      escape(static_cast<unsigned char>(text[++i]));
    } else {
      out += char(c);
    }
  }
  return out;
}

}  // namespace

int run(int argc, char** argv) {
  if (QuickHandOff::tryHandOver(argc, argv)) return 0;
  const ApplicationLibrary::Loaded library = ApplicationLibrary::load(ApplicationLibrary::candidates());
  if (!library.main) {
    std::fprintf(stderr, "[Corvane] %s\n", escaped(library.error).c_str());
    return 1;
  }
  return library.main(argc, argv);
}

}  // namespace corvane::Program
