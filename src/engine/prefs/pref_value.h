// One stored preference value and a table of them by key, as the preference store and its SQLite
// side pass them around.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace engine {

// The variant's index is the file's `kind` column: 0 int, 1 float, 2 string.
using PrefValue = std::variant<int, float, std::string>;
using PrefValues = std::map<std::string, PrefValue>;

}  // namespace engine
