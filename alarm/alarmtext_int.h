// What the alarm text modules share: the phrases they name, the language guard, bounded text
// building and safe reads of the log, the slots and the point and node tables.  Internal to
// alarm/; the operations are declared in alarm/alarmtext.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "alarm/alarmdef.h"
#include "alarm/alarmtext.h"
#include "db_gen/plant_sizes.h"

// The phrases of the alarm texts, by their names in the phrase table.
#define ALARM_PHRASE_LIST(X)                                                                     \
    X(Acc) X(Account) X(Ack) X(Acknowledged) X(Addr) X(Alarm_Log) X(Alarms) X(Amp) X(Auto)      \
    X(Bcast_Rec) X(Bd_Pt) X(Bitzer) X(Calc) X(Calculation) X(Carrier) X(Case) X(Case_Temp)      \
    X(Cleared) X(Clogd_Filter_fail) X(Current_Value) X(Cyc) X(Cycles) X(Defrost) X(Deg_Master) \
    X(Disch_A) X(Disch_B) X(Disch_C) X(Error) X(Exhaust_Fan) X(Fail) X(Gas_Out_Temp)           \
    X(Generic) X(HVAC) X(Heat_1_proof_fail) X(JTC) X(Level) X(Light_Panel) X(Lighting) X(Lvl)  \
    X(Meter) X(Misc_Alarms) X(No) X(Not_Selected) X(Not_Sent) X(Now) X(OK) X(Off) X(OffLn)     \
    X(On) X(OnLn) X(OnSLASHOff_Input) X(PERCENT) X(Parse_Error) X(Printer) X(QZ2_CM)           \
    X(QZ2_CM_Board) X(QZ2_CM_Module) X(QZ2_SC817_Unit) X(RA8_Board) X(RE8_Board) X(RTC)        \
    X(RTC_Controls) X(RUZ) X(RXT) X(Rack) X(Relay_Output) X(SI16_Board) X(Sensor_Input)        \
    X(Start) X(System) X(System_Alarms) X(Trip) X(Unknown) X(User_Def_) X(Utility_Meter) X(V)  \
    X(VO2_Board) X(VO4_Board) X(VU8_Board) X(Variable_Output) X(Version) X(VuzorEZEZ) X(Yes)   \
    X(at) X(fc) X(for) X(hour) X(hours) X(in) X(kw) X(kwh) X(minute) X(minutes) X(ppm)         \
    X(second) X(seconds) X(trip) X(when) X(Alarm_if_OFF) X(Alarm_if_ON) X(Alarm_if_above)      \
    X(Alarm_if_below) X(Alarm_if_error) X(Alarm_if_tripped) X(Alarm_occurred) X(Breaker_fault) \
    X(Dimmer_fault) X(Liquid_in) X(Unable_to_load_file) X(Stat) X(Notify_Unit)                  \
    X(Alarm_Report_Heading) X(BLANK) X(Phone) X(Network)

enum ALARM_PHRASE : uint8_t {
#define ALARM_PHRASE_ENUM(n) AP_##n,
    ALARM_PHRASE_LIST(ALARM_PHRASE_ENUM)
#undef ALARM_PHRASE_ENUM
    ALARM_PHRASE_COUNT
};

// The phrase's id (0 while the phrase tables are not installed or lack the name).
uint32_t Alarm_phrase_id(ALARM_PHRASE p);
// Its text in alm_lang, and in mmi_lang.  Never null.
const char* Ap(ALARM_PHRASE p);
const char* Ap_mmi(ALARM_PHRASE p);

// List tables the alarm texts read.
constexpr uint32_t LIST_LIGHTING_ZONE = 7406;
constexpr uint32_t LIST_ALARM_ACTION = 7484;
constexpr uint32_t LIST_UNITS = 7558;
constexpr uint32_t LIST_ALT_DEFROST_NAME = 7602;
constexpr uint32_t LIST_ALARM_TYPE = 7604;
constexpr uint32_t LIST_NODE_TYPE_ABBREV = 7612;
constexpr uint32_t LIST_ALARM_INFO = 7630;

// Sets alm_lang for the life of the guard and puts the saved language back on every path.
class ALARM_LANG_GUARD {
public:
    explicit ALARM_LANG_GUARD(int32_t lang);
    ~ALARM_LANG_GUARD();
    ALARM_LANG_GUARD(const ALARM_LANG_GUARD&) = delete;
    ALARM_LANG_GUARD& operator=(const ALARM_LANG_GUARD&) = delete;

private:
    uint8_t saved_;
};

// Room of the work buffers the texts are built in; every result is copied out through Put.
constexpr size_t ALARM_WORK = 512;

// Copies text into out (size bytes), cut so that no double-byte character is split; returns out.
char* Put(char* out, size_t size, const char* text);
// Formats into out, cut in the same way.
char* Fmt(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Appends a formatted text to out (size bytes), cut in the same way.
char* Cat(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Cuts text in place to at most n bytes without splitting a double-byte character.
char* Cut(char* text, int32_t n);
// The text of a fixed-size text element, terminated (out holds n + 1 bytes).
char* Fixed_text(char* out, const char* element, size_t n);
template <size_t N>
char* Fixed_text(char* out, const char (&element)[N])
{
    return Fixed_text(out, element, N);
}
// The tail of text from offset at, "" when the text is shorter.
inline const char* Tail(const char* text, size_t at)
{
    return std::strlen(text) > at ? text + at : "";
}

// Definitions and log entries.
inline bool Log_index_ok(int32_t e) { return e >= 0 && e < 250; }
inline bool Slot_ok(int32_t s) { return s >= 0 && s < 500; }
inline bool Node_ok(int32_t n) { return n >= 1 && n <= DIM_SIZE_OCTL; }
// The kind of the point configuration slot s watches (its stored acfg_node_type); s checked.
BDPT_KIND Slot_node_type(int32_t s);
// The definition row of a log entry or slot; null for a bad index or definition.
const ALARM_DEF* Entry_def(int32_t e);
// Whether a definition has a status parameter (posted alarms).
inline bool Has_status(const ALARM_DEF* d) { return d && d->status_parm != 0; }

// Whether node n (1 to 120) is bound to the assignment parameter pnum.
bool Node_bound_to(int32_t node, int32_t pnum);
// The boot_octl_dim1..3 of a node (0 outside).
int32_t Node_dim(int32_t node, int32_t k);
// The rack (1 to 5) whose row of refr_sctn_grp_index holds suction group sg, 0 none.
int32_t Rack_of_group(int32_t sg);
// The name of rack r (refr_racks_id), "" outside.
char* Rack_name(char* out, int32_t rack);
// A name parameter (rfsg_name, hvac_unit_name, ...) at one plain index, with its display name
// when the stored text is empty; "" for a bad index.  out holds ALARM_NAME_SIZE bytes.
constexpr size_t ALARM_NAME_SIZE = 64;
char* Name_at(char* out, int32_t pnum, int32_t index);
// Integer element of a parameter at plain 1-based indexes; fallback when out of range.
int32_t Parm_at(int32_t pnum, int32_t i1, int32_t i2 = 1, int32_t i3 = 1, int32_t fallback = 0);
// Parm_at of a parameter that holds a code family (holds= in parameters.txt), in the family's
// type; the member of 0 when out of range.
template <PARM_NUM_NAME P>
typename PARM_HOLDS<P>::type Parm_at_of(int32_t i1, int32_t i2 = 1, int32_t i3 = 1)
{
    return PARM_HOLDS<P>::from_number(Parm_at(P, i1, i2, i3));
}
// Parm_at_of with the member given when out of range.
template <PARM_NUM_NAME P>
typename PARM_HOLDS<P>::type Parm_at_of_or(typename PARM_HOLDS<P>::type fallback, int32_t i1, int32_t i2 = 1,
                                           int32_t i3 = 1)
{
    return PARM_HOLDS<P>::from_number(Parm_at(P, i1, i2, i3, PARM_HOLDS<P>::number(fallback)));
}
// A point's analogue value in tenths (anlg_current_value), 0 for a point outside 1 to 255.
int32_t Anlg_tenths(int32_t point);

// The temperature unit word in alm_lang (UNITS entry of the current unit of F2DEGF).
const char* Temp_unit_text();
// The UNITS text of a unit code in alm_lang.
const char* Units_text(int32_t code);

// The two-letter abbreviation of a kind (its row of the list of kind abbreviations).
const char* Node_type_abbrev(BDPT_KIND kind);
// The node-type word of ALARM_DEF_IO_COMM_ERROR for node type t (a1 - 1) with the board a2.
char* Node_type_word(char* out, size_t size, int32_t t, int32_t a2);
// The name of the generic node whose address is addr (kind 16), "" when none.
char* Generic_node_name_by_addr(char* out, size_t size, int32_t addr);
// The zone name of a lighting zone (1 to 40).
char* Lighting_zone_name(char* out, size_t size, int32_t zone);
// The name of a calculated point with its address in the alarm language (Get_io_point_name):
// mode 1 names the node or point the calculated point is bound to.
char* Calc_point_name(char* out, size_t size, int32_t calc, int32_t mode);
