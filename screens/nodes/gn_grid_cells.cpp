#include "screens/get_gn_values.h"

#include <cstdio>
#include <cstring>

#include "Mmi/dynlist.h"
#include "Mmi/lcd.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "control/lighting_timers.h"
#include "control/refrigerant.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/get_generic.h"
#include "screens/get_lines.h"
#include "screens/get_points.h"
#include "screens/get_values.h"
#include "screens/getcommon.h"
#include "screens/members.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t LINE = 96;
constexpr int32_t NAME_SIZE = 48;
constexpr int32_t AVG_TYPE_TEMPERATURE = 1;
constexpr int32_t AVG_INPUTS = 8;
constexpr uint8_t EXTRA_REFRESH_LEVEL = 5;
constexpr int32_t GN_STATUS_KIND_ROW = 17;          // dbsy_node_status row of generic nodes (1-based)
constexpr int32_t CATEGORY_EVAPORATOR = 0x1, CATEGORY_RACK = 0x2;
constexpr int32_t MAC_BYTES = 6;
constexpr MMI_ID SCREEN_PACK_GRID = SCN_01_0285, SCREEN_DRIVE_GRID = SCN_01_0286;
constexpr MMI_ID SCREEN_PACK = SCN_01_1202, SCREEN_DRIVE = SCN_01_1212;
constexpr int32_t GRID_TAG_COLUMN14 = 14;           // the node's first overview status word
constexpr int32_t GRID_ROW_COLUMN_BASE = 17;        // grid-column table entry of a row's parameter
constexpr int32_t GRID_VALUE_COLUMN_FIRST = 21, GRID_VALUE_COLUMN_LAST = 24;
constexpr int32_t GRID_STATUS_COLUMN = 5, GRID_DRIVE_STATUS_COLUMN = 71;

uint8_t wcc_pump_changing = 0;   // the water-cooled condenser's pump was changing over when last shown

const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/get_gn_values", Get_gn_values_reset};

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// A value in display units: its unit row's conversion.
double Shown(double value, int32_t row) { return Units_to_display_d(value, row); }

// The averaging input of the focused row and whether it is a temperature sensor.
int32_t Avg_input() { return Field_ordinal(); }
bool Avg_is_temperature(int32_t rk, int32_t in) { return Db_getval(rfcd_avg_cond_type, rk, in) == AVG_TYPE_TEMPERATURE; }
int32_t Avg_sensor_pnum(int32_t rk, int32_t in) { return Avg_is_temperature(rk, in) ? rfcd_avg_cond_temp : rfcd_avg_cond_pres; }

// The node position (1-120) that a node-address element holds, 0 for none.
template <class... A>
int32_t Node_position(int32_t pnum, A... idx)
{
    return Node_at(pnum, idx...).slot;
}

int32_t Node_slot_number(int32_t node)
{
    if (!In(node, 1, NODE_SLOTS))
        return 0;
    const int32_t s = pv::octl_generic_file_idx(node - 1);
    return In(s, 1, DEVICE_SLOT_COUNT) ? s : 0;
}

int32_t Slot_category(int32_t slot) { return In(slot, 1, DEVICE_SLOT_COUNT) ? pv::octl_generic_category(slot - 1, 0) : 0; }

// The node's address (1-199), 0 when the position names none.
int32_t Node_address(int32_t node)
{
    if (!In(node, 1, NODE_SLOTS))
        return 0;
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_GN, node);
    return rec.node;
}

bool Node_online(int32_t node)
{
    const int32_t a = Node_address(node);
    return In(a, 1, 199) && Db_getval(dbsy_node_status, GN_STATUS_KIND_ROW, a) != 0;
}

int32_t Gn_raw(int32_t node, int32_t parm)
{
    return In(node, 1, NODE_SLOTS) && In(parm, 1, DEVICE_PARM_COUNT) ? pv::octl_generic_value(node - 1, parm - 1) : 0;
}

// The state of the special drive by its status word.
const char* Drive_state_text(int32_t w)
{
    struct BIT_TEXT {
        int32_t bit;
        bool when_set;
        MMI_ID phrase;
    };
    static constexpr BIT_TEXT STATES[] = {
        {0x40, true, FPH_Lockout}, {0x8, true, FPH_Trip},      {0x10, true, FPH_Error},    {0x80, true, FPH_Warning},
        {0x400, false, FPH_Speed}, {0x2000, true, FPH_Voltage}, {0x4000, true, FPH_Torque}, {0x8000, true, FPH_Timer},
        {0x800, true, FPH_Running},
    };
    for (const BIT_TEXT& s : STATES)
        if (((w & s.bit) != 0) == s.when_set)
            return Phrase_text(s.phrase);
    return Phrase_text(FPH_Stop);
}

bool Special_drive_with_status(int32_t slot)
{
    return Dev_is_special_drive(slot) && Dev_tag(Dev_slot(slot), DEV_TAG_DRIVE_STATUS_WORD) != 0;
}

// The grid column a pack or drive tag fills.
uint16_t Tag_of_column(const DEVICE_SLOT* s, int32_t column)
{
    switch (column) {
    case 0: return Dev_tag(s, DEV_TAG_PACK_SUCT_PRESS);
    case 1: return Dev_tag(s, DEV_TAG_PACK_SUCT_TARGET);
    case 2: return Dev_tag(s, DEV_TAG_PACK_DISH_PRESS);
    case 3: return Dev_tag(s, DEV_TAG_PACK_CAP_COMP);
    case 4: return Dev_tag(s, DEV_TAG_PACK_CAP_COND);
    case 5: return Dev_tag(s, DEV_TAG_PACK_SUCTION_STATUS);
    case 71: return Dev_tag(s, DEV_TAG_DRIVE_FIRST_COLUMN);
    default:
        if (In(column, 72, 80))
            return Dev_tag(s, DEV_TAG_DRIVE_FIRST_COLUMN + 1 + (column - 72));
        return Dev_tag(s, DEV_TAG_DRIVE_OTHER);
    }
}

// The point the row names for the analog point members (the point read of the point screens).
bool Analog_row_args(DB_ARGS* args, bool real) { return Row_point_args(Row_entry(), args, real); }

}  // namespace

void Get_gn_values_reset() { wcc_pump_changing = 0; }

char* Format_gn_param_value(char* out, size_t size, int32_t node, int32_t index)
{
    if (!out || size == 0)
        return out;
    const int32_t slot = Node_slot_number(node);
    if (!slot) {
        Format_text(out, size, "%s", Phrase_text(FPH_error));
        return out;
    }
    if (!Node_online(node)) {
        Format_text(out, size, "%s", Phrase_text(FPH_Offline));
        return out;
    }
    if (Dev_is_special_model_1_or_2(slot)) {
        Format_text(out, size, "%s", Phrase_text(FPH_Online));
        return out;
    }
    if (!In(index, 0, DEVICE_PARM_COUNT - 1)) {
        Format_text(out, size, "%s", Phrase_text(FPH_error));
        return out;
    }
    const int32_t raw = Gn_raw(node, index + 1) & 0xff;
    const DEVICE_SLOT* s = Dev_slot(slot);
    const int32_t drop = s->parm[index].enum_list;
    if (Special_drive_with_status(slot) &&
        (index + 1 == Dev_tag(s, DEV_TAG_PACK_SUCTION_STATUS) || index + 1 == Dev_tag(s, DEV_TAG_DRIVE_FIRST_COLUMN))) {
        Format_text(out, size, "%s", Drive_state_text(Gn_raw(node, Dev_tag(s, DEV_TAG_DRIVE_STATUS_WORD))));
        return out;
    }
    if (drop == 0) {
        Format_text(out, size, "%-3d", raw);
        return out;
    }
    const int32_t e = Gn_drop_list_index(slot - 1, drop - 1, index, node - 1);
    if (e == GN_NO_DROP_ENTRY) {
        Format_text(out, size, " %s", "erx");
        return out;
    }
    char text[LINE] = {};
    Dev_drop_text(text, sizeof text, slot, drop, e);
    Format_text(out, size, "%s", std::strcmp(text, " ") == 0 ? " no list" : text);
    return out;
}

char* Format_gn_grid_cell(char* out, size_t size, int32_t node, int32_t column, int32_t index)
{
    if (!out || size == 0)
        return out;
    Format_text(out, size, "%s", "  ?");
    if (node == 0 || index < 0)
        return out;
    const int32_t slot = Node_slot_number(node);
    const DEVICE_SLOT* s = Dev_slot(slot);
    if (!s) {
        out[0] = '\0';
        return out;
    }
    if (!s->grid_marker)
        return out;
    int32_t p = 0;
    if (Slot_category(slot) & CATEGORY_RACK) {
        p = column == GRID_TAG_COLUMN14 ? pv::octl_status_overview_val(node - 1, 0) : Tag_of_column(s, column);
        if ((column == GRID_STATUS_COLUMN || column == GRID_DRIVE_STATUS_COLUMN) && Special_drive_with_status(slot))
            return Format_gn_param_value(out, size, node, p - 1);
    } else {
        if (In(column, GRID_VALUE_COLUMN_FIRST, GRID_VALUE_COLUMN_LAST))
            return Format_gn_param_value(out, size, node, Dev_grid_column(s, column) - 1);
        p = Dev_grid_column(s, index + GRID_ROW_COLUMN_BASE);
    }
    int32_t kind = 0;
    Format_gn_field_value(node - 1, slot - 1, p - 1, &kind);
    const char* t = field_value.mmi_fld_text;
    if (!t[0]) {
        out[0] = '\0';
        return out;
    }
    while (t[0] == ' ' && t[1] == ' ')
        ++t;
    Format_text(out, size, "%s", t);
    return out;
}

int32_t Current_gn_device_slot()
{
    int32_t pnum = rfgn_addr;
    if (current_screen_moi == SCREEN_PACK || current_screen_moi == SCREEN_PACK_GRID)
        pnum = rfgn_pack;
    else if (current_screen_moi == SCREEN_DRIVE || current_screen_moi == SCREEN_DRIVE_GRID)
        pnum = rfgn_drive;
    BDPT_REC rec{};
    if (Db_getbp(&rec, pnum, DB_IDX_VECTOR, cur_dim) != 0)
        return 0;
    return Node_slot_number(rec.point);
}

void Gn_queue_stale_param(uint8_t* payload, size_t size, int32_t node, uint8_t* count, int32_t q)
{
    if (!payload || !count || node == 0 || q == 0 || !In(node, 1, NODE_SLOTS) || !In(q, 1, DEVICE_PARM_COUNT))
        return;
    const int64_t read_at = pv::octl_generic_timestamp(node - 1, q - 1);
    if (read_at + GN_STALE_SECONDS >= static_cast<int64_t>(pv::syst_current_tot_sec()))
        return;
    const size_t at = 2 + 2 * static_cast<size_t>(*count);
    if (at + 1 >= size || *count == UINT8_MAX)
        return;
    payload[at] = static_cast<uint8_t>(q >> 8);
    payload[at + 1] = static_cast<uint8_t>(q);
    ++*count;
}

// ---------------------------------------------------------------------------------------------
// Condenser averaging, meters and analog points.

void Condenser_avg_sensor_name()
{
    if (!global_v_fld)
        return;
    const int32_t rk = cur_dim[DK_RK], in = Avg_input();
    char name[NAME_SIZE] = {};
    if (In(in, 1, AVG_INPUTS))
        Db_gets(name, anlg_name, Avg_sensor_pnum(rk, in), rk, in);
    Fv_text_kind(name);
}

void Condenser_avg_sensor_val()
{
    if (!global_v_fld)
        return;
    const int32_t rk = cur_dim[DK_RK], in = Avg_input();
    if (!In(in, 1, AVG_INPUTS))
        return;
    const bool temp = Avg_is_temperature(rk, in);
    float v = 0;
    Db_getf(&v, anlg_current_value, Avg_sensor_pnum(rk, in), rk, in);
    char text[LINE];
    Format_text(text, sizeof text, "%5.1f %s", Shown(v, temp ? DBT_F2DEGF : DBT_F2PSI), temp ? Temp_unit_name() : Press_unit_name());
    Fv_text_kind(text);
}

void Condenser_avg_sensor_excluded()
{
    if (!global_v_fld)
        return;
    const int32_t rk = cur_dim[DK_RK], in = Avg_input();
    if (Cond_avg_sensor_excluded()) {
        Fv_text_kind(Phrase_text(FPH_Excluded_));
        return;
    }
    if (!In(in, 1, AVG_INPUTS))
        return;
    if (Avg_is_temperature(rk, in)) {
        Fv_text_kind(" ");
        return;
    }
    float psig = 0;
    Db_getf(&psig, anlg_current_value, rfcd_avg_cond_pres, rk, in);
    const float sat = Refr_psig_to_temp(Db_getval(refr_refrigerant, rk), psig);
    char text[LINE];
    Format_text(text, sizeof text, "%5.1f %s", Shown(sat, DBT_F2DEGF), Temp_unit_name());
    Fv_text_kind(text);
}

void Get_WNP_power_factor()
{
    if (!global_v_fld)
        return;
    const double v = Db_getfval(emon_wnp_pfavg, cur_dim[DK_EM]) / 100.0;
    Fv_real(v, FV_MIN_NONE);
    Fv_printf("%5.3f", v);
}

void Get_Meter_value_D1000()
{
    if (!global_v_fld)
        return;
    const int32_t q = Db_getval(octl_generic_param_list, Field_ordinal());
    const int32_t node = Node_position(emgn_addr, cur_dim[DK_EM]);
    const double v = Gn_raw(node, q) / 1000.0;
    char text[LINE];
    Format_text(text, sizeof text, "%7.3f", v);
    Fv_text_kind(text);
}

void Compressor_cap_info()
{
    if (!global_v_fld)
        return;
    const int32_t sg = cur_dim[DK_SG], cp = cur_dim[DK_CP];
    char text[LINE];
    Format_text(text, sizeof text, "%0.1f%s ", Db_getfval(rfcp_btus, sg, cp), List_entry_text(LIS_CAPACITY_TYPE, pv::rfsg_capacity_type()));
    const int32_t unloaders = Db_getval(rfcp_num_of_unld, sg, cp);
    if (unloaders != 0) {
        size_t len = std::strlen(text);
        Format_text(text + len, sizeof text - len, "( %s ", Phrase_text(FPH_Unloaders));
        for (int32_t u = 1; u <= unloaders; ++u) {
            len = std::strlen(text);
            int32_t pct = 0;
            if (Db_get(DB_INT, &pct, rfcp_unld_pct, sg, cp, u) != 0)
                break;   // past the unloaders a compressor has
            Format_text(text + len, sizeof text - len, "%d%% ", pct);
        }
        len = std::strlen(text);
        Format_text(text + len, sizeof text - len, ")");
    }
    Fv_text_kind(text);
}

void Get_dimmer_limit()
{
    if (!global_v_fld)
        return;
    constexpr int32_t VALUE_TYPE_INVERSE = 92, VALUE_TYPE_HALF = 93;
    const int32_t row = Field_ordinal();
    const int32_t pnum = row == 1 ? lite_dimmer_max_output : row == 2 ? lite_dimr_max_out_in_nsb : lite_dimmer_min_output;
    const double x = Db_getval(pnum, DB_IDX_VECTOR, cur_dim);
    const int32_t t = Db_getval(anlg_value_type, lite_dimmer, DB_IDX_VECTOR, cur_dim);
    const double v = t == VALUE_TYPE_INVERSE ? 10 - x / 10 : t == VALUE_TYPE_HALF ? x * 5 / 100 : x / 10;
    char text[LINE];
    Format_text(text, sizeof text, "%0.1f", v);
    Fv_text_kind(text);
    field_value.mmi_fld_value.d = v;
}

void Get_auto_defrost_sched_error()
{
    if (!global_v_fld)
        return;
    switch (Db_getval(rfct_defr_auto_error, cur_dim[DK_SG])) {
    case 1: Fv_text_kind(Phrase_text(FPH_Exceeded_concurrent_defrost_limit_)); return;
    case 2: Fv_text_kind(Phrase_text(FPH_Failed_to_auto_configure_circuit_s_)); return;
    default: Fv_text_kind(" "); return;
    }
}

void Get_analog_units()
{
    if (!global_v_fld)
        return;
    constexpr int32_t LIGHT_TYPE_FIRST = 13, LIGHT_TYPE_LAST = 15;
    DB_ARGS args{};
    if (!Analog_row_args(&args, true))
        return;
    Get_mmi_float_fld_args(anlg_current_value, args);
    uint8_t row = 0;
    const int32_t unit = Db_vget_units(&row, anlg_current_value, args);
    const int32_t type = Row_point_int(anlg_value_type, Row_entry());
    if (In(type, LIGHT_TYPE_FIRST, LIGHT_TYPE_LAST))
        Fv_text(Phrase_text(pv::lite_photo_display_type() ? FPH_fc : FPH_PERCENT));
    else
        Fv_text(Unit_text(unit));
}

void Get_analog_val()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    DB_ARGS args{};
    if (Analog_row_args(&args, true))
        Get_mmi_float_fld_args(f->pnum, args);
}

void Get_analog_man()
{
    if (!global_v_fld)
        return;
    constexpr int32_t OVERRIDE_STORED_MANUAL = 2;
    const int32_t v = Row_point_int(anlg_override_status, Row_entry());
    Fv_int(v == OVERRIDE_STORED_MANUAL ? 1 : v, 0);
}

void Get_lighting_timeout()
{
    if (!global_v_fld)
        return;
    constexpr int32_t STATUS_TIMED_ON = 9, STATUS_OVERRIDE = 4, STATUS_DELAY = 14;
    const int32_t z = cur_dim[DK_LZ];
    int64_t left = 0;
    switch (Db_getval(lite_zone_status, z)) {
    case STATUS_TIMED_ON: left = static_cast<int64_t>(Db_getval(lite_timed_on_stop, z)) - pv::syst_current_tot_sec(); break;
    case STATUS_OVERRIDE: left = Lite_zone_timer_left(z, 0); break;
    case STATUS_DELAY: left = Lite_zone_timer_left(z, 1); break;
    default: break;
    }
    if (left < 0)
        left = 0;
    char text[LINE];
    Format_text(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(left / 3600), static_cast<long long>(left % 3600 / 60),
                static_cast<long long>(left % 60));
    Fv_text_kind(text);
}

void Get_software_alarm_suspension()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    const int32_t v = field_value.mmi_fld_value.i;
    field_value.mmi_fld_value.i = v == 1 || v == 3 ? 1 : 0;
}

namespace {
// The point of entry list_dim1 of list_mmi_bp (its count in the first element).
int32_t Step_point() { return List_byte(list_mmi_bp, pv::list_dim1() + 1); }
}  // namespace

void Get_anlg_step_parms()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    Fv_int(Db_getval(f->pnum, DB_IDX_POINT, Step_point()), 0);
}

void Get_anlg_AO_predef_parms()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f || !current_screen)
        return;
    constexpr int32_t GROUP_POINTS = 1, GROUP_SETUP = 11;
    if (current_screen->group != GROUP_POINTS && current_screen->group != GROUP_SETUP)
        return;
    int32_t v = Db_getval(f->pnum, DB_IDX_POINT, Step_point());
    if (f->pnum == anlg_ao_predef_value)
        v /= 10;
    Fv_int(v, 0);
}

void Get_carrier_status()
{
    if (!global_v_fld)
        return;
    constexpr double NO_READING = 3276;
    Get_mmi_fld_ignoring_override();
    if (!In(Field_ordinal(), 1, 12))
        return;
    const double v = (field_value.mmi_fld_kind & FV_KIND_CLASS) == FV_INT ? field_value.mmi_fld_value.i : field_value.mmi_fld_value.d;
    char text[LINE];
    if (v >= NO_READING)
        Format_text(text, sizeof text, "%s", Phrase_text(FPH_N_A));
    else
        Format_text(text, sizeof text, "%5.1f", v);
    Fv_text(text);
}

void Get_sat_evap_2_speed_target()
{
    if (!global_v_fld)
        return;
    constexpr int32_t SECOND_FAN = 2;
    double diff = 0;
    if (cur_dim[DK_FN] == SECOND_FAN) {
        Get_mmi_float_fld(rfcd_staging_diff, DB_IDX_VECTOR, cur_dim);
        diff = field_value.mmi_fld_value.d;
    }
    Get_mmi_float_fld(rfcd_target_temp, DB_IDX_VECTOR, cur_dim);
    field_value.mmi_fld_value.d += diff;
}

void Get_WCC_pump_status()
{
    if (!global_v_fld)
        return;
    constexpr int32_t SWITCH_STOPPING = 2, SWITCH_STARTING = 3;
    Get_mmi_fld();
    const int32_t state = Db_getval(rfcd_wcc_pump_switch_state, cur_dim[DK_RK]);
    const uint8_t changing = state == SWITCH_STOPPING || state == SWITCH_STARTING ? 1 : 0;
    if (changing != wcc_pump_changing) {
        wcc_pump_changing = changing;
        extra_refresh = EXTRA_REFRESH_LEVEL;
    }
}

void Get_display_status()
{
    if (global_v_fld)
        Fv_text_kind(Phrase_text(lcd.display_state == LCD_DISPLAY_REAL ? FPH_Real : FPH_Virtual));
}

void Get_mac_address()
{
    if (!global_v_fld)
        return;
    char text[LINE];
    Format_text(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", pv::ethe_mac_address(0), pv::ethe_mac_address(1), pv::ethe_mac_address(2),
                pv::ethe_mac_address(3), pv::ethe_mac_address(4), pv::ethe_mac_address(5));
    Fv_text_kind(text);
}

void Get_mac_address_char()
{
    if (!global_v_fld)
        return;
    const int32_t e = Mmi_page_index() * flds_per_page + Field_ordinal() - 1;
    if (!In(e, 0, MAC_BYTES - 1))
        return;
    char text[8];
    Format_text(text, sizeof text, "%02X", pv::ethe_mac_address(e));
    Fv_text_kind(text);
}

void Get_editable_ip_address()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    field_value.mmi_fld_edit_cb = Ip_address_edit_cb;
    field_value.mmi_fld_kind = FV_DIGITS;
}

void Get_evap()
{
    if (!global_v_fld)
        return;
    const int32_t sg = cur_dim[DK_SG];
    BDPT_REC rec{};
    if (current_screen_moi == SCREEN_PACK_GRID) {
        Db_getbp(&rec, rfgn_pack, sg);
    } else if (current_screen_moi == SCREEN_DRIVE_GRID) {
        Db_getbp(&rec, rfgn_drive, sg, cur_dim[DK_RFDRV]);
    } else {
        Db_getbp(&rec, rfgn_addr, sg, cur_dim[DK_CT], 1);
        if (!(Slot_category(Node_slot_number(rec.point)) & CATEGORY_EVAPORATOR)) {
            rec = BDPT_REC{};
            Db_getbp(&rec, rfgn_addr, sg, cur_dim[DK_CT], cur_dim[DK_CA]);
        }
    }
    const int32_t node = In(rec.point, 1, NODE_SLOTS) ? rec.point : 0;
    const int32_t slot = Node_slot_number(node);
    char text[LINE];
    if (slot) {
        char device[NAME_SIZE] = {};
        Db_gets(device, octl_generic_device_name, slot);
        Bdpt_to_text(&rec);
        Format_text(text, sizeof text, "%s - %s", rec.text, device);
    } else {
        Format_text(text, sizeof text, "%s", Phrase_text(FPH_Not_configured));
    }
    int32_t rank = 0;
    for (int32_t k = 1; k <= node; ++k)
        if (Slot_category(Node_slot_number(k)) & (CATEGORY_EVAPORATOR | CATEGORY_RACK))
            ++rank;
    Fv_int(rank - 1, FV_MIN_NONE);
    Fv_text(text);
}
