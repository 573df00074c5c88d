// Session command MON: the DB monitoring level, or the monitor levels of chosen parameters or of
// all parameters (one byte per parameter, kept in the database).
#pragma once

#include "flash/textread.h"

// Reads its words from the reader, positioned after the command word:
//   MON level                 sets the DB monitoring level (a negative level skips reports);
//   MON level ALL             sets every parameter's monitor level;
//   MON level pnum pnum ..    sets the listed parameters' monitor levels (undefined numbers and
//                             stray words are passed over).
// Parameter levels must lie in 0..255.  Levels are stored directly: no change action runs.
// A missing or non-numeric level (also one beyond 32 bits) or a parameter level out of range shows
// a stop box and changes nothing.  Always true: a script goes on after MON, also after a refusal.
bool Set_parameter_monitor_levels(TEXT_READER* reader);
