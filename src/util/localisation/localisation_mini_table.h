// A small self-contained translation table carried by a component or an asset: a row of language
// codes and rows of a key followed by its translations. It answers by itself and can also be added
// to the localisation as extra terms. Reached as Localisation::MiniTable.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_record.h"
#include "util/localisation/language_table.h"

namespace Qel {

struct LocalisationMiniTable {
  struct Row {
    std::vector<std::string> cols;
    ENGINE_JSON_RECORD(Row, cols)
  };

  static constexpr int KEY_COLUMN = 0;

  // Columns 1 onwards are language codes; column 0 is not read.
  Row codes;
  // Column 0 is the term key; column i its translation for the code in column i of `codes`.
  std::vector<Row> strings;

  // The cell of that key and language, or none when the key, the code or the cell is missing. The
  // first matching row and code column win; codes compare without regard to case.
  std::optional<std::string> GetTranslation(std::string_view languageCode, std::string_view key) const;
  // In the localisation's current language; "[MISSING: " + key + "]" when there is none.
  std::string GetTranslation(std::string_view key) const;
  // A non-empty translation exists.
  bool HasTranslation(std::string_view key, std::string_view languageCode) const;
  // The key's row exists and none of its translations (one per code column) is empty.
  bool HasAllTranslations(std::string_view key) const;
  // One table per code column whose language the localisation carries, holding every string row's
  // non-empty translation for it, in column order; add it with Localisation::AddLanguageSource.
  LanguageSource CreateLanguageSource() const;

  ENGINE_JSON_RECORD(LocalisationMiniTable, codes, strings)

 private:
  std::optional<size_t> FindCodeColumn(std::string_view languageCode) const;
  const Row* FindRow(std::string_view key) const;
};

}  // namespace Qel
