/*
 * Copies one object's configuration to other objects picked from a list, and handles the read or
 * write choice for a configuration file. The init function finds the source node, builds the
 * candidate list and counts its pages; a put function then switches the marks of the rows. The
 * copy itself waits behind a confirmation box: the kind of source is stored in copy_dev when the
 * box opens, and the rest of the source is read from cur_dim when the user confirms.
 */
#include "screens/nodes/copy_setup.h"

#include <cstdio>

#include "Mmi/condfn.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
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
#include "screens/common/valentry.h"
#include "screens/nodes/nodelists.h"
#include "system/objcopy.h"

int32_t copy_dev = COPY_METER;

namespace {

const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/nodes/copy_setup", Copy_setup_reset};

// The screens that choose what is copied, in the order they are asked.
constexpr MMI_ID SCREEN_VOZ_EVAP_CFG = SCN_01_1059;     // "VOZ 817 Evap Cfg": a monitoring circuit
constexpr MMI_ID SCREEN_EVAP_CONFIG = SCN_01_1203;      // "Evap Config"
constexpr MMI_ID SCREEN_PACK_CONFIG = SCN_01_1202;      // "Pack Grid Config"
constexpr MMI_ID SCREEN_DRIVE_CONFIG = SCN_01_1212;     // "Drive Config"
constexpr MMI_ID SCREEN_HVAC_COPY = SCN_02_1228;        // "HVAC Generic Copy"
constexpr MMI_ID SCREEN_METER_CONFIG = SCN_12_0502;     // "Configure E-MON Meter"
constexpr int32_t MESSAGE_SECONDS = 3;
// The cell where the set function of the field that opened the copy screen keeps its parameter.
constexpr int32_t CELL_CANDIDATE = 0;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The first match wins, so a monitoring circuit is reported as such even if the evaporator screen
// is on the stack too. The HVAC test looks at the current screen alone, and a meter is the answer
// when nothing else matches.
int32_t Chosen_kind()
{
    if (Screen_on_stack(SCREEN_VOZ_EVAP_CFG))
        return COPY_MONITOR_CIRCUIT;
    if (Screen_on_stack(SCREEN_EVAP_CONFIG))
        return COPY_EVAPORATOR;
    if (Screen_on_stack(SCREEN_PACK_CONFIG))
        return COPY_PACK;
    if (Screen_on_stack(SCREEN_DRIVE_CONFIG))
        return COPY_DRIVE;
    if (current_screen_moi == SCREEN_HVAC_COPY)
        return COPY_HVAC;
    return COPY_METER;
}

// Reads cur_dim at the time of the answer, so the selection must still name the source object
// then.
void Copy_confirmed()
{
    Copy_object_config(copy_dev, cur_dim[DK_SG], cur_dim[DK_CT], cur_dim[DK_CA], cur_dim[DK_AH], cur_dim[DK_OCTL]);
    Set_message_timeout(MESSAGE_SECONDS);
}

void Copy_cancelled()
{
    audit_mode = AUDIT_NONE;
    Show_message_phrase(FPH_Operation_Cancelled);
    Set_message_timeout(MESSAGE_SECONDS);
}

}  // namespace

void Copy_voz_qz2()
{
    // Settled before the box opens because the callbacks take no arguments and find the kind in
    // copy_dev.
    copy_dev = Chosen_kind();
    Confirm_box(Phrase_text(MPH_Press_1_or_2_notes_ETC), Copy_confirmed, Copy_cancelled,
                Phrase_text(FPH_Confirm_Operation));
}

void Init_copy_node_list()
{
    // 1 only on entering page 1; the redraw after a mark changes, or a step to another page,
    // passes 0.
    const int32_t clear = refresh_mode == REFRESH_ENTER && page_num == 1 ? 1 : 0;
    ask_upload = 0;
    cur_dim[DK_SECT] = 1;
    Set_per_page_to_13();
    // The HVAC unit's and the meter's set-up select the unit or meter, not its node: the source
    // is the object's own node.
    const bool hvac = current_screen_moi == SCREEN_HVAC_COPY, meter = !hvac && Screen_on_stack(SCREEN_METER_CONFIG);
    BDPT_REC rec{};
    // A failed read or a point of 0 leaves the node selection as it was. This must run before the
    // list is built, which takes the node from cur_dim.
    if ((hvac && Db_getbp(&rec, hvgn_addr, cur_dim[DK_AH]) == DB_AOK && rec.point != 0) ||
        (meter && Db_getbp(&rec, emgn_addr, cur_dim[DK_EM]) == DB_AOK && rec.point != 0))
        cur_dim[DK_OCTL] = rec.point;
    const bool no_circuit = hvac || meter;
    Build_copy_node_list(clear, Mmi_cell(CELL_CANDIDATE), cur_dim[DK_OCTL], cur_dim[DK_SG],
                         no_circuit ? 0 : cur_dim[DK_CT]);
    const int32_t n = pv::list_count();
    // Rounds up: with 13 rows a page, 27 entries give 2 + 1 = 3 pages, 26 give 2 and an empty list
    // gives 0.
    total_pages = n / flds_per_page + (n % flds_per_page ? 1 : 0);
}

void Set_generic_copy_check()
{
    const int32_t o = Row_ordinal();
    const int32_t count = pv::list_count();
    // Row 0 stands for the whole list: it flips list_dim1 and writes the new state to the rows of
    // all pages, overriding single marks. Single rows leave list_dim1 alone.
    if (o == 0) {
        const uint8_t all = pv::list_dim1() == 0 ? 1 : 0;
        Db_putval(all, list_dim1);
        for (int32_t r = 1; r <= count && r < COPY_LIST_ROWS; ++r)
            pv::set::list_enable(r, all);
    } else {
        // With 13 rows a page, row 4 at page index 1 is list row 17.
        const int32_t row = Mmi_page_index() * flds_per_page + o;
        if (In(row, 1, count) && row < COPY_LIST_ROWS)
            pv::set::list_enable(row, pv::list_enable(row) ? 0 : 1);
    }
    Refresh_request(REFRESH_REDRAW);
}

void Put_read_write_val()
{
    // Stores exactly 0 or 1, then puts the file phrase back in the path, so a path entered under
    // the earlier choice is dropped.
    read_write = static_cast<uint8_t>(field_value.mmi_fld_value.i != 0 ? 1 : 0);
    std::snprintf(mmi_filepath, sizeof mmi_filepath, "%s", Phrase_text(FPH_File));
    Refresh_request(REFRESH_REDRAW);
}

void Copy_setup_reset() { copy_dev = COPY_METER; }
