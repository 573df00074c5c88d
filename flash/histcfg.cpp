/*
 * Manages which values the history logs: it creates, checks and deletes LDPs, clears the history,
 * and keeps the sorted list of allocated points (ODP). Requests leave through the Hist_cmd
 * functions as database commands, and the functions that do the work are handed to chg_services by
 * Hist_chg_services_install. Automatic configuration clears everything, then takes the kinds in a
 * fixed order and fills free slots until none is left. The pv:: variables are the shared state: a
 * create time of 0 marks a slot free, and changes to the set of LDPs mark the sampling lists
 * stale. LDP numbers are 1-based while slots are 0-based, so most functions convert between them.
 */
#include "flash/histcfg.h"

#include "db/changes/chg_cmd.h"
#include "db/changes/chg_services.h"
#include "db/dbarray.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/startup/dbreset.h"
#include "db/dbsel.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db/parmdef.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "flash/histdefs.h"
#include "flash/histfiles.h"
#include "flash/histheap.h"
#include "flash/histwrite.h"
#include "host/host_install.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"

#include <cstring>
#include <initializer_list>

// Empty until a device library fills it in; Gn_units tests the callback before using it, so
// generic nodes simply have no known parameters until then.
HIST_DEVICE_SERVICES hist_device_services{};

namespace {
// No device description is read until the device library installs its record.
void Hist_cfg_reset() { hist_device_services = HIST_DEVICE_SERVICES{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "flash/histcfg", Hist_cfg_reset};

// A first entry of hist_samp_rate_1st_ldp above 600 asks for the sampling lists to be rebuilt.
constexpr uint16_t LISTS_STALE = 0xFFFF;
// Display pens: 5 pens in 2 views.
constexpr int32_t PENS = 5;
constexpr int32_t VIEWS = 2;
constexpr int32_t CONTROLLER = 81;
constexpr int32_t NOT_DEFINED = 2;
constexpr int32_t BAD_SELECTION = 3;
constexpr int32_t BAD_OPERATION = 6;
constexpr int32_t LIST_SIZE = 256;   // count byte and up to 255 point numbers

// The order in which the automatic configuration takes the kinds.
constexpr BDPT_KIND AUTO_KINDS[] = {BDPT_KIND_SI, BDPT_KIND_59X, BDPT_KIND_DM, BDPT_KIND_DC, BDPT_KIND_RT,
                                    BDPT_KIND_EM, BDPT_KIND_CM, BDPT_KIND_RX, BDPT_KIND_OI, BDPT_KIND_RO,
                                    BDPT_KIND_VO, BDPT_KIND_CT, BDPT_KIND_CR, BDPT_KIND_GN, HIST_PARAM_KIND};
// Sensor inputs of these value types are not logged by the automatic configuration.
constexpr uint8_t SKIP_VALUE_TYPE_A = 16, SKIP_VALUE_TYPE_B = 17;
// Circuit settings that decide which values a node's circuit logs.
constexpr uint8_t CONTROL_TYPE_ONE = 1;
constexpr uint8_t AUX_REFR_CONTROL = 3;
constexpr uint8_t CASE_TYPE_ONE = 1;

// Item limits of the node records.
constexpr int32_t RT_ITEMS = 29, DM_ITEMS = 28, DC_ITEMS = 32;

// One value to log for a node: the parameter, its second index, and optionally a fixed row and
// data type that override what the parameter itself would give.
struct ITEM {
    int32_t pnum;
    int32_t idx2;
    int32_t row;         // -1: from the parameter
    int32_t data_type;   // -1: from the parameter
};

// A parameter in tenths is logged as 16 bits unless its elements are 4 bytes wide, when it becomes
// HIST_TYPE_TENTHS32. A negative answer, meaning no type, becomes 0.
uint8_t Elem_data_type(int32_t pnum)
{
    const int32_t t = Db_parm_info(DBI_ELEM_TYPE, pnum);
    if (t == HIST_TYPE_TENTHS16 && Db_parm_info(DBI_ELEM_SIZE, pnum) == 4)
        return HIST_TYPE_TENTHS32;
    return static_cast<uint8_t>(t < 0 ? 0 : t);
}

// Row and data type of a parameter element, by its kind's index form.
void Units_of(BDPT_KIND kind, int32_t pnum, int32_t idx1, int32_t idx2, int32_t idx3, uint8_t* row,
              uint8_t* data_type)
{
    *row = 0;
    // The index form must match how the parameter is indexed: three indexes for the parameter
    // kind, none for LP and CH, and the point alone for the rest.
    if (kind == HIST_PARAM_KIND)
        Db_get_units(row, pnum, idx1, idx2, idx3);
    else if (kind == BDPT_KIND_LP || kind == BDPT_KIND_CH)
        Db_get_units(row, pnum);
    else
        Db_get_units(row, pnum, DB_IDX_POINT, idx1);
    *data_type = Elem_data_type(pnum);
}

// Stores a new LDP's definition in slot i, as the create mode does.
void Store_new(int32_t i, int32_t stamp, int32_t rate, BDPT_KIND kind, uint8_t data_type, uint8_t row,
               const uint8_t idx[3], int32_t pnum)
{
    // The slot's page, info and journal entry are emptied first, so samples of an LDP that used
    // the slot earlier cannot show up under the new definition. The journal call takes the 1-based
    // number, the others the 0-based slot.
    std::memset(Hist_dram_page(i), 0, sizeof(HIST_PAGE));
    std::memset(Hist_dram_info(i), 0, sizeof(HIST_LDP_INFO));
    pv::hist_dram_dirty_idx(i) = 0;
    Hist_journal_info_clear(i + 1);
    ++pv::hist_num_of_ldps();
    // The new LDP is sampled after the lists are rebuilt, which this value asks for.
    pv::hist_samp_rate_1st_ldp(0) = LISTS_STALE;
    // The stamp must not be 0: Free_slot would take the slot for unused and hand it out again,
    // although the count has been raised.
    pv::set::hist_ldp_create_time(i, stamp);
    pv::set::hist_ldp_samp_rate(i, static_cast<uint8_t>(rate));
    pv::set::hist_ldp_node_type(i, kind);
    pv::set::hist_ldp_data_type(i, data_type);
    pv::set::hist_ldp_param_type(i, row);
    for (int32_t k = 0; k < 3; ++k)
        pv::set::hist_ldp_param_args(i, k, idx[k]);
    pv::set::hist_ldp_param_num(i, static_cast<uint16_t>(pnum));
    // A state of 2 or above is left alone, so adding an LDP does not disturb a history that has
    // got further.
    if (pv::hist_state() < 2)
        pv::hist_state() = HIST_STATE_CONFIGURED;
}

// The first free slot, or -1 when every LDP is taken.
int32_t Free_slot()
{
    // Spares the scan when the count says all slots are taken. The scan goes by create time, so
    // holes left by deleted LDPs are filled from the lowest slot up.
    if (pv::hist_num_of_ldps() >= HIST_LDP_MAX)
        return -1;
    for (int32_t i = 0; i < HIST_LDP_MAX; ++i)
        if (pv::hist_ldp_create_time(i) == 0)
            return i;
    return -1;
}

// Creates one LDP of the automatic configuration: false when the LDPs ran out.
bool Auto_ldp(BDPT_KIND kind, int32_t rate, int32_t stamp, int32_t point, const ITEM& item,
              int32_t idx3 = 0)
{
    // The slot is looked up first, so nothing is written when there is none; the false answer then
    // ends the configuration of this kind.
    const int32_t i = Free_slot();
    if (i < 0)
        return false;
    uint8_t row, data_type;
    Units_of(kind, item.pnum, point, item.idx2, idx3, &row, &data_type);
    // Values picked out of an array parameter cannot be typed from the parameter as a whole, so
    // such items bring their own row and data type, and -1 leaves the looked-up one.
    if (item.row >= 0)
        row = static_cast<uint8_t>(item.row);
    if (item.data_type >= 0)
        data_type = static_cast<uint8_t>(item.data_type);
    const uint8_t idx[3] = {static_cast<uint8_t>(point), static_cast<uint8_t>(item.idx2),
                            static_cast<uint8_t>(idx3)};
    Store_new(i, stamp, rate, kind, data_type, row, idx, item.pnum);
    return true;
}

// Generic-node values (kind 16): the type row and data type by the device parameter's type letter
// ('B' on/off, 'S' and 'C' bytes, 'D' and 'L' 32-bit integers, 'F' scaled values, 'I' signed
// words; any other letter a word), then by its unit code.
constexpr uint8_t ROW_BPCT = 1, ROW_BOOL = 2, ROW_SWPCT = 36;
// Maps a type letter of a device description to the form in which the value is stored and the row
// that says how it is shown.
struct GN_TYPE {
    char letter;
    uint8_t data_type;
    uint8_t row;
};
constexpr GN_TYPE GN_TYPES[] = {
    {'B', HIST_TYPE_BYTE, ROW_BOOL},     {'S', HIST_TYPE_BYTE, DBT_BYTE},      {'C', HIST_TYPE_BYTE, DBT_BYTE},
    {'D', HIST_TYPE_INT, DBT_INT},       {'L', HIST_TYPE_INT, DBT_INT},        {'F', HIST_TYPE_TENTHS32, DBT_FLOAT4},
    {'I', HIST_TYPE_TIME, DBT_SWORD},
};
// The starting choice in Gn_units, kept when no letter of the table matches.
constexpr GN_TYPE GN_TYPE_OTHER{'\0', HIST_TYPE_WORD, DBT_WORD};
constexpr char GN_LETTER_ONOFF = 'B', GN_LETTER_SCALED = 'F';

// Device parameter `parm` of slot 1-10 and the type row and data type it is logged with; false
// when the slot's description does not define the parameter.
bool Gn_units(int32_t slot, int32_t parm, HIST_DEVICE_PARM* d, uint8_t* row, uint8_t* data_type)
{
    *d = HIST_DEVICE_PARM{};
    // Gives false both for an undefined parameter and while no device library is installed;
    // callers treat the two alike.
    if (!hist_device_services.device_parm || !hist_device_services.device_parm(slot, parm, d))
        return false;
    GN_TYPE t = GN_TYPE_OTHER;
    for (const GN_TYPE& g : GN_TYPES)
        if (g.letter == d->type)
            t = g;
    *row = t.row;
    *data_type = t.data_type;
    // The unit code refines the row chosen by the letter, except for on/off values, which keep
    // ROW_BOOL whatever unit they state. The data type stays as the letter set it.
    if (d->type != GN_LETTER_ONOFF) {
        switch (d->unit_class) {
        case UNIT_PSI:
        case UNIT_BAR: *row = DBT_F2PSI; break;
        case UNIT_DEGF:
        case UNIT_DEGC: *row = DBT_F2DEGF; break;
        // A scaled percentage needs the row for scaled values: letter 'F' gives DBT_F2PCT, while a
        // byte or word percentage gives ROW_BPCT.
        case UNIT_PERCENT: *row = d->type == GN_LETTER_SCALED ? DBT_F2PCT : ROW_BPCT; break;
        case UNIT_DEGFD:
        case UNIT_DEFCD: *row = DBT_F2DEGFD; break;
        default: break;
        }
    }
    // A row shown in volts, but on an energy meter, logs a signed word.
    const DEVICE_SLOT_ALARMS* a = Dev_slot_alarms(slot);
    // Tested after the unit code has had its say, as it looks at the final row. A slot without an
    // alarm record counts as not being a meter.
    if (Units_setting_of(*row) == UNIT_V && (!a || a->category != DEV_CATEGORY1_METER)) {
        *data_type = HIST_TYPE_TIME;
        *row = ROW_SWPCT;
    }
    return true;
}

// The automatic configuration of generic node `node`: the device parameters whose history flag
// (the user copy while the user texts are enabled) asks for logging, at most HIST_GN_AUTO_MAX;
// false when the LDPs ran out.  A node without a device slot logs nothing.
bool Auto_generic_node(int32_t node, int32_t rate, int32_t stamp)
{
    // Slot 0 means the node has none. The answer is still true, because false would stop the
    // configuration of the nodes after it.
    const int32_t slot = Dev_slot_of_node(node);
    if (slot == 0)
        return true;
    const bool user = pv::octl_gn_user_enable() != 0;
    int32_t logged = 0;
    // Parameters count from 1, and the first one the description does not define ends the loop, so
    // a gap hides the parameters after it.
    for (int32_t parm = 1; parm <= DEVSLOT_PARMS && logged < HIST_GN_AUTO_MAX; ++parm) {
        HIST_DEVICE_PARM d;
        uint8_t row, data_type;
        if (!Gn_units(slot, parm, &d, &row, &data_type))
            break;
        if ((user ? d.user_log : d.log) != HIST_GN_LOG_AUTO)
            continue;
        const int32_t i = Free_slot();
        if (i < 0)
            return false;
        // A parameter number may need more than one byte, so it is split over the second and third
        // index; Hist_ldp_create joins the two again in the same order when it looks up the type.
        const uint8_t idx[3] = {static_cast<uint8_t>(node), static_cast<uint8_t>(parm >> HIST_GN_PARM_BYTE_BITS),
                                static_cast<uint8_t>(parm & HIST_GN_PARM_BYTE_MASK)};
        // All generic values share one parameter number, and the node and the two index bytes tell
        // them apart.
        Store_new(i, stamp, rate, BDPT_KIND_GN, data_type, row, idx, octl_generic_value);
        ++logged;
    }
    return true;
}

constexpr int32_t OCTL_SLOTS = DIM_SIZE_OCTL;
constexpr int32_t POINT_SLOTS = DIM_SIZE_ANLG;

// The circuit (suction group, circuit) a node serves; 0, 0 for a slot out of range.
void Circuit_of(int32_t point, int32_t* sg, int32_t* ct)
{
    // Nodes count from 1 and the tables from 0, so node 1 reads entry 0.
    const bool ok = point >= 1 && point <= OCTL_SLOTS;
    *sg = ok ? pv::boot_octl_dim1(point - 1) : 0;
    *ct = ok ? pv::boot_octl_dim2(point - 1) : 0;
}

// The items a node or point of the kind logs; returns their count.
int32_t Items_of(BDPT_KIND kind, int32_t point, ITEM* items)
{
    // The array is filled without a bound check, so it must hold the largest set. That is six
    // items, for a 59X node with each optional value; the caller provides eight. Check this when
    // adding items.
    int32_t n = 0;
    auto add = [&](int32_t pnum, int32_t idx2 = 0, int32_t row = -1, int32_t type = -1) {
        items[n++] = ITEM{pnum, idx2, row, type};
    };
    switch (kind) {
    case BDPT_KIND_OI:
    case BDPT_KIND_RO:
        add(digi_current_value);
        break;
    case BDPT_KIND_SI: {
        // A point outside the table gets type 0, which is neither of the skipped types, so its
        // value is logged.
        const int32_t vt = point >= 1 && point <= POINT_SLOTS ? pv::anlg_value_type(point - 1) : 0;
        if (vt != SKIP_VALUE_TYPE_A && vt != SKIP_VALUE_TYPE_B)
            add(anlg_current_value);
        break;
    }
    case BDPT_KIND_VO:
        add(anlg_current_value);
        break;
    case BDPT_KIND_59X: {
        int32_t sg, ct;
        Circuit_of(point, &sg, &ct);
        // The case type and circuit settings decide the optional values: the target temperature
        // needs a control method other than 0, superheat needs case type one, and the defrost
        // temperature needs case type one and the product temperature shown.
        const int32_t type = Db_getval(rf59_type, sg, ct);
        add(octl_case_temp);
        if (Db_getval(rf59_temp_cntl_mthd, sg, ct) != 0)
            add(octl_target_temp);
        add(octl_regulator_status);
        add(octl_valve_od);
        if (type == CASE_TYPE_ONE && Db_getval(rf59_show_product_temp, sg, ct))
            add(octl_hist_defrost_temp);
        if (type == CASE_TYPE_ONE)
            add(octl_hist_super_heat);
        break;
    }
    case BDPT_KIND_RT: {
        // A controller node not tied to a unit logs nothing.
        const int32_t unit = point >= 1 && point <= OCTL_SLOTS ? pv::octl_rtc_ah_num(point - 1) : 0;
        // The three tables run in parallel, and a value is logged if its input is configured. For
        // k = 2, a non-zero rtc_si_config at input 4 adds value 12, shown as a temperature.
        static constexpr int32_t value[] = {9, 11, 12, 14, 15};
        static constexpr int32_t input[] = {1, 3, 4, 6, 7};
        static constexpr int32_t row[] = {DBT_FLOAT2, DBT_FLOAT2, DBT_F2DEGF, DBT_F2DEGF, DBT_F2DEGF};
        if (unit != 0)
            for (int32_t k = 0; k < 5; ++k)
                if (Db_getval(rtc_si_config, unit, input[k]))
                    add(octl_rtc_current_value, value[k], row[k], HIST_TYPE_TENTHS16);
        break;
    }
    case BDPT_KIND_EM:
        add(octl_emon_acc_kwh_hourly);
        add(octl_emon_cur_kw);
        add(octl_emon_peak_kw);
        add(octl_emon_acc_kwh);
        break;
    case BDPT_KIND_RX:
        add(octl_rxt_output_pct_in);
        add(octl_rxt_output_hz_in);
        add(octl_rxt_drv_current_in);
        add(octl_rxt_run);
        add(octl_rxt_reset);
        break;
    case BDPT_KIND_CM:
        add(octl_bitz_comp_status);
        add(octl_bitz_loader_1);
        add(octl_bitz_loader_2);
        add(octl_bitz_oil_valve);
        break;
    case BDPT_KIND_DM:
        // These are elements of one array parameter, so the element number goes in idx2 and the
        // row and type are given explicitly.
        add(octl_dm_current_value, 8, DBT_F2DEGF, HIST_TYPE_TENTHS16);
        add(octl_dm_current_value, 9, DBT_F2DEGF, HIST_TYPE_TENTHS16);
        break;
    case BDPT_KIND_CT:
        for (int32_t v = 40; v <= 42; ++v)
            add(hvac_ct_nvotemps, v, DBT_F2DEGF, HIST_TYPE_TENTHS16);
        break;
    case BDPT_KIND_DC: {
        int32_t sg, ct;
        Circuit_of(point, &sg, &ct);
        const bool aux = Db_getval(rfdc_aux_refr_control, sg, ct) == AUX_REFR_CONTROL;
        const bool control_one = Db_getval(rfdc_control_type, sg, ct) == CONTROL_TYPE_ONE;
        // Each entry names the setting under which it is logged. The status and percentage entries
        // come in pairs that exclude each other (3 or 21, 4 or 22), so five items at most are
        // taken from the seven.
        struct {
            int32_t idx2, row, type;
            bool wanted;
        } const dc[] = {
            {10, DBT_F2DEGF, HIST_TYPE_TENTHS16, true}, {3, 2, HIST_TYPE_BYTE, control_one},
            {21, 1, HIST_TYPE_BYTE, !control_one},      {5, 2, HIST_TYPE_TENTHS16, true},
            {11, DBT_F2DEGF, HIST_TYPE_TENTHS16, aux},  {4, 2, HIST_TYPE_BYTE, aux && control_one},
            {22, 1, HIST_TYPE_BYTE, aux && !control_one},
        };
        for (const auto& e : dc)
            if (e.wanted)
                add(e.idx2 < 10 ? octl_dc_status : octl_dc_system_temps, e.idx2, e.row, e.type);
        break;
    }
    case BDPT_KIND_CR:
        add(hvcr_nvospacetemp);
        add(hvcr_nvooutsidetemp);
        add(hvcr_nvotemp1);
        add(hvcr_nvotemp2);
        break;
    default:
        break;
    }
    return n;
}

// Row and data type of a create of kinds 5, 11, 12 and 13 by the value picked: false when the
// value is out of range.
bool Node_record_units(BDPT_KIND kind, int32_t idx1, int32_t idx2, uint8_t* row, uint8_t* data_type)
{
    switch (kind) {
    case BDPT_KIND_RT: {
        // Field descriptions count from 0 while values count from 1. The layout's own count is
        // checked as well, so a layout shorter than RT_ITEMS is not read past its end.
        const ARRAY_LAYOUT* layout = Db_array_layout(octl_rtc_current_value);
        if (idx2 < 1 || idx2 > RT_ITEMS || !layout || static_cast<uint32_t>(idx2) > layout->count)
            return false;
        const ARRAY_FIELD& f = layout->fields[idx2 - 1];
        *row = f.data_type;
        *data_type = f.field_type;
        return true;
    }
    case BDPT_KIND_DM:
        // Bytes at 4 and 5, a word at 7, values in tenths from 8 on.
        if (idx2 > DM_ITEMS)
            return false;
        if (idx2 == 4 || idx2 == 5) {
            *row = DBT_BYTE;
            *data_type = HIST_TYPE_BYTE;
        } else if (idx2 == 7) {
            *row = DBT_WORD;
            *data_type = HIST_TYPE_WORD;
        } else if (idx2 >= 8) {
            *row = DBT_F2DEGF;
            *data_type = HIST_TYPE_TENTHS16;
        } else {
            *row = DBT_BYTE;
            *data_type = HIST_TYPE_BYTE;
        }
        return true;
    case BDPT_KIND_DC:
        if (idx2 > DC_ITEMS)
            return false;
        *data_type = HIST_TYPE_BYTE;
        if ((idx2 >= 3 && idx2 <= 8) || idx2 == 31 || idx2 == 32)
            *row = 2;
        else if (idx2 == 9 || idx2 == 21 || idx2 == 22)
            *row = 1;
        else {
            *row = DBT_F2DEGF;
            *data_type = HIST_TYPE_TENTHS16;
        }
        return true;
    case BDPT_KIND_CT: {
        const int32_t unit = idx1 >= 1 && idx1 <= OCTL_SLOTS ? pv::boot_octl_dim1(idx1 - 1) : 0;
        if (idx2 < 26 || (idx2 >= 35 && idx2 <= 39)) {
            *row = DBT_BYTE;
            *data_type = HIST_TYPE_BYTE;
        } else {
            *row = DBT_F2DEGF;
            *data_type = HIST_TYPE_TENTHS16;
            // These four values read as temperatures unless the unit has a humidity sensor type
            // set, when they are shown as percent. The stored type is the same in both cases.
            if ((idx2 == 33 || idx2 == 34 || idx2 == 43 || idx2 == 44) &&
                Db_getval(hvac_ct_humidity_snsr_type, unit))
                *row = DBT_F2PCT;
        }
        return true;
    }
    default:
        return false;
    }
}

// Deletes the LDPs that log one allocated point, found by parameter number and all three indexes.
// There may be several, for instance at different rates, so the scan runs through to the end.
void Delete_ldps_logging(int32_t pnum, const uint8_t idx[3])
{
    for (int32_t ldp = 1; ldp <= HIST_LDP_MAX; ++ldp) {
        const int32_t i = ldp - 1;
        if (Hist_ldp_in_use(ldp) && pv::hist_ldp_node_type(i) == HIST_PARAM_KIND &&
            pv::hist_ldp_param_num(i) == pnum && pv::hist_ldp_param_args(i, 0) == idx[0] &&
            pv::hist_ldp_param_args(i, 1) == idx[1] && pv::hist_ldp_param_args(i, 2) == idx[2])
            Hist_delete_point(ldp);
    }
}

// Entry order: by parameter number, then by the index bytes as a triple.
int32_t Odp_compare(int32_t position, int32_t pnum, const uint8_t idx[3])
{
    // Negative when the entry comes before the wanted key, positive when after, 0 when equal.
    // Entry (100; 1, 2, 0) against key (100; 1, 3, 0) gives -1 at the second index.
    const int32_t p = pv::odp_param_num(position);
    if (p != pnum)
        return p < pnum ? -1 : 1;
    for (int32_t k = 0; k < 3; ++k) {
        const uint8_t a = pv::odp_param_args(position, k);
        if (a != idx[k])
            return a < idx[k] ? -1 : 1;
    }
    return 0;
}
}

// Puts every parameter whose name begins with the prefix back to its default.
void Hist_reset_by_name_prefix(const char* prefix)
{
    const size_t n = std::strlen(prefix);
    // An empty prefix matches all names and would reset the whole database.
    if (n == 0)
        return;
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row)
        if (std::strncmp(Db_parm_name(row), prefix, n) == 0)
            Db_set_row_default(row, DB_RESET_UNTRACKED);
}

// Clears the history in one of two depths. With full 0 the collected data goes, in memory and in
// the files; otherwise all hist_ and octl_hist_ parameters go back to their defaults and the state
// becomes cleared. The answer is 1 either way.
int32_t Hist_clear(int32_t full)
{
    const uint32_t now = Time_to_seconds();
    if (!full) {
        pv::hist_clear_time() = 0;
        Hist_reset_by_name_prefix("hist_sram_");
        Hist_reset_by_name_prefix("hist_dram_");
    } else {
        Hist_reset_by_name_prefix("hist_");
        Hist_reset_by_name_prefix("octl_hist_");
    }
    Hist_write_reset();
    if (unit_type == CONTROLLER) {
        Hist_archive_limit_set();
        if (!full) {
            // On the partial path the archive headers and the cached page numbers are wiped
            // together, so that no cached page is taken for part of the new archive.
            std::memset(pv::ptr::hist_archead(), 0,
                        static_cast<size_t>(max_flash_hist_pages) * HIST_PAGE_HDR_SIZE);
            for (int32_t s = 0; s < HIST_CACHE_SLOTS; ++s)
                pv::hist_arcdata_pgnum(s) = 0;
        }
        // The handles are closed before the files are replaced; an open one would go on referring
        // to the old file.
        File_close_ref(&fdw_curhist);
        File_close_ref(&fdw_arcdata);
        File_close_ref(&fdw_archead);
        // The history starts afresh: files a saved image still points into are left to it.
        if (hist_storage_present)
            Hist_files_for_fresh_history();
        if (hist_storage_present)
            for (const char* name : {current_file_name, arcdata_file_name, archead_file_name}) {
                File_unlink(name);
                // Creates each file empty and closes it at once, so the three files exist with no
                // content when the history next opens them.
                FILE_HANDLE h = File_create_trunc(name, FILE_WRONLY | FILE_BINARY);
                File_close_ref(&h);
            }
        // Comes after the resets, which would otherwise undo it; the partial path sets this field
        // to 0 at the top.
        pv::hist_clear_time() = static_cast<int32_t>(now);
    }
    if (full)
        pv::hist_state() = HIST_STATE_CLEARED;
    return 1;
}

// Adds LDPs for one kind and answers 1 when it got through, or 0 for a kind that cannot be
// configured this way or when slots ran out. LDPs created before the slots ran out are kept.
int32_t Hist_kind_autoconfig(BDPT_KIND kind, int32_t rate, int32_t stamp)
{
    if (kind == BDPT_KIND_LP || kind == BDPT_KIND_JT || kind == BDPT_KIND_CH)
        return 0;
    // For the parameter kind the values come from the list of allocated points, one LDP per entry,
    // with the entry's indexes copied as they are. It is handled before the range check on the
    // kind below.
    if (kind == HIST_PARAM_KIND) {
        const int32_t count = pv::odp_num_of_allocated_odps();
        for (int32_t k = 0; k < count && k < ODP_MAX; ++k) {
            const int32_t i = Free_slot();
            if (i < 0)
                return 0;
            uint8_t idx[3];
            for (int32_t j = 0; j < 3; ++j)
                idx[j] = pv::odp_param_args(k, j);
            const int32_t pnum = pv::odp_param_num(k);
            uint8_t row, data_type;
            Units_of(HIST_PARAM_KIND, pnum, idx[0], idx[1], idx[2], &row, &data_type);
            Store_new(i, stamp, rate, kind, data_type, row, idx, pnum);
        }
        return 1;
    }
    if (kind > BDPT_KIND_LAST)
        return 0;
    uint8_t list[LIST_SIZE] = {};
    Bdpt_list_by_name(list, LIST_SIZE, kind, "#");
    // The first byte of the list is the count and the point numbers follow, so the index starts at
    // 1.
    for (int32_t k = 1; k <= list[0]; ++k) {
        // Field nodes described by a device file: their description names the loggable values.
        if (kind == BDPT_KIND_GN) {
            if (!Auto_generic_node(list[k], rate, stamp))
                return 0;
            continue;
        }
        ITEM items[8];
        const int32_t n = Items_of(kind, list[k], items);
        // Running out of slots may leave a node with some of its values logged and others not.
        for (int32_t j = 0; j < n; ++j)
            if (!Auto_ldp(kind, rate, stamp, list[k], items[j]))
                return 0;
    }
    return 1;
}

// Replaces the whole configuration: existing LDPs and their data are lost through the full clear.
int32_t Hist_autoconfig(int32_t rate, int32_t stamp)
{
    // Read before the clear, which changes the state.
    const uint8_t before = pv::hist_state();
    Hist_clear(1);
    int32_t result = 1;
    // The loop goes on after a kind fails, and the & keeps the 0, so the answer is 1 just when all
    // kinds got through.
    for (const BDPT_KIND kind : AUTO_KINDS)
        result &= Hist_kind_autoconfig(kind, rate, stamp);
    // A history that was collecting ends up suspended and not merely configured. The other branch
    // also covers a run that created no LDP, where Store_new had no chance to raise the state.
    if (before == HIST_STATE_COLLECTING)
        pv::hist_state() = HIST_STATE_SUSPENDED;
    else if (pv::hist_state() < 2)
        pv::hist_state() = HIST_STATE_CONFIGURED;
    return result;
}

// Works in two modes. With ldp 0 it creates an LDP from the arguments; with a number it checks
// that this LDP still has the given definition and refreshes its data type and row. The answer is
// 1 on success and 0 for any refusal, and a refusal changes nothing.
int32_t Hist_ldp_create(int32_t pnum, int32_t kind_number, int32_t rate, int32_t idx1, int32_t idx2,
                        int32_t idx3, int32_t stamp, int32_t ldp)
{
    const bool create = ldp == 0;
    if (!create && !Hist_ldp_valid(ldp))
        return 0;
    // A number outside 0..255 becomes a kind no check accepts.
    const BDPT_KIND kind = Bdpt_kind_from_number(kind_number);
    if (kind > BDPT_KIND_LAST && kind != HIST_PARAM_KIND)
        return 0;
    // The indexes are stored as bytes, so a larger value would be cut: 257 would silently become
    // 1.
    if (idx1 < 0 || idx1 > 255 || idx2 < 0 || idx2 > 255 || idx3 < 0 || idx3 > 255)
        return 0;
    uint8_t idx[3] = {static_cast<uint8_t>(idx1), 0, 0};
    // Keeps just the indexes the kind uses and leaves the rest at 0. A sensor input created with
    // idx2 = 7 is stored with 0, and the comparison in check mode sees the same.
    switch (kind) {
    case BDPT_KIND_RT:
    case BDPT_KIND_EM:
    case BDPT_KIND_LP:
    case BDPT_KIND_DM:
    case BDPT_KIND_CT:
    case BDPT_KIND_DC:
    case BDPT_KIND_CH:
    case BDPT_KIND_CR:
        idx[1] = static_cast<uint8_t>(idx2);
        break;
    case BDPT_KIND_GN:
        idx[1] = static_cast<uint8_t>(idx2);
        idx[2] = static_cast<uint8_t>(idx3);
        break;
    case HIST_PARAM_KIND:
        if (create) {
            // The first argument is a 1-based allocated-point index.
            if (pnum < 1 || pnum > pv::odp_num_of_allocated_odps() || pnum > ODP_MAX)
                return 0;
            for (int32_t k = 0; k < 3; ++k)
                idx[k] = pv::odp_param_args(pnum - 1, k);
            pnum = pv::odp_param_num(pnum - 1);
        } else {
            idx[1] = static_cast<uint8_t>(idx2);
            idx[2] = static_cast<uint8_t>(stamp);
        }
        break;
    default:
        break;
    }
    // Has to wait until the list index has been turned into a parameter number; before that pnum
    // may be a position and not a parameter.
    if (Db_parm_index(pnum) < 0)
        return 0;
    uint8_t row = 0, data_type = 0;
    switch (kind) {
    case BDPT_KIND_RT:
    case BDPT_KIND_DM:
    case BDPT_KIND_CT:
    case BDPT_KIND_DC:
        if (!Node_record_units(kind, idx[0], idx[1], &row, &data_type))
            return 0;
        break;
    case BDPT_KIND_EM:
        // These meter values take their row and type from the parameter; the other meter values
        // are fixed to tenths in DBT_FLOAT4.
        if (pnum == octl_emon_acc_kwh_hourly || pnum == octl_emon_acc_kwh_daily ||
            pnum == octl_emon_cur_kw || pnum == octl_emon_peak_kw) {
            Units_of(kind, pnum, idx[0], idx[1], idx[2], &row, &data_type);
        } else {
            row = DBT_FLOAT4;
            data_type = HIST_TYPE_TENTHS16;
        }
        break;
    case BDPT_KIND_GN: {
        // Typed by the device parameter (idx2, idx3) of the node's slot; a node without a slot is
        // refused.
        const int32_t slot = Dev_slot_of_node(idx[0]);
        if (slot == 0)
            return 0;
        HIST_DEVICE_PARM d;
        if (!Gn_units(slot, idx[1] << HIST_GN_PARM_BYTE_BITS | idx[2], &d, &row, &data_type)) {
            // A value the description does not define cannot be logged; an LDP that logs one
            // already (its description not loaded at this start) keeps its definition.
            if (create)
                return 0;
            row = pv::hist_ldp_param_type(ldp - 1);
            data_type = pv::hist_ldp_data_type(ldp - 1);
        }
        break;
    }
    default:
        Units_of(kind, pnum, idx[0], idx[1], idx[2], &row, &data_type);
        break;
    }
    if (create) {
        // Stamp 0 is refused since it marks a free slot, and a rate has to lie within 1 to
        // HIST_LDP_RATE_MAX.
        if (stamp == 0 || rate < 1 || rate > HIST_LDP_RATE_MAX)
            return 0;
        const int32_t i = Free_slot();
        if (i < 0)
            return 0;
        Store_new(i, stamp, rate, kind, data_type, row, idx, pnum);
        return 1;
    }
    const int32_t i = ldp - 1;
    // Any difference in parameter, kind or index means the number now belongs to something else,
    // so the check fails and nothing is updated.
    if (pv::hist_ldp_param_num(i) != pnum || pv::hist_ldp_node_type(i) != kind ||
        pv::hist_ldp_param_args(i, 0) != idx[0] || pv::hist_ldp_param_args(i, 1) != idx[1] ||
        pv::hist_ldp_param_args(i, 2) != idx[2])
        return 0;
    // Written only when different, so a check that finds all in order writes nothing to the
    // database.
    if (pv::hist_ldp_data_type(i) != data_type)
        pv::set::hist_ldp_data_type(i, data_type);
    if (pv::hist_ldp_param_type(i) != row)
        pv::set::hist_ldp_param_type(i, row);
    return 1;
}

// Removes one LDP: its samples, its definition and the references to it. A number that is not
// valid is ignored.
void Hist_delete_point(int32_t ldp)
{
    if (!Hist_ldp_valid(ldp))
        return;
    if (pv::hist_num_of_ldps() > 0)
        --pv::hist_num_of_ldps();
    // Without any LDP left the whole history is cleared, settings and files included, and this
    // also takes care of the slot, so the steps below are not needed.
    if (pv::hist_num_of_ldps() == 0) {
        Hist_clear(1);
        return;
    }
    // A pen still set to this number would show whichever LDP gets the slot next.
    for (int32_t pen = 0; pen < PENS; ++pen)
        for (int32_t view = 0; view < VIEWS; ++view)
            if (pv::hist_disp_dp(pen, view) == ldp)
                pv::hist_disp_dp(pen, view) = 0;
    const int32_t i = ldp - 1;
    std::memset(Hist_dram_page(i), 0, sizeof(HIST_PAGE));
    std::memset(Hist_dram_info(i), 0, sizeof(HIST_LDP_INFO));
    pv::hist_dram_dirty_idx(i) = 0;
    Hist_journal_info_clear(ldp);
    // Until the lists are rebuilt they may still name the deleted LDP.
    pv::hist_samp_rate_1st_ldp(0) = LISTS_STALE;
    // This frees the slot, since Free_slot goes by the create time; the following lines bring the
    // definition to its unused values.
    pv::set::hist_ldp_create_time(i, 0);
    pv::set::hist_ldp_samp_rate(i, 0);
    pv::set::hist_ldp_node_type(i, HIST_PARAM_KIND);
    pv::set::hist_ldp_data_type(i, 255);
    pv::set::hist_ldp_param_type(i, 255);
    for (int32_t k = 0; k < 3; ++k)
        pv::set::hist_ldp_param_args(i, k, 0);
    pv::set::hist_ldp_param_num(i, 0);
}

// Turns a stored sample into the number to show. Tenths are divided by 10 and converted to the
// display unit, so raw 725 becomes 72.5 before the conversion; other types, and LDPs not in use,
// pass through unchanged.
float Hist_value_float(int32_t raw, int32_t ldp)
{
    if (Hist_ldp_in_use(ldp)) {
        const uint8_t type = pv::hist_ldp_data_type(ldp - 1);
        if (type == HIST_TYPE_TENTHS16 || type == HIST_TYPE_TENTHS32)
            return Units_to_display(static_cast<float>(raw) / 10.0f, pv::hist_ldp_param_type(ldp - 1));
    }
    return static_cast<float>(raw);
}

// The integer form of Hist_value_float: values in tenths are converted but stay in tenths, so 725
// still stands for 72.5 and the caller places the decimal point.
int32_t Hist_value_int(int32_t raw, int32_t ldp)
{
    if (Hist_ldp_in_use(ldp)) {
        const uint8_t type = pv::hist_ldp_data_type(ldp - 1);
        if (type == HIST_TYPE_TENTHS16 || type == HIST_TYPE_TENTHS32)
            return Units_to_display_tenths(raw, pv::hist_ldp_param_type(ldp - 1));
    }
    return raw;
}

// Inserts an entry at a position from 0 to the count. The order is not checked here, so the caller
// must pass the position that keeps the list sorted. A full list or a bad position changes
// nothing.
void Odp_list_insert(int32_t pnum, const uint8_t idx[3], int32_t position)
{
    uint16_t& count = pv::odp_num_of_allocated_odps();
    if (count >= ODP_MAX || position < 0 || position > count)
        return;
    // Moves entries from the end downwards so that none is overwritten before it is copied. With
    // three entries and position 1, entry 2 goes to 3 and entry 1 to 2, which frees 1.
    for (int32_t k = count; k > position; --k) {
        pv::set::odp_param_num(k, pv::odp_param_num(k - 1));
        for (int32_t j = 0; j < 3; ++j)
            pv::set::odp_param_args(k, j, pv::odp_param_args(k - 1, j));
    }
    pv::set::odp_param_num(position, static_cast<uint16_t>(pnum));
    for (int32_t j = 0; j < 3; ++j)
        pv::set::odp_param_args(position, j, idx[j]);
    ++count;
}

// Removes an entry, closes the gap and deletes the LDPs that logged it, so no LDP of the parameter
// kind outlives its point.
void Odp_list_remove(int32_t position)
{
    uint16_t& count = pv::odp_num_of_allocated_odps();
    if (position < 0 || position >= count || count > ODP_MAX)
        return;
    // The key is saved first, because the shift below overwrites the entry and the deletion at the
    // end still needs it.
    const int32_t pnum = pv::odp_param_num(position);
    uint8_t idx[3];
    for (int32_t j = 0; j < 3; ++j)
        idx[j] = pv::odp_param_args(position, j);
    for (int32_t k = position; k + 1 < count; ++k) {
        pv::set::odp_param_num(k, pv::odp_param_num(k + 1));
        for (int32_t j = 0; j < 3; ++j)
            pv::set::odp_param_args(k, j, pv::odp_param_args(k + 1, j));
    }
    --count;
    // The count has already been lowered, so it now indexes the vacated last entry, which is
    // emptied.
    pv::set::odp_param_num(count, 0);
    for (int32_t j = 0; j < 3; ++j)
        pv::set::odp_param_args(count, j, 0);
    Delete_ldps_logging(pnum, idx);
}

// Adds or removes every element a selection covers, for example a range of indexes of one
// parameter. The answer is 0, or a code that tells a bad operation, an unknown parameter and a bad
// selection apart.
int32_t Odp_list_update_args(int32_t operation, int32_t pnum, const DB_ARGS& args)
{
    if (operation != ODP_ADD && operation != ODP_REMOVE)
        return BAD_OPERATION;
    int32_t first[3], last[3];
    if (Db_selection_bounds_args(first, last, pnum, args) == 0)
        return Db_parm_index(pnum) < 0 ? NOT_DEFINED : BAD_SELECTION;
    // Counts through the selection from first to last; Db_index_next moves it on and ends the
    // loop.
    int32_t at[3] = {first[0], first[1], first[2]};
    int32_t position = 0;
    // Starts at the first entry of this parameter. The position then moves forward only, one pass
    // for the whole selection, which relies on the elements coming in ascending order.
    if (operation == ODP_ADD)
        while (position < pv::odp_num_of_allocated_odps() && pv::odp_param_num(position) < pnum)
            ++position;
    do {
        uint8_t idx[3];
        for (int32_t k = 0; k < 3; ++k)
            idx[k] = static_cast<uint8_t>(at[k]);
        // Read again for each element, as the insertion or removal before it has changed the
        // count.
        const int32_t count = pv::odp_num_of_allocated_odps();
        if (operation == ODP_ADD) {
            while (position < count && Odp_compare(position, pnum, idx) < 0)
                ++position;
            // An element already in the list is left alone, which keeps entries unique.
            if (position >= count || Odp_compare(position, pnum, idx) != 0)
                Odp_list_insert(pnum, idx, position);
        } else {
            for (int32_t p = 0; p < count; ++p)
                if (Odp_compare(p, pnum, idx) == 0) {
                    Odp_list_remove(p);
                    // Leaves the scan after the removal: the count read above no longer holds, and
                    // a key occurs once at most.
                    break;
                }
        }
    } while (Db_index_next(at, first, last));
    return 0;
}

namespace {
// Writes a history command; the result word cleared first, so a refused write leaves 0 there.
int32_t Send_history_command(const int32_t* words, int32_t count)
{
    // The result word is shared by all history commands, so a value left by an earlier one must
    // not be read as the answer to this one.
    db_cmd_result = 0;
    return Db_cmd_send(words, count);
}
}  // namespace

// Asks for the automatic configuration by command. The answer is 1 when the command was accepted
// and the configuration itself also reported success.
int32_t Hist_cmd_autoconfig(int32_t rate, int32_t stamp)
{
    const int32_t cmd[] = {DB_CMD_HIST_AUTOCONFIG, rate, stamp};
    return Send_history_command(cmd, 3) == DB_AOK && db_cmd_result != 0 ? 1 : 0;
}

// Sends the clear command; mode is the depth that Hist_clear takes as full, 0 for the data alone.
int32_t Hist_cmd_clear(int32_t mode)
{
    const int32_t cmd[] = {DB_CMD_HIST_CLEAR, mode};
    return Send_history_command(cmd, 2) == DB_AOK && db_cmd_result != 0 ? 1 : 0;
}

// Sends the arguments of Hist_ldp_create without an LDP number, and answers a database status
// where the autoconfig and clear commands answer 1 or 0.
int32_t Hist_cmd_set_point(int32_t pnum, int32_t kind, int32_t rate, int32_t idx1, int32_t idx2, int32_t idx3,
                           int32_t stamp)
{
    const int32_t cmd[] = {DB_CMD_HIST_SET_POINT, pnum, kind, rate, idx1, idx2, idx3, stamp};
    const int32_t status = Send_history_command(cmd, DB_GLOBAL_CMD_WORDS);
    // A point history cannot log (a value it has no sample type for) is refused as a bad value.
    return status == DB_AOK && db_cmd_result == 0 ? DB_VAL : status;
}

// Gives the status of the command alone, because Hist_delete_point returns nothing that could be
// reported.
int32_t Hist_cmd_delete_point(int32_t ldp)
{
    const int32_t cmd[] = {DB_CMD_HIST_DELETE_POINT, ldp};
    return Send_history_command(cmd, 2);
}

// Hands the worker functions to the change services, so that code can call them through the table
// without depending on this module.
void Hist_chg_services_install()
{
    chg_services.hist_autoconfig = Hist_autoconfig;
    chg_services.hist_clear = Hist_clear;
    chg_services.hist_ldp_create = Hist_ldp_create;
    chg_services.hist_delete_point = Hist_delete_point;
    chg_services.odp_list_update = Odp_list_update_args;
}

namespace {
// Has the services filled in by the program's install step; the constructor of this object does
// the registering, so nothing else refers to it.
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "flash/histcfg", Hist_chg_services_install};
}
