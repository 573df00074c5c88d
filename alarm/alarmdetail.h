// The alarm detail record: one alarm-log entry in full, gathered from the log, the alarm's
// definition and configuration slot, the database and the alarm texts.  The XML alarm record of
// the network channels writes it out, and so do the web requests that show one entry.
//
// Every text of a filled record is UTF-8 (names and words of the code page are converted), so
// that an XML writer can put any of them into a document as it stands, escaped.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db_gen/alarm_def_codes.h"

// One routing row of the record: a notification channel's name and delivery status.
struct ALARM_DETAIL_ROUTING {
    char name[50];
    char status[50];
};
constexpr int32_t ALARM_DETAIL_ROUTINGS = 6;

struct ALARM_DETAIL {
    char ref[10];
    char storeName[34];
    int32_t unitNumber;
    char unitName[200];
    char deviceName[200];
    char deviceModel[20];
    int32_t nodetype;
    char addr[200];
    char class_text[200];         // element "class"
    int32_t lookup_id;
    int32_t class_id;
    int32_t level_id;
    int32_t node, mod, point;
    char name[200];
    int32_t name_id;
    char device_id[20];
    char status[10];
    char action[202];
    int32_t action_number;
    uint8_t clearable;
    char value[200];
    char current_value[200];
    char setting[200];
    int32_t ack;
    char acknowledgement[200];
    char occurDate[15], occurTime[15];
    char ackTime[15], ackDate[15];
    char clearDate[15], clearTime[15];
    uint32_t epoch;
    int32_t epoch_cleared;
    int32_t epoch_acked;
    char severity[30];
    char ipAddr[30];
    char macAddr[30];
    char storeId1[20];
    char storeId2[22];
    int32_t routingAction;
    int32_t active_state, acked_state, cleared_state;
    char ackUserAcct[100];
    char inactiveDate[15], inactiveTime[15];
    int32_t epoch_inactive;
    char clearUserAcct[100];
    char current_parval[200];
    char value_parval[200];
    uint8_t units_index;
    int32_t listed_as;
    ALARM_DETAIL_ROUTING routing[ALARM_DETAIL_ROUTINGS];
};

// Unit systems of the values.
constexpr uint8_t ALARM_DETAIL_UNITS_US = 0;        // psi and degrees F, as stored
constexpr uint8_t ALARM_DETAIL_UNITS_SI = 1;        // bar and degrees C
constexpr uint8_t ALARM_DETAIL_UNITS_DISPLAY = 2;   // as the controller shows them

// The printer row's language when the record is filled outside a request: the MMI's language.
constexpr int8_t ALARM_DETAIL_LANG_MMI = -1;

// The formats a record is filled in: the language of a request's texts (used with the
// alarm-language flag 0), its time format (1: 24-hour clock), date order (0 to 5) and unit system,
// and the language the controller's MMI had before the request, in which the printer row is
// named (the printer prints in the controller's language whatever the request asked).
struct ALARM_DETAIL_FORMATS {
    uint8_t lang;
    uint8_t time_format;
    uint8_t date_format;
    uint8_t units;
    int8_t printer_lang = ALARM_DETAIL_LANG_MMI;
};
// The formats of the XML alarm record: the 12-hour clock, date order 0, the display units.
constexpr ALARM_DETAIL_FORMATS ALARM_DETAIL_RECORD_FORMATS{0, 0, 0, ALARM_DETAIL_UNITS_DISPLAY};

// Fills a cleared record from log entry 0 to 249 (anything else leaves it cleared).  Version 2
// or 3 adds the class text and the device identity of a communication alarm.  With the
// alarm-language flag 1 the texts are in the alarm language alm_lang, with 0 in f.lang; alm_lang
// is as before afterwards.  The routing rows name the three phone channels, the two network
// channels and the printer, each with when the entry was sent on it.
void Fill_alarm_detail(int32_t entry, int32_t version, ALARM_DETAIL* d, int32_t alarm_lang_flag,
                       const ALARM_DETAIL_FORMATS& f);

// The trip value of an entry with its unit, and the bare number into number (number_size bytes).
char* Xml_alarm_value_text(char* out, size_t size, int32_t entry, char* number, size_t number_size,
                           uint8_t units);
// The entry's action level as text.
char* Xml_alarm_action_text(char* out, size_t size, int32_t entry, ALARM_DEF_NUM def);

// The destination of notification channel 1 to 5 appended to out (size bytes in all): for the
// network channels 4 and 5 the first e-mail address set, cut before its at sign (nothing appended
// when none is set and the channel has no network type); otherwise the channel's name, or its
// number when the name is empty.  Returns out.
char* Alarm_channel_dest_text(char* out, size_t size, int32_t channel);

// ---- Walks of the log ------------------------------------------------------------------------
//
// The log's used entries run from the oldest to the newest; a walk never passes either end, so
// that a walk "before" the oldest or "after" the newest entry finds nothing, also in a full ring.

// State filters of the walks.
enum ALARM_STATE_FILTER : int32_t {
    ALARM_FILTER_CLEARED = 0,   // alog_status 0
    ALARM_FILTER_ACTIVE = 1,    // alog_status 1
    ALARM_FILTER_ACKED = 2,
    ALARM_FILTER_UNACKED = 3,
    ALARM_FILTER_ANY = 4,
};
// Walk modes: from the start towards older entries (1, or 3 from the one before it), towards
// newer ones (2, or 4 from the one after it); 0 tests the start entry alone.
enum ALARM_WALK_MODE : int32_t {
    ALARM_WALK_THIS = 0,
    ALARM_WALK_OLDER = 1,
    ALARM_WALK_NEWER = 2,
    ALARM_WALK_BEFORE = 3,
    ALARM_WALK_AFTER = 4,
};
// The filter named by a text: "cleared", "active", "acked", "unacked"; anything else is "any".
int32_t Xml_alarm_state_code(const char* text);
// The oldest used entry of the log: the cursor once the ring is full, else entry 0.
int32_t Alarm_log_oldest();
// The first entry from `start` (0 to 249, a used entry) in the mode's direction that passes the
// filter, the candidates ending at the oldest or newest entry; -1 when none passes, when start is
// -1 or not a used entry.
int32_t Alarm_log_step(int32_t start, int32_t filter, int32_t mode);
// The used entry that carries reference number ref, then Alarm_log_step from it.  "before" a
// reference above the highest starts at the highest entry itself, "after" one below the lowest
// at the lowest.  -1 when no entry carries the reference.
int32_t Xml_alarm_find_ref(int32_t ref, int32_t lowest, int32_t highest, int32_t filter, int32_t mode);
