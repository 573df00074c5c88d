#include "screens/nodes/pack_setup.h"

#include <cstring>

#include "Mmi/audit.h"
#include "alarm/alarmcfg.h"
#include "Mmi/condfn.h"
#include "Mmi/fieldval.h"
#include "Mmi/grid.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "Mmi/scrstack.h"
#include "db/changes/chg_uconn.h"
#include "db/devcategory.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/members.h"
#include "screens/common/nodeviews.h"
#include "screens/common/paging.h"
#include "screens/common/pointlist.h"
#include "screens/common/valentry.h"
#include "screens/nav/switching.h"
#include "screens/nodes/gn_bind.h"
#include "screens/nodes/gn_service.h"
#include "system/udflist.h"

namespace {

const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/nodes/pack_setup", Pack_setup_reset};

// The audit value of a removed pack: its group count, right-aligned as the trail shows counts.
constexpr char REMOVED_PACK_TEXT[] = "                         0";
constexpr int32_t LEVEL_NO_COMMANDS = 7;   // view only
constexpr int32_t MAIN_SWITCH_ON = 1, MAIN_SWITCH_OFF = 0;
constexpr int32_t LINE_PACK_NAME = 1;
// The monitoring circuit's points listed for its alarm set-up.
constexpr int32_t MONITOR_POINTS = 4;
constexpr MMI_ID SCREEN_VOZ_MONITOR_ALARM_CFG = SCN_01_1058;   // "VOZ Monitor Alarm Cfg"

// The count a confirmed reduction stores, and the field it was entered in (the box's key comes
// while other fields may be drawn).
int32_t pending_count = 0;
SCREEN_FIELD pending_field{};

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The rack of the selection: its own number, else the rack that holds the group.
int32_t Rack()
{
    return In(cur_dim[DK_RK], 1, dim_kind[DK_RK].count) ? cur_dim[DK_RK] : Node_type_group(cur_dim[DK_SG]);
}

// Offers the shown device-list entries of `category` in the device-file choice list.
void Offer_devices(int32_t category, int32_t type)
{
    int32_t n = 0;
    const int32_t entries = pv::octl_generic_devlist_num();
    for (int32_t i = 1; i <= entries && i <= dim_kind[DK_DLIST].count; ++i)
        if ((Db_getval(octl_generic_devlist_category, i, 1) & category) && Db_getval(octl_generic_devlist_show, i))
            Db_putval(i, octl_generic_list_idx, ++n);
    Db_putval(n, octl_generic_list_num);
    Db_putval(type, octl_generic_list_type);
}

void Store_pending_count()
{
    SCREEN_FIELD* const shown = global_v_fld;
    SCREEN_FIELD f = pending_field;
    global_v_fld = &f;
    field_value.mmi_fld_value.i = pending_count;
    Save_and_force();
    global_v_fld = shown;
}

// A lower count asks first; the same or a higher one is stored at once.
void Put_count(int32_t pnum, MMI_ID text)
{
    const int32_t now = Db_getval(pnum, cur_dim[DK_SG]);
    const int32_t v = field_value.mmi_fld_value.i;
    if (v >= now) {
        Save_and_force();
        return;
    }
    if (!global_v_fld)
        return;
    pending_count = v;
    pending_field = *global_v_fld;
    Db_putval(v, list_count);
    Confirm_box(Phrase_text(text), Store_pending_count, nullptr, Phrase_text(FPH_Warning));
}

void Remove_pack_groups()
{
    Gl_putval(0, refr_num_of_sctn_grps_per_rack, Rack());
    Audit_set_value_text(FPH_Str, REMOVED_PACK_TEXT);
    Exit_the_screen();
}

// A service command: refused at level 7, nothing without a node, else the confirmation box whose
// key callback sends the row's command.
void Service(int32_t addr_pnum, MSGBOX_KEY_CB confirm)
{
    if (Db_getval(syst_auth_level, Mmi_uconn()) == LEVEL_NO_COMMANDS) {
        Access_denied_prompt(global_v_fld);   // the field opens nothing; F2 asks for a login
        return;
    }
    if (Grid_node(addr_pnum) == 0)
        return;
    Messagebox_show(MSGBOX_UNTIL_CLOSED, confirm, Phrase_text(MPH_Press_1_or_2_ETC), Phrase_text(FPH_Confirm_Operation));
}

void Paged_list(int32_t count_pnum, int32_t category, int32_t type)
{
    page_bar.selected = 0;
    group_selection = 0;
    Set_per_page_to_12();
    page_offset = 0;
    const int32_t n = Db_getval(count_pnum, cur_dim[DK_SG]);
    total_pages = n / flds_per_page + (n % flds_per_page ? 1 : 0);
    if ((Mmi_page_index() + 1) * flds_per_page >= n)
        Cond_end_paging();
    Offer_devices(category, type);
}

}  // namespace

void Put_pack_name_rk()
{
    const int32_t rack = Rack();
    if (Db_getval(refr_pack_enable, rack)) {
        const int32_t node = Grid_node(rfgn_pack);
        if (node != 0)
            Db_puts(field_value.mmi_fld_text, octl_description, DB_IDX_POINT, node, LINE_PACK_NAME);
    } else {
        Db_puts(field_value.mmi_fld_text, refr_oil_type, rack);
    }
    Refresh_request(REFRESH_REDRAW);
}

void Put_drive_name_rk()
{
    const int32_t node = Grid_node(rfgn_drive);
    if (node != 0)
        Db_puts(field_value.mmi_fld_text, octl_name, DB_IDX_POINT, node);
    Refresh_request(REFRESH_REDRAW);
}

void Put_pack_case_controller_count() { Put_count(rfct_num_of_circuits, MPH_Please_confirm_delete_case_ETC); }

void Put_pack_drive_count() { Put_count(rfct_num_of_drives, MPH_Please_confirm_delete_drive_ETC); }

void Remove_pack()
{
    audit_mode = AUDIT_PREPARED;
    Confirm_box(Phrase_text(MPH_Please_confirm_delete_pack_ETC), Remove_pack_groups, nullptr, Phrase_text(FPH_Warning));
}

void Put_qz2_main_switch()
{
    const int32_t on = field_value.mmi_fld_value.i != 0 ? MAIN_SWITCH_ON : MAIN_SWITCH_OFF;
    if (!Send_generic_node_cmd(cur_dim[DK_DFILE] - 1, rfgn_addr, cur_dim[DK_SG], cur_dim[DK_CT], cur_dim[DK_CA], on, true))
        Show_message_phrase(FPH_Error);
}

void Put_VOZ_GN_inject_shutdown() { Service(rfgn_addr, Gn_inject_confirm_key); }
void Put_VOZ_GN_defrost_service() { Service(rfgn_addr, Gn_defrost_confirm_key); }
void Put_VOZ_GN_shutdown_service() { Service(rfgn_addr, Gn_shutdown_confirm_key); }
void Put_VOZ_GN_clean_service() { Service(rfgn_addr, Gn_clean_confirm_key); }
void Put_VOZ_GN_shutpack_service() { Service(rfgn_pack, Gn_shutpack_confirm_key); }

void Init_pack_config()
{
    const int32_t rack = Rack();
    if (!In(rack, 1, dim_kind[DK_RK].count) || Db_getval(refr_num_of_sctn_grps_per_rack, rack) == 0)
        return;   // a rack without groups: nothing to set up
    cur_dim[DK_RK] = rack;
    cur_dim[DK_SG] = pv::refr_sctn_grp_index(rack - 1, 0);
    const int32_t node = Grid_node(rfgn_pack);
    cur_dim[DK_OCTL] = node;
    cur_dim[DK_DFILE] = node ? Db_getval(octl_generic_file_idx, DB_IDX_POINT, node) : 0;
    total_pages = 1;
    Offer_devices(DEV_CATEGORY1_PACK, GN_CHOICE_LIST_PLAIN);
    List_udf_files_for_device(cur_dim[DK_DFILE], this_uconn, 0);
}

void Config_pack_circuits() { Paged_list(rfct_num_of_circuits, DEV_CATEGORY1_EVAPORATOR, GN_CHOICE_LIST_MONITORING); }

void Config_drive_circuits() { Paged_list(rfct_num_of_drives, DEV_CATEGORY1_DRIVE, GN_CHOICE_LIST_PLAIN); }

void Init_VOZ_817circuit_cfg()
{
    const int32_t sg = cur_dim[DK_SG], ct = cur_dim[DK_CT], ca = cur_dim[DK_CA];
    if (!In(sg, 1, dim_kind[DK_SG].count) || !In(ct, 1, dim_kind[DK_CT].count) || !In(ca, 1, dim_kind[DK_CA].count))
        return;
    // The circuit's case sensor, defrost, cleaning and digital monitoring inputs.
    const uint8_t points[MONITOR_POINTS] = {pv::rfct_case_temp(sg - 1, ct - 1, ca - 1), pv::rfct_mon_defr_oi(sg - 1, ct - 1),
                                            pv::rfct_clean_oi(sg - 1, ct - 1), pv::rfct_mon_digi_oi(sg - 1, ct - 1)};
    pv::set::list_mmi_bp(0, MONITOR_POINTS);
    for (int32_t k = 0; k < MONITOR_POINTS; ++k)
        pv::set::list_mmi_bp(k + 1, points[k]);
    bdpt_list_len = MONITOR_POINTS;
    Gl_putval(Alarm_list_of(ALARM_CLASS_CIRCUIT), list_class);
    Alarm_list_put_circuit_type(pv::rfct_type(sg - 1, ct - 1));
    Gl_putval(sg, list_dim1);
    Gl_putval(sg, list_arg1, 1);
    Gl_putval(ct, list_arg2, 1);
    Gl_putval(ca, list_arg3, 1);
    flds_per_page = 1;
    // Back from the alarm set-up the list is kept as the user left it.
    const bool from_alarm_cfg = previous_screen && previous_screen == Screen_record(SCREEN_VOZ_MONITOR_ALARM_CFG);
    if (!from_alarm_cfg)
        Alarm_cfg_list_build(&cur_dim, current_screen ? Screen_key(*current_screen) : 0);
}

void Pack_setup_reset()
{
    pending_count = 0;
    pending_field = SCREEN_FIELD{};
}
