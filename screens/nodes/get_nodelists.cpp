#include "screens/nodes/get_nodelists.h"

#include "Mmi/condfn.h"
#include "Mmi/fieldval.h"
#include "Mmi/grid.h"
#include "Mmi/phrases.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "kernel/datetime.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "db_gen/pv.h"
#include "screens/common/getcommon.h"
#include "screens/common/getindex.h"
#include "screens/common/members.h"
#include "screens/common/nodeviews.h"

namespace {

constexpr int32_t GN_ALARM_ENTRIES = 150;    // alarm-raising parameters of one node
constexpr int32_t GN_NODE_SLOTS = DIM_SIZE_OCTL;
constexpr MMI_ID SCREEN_ALARM_LOG = 7085;    // says "prev" where the others say "previous"
constexpr int32_t TIME_LAYOUT_LONG = 15;     // date and time in 15 characters

// Uses of a general-purpose schedule (gsp_usage).
constexpr int32_t GSP_USE_CASE_LIGHTS = 1;
constexpr int32_t GSP_USE_NIGHT_SETBACK = 2;
constexpr int32_t GSP_USE_START_STOP = 3;
constexpr int32_t GSP_USE_DEFROST2 = 5;

// Row 0 is the list's header: its mark is the "all" selection.
bool Header_row() { return Row_ordinal() == 0; }

// The mark of a node selection (octl_init_list or octl_upload_list) of the row's node e.
void Mark_of_list(bool upload)
{
    if (!global_v_fld)
        return;
    const int32_t e = Row_entry();
    const bool selected = Header_row() ? Db_getval(list_dim1) != 0
                                       : Octl_node(e) && (upload ? pv::octl_upload_list(e - 1) : pv::octl_init_list(e - 1)) != 0;
    Fv_text(Check_mark(selected));
}

// The node of the row: list_mmi_bp [e + 1]; 0 when it names none.
int32_t Row_node()
{
    const int32_t n = Db_getval(list_mmi_bp, Row_entry() + 1);
    return n >= 1 && n <= GN_NODE_SLOTS ? n : 0;
}

void Node_command_time(bool upload)
{
    if (!global_v_fld)
        return;
    const int32_t n = Row_node();
    const uint32_t t = n ? static_cast<uint32_t>(upload ? pv::octl_upload_time(n - 1) : pv::octl_init_time(n - 1)) : 0;
    if (t == 0) {
        Fv_text(Phrase_text(FPH_Unknown));
        return;
    }
    // A failed command shows "Fail" whatever time it left.
    if ((upload ? pv::octl_upload_status(n - 1) : pv::octl_init_status(n - 1)) == 0) {
        Fv_text(Phrase_text(FPH_Fail));
        return;
    }
    DATE_TIME dt{};
    Seconds_to_time(&dt, t);
    char when[FV_TEXT_SIZE];
    Format_date_time(when, sizeof when, &dt, TIME_LAYOUT_LONG, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
    Fv_printf("%-15.15s", when);
}

// An empty list counts no page; the page shown is still one ("1/1", never "1/0").  The page is
// the list's own (the page index), also where the list follows other pages of a chain.
void Page_indicator(MMI_ID phrase)
{
    if (!global_v_fld)
        return;
    const int32_t page = Mmi_page_index() + 1;
    Fv_printf("%s %d/%d", Phrase_text(phrase), static_cast<int>(page),
              static_cast<int>(total_pages < page ? page : total_pages));
}

// Drawn only on the last of several pages; elsewhere the field takes no room.
void Pageup_indicator(MMI_ID phrase)
{
    SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    if (total_pages < 2 || Mmi_page_index() + 1 != total_pages) {
        f->width = 0;
        Fv_text("");
        return;
    }
    Page_indicator(phrase);
}

}  // namespace

const char* Check_mark(bool selected) { return selected ? Phrase_text(FPH_X) : " "; }

bool Gn_parm_raises_alarm(int32_t node, int32_t parm)
{
    if (parm == 0 || node < 1 || node > GN_NODE_SLOTS)
        return false;
    for (int32_t k = 0; k < GN_ALARM_ENTRIES; ++k)
        if (pv::octl_generic_alarm_list(node - 1, k) == parm)
            return true;
    return false;
}

void Get_generic_copy_check()
{
    if (!global_v_fld)
        return;
    const bool selected = Header_row() ? Db_getval(list_dim1) != 0 : Db_getval(list_enable, Row_entry() + 1) != 0;
    Fv_text(Check_mark(selected));
}

void Get_generic_init_check() { Mark_of_list(false); }
void Get_generic_upload_check() { Mark_of_list(true); }

void Get_generic_sched_check()
{
    if (!global_v_fld)
        return;
    const int32_t gsp = cur_dim[DK_GSP];
    const int32_t use = Db_getval(gsp_usage, gsp);
    if (use < GSP_USE_CASE_LIGHTS || use > GSP_USE_DEFROST2) {
        Fv_text(" ");
        return;
    }
    if (Header_row()) {
        Fv_text(Check_mark(Db_getval(list_dim1) != 0));
        return;
    }
    const int32_t n = Row_node();
    int32_t followed = 0;   // the schedule node n follows for this use
    if (n != 0) {
        switch (use) {
        case GSP_USE_CASE_LIGHTS: followed = pv::octl_gsp_case_lites(n - 1); break;
        case GSP_USE_NIGHT_SETBACK: followed = pv::octl_gsp_nite_setbk(n - 1); break;
        case GSP_USE_START_STOP: followed = pv::octl_gsp_start_stop(n - 1); break;
        default: followed = pv::octl_gsp_defrost(n - 1); break;
        }
    }
    Fv_text(Check_mark(n != 0 && followed == gsp));
}

void Get_GN_init_time() { Node_command_time(false); }
void Get_GN_upload_time() { Node_command_time(true); }

void Get_device_hide()
{
    if (global_v_fld)
        Fv_text(Check_mark(Db_getval(octl_generic_devlist_show, Row_entry()) != 0));
}

void Get_alarm_hide()
{
    if (!global_v_fld)
        return;
    const int32_t e = Row_entry();
    const int32_t parm = e >= 1 ? Db_getval(octl_generic_param_list, e) : 0;
    Fv_text(Check_mark(Gn_parm_raises_alarm(cur_dim[DK_OCTL], parm)));
}

void Get_pagedown_indicator() { Page_indicator(FPH_PG_DN_for_more); }
void Get_pagedown_indicator2() { Page_indicator(FPH_PG_DN); }
void Get_pageup_indicator()
{
    Pageup_indicator(current_screen_moi == SCREEN_ALARM_LOG ? FPH_PG_UP_for_prev : FPH_PG_UP_for_previous);
}
void Get_pageup_indicator2() { Pageup_indicator(FPH_PG_UP); }

void Get_rly_alpha_id()
{
    if (!global_v_fld)
        return;
    char out[FV_TEXT_SIZE];
    Format_phrase_int(out, sizeof out, Phrase_text(FPH_Relay_PCTC), 'A' + Row_ordinal() - 1);
    Fv_text(out);
}

void Get_measures_or_settings()
{
    if (global_v_fld)
        Fv_text(Phrase_text(view_qz2_rw == 1 ? FPH_Settings : FPH_Measures));
}

void Get_read_write_val()
{
    if (global_v_fld)
        Fv_int(read_write, 0);
}

void Get_val_and_enab_nav()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    global_v_fld->selectable = 1;
}

void Ethnet_cfg_screen2() { Gl_putval(1, ethe_cfg_scrn2); }
