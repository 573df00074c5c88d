// MMI id names.  Every MMI id has a name in the id-name table `mo_id`, filled from the packed
// name lists of the ranges (a screen's name is "%02d_%04d" of its group and number), and a
// symbolic name made of the range's prefix and that name (PUF_Put_mmi_fld, SCN_02_0101).  The
// text-update files, the service screens, the Session dumps and the developer tools refer to ids
// by their symbols.
#pragma once
#include <cstdint>

#include "Mmi/mmitables.h"

constexpr int MMI_SYMBOL_SIZE = 40;   // a symbolic name and its NUL
constexpr int MMI_PREFIX_LEN = 4;     // "FPH_", "SCN_", ...
constexpr int SCREEN_NAME_SIZE = 8;   // "GG_NNNN" and its NUL

// Name of every id 0-8249; never null once the tables are built ("" before).
extern const char* mo_id[MMI_ID_COUNT];
extern char mmi_screen_names[MMI_SCREEN_COUNT][SCREEN_NAME_SIZE];

// Stores into the first `count` slots of names the addresses of the first `count` NUL-ended
// names of a packed list of `size` bytes; returns how many it found (slots after those point
// at "").
int32_t Build_name_table(const char** names, int32_t count, const char* list, int32_t size);
// Fills mo_id from the generated lists (the screen names are made first).
void Build_id_names();

// The range's symbol prefix of an id ("" for 0 and above 8249).
const char* Mmi_id_prefix(uint32_t id);
// Writes the symbolic name (buffer of MMI_SYMBOL_SIZE bytes): "" for 0, "?" above 8249.
char* Mmi_id_symbol(char* buffer, uint32_t id);
// Writes a name for people (buffer of MMI_SYMBOL_SIZE bytes): "(none)" for 0, a phrase's text
// (cut to fit) for 1-4229, the symbol without its prefix for 4230-8249, "?" above.
char* Mmi_id_display_name(char* buffer, uint32_t id);
// The id of a symbolic name; 0 when the name is not one.
MMI_ID Mmi_id_from_symbol(const char* name);

// The phrase id of a phrase name, searched in both phrase lists; 0 when there is none.
MMI_ID Phrase_id_of_name(const char* name);
