// The list of level names (asset "levelList"), for tools and the string table.
#pragma once

#include <string>
#include <vector>

#include "engine/core/json_record.h"

struct LevelList {
  static constexpr const char* RESOURCE_PATH = "levelList";
  std::vector<std::string> m_paths;

  // The names one per line, as the string table wants them. (The authoring tool put this on the
  // clipboard; here the caller decides where it goes.)
  std::string CopyLevelListForStringTable() const;

  ENGINE_JSON_RECORD(LevelList, m_paths)
};
