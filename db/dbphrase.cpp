/*
 * Passes phrase and list requests to the installed service record and supplies fallbacks while
 * there is none. Lookups by name or list entry first give a phrase id, where 0 means nothing
 * found, and the text is then fetched by that id. A shared generation counter, raised at each
 * installation and reset, tells name tables that their kept ids are out of date. The database's
 * own phrases use such a table and drop to built-in English when their id is 0.
 */
#include "db/dbphrase.h"

#include "host/host_reset.h"

namespace {
constexpr const char* NO_TEXT = "?";

struct PHRASE_REC {
    const char* name;
    const char* english;
};

// The rows must stand in the order of DB_PHRASE, because the enum value indexes this array and the
// id table alike.
constexpr PHRASE_REC phrases[DB_PHRASE_COUNT] = {
    {"Suction", "Suction"},
    {"Level", "Level"},
    {"Supervisor", "Supervisor"},
    {"Name", "Name"},
    {"Service", "Service"},
    {"Daily_User", "Daily User"},
    {"Custom", "Custom"},
    {"Conv", "Conv"},
    {"Relay_PCTC", "Relay %c"},
    {"Front_LED", "Front LED"},
    {"Buzzer", "Buzzer"},
    {"Phone_PCTD", "Phone %d"},
    {"Network_PCTD", "Network %d"},
    {"Printer", "Printer"},
    {"Int_relay", "Int relay"},
    {"Ca", "Ca"},
};

constexpr const char* PHRASE_NAMES[DB_PHRASE_COUNT] = {
    phrases[0].name, phrases[1].name, phrases[2].name, phrases[3].name, phrases[4].name,
    phrases[5].name, phrases[6].name, phrases[7].name, phrases[8].name, phrases[9].name,
    phrases[10].name, phrases[11].name, phrases[12].name, phrases[13].name, phrases[14].name,
    phrases[15].name,
};
// The name list above is written out for 16 rows, so a changed phrase count must stop the build
// until it is extended.
static_assert(DB_PHRASE_COUNT == 16);

const DB_TEXT_SERVICES* services = nullptr;
// Starts at 1 and only grows, so a table with generation 0 is never current, even after a reset.
uint32_t generation = 1;
uint16_t db_phrase_ids[DB_PHRASE_COUNT];
DB_PHRASE_NAME_TABLE db_phrase_table{PHRASE_NAMES, db_phrase_ids, DB_PHRASE_COUNT, 0};

void Db_phrase_reset()
{
    services = nullptr;
    ++generation;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/dbphrase", Db_phrase_reset};
}  // namespace

void Db_set_text_services(const DB_TEXT_SERVICES* s)
{
    services = s;
    ++generation;
}

uint32_t Db_text_services_generation() { return generation; }

const char* Db_phrase_text_lang(uint32_t phrase, int32_t lang)
{
    if (!services)
        return NO_TEXT;
    const char* t = services->phrase_text_lang(phrase, lang);
    return t ? t : NO_TEXT;
}

uint32_t Db_list_entry_phrase(uint32_t list, int32_t value)
{
    return services ? services->list_entry_phrase(list, value) : 0;
}

const char* Db_list_text_lang(uint32_t list, int32_t value, int32_t lang)
{
    return Db_phrase_text_lang(Db_list_entry_phrase(list, value), lang);
}

uint32_t Db_phrase_id_of_name(const char* name)
{
    return services && name ? services->phrase_id_of_name(name) : 0;
}

const char* Db_phrase_text_of_name(const char* name, int32_t lang)
{
    const uint32_t id = Db_phrase_id_of_name(name);
    return id ? Db_phrase_text_lang(id, lang) : nullptr;
}

const char* Db_list_value_text(int32_t list, int32_t value, int32_t lang)
{
    // A list number of 0 or less stops here, since the cast would turn a negative one into a huge
    // id.
    const uint32_t phrase = list > 0 ? Db_list_entry_phrase(static_cast<uint32_t>(list), value) : 0;
    return phrase ? Db_phrase_text_lang(phrase, lang) : nullptr;
}

uint32_t Db_phrase_table_id(DB_PHRASE_NAME_TABLE* table, int32_t k)
{
    if (!table || k < 0 || k >= table->count)
        return 0;
    // The first request after a change refills the whole table. Without services this stores
    // zeros, which stay until the next installation raises the generation.
    if (table->generation != generation) {
        for (int32_t i = 0; i < table->count; ++i)
            table->ids[i] = static_cast<uint16_t>(Db_phrase_id_of_name(table->names[i]));
        table->generation = generation;
    }
    return table->ids[k];
}

const char* Db_phrase_name(DB_PHRASE id)
{
    return id < DB_PHRASE_COUNT ? phrases[id].name : "";
}

const char* Db_phrase_text(DB_PHRASE id, uint8_t lang)
{
    if (id >= DB_PHRASE_COUNT)
        return "";
    if (const uint32_t phrase = Db_phrase_table_id(&db_phrase_table, id))
        return Db_phrase_text_lang(phrase, lang);
    return phrases[id].english;
}
