#include "screens/nodes/gn_points.h"

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/getindex.h"
#include "screens/common/members.h"
#include "screens/nodes/nodelists.h"

namespace {

constexpr int32_t POINTS_PER_NODE = 16;
constexpr int32_t POINTS_PER_PAGE = 4;
constexpr int32_t LAST_PAGE_INDEX = POINTS_PER_NODE / POINTS_PER_PAGE - 1;
constexpr MMI_ID SCREEN_METER_CONFIG = SCN_12_0502;   // "Configure E-MON Meter"
constexpr MMI_ID SCREEN_SI_POINTS = SCN_11_0505;      // what the points row opens

// The electrical unit classes of device parameters (meters) and the analog value type each
// gives a meter's point.
constexpr int32_t UNIT_CLASS_VOLTAGE = 7, UNIT_CLASS_POWER = 9;
constexpr int32_t VALUE_TYPE_KW = 43, VALUE_TYPE_VOLTAGE = 49, VALUE_TYPE_AMP = 23;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

const DEVICE_SLOT* Selected_device()
{
    const int32_t s = cur_dim[DK_DFILE];
    return In(s, 1, DEVICE_SLOT_COUNT) ? Dev_slot(s) : nullptr;
}

int32_t Unit_class(const DEVICE_SLOT* d, int32_t p) { return In(p, 1, DEVICE_PARM_COUNT) ? d->parm[p - 1].unit_class : 0; }

bool Meter_path() { return Screen_on_stack(SCREEN_METER_CONFIG) != 0; }

// The parameters offered for the points of one kind: the device's list for that kind, or, for the
// sensor inputs of a meter, every device parameter of an electrical unit class.
enum POINT_LIST_KIND { LIST_SI, LIST_OI, LIST_RO, LIST_VO };

void Init_point_list(POINT_LIST_KIND kind)
{
    ask_upload = 0;
    page_offset = 0;
    flds_per_page = POINTS_PER_PAGE;
    const DEVICE_SLOT* d = Selected_device();
    if (!d) {
        cur_screen_def.next_page = 0;
        Db_putval(0, octl_generic_num_param_list);
        return;
    }
    if (Mmi_page_index() >= LAST_PAGE_INDEX)
        cur_screen_def.next_page = 0;
    const int32_t capacity = dim_kind[DK_GALMX].count;
    int32_t n = 0;
    if (kind == LIST_SI && Meter_path()) {
        const int32_t count = Dev_parm_count(cur_dim[DK_DFILE]);
        for (int32_t p = 1; p <= count && p <= DEVICE_PARM_COUNT && n < capacity; ++p)
            if (In(Unit_class(d, p), UNIT_CLASS_VOLTAGE, UNIT_CLASS_POWER))
                Db_putval(p, octl_generic_param_list, ++n);
    } else {
        const DEVICE_POINT_LIST& list = kind == LIST_SI ? d->si_points
                                        : kind == LIST_OI ? d->oi_points
                                        : kind == LIST_RO ? d->ro_points
                                                          : d->vo_points;
        const int32_t limit = kind == LIST_VO ? DEV_VO_POINT_LIST_ENTRIES : DEV_POINT_LIST_ENTRIES;
        for (int32_t i = 0; i < list.count && i < limit && n < capacity; ++i)
            Db_putval(list.row[i], octl_generic_param_list, ++n);
    }
    Db_putval(n, octl_generic_num_param_list);
}

// The node and point row of a put on a point screen; false when either is outside its range.
struct POINT_ROW {
    int32_t node = 0, row = 0;
};
bool Point_row(POINT_ROW* at)
{
    at->node = cur_dim[DK_OCTL];
    at->row = Row_entry();
    return Octl_node(at->node) && In(at->row, 1, POINTS_PER_NODE);
}

int32_t Entered() { return field_value.mmi_fld_value.i; }
bool Entered_int() { return (field_value.mmi_fld_kind & FV_KIND_CLASS) == FV_INT; }

// The analog value type a meter's point takes for a device parameter of unit class c.
int32_t Meter_value_type(int32_t c)
{
    if (c == UNIT_CLASS_POWER)
        return VALUE_TYPE_KW;
    if (c == UNIT_CLASS_VOLTAGE)
        return VALUE_TYPE_VOLTAGE;
    return VALUE_TYPE_AMP;   // UNIT_CLASS_CURRENT and anything else
}

// The configuration screens whose points row needs the object's generic node: the check, and the
// address parameter that names the node at the selection.
struct POINTS_ROW_CHECK {
    uint8_t group;
    uint16_t number;
    MMI_ID condition;
    int32_t addr_pnum;
};
constexpr POINTS_ROW_CHECK POINTS_ROW_CHECKS[] = {
    {1, 1070, VIF_Have_a_valid_evap_addr, rfgn_addr},       {1, 1203, VIF_Have_a_valid_evap_addr, rfgn_addr},
    {1, 1202, VIF_Have_a_valid_pack_addr, rfgn_pack},       {1, 1213, VIF_Have_a_valid_drive_addr, rfgn_drive},
    {2, 1061, VIF_Have_a_valid_hvac_addr, hvgn_addr},       {2, 1070, VIF_Have_a_valid_hvac_addr, hvgn_addr},
    {2, 1071, VIF_Have_a_valid_hvac_addr, hvgn_addr},       {2, 1080, VIF_Have_a_valid_hvac_addr, hvgn_addr},
    {12, 502, VIF_Have_a_valid_gn_meter_addr, emgn_addr},
};

// Selects the object's node and its device for the point screens (the meter path selects only
// the device on its way).
void Select_node_of(int32_t addr_pnum)
{
    BDPT_REC rec{};
    if (Db_getbp(&rec, addr_pnum, DB_IDX_VECTOR, cur_dim) != DB_AOK || !Octl_node(rec.point))
        return;
    cur_dim[DK_OCTL] = rec.point;
    cur_dim[DK_DFILE] = pv::octl_generic_file_idx(rec.point - 1);
}
constexpr uint8_t CHECKED_GROUPS[] = {1, 2, 12};

}  // namespace

void Init_generic_si_bdpt_list() { Init_point_list(LIST_SI); }
void Init_generic_oi_bdpt_list() { Init_point_list(LIST_OI); }
void Init_generic_ro_bdpt_list() { Init_point_list(LIST_RO); }
void Init_generic_vo_bdpt_list() { Init_point_list(LIST_VO); }

void Create_generic_bdpt()
{
    const SCREEN_FIELD* f = global_v_fld;
    // A channel's device parameter, or the parameter an overview section of the node shows.
    if (!f || !Entered_int() ||
        (f->pnum != octl_generic_si_bdpt_alloc && f->pnum != octl_generic_oi_bdpt_alloc && f->pnum != octl_status_overview_val))
        return;
    POINT_ROW at;
    if (!Point_row(&at))
        return;
    const int32_t choice = Entered();
    if (Meter_path() && choice != 0) {
        const DEVICE_SLOT* d = Selected_device();
        if (!d || choice > Db_getval(octl_generic_num_param_list) || choice > dim_kind[DK_GALMX].count)
            return;
        const int32_t p = Db_getval(octl_generic_param_list, choice);
        if (Gl_putval(p, f->pnum, DB_IDX_POINT, at.node, at.row) != DB_AOK)
            return;
        // The new point shows what the parameter measures.
        const int32_t point = pv::octl_generic_si_bdpt(at.node - 1, at.row - 1);
        if (f->pnum == octl_generic_si_bdpt_alloc && point != 0)
            Gl_putval(Meter_value_type(Unit_class(d, p)), anlg_value_type, DB_IDX_POINT, point);
    } else {
        Gl_putval(choice, f->pnum, DB_IDX_POINT, at.node, at.row);
    }
    Refresh_request(REFRESH_REDRAW);
}

void Put_gn_bp_type()
{
    if (!global_v_fld || !Entered_int())
        return;
    POINT_ROW at;
    if (!Point_row(&at))
        return;
    const int32_t choice = Entered();
    switch (Gn_point_screen_shown()) {
    case GN_POINTS_SI: {
        const int32_t point = pv::octl_generic_si_bdpt(at.node - 1, at.row - 1);
        if (point != 0 && In(choice, 0, GN_ANALOG_TYPE_CHOICES - 1))
            Gl_putval(GN_ANALOG_VALUE_TYPES[choice], anlg_value_type, DB_IDX_POINT, point);
        break;
    }
    case GN_POINTS_OI: {
        const int32_t point = pv::octl_generic_oi_bdpt(at.node - 1, at.row - 1);
        if (point != 0)
            Gl_putval(choice, digi_value_type, DB_IDX_POINT, point);
        break;
    }
    default:
        break;
    }
}

void Set_generic_bdpt_screen()
{
    const SCREEN_DEF* s = Shown_screen();
    if (!s)
        return;
    bool checked_group = false;
    for (uint8_t g : CHECKED_GROUPS)
        checked_group = checked_group || g == s->group;
    if (!checked_group) {
        Set_target(SCREEN_SI_POINTS);
        return;
    }
    for (const POINTS_ROW_CHECK& c : POINTS_ROW_CHECKS)
        if (c.group == s->group && c.number == s->number) {
            if (Condition(c.condition)) {
                Select_node_of(c.addr_pnum);
                Set_target(SCREEN_SI_POINTS);
            }
            return;
        }
    // Any other screen of these groups: the row keeps the target of its screen record.
}
