// A folder of the test's own under the system's temporary directory: mkdtemp gives it a name no
// other test, run or user has, and the folder goes, with everything in it, when the object does.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

class TempFolder {
 public:
  // The folder is <temp>/orbdream_<label>_XXXXXX; characters other than letters, digits, '-' and '_'
  // in `label` become '_'. Throws std::system_error when it cannot be made.
  explicit TempFolder(const std::string& label = "test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }
  // Leaves the folder and what is in it on disk (for a developer to look at).
  void Keep() { m_keep = true; }

 private:
  std::filesystem::path m_path;
  bool m_keep = false;
};

}  // namespace test_support
