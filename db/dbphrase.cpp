#include "db/dbphrase.h"
#include "host/host_reset.h"

namespace {
struct PHRASE_REC {
    const char* name;
    const char* english;
};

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
};

DB_PHRASE_LOOKUP phrase_lookup = nullptr;
DB_TEXT_SERVICES text_services{};

void Db_phrase_reset()
{
    phrase_lookup = nullptr;
    text_services = DB_TEXT_SERVICES{};
}
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/dbphrase", Db_phrase_reset};
}  // namespace

void Db_set_phrase_lookup(DB_PHRASE_LOOKUP lookup) { phrase_lookup = lookup; }

const char* Db_phrase_name(DB_PHRASE id)
{
    return id < DB_PHRASE_COUNT ? phrases[id].name : "";
}

const char* Db_phrase_text(DB_PHRASE id, uint8_t lang)
{
    if (id >= DB_PHRASE_COUNT)
        return "";
    if (phrase_lookup) {
        if (const char* t = phrase_lookup(phrases[id].name, lang))
            return t;
    }
    return phrases[id].english;
}

void Db_install_text_services(const DB_TEXT_SERVICES& services) { text_services = services; }

const char* Db_phrase_text_lang(uint32_t phrase, int32_t lang)
{
    const char* t = text_services.phrase_text_lang ? text_services.phrase_text_lang(phrase, lang) : nullptr;
    return t ? t : DB_PHRASE_UNKNOWN;
}

const char* Db_list_entry_text_lang(uint32_t list, int32_t value, int32_t lang)
{
    const char* t =
        text_services.list_entry_text_lang ? text_services.list_entry_text_lang(list, value, lang) : nullptr;
    return t ? t : DB_PHRASE_UNKNOWN;
}

uint32_t Db_list_entry_value(uint32_t list, int32_t value)
{
    return text_services.list_entry_value ? text_services.list_entry_value(list, value) : 0;
}
