// The post-load fix-up.
#include "db/startup/dbfixup.h"

#include <cstring>
#include <initializer_list>

#include "db/dbcalcorder.h"
#include "db/dbget.h"
#include "db/dbheap.h"
#include "db/startup/dbload.h"
#include "db/dbmem.h"
#include "db/dbpoint.h"
#include "db/startup/dbpointrefs.h"
#include "db/dbput.h"
#include "db/startup/dbresync.h"
#include "db/startup/dbstartup_services.h"
#include "db/startup/dbstreamrec.h"
#include "db/dbver.h"
#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_install.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "kernel/tzone.h"

// Version of the stream last taken through the fix-up steps, or the build's own while there is
// none. Cal_formula_upgrade compares it with CAL_MID_RENUMBER_BEFORE. Streams for which
// Db_post_load_fixup returns early leave it unchanged.
int32_t db_loaded_version = DB_BUILD_VERSION;

namespace {

// Counts of the families the steps walk.
constexpr int32_t SUCTION_GROUPS = DIM_SIZE_SG;
constexpr int32_t CIRCUITS = DIM_SIZE_CT;
constexpr int32_t RACKS = DIM_SIZE_RK;
constexpr int32_t HVAC_UNITS = DIM_SIZE_AH;
constexpr int32_t LIGHT_ZONES = DIM_SIZE_LZ;
constexpr int32_t ANALOG_POINTS = DIM_SIZE_ANLG;
constexpr int32_t NODE_SLOTS = DIM_SIZE_OCTL;
constexpr int32_t GENERIC_ALARMS = 150;
constexpr int32_t ALARM_SLOTS = 500;
constexpr int32_t MISC_VO_COUNT = 48;
constexpr int32_t ALARM_ACTIONS_STOPPED = 10;
constexpr int32_t AUDIT_RECORDS = 3000;
constexpr int32_t AUDIT_RECORD_LEN = 11;
constexpr int32_t REVISION_ENTRIES = 18;
constexpr int32_t REVISION_OWN_OFFSET = 17;   // where a front end's default puts its own revision

// Versions at which the meaning of stored values changed.
constexpr int32_t V_OLD_ADDRESSES = 2020;     // and older: the old point-address numbering
constexpr int32_t V_2000 = 2000;
constexpr int32_t V_2010 = 2010;
constexpr int32_t V_2030 = 2030;
constexpr int32_t V_2040 = 2040;
constexpr int32_t V_2041 = 2041;
constexpr int32_t V_2042 = 2042;
constexpr int32_t V_2074 = 2074;
constexpr int32_t V_2080 = 2080;
constexpr int32_t V_2140 = 2140;
constexpr int32_t V_2151 = 2151;

// Upgrade levels of dbsy_upgrade_counter that make a step already done.
constexpr uint8_t UPGRADED_ADDRESSES = 1;
constexpr uint8_t UPGRADED_HISTORY = 3;
constexpr uint8_t UPGRADED_LANGUAGES = 4;
constexpr uint8_t UPGRADED_VALUE_TYPES = 5;

// Old point-address numbering.
constexpr uint16_t OLD_SLOT_FREE = 10000;
// 10000 itself marks a free slot, which is why board addresses stop here and the next range starts
// at 10001.
constexpr int32_t OLD_BOARD_LAST = 9999;
constexpr int32_t OLD_RCO_FIRST = 10001;
constexpr int32_t OLD_RCO_LAST = 39999;
constexpr int32_t OLD_CTL_FIRST = 40000;
constexpr int32_t OLD_CTL_LAST = 49999;
constexpr int32_t OLD_CAL_BASE = 50000;
constexpr int32_t CAL_POINTS = DIM_SIZE_CALPT;
constexpr int32_t NEW_CAL_BASE = 65000;
constexpr int32_t NEW_BOARD_BASE = 200;
constexpr int32_t NEW_CTL_BASE = 32000;
constexpr int32_t DEVICE_POINTS = 28;
constexpr int32_t DEVICE_POINTS_PER_KIND = 8;
constexpr int32_t BOARD_POINTS_MAX = 8;
constexpr int32_t VO_BOARD_POINTS_MAX = 2;

// Analog value types.
constexpr int32_t VALUE_TYPES_OLD = 64;
constexpr uint8_t VALUE_TYPE_DAMPER_20 = 93;   // a point whose values are taken x 20
constexpr uint8_t VALUE_TYPE_DAMPER_10 = 91;   // and x 10
constexpr int32_t DAMPER_SCALE_20 = 20;
constexpr int32_t DAMPER_SCALE_10 = 10;

// Renumberings of the analog value types: streams older than `before` move the types from lo to
// hi by step (a second range, when given, takes the types the first one does not).
struct VALUE_TYPE_SHIFT {
    int32_t before;
    uint8_t lo, hi, step;
    uint8_t lo2, hi2, step2;
};
constexpr VALUE_TYPE_SHIFT SHIFT_2034 = {2034, 43, 52, 1, 62, 63, 1};
// The entries must run in this order, as each works on the numbers left by the one before. A type
// 43 in a stream of 2033 becomes 44 by SHIFT_2034, then 46, 47, 49 and 50 here, and at last 64 by
// SHIFT_2140. The limits 1 and 0 form an empty second range that no type falls into.
constexpr VALUE_TYPE_SHIFT SHIFTS_2080_TO_2102[] = {
    {2080, 44, 90, 2, 1, 0, 0},
    {2082, 46, 55, 1, 1, 0, 0},
    {2100, 47, 56, 2, 1, 0, 0},
    {2102, 49, 58, 1, 1, 0, 0},
};
// Streams of 2140 and older whose upgrade counter is below 5.
constexpr VALUE_TYPE_SHIFT SHIFT_2140 = {2141, 50, 59, 14, 61, 64, 30};

// Translation of the analog value types of streams older than 2030, by version range.
constexpr uint8_t VALUE_TYPES_BEFORE_2000[VALUE_TYPES_OLD] = {
    0,  4,  5,  6,  13, 14, 15, 1,  9,  34, 36, 33, 2,  3,  10, 11, 12, 40, 27, 28, 30, 31,
    32, 16, 17, 18, 19, 20, 21, 22, 23, 29, 25, 26, 24, 7,  8,  42, 43, 44, 45, 46, 47, 48,
    49, 50, 51, 52, 0,  0,  0,  61, 62, 63, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
};
constexpr uint8_t VALUE_TYPES_2000_TO_2009[VALUE_TYPES_OLD] = {
    0,  4,  5,  6,  13, 14, 1,  9,  34, 36, 33, 2,  3,  10, 12, 40, 27, 28, 30, 31, 32, 16,
    17, 18, 19, 20, 21, 22, 23, 29, 25, 26, 24, 7,  8,  42, 43, 44, 45, 46, 47, 48, 49, 50,
    51, 52, 0,  0,  0,  0,  0,  61, 62, 63, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
};
constexpr uint8_t VALUE_TYPES_2010_TO_2029[VALUE_TYPES_OLD] = {
    0,  4,  5,  6,  13, 14, 1,  9,  34, 36, 33, 2,  3,  10, 12, 40, 27, 28, 30, 31, 32, 16,
    17, 18, 19, 20, 21, 22, 23, 29, 25, 26, 24, 7,  8,  42, 15, 43, 44, 45, 46, 47, 48, 49,
    50, 51, 52, 0,  0,  0,  0,  61, 62, 63, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
};

// acfg_action by alarm class; classes above the table take ALARM_ACTION_OTHER.
constexpr uint8_t ALARM_ACTION_BY_CLASS[] = {
    4, 4, 4, 3, 3, 3, 3, 3, 3, 4,   // 0-9
    3, 5, 1, 6, 1, 5, 3, 2, 1, 1,   // 10-19
    4, 5, 4, 3, 6, 5, 4, 6, 3,      // 20-28
};
constexpr uint8_t ALARM_ACTION_OTHER = 1;

// Old alarm routing records and the action each one becomes.
struct ROUTE_ACTION {
    uint16_t pnum;
    uint8_t action;
};
constexpr ROUTE_ACTION ROUTES_PRE_2080[] = {
    {acfg_route_syst_pre2080, 1}, {acfg_route_rack_pre2080, 2}, {acfg_route_rpsi_pre2080, 3},
    {acfg_route_case_pre2080, 4}, {acfg_route_hvac_pre2080, 5}, {acfg_route_misc_pre2080, 6},
    {acfg_route_burg_pre2080, 7}, {acfg_route_fire_pre2080, 8},
};
constexpr int32_t ROUTE_CLASS_BYTES = 8;       // bytes 0-7 select action components 13-20
constexpr int32_t ROUTE_CLASS_FIRST = 13;
constexpr int32_t ROUTE_EXTRA_BYTE = 8;        // byte 8 names one more component
constexpr uint8_t ACTION_SELECTED = 1;
constexpr uint8_t ALARM_REPEAT_DELAY = 15;
constexpr int32_t ALARM_REPEAT_DELAY_MAX = 998;
constexpr uint8_t RETRIP_UNIT_MINUTES = 2;
constexpr int32_t SECONDS_PER_MINUTE = 60;
constexpr uint8_t ACTION_STOP_ALL = 4;
constexpr uint8_t OLD_ENABLE_LEVEL = 3;
constexpr uint8_t NEW_ENABLE_LEVEL = 4;

// Alarm-action parameters whose value 3 becomes 4, with their two counts.
struct CONVERT_3_TO_4 {
    uint16_t pnum;
    uint16_t count1;
    uint16_t count2;
};
// The counts are the last indices walked in each dimension, from 1: {7460, 120, 150} covers 120 *
// 150 = 18000 elements, an entry with 1, 1 a single one.
constexpr CONVERT_3_TO_4 ALARM_ACTIONS_3_TO_4[] = {
    {7250, 120, 1}, {7252, 120, 1}, {7254, 120, 1}, {7256, 120, 1}, {7258, 120, 1},
    {7260, 120, 1}, {7262, 120, 1}, {7264, 120, 1},
    {7376, 45, 1}, {7382, 45, 1}, {7384, 45, 1}, {7386, 45, 1}, {7388, 45, 1}, {7390, 45, 1},
    {7410, 120, 1}, {7412, 120, 1}, {7414, 120, 1}, {7416, 120, 1}, {7418, 120, 1},
    {7420, 120, 1}, {7422, 120, 1}, {7424, 120, 1},
    {7460, 120, 150},
    {7474, 120, 1}, {7476, 120, 1}, {7478, 120, 1}, {7480, 120, 1}, {7482, 120, 1},
    {7484, 120, 1}, {7486, 120, 1}, {7488, 120, 1}, {7490, 120, 1},
    {7501, 255, 1},
    {7580, 30, 1}, {7582, 30, 1},
    {7601, 1, 1}, {7605, 1, 1}, {7607, 1, 1}, {7609, 1, 1}, {7611, 1, 1}, {7631, 1, 1},
    {7633, 1, 1}, {7636, 1, 1}, {7638, 1, 1}, {7640, 1, 1},
    {7603, 17, 199},
    {7613, 99, 9},
    {7615, 2, 255},
    {7617, 96, 1},
    {7643, 12, 1},
};

// Refrigerant numbers from 29 on moved up by one.
constexpr uint8_t REFRIGERANT_INSERTED = 29;
constexpr uint8_t COND_SENSOR_DROP_LEG = 2;
constexpr int32_t LEAK_MONITOR_MAX = 16;
constexpr uint8_t FLOAT_ON_NODE = 2;           // rfsg_float_on_type: the float switch is a node
constexpr uint16_t EEPR_PERIOD_OLD = 250;
constexpr uint8_t PROOF_DELAY_MIN = 5;
constexpr uint8_t LIGHT_METHOD_OLD_FIRST = 3;
constexpr uint8_t LIGHT_PHOTO_OLD = 2;
constexpr uint8_t OLD_CONV_UNITS = 15;
constexpr uint8_t NEW_CONV_UNITS = 20;
constexpr int32_t CONV_UNITS_ENTRIES = 10;
constexpr int32_t COMM_TIMEOUT_ENTRY = 17;
constexpr uint16_t COMM_TIMEOUT_MIN = 600;

// Languages.
constexpr uint8_t LANG_ENGLISH = 0;
constexpr uint8_t LANG_REPLACED = 7;           // no longer offered: becomes English
constexpr uint8_t LANG_AUDIT_FROM = 4;         // the audit trail's flag of this language ...
constexpr uint8_t LANG_AUDIT_TO = 6;           // ... moves to this one
constexpr int32_t LANG_EXTRA_MAX = 4;          // languages besides English that stay enabled
constexpr uint8_t LANG_ENABLED = 1;
constexpr uint8_t LANG_SURPLUS = 2;
constexpr int32_t LANG_LIMIT_SHOWN = 5;
constexpr int32_t ALARM_LANGUAGES = 8;
constexpr int32_t USERS = 20;
constexpr uint8_t LANG_DUTCH = 5, LANG_FRENCH = 6, LANG_GERMAN = 3, LANG_PORTUGUESE = 2, LANG_SPANISH = 1;

// Audit text markers of old streams.
constexpr uint8_t AUDIT_OLD_NEWLINE = 1;
constexpr uint8_t AUDIT_NEWLINE = 10;
constexpr uint8_t AUDIT_KEEP = 26;
constexpr uint8_t AUDIT_OLD_LANG_FIRST = 27;
constexpr uint8_t AUDIT_OLD_SHIFT = 130;
constexpr uint8_t AUDIT_CONTROL_END = 32;
constexpr uint8_t AUDIT_DELETED = 0xFF;
// Indexed by the old byte less 27. The five entries match bytes 27 to 31, the last ones below
// AUDIT_CONTROL_END.
constexpr uint8_t AUDIT_OLD_LANG[] = {LANG_DUTCH, LANG_FRENCH, LANG_GERMAN, LANG_PORTUGUESE, LANG_SPANISH};

constexpr char PHRASE_CONDENSER_WARNING[] = "Condenser_config_warning";
constexpr char PHRASE_LANGUAGE_LIMIT[] = "Warning_Enabled_Language_limit_ETC";
constexpr int32_t KEY_CONVERT = '1';
constexpr int32_t KEY_CLEAR = '9';

// ---- Helpers.

bool Is_point_indexed(int32_t pnum)
{
    const int32_t di = Db_parm_index(pnum);
    return di >= 0 && parm_def[di].point_role == POINT_ROLE_INDEXED;
}

// After a direct write of a parameter's storage: its stored copy follows, its use is counted.
void Direct_written(int32_t pnum)
{
    const int32_t di = Db_parm_index(pnum);
    if (di < 0)
        return;
    // Just the heap-stored parameters without MEMC_R are posted; the use is counted for any known
    // parameter.
    if ((parm_def[di].store_class & STORC_HEAP) && !(parm_def[di].mem_class & MEMC_R))
        Db_heap_post(di);
    Db_count_parm_use(pnum);
}

// Element (i, j) (1-based) of a two-dimensional parameter, read and written in storage: the
// point form of the put family addresses only the first element of a point's row, so the
// elements behind it of a point-indexed parameter are reached here.
bool Element_at(int32_t pnum, int32_t i, int32_t j, uint8_t** at, uint32_t* size)
{
    const int32_t di = Db_parm_index(pnum);
    // Rows lie one behind the other: with n2 = 150, element (2, 3) is 1 * 150 + 2 = 152 elements
    // from the start. The size limit lets Stored_value and Store_value pass an element through an
    // int32_t. The outputs are set only when the result is true, so callers must test it.
    if (di < 0 || parm_def[di].num_dims != 2 || i < 1 || j < 1)
        return false;
    const PARM_DEF& d = parm_def[di];
    const int32_t n1 = dim_kind[d.dim_kind[0]].count, n2 = dim_kind[d.dim_kind[1]].count;
    if (i > n1 || j > n2 || d.elem_size > sizeof(int32_t))
        return false;
    *size = d.elem_size;
    *at = static_cast<uint8_t*>(d.storage) + (static_cast<size_t>(i - 1) * n2 + (j - 1)) * d.elem_size;
    return true;
}
int32_t Stored_value(int32_t pnum, int32_t i, int32_t j)
{
    uint8_t* at;
    uint32_t size;
    if (!Element_at(pnum, i, j, &at, &size))
        return 0;
    // Cleared first because a one- or two-byte element fills just part of v. The copy relies on
    // the low byte coming first in memory. Narrow elements come back unsigned: a byte of 0xFF
    // reads as 255.
    uint32_t v = 0;
    std::memcpy(&v, at, size);
    return static_cast<int32_t>(v);
}
// Writes the storage and nothing else: the caller has to follow up with Direct_written once its
// changes are done. An element out of range is ignored.
void Store_value(int32_t value, int32_t pnum, int32_t i, int32_t j)
{
    uint8_t* at;
    uint32_t size;
    if (Element_at(pnum, i, j, &at, &size))
        std::memcpy(at, &value, size);
}

// Hides the two index forms from the callers: a point-indexed parameter needs DB_IDX_POINT ahead
// of the number, a plain one does not.
int32_t Get1(int32_t pnum, int32_t i)
{
    return Is_point_indexed(pnum) ? Db_getval(pnum, DB_IDX_POINT, i) : Db_getval(pnum, i);
}
void Put1(int32_t value, int32_t pnum, int32_t i)
{
    if (Is_point_indexed(pnum))
        Db_putval(value, pnum, DB_IDX_POINT, i);
    else
        Db_putval(value, pnum, i);
}

// Sets elements 1..count of a one-dimensional parameter that hold `from` to `to`.
void Replace_value(int32_t pnum, int32_t count, int32_t from, int32_t to)
{
    for (int32_t i = 1; i <= count; ++i)
        if (Get1(pnum, i) == from)
            Put1(to, pnum, i);
}

// Moves the analog value types of one renumbering: one renumbering moves a type at most once,
// the next one sees the moved type.
void Shift_value_types(const VALUE_TYPE_SHIFT& sh)
{
    for (int32_t p = 1; p <= ANALOG_POINTS; ++p) {
        // Both ranges are tested against the type read here, not the moved one. With SHIFT_2140 a
        // type 50 becomes 64 and is not carried on to 94 by the second range, 61 to 64.
        const int32_t t = Db_getval(anlg_value_type, DB_IDX_POINT, p);
        if (t >= sh.lo && t <= sh.hi)
            Db_putval(t + sh.step, anlg_value_type, DB_IDX_POINT, p);
        else if (t >= sh.lo2 && t <= sh.hi2)
            Db_putval(t + sh.step2, anlg_value_type, DB_IDX_POINT, p);
    }
}

// Every 16-bit element of a parameter, converted from the old numbering as kind `kind`.
void Convert_addresses(int32_t pnum, BDPT_KIND kind, uint32_t first = 0, uint32_t count = 0xFFFFFFFF)
{
    // Elements are rewritten in place, so the caller must still call Direct_written. A parameter
    // whose elements are not 16 bits wide is left alone. The index first counts from 0, and the
    // default count reaches to the last element.
    const int32_t di = Db_parm_index(pnum);
    if (di < 0 || parm_def[di].elem_size != sizeof(uint16_t))
        return;
    const uint32_t n = Db_parm_elements(di);
    auto* a = static_cast<uint16_t*>(parm_def[di].storage);
    for (uint32_t e = first; e < n && e - first < count; ++e)
        Bdpt_num_convert(kind, &a[e]);
}

// ---- Steps.

void Front_end_revisions()
{
    // A '?' as second character of the first entry leaves the whole list as it is.
    if (pv::syst_pvcs_revision(0)[1] == '?')
        return;
    constexpr int32_t LEN = sizeof pv::syst_pvcs_revision(0);
    for (int32_t i = 0; i < REVISION_ENTRIES; ++i) {
        // entry refers to the stored text itself, so the old text has to be saved in kept before
        // Db_putdefault replaces it. At most LEN - 2 characters are taken, which keeps kept
        // zero-terminated.
        char(&entry)[LEN] = pv::syst_pvcs_revision(i);
        char kept[LEN];
        std::memset(kept, 0, sizeof kept);
        std::memcpy(kept, entry + 1, strnlen(entry + 1, LEN - 2));
        Db_putdefault(syst_pvcs_revision, i + 1);
        // Length of the first word of the old text, the part that goes back into the entry: "4.2
        // abc" gives 3 and fills entry[1] to entry[3].
        size_t word = 0;
        while (word < LEN - 2 && kept[word] != 0 && kept[word] != ' ')
            ++word;
        const char* own = entry + REVISION_OWN_OFFSET;
        // Compared before the word is copied back, since a word of 17 or more characters would run
        // over the text at REVISION_OWN_OFFSET. The whole saved text is compared, not just its
        // first word.
        const bool differs = std::strncmp(kept, own, LEN - REVISION_OWN_OFFSET) != 0;
        std::memcpy(entry + 1, kept, word);
        if (differs)
            entry[0] = '*';
        entry[LEN - 1] = 0;
    }
}

// Must run once per database. A converted address no longer reads as an old one: 512 would be
// taken for board 5, point 12, and end as 0. The version and upgrade level tests in
// Db_post_load_fixup see to that.
void Convert_old_addresses()
{
    for (int32_t g = 0; g < SUCTION_GROUPS; ++g) {
        // The same field holds a node or an analog point depending on the float type, so the kind
        // is chosen for each group.
        const BDPT_KIND kind = pv::rfsg_float_on_type(g) == FLOAT_ON_NODE ? BDPT_KIND_59X : BDPT_KIND_SI;
        Bdpt_num_convert(kind, &pv::rfsg_float_on_bdpt(g));
    }
    Convert_addresses(rf59_suction_bdpt, BDPT_KIND_SI);
    Convert_addresses(rf59_discharge_bdpt, BDPT_KIND_SI);
    for (uint16_t pnum : {rfsg_float_on_bdpt, rf59_suction_bdpt, rf59_discharge_bdpt})
        Direct_written(pnum);
    Convert_addresses(rtc_si_recv_bdpt_config, BDPT_KIND_SI);
    Convert_addresses(rtc_oi_recv_bdpt_config, BDPT_KIND_OI);
    Convert_addresses(hvcr_si_recv_bdpt_config, BDPT_KIND_SI);
    Convert_addresses(hvcr_oi_recv_bdpt_config, BDPT_KIND_OI);
    for (uint16_t pnum : {rtc_si_recv_bdpt_config, rtc_oi_recv_bdpt_config, hvcr_si_recv_bdpt_config,
                          hvcr_oi_recv_bdpt_config})
        Direct_written(pnum);
    // Converts the address list of each point kind, found through its entry in POINT_KIND_DEF.
    for (const BDPT_KIND k : Bdpt_kinds(BDPT_KIND_OI, BDPT_KIND_LAST)) {
        Convert_addresses(POINT_KIND_DEF[k].addr_pnum, k);
        Direct_written(POINT_KIND_DEF[k].addr_pnum);
    }
}

void Fix_2000_to_2009()
{
    for (int32_t z = 1; z <= LIGHT_ZONES; ++z) {
        // Methods from 3 on are renumbered: photo type 2 gives method 1, any other photo type
        // lowers the number by 3, so 5 becomes 2. Methods below 3 stay.
        const int32_t m = Db_getval(lite_cntl_mthd, z);
        if (m >= LIGHT_METHOD_OLD_FIRST)
            Db_putval(Db_getval(lite_photo_type, z) == LIGHT_PHOTO_OLD ? 1 : m - LIGHT_METHOD_OLD_FIRST, lite_cntl_mthd, z);
    }
    if (Db_getval(rfct_eepr_intgr_period) == EEPR_PERIOD_OLD)
        Db_putdefault(rfct_eepr_intgr_period);
    for (int32_t g = 1; g <= SUCTION_GROUPS; ++g)
        Db_putdefault(rfsg_temp_mod_interval, g);
    Db_putdefault(rfct_mlc_kp);
    for (int32_t r = 1; r <= RACKS; ++r)
        if (Db_getval(rfcd_inv_proof_delay, r) < PROOF_DELAY_MIN)
            Db_putval(PROOF_DELAY_MIN, rfcd_inv_proof_delay, r);
    if (Db_getval(rfsc_comp_proof_delay) < PROOF_DELAY_MIN)
        Db_putval(PROOF_DELAY_MIN, rfsc_comp_proof_delay);
    for (int32_t u = 1; u <= HVAC_UNITS; ++u)
        if (Db_getval(hvfn_inv_proof_delay, u) < PROOF_DELAY_MIN)
            Db_putval(PROOF_DELAY_MIN, hvfn_inv_proof_delay, u);
    for (int32_t g = 1; g <= SUCTION_GROUPS; ++g) {
        for (int32_t c = 1; c <= CIRCUITS; ++c) {
            int32_t m = Db_getval(rfct_leak_monitor, g, c);
            if (m > LEAK_MONITOR_MAX) {
                Db_putval(LEAK_MONITOR_MAX, rfct_leak_monitor, g, c);
                // Read back so that the zone test below works with the monitor number as it is now
                // stored.
                m = Db_getval(rfct_leak_monitor, g, c);
            }
            const int32_t z = Db_getval(rfct_leak_zone_monitor, g, c);
            // A zone is dropped when its monitor has a 0 for it. Monitor 0 and zone 0 are not
            // looked up, as the indices count from 1.
            if (m != 0 && z != 0 && Db_getval(glob_leak_monitor_zone, m, z) == 0)
                Db_putval(0, rfct_leak_zone_monitor, g, c);
        }
    }
}

void Translate_value_types(int32_t version)
{
    // The version picks the table and the stored type is the index into it: type 1 gives 4 in each
    // of them, while type 36 gives 8, 43 or 15 by version range. Translating twice would give
    // wrong types, as the results are themselves valid indices.
    const uint8_t* table = version < V_2000   ? VALUE_TYPES_BEFORE_2000
                           : version < V_2010 ? VALUE_TYPES_2000_TO_2009
                                              : VALUE_TYPES_2010_TO_2029;
    for (int32_t p = 1; p <= ANALOG_POINTS; ++p) {
        const int32_t t = Db_getval(anlg_value_type, DB_IDX_POINT, p);
        // Types of 64 and more never occur in streams of those versions: they stay as they are.
        if (t >= 0 && t < VALUE_TYPES_OLD)
            Db_putval(table[t], anlg_value_type, DB_IDX_POINT, p);
    }
}

// The factor of a value scaled by the value type of analog point b: 20, 10 or 1.
int32_t Damper_factor(int32_t b)
{
    // With no point assigned there is nothing to scale; a factor of 1 makes the callers skip the
    // write.
    if (b == 0)
        return 1;
    const int32_t t = Db_getval(anlg_value_type, DB_IDX_POINT, b);
    return t == VALUE_TYPE_DAMPER_20 ? DAMPER_SCALE_20 : t == VALUE_TYPE_DAMPER_10 ? DAMPER_SCALE_10 : 1;
}

void Fix_before_2040()
{
    for (int32_t u = 1; u <= HVAC_UNITS; ++u) {
        Db_putdefault(hvht_gas_supply_target, u);
        Db_putdefault(hvht_ctrl_gas_from, u);
        const int32_t f = Damper_factor(Db_get_assigned_bdpt(hvac_bypass_damper, u));
        if (f != 1)
            Db_putfval(Db_getfval(hvac_smart_coil_adj, u) * f, hvac_smart_coil_adj, u);
    }
    for (uint16_t pnum : {hvht_gas_pi_kp, hvht_gas_pi_tn, hvht_gas_pi_kp_zone, hvht_gas_pi_tn_zone})
        Db_putdefault(pnum);
    for (int32_t m = 1; m <= MISC_VO_COUNT; ++m) {
        const int32_t b = Db_getval(mis_vo, m);
        if (b == 0)
            continue;
        const int32_t f = Damper_factor(b);
        if (f != 1)
            Db_putfval(Db_getfval(mis_vo_digi_override_vdc, m) * f, mis_vo_digi_override_vdc, m);
    }
}

void Fix_before_2041()
{
    bool changed = false;
    for (int32_t n = 1; n <= NODE_SLOTS; ++n) {
        if (pv::dbsy_octl_gn_bdpt_num(n - 1) == BDPT_SLOT_FREE)
            continue;
        // Each node slot in use gets the list 1, 2, 3 up to 150. Store_value bypasses the put
        // family, so the parameter is posted and counted once after the loop instead of for each
        // element.
        for (int32_t t = 1; t <= GENERIC_ALARMS; ++t)
            Store_value(t, octl_generic_alarm_list, n, t);
        changed = true;
    }
    if (changed)
        Direct_written(octl_generic_alarm_list);
}

// Clears every circuit's element.  A point assignment gives its point back (a plain 0 over a
// point the element holds is refused, and would leave the point allocated to nobody).
void Set_group_circuit_zero(int32_t pnum)
{
    const int32_t di = Db_parm_index(pnum);
    const int32_t clear = di >= 0 && parm_def[di].point_role == POINT_ROLE_ASSIGN ? DB_POINT_FREE : 0;
    for (int32_t g = 1; g <= SUCTION_GROUPS; ++g)
        for (int32_t c = 1; c <= CIRCUITS; ++c)
            Db_putval(clear, pnum, g, c);
}

void Defaults_beyond(int32_t pnum, int32_t used, int32_t count)
{
    // With 4 in use the defaults start at element 5. When used reaches count, the loop does
    // nothing.
    for (int32_t e = used + 1; e <= count; ++e)
        Db_putdefault(pnum, e);
}

void Fix_unused_units()
{
    // Depends on the configured counts, not on the stream's version. A negative count is taken as
    // 0, which puts each element back to its default.
    const int32_t units = Db_getval(hvac_num_of_ahu);
    if (units < HVAC_UNITS) {
        for (uint16_t pnum : {hvac_smart_coil_adj, hvht_gas_valve_min_open, hvht_gas_valve_low_fire_pos,
                              hvht_gas_valve_low_fire_dur})
            Defaults_beyond(pnum, units < 0 ? 0 : units, HVAC_UNITS);
    }
    const int32_t zones = Db_getval(lite_num_of_zones);
    if (zones < LIGHT_ZONES)
        Defaults_beyond(lite_cntl_mthd, zones < 0 ? 0 : zones, LIGHT_ZONES);
}

void Show(int32_t key, const char* phrase, int32_t arg1, int32_t arg2)
{
    if (db_startup_services.fixup_message_box)
        db_startup_services.fixup_message_box(key, phrase, arg1, arg2);
}

void Fix_before_2080()
{
    for (int32_t r = 1; r <= RACKS; ++r) {
        const int32_t v = Db_getval(refr_refrigerant, r);
        // 29 becomes 30, 30 becomes 31 and so on. A second pass would move the numbers again, so
        // this depends on the version test of the caller.
        if (v >= REFRIGERANT_INSERTED)
            Db_putval(v + 1, refr_refrigerant, r);
    }
    const int32_t leak_di = Db_parm_index(glob_leak_refrig_type);
    // An unknown parameter gives 0 elements and the loop below is skipped.
    const int32_t leaks = leak_di >= 0 ? static_cast<int32_t>(Db_parm_elements(leak_di)) : 0;
    for (int32_t e = 1; e <= leaks; ++e) {
        const int32_t v = Db_getval(glob_leak_refrig_type, e);
        if (v >= REFRIGERANT_INSERTED)
            Db_putval(v + 1, glob_leak_refrig_type, e);
    }
    bool warned = false;
    for (int32_t r = 1; r <= RACKS; ++r) {
        if (Db_getval(rfcd_cntl_sensor_type, r) != COND_SENSOR_DROP_LEG)
            continue;
        // Done for each rack with this sensor type, whereas the message is shown once, at the
        // first of them.
        Db_putval(DB_POINT_ALLOCATE, rfcd_dleg_psi, r);
        if (!warned) {
            warned = true;
            Show(KEY_CONVERT, PHRASE_CONDENSER_WARNING, 0, 0);
        }
    }
    // A starting value: the old retrip settings further down replace it when they were enabled, so
    // this put has to come first.
    Db_putval(ALARM_REPEAT_DELAY, acfg_action_repeat_dly);
    for (const ROUTE_ACTION& ra : ROUTES_PRE_2080) {
        const int32_t di = Db_parm_index(ra.pnum);
        // Acfg_route_convert reads bytes 0 to 8 without a length of its own. This test keeps it
        // inside the stored record, provided ACFG_ROUTE_LEN covers those nine bytes.
        if (di >= 0 && Db_parm_elements(di) * parm_def[di].elem_size >= ACFG_ROUTE_LEN)
            Acfg_route_convert(static_cast<const uint8_t*>(parm_def[di].storage), ra.action);
    }
    Replace_value(acfg_enable, ALARM_SLOTS, OLD_ENABLE_LEVEL, NEW_ENABLE_LEVEL);
    for (const CONVERT_3_TO_4& c : ALARM_ACTIONS_3_TO_4)
        Db_convert_3_to_4(c.pnum, c.count1, c.count2);
    if (Db_getval(acfg_oab_retrip_enable_pre2080) != 0) {
        for (int32_t a = 1; a <= ALARM_ACTIONS_STOPPED; ++a)
            Db_putval(ACTION_STOP_ALL, acfg_action_stop, a);
        const int32_t unit = Db_getval(acfg_oab_retrip_unit_pre2080) == RETRIP_UNIT_MINUTES ? SECONDS_PER_MINUTE : 1;
        // A count in minutes is turned into seconds and then capped: 5 minutes give 300, while 20
        // minutes give 1200 and are stored as 998.
        int32_t delay = Db_getval(acfg_oab_retrip_count_pre2080) * unit;
        if (delay > ALARM_REPEAT_DELAY_MAX)
            delay = ALARM_REPEAT_DELAY_MAX;
        Db_putval(delay, acfg_action_repeat_dly);
    }
    if (db_startup_services.alarm_class_of) {
        for (int32_t s = 1; s <= ALARM_SLOTS; ++s) {
            // A negative class leaves the slot's action alone. Class 11 takes action 5 from the
            // table; class 29, the first one beyond it, takes 1.
            const int32_t cls = db_startup_services.alarm_class_of(Db_getval(acfg_lookup, s));
            if (cls < 0)
                continue;
            const int32_t known = static_cast<int32_t>(sizeof ALARM_ACTION_BY_CLASS);
            Db_putval(cls < known ? ALARM_ACTION_BY_CLASS[cls] : ALARM_ACTION_OTHER, acfg_action, s);
        }
    }
}

uint8_t Audit_byte(uint8_t b)
{
    // Bytes from 32 up, 0 and 26 pass unchanged. Of the rest, 1 becomes 10, 27 to 31 become the
    // first byte of a language's audit marker, and 2 to 25 move up by 130 to 132 to 155. Applying
    // this twice spoils the text, as the new 10 would turn into 140.
    if (b >= AUDIT_CONTROL_END || b == 0 || b == AUDIT_KEEP)
        return b;
    if (b == AUDIT_OLD_NEWLINE)
        return AUDIT_NEWLINE;
    if (b >= AUDIT_OLD_LANG_FIRST)
        return lang_info[AUDIT_OLD_LANG[b - AUDIT_OLD_LANG_FIRST]].audit_marker[0];
    return static_cast<uint8_t>(b + AUDIT_OLD_SHIFT);
}

void Translate_audit_blocks()
{
    bool zero_seen = false;
    for (int32_t r = 0; r < AUDIT_RECORDS; ++r) {
        uint8_t(&rec)[AUDIT_RECORD_LEN] = pv::raw::audt_blocks(r);   // posted below
        // The first record that starts with 0 is passed over and the second one ends the walk.
        // Deleted records still start with 0xFF at this point, so they do not count.
        if (rec[0] == 0) {
            if (zero_seen)
                break;
            zero_seen = true;
        }
        // A deleted record just gets 0 as its first byte; the bytes behind it are not translated.
        if (rec[0] == AUDIT_DELETED) {
            rec[0] = 0;
            continue;
        }
        for (uint8_t& b : rec)
            b = Audit_byte(b);
    }
    Direct_written(audt_blocks);
}

// Enters one language, with count holding the languages besides English so far. The fifth is
// marked LANG_SURPLUS instead of being left at 0, so that meeting it again does not count it
// twice. Counting goes on past the limit, which tells the caller that some were dropped.
void Take_language(uint8_t lang, uint8_t* flags, int32_t* count)
{
    if (lang >= LANG_COUNT || flags[lang] != 0)
        return;
    flags[lang] = *count < LANG_EXTRA_MAX ? LANG_ENABLED : LANG_SURPLUS;
    ++*count;
}

void Fix_languages()
{
    // The flag has to be copied before its old place is cleared.
    pv::audt_lang_enabl(LANG_AUDIT_TO) = pv::audt_lang_enabl(LANG_AUDIT_FROM);
    pv::audt_lang_enabl(LANG_AUDIT_FROM) = 0;
    Direct_written(audt_lang_enabl);
    if (mmi_lang == LANG_REPLACED) {
        sram.language = LANG_ENGLISH;
        mmi_lang = LANG_ENGLISH;
    }
    for (int32_t i = 0; i < ALARM_LANGUAGES; ++i) {
        if (pv::comm_alarm_language(i) == LANG_REPLACED) {
            pv::comm_alarm_language(i) = LANG_ENGLISH;
            Direct_written(comm_alarm_language);
        }
    }
    for (int32_t i = 0; i < USERS; ++i) {
        if (pv::syst_auth_kr_lang(i) == LANG_REPLACED) {
            pv::syst_auth_kr_lang(i) = LANG_ENGLISH;
            Direct_written(syst_auth_kr_lang);
        }
    }
    pv::audt_lang_enabl(LANG_REPLACED) = 0;
    Direct_written(audt_lang_enabl);
    Translate_audit_blocks();

    uint8_t flags[LANG_COUNT] = {};
    // Check_lang_index must return a value below LANG_COUNT here, because flags is indexed with it
    // directly. English and the unit's own language are entered ahead of the others, so neither
    // can become surplus.
    const uint8_t own = Check_lang_index(mmi_lang);
    flags[LANG_ENGLISH] = LANG_ENABLED;
    flags[own] = LANG_ENABLED;
    int32_t count = own != LANG_ENGLISH ? 1 : 0;
    // The order of these loops is the order of preference: alarm languages, then the audit
    // trail's, then the users'. With an own language other than English and five more found, count
    // ends at 6: three of the five are enabled, two are dropped, and the message gets 5 and 7.
    for (int32_t i = 0; i < ALARM_LANGUAGES; ++i)
        Take_language(Check_lang_index(pv::comm_alarm_language(i)), flags, &count);
    for (uint8_t l = 0; l < LANG_COUNT; ++l)
        if (pv::audt_lang_enabl(l) != 0)
            Take_language(l, flags, &count);
    for (int32_t i = 0; i < USERS; ++i)
        Take_language(Check_lang_index(pv::syst_auth_kr_lang(i)), flags, &count);
    if (count > LANG_EXTRA_MAX) {
        // The surplus marks served the counting above and must not reach syst_lang_enabl.
        for (uint8_t l = 1; l < LANG_COUNT; ++l)
            if (flags[l] == LANG_SURPLUS)
                flags[l] = 0;
    }
    for (uint8_t l = 0; l < LANG_COUNT; ++l)
        pv::syst_lang_enabl(l) = flags[l];
    Direct_written(syst_lang_enabl);
    if (count > LANG_EXTRA_MAX) {
        // The lock is given up while the message is shown and taken again for the remaining steps.
        // The caller must therefore hold it on entry, and other tasks may use the database in
        // between.
        Db_unlock();
        Show(KEY_CLEAR, PHRASE_LANGUAGE_LIMIT, LANG_LIMIT_SHOWN, count + 1);
        Db_lock();
    }
}

}  // namespace

void Bdpt_num_convert(BDPT_KIND kind, uint16_t* addr)
{
    // A kind beyond BDPT_KIND_LAST leaves the address as it is, as do the two marks tested below,
    // which need no conversion.
    if (!addr || kind > BDPT_KIND_LAST)
        return;
    const int32_t v = *addr;
    if (v == BDPT_NOT_CONFIGURED || v == BDPT_SLOT_FREE)
        return;
    if (v == OLD_SLOT_FREE) {
        *addr = BDPT_SLOT_FREE;
        return;
    }
    int32_t out = 0;   // an address invalid in the old numbering: assigned, no address
    // For these kinds just the node number survives: 1200 becomes 12. An address of 10001 or more,
    // or a kind whose value class is not VALUE_CLASS_NODE, ends as 0.
    if (kind > BDPT_KIND_VO) {
        if (v < OLD_SLOT_FREE && POINT_KIND_DEF[kind].value_class == VALUE_CLASS_NODE)
            out = v / 100;
    } else if (v <= OLD_BOARD_LAST) {
        // Old form is board * 100 + point, new form 200 + point * 100 + board: 1203 is board 12,
        // point 3, and becomes 200 + 300 + 12 = 512. Board 0, point 0 or a point above the kind's
        // limit gives 0.
        const int32_t n = v / 100, p = v % 100;
        const int32_t p_max = kind == BDPT_KIND_VO ? VO_BOARD_POINTS_MAX : BOARD_POINTS_MAX;
        if (n > 0 && p > 0 && p <= p_max)
            out = NEW_BOARD_BASE + p * 100 + n;
    } else if (v >= OLD_RCO_FIRST && v <= OLD_RCO_LAST) {
        // 23123 splits into d = 13, n = 12 and m = 3 and becomes 13000 + 300 + 12 = 13312. The
        // points of a device come in groups of eight by kind, so d = 13 is accepted just for kind
        // number (13 - 1) / 8 = 1. Addresses from 10001 to 10999 give d = 0 and are rejected.
        const int32_t d = v / 1000 - 10, n = v / 10 % 100, m = v % 10;
        if (n > 0 && m > 0 && d > 0 && d <= DEVICE_POINTS && Bdpt_kind_number(kind) == (d - 1) / DEVICE_POINTS_PER_KIND)
            out = d * 1000 + m * 100 + n;
    } else if (v >= OLD_CTL_FIRST && v <= OLD_CTL_LAST) {
        // 41205 splits into n = 12 and d = 5 and becomes 32000 + 5000 + 12 = 37012, for kind
        // number (5 - 1) / 8 = 0. The highest result, 60099, still fits 16 bits.
        const int32_t n = (v - OLD_CTL_FIRST) / 100, d = v % 100;
        if (n > 0 && d > 0 && d <= DEVICE_POINTS && Bdpt_kind_number(kind) == (d - 1) / DEVICE_POINTS_PER_KIND)
            out = NEW_CTL_BASE + d * 1000 + n;
    } else if (v > OLD_CAL_BASE && v <= OLD_CAL_BASE + CAL_POINTS) {
        // 50001 becomes 65001. The order of the calculated points is kept.
        out = v - OLD_CAL_BASE + NEW_CAL_BASE;
    }
    *addr = static_cast<uint16_t>(out);
}

void Acfg_route_convert(const uint8_t* route, int32_t action)
{
    if (!route)
        return;
    // Byte i selects component 13 + i for the action: a non-zero route[2] sets component 15.
    // Selections are added and none is cleared, so several routes may feed the same table.
    for (int32_t i = 0; i < ROUTE_CLASS_BYTES; ++i)
        if (route[i] != 0)
            Db_putval(ACTION_SELECTED, acfg_action_sel, ROUTE_CLASS_FIRST + i, action);
    // This byte is the component number itself, with 0 for none.
    if (route[ROUTE_EXTRA_BYTE] != 0)
        Db_putval(ACTION_SELECTED, acfg_action_sel, route[ROUTE_EXTRA_BYTE], action);
}

void Db_convert_3_to_4(int32_t pnum, int32_t count1, int32_t count2)
{
    const int32_t di = Db_parm_index(pnum);
    if (di < 0)
        return;
    // A parameter without dimensions is read and written without an index; otherwise the number of
    // dimensions and the point role choose the access. Repeated visits to one element do no harm
    // within a call, since a value already turned into 4 is no longer 3.
    const int32_t dims = parm_def[di].num_dims;
    const bool by_point = parm_def[di].point_role == POINT_ROLE_INDEXED;
    bool stored = false;
    for (int32_t i = 1; i <= count1; ++i) {
        for (int32_t j = 1; j <= count2; ++j) {
            if (dims == 0) {
                if (Db_getval(pnum) == OLD_ENABLE_LEVEL)
                    Db_putval(NEW_ENABLE_LEVEL, pnum);
            } else if (dims == 1) {
                if (Get1(pnum, i) == OLD_ENABLE_LEVEL)
                    Put1(NEW_ENABLE_LEVEL, pnum, i);
            } else if (by_point) {
                if (Stored_value(pnum, i, j) == OLD_ENABLE_LEVEL) {
                    // Written straight to storage, so the posting waits for the single
                    // Direct_written at the end.
                    Store_value(NEW_ENABLE_LEVEL, pnum, i, j);
                    stored = true;
                }
            } else if (Db_getval(pnum, i, j) == OLD_ENABLE_LEVEL) {
                Db_putval(NEW_ENABLE_LEVEL, pnum, i, j);
            }
        }
    }
    if (stored)
        Direct_written(pnum);
}

namespace {
// Set by the first formula renumbering of this run.
uint8_t cal_upgrade_done = 0;

// The parameters and the formula operators of the renumbering.
constexpr int32_t PN_CAL_FORMULA_VERSION = 5400;
constexpr int32_t PN_CAL_FORMULA_LINE = 5401;
constexpr uint8_t CAL_OP_OLD_FIRST = 94, CAL_OP_OLD_LAST = 98, CAL_OP_OLD_SHIFT = 7;
constexpr uint8_t CAL_OP_MID_FIRST = 107, CAL_OP_MID_LAST = 108;
constexpr uint8_t CAL_FORMULA_VERSION_OLD = 3;
constexpr int32_t CAL_MID_RENUMBER_BEFORE = 2050;
constexpr int32_t CAL_LINES = 13;
}  // namespace

void Cal_formula_upgrade()
{
    const uint8_t version = pv::cal_formula_version();
    // Two guards against renumbering twice: the flag covers repeated calls within a run, such as
    // the one from Db_startup_finish, and the stored formula version covers a database that is
    // already up to date.
    if (cal_upgrade_done || version >= CAL_FORMULA_VERSION_NOW)
        return;
    cal_upgrade_done = 1;
    for (int32_t c = 0; c < CAL_POINTS; ++c) {
        if (pv::cal_formula_units(c) == 0)
            continue;
        for (int32_t line = 0; line < CAL_LINES; ++line) {
            // The first byte of a line is its operator. Formulas of a version below 3 have 94 to
            // 98 moved to 101 to 105.
            uint8_t& op = pv::cal_formula_line(c, line)[0];
            if (version < CAL_FORMULA_VERSION_OLD && op >= CAL_OP_OLD_FIRST && op <= CAL_OP_OLD_LAST)
                op = static_cast<uint8_t>(op + CAL_OP_OLD_SHIFT);
        }
        // Depends on the stream's version rather than the formula version. The results of the
        // first renumbering end at 105, so none of them is caught here, and 107 moves to 108
        // without being moved on to 109.
        if (db_loaded_version < CAL_MID_RENUMBER_BEFORE) {
            for (int32_t line = 0; line < CAL_LINES; ++line) {
                uint8_t& op = pv::cal_formula_line(c, line)[0];
                if (op >= CAL_OP_MID_FIRST && op <= CAL_OP_MID_LAST)
                    op = static_cast<uint8_t>(op + 1);
            }
        }
    }
    // The links are rebuilt from the renumbered formulas before any formula is checked. The new
    // version number is written last, after the work it vouches for.
    Db_rebuild_point_links();
    for (int32_t c = 0; c < CAL_POINTS; ++c)
        if (pv::cal_formula_units(c) != 0 && db_startup_services.cal_formula_check)
            db_startup_services.cal_formula_check(c + 1);
    Db_count_parm_use(PN_CAL_FORMULA_LINE);
    Db_putval(CAL_FORMULA_VERSION_NOW, PN_CAL_FORMULA_VERSION);
}

void Cal_formulas_check()
{
    if (!db_startup_services.cal_formula_check)
        return;
    // Unlike the check inside Cal_formula_upgrade, this one has no version guard, so formulas that
    // needed no renumbering are checked too. Formulas with units 0 are not in use and are skipped.
    for (int32_t c = 0; c < CAL_POINTS; ++c)
        if (pv::cal_formula_units(c) != 0)
            db_startup_services.cal_formula_check(c + 1);
}

void Db_post_load_fixup(const DB_STREAM* s)
{
    // A missing stream, one with a chain, and the stamped and image load types get no fix-up at
    // all.
    if (!s || s->chain || s->load_type == DB_LOAD_STAMPED || s->load_type == DB_LOAD_IMAGE)
        return;
    if (unit_type == UNIT_TYPE_FRONT_END) {
        Front_end_revisions();
        // The formulas the controller sent are repaired as every loaded formula is.
        Cal_formulas_check();
        return;
    }
    // A transfer is left as received; on a front end it has already had the steps above.
    if (s->load_type == DB_LOAD_TRANSFER)
        return;
    const int32_t v = s->version;
    // Read once, ahead of the steps, so that the tests below all compare with the same level.
    const uint8_t upgraded = pv::dbsy_upgrade_counter();
    // Set before the formula upgrade is called, since Cal_formula_upgrade reads it to choose its
    // second renumbering.
    db_loaded_version = v;
    if (s->load_type == DB_LOAD_FILE)
        Update_dst_flag();
    // Comes ahead of the reference and link rebuilds, so that these run on addresses in the new
    // numbering.
    if (v <= V_OLD_ADDRESSES && upgraded < UPGRADED_ADDRESSES)
        Convert_old_addresses();

    Db_rebuild_point_refs(0);
    if (db_load_services.formula_upgrade)
        db_load_services.formula_upgrade();
    Db_rebuild_point_links();
    // Copies the type settings of each unit into their rtc_init counterparts. Adding the same k to
    // both first numbers works only while the two runs of parameters are numbered without gaps and
    // in the same order.
    for (int32_t u = 1; u <= HVAC_UNITS; ++u)
        for (int32_t k = 0; k <= rtc_init_ra8_type_cfg - rtc_init_si1_type_cfg; ++k)
            Db_putval(Db_getval(rtc_si1_type_cfg + k, u), rtc_init_si1_type_cfg + k, u);

    if (v < V_2000)
        Replace_value(mis_conv_dbunits, CONV_UNITS_ENTRIES, OLD_CONV_UNITS, NEW_CONV_UNITS);
    // Streams older than 2000 do not take this step.
    if (v >= V_2000 && v < V_2010)
        Fix_2000_to_2009();
    // The value type steps build on each other: a stream older than 2030 is translated by table
    // first and then goes through SHIFT_2034 and the later shifts as well. Changing their order
    // would move the wrong types.
    if (v < V_2030)
        Translate_value_types(v);
    if (v <= V_2030 && upgraded < UPGRADED_HISTORY) {
        pv::hist_clear_time() = 0;
        Direct_written(hist_clear_time);
    }
    if (v < SHIFT_2034.before)
        Shift_value_types(SHIFT_2034);
    if (v < V_2040)
        Fix_before_2040();
    if (v < V_2041)
        Fix_before_2041();
    // Files of 2040 and 2041 keep no water-cooled condenser: its style becomes none.
    if (v >= V_2040 && v < V_2042)
        for (int32_t r = 1; r <= RACKS; ++r)
            if (Db_getval_of<rfcd_cond_style>(r) == RFCD_COND_STYLE_WATER_COOLED)
                Db_putval_of<rfcd_cond_style>(RFCD_COND_STYLE_NONE, r);
    if (v < V_2074) {
        Set_group_circuit_zero(rfct_mon_defr_oi_enab);
        Set_group_circuit_zero(rfct_mon_defr_oi);
        Set_group_circuit_zero(rfct_digital_oi_enab);
    }
    Fix_unused_units();
    if (v < V_2080)
        Fix_before_2080();
    // A stream joins the sequence at its own version: one of 2081 skips the first entry and takes
    // the other three.
    for (const VALUE_TYPE_SHIFT& sh : SHIFTS_2080_TO_2102)
        if (v < sh.before)
            Shift_value_types(sh);
    if (v <= V_2140 && upgraded < UPGRADED_LANGUAGES)
        Fix_languages();
    if (v < SHIFT_2140.before && upgraded < UPGRADED_VALUE_TYPES)
        Shift_value_types(SHIFT_2140);
    // Raises this one entry to 600 if it is lower; a longer timeout is kept.
    if (v < V_2151 && Db_getval(syst_comm_timeout_std, COMM_TIMEOUT_ENTRY) < COMM_TIMEOUT_MIN)
        Db_putval(COMM_TIMEOUT_MIN, syst_comm_timeout_std, COMM_TIMEOUT_ENTRY);
}

void Db_fixup_install()
{
    // Replaces the whole service table at once. The functions are matched by position, so their
    // order must follow the members of DB_LOAD_SERVICES.
    db_load_services = DB_LOAD_SERVICES{Db_resync_self_description, Db_post_load_fixup, Cal_formula_upgrade};
}

namespace {
// No stream loaded yet in this run, and no formula renumbered.
void Db_fixup_reset()
{
    db_loaded_version = DB_BUILD_VERSION;
    cal_upgrade_done = 0;
}
// Db_fixup_reset is local to this source, so this entry is what makes it reachable from outside.
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/startup/dbfixup", Db_fixup_reset};
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "db/startup/dbfixup", Db_fixup_install};
}  // namespace
