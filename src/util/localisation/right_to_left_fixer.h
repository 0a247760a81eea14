// Turns a right-to-left text into the order a left-to-right text renderer must draw it in: each
// line's characters reversed, with runs of digits kept reading left to right.
#pragma once

#include <string>
#include <string_view>

namespace Qel {

class RightToLeftFixer {
 public:
  // Works on UTF-8 code points, line by line (lines keep their order). Digits are 0-9 and the
  // Arabic-Indic and extended Arabic-Indic digits. Malformed bytes are carried over as single units.
  static std::string Fix(std::string_view text);

 private:
  static std::string FixLine(std::string_view line);
};

}  // namespace Qel
