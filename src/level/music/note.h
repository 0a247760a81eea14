// Notes as semitones above A. Every note sample is recorded at A, so a note plays at the pitch
// factor 2^(n / 12): 1 for A up to about 1.888 for Ab.
#pragma once

#include <cmath>

enum class Note : int { A = 0, Bb, B, C, Db, D, Eb, E, F, Gb, G, Ab, TOTAL };

inline float NotePitch(Note note) { return std::pow(2.0f, static_cast<float>(note) / 12.0f); }
