// The alarm and history panels of one device: read_device_alarms walks the alarm log from the
// newest entry back and lists the entries whose source is the device; read_device_history_cfg
// selects the logged data points (LDPs) of the device (by its point, by the parameter they stand
// for, or by the history groups the history display uses) and describes each one.
#include "web/alarms/device_panels.h"

#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "http/xmlreq.h"
#include "Mmi/fieldval.h"
#include "Mmi/histsetup.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmtext.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/histcommon.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "kernel/util.h"
#include "nodes/devslot.h"
#include "web/engine/status_types.h"
#include "web/engine/page.h"
#include "web/engine/page_requests.h"
#include "web/common/gn_request_values.h"
#include "web/common/reply.h"
#include "web/history/requests.h"
#include "web/alarms/monitor_requests.h"
#include "web/common/user_checks.h"

#include <cstdio>
#include <cstring>

// The result of the latest selection: LDP numbers counted from 1, packed at the front, with the
// rest zero. Each search clears it first, so a caller must use the entries before it starts
// another search.
int32_t hist_found_points[FOUND_POINTS_MAX];

namespace {
// The first element is the number of slots that follow, so it must change whenever a slot is added
// or removed.
constexpr uint16_t history_cfg_slots[] = {12,      XK_START_POINT, XK_NODETYPE, XK_SINGLECFG, XK_BPIDX,
                                          XK_HIST_INDEX, XK_NODE, XK_OPTIMIZATION, XK_MOD, XK_POINT, XK_TAG,
                                          XK_CID, XK_VID};

constexpr int32_t ALARM_LOG_ENTRIES = 250;
constexpr int32_t ALARM_ACTIVE = 1;
constexpr int32_t ALARM_CLEARED = 0;
constexpr int32_t REF_OLDEST_START = 0x7fffffff;
constexpr const char* UNIT_SOURCE = "Unit";
constexpr int32_t POINT_MAX = DIM_SIZE_BPIDX;
constexpr int32_t TEXT_SIZE = XML_TEXT_SIZE;

// Node types of LDPs.
constexpr BDPT_KIND NT_DIGITAL_LAST = BDPT_KIND_DIGITAL_LAST;
constexpr BDPT_KIND NT_ANALOG_LAST = BDPT_KIND_BOARD_LAST;
constexpr BDPT_KIND NT_NODE_VALUE = BDPT_KIND_EM;
constexpr BDPT_KIND NT_GENERIC = BDPT_KIND_GN;
constexpr BDPT_KIND NT_PARAMETER = BDPT_KIND_INVALID;   // a parameter's LDP: no point kind
constexpr int32_t PTYPE_DIGITAL = 2;
constexpr int32_t PASSES = 2;
constexpr int32_t SLOT_FIRST = 1, SLOT_LAST = DEVICE_SLOT_COUNT;
constexpr int32_t METER_DEVICE_PARM = 4;
// The drive tag of the motor frequency.
constexpr int32_t DEV_TAG_DRIVE_MTR_HZ = 503;

// History group codes of the history display.
constexpr int32_t GROUP_CIRCUIT = 1, GROUP_SUCTION = 30, GROUP_CONDENSER = 32, GROUP_HVAC = 41, GROUP_ZONE = 61;

// The history parameter of a device slot a single-point selection shows, by the object's kind.
enum SLOT_HISTORY : uint8_t { SH_HVAC, SH_PACK, SH_EVAP, SH_DRIVE };

bool In(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }

// The page the request names by its handle; none without one.
const PAGE_DEF* Request_page(const XML_ARG* args)
{
    return Page_of_handle(static_cast<uint32_t>(Xml_kr_number(args, XK_TABLEADDRESS)));
}

// A request whose numbers were malformed: refused before anything is answered.
uint8_t Refuse_numbers()
{
    resp_error = XE_ATTRIBUTE_VALUE;
    return 0;
}

void Found_clear() { std::memset(hist_found_points, 0, sizeof hist_found_points); }

// The stored count, held within 0 and the table size. The searches use it to cap the number of
// matches and not as the last row to visit, because used slots may lie anywhere in the table.
int32_t Ldps_in_use_limit()
{
    const int32_t n = pv::hist_num_of_ldps();
    return n < 0 ? 0 : n > HIST_LDP_MAX ? HIST_LDP_MAX : n;
}

// A creation time of zero marks a free slot.
bool Slot_in_use(int32_t row) { return pv::hist_ldp_create_time(row) != 0; }

int32_t Device_parm_of_args(int32_t row)
{
    // The device parameter is split over two argument bytes, high byte first: arguments 1 and 4
    // give 256 + 4 = 260.
    return pv::hist_ldp_param_args(row, 1) << 8 | pv::hist_ldp_param_args(row, 2);
}

// What a slot stands for: its parameter and three indexes.
struct OWNER {
    int32_t pnum;
    int32_t index[3];
};

// Finds what an LDP logs. Meter values and parameters name their parameter in the LDP itself; for
// points, the first argument is a point number from 1, and the tables built at boot tell which
// parameter owns that point. A result with parameter 0 means that no owner was found.
OWNER Owner_of(int32_t row, BDPT_KIND kind, bool meter_value)
{
    const int32_t first = pv::hist_ldp_param_args(row, 0);
    if (kind == NT_NODE_VALUE || kind == NT_PARAMETER || (kind == NT_GENERIC && meter_value))
        return {pv::hist_ldp_param_num(row),
                {first, pv::hist_ldp_param_args(row, 1), pv::hist_ldp_param_args(row, 2)}};
    if (first < 1)
        return {0, {0, 0, 0}};
    const int32_t b = first - 1;
    if (kind <= NT_DIGITAL_LAST)
        return {pv::boot_digi_pnum(b), {pv::boot_digi_dim1(b), pv::boot_digi_dim2(b), pv::boot_digi_dim3(b)}};
    // This test relies on the digital kinds having returned above, since they are also below the
    // analog limit.
    if (kind <= NT_ANALOG_LAST)
        return {pv::boot_anlg_pnum(b), {pv::boot_anlg_dim1(b), pv::boot_anlg_dim2(b), pv::boot_anlg_dim3(b)}};
    if (b >= GN_NODE_COUNT)
        return {0, {0, 0, 0}};
    return {pv::boot_octl_pnum(b), {pv::boot_octl_dim1(b), pv::boot_octl_dim2(b), pv::boot_octl_dim3(b)}};
}

// The selection vector of the history set-ups for the duration of one selection.
class CUR_DIM_SCOPE {
public:
    CUR_DIM_SCOPE() : saved_(cur_dim) {}
    // The destructor puts the vector back on each way out of the scope. Copying is forbidden
    // because a second object would restore it a second time, perhaps after others had changed it.
    ~CUR_DIM_SCOPE() { cur_dim = saved_; }
    CUR_DIM_SCOPE(const CUR_DIM_SCOPE&) = delete;
    CUR_DIM_SCOPE& operator=(const CUR_DIM_SCOPE&) = delete;

private:
    DIMS_VECTOR saved_;
};

bool Group_member(HIST_GROUP_SETUP setup, int32_t ldp, int32_t category, int32_t pass)
{
    // The set-up functions belong to the history display, so a device panel offers the same points
    // as that display for the same category and selection vector.
    switch (setup) {
    case HGS_CASE: return Setup_case_history_points(ldp, category, pass);
    case HGS_RACK: return Setup_rack_history_points(ldp, category, pass);
    case HGS_HVAC: return Setup_hvac_history_points(ldp, category, pass);
    case HGS_LITE: return Setup_lite_history_points(ldp, category, pass);
    }
    return false;
}

// The device parameter (1-based) a slot logs for single-point history of its kind: the value the
// object's own single point shows (the HVAC unit's inside temperature, the pack's suction
// pressure, the evaporator's case temperature, the drive's motor frequency); 0 none.
int32_t Slot_history_parm(int32_t slot, SLOT_HISTORY kind)
{
    if (!In(slot, SLOT_FIRST, SLOT_LAST))
        return 0;
    const DEVICE_SLOT& s = device_slot[slot - 1];
    // The range is tested before the table is indexed, and a slot whose description is not valid
    // counts as having no history parameter.
    if (!s.valid)
        return 0;
    switch (kind) {
    case SH_HVAC: return s.hvac_inside_temp;
    case SH_PACK: return Dev_tag(&s, DEV_TAG_PACK_SUCT_PRESS);
    case SH_EVAP: return s.case_temp1;
    case SH_DRIVE: return Dev_tag(&s, DEV_TAG_DRIVE_MTR_HZ);
    }
    return 0;
}

// The single point of a generic object: the node of address parameter pnum at the request's
// selection, logged at its slot's history parameter.
int32_t Find_generic(int32_t pnum, SLOT_HISTORY kind)
{
    // Cleared at the start because the early returns below report 0 matches without running a
    // search, and old entries must not remain.
    Found_clear();
    BDPT_REC rec{};
    Db_getbp(&rec, pnum, DB_IDX_VECTOR, web_page_dim);
    if (rec.point == 0)
        return 0;
    // The stored slot number counts from 1; 0 means that the node has no device description.
    const int32_t slot = pv::octl_generic_file_idx(rec.point - 1);
    if (slot == 0)
        return 0;
    const int32_t parm = Slot_history_parm(slot, kind);
    if (parm == 0)
        return 0;
    // The indexes of the address parameter, as the selection vector gives them.
    const int32_t di = Db_parm_index(pnum);
    int32_t idx[3] = {0, 0, 0};
    // The parameter's own dimension list tells which entries of the selection to take. A parameter
    // with two dimensions fills idx[0] and idx[1] and leaves idx[2] at 0; an unknown parameter
    // leaves all three at 0.
    for (int32_t k = 0; di >= 0 && k < parm_def[di].num_dims && k < 3; ++k)
        idx[k] = web_page_dim[parm_def[di].dim_kind[k]];
    return Hist_find_by_owner(NT_GENERIC, pnum, idx[0], idx[1], idx[2], parm);
}

int32_t Dim(int32_t kind) { return web_page_dim[kind]; }

// The device selection (singlecfg 0).
int32_t Select_device(int32_t stype, BDPT_KIND nodetype, int32_t bpidx)
{
    // Chooses the kind of search by object type: generic devices by their node, plant objects with
    // many points by history group, and objects with one value by the parameter that owns it. Each
    // branch clears the found list, including those that return 0 without a search.
    switch (stype) {
    case STYPE_HVAC: {
        if (nodetype == NT_GENERIC)
            return Hist_find_by_point(NT_GENERIC, bpidx);
        static constexpr int32_t dims[] = {DK_AH};
        return Hist_find_by_group(HGS_HVAC, GROUP_HVAC, dims, 1);
    }
    case STYPE_GENERIC_CIRCUIT:
    case STYPE_GENERIC_PACK:
    case STYPE_DRIVE: return Hist_find_by_point(NT_GENERIC, bpidx);
    case STYPE_GROUP: {
        static constexpr int32_t dims[] = {DK_RK, DK_SG, DK_CP};
        return Hist_find_by_group(HGS_RACK, GROUP_SUCTION, dims, 3);
    }
    case STYPE_CIRCUIT: {
        static constexpr int32_t dims[] = {DK_SG, DK_CT, DK_CA};
        return Hist_find_by_group(HGS_CASE, GROUP_CIRCUIT, dims, 3);
    }
    case STYPE_ZONE:
    case STYPE_ZONE_DIMMER:
    case STYPE_LIGHTING_CIRCUIT: {
        static constexpr int32_t dims[] = {DK_LZ};
        return Hist_find_by_group(HGS_LITE, GROUP_ZONE, dims, 1);
    }
    case STYPE_METER:
        if (nodetype == NT_NODE_VALUE || nodetype == NT_GENERIC)
            return Hist_find_by_point(nodetype, bpidx);
        Found_clear();
        return 0;
    case STYPE_LEAK: {
        const int32_t leak = Dim(DK_LEAK);
        // The detector number is checked before it is used as a database index. An HGM detector is
        // logged per zone as a parameter, so the zone takes part in the match; other detectors are
        // looked up as one sensor input.
        if (In(leak, 1, dim_kind[DK_LEAK].count) && Db_getval_of<glob_leak_type>(leak) == GLOB_LEAK_TYPE_HGM)
            return Hist_find_by_owner(NT_PARAMETER, glob_leak_zone_ppm, leak, Dim(DK_ZONE), 0, 0);
        return Hist_find_by_owner(BDPT_KIND_SI, glob_leak_detect, leak, 0, 0, 0);
    }
    case STYPE_INPUT: return Hist_find_by_owner(BDPT_KIND_OI, mis_oi, Dim(DK_MISOI), 0, 0, 0);
    case STYPE_RELAY: return Hist_find_by_owner(BDPT_KIND_RO, mis_ro, Dim(DK_MISRO), 0, 0, 0);
    case STYPE_SENSOR: return Hist_find_by_owner(BDPT_KIND_SI, mis_si, Dim(DK_MISSI), 0, 0, 0);
    case STYPE_OUTPUT: return Hist_find_by_owner(BDPT_KIND_VO, mis_vo, Dim(DK_MISVO), 0, 0, 0);
    case STYPE_CONDENSER: {
        static constexpr int32_t dims[] = {DK_RK, DK_SG};
        return Hist_find_by_group(HGS_RACK, GROUP_CONDENSER, dims, 2);
    }
    case STYPE_RAIL: return Hist_find_by_owner(NT_PARAMETER, glob_calculated_dewpoint, 0, 0, 0, 0);
    default: Found_clear(); return 0;
    }
}

// The single-point selection (singlecfg not 0).
int32_t Select_single(int32_t stype, BDPT_KIND nodetype, int32_t bpidx, bool optimization)
{
    // Finds the one LDP parameter that represents the object. Types without a rule of their own
    // fall through to Select_device, so they give the same result in both modes.
    switch (stype) {
    case STYPE_HVAC: {
        if (nodetype == NT_GENERIC)
            return Find_generic(hvgn_addr, SH_HVAC);
        const int32_t ah = Dim(DK_AH);
        // A unit with cooling stages shows the cooling temperature and one without shows the
        // heating temperature. A unit number out of range skips the database read and takes the
        // heating branch.
        const bool cooling = In(ah, 1, dim_kind[DK_AH].count) && Db_getval(hvcl_num_of_cool_stages, ah) != 0;
        return Hist_find_by_owner(NT_PARAMETER, cooling ? hvac_calc_cool_temp : hvac_calc_heat_temp, ah, 0, 0, 0);
    }
    case STYPE_GENERIC_CIRCUIT: return Find_generic(rfgn_addr, SH_EVAP);
    case STYPE_GENERIC_PACK:
        // With optimization asked for, the suction group's reference value replaces the pressure,
        // here and for STYPE_GROUP below.
        if (optimization)
            return Hist_find_by_owner(NT_PARAMETER, rfsg_algo_reference, Dim(DK_SG), 0, 0, 0);
        return Find_generic(rfgn_pack, SH_PACK);
    case STYPE_GROUP:
        if (optimization)
            return Hist_find_by_owner(NT_PARAMETER, rfsg_algo_reference, Dim(DK_SG), 0, 0, 0);
        return Hist_find_by_owner(BDPT_KIND_SI, rfsg_sctn_psi, Dim(DK_SG), 0, 0, 0);
    case STYPE_CIRCUIT: return Hist_find_by_owner(BDPT_KIND_SI, rfct_case_temp, Dim(DK_SG), Dim(DK_CT), Dim(DK_CA), 0);
    case STYPE_ZONE:
    case STYPE_ZONE_DIMMER:
    case STYPE_LIGHTING_CIRCUIT: return Hist_find_by_owner(NT_PARAMETER, lite_zone_status_hist, Dim(DK_LZ), 0, 0, 0);
    case STYPE_METER: {
        const int32_t em = Dim(DK_EM);
        if (!In(em, 1, dim_kind[DK_EM].count)) {
            Found_clear();
            return 0;
        }
        // The index handed on is the node address stored for the meter and not the meter's number,
        // because the LDP of a meter value is kept under its node.
        if (Db_getval_of<emon_is_an_emon>(em) == EMON_IS_AN_EMON_GENERIC)
            return Hist_find_by_owner(NT_GENERIC, emgn_addr, Db_getval(emgn_addr, em), 0, 0, METER_DEVICE_PARM);
        return Hist_find_by_owner(NT_NODE_VALUE, octl_emon_cur_kw, Db_getval(emon_addr, em), 0, 0, 0);
    }
    case STYPE_CONDENSER: return Hist_find_by_owner(BDPT_KIND_SI, rfcd_dsch_psi, Dim(DK_RK), 0, 0, 0);
    case STYPE_DRIVE: return Find_generic(rfgn_drive, SH_DRIVE);
    default: return Select_device(stype, nodetype, bpidx);
    }
}

// The device name of a generic node's LDP: the node's description, or for an evaporator device
// the name of the circuit it serves (code page).
void Generic_device_name(char* out, int32_t node, int32_t slot)
{
    out[0] = '\0';
    Db_gets(out, octl_description, DB_IDX_POINT, node, 1);
    // The caller must have checked slot and node, as both are used here as table indexes without a
    // test.
    const DEVICE_SLOT* s = &device_slot[slot - 1];
    if (!(Dev_category(s, 0) & DEV_CATEGORY1_EVAPORATOR))
        return;
    const int32_t sg = pv::boot_octl_dim1(node - 1), ct = pv::boot_octl_dim2(node - 1), ca = pv::boot_octl_dim3(node - 1);
    char text[TEXT_SIZE] = {};
    Xml_gn_circuit_name(text, Rack_of_suction_group(sg), sg, ct, ca,
                        (Dev_category(s, 1) & DEV_CATEGORY2_MULTI_EVAP) != 0);
    // For an evaporator the circuit name replaces the description copied above. The buffer behind
    // out must hold TEXT_SIZE characters.
    Str_copy_bounded(out, text, TEXT_SIZE - 1);
}

// One history_cfg element for LDP number ldp; false when the request must fail.
bool Add_history_cfg(XML_NODE* root, int32_t ldp)
{
    const int32_t row = ldp - 1;
    const BDPT_KIND kind = Hist_ldp_kind(row);
    // The meaning of the three arguments depends on the kind: for a generic node the first is the
    // node and the other two form the device parameter.
    const uint8_t a[3] = {pv::hist_ldp_param_args(row, 0), pv::hist_ldp_param_args(row, 1),
                          pv::hist_ldp_param_args(row, 2)};
    BDPT_REC rec{};
    Bdpt_lookup(&rec, kind, a[0]);
    char name[TEXT_SIZE];
    Xml_hist_point_name(name, sizeof name, kind, pv::hist_ldp_param_num(row), a);
    const int32_t ptype = pv::hist_ldp_param_type(row);
    const int32_t dtype = pv::hist_ldp_data_type(row);
    const int32_t digital = ptype == PTYPE_DIGITAL ? 1 : 0;
    const int32_t period = Hist_sample_period(pv::hist_ldp_samp_rate(row));
    if (kind == BDPT_KIND_GN) {
        // A generic node's point needs the node's device description.
        const int32_t node = a[0];
        const int32_t slot = In(node, 1, GN_NODE_COUNT) ? pv::octl_generic_file_idx(node - 1) : 0;
        // Xml_read_device_history_cfg has made this test for all the found points before it adds
        // the first element. It is repeated here because the slot is used as an index just below.
        if (!In(slot, SLOT_FIRST, SLOT_LAST) || !device_slot[slot - 1].valid)
            return false;
        char devicename[TEXT_SIZE];
        Generic_device_name(devicename, node, slot);
        Xml_text_to_utf8(devicename);
        const int32_t parm = Device_parm_of_args(row);
        // When the device has no such parameter the entry is still written, with cid and vid as 0.
        const DEVICE_PARM* dp = Device_parm(&device_slot[slot - 1], parm);
        XML_NODE* x = Xml_add_value_elem(root, {Xml_item_none("history_cfg")});
        return x && Xml_add_value_elem(x, {Xml_item_text("devicename", devicename), Xml_item_text("name", name),
                                           Xml_item_int("cid", dp ? dp->pnum : 0),
                                           Xml_item_int("vid", dp ? dp->remote : 0), Xml_item_int("digital", digital),
                                           Xml_item_int("hist_index", ldp), Xml_item_int("dtype", dtype),
                                           Xml_item_int("ptype", ptype), Xml_item_int("actual_sample_rate", period)});
    }
    XML_NODE* x = Xml_add_value_elem(root, {Xml_item_none("history_cfg")});
    return x && Xml_add_value_elem(x, {Xml_item_text("name", name), Xml_item_kind("nodetype", rec.kind_asked),
                                       Xml_item_int("node", rec.node), Xml_item_int("mod", rec.board),
                                       Xml_item_int("point", rec.channel), Xml_item_int("bpidx", rec.point),
                                       Xml_item_int("digital", digital), Xml_item_int("hist_index", ldp),
                                       Xml_item_int("dtype", dtype), Xml_item_int("ptype", ptype),
                                       Xml_item_int("actual_sample_rate", period)});
}

// Closes the reply with the number of listed points and the unit's address, name and clock
// settings. The name is converted to UTF-8 first, like the other texts of the reply.
bool Add_unit_items(XML_NODE* root, int32_t listed)
{
    char unit_name[TEXT_SIZE] = {};
    Db_gets(unit_name, syst_qzc81_name);
    Xml_text_to_utf8(unit_name);
    return Xml_add_value_elem(root, {Xml_item_int("total_points", listed), Xml_item_int("unit_addr", this_81_addr),
                                     Xml_item_text("unit_name", unit_name),
                                     Xml_item_int("timezone", Db_getval(syst_utc_time_zone_offset)),
                                     Xml_item_int("daylightsavings", Db_getval(syst_dst_active)),
                                     Xml_item_u32("current_secs", static_cast<uint32_t>(Db_getval(syst_current_tot_sec)))}) !=
           nullptr;
}

void Found_reset() { Found_clear(); }
// Registers the clearing of the found list with the host reset, so that no selection outlives a
// reset.
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "web/alarms/device_panels", Found_reset};
}  // namespace

// ---- Selections -------------------------------------------------------------------------------

int32_t Hist_sample_period(int32_t code)
{
    const uint32_t s = Hist_rate_seconds(code);
    // A rate code that stands for no period comes out as -1, which keeps it apart from a real
    // number of seconds.
    return s == 0 ? -1 : static_cast<int32_t>(s);
}

int32_t Hist_find_by_point(BDPT_KIND kind, int32_t point)
{
    Found_clear();
    const int32_t limit = Ldps_in_use_limit();
    // The argument counts points from 0 while an LDP stores them from 1, so point 6 is searched as
    // 7. An argument of -1 becomes 0 and is rejected here.
    if (!In(point + 1, 1, POINT_MAX))
        return 0;
    int32_t n = 0;
    // The loop visits all rows and stops early once the result array is full or as many matches
    // were found as there are LDPs.
    for (int32_t row = 0; row < HIST_LDP_MAX && n < FOUND_POINTS_MAX && n < limit; ++row)
        if (Slot_in_use(row) && Hist_ldp_kind(row) == kind && pv::hist_ldp_param_args(row, 0) == point + 1)
            hist_found_points[n++] = row + 1;
    return n;
}

// A row matches when its kind, its owning parameter and the indexes that parameter has are all
// equal to those asked for. For generic nodes the logged device parameter must match as well,
// because one node can have several LDPs.
int32_t Hist_find_by_owner(BDPT_KIND kind, int32_t pnum, int32_t i1, int32_t i2, int32_t i3, int32_t device_parm)
{
    Found_clear();
    const int32_t limit = Ldps_in_use_limit();
    // A meter's generic value stands for the node's value parameter itself.
    const bool meter_value = kind == NT_GENERIC && pnum == emgn_addr;
    // A caller asks for a generic meter by its address parameter, but the LDP is stored under the
    // node's value parameter, so the wanted number is exchanged here. Owner_of gets the same flag
    // and then reads the LDP's own parameter.
    const int32_t want = meter_value ? static_cast<int32_t>(octl_generic_value) : pnum;
    // Only as many indexes are compared as the parameter has dimensions. For a parameter without
    // any, its number alone decides, and the indexes passed in do not matter.
    const int32_t dims = Db_parm_info(DBI_NUM_DIMS, want);
    const int32_t idx[3] = {i1, i2, i3};
    int32_t n = 0;
    for (int32_t row = 0; row < HIST_LDP_MAX && n < FOUND_POINTS_MAX && n < limit; ++row) {
        if (!Slot_in_use(row) || Hist_ldp_kind(row) != kind)
            continue;
        if (kind == NT_GENERIC && Device_parm_of_args(row) != device_parm)
            continue;
        const OWNER o = Owner_of(row, kind, meter_value);
        if (o.pnum != want)
            continue;
        bool match = true;
        for (int32_t k = 0; k < dims && k < 3; ++k)
            match = match && o.index[k] == idx[k];
        if (match)
            hist_found_points[n++] = row + 1;
    }
    return n;
}

int32_t Hist_find_by_group(HIST_GROUP_SETUP setup, int32_t category, const int32_t* dim_kinds, int32_t dim_count)
{
    Found_clear();
    const int32_t limit = Ldps_in_use_limit();
    // The set-ups read the MMI's selection vector: lend it the object's instances.
    CUR_DIM_SCOPE scope;
    // Only the listed dimensions are replaced; the others keep the MMI's current selection while
    // the set-ups run. The request's selection must already be loaded into web_page_dim.
    for (int32_t k = 0; k < dim_count; ++k)
        cur_dim[dim_kinds[k]] = web_page_dim[dim_kinds[k]];
    int32_t n = 0;
    // The whole table is gone through twice, so the points accepted in pass 1 come before those of
    // pass 2 whatever their slot numbers are.
    for (int32_t pass = 1; pass <= PASSES; ++pass) {
        for (int32_t row = 0; row < HIST_LDP_MAX && n < FOUND_GROUP_MAX && n < limit; ++row) {
            const BDPT_KIND kind = Hist_ldp_kind(row);
            // Group set-ups are asked only about board points and parameters; LDPs of nodes and
            // generic devices are passed over.
            if (!Slot_in_use(row) || !(kind <= NT_ANALOG_LAST || kind == NT_PARAMETER))
                continue;
            if (Group_member(setup, row + 1, category, pass))
                hist_found_points[n++] = row + 1;
        }
    }
    return n;
}

// ---- read_device_alarms -----------------------------------------------------------------------

uint8_t Xml_read_device_alarms(XML_NODE* root, XML_ARG* args)
{
    // The request goes through in a fixed order: load the arguments, rebuild the selection, refuse
    // bad numbers, create the four containers, then walk the log. The result is 1 for a complete
    // reply and 0 for a failure.
    Xml_clear_args(args, web_page_arg_slots);
    if (!Xml_load_args(root, args))
        return 0;
    const int32_t nodetype_arg = Arg(args, XK_NODETYPE);
    const int32_t bpidx = Arg(args, XK_BPIDX);
    // The selection is the request's own: an entry a former request selected (a leak detector)
    // must not change how this device is matched.
    Web_selection_clear();
    Xml_kr_load_context(args, Request_page(args));
    if (web_number_refused)
        return Refuse_numbers();
    int32_t nodetype = nodetype_arg;
    const int32_t leak = web_page_dim[DK_LEAK];
    // A leak detector of another type than HGM raises its alarms as a sensor input, so the log is
    // searched for that kind in place of the one in the request.
    if (leak != 0 && In(leak, 1, dim_kind[DK_LEAK].count) && Db_getval_of<glob_leak_type>(leak) != GLOB_LEAK_TYPE_HGM)
        nodetype = Bdpt_kind_number(BDPT_KIND_SI);
    // A node type or point outside their ranges selects no entry.
    const bool valid = In(nodetype, 0, POINT_MAX) && In(bpidx + 1, 1, POINT_MAX);
    const int32_t point = bpidx + 1;

    // Each container is created only if the one before it was, so the single test of the last
    // pointer covers all four. They are made before the walk because entries are added to two of
    // them as they are found.
    XML_NODE* active = Xml_add_value_elem(root, {Xml_item_none("active")});
    XML_NODE* cleared = active ? Xml_add_value_elem(root, {Xml_item_none("cleared")}) : nullptr;
    XML_NODE* oldest = cleared ? Xml_add_value_elem(root, {Xml_item_none("oldest")}) : nullptr;
    XML_NODE* newest = oldest ? Xml_add_value_elem(root, {Xml_item_none("newest")}) : nullptr;
    if (!newest)
        return 0;

    int32_t count = pv::alog_count();
    count = count < 0 ? 0 : count > ALARM_LOG_ENTRIES ? ALARM_LOG_ENTRIES : count;
    const int32_t cursor = pv::alog_cursor() % ALARM_LOG_ENTRIES;
    // The newest entry lies just before the cursor. The log is a ring of 250 entries: a cursor of
    // 5 starts the walk at 4, and a cursor of 0 starts it at 249.
    int32_t e = cursor == 0 ? ALARM_LOG_ENTRIES - 1 : cursor - 1;
    int32_t n_active = 0, n_cleared = 0;
    // Both ends start from the first entry that belongs, so they always name one of the device's
    // entries.
    int32_t oldest_e = -1, newest_e = -1, oldest_ref = REF_OLDEST_START, newest_ref = 0;
    // The walk steps back from entry 0 to 249 and covers no more entries than the log holds. For
    // an invalid node type or point it does not run, and the reply carries zero totals.
    for (int32_t k = 0; valid && k < count; ++k, e = e == 0 ? ALARM_LOG_ENTRIES - 1 : e - 1) {
        char addr[TEXT_SIZE];
        // Starts at -1 so that an entry for which no kind is filled in is dropped by the test
        // below.
        int32_t kind = -1;
        uint8_t number = 0;
        Xml_alarm_addr_text(addr, sizeof addr, &kind, &number, e, xml_lang);
        // Entries raised by the unit itself belong to no device and are dropped before their
        // numbers are compared.
        if (std::strcmp(addr, UNIT_SOURCE) == 0)
            continue;
        if (kind < 0 || kind != nodetype || number != point)
            continue;
        const int32_t ref = pv::web_alog_ref_num(e);
        const int32_t status = pv::alog_status(e);
        // An entry with any other status is not listed or counted, yet it still takes part in the
        // search for the oldest and newest entries below.
        if (status == ALARM_ACTIVE || status == ALARM_CLEARED) {
            char name[TEXT_SIZE];
            Alarm_type_name(name, sizeof name, Alarm_entry_def(e), e, xml_lang);
            Xml_text_to_utf8(name);
            XML_NODE* x = Xml_add_value_elem(status == ALARM_ACTIVE ? active : cleared, {Xml_item_int("ref", ref)});
            if (!x || !Xml_set_value_attr(x, {Xml_item_text("name", name)}))
                return 0;
            ++(status == ALARM_ACTIVE ? n_active : n_cleared);
        }
        if (oldest_e < 0 || ref < oldest_ref) {
            oldest_e = e;
            oldest_ref = ref;
        }
        if (newest_e < 0 || ref > newest_ref) {
            newest_e = e;
            newest_ref = ref;
        }
    }
    if (!Xml_add_value_elem(active, {Xml_item_int("total_active", n_active)}) ||
        !Xml_add_value_elem(cleared, {Xml_item_int("total_cleared", n_cleared)}) ||
        !Xml_add_value_elem(root, {Xml_item_int("total", n_active + n_cleared)}))
        return 0;
    // Without a matching entry the reply is still a success, and the oldest and newest elements
    // stay empty.
    if (oldest_e < 0)
        return 1;
    auto add_end = [](XML_NODE* parent, int32_t entry, int32_t ref) {
        const uint32_t secs = static_cast<uint32_t>(pv::alog_secs_tripped(entry));
        char clock[TEXT_SIZE], date[TEXT_SIZE], text[2 * TEXT_SIZE + 2];
        Alarm_time_text(clock, sizeof clock, secs, xml_time_format);
        Alarm_date_text(date, sizeof date, secs, xml_date_format);
        std::snprintf(text, sizeof text, "%s %s", clock, date);
        char utf8[TEXT_SIZE];
        // The joined text can be about twice as long as the UTF-8 buffer, so it is cut to fit
        // before the conversion.
        Str_copy_bounded(utf8, text, TEXT_SIZE - 1);
        Xml_text_to_utf8(utf8);
        return Xml_add_value_elem(parent, {Xml_item_text("time", utf8), Xml_item_int("ref", ref)}) != nullptr;
    };
    return add_end(oldest, oldest_e, oldest_ref) && add_end(newest, newest_e, newest_ref) ? 1 : 0;
}

// ---- read_device_history_cfg ------------------------------------------------------------------

uint8_t Xml_read_device_history_cfg(XML_NODE* root, XML_ARG* args)
{
    // With no LDPs at all the answer does not depend on the request, so it is given before the
    // arguments are read.
    if (pv::hist_num_of_ldps() == 0)
        return Xml_add_value_elem(root, {Xml_item_int("total_points", 0)}) ? 1 : 0;
    // The history slots and the page slots the object's selection reads.
    Xml_clear_args(args, history_cfg_slots);
    Xml_clear_args(args, web_page_arg_slots);
    if (!Xml_load_args(root, args))
        return 0;
    // Only the low eight bits count, so 256 acts like 0 and asks for the device selection.
    const int32_t singlecfg = static_cast<uint8_t>(Arg(args, XK_SINGLECFG));
    Web_selection_clear();
    // The select functions below read the object's instances from web_page_dim, so the old
    // selection is cleared and the request's own is loaded before either of them runs.
    Xml_kr_load_context(args, Request_page(args));
    const int32_t stype = Arg(args, XK_STYPE);
    const BDPT_KIND nodetype = Arg_kind(args, XK_NODETYPE);
    const int32_t bpidx = Arg(args, XK_BPIDX);
    const bool optimization = Arg(args, XK_OPTIMIZATION) != 0;
    // Tested once the last argument has been read and before any element is added, so a refused
    // request leaves no partial answer.
    if (web_number_refused)
        return Refuse_numbers();
    const int32_t found = singlecfg == 0 ? Select_device(stype, nodetype, bpidx)
                                         : Select_single(stype, nodetype, bpidx, optimization);
    if (found == 0)
        return Xml_add_value_elem(root, {Xml_item_int("total_points", 0)}) ? 1 : 0;
    // A generic point without its device fails the whole request before anything is added.
    for (int32_t k = 0; k < found; ++k) {
        // The found list holds LDP numbers from 1, while the LDP tables are indexed from 0.
        const int32_t row = hist_found_points[k] - 1;
        if (Hist_ldp_kind(row) != NT_GENERIC)
            continue;
        const int32_t node = pv::hist_ldp_param_args(row, 0);
        const int32_t slot = In(node, 1, GN_NODE_COUNT) ? pv::octl_generic_file_idx(node - 1) : 0;
        if (!In(slot, SLOT_FIRST, SLOT_LAST) || !device_slot[slot - 1].valid)
            return 0;
    }
    int32_t listed = 0;
    for (int32_t k = 0; k < found; ++k) {
        if (!Add_history_cfg(root, hist_found_points[k]))
            return 0;
        ++listed;
    }
    // A failed entry has already ended the request, so listed equals found here.
    return Add_unit_items(root, listed) ? 1 : 0;
}
