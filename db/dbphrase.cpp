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

void Db_phrase_reset() { db_text_services = DB_TEXT_SERVICES{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/dbphrase", Db_phrase_reset};
}  // namespace

DB_TEXT_SERVICES db_text_services;

const char* Db_phrase_name(DB_PHRASE id)
{
    return id < DB_PHRASE_COUNT ? phrases[id].name : "";
}

const char* Db_phrase_text(DB_PHRASE id, uint8_t lang)
{
    if (id >= DB_PHRASE_COUNT)
        return "";
    if (db_text_services.phrase_by_name) {
        if (const char* t = db_text_services.phrase_by_name(phrases[id].name, lang))
            return t;
    }
    return phrases[id].english;
}
