// Phrase texts that the database's own defaults are made of (names of users, levels, outputs),
// and the texts of list values.  The phrase and list tables belong to the MMI, which installs its
// look-ups here when it builds its tables; until then each phrase reads as a built-in English
// text and a list value has no text, so tests and a host without the MMI still get recognisable
// names.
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

// What the database and the folders above it ask of the MMI's texts, installed by the MMI when
// it builds its tables; a null entry gives the built-in text (phrases) or none (lists).
struct DB_TEXT_SERVICES {
    DB_PHRASE_LOOKUP phrase_by_name;
    // The text of a value of a list (the list's id as the database gives it), or null when the
    // list has no entry for the value.
    const char* (*list_entry_text)(int32_t list_id, int32_t value);
};
extern DB_TEXT_SERVICES db_text_services;

// The phrase's name ("Suction", ...); "" for an unknown id.
const char* Db_phrase_name(DB_PHRASE id);

// The phrase's text in the language: the installed lookup's text, else the built-in English
// text; "" for an unknown id.  Never null.
const char* Db_phrase_text(DB_PHRASE id, uint8_t lang);
