// The hand-written condition members of the generic-node screens: the rows of
// screens/nodes/generic_params.cond.txt marked hand.
#include "Mmi/fieldval.h"
#include "db/changes/chg_uconn.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/condforms.h"
#include "screens/common/evaplist.h"
#include "screens/common/nodeviews.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t CASE_ROWS_MAX = 15;       // the case rows of a generic circuit
constexpr int32_t PAGEBAR_LEVEL_MAX = 3;    // syst_auth_level: Refrig Set and above see the page bar

// The device parameter that the row of the field being decided shows in the parameter list of
// the selected device slot (cur(DFILE)): null when the slot lies outside 1 to 10, the row is 0
// or beyond the list, or the list names no parameter 1 to 300.
const DEVICE_PARM* Row_device_parm()
{
    const DEVICE_SLOT* slot = Dev_slot(Cf_cur(DK_DFILE));
    const int64_t e = Field_row_entry(global_v_fld);
    if (!slot || !Number_of_params() || !Cf_in(e, Cf_count(DK_GALMX)))
        return nullptr;
    return Device_parm(slot, pv::octl_generic_param_list(static_cast<int32_t>(e) - 1));
}

bool Type_is(char type)
{
    const DEVICE_PARM* p = Row_device_parm();
    return p && p->enum_list == 0 && p->type == type;
}

}  // namespace

uint8_t Is_this_generic_lparam()
{
    const DEVICE_PARM* p = Row_device_parm();
    return p && p->enum_list != 0 ? 1 : 0;
}

uint8_t Is_not_generic_lparam()
{
    const DEVICE_PARM* p = Row_device_parm();
    return p && p->enum_list == 0 ? 1 : 0;
}

uint8_t Is_this_generic_bparam() { return Type_is(DEV_PARM_BOOL) ? 1 : 0; }
uint8_t Is_this_generic_fparam() { return Type_is(DEV_PARM_FLOAT) ? 1 : 0; }

uint8_t Is_this_generic_iparam()
{
    const DEVICE_PARM* p = Row_device_parm();
    return p && p->enum_list == 0 && p->type != DEV_PARM_BOOL && p->type != DEV_PARM_FLOAT ? 1 : 0;
}

uint8_t Valid_generic_file()
{
    // The pack, HVAC-unit and meter screens name their node by the object's address parameter.
    const struct {
        MMI_ID screen;
        int32_t pnum;
    } objects[] = {{SCN_01_1200, rfgn_pack}, {SCN_02_1060, hvgn_addr}, {SCN_12_0502, emgn_addr}};
    for (const auto& o : objects)
        if (Cf_screen(o.screen))
            return Node_has_file(Selected_node(o.pnum)) ? 1 : 0;
    const int64_t e = Cf_row() + Cf_pidx() * Cf_fpp();
    if (!Cf_in(e, CASE_ROWS_MAX))
        return 0;
    const int32_t node = Case_node(rfgn_addr, Cf_cur(DK_SG), Cf_cur(DK_CT), static_cast<int32_t>(e));
    return Node_has_file(node) && Number_of_generic_cases() ? 1 : 0;
}

uint8_t Number_of_generic_alarms()
{
    const int32_t node = Cf_cur(DK_OCTL);
    const int32_t slot = Cf_in(node, Cf_count(DK_OCTL)) ? pv::octl_generic_file_idx(node - 1) : 0;
    if (Dev_slot(slot) && Dev_parm_count(slot) >= Cf_row() + Cf_pidx() * Cf_fpp())
        return 1;
    Cond_end_paging();
    return 0;
}

uint8_t Show_this_multi_evap_section()
{
    uint8_t multi = 0;
    const int32_t sections = Circuit_evap_count(Cf_cur(DK_SG) - 1, Cf_cur(DK_CT) - 1, &multi);
    return multi && sections >= Cf_row() ? 1 : 0;
}

uint8_t Show_pagebar()
{
    if (!Cf_in(this_uconn, Cf_count(DK_UCONN)) || pv::syst_auth_level(this_uconn - 1) > PAGEBAR_LEVEL_MAX)
        return 0;
    return Grid_page_count() > 1 ? 1 : 0;
}
