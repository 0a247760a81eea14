// The term tables of every language the game carries and the language currently chosen: the store
// under the localisation facade, read from assets/Localisation/ through the resource loader.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/localisation/language_table.h"

namespace Qel {

// Language codes compare without regard to case ("EN" finds "en"); term keys compare exactly.
class LocalisationPackage {
 public:
  static constexpr const char* FOLDER = "Localisation";  // resource folder of the tables

  // Replaces every table with the tables found under the resource folder (one file per language;
  // a table without a code takes its file name). A file that does not read (not JSON, wrong types,
  // past the loader's limits) is logged naming it and left out; this never throws.
  void LoadFromAssets();
  // Adds the table's terms to the language of the same code, or adds the language when it is new.
  void AddLanguage(const LanguageTable& table);
  void Clear();

  bool HasLanguage(std::string_view code) const;
  const LanguageTable* FindLanguage(std::string_view code) const;
  std::vector<std::string> LanguageCodes() const;  // in the order the languages were added

  // The non-empty text of the term in that language, or none.
  std::optional<std::string> Translate(std::string_view term, std::string_view code) const;
  // Every term key of the category (the part of a key before its last '/'), over all languages,
  // sorted and without repeats: "QUOTES" gives "QUOTES/0", "QUOTES/1", "QUOTES/10", ...
  std::vector<std::string> TermsInCategory(std::string_view category) const;

  // The current language. A code the package does not carry is kept as given, so every term then
  // shows its key; a known one is kept in the table's own spelling.
  const std::string& CurrentLanguageCode() const { return m_currentCode; }
  void SetCurrentLanguageCode(std::string_view code);
  std::string CurrentLanguageName() const;
  bool IsCurrentLanguageRightToLeft() const;
  // Makes the language of that name current; false (and no change) when no table has the name.
  bool SelectLanguageByName(std::string_view name);

 private:
  LanguageTable* FindLanguageMutable(std::string_view code);

  std::vector<LanguageTable> m_languages;
  std::string m_currentCode = "en";
};

}  // namespace Qel
