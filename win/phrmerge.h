// Phrase merge: translations brought back into the master phrase table.  "phrases.bse" is the
// table as it was handed out for translation, "phrases.upd" the same table as it came back, and
// "phrases.tbl" the master table, which may have changed meanwhile.  Every foreign text that the
// translation added or changed (upd against bse) is applied to the master table, written as
// "phrases.new", with a report in "phrases.log".  The files are in the current directory, or all
// in "../mmi/" when "phrases.upd" is not found there.  All three are in the current line form and
// read line by line through the phrase-line checker.  phrases.tbl must list the program's named
// phrases in id order (its "memory order"); it is never written.
#pragma once
#include <cstdint>

constexpr int32_t MERGE_LINE_MAX = 330;          // characters of a raw line
constexpr int32_t MERGE_AREA_SIZE = 0x400000;    // the work area (the shared scratch buffer)
constexpr int32_t MERGE_UPD_FACTOR = 3;          // phrases.upd may fill a third of the area

// Runs the merge; every result is reported on the console, in the log and in message boxes.
// Returns the result of its last message box (0 when it ended without one).
int32_t Merge_phrase_files();

// Prints the text on the console and shows it, without its leading line ends, in a message box
// with the error icon and no owner: the box's result.
int32_t Merge_error(const char* text);
