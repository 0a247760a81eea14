// The mini table's lookups and its hand-over to the localisation.
#include "util/localisation/localisation_mini_table.h"

#include "util/extensions/extensions_string.h"
#include "util/localisation/localisation.h"

namespace Qel {

// Answers a translation query by crossing a key's row with a language's column: one search finds
// the row, another finds the column, and the cell where they meet is the text. Rows may be shorter
// than the code row, so lengths are checked before a cell is read. The localisation supplies the
// current language code and, for the hand-over, the languages it carries.
std::optional<size_t> LocalisationMiniTable::FindCodeColumn(std::string_view languageCode) const {
  for (size_t i = KEY_COLUMN + 1; i < codes.cols.size(); ++i)
    if (ExtensionsString::CompareCaseInsensitive(codes.cols[i], languageCode)) return i;
  return std::nullopt;
}

const LocalisationMiniTable::Row* LocalisationMiniTable::FindRow(std::string_view key) const {
  // A row with no cells has no key and is passed over, which keeps the read of its first cell
  // within bounds.
  for (const Row& row : strings)
    if (!row.cols.empty() && row.cols[KEY_COLUMN] == key) return &row;
  return nullptr;
}

std::optional<std::string> LocalisationMiniTable::GetTranslation(std::string_view languageCode,
                                                                 std::string_view key) const {
  const Row* row = FindRow(key);
  std::optional<size_t> column = FindCodeColumn(languageCode);
  // An empty cell still counts as found and comes back as empty text, so the one-argument form
  // shows nothing for it rather than the MISSING mark.
  if (row == nullptr || !column || *column >= row->cols.size()) return std::nullopt;
  return row->cols[*column];
}

std::string LocalisationMiniTable::GetTranslation(std::string_view key) const {
  std::optional<std::string> text = GetTranslation(Localisation::GetLanguageCode(), key);
  return text ? *text : "[MISSING: " + std::string(key) + "]";
}

bool LocalisationMiniTable::HasTranslation(std::string_view key, std::string_view languageCode) const {
  std::optional<std::string> text = GetTranslation(languageCode, key);
  return text && !text->empty();
}

bool LocalisationMiniTable::HasAllTranslations(std::string_view key) const {
  const Row* row = FindRow(key);
  if (row == nullptr) return false;
  // With the codes key, en, fr, the row {K, Hi} fails at column 2 because it has only two cells.
  // Cells beyond the last code column are not looked at.
  for (size_t i = KEY_COLUMN + 1; i < codes.cols.size(); ++i)
    if (i >= row->cols.size() || row->cols[i].empty()) return false;
  return true;
}

LanguageSource LocalisationMiniTable::CreateLanguageSource() const {
  LanguageSource source;
  for (size_t i = KEY_COLUMN + 1; i < codes.cols.size(); ++i) {
    const LanguageTable* known = Localisation::FindLanguage(codes.cols[i]);
    // With the codes key, en, fr, EN, column 3 finds column 1 first and is skipped, so a language
    // gets at most one table.
    if (known == nullptr || FindCodeColumn(codes.cols[i]) != i) continue;  // unknown, or a repeated code
    LanguageTable& table = source.emplace_back();
    table.code = known->code;
    table.name = known->name;
    table.rightToLeft = known->rightToLeft;
    // Empty cells are dropped before the insert, so a later row with the same key can still supply
    // the text.
    for (const Row& row : strings)
      if (i < row.cols.size() && !row.cols[KEY_COLUMN].empty() && !row.cols[i].empty())
        table.terms.emplace(row.cols[KEY_COLUMN], row.cols[i]);  // the first row of a key wins
  }
  return source;
}

}  // namespace Qel
