// A chord of the song manager: its name and its notes, the first being the root.
#pragma once

#include <string>
#include <vector>

#include "level/music/note.h"

struct Chord {
  std::string m_id;
  std::vector<Note> m_notes;
};
