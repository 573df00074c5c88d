#include "Mmi/dynlist.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Mmi/drawtext.h"
#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/keycodes.h"
#include "Mmi/keydisp.h"
#include "Mmi/listedit.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/nodesvc.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/devcategory.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"

char selpop_title[SELPOP_TEXT_SIZE];
char selpop_choice[SELPOP_TEXT_SIZE];

namespace {

constexpr int32_t LINE_MAX = LISTBOX_LINE_SIZE - 1;   // 40 characters
constexpr int32_t NAME_SIZE = 64;                     // room for any name parameter and more
constexpr int32_t ADDRESS_COLUMN_MIN_WIDTH = 22;      // narrower point lists have no address
constexpr int32_t SLOT_FIRST = 1, SLOT_LAST = 10;
constexpr int32_t DROP_TEXT = 17;
constexpr int32_t DEVICE_NAME_CUT = 13;
constexpr int32_t GN_NODES = DIM_SIZE_OCTL;
// Bits 0 and 1 of the first category word.
constexpr uint16_t CATEGORY_EVAPORATORS = DEV_CATEGORY1_EVAPORATOR | DEV_CATEGORY1_PACK;
constexpr int32_t RACKS = DIM_SIZE_RK;
constexpr int32_t SUCTION_GROUPS = DIM_SIZE_SG;
constexpr int32_t RELAYS_PER_ZONE = 8;
constexpr int32_t LITE_NAME_CUT = 15;
constexpr int32_t ZONE_TYPE_LP = 0;
constexpr int32_t ZONE_TYPE_CH = 2;
constexpr int32_t HELP_ROW_LIMIT = 22;
constexpr int32_t CIRCUIT_NAME_WIDTH = 15;
constexpr int32_t DEWPOINT_GLOBAL = 1, DEWPOINT_CIRCUIT = 2;
constexpr int32_t IP_TEXT = 15;                       // "nnn.nnn.nnn.nnn"
constexpr int32_t IP_GROUPS = 4;
constexpr int32_t IP_GROUP_COLUMNS = 3;
constexpr const char* IP_TEMPLATE = "   .   .   .   ";
constexpr const char* NOT_CFG = "not cfg";
constexpr const char* UNKNOWN_LINE = "?????";
constexpr MMI_ID SCREEN_METER_CONFIG = SCN_12_0502;
constexpr MMI_ID SCREEN_VOZ_EVAP_CFG = SCN_01_1059;
constexpr MMI_ID SCREEN_EVAP_OVERVIEW_GRID = SCN_01_0280;
constexpr MMI_ID GET_SELPOP_TITLE = GEF_Get_selpop_title;
constexpr MMI_ID LIST_LIGHTING_ZONE = LIS_LIGHTING_ZONE;
constexpr MMI_ID LIST_SUCTION_ID = LIS_SUCTION_ID;
constexpr MMI_ID LIST_CASE_FIXTURE_NAME = LIS_CASE_FIXTURE_NAME;

// The first indexes of Dynlist_bp_fill that name a list of their own.
constexpr uint16_t BP_LIST_PHASE_LOSS = 3905;
constexpr uint16_t BP_LIST_OVERRIDE = 1339;
constexpr uint16_t BP_LIST_SUCTION = 3251;
constexpr uint16_t BP_LIST_GSP = SCN_01_1055;
constexpr uint16_t BP_LIST_USER_POINT = 9999;
constexpr int32_t USER_POINT_DEWPOINTS = 5;

// ---------------------------------------------------------------------------------------------
// What every callback shares

SCREEN_FIELD* Field() { return Edit_field(); }
bool Editing() { return edit_mode == EDIT_RUNNING; }
int32_t Field_width() { return Field() ? Field()->width : 0; }
int32_t Field_value() { return edit_value.mmi_fld_value.i; }
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// The field's row on a paged list: ordinal + page index x rows per page.
int32_t Page_row()
{
    const SCREEN_FIELD* f = Field();
    return (f ? f->ordinal : 0) + Mmi_page_index() * flds_per_page;
}

void Copy(char* out, int32_t size, const char* text) { Str_copy_dbcs(out, text ? text : "", size - 1); }

// Finishes a build: the count (at most 255) and the current entry (0 when not below the count).
void Built(int32_t count, int32_t current, int32_t width)
{
    choice_count = Clamp(count, 0, CHOICE_MAX);
    choice_index = current >= 0 && current < choice_count ? current : 0;
    choice_width = width;
}

// One list: its entries' texts and values; the entry that means nothing (-1 none).
struct DYN_LIST {
    void (*build)();
    void (*text)(int32_t entry, char* out, int32_t size);
    int32_t (*value)(int32_t entry);
    int32_t (*none_entry)();
};

int32_t Value_is_index(int32_t entry) { return entry; }
int32_t Value_in_slot(int32_t entry) { return entry >= 0 && entry < CHOICE_MAX ? choice_values[entry] : 0; }
int32_t None_is_first() { return 0; }
int32_t No_none() { return -1; }

// The visible lines, the field value and the field text.
void Write_lines(const DYN_LIST& l)
{
    if (choice_count < 1)
        return;
    edit_value.mmi_fld_value.i = l.value(choice_index);
    for (int32_t j = 0; j < list_box.rows && j < LISTBOX_LINES; ++j) {
        char text[LISTBOX_LINE_SIZE * 2] = {};
        l.text(list_box.item[j], text, sizeof text);
        Copy(list_box.text[j], LINE_MAX + 1, text);
    }
    if (list_box.selection >= 0 && list_box.selection < LISTBOX_LINES)
        Copy(edit_value.mmi_fld_text, FV_TEXT_SIZE, list_box.text[list_box.selection]);
}

// '0' and Del choose the entry that means nothing; outside an edit the choice is stored at once.
void Choose(const DYN_LIST& l, int32_t entry)
{
    if (entry < 0 || entry >= choice_count)
        return;
    choice_index = entry;
    edit_value.mmi_fld_value.i = l.value(entry);
    if (!Editing()) {
        char text[LISTBOX_LINE_SIZE * 2] = {};
        l.text(entry, text, sizeof text);
        Text_justify(edit_value.mmi_fld_text, text, 0, Clamp(Field_width(), 1, LINE_MAX));
        key_pressed = KEY_ENTER;
    }
}

void Run(const DYN_LIST& l, int32_t command)
{
    switch (command) {
    case DYN_BUILD:
        l.build();
        break;
    case DYN_LINES:
        Write_lines(l);
        break;
    case KEY_DIGIT_0:
    case KEY_DELETE:
        Choose(l, l.none_entry());
        break;
    default:
        break;
    }
}

// The address text of a point of a kind, "" for none.
void Address_text(char* out, int32_t size, BDPT_KIND kind, int32_t point)
{
    BDPT_REC rec{};
    Bdpt_lookup(&rec, kind, point);
    Bdpt_to_text(&rec);
    Copy(out, size, rec.text);
}

// The name of a point of a kind.
void Point_name(char* out, int32_t size, BDPT_KIND kind, int32_t point)
{
    char name[NAME_SIZE] = {};
    if (kind <= BDPT_KIND_LAST)
        Db_gets(name, POINT_KIND_DEF[kind].name_pnum, DB_IDX_POINT, point);
    Copy(out, size, name);
}

// "%-6.6s " of the address, then the name from the eighth character.
void Address_and_name(char* out, int32_t size, const char* address, const char* name)
{
    std::snprintf(out, static_cast<size_t>(size), "%-6.6s %s", address, name);
}

bool Slot_ok(int32_t slot) { return slot >= SLOT_FIRST && slot <= SLOT_LAST; }

// The device slot of a generic node (1-120), 0 none; the node's value of device parameter parm.
int32_t Node_slot(int32_t node) { return node >= 1 && node <= GN_NODES ? pv::octl_generic_file_idx(node - 1) : 0; }
int32_t Node_value(int32_t node, int32_t parm)
{
    constexpr int32_t DEVICE_PARMS = 300;
    if (node < 1 || node > GN_NODES || parm < 1 || parm > DEVICE_PARMS)
        return 0;
    return pv::octl_generic_value(node - 1, parm - 1);
}

// ---------------------------------------------------------------------------------------------
// Sub-lists of the field's list table

struct SUBLIST_STATE {
    const uint16_t* phrases;
    int32_t first;
    int32_t count;
};
SUBLIST_STATE sublist{};

MMI_ID Sublist_phrase(int32_t entry)
{
    if (entry < 0 || entry >= choice_count || !sublist.phrases)
        return 0;
    const int32_t k = choice_values[entry] - sublist.first;
    return k >= 0 && k < sublist.count ? sublist.phrases[k] : 0;
}

// ---------------------------------------------------------------------------------------------
// Points

// The kind whose names the lines show; BP_KIND_DEWPOINTS the dewpoints, which are no points.
constexpr BDPT_KIND BP_KIND_DEWPOINTS = BDPT_KIND_INVALID;
BDPT_KIND bp_kind = BDPT_KIND_SI;

void Bp_build()
{
    const SCREEN_FIELD* f = Field();
    uint8_t list[CHOICE_MAX + 1] = {};
    int32_t n = 0;
    const auto add = [&](int32_t point) {
        if (point >= 1 && point <= UINT8_MAX && n < CHOICE_MAX)
            list[1 + n++] = static_cast<uint8_t>(point);
    };
    const auto all_of = [&](BDPT_KIND kind, const char* pattern) {
        uint8_t found[CHOICE_MAX + 1] = {};
        Bdpt_list_by_name(found, sizeof found, kind, nullptr, pattern);
        for (int32_t i = 0; i < found[0]; ++i)
            add(found[1 + i]);
    };
    bp_kind = BDPT_KIND_SI;
    switch (f ? f->bnum : 0) {
    case BP_LIST_PHASE_LOSS:
        bp_kind = BDPT_KIND_OI;
        for (int32_t k = 1; k <= Db_getval(hvac_num_phase_loss_monitors); ++k)
            add(Db_getval(hvac_mntr_phloss_real_point, k));
        break;
    case BP_LIST_OVERRIDE:
        bp_kind = BDPT_KIND_OI;
        all_of(BDPT_KIND_OI, "MS");
        break;
    case BP_LIST_SUCTION:
        for (int32_t sg = 1; sg <= SUCTION_GROUPS; ++sg)
            add(Db_getval(rfsg_sctn_psi, sg));
        break;
    case BP_LIST_GSP:
        bp_kind = BDPT_KIND_OI;
        all_of(BDPT_KIND_OI, "");
        break;
    case BP_LIST_USER_POINT: {
        const int32_t type = Db_getval(mis_ucs_point_type, f->ordinal);
        static constexpr BDPT_KIND kinds[] = {BDPT_KIND_INVALID, BDPT_KIND_OI, BDPT_KIND_RO, BDPT_KIND_SI, BDPT_KIND_VO};
        if (type >= 1 && type <= 4) {
            bp_kind = kinds[type];
            all_of(bp_kind, "");
        } else if (type == USER_POINT_DEWPOINTS) {
            bp_kind = BP_KIND_DEWPOINTS;
            add(DEWPOINT_GLOBAL);
            add(DEWPOINT_CIRCUIT);
        }
        break;
    }
    default:
        all_of(BDPT_KIND_SI, "");
        break;
    }
    // Entry 0 is "Not configured"; entry e is the e-th point (the last ones beyond 255 entries are
    // dropped).
    if (n > CHOICE_MAX - 1)
        n = CHOICE_MAX - 1;
    choice_values[0] = 0;
    int32_t current = 0;
    for (int32_t e = 1; e <= n; ++e) {
        choice_values[e] = list[e];
        if (current == 0 && list[e] == Field_value())
            current = e;
    }
    Built(n + 1, current, Field_width());
}

void Bp_text(int32_t entry, char* out, int32_t size)
{
    const bool address = Field_width() >= ADDRESS_COLUMN_MIN_WIDTH;
    const int32_t point = Value_in_slot(entry);
    char addr[LISTBOX_LINE_SIZE] = {};
    char name[LISTBOX_LINE_SIZE] = {};
    if (entry == 0) {
        Copy(name, sizeof name, Choice_text(CP_Not_configured));
    } else if (bp_kind == BP_KIND_DEWPOINTS) {
        Copy(name, sizeof name,
             Choice_text(point == DEWPOINT_GLOBAL    ? CP_Global_Dewpoint
                         : point == DEWPOINT_CIRCUIT ? CP_Circuit_Dewpoint
                                                     : CP_Error));
    } else {
        Point_name(name, sizeof name, bp_kind, point);
        Address_text(addr, sizeof addr, bp_kind, point);
    }
    if (address)
        Address_and_name(out, size, addr, name);
    else
        Copy(out, size, name);
}

// ---------------------------------------------------------------------------------------------
// Discharge and suction temperature sensors

constexpr uint16_t despht_parms[] = {rfsg_despht_in, rfsg_despht_out, rfsg_current_sctn_temp};

void Despht_build()
{
    const bool monitored = Db_getval(rfsg_mntr_sctn_temp_enabl, DB_IDX_VECTOR, cur_dim) != 0;
    Built(monitored ? 3 : 2, Field_value(), Field_width());
}

void Despht_text(int32_t entry, char* out, int32_t size)
{
    char name[NAME_SIZE] = {};
    if (entry >= 0 && entry < 3)
        Db_gets(name, anlg_name, despht_parms[entry], DB_IDX_VECTOR, cur_dim);
    Copy(out, size, name);
}

// ---------------------------------------------------------------------------------------------
// Generic nodes and device slots

int32_t plist_slot = 0, plist_list = 0;

void Plist_build()
{
    const int32_t r = Page_row();
    plist_slot = Db_getval(octl_generic_drop_list_file, r);
    plist_list = Db_getval(octl_generic_drop_list_idx, r);
    const int32_t count = Slot_ok(plist_slot) ? Mmi_drop_list_count(plist_slot, plist_list) : 0;
    Built(count, Field_value(), Field_width());
}

void Plist_text(int32_t entry, char* out, int32_t size)
{
    if (!Slot_ok(plist_slot)) {
        Copy(out, size, NOT_CFG);
        return;
    }
    char text[DROP_TEXT + 1] = {};
    Mmi_drop_list_text(text, sizeof text, plist_slot, plist_list, entry);
    Copy(out, size, text);
}

// The device parameter lists: the slot, whether the meter screen's own list is in force, and
// the address text every line starts with ("" none).
struct DEVICE_LIST {
    int32_t slot;
    bool meter_list;
    char address[LISTBOX_LINE_SIZE];
    bool with_address;
    bool not_configured_first;
};
DEVICE_LIST device_list{};

// The address text of input r of the node's control module (module 10 for inputs 1-8, 11 above).
void Module_input_text(char* out, int32_t size, int32_t node, int32_t r)
{
    BDPT_REC rec{};
    constexpr int32_t INPUTS_PER_MODULE = 8;
    constexpr int32_t FIRST_MODULE = 10;
    const int32_t module = r <= INPUTS_PER_MODULE ? FIRST_MODULE : FIRST_MODULE + 1;
    const int32_t input = r <= INPUTS_PER_MODULE ? r : r - INPUTS_PER_MODULE;
    rec.kind = BDPT_KIND_CTL;
    rec.node = static_cast<uint8_t>(node);
    rec.board = static_cast<uint8_t>(module);
    rec.channel = static_cast<uint8_t>(min_devpt[BDPT_KIND_SI] + Clamp(input, 1, INPUTS_PER_MODULE) - 1);
    Bdpt_to_text(&rec);
    Copy(out, size, rec.text);
}

void Device_build(int32_t slot, const char* address)
{
    const SCREEN_FIELD* f = Field();
    device_list.slot = slot;
    device_list.meter_list = Screen_on_stack(SCREEN_METER_CONFIG) != 0;
    device_list.not_configured_first = !f || f->pnum != octl_status_overview_val;
    device_list.with_address = device_list.not_configured_first && address;
    Copy(device_list.address, sizeof device_list.address, address ? address : "");
    int32_t count = 0;
    if (Slot_ok(slot))
        count = (device_list.meter_list ? Db_getval(octl_generic_num_param_list) : Mmi_device_parm_count(slot)) + 1;
    Built(count, Field_value(), Field_width());
}

void Device_text(int32_t entry, char* out, int32_t size)
{
    if (!Slot_ok(device_list.slot)) {
        Copy(out, size, NOT_CFG);
        return;
    }
    char name[LISTBOX_LINE_SIZE] = {};
    if (entry == 0) {
        Copy(name, sizeof name, Choice_text(device_list.not_configured_first ? CP_Not_configured : CP_Default));
    } else {
        const int32_t parm = device_list.meter_list ? Db_getval(octl_generic_param_list, entry) : entry;
        Mmi_device_parm_name(name, sizeof name, device_list.slot, parm);
    }
    if (!device_list.with_address) {
        Copy(out, size, name);
        return;
    }
    char cut[DEVICE_NAME_CUT + 1];
    Str_copy_pad_dbcs(cut, name, DEVICE_NAME_CUT);
    Address_and_name(out, size, device_list.address, cut);
}

void Generic_bdpt_build()
{
    char address[LISTBOX_LINE_SIZE] = {};
    Module_input_text(address, sizeof address, cur_dim[DK_OCTL], Page_row());
    Device_build(cur_dim[DK_DFILE], address);
}

void Monitor_bdpt_build()
{
    const SCREEN_FIELD* f = Field();
    const int32_t row = f ? f->ordinal : 0;
    const int32_t point = Db_getval(list_mmi_bp, row + 1);
    const BDPT_KIND kind = row == 1 ? BDPT_KIND_SI : BDPT_KIND_OI;
    const int32_t table = row == 1 ? dbsy_anlg_si_bdpt_num : dbsy_digi_oi_bdpt_num;
    BDPT_REC rec{};
    if (point >= 1 && point <= UINT8_MAX)
        Bdpt_decode_addr(&rec, kind, Db_getval(table, point));
    if (rec.kind != BDPT_KIND_CTL) {
        device_list = DEVICE_LIST{};
        Built(1, 0, Field_width());
        return;
    }
    BDPT_REC node{};
    Bdpt_decode_addr(&node, BDPT_KIND_GN, rec.node);
    Bdpt_to_text(&rec);
    Device_build(Node_slot(node.point), rec.text);
}

// The device list of the device library.
int32_t devices_first = 1;   // the entry of the first device: 1, or 2 after "Monitoring"

void Devices_build()
{
    devices_first = Db_getval(octl_generic_list_type) != 0 ? 2 : 1;
    Built(devices_first + Db_getval(octl_generic_list_num), Field_value(), Field_width());
}

void Devices_text(int32_t entry, char* out, int32_t size)
{
    char name[NAME_SIZE] = {};
    if (entry == 0)
        Copy(name, sizeof name, Choice_text(CP_None));
    else if (entry < devices_first)
        Copy(name, sizeof name, Choice_text(CP_Monitoring));
    else
        Db_gets(name, octl_generic_devlist_name, Db_getval(octl_generic_list_idx, entry - devices_first + 1));
    Copy(out, size, name);
}

void Devices_help()
{
    for (int32_t j = 0; j < list_box.rows && j < LISTBOX_LINES; ++j) {
        const int32_t e = list_box.item[j];
        char info[NAME_SIZE] = {};
        if (e <= 0)
            Copy(info, sizeof info, " ");
        else if (e < devices_first)
            Copy(info, sizeof info, Choice_text(CP_Monitoring));
        else
            Db_gets(info, octl_generic_devlist_info, Db_getval(octl_generic_list_idx, e - devices_first + 1));
        Copy(list_box.help[j], LISTBOX_LINE_SIZE, info);
    }
}

void Dir_build() { Built(1 + Db_getval(octl_dir_result_num, Mmi_uconn()), Field_value(), Field_width()); }

void Dir_text(int32_t entry, char* out, int32_t size)
{
    char name[NAME_SIZE] = {};
    if (entry == 0)
        Copy(name, sizeof name, Choice_text(CP_None));
    else
        Db_gets(name, octl_dir_result, entry, Mmi_uconn());
    Copy(out, size, name);
}

void Evaps_build()
{
    int32_t n = 0;
    for (int32_t node = 1; node <= GN_NODES && n < CHOICE_MAX; ++node) {
        const int32_t slot = Node_slot(node);
        if (Slot_ok(slot) && (Db_getval(octl_generic_category, slot, 1) & CATEGORY_EVAPORATORS))
            choice_values[n++] = node;
    }
    Built(n, Field_value(), Field_width());
}

void Evaps_text(int32_t entry, char* out, int32_t size)
{
    const int32_t node = Value_in_slot(entry);
    char addr[LISTBOX_LINE_SIZE] = {};
    Address_text(addr, sizeof addr, BDPT_KIND_GN, node);
    char name[NAME_SIZE] = {};
    Db_gets(name, octl_description, DB_IDX_POINT, node);
    if (!name[0])
        Db_gets(name, octl_name, DB_IDX_POINT, node);
    std::snprintf(out, static_cast<size_t>(size), "%s - %s", addr, name);
}

// ---------------------------------------------------------------------------------------------
// Start screens

constexpr CHOICE_PHRASE start_screens[] = {CP_Main_Menu, CP_HVAC,       CP_Lighting, CP_List_Points,
                                           CP_Evap_Overview, CP_Alarms, CP_User_Screen};
constexpr int32_t START_FIXED = sizeof start_screens / sizeof start_screens[0];

void Start_build()
{
    int32_t n = START_FIXED;
    int32_t racks = 0;
    const int32_t rack_limit = Db_getval(refr_num_of_racks);
    for (int32_t rack = 1; rack <= RACKS && racks < rack_limit; ++rack) {
        if (!Db_getval(refr_rack_exists, rack))
            continue;
        ++racks;
        const int32_t groups = Db_getval(refr_num_of_sctn_grps_per_rack, rack);
        for (int32_t slot = 1; slot <= groups && slot <= SUCTION_GROUPS && n < CHOICE_MAX; ++slot)
            choice_values[n++] = Db_getval(refr_sctn_grp_index, rack, slot);
    }
    Built(n, Field_value(), Field_width());
}

void Start_text(int32_t entry, char* out, int32_t size)
{
    if (entry < START_FIXED) {
        Copy(out, size, Choice_text(start_screens[entry >= 0 ? entry : 0]));
        return;
    }
    char name[NAME_SIZE] = {};
    Db_gets(name, rfsg_name, Value_in_slot(entry));
    Copy(out, size, name);
}

// ---------------------------------------------------------------------------------------------
// Control-method sensors

// Where sensor n of a method comes from.
enum SENSOR_SOURCE : uint8_t { SRC_GLOBAL, SRC_AH, SRC_SG_CT, SRC_LEAK };
struct SENSOR_METHOD {
    uint16_t pnum;                 // the field's parameter
    uint16_t count_pnum;           // the sensor count
    CHOICE_PHRASE fixed[4];
    uint8_t fixed_count;
    uint16_t ref;                  // the reference parameter of the sensors
    SENSOR_SOURCE source;
};
constexpr SENSOR_METHOD sensor_methods[] = {
    {hvac_calc_dept_use_humi_sens, hvac_num_humi_sensors, {CP_Min_Humidity, CP_Max_Humidity, CP_Average}, 3,
     glob_inside_humidity, SRC_GLOBAL},
    {rfct_humi_calc_method, hvac_num_humi_sensors, {CP_Min_Humidity, CP_Max_Humidity, CP_Average}, 3,
     glob_inside_humidity, SRC_GLOBAL},
    {hvac_calc_dept_use_temp_sens, hvac_num_zone_sensors, {CP_Min_Temp, CP_Max_Temp, CP_Average}, 3,
     hvac_zone_temp, SRC_AH},
    {hvac_cool_cntl_method, hvac_num_zone_sensors, {CP_Min_Temp, CP_Max_Temp, CP_Average}, 3, hvac_zone_temp,
     SRC_AH},
    {hvac_heat_cntl_method, hvac_num_zone_sensors, {CP_Min_Temp, CP_Max_Temp, CP_Average}, 3, hvac_zone_temp,
     SRC_AH},
    {hvac_retn_cntl_method, hvac_num_retn_sensors, {CP_Min_Temp, CP_Max_Temp, CP_Average}, 3,
     hvac_return_air_snsr, SRC_AH},
    {hvac_supp_cntl_method, hvac_num_supp_sensors, {CP_Min_Temp, CP_Max_Temp, CP_Average}, 3,
     hvac_supply_air_snsr, SRC_AH},
    {rfct_dept_sensor_to_use, hvac_num_dept_sensors, {CP_Min_dewpoint, CP_Max_dewpoint, CP_Average}, 3,
     glob_dewpoint_sensor, SRC_GLOBAL},
    {rfct_temp_cntl_method, rfct_num_of_sensors_per_circ, {CP_Min_Temp, CP_Max_Temp, CP_Average}, 3,
     rfct_case_temp, SRC_SG_CT},
    {rfct_defr_term_method, rfct_num_of_sensors_per_circ, {CP_All, CP_Any, CP_Average, CP_One_to_one}, 4,
     rfct_case_temp, SRC_SG_CT},
    {rfct_defr_fan_start_method, rfct_num_of_sensors_per_circ, {CP_All, CP_Any, CP_Average}, 3,
     rfct_anlg_defr_term, SRC_SG_CT},
    {lite_control_sensor, lite_num_photocells, {CP_Min, CP_Max, CP_Average}, 3, lite_shared_photo, SRC_GLOBAL},
    {rfct_leak_monitor, glob_leak_number_of_detectors, {CP_None}, 1, glob_leak_name, SRC_LEAK},
};

const SENSOR_METHOD* sensor_method = nullptr;
SENSOR_METHOD humidity_method{};   // the dewpoint variant of hvac_humi_cntl_method

const SENSOR_METHOD* Sensor_method_of(uint16_t pnum)
{
    if (pnum == hvac_humi_cntl_method) {
        const bool dewpoint = Db_getval(hvdh_cntl_mthd) != 0;
        humidity_method = dewpoint ? SENSOR_METHOD{hvac_humi_cntl_method, hvac_num_dept_sensors,
                                                   {CP_Min_dewpoint, CP_Max_dewpoint, CP_Average}, 3,
                                                   glob_dewpoint_sensor, SRC_GLOBAL}
                                   : SENSOR_METHOD{hvac_humi_cntl_method, hvac_num_humi_sensors,
                                                   {CP_Min_Humidity, CP_Max_Humidity, CP_Average}, 3,
                                                   glob_inside_humidity, SRC_GLOBAL};
        return &humidity_method;
    }
    for (const SENSOR_METHOD& m : sensor_methods)
        if (m.pnum == pnum)
            return &m;
    return nullptr;
}

int32_t Method_sensor_count(const SENSOR_METHOD& m)
{
    if (m.source == SRC_AH)
        return Db_getval(m.count_pnum, DB_IDX_VECTOR, cur_dim);
    if (m.source == SRC_SG_CT)
        return Db_getval(m.count_pnum, DB_IDX_VECTOR, cur_dim);
    return Db_getval(m.count_pnum);
}

void Sensor_build()
{
    const SCREEN_FIELD* f = Field();
    sensor_method = f ? Sensor_method_of(f->pnum) : nullptr;
    if (!sensor_method) {
        choice_count = 0;
        choice_index = 0;
        choice_width = 0;
        return;
    }
    const SENSOR_METHOD& m = *sensor_method;
    choice_count = Clamp(m.fixed_count + Method_sensor_count(m), 0, CHOICE_MAX);
    // The current entry is the parameter's own value, not compared with the count.
    choice_index = Db_getval(m.pnum, DB_IDX_VECTOR, cur_dim);
    choice_width = Field_width();
}

void Sensor_text(int32_t entry, char* out, int32_t size)
{
    if (!sensor_method) {
        Copy(out, size, UNKNOWN_LINE);
        return;
    }
    const SENSOR_METHOD& m = *sensor_method;
    if (entry < m.fixed_count) {
        Copy(out, size, Choice_text(m.fixed[entry >= 0 ? entry : 0]));
        return;
    }
    // Sensor n counted from 1; the leak detectors are named by their own names.
    const int32_t n = entry - m.fixed_count + 1;
    char name[NAME_SIZE] = {};
    uint16_t ref = m.ref;
    uint16_t name_pnum = anlg_name;
    if (m.pnum == rfct_defr_term_method) {
        const int32_t type = Db_getval(rfct_defr_term_type, DB_IDX_VECTOR, cur_dim);
        ref = type == 2 ? rfct_digi_defr_term : type == 0 ? rfct_anlg_defr_term : rfct_case_temp;
        if (type == 2)
            name_pnum = digi_name;
    }
    switch (m.source) {
    case SRC_GLOBAL:
        Db_gets(name, name_pnum, ref, n);
        break;
    case SRC_AH:
        Db_gets(name, name_pnum, ref, cur_dim[DK_AH], n);
        break;
    case SRC_SG_CT:
        Db_gets(name, name_pnum, ref, cur_dim[DK_SG], cur_dim[DK_CT], n);
        break;
    case SRC_LEAK:
        Db_gets(name, glob_leak_name, entry);
        break;
    }
    Copy(out, size, name);
}

// ---------------------------------------------------------------------------------------------
// Humidity sensors of a generic HVAC unit

int32_t humidity_which = 0;   // 1 inside, 2 outside, 0 none
int32_t humidity_count = 0;   // the inside list: humidity sensors before the dewpoint sensors
uint16_t outside_refs[2];

void Humidity_build()
{
    const SCREEN_FIELD* f = Field();
    humidity_which = f && (f->pnum == 1 || f->pnum == 2) ? f->pnum : 0;
    if (humidity_which == 0) {
        Built(0, 0, 0);
        return;
    }
    int32_t count = 1;
    if (humidity_which == 1) {
        humidity_count = Db_getval(hvac_num_humi_sensors);
        count += humidity_count + Db_getval(hvac_num_dept_sensors);
    } else {
        int32_t k = 0;
        if (Db_getval(hvdh_mntr_outside_humidity))
            outside_refs[k++] = hvdh_outside_humidity;
        if (Db_getval(hvdh_mntr_outside_dewpoint))
            outside_refs[k++] = hvdh_outside_dewpoint;
        count += k;
    }
    const int32_t slot = cur_dim[DK_DFILE];
    int32_t current = 0;
    if (Slot_ok(slot)) {
        const int32_t parm = Mmi_humidity_parm(slot, humidity_which);
        if (parm >= 1)
            current = Node_value(cur_dim[DK_OCTL], parm);
    }
    Built(count, current, Field_width());
}

void Humidity_text(int32_t entry, char* out, int32_t size)
{
    char name[NAME_SIZE] = {};
    if (entry <= 0)
        Copy(name, sizeof name, Choice_text(CP_None));
    else if (humidity_which == 1 && entry <= humidity_count)
        Db_gets(name, anlg_name, glob_inside_humidity, entry);
    else if (humidity_which == 1)
        Db_gets(name, anlg_name, glob_dewpoint_sensor, entry - humidity_count);
    else if (entry <= 2)
        Db_gets(name, anlg_name, outside_refs[entry - 1]);
    Copy(out, size, name);
}

// ---------------------------------------------------------------------------------------------
// Lighting zones

void Lite_build()
{
    // The list's second argument holds the panel's kind (Set_LP_unit writes it).
    const BDPT_KIND panel = Bdpt_kind_from_number(Db_getval(list_arg2, 1));
    const int32_t zone_type = panel == BDPT_KIND_LP ? ZONE_TYPE_LP : panel == BDPT_KIND_CH ? ZONE_TYPE_CH : -1;
    const int32_t zones = dim_kind[DK_LZ].count;
    int32_t n = 1;
    choice_values[0] = 0;
    for (int32_t z = 1; z <= zones && zone_type >= 0; ++z) {
        if (Db_getval(lite_zone_type, z) != zone_type)
            continue;
        const int32_t relays = Clamp(Db_getval(lite_num_of_relays, z), 0, RELAYS_PER_ZONE - 1);
        for (int32_t r = 1; r <= relays && n < CHOICE_MAX; ++r)
            choice_values[n++] = z * RELAYS_PER_ZONE + r;
    }
    const int32_t row = Field_row_entry(Field());
    const int32_t zone = panel == BDPT_KIND_LP ? Db_getval(lite_dererezid_zone, cur_dim[DK_LP], row)
                                           : Db_getval(lite_cutler_zone, cur_dim[DK_CH], row);
    int32_t current = 0;
    for (int32_t e = 1; e < n; ++e)
        if (choice_values[e] == zone)
            current = e;
    Built(n, current, Field_width());
}

void Lite_text(int32_t entry, char* out, int32_t size)
{
    if (entry <= 0) {
        Copy(out, size, Choice_text(CP_Not_configured));
        return;
    }
    const int32_t v = Value_in_slot(entry);
    const int32_t z = v / RELAYS_PER_ZONE, r = v % RELAYS_PER_ZONE;
    const MMI_ID phrase = List_entry_value(LIST_LIGHTING_ZONE, Db_getval(lite_zone_name_type, z));
    const bool edited = phrase != 0 && phrase == Choice_phrase(CP_User_Def_);
    char name[NAME_SIZE] = {};
    if (edited)
        Db_gets(name, lite_zone_edited_name, z);
    else
        Copy(name, sizeof name, Phrase_text(phrase));
    char suffix[16] = {};
    if (Db_getval(lite_num_of_relays, z) > 1) {
        if (edited)
            std::snprintf(suffix, sizeof suffix, " %c", 'a' + r - 1);
        else
            std::snprintf(suffix, sizeof suffix, " %d%c", static_cast<int>(z), 'a' + r - 1);
    }
    // The end of the name gives way to the suffix within 15 characters.
    const int32_t room = LITE_NAME_CUT - static_cast<int32_t>(std::strlen(suffix));
    char cut[NAME_SIZE];
    Str_copy_pad_dbcs(cut, name, room > 0 ? room : 0);
    std::snprintf(out, static_cast<size_t>(size), "%s%s", cut, suffix);
}

// ---------------------------------------------------------------------------------------------
// The selection dialog

// Sizes the dialog's first two fields for the pop-up and returns the entry width.
int32_t Size_popup(int32_t first_width, int32_t title_len)
{
    const int32_t i = dlg_v_fld_offset;
    const int32_t second = first_width > title_len + 2 ? first_width : title_len + 2;
    if (dialog_screen && i + 1 < cur_screen_def.field_count && i + 1 < SCREEN_FIELDS_MAX) {
        screen_fields[i].width = static_cast<uint8_t>(Clamp(first_width, 0, MMI_COLUMNS));
        screen_fields[i + 1].width = static_cast<uint8_t>(Clamp(second, 0, MMI_COLUMNS));
    }
    return Clamp(second, 1, MMI_COLUMNS);
}

// The title the get function of the pop-up's title field makes of selpop_title.
int32_t Popup_title_length()
{
    const FIELD_VALUE saved = field_value;
    SCREEN_FIELD* const keep = global_v_fld;
    Call_get_fn(GET_SELPOP_TITLE);
    global_v_fld = keep;
    int32_t n = static_cast<int32_t>(strnlen(field_value.mmi_fld_text, FV_TEXT_SIZE - 1));
    if (n == 0)
        n = static_cast<int32_t>(strnlen(selpop_title, SELPOP_TEXT_SIZE - 1));
    field_value = saved;
    return n;
}

void Select_text(int32_t, char* out, int32_t size) { Copy(out, size, Choice_text(CP_No_Selection_List)); }
int32_t Select_value(int32_t) { return 1; }

int32_t circuit_sg = 0;

// The name of circuit ct of the selected suction group, kept clear of the field value.
void Circuit_name(int32_t ct, char* out, int32_t size)
{
    const FIELD_VALUE saved = field_value;
    Format_evaporator_name(circuit_sg, ct);
    Copy(out, size, field_value.mmi_fld_text);
    field_value = saved;
}

void Circuit_text(int32_t entry, char* out, int32_t size) { Circuit_name(entry + 1, out, size); }
int32_t Circuit_value(int32_t entry) { return entry + 1; }

// ---------------------------------------------------------------------------------------------
// IP addresses

void Ip_expand(char* text)
{
    char out[IP_TEXT + 1];
    std::memcpy(out, IP_TEMPLATE, IP_TEXT + 1);
    int32_t group = 0, used = 0;
    for (const char* p = text; *p && p < text + FV_TEXT_SIZE; ++p) {
        if (*p == ' ')
            continue;
        if (*p == '.') {
            if (++group >= IP_GROUPS)
                break;
            used = 0;
            continue;
        }
        if (*p < '0' || *p > '9' || used >= IP_GROUP_COLUMNS)
            break;
        out[group * (IP_GROUP_COLUMNS + 1) + used++] = *p;
    }
    std::memcpy(text, out, IP_TEXT + 1);
}

void Ip_compact(char* text)
{
    char out[FV_TEXT_SIZE] = {};
    int32_t n = 0;
    bool digits = false;
    const auto end_group = [&] {
        if (!digits && n < IP_TEXT)
            out[n++] = '0';
        digits = false;
    };
    for (const char* p = text; *p && p < text + FV_TEXT_SIZE - 1; ++p) {
        if (*p == ' ')
            continue;
        if (*p == '.') {
            end_group();
            if (n < IP_TEXT)
                out[n++] = '.';
            continue;
        }
        if (*p < '0' || *p > '9')
            continue;
        if (*p == '0' && !digits)
            continue;   // leading zeros are dropped
        if (n < IP_TEXT)
            out[n++] = *p;
        digits = true;
    }
    end_group();
    while (n < IP_TEXT)
        out[n++] = ' ';
    out[IP_TEXT] = '\0';
    std::memcpy(text, out, IP_TEXT + 1);
}

const DYN_LIST bp_list{Bp_build, Bp_text, Value_in_slot, None_is_first};
const DYN_LIST despht_list{Despht_build, Despht_text, Value_is_index, No_none};
const DYN_LIST plist_list_def{Plist_build, Plist_text, Value_is_index, No_none};
const DYN_LIST generic_bdpt_list{Generic_bdpt_build, Device_text, Value_is_index, None_is_first};
const DYN_LIST monitor_bdpt_list{Monitor_bdpt_build, Device_text, Value_is_index, None_is_first};
const DYN_LIST devices_list{Devices_build, Devices_text, Value_is_index, None_is_first};
const DYN_LIST dir_list{Dir_build, Dir_text, Value_is_index, None_is_first};
const DYN_LIST evaps_list{Evaps_build, Evaps_text, Value_is_index, No_none};
const DYN_LIST humidity_list{Humidity_build, Humidity_text, Value_is_index, None_is_first};
const DYN_LIST lite_list{Lite_build, Lite_text, Value_in_slot, None_is_first};
const DYN_LIST select_list{[] {}, Select_text, Select_value, No_none};
const DYN_LIST circuit_list{[] {}, Circuit_text, Circuit_value, No_none};

// The phrase-built lists: '0' and Del choose the first entry whose phrase means nothing.
int32_t Start_none()
{
    for (int32_t e = 0; e < START_FIXED; ++e)
        if (Is_null_phrase(Choice_phrase(start_screens[e])))
            return e;
    return -1;
}
int32_t Sensor_none()
{
    if (!sensor_method)
        return -1;
    for (int32_t e = 0; e < sensor_method->fixed_count; ++e)
        if (Is_null_phrase(Choice_phrase(sensor_method->fixed[e])))
            return e;
    return -1;
}
const DYN_LIST start_list{Start_build, Start_text, Value_is_index, Start_none};
const DYN_LIST sensor_list_none{Sensor_build, Sensor_text, Value_is_index, Sensor_none};

}  // namespace

void Sublist_fill(int32_t command)
{
    const SCREEN_FIELD* f = Field();
    switch (command) {
    case DYN_BUILD: {
        const LIST_TABLE* t = f ? List_table(f->phrase_id) : nullptr;
        if (!t) {
            sublist = SUBLIST_STATE{};
            Built(0, 0, 0);
            return;
        }
        sublist = SUBLIST_STATE{t->phrase, t->first, t->phrase ? t->count : 0};
        const int32_t n = Clamp(sublist_len, 0, CHOICE_MAX);
        int32_t current = 0;
        for (int32_t e = 0; e < n; ++e)
            choice_values[e] = sublist_val[e];
        for (int32_t e = n - 1; e >= 0; --e)
            if (choice_values[e] == Field_value()) {
                current = e;
                break;
            }
        Built(n, current, Field_width());
        return;
    }
    case DYN_LINES:
        if (choice_count < 1)
            return;
        edit_value.mmi_fld_value.i = Value_in_slot(choice_index);
        for (int32_t j = 0; j < list_box.rows && j < LISTBOX_LINES; ++j) {
            char line[LISTBOX_LINE_SIZE];
            Str_copy_pad_dbcs(line, Phrase_text(Sublist_phrase(list_box.item[j])), Clamp(list_box.width, 0, LINE_MAX));
            Copy(list_box.text[j], LISTBOX_LINE_SIZE, line);
        }
        if (list_box.selection >= 0 && list_box.selection < LISTBOX_LINES)
            Copy(edit_value.mmi_fld_text, FV_TEXT_SIZE, list_box.text[list_box.selection]);
        return;
    case KEY_DIGIT_0:
    case KEY_DELETE:
        for (int32_t e = 0; e < choice_count; ++e) {
            if (!Is_null_phrase(Sublist_phrase(e)))
                continue;
            choice_index = e;
            edit_value.mmi_fld_value.i = choice_values[e];
            if (!Editing()) {
                Text_justify(edit_value.mmi_fld_text, Phrase_text(Sublist_phrase(e)), 0,
                             Clamp(Field_width(), 1, LINE_MAX));
                key_pressed = KEY_ENTER;
            }
            return;
        }
        return;
    default:
        return;
    }
}

void Dynlist_bp_fill(int32_t command) { Run(bp_list, command); }
void Dynlist_despht_fill(int32_t command) { Run(despht_list, command); }
void Dynlist_generic_plist_fill(int32_t command) { Run(plist_list_def, command); }
void Dynlist_generic_bdpt_fill(int32_t command) { Run(generic_bdpt_list, command); }
void Dynlist_monitor_bdpt_fill(int32_t command) { Run(monitor_bdpt_list, command); }
void Dynlist_dir_result_fill(int32_t command) { Run(dir_list, command); }
void Dynlist_evaps_fill(int32_t command) { Run(evaps_list, command); }
void Dynlist_start_screen_fill(int32_t command) { Run(start_list, command); }
void Dynlist_humidity_fill(int32_t command) { Run(humidity_list, command); }
void Dynlist_lite_fill(int32_t command) { Run(lite_list, command); }

void Dynlist_sensor_fill(int32_t command) { Run(sensor_list_none, command); }

void Dynlist_generic_device_fill(int32_t command)
{
    const SCREEN_FIELD* f = Field();
    Run(devices_list, command);
    list_box.help_cb = f && f->row < HELP_ROW_LIMIT ? Devices_help : nullptr;
    if (list_box.help_cb && Listbox_shown())
        Devices_help();
}

void Dynlist_select_fill(int32_t command)
{
    if (command == DYN_BUILD_DIALOG) {
        selpop_title[0] = '\0';
        const int32_t title = Popup_title_length();
        Copy(selpop_choice, SELPOP_TEXT_SIZE, Choice_text(CP_No_Selection_List));
        const int32_t width = Size_popup(static_cast<int32_t>(std::strlen(selpop_choice)), title);
        choice_values[0] = 1;
        Built(1, 0, width);
        return;
    }
    if (command == DYN_BUILD)
        return;
    Run(select_list, command);
    if (command == DYN_LINES)
        Copy(selpop_choice, SELPOP_TEXT_SIZE, edit_value.mmi_fld_text);
}

void Dynlist_circuit_fill(int32_t command)
{
    if (command == DYN_BUILD_DIALOG) {
        circuit_sg = cur_dim[DK_SG];
        Copy(selpop_title, SELPOP_TEXT_SIZE, Choice_text(CP_Circuit));
        const int32_t title = Popup_title_length();
        const int32_t width = Size_popup(CIRCUIT_NAME_WIDTH, title);
        int32_t n = Db_getval(rfct_num_of_circuits, circuit_sg);
        if (n < 1)
            n = 1;
        const int32_t current = cur_dim[DK_CT] >= 1 ? cur_dim[DK_CT] - 1 : 0;
        Built(n, current, width);
        Circuit_name(choice_index + 1, selpop_choice, SELPOP_TEXT_SIZE);
        return;
    }
    if (command == DYN_BUILD)
        return;
    Run(circuit_list, command);
    if (command == DYN_LINES)
        Copy(selpop_choice, SELPOP_TEXT_SIZE, edit_value.mmi_fld_text);
}

void Ip_address_edit_cb(int32_t direction)
{
    if (direction < 0)
        Ip_expand(edit_value.mmi_fld_text);
    else if (direction > 0)
        Ip_compact(edit_value.mmi_fld_text);
}

char* Fixture_name(char* out, size_t size, int32_t rack, int32_t sg, int32_t ct, int32_t* value)
{
    if (!out || size == 0)
        return out;
    const bool subcooler = Db_getval_of<rfct_type>(sg, ct) == RFCT_TYPE_SUBCOOLER;
    char name[NAME_SIZE] = {};
    if (subcooler) {
        Copy(name, sizeof name, Choice_text(CP_Subcooler));
    } else {
        const MMI_ID fixture = List_entry_value(LIST_CASE_FIXTURE_NAME, Db_getval(rfct_fixture_name_num, sg, ct));
        if (fixture != 0 && fixture == Choice_phrase(CP_User_Def_))
            Db_gets(name, rfct_edited_name, sg, ct);
        else
            Copy(name, sizeof name, Phrase_text(fixture));
    }
    char id[NAME_SIZE] = {};
    Db_gets(id, refr_racks_id, rack);
    const int32_t letter = Db_getval(rfsg_sctn_grps_id, sg);
    if (value)
        *value = letter;
    const int32_t number = subcooler ? Db_getval(rfct_subc_index, sg, ct) : ct;
    std::snprintf(out, size, "%s %s%s%d", name, id, List_entry_text(LIST_SUCTION_ID, letter), static_cast<int>(number));
    return out;
}

void Format_evaporator_name(int32_t sg, int32_t ct)
{
    char text[NAME_SIZE * 4] = {};
    char name[NAME_SIZE] = {};
    if (current_screen_moi == SCREEN_VOZ_EVAP_CFG) {
        const int32_t s = cur_dim[DK_SG], c = cur_dim[DK_CT], e = cur_dim[DK_CA];
        if (Db_get_assigned_bdpt(rfct_case_temp, s, c, e)) {
            Db_gets(name, anlg_name, rfct_case_temp, s, c, e);
        } else {
            for (uint16_t p : {rfct_mon_defr_oi, rfct_clean_oi, rfct_mon_digi_oi}) {
                if (Db_get_assigned_bdpt(p, s, c)) {
                    Db_gets(name, digi_name, p, s, c);
                    break;
                }
            }
        }
        Copy(text, sizeof text, name);
    } else if (current_screen_moi == SCREEN_EVAP_OVERVIEW_GRID) {
        Db_gets(name, octl_name, rfgn_addr, sg, ct, 1);
        if (name[0])
            Copy(text, sizeof text, name);
        else
            std::snprintf(text, sizeof text, "%s P%d-%02d", Choice_text(CP_Device), static_cast<int>(sg),
                          static_cast<int>(ct));
    } else {
        // The fixture name; the group's letter is the value.
        int32_t letter = 0;
        Fixture_name(text, sizeof text, cur_dim[DK_RK], sg, ct, &letter);
        field_value.mmi_fld_value.i = letter;
    }
    Copy(field_value.mmi_fld_text, FV_TEXT_SIZE, text);
}

void Dynlist_reset()
{
    std::memset(selpop_title, 0, sizeof selpop_title);
    std::memset(selpop_choice, 0, sizeof selpop_choice);
    sublist = SUBLIST_STATE{};
    bp_kind = BDPT_KIND_SI;
    plist_slot = plist_list = 0;
    device_list = DEVICE_LIST{};
    devices_first = 1;
    sensor_method = nullptr;
    humidity_which = humidity_count = 0;
    circuit_sg = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/dynlist", Dynlist_reset};
}
