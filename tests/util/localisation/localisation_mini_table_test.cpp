// The mini table: lookups by language and key (first match, case-blind codes), the current
// language's text with its "[MISSING: ...]" stand-in, completeness checks, and the tables it hands
// to the localisation for the languages the game carries.
#include "util/localisation/localisation_mini_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/resources.h"
#include "support/temp_folder.h"
#include "util/localisation/localisation.h"

namespace {

namespace fs = std::filesystem;
using Qel::Localisation;
using MiniTable = Qel::Localisation::MiniTable;

// The game carries English only here; the mini table also has French and a repeated English column.
class LocalisationMiniTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = engine::Resources::AssetRoot();
    m_root = m_temp.Path();
    fs::create_directories(m_root / "Localisation");
    std::ofstream(m_root / "Localisation" / "en.json")
        << R"({"code": "en", "name": "English", "terms": {"GAME/HELLO": "Hello from the game"}})";
    engine::Resources::SetAssetRoot(m_root);
    Localisation::Reset();
    m_table = nlohmann::json::parse(R"({
      "codes": {"cols": ["key", "EN", "fr", "en"]},
      "strings": [
        {"cols": ["HELLO", "Hello", "Bonjour", "Ignored"]},
        {"cols": ["HELLO", "Second", "Deux", "Deux"]},
        {"cols": ["ONLY_EN", "Only", "", "Only"]},
        {"cols": ["SHORT", "Short"]},
        {"cols": []}
      ]})").get<MiniTable>();
  }
  void TearDown() override {
    Localisation::Reset();
    engine::Resources::SetAssetRoot(m_previous);
  }

  test_support::TempFolder m_temp{"mini_table"};
  fs::path m_root, m_previous;
  MiniTable m_table;
};

TEST_F(LocalisationMiniTableTest, LooksUpTheFirstMatchingRowAndCodeColumn) {
  struct Case {
    const char* code;
    const char* key;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"en", "HELLO", "Hello"},      {"FR", "HELLO", "Bonjour"}, {"fr", "ONLY_EN", ""},
      {"fr", "SHORT", std::nullopt}, {"de", "HELLO", std::nullopt}, {"en", "NOPE", std::nullopt},
      {"key", "HELLO", std::nullopt},  // column 0 is the key, not a language
  };
  for (const Case& c : cases) EXPECT_EQ(m_table.GetTranslation(c.code, c.key), c.expected) << c.code << " " << c.key;
}

TEST_F(LocalisationMiniTableTest, TheCurrentLanguagesTextOrAMissingMarker) {
  Localisation::SetLanguage("en");
  EXPECT_EQ(m_table.GetTranslation("HELLO"), "Hello");
  EXPECT_EQ(m_table.GetTranslation("NOPE"), "[MISSING: NOPE]");
  Localisation::SetLanguage("fr");
  EXPECT_EQ(m_table.GetTranslation("SHORT"), "[MISSING: SHORT]");
}

TEST_F(LocalisationMiniTableTest, TellsWhichTranslationsExist) {
  EXPECT_TRUE(m_table.HasTranslation("HELLO", "fr"));
  EXPECT_FALSE(m_table.HasTranslation("ONLY_EN", "fr"));  // empty
  EXPECT_FALSE(m_table.HasTranslation("SHORT", "fr"));
  EXPECT_TRUE(m_table.HasAllTranslations("HELLO"));
  EXPECT_FALSE(m_table.HasAllTranslations("ONLY_EN"));
  EXPECT_FALSE(m_table.HasAllTranslations("SHORT"));
  EXPECT_FALSE(m_table.HasAllTranslations("NOPE"));
}

TEST_F(LocalisationMiniTableTest, HandsOverTheLanguagesTheGameCarries) {
  const Qel::LanguageSource source = m_table.CreateLanguageSource();
  ASSERT_EQ(source.size(), 1u);  // French is not carried; the repeated English column is not read
  EXPECT_EQ(source[0].code, "en");
  EXPECT_EQ(source[0].name, "English");
  EXPECT_EQ(source[0].terms, (std::map<std::string, std::string>{
                                 {"HELLO", "Hello"}, {"ONLY_EN", "Only"}, {"SHORT", "Short"}}));
  Localisation::AddLanguageSource(source);
  Localisation::SetLanguage("en");
  EXPECT_EQ(Localisation::Localise("ONLY_EN"), "Only");
  EXPECT_EQ(Localisation::Localise("GAME/HELLO"), "Hello from the game");
}

}  // namespace
