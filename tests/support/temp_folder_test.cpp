// The tests' own temporary folders: fresh, unique, under TMPDIR, gone with what they hold.
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;

TEST(TempFolderTest, EachFolderIsNewEmptyAndNamedAfterItsLabel) {
  const TempFolder a("same");
  const TempFolder b("same");
  EXPECT_NE(a.Path(), b.Path());
  for (const TempFolder* f : {&a, &b}) {
    EXPECT_TRUE(fs::is_directory(f->Path())) << f->Path();
    EXPECT_TRUE(fs::is_empty(f->Path())) << f->Path();
    EXPECT_EQ(f->Path().parent_path(), fs::temp_directory_path());
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(f->Path().filename().string().rfind("orbdream_same_", 0), 0u) << f->Path();
  }
  // Only owner access, as mkdtemp makes it: another user cannot look in or plant files.
  EXPECT_EQ(fs::status(a.Path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(TempFolderTest, ALabelCannotLeaveTheTemporaryDirectory) {
  const TempFolder f("../up/and away");
  EXPECT_EQ(f.Path().parent_path(), fs::temp_directory_path());
  // The two dots and the slash become three underscores, which follow the one in "orbdream_",
  // hence four in a row. The second slash and the space give one each.
  EXPECT_EQ(f.Path().filename().string().rfind("orbdream____up_and_away_", 0), 0u) << f.Path();
}

TEST(TempFolderTest, TheFolderGoesWithEverythingInItUnlessKept) {
  fs::path removed;
  fs::path kept;
  {
    // The three folders are destroyed at the end of this block, so their paths are copied out for
    // the checks below.
    TempFolder gone("gone");
    removed = gone.Path();
    fs::create_directories(gone / "deep" / "er");
    std::ofstream(gone / "deep" / "er" / "file.txt") << "text";
    TempFolder stays("kept");
    kept = stays.Path();
    stays.Keep();
    TempFolder early("early");
    fs::remove_all(early.Path());  // a test may clean up first; the destructor does not mind
  }
  EXPECT_FALSE(fs::exists(removed)) << removed;
  EXPECT_TRUE(fs::is_directory(kept)) << kept;
  // A kept folder is left to its user, so the test has to remove it.
  fs::remove_all(kept);
}

TEST(TempFolderTest, FollowsTmpdir) {
  const TempFolder base("base");
  const char* previous = std::getenv("TMPDIR");
  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
  setenv("TMPDIR", base.Path().c_str(), 1);
  std::optional<fs::path> inside;
  {
    const TempFolder f("inner");
    inside = f.Path();
  }
  // TMPDIR belongs to the whole process, so it is restored before the check, and unset again if it
  // was not set before.
  if (saved) setenv("TMPDIR", saved->c_str(), 1);
  else unsetenv("TMPDIR");
  EXPECT_EQ(inside->parent_path(), base.Path());
}

}  // namespace
