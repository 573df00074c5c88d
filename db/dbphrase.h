// Phrase and list texts below the MMI.  The phrase and list tables belong to the MMI, which
// installs its lookups here when it starts, so that the database and every folder beside the MMI
// read texts in a language of their choice without reaching up to it.
//
// Two ways in: the phrases the database's own defaults are made of (names of users, levels,
// outputs), by name, which read as a built-in English text until the MMI is up; and any phrase
// or list entry by its MMI id, which reads as the phrase table's entry 0 ("?") while no lookup is
// installed.
#pragma once
#include <cstdint>

// The phrases the database needs, by the names the phrase table knows them by.  Texts with a
// _PCTC or _PCTD name take one "%c" or "%d".
enum DB_PHRASE : uint8_t {
    PHR_Suction,
    PHR_Level,
    PHR_Supervisor,
    PHR_Name,
    PHR_Service,
    PHR_Daily_User,
    PHR_Custom,
    PHR_Conv,
    PHR_Relay_PCTC,
    PHR_Front_LED,
    PHR_Buzzer,
    PHR_Phone_PCTD,
    PHR_Network_PCTD,
    PHR_Printer,
    PHR_Int_relay,
    DB_PHRASE_COUNT
};

// The MMI's lookup: the text of the phrase with that name in that language (0-7), or null when
// it has none.
using DB_PHRASE_LOOKUP = const char* (*)(const char* phrase_name, uint8_t lang);

// Installs the lookup (null returns to the built-in texts).
void Db_set_phrase_lookup(DB_PHRASE_LOOKUP lookup);

// The phrase's name ("Suction", ...); "" for an unknown id.
const char* Db_phrase_name(DB_PHRASE id);

// The phrase's text in the language: the installed lookup's text, else the built-in English
// text; "" for an unknown id.  Never null.
const char* Db_phrase_text(DB_PHRASE id, uint8_t lang);

// Phrase and list texts by MMI id, as the MMI's phrase and list tables give them.
struct DB_TEXT_SERVICES {
    // The phrase's text in the language (0-7; another language means English); "?" for an id
    // outside the table.  Never null.
    const char* (*phrase_text_lang)(uint32_t phrase, int32_t lang);
    // The text of the list's entry for the value in the language; "?" for a list or value
    // outside the tables.  Never null.
    const char* (*list_entry_text_lang)(uint32_t list, int32_t value, int32_t lang);
    // The phrase id of the list's entry for the value; 0 for a list or value outside the tables.
    uint32_t (*list_entry_value)(uint32_t list, int32_t value);
};

// Installs the lookups (a null member, or none installed, reads as below).
void Db_install_text_services(const DB_TEXT_SERVICES& services);

// The text of phrase entry 0, which stands for any phrase or list entry that cannot be read.
constexpr const char* DB_PHRASE_UNKNOWN = "?";

// The phrase's text in the language; "?" while no lookup is installed.
const char* Db_phrase_text_lang(uint32_t phrase, int32_t lang);
// The list entry's text in the language; "?" while no lookup is installed.
const char* Db_list_entry_text_lang(uint32_t list, int32_t value, int32_t lang);
// The list entry's phrase id; 0 while no lookup is installed.
uint32_t Db_list_entry_value(uint32_t list, int32_t value);
