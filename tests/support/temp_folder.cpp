/*
 * Makes a uniquely named directory on construction, with the label reduced to plain characters so
 * that it cannot add path components, and removes the whole tree on destruction unless it is to be
 * kept.
 */
#include "support/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace test_support {

namespace {

bool Plain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

TempFolder::TempFolder(const std::string& label) {
  std::string name = "orbdream_";
  for (char c : label) name += Plain(c) ? c : '_';
  name += "_XXXXXX";
  const std::string pattern = (std::filesystem::temp_directory_path() / name).string();
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) {
    throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder " + pattern);
  }
  m_path = buffer.data();
}

TempFolder::~TempFolder() {
  if (m_keep) return;
  std::error_code ignored;  // a test may have removed it already
  std::filesystem::remove_all(m_path, ignored);
}

}  // namespace test_support
