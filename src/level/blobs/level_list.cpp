/*
 * Joins the stored names into one text, ending each with a newline, the last included.
 */
#include "level/blobs/level_list.h"

std::string LevelList::CopyLevelListForStringTable() const {
  std::string text;
  for (const std::string& path : m_paths) text += path + "\n";
  return text;
}
