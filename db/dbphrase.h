// Phrase and list texts for the code below the MMI: the database's own default names (users,
// levels, outputs), the display names of database elements and the alarm texts.
//
// The phrase and list tables belong to the MMI, which installs its text services here when it
// builds its tables.  Through them any phrase (by id or by name) and any list entry can be read
// in any of the eight languages.  While none are installed, phrase and list texts read as "?",
// except the database's own phrases below, which read as built-in English texts so that tests
// and a host without the MMI still get recognisable names.
#pragma once
#include <cstdint>

#include "db_gen/param_values.h"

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
    PHR_Ca,   // heads the address of a calculated point ("Ca-05")
    DB_PHRASE_COUNT
};

// The MMI's text services.  Languages are 0 to 7; phrase ids 0 to 4229, list ids 7375 to 7702.
struct DB_TEXT_SERVICES {
    // The phrase's text in the language (a language above 7 reads English); "?" for an id above
    // 4229.  Never null.
    const char* (*phrase_text_lang)(uint32_t phrase, int32_t lang);
    // The phrase id of the list's entry for value; 0 for a list id or value outside the tables.
    uint32_t (*list_entry_phrase)(uint32_t list, int32_t value);
    // The id of the phrase with that name; 0 when no phrase has it.
    uint32_t (*phrase_id_of_name)(const char* name);
};

// Installs the services (null: none).  The record must outlive its installation.
void Db_set_text_services(const DB_TEXT_SERVICES* services);
// Changes at every installation, so that ids looked up by name can be kept until then.
uint32_t Db_text_services_generation();

// The phrase's text in the language; "?" while no services are installed.  Never null.
const char* Db_phrase_text_lang(uint32_t phrase, int32_t lang);
// The phrase id of a list entry; 0 outside the list or while no services are installed.
uint32_t Db_list_entry_phrase(uint32_t list, int32_t value);
// The text of a list entry in the language: the text of its phrase, of phrase 0 ("?") for a
// value outside the list.  Never null.
const char* Db_list_text_lang(uint32_t list, int32_t value, int32_t lang);
// The same for a parameter's named value (db_gen/param_values.h): the entry of its number.
template <Param_value E>
const char* Db_list_text_lang(uint32_t list, E value, int32_t lang)
{
    return Db_list_text_lang(list, Param_value_number(value), lang);
}
// The id of the phrase with that name; 0 when none has it or no services are installed.
uint32_t Db_phrase_id_of_name(const char* name);
// The text of the phrase with that name in the language; null when no phrase has the name or no
// services are installed (the caller keeps its own text then).
const char* Db_phrase_text_of_name(const char* name, int32_t lang);
// The text of a list entry in the language, null for a value outside the list or while no
// services are installed (traces then show the value alone).
const char* Db_list_value_text(int32_t list, int32_t value, int32_t lang);

// A fixed table of phrase names whose ids are looked up once per installation of the services.
// ids holds count entries; generation starts at 0 (never a current generation).
struct DB_PHRASE_NAME_TABLE {
    const char* const* names;
    uint16_t* ids;
    int32_t count;
    uint32_t generation;
};
// The id of entry k of the table (0 for k outside it or a name no phrase has).
uint32_t Db_phrase_table_id(DB_PHRASE_NAME_TABLE* table, int32_t k);

// The database phrase's name ("Suction", ...); "" for an unknown id.
const char* Db_phrase_name(DB_PHRASE id);

// The database phrase's text in the language: the installed services' text, else the built-in
// English text; "" for an unknown id.  Never null.
const char* Db_phrase_text(DB_PHRASE id, uint8_t lang);
