// Right-to-left fixing: reverse the code points of each line, then put every digit run back in order.
#include "util/localisation/right_to_left_fixer.h"

#include <algorithm>
#include <vector>

#include "util/extensions/utf8.h"

namespace Qel {

namespace {

// Reorders text for a renderer that draws from left to right. Fix cuts the text at line breaks;
// FixLine splits a line into code points, reverses them and then turns each digit run round a
// second time. The units are views into the caller's text, so that text must outlive them, and a
// character of several bytes moves as a whole.
struct Unit {
  std::string_view bytes;  // one code point (or one malformed byte)
  bool digit;
};

bool IsDigit(const Utf8::Decoded& d) {
  if (!d.ok) return false;
  return (d.cp >= '0' && d.cp <= '9') || (d.cp >= 0x0660 && d.cp <= 0x0669) || (d.cp >= 0x06F0 && d.cp <= 0x06F9);
}

std::vector<Unit> SplitUnits(std::string_view line) {
  std::vector<Unit> units;
  for (size_t i = 0; i < line.size();) {
    Utf8::Decoded d = Utf8::Decode(line, i);
    units.push_back({line.substr(i, d.length), IsDigit(d)});
    i += d.length;
  }
  return units;
}

}  // namespace

std::string RightToLeftFixer::Fix(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    out += FixLine(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    // The test comes after the line is added, so the last line, which has no break after it, is
    // still written.
    if (end == std::string_view::npos) break;
    out.push_back('\n');
    start = end + 1;
  }
  return out;
}

std::string RightToLeftFixer::FixLine(std::string_view line) {
  std::vector<Unit> units = SplitUnits(line);
  std::reverse(units.begin(), units.end());
  for (auto it = units.begin(); it != units.end();) {
    if (!it->digit) {
      ++it;
      continue;
    }
    // AB12C reversed is C21BA; turning the run 21 round again gives C12BA.
    auto runEnd = std::find_if(it, units.end(), [](const Unit& u) { return !u.digit; });
    std::reverse(it, runEnd);
    it = runEnd;
  }
  std::string out;
  out.reserve(line.size());
  for (const Unit& u : units) out.append(u.bytes);
  return out;
}

}  // namespace Qel
