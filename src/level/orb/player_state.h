// The orb's motion state: what the orb does in its physics step and what its effects show.
#pragma once

enum class PlayerState {
  FREE = 0,            // in flight
  ATTACHED = 1,        // docked on a blob, grinding along its edge
  LEVEL_COMPLETE = 2,  // the level is lit: the orb grinds on while it dissolves
  IDLE = 3,            // just made: no motion
  SKIN_SELECT = 4,     // floating on the skin-selection screen
};
