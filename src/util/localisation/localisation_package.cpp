// The term tables by language: loading, merging, lookups and the current language.
#include "util/localisation/localisation_package.h"

#include <algorithm>
#include <set>

#include "engine/core/resource_load.h"
#include "util/extensions/extensions_string.h"
#include "app/logging.h"

namespace Qel {

namespace {

// Cuts at the last slash, so "A/B/C" belongs to "A/B" and not to "A". A key without a slash has
// the empty category.
std::string_view CategoryOf(std::string_view term) {
  const size_t slash = term.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : term.substr(0, slash);
}

// "Localisation/en" gives "en", which serves as the language code of a table that carries none.
std::string FileNameOf(const std::string& resourceName) {
  const size_t slash = resourceName.rfind('/');
  return slash == std::string::npos ? resourceName : resourceName.substr(slash + 1);
}

}  // namespace

// Only the tables are replaced. The current code stays, so the chosen language is still current
// after a reload if its table is found again.
void LocalisationPackage::LoadFromAssets() {
  m_languages.clear();
  for (const std::string& name : engine::Resources::List(FOLDER)) {
    // Tells a missing resource, skipped here without a warning, from one that was found but could
    // not be read.
    engine::AssetReport report;
    std::optional<LanguageTable> table = engine::Resources::LoadChecked<LanguageTable>(name, &report);
    if (!table) {
      // The loader has logged the file and its fault; the terms fall back to the other tables, or
      // show their keys.
      if (report.status != engine::AssetStatus::Missing)
        Logging::LogWarning("Localisation: the table " + name + " is left out: " + report.message);
      continue;
    }
    // Must come before AddLanguage, which finds the language to merge into by its code.
    if (table->code.empty()) table->code = FileNameOf(name);
    AddLanguage(*table);
  }
  if (m_languages.empty()) Logging::LogWarning(std::string("Localisation: no language tables in ") + FOLDER);
}

// For a known language only the terms are merged: a later text replaces an earlier one, while the
// name and reading direction of the first table stay. Adding a new language can move the vector's
// elements, so pointers from FindLanguage must not be kept across this call.
void LocalisationPackage::AddLanguage(const LanguageTable& table) {
  LanguageTable* known = FindLanguageMutable(table.code);
  if (known == nullptr) {
    m_languages.push_back(table);
    return;
  }
  for (const auto& [key, text] : table.terms) known->terms[key] = text;
}

void LocalisationPackage::Clear() {
  m_languages.clear();
  // Set whether or not an English table will be loaded afterwards.
  m_currentCode = "en";
}

bool LocalisationPackage::HasLanguage(std::string_view code) const { return FindLanguage(code) != nullptr; }

// The first match wins. Since AddLanguage merges equal codes, there is at most one table for a
// code in any spelling.
const LanguageTable* LocalisationPackage::FindLanguage(std::string_view code) const {
  for (const LanguageTable& table : m_languages)
    if (ExtensionsString::CompareCaseInsensitive(table.code, code)) return &table;
  return nullptr;
}

LanguageTable* LocalisationPackage::FindLanguageMutable(std::string_view code) {
  // Casting const away is legal because this method is not const, so the tables it reaches are not
  // const either.
  return const_cast<LanguageTable*>(std::as_const(*this).FindLanguage(code));
}

std::vector<std::string> LocalisationPackage::LanguageCodes() const {
  std::vector<std::string> codes;
  for (const LanguageTable& table : m_languages) codes.push_back(table.code);
  return codes;
}

std::optional<std::string> LocalisationPackage::Translate(std::string_view term, std::string_view code) const {
  const LanguageTable* table = FindLanguage(code);
  if (table == nullptr) return std::nullopt;
  auto it = table->terms.find(std::string(term));
  // An empty text is reported like an absent one, so the caller falls back to the key.
  if (it == table->terms.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

std::vector<std::string> LocalisationPackage::TermsInCategory(std::string_view category) const {
  // The set drops keys repeated across languages and sorts them as text, so "QUOTES/10" comes
  // before "QUOTES/2".
  std::set<std::string> keys;
  for (const LanguageTable& table : m_languages)
    for (const auto& entry : table.terms)
      if (CategoryOf(entry.first) == category) keys.insert(entry.first);
  return {keys.begin(), keys.end()};
}

// Lookups search by code each time, so a code unknown now starts to work once its language is
// added.
void LocalisationPackage::SetCurrentLanguageCode(std::string_view code) {
  const LanguageTable* table = FindLanguage(code);
  m_currentCode = table ? table->code : std::string(code);
}

std::string LocalisationPackage::CurrentLanguageName() const {
  const LanguageTable* table = FindLanguage(m_currentCode);
  return table ? table->name : std::string();
}

bool LocalisationPackage::IsCurrentLanguageRightToLeft() const {
  const LanguageTable* table = FindLanguage(m_currentCode);
  // A current code without a table counts as left to right.
  return table != nullptr && table->rightToLeft;
}

// Unlike codes, names must match exactly, including case. The first table with the name wins.
bool LocalisationPackage::SelectLanguageByName(std::string_view name) {
  for (const LanguageTable& table : m_languages) {
    if (table.name != name) continue;
    m_currentCode = table.code;
    return true;
  }
  return false;
}

}  // namespace Qel
