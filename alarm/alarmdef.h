// The alarm definition table: one constant row per alarm the controller can raise, indexed by the
// alarm definition number 0 to 249.  The rows are generated at build time from
// alarm/alarm_defs.txt by tools/gen_alarm_defs.py.
//
// Also the element access the alarm code shares: the parameters a row names are read and written
// at the alarm's plain instance indexes (1-based, one per dimension of the parameter, further
// indexes ignored), where the first index of a point-indexed parameter is the point or node
// number itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "db/alarmclass.h"
#include "db/pointkind.h"

// The definition numbers the code names (ALARM_DEF_...), generated from the code column of
// alarm/alarm_defs.txt.
#include "db_gen/alarm_def_codes.h"

constexpr int32_t ALARM_DEF_COUNT = 250;

// Kinds of alarm (field `mode`).
enum ALARM_MODE : uint8_t {
    ALARM_MODE_ANALOG = 0,     // compared with a set point
    ALARM_MODE_COUNTING = 1,   // trips without delay
    ALARM_MODE_DIGITAL = 2,    // digital input or fault
};

// Instance-index kinds beside the dimension kinds of the parameter table.
constexpr uint8_t ALARM_INDEX_POINT = 254;    // a field node or point number
constexpr uint8_t ALARM_INDEX_ALARM = 253;    // the alarm's number within that node or point
constexpr uint8_t ALARM_INDEX_NONE = 252;     // no instance
constexpr uint8_t ALARM_INDEX_UNUSED = 255;

#pragma pack(push, 1)
struct ALARM_DEF {
    uint16_t number;          // alarm number shown to users; the code of alarm messages
    uint8_t mode;             // ALARM_MODE
    ALARM_CLASS alarm_class;  // the row's `class`
    uint8_t condition;        // kind of condition, selects the condition and value texts
    BDPT_KIND point_kind;     // point kind of the alarmed point or node, BDPT_KIND_INVALID none
    uint8_t index_kind[3];    // dimension kind of each instance index, or 252 to 255 above
    uint8_t sub_index;        // sensor number within a rooftop controller, else 0
    uint8_t alt_text;         // 1: the texts say "trip" instead of on and off
    uint8_t reserved;         // always 0
    uint16_t unit_kind;       // 2 temperature, 3 temperature difference, 4 pressure
    uint16_t slot_parm;       // slot (analogue and counting) or action level (posted); 0 none
    uint16_t status_parm;     // per-instance status of posted alarms; 0 none
    uint16_t action_parm;     // per-instance action number of posted alarms; 0 none
};
#pragma pack(pop)
static_assert(sizeof(ALARM_DEF) == 20);
static_assert(offsetof(ALARM_DEF, mode) == 2);
static_assert(offsetof(ALARM_DEF, alarm_class) == 3);
static_assert(sizeof(ALARM_CLASS) == 1);
static_assert(offsetof(ALARM_DEF, index_kind) == 6);
static_assert(offsetof(ALARM_DEF, sub_index) == 9);
static_assert(offsetof(ALARM_DEF, unit_kind) == 12);
static_assert(offsetof(ALARM_DEF, slot_parm) == 14);
static_assert(offsetof(ALARM_DEF, status_parm) == 16);
static_assert(offsetof(ALARM_DEF, action_parm) == 18);

extern const ALARM_DEF alarm_def[ALARM_DEF_COUNT];
// The alarm's name: the phrase name of its entry in the alarm-type list; "" for a reserved row.
extern const char* const ALARM_DEF_NAME[ALARM_DEF_COUNT];

// What the code decides by a definition beyond its stored row, from the columns show, row, node
// and list of alarm/alarm_defs.txt: a definition's unit, the value type of its limit, its node
// parameter and the configuration lists it is shown in are read here, never tested by number.

// The unit a definition's value and limit are shown in (column `show`); NONE where the point or
// the condition decides.
enum ALARM_SHOW : uint8_t {
    ALARM_SHOW_NONE = 0,
    ALARM_SHOW_PERCENT = 1,      // %
    ALARM_SHOW_HUMIDITY = 2,     // relative humidity: %, limits in temperature units where the
                                 // unit dehumidifies by temperature
    ALARM_SHOW_TEMP = 3,         // temperature
    ALARM_SHOW_TEMP_DIFF = 4,    // temperature difference
    ALARM_SHOW_PPM = 5,
    ALARM_SHOW_HOURS = 6,
    ALARM_SHOW_VOLT = 7,
    ALARM_SHOW_AMP = 8,
    ALARM_SHOW_KW = 9,
    ALARM_SHOW_KWH = 10,
    ALARM_SHOW_POWER_FACTOR = 11,   // a meter's power factor, without a unit word
    ALARM_SHOW_DEMAND = 12,         // a demand-limit step, without a unit word
};

// The configuration lists whose rows the table gives (column `list`).
enum ALARM_CFG_LIST : uint8_t {
    ALARM_CFG_LIST_NONE = 0,
    ALARM_CFG_LIST_SYSTEM = 1,           // the system list, in its order
    ALARM_CFG_LIST_CASE_NODE = 2,        // a case controller bound to a circuit, in its order
    ALARM_CFG_LIST_DISPLAY_CASE = 3,     // a display-case controller bound to a circuit
    ALARM_CFG_LIST_CASE_NODE_2050 = 4,   // a case controller of the 2050 series bound to a circuit
    ALARM_CFG_LIST_ROOFTOP_NODE = 5,     // a rooftop node's own alarms
    ALARM_CFG_LIST_ROOFTOP_SENSOR = 6,   // a rooftop unit's, by the type of a sensor input it has
    ALARM_CFG_LIST_ROOFTOP_INPUT = 7,    // a rooftop unit's, by the digital input configured
    ALARM_CFG_LIST_ROOFTOP_UNIT = 8,     // every rooftop unit's
    ALARM_CFG_LIST_COMP_MODULE = 9,      // a compressor module's, one per bit of its alarm byte
    ALARM_CFG_LIST_METER = 10,           // a power meter's, its three phases first
    ALARM_CFG_LIST_METER_GENERIC = 11,   // a generic node's meter, as the power meter's
};
constexpr int32_t ALARM_CFG_LIST_COUNT = 12;

// A default the row leaves to its configuration list (columns dlim and delay).
constexpr int32_t ALARM_DEFAULT_NONE = INT32_MIN;

struct ALARM_DEF_EXTRA {
    uint8_t show;             // ALARM_SHOW
    int16_t value_row;        // value type (DBT_) the limit is stored in and shown from; -1 none
    uint16_t node_parm;       // a case controller's alarm: parameter of its slot at the node; 0 none
    int32_t default_limit;    // limit of a new configuration row, tenths as stored, or ALARM_DEFAULT_NONE
    int32_t default_delay;    // delay of a new configuration row, or ALARM_DEFAULT_NONE
    bool delay_in_hours;      // default_delay counts hours, else minutes
};
extern const ALARM_DEF_EXTRA alarm_def_extra[ALARM_DEF_COUNT];

// Whether a definition is a row of the table (0 to 249, a reserved row included).
constexpr bool Alarm_def_in_table(ALARM_DEF_NUM def)
{
    const int32_t row = Alarm_def_number(def);
    return row >= 0 && row < ALARM_DEF_COUNT;
}

// The entry of a definition in the alarm-type list (LIS_ALARM_TYPE), which holds one entry per
// row of the table in row order: the entry whose phrase is the row's name.
constexpr int32_t Alarm_def_type_entry(ALARM_DEF_NUM def)
{
    return Alarm_def_number(def);
}

// The columns beyond the stored row of a definition number; a row of nothing (no unit, no value
// type, no node parameter, no defaults of its own) for a number outside 0 to 249.
inline const ALARM_DEF_EXTRA& Alarm_def_extra(ALARM_DEF_NUM def)
{
    static constexpr ALARM_DEF_EXTRA NONE = {ALARM_SHOW_NONE, -1, 0, ALARM_DEFAULT_NONE, ALARM_DEFAULT_NONE, false};
    return Alarm_def_in_table(def) ? alarm_def_extra[Alarm_def_number(def)] : NONE;
}

// One row of a configuration list: the definition, its place or input (`key`, the N of the list
// column, 0 without one) and whether only the host unit shows it.
struct ALARM_CFG_LIST_ROW {
    ALARM_DEF_NUM def;
    uint8_t key;
    bool host_only;
};
// The rows of every list, list by list, each list ordered by key and then by definition number;
// list l holds rows alarm_cfg_list_first[l] up to alarm_cfg_list_first[l + 1].
extern const ALARM_CFG_LIST_ROW alarm_cfg_list_rows[];
extern const uint16_t alarm_cfg_list_first[ALARM_CFG_LIST_COUNT + 1];

struct ALARM_CFG_LIST_SPAN {
    const ALARM_CFG_LIST_ROW* first;
    const ALARM_CFG_LIST_ROW* past;
    const ALARM_CFG_LIST_ROW* begin() const { return first; }
    const ALARM_CFG_LIST_ROW* end() const { return past; }
    int32_t size() const { return static_cast<int32_t>(past - first); }
};
// The rows of configuration list `list`.
inline ALARM_CFG_LIST_SPAN Alarm_cfg_list_rows(ALARM_CFG_LIST list)
{
    return {alarm_cfg_list_rows + alarm_cfg_list_first[list], alarm_cfg_list_rows + alarm_cfg_list_first[list + 1]};
}

// Every definition of the table in row order, reserved rows included:
// for (const ALARM_DEF_NUM def : Alarm_def_all()).
struct ALARM_DEF_ALL {
    struct STEP {
        int32_t row;
        constexpr ALARM_DEF_NUM operator*() const { return Alarm_def_from_number(row); }
        constexpr STEP& operator++()
        {
            ++row;
            return *this;
        }
        constexpr bool operator!=(const STEP& other) const { return row != other.row; }
    };
    constexpr STEP begin() const { return {0}; }
    constexpr STEP end() const { return {ALARM_DEF_COUNT}; }
};
constexpr ALARM_DEF_ALL Alarm_def_all() { return {}; }

// No definition: a number no row of the table has.
constexpr ALARM_DEF_NUM ALARM_NO_DEF = Alarm_def_from_number(-1);

// The first definition of alarm number `number` among the rows `take` accepts; ALARM_NO_DEF
// where none is.  Nodes report their alarms by number, each node kind among its own rows.
ALARM_DEF_NUM Alarm_def_of_number(int32_t number, bool (*take)(const ALARM_DEF&));

// The row of a definition the caller knows is in the table (a member, a definition read back from
// a row); Alarm_def where it may not be.
inline const ALARM_DEF& Alarm_def_row(ALARM_DEF_NUM def)
{
    return alarm_def[Alarm_def_number(def)];
}

// The row of a definition number; null for a number outside 0 to 249 and for a reserved row.
inline const ALARM_DEF* Alarm_def(ALARM_DEF_NUM def)
{
    if (!Alarm_def_in_table(def) || Alarm_def_row(def).number == 0)
        return nullptr;
    return &Alarm_def_row(def);
}

// The alarm class of a definition number (an acfg_lookup value); -1 for a number outside 0 to 249
// and for a reserved row.  The post-load fix-up maps old alarm actions by it.
int32_t Alarm_class_of(ALARM_DEF_NUM def);


// Reads the element of parameter pnum at the plain instance indexes as an integer (floats in
// tenths).  False, with *out untouched, when the parameter is undefined, not a number, or an
// index of one of its dimensions is outside 1 to the dimension's count.
bool Alarm_parm_get(int32_t pnum, int32_t i1, int32_t i2, int32_t i3, int32_t* out);

// Where a numeric parameter's elements lie, as Alarm_parm_get reads them: worked out once (the
// definition rows and the storage never move), for a caller that reads one parameter many times.
enum ALARM_PLACE_KIND : uint8_t {
    ALARM_PLACE_NONE = 0,   // a parameter Alarm_parm_get cannot read
    ALARM_PLACE_BYTE,
    ALARM_PLACE_WORD,
    ALARM_PLACE_SWORD,
    ALARM_PLACE_INT,
};
constexpr int ALARM_PLACE_DIMS = 3;
struct ALARM_PARM_PLACE {
    const uint8_t* storage;
    int32_t count[ALARM_PLACE_DIMS];
    uint8_t num_dims;
    uint8_t elem_size;
    uint8_t kind;   // ALARM_PLACE_KIND
};
// The place of parameter pnum (kind ALARM_PLACE_NONE where Alarm_parm_get would fail whatever
// the indexes).
ALARM_PARM_PLACE Alarm_parm_place(int32_t pnum);

// Alarm_parm_get at a place worked out before.
inline bool Alarm_place_get(const ALARM_PARM_PLACE& p, int32_t i1, int32_t i2, int32_t i3, int32_t* out)
{
    if (p.kind == ALARM_PLACE_NONE)
        return false;
    // The element's flat index, row-major over at most three dimensions, written out: the checks
    // call this for every alarm of every object on each pass.
    uint32_t flat = 0;
    if (p.num_dims > 0) {
        if (i1 < 1 || i1 > p.count[0])
            return false;
        flat = static_cast<uint32_t>(i1 - 1);
    }
    if (p.num_dims > 1) {
        if (i2 < 1 || i2 > p.count[1])
            return false;
        flat = flat * static_cast<uint32_t>(p.count[1]) + static_cast<uint32_t>(i2 - 1);
    }
    if (p.num_dims > 2) {
        if (i3 < 1 || i3 > p.count[2])
            return false;
        flat = flat * static_cast<uint32_t>(p.count[2]) + static_cast<uint32_t>(i3 - 1);
    }
    const uint8_t* e = p.storage + static_cast<size_t>(flat) * p.elem_size;
    switch (p.kind) {
    case ALARM_PLACE_BYTE:
        *out = e[0];
        return true;
    case ALARM_PLACE_WORD: {
        uint16_t v;
        std::memcpy(&v, e, sizeof v);
        *out = v;
        return true;
    }
    case ALARM_PLACE_SWORD: {
        int16_t v;
        std::memcpy(&v, e, sizeof v);
        *out = v;
        return true;
    }
    default: {
        int32_t v;
        std::memcpy(&v, e, sizeof v);
        *out = v;
        return true;
    }
    }
}

// Writes value (floats in tenths) to that element as a global put, so that its change action
// runs and the other units see it; an element the put family cannot address by plain indexes
// (the second dimension of a point-indexed parameter) is stored directly.  Returns the put's
// status (DB_DIM for indexes outside the parameter).
int32_t Alarm_parm_put(int32_t pnum, int32_t i1, int32_t i2, int32_t i3, int32_t value);
