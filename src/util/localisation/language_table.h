// One language's term table as it is authored in assets/Localisation/<code>.json: its code, the name
// it is shown by, its reading direction and its texts by term key.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/json_record.h"

namespace Qel {

struct LanguageTable {
  std::string code;          // "en"; compared without regard to case
  std::string name;          // "English"
  bool rightToLeft = false;  // texts are shown with their characters reversed (digits kept in order)
  std::map<std::string, std::string> terms;  // "GAME/DREAM" -> "Dream"; an empty text counts as missing
  ENGINE_JSON_RECORD(LanguageTable, code, name, rightToLeft, terms)
};

// Tables handed to the localisation in one go; each one adds its terms to the language of its code.
using LanguageSource = std::vector<LanguageTable>;

}  // namespace Qel
