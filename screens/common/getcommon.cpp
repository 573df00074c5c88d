/*
 * Gives the get members null-tolerant access to the focused field, list entries worked out from
 * its row and page, bounded list reads, and the choice of a relay's override status parameter.
 */
#include "screens/common/getcommon.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/pointkind.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "kernel/text.h"
#include "nodes/devslot.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/members.h"

int32_t Field_pnum() { return global_v_fld ? global_v_fld->pnum : 0; }
int32_t Field_bnum() { return global_v_fld ? global_v_fld->bnum : 0; }
int32_t Field_ordinal() { return global_v_fld ? global_v_fld->ordinal : 0; }

int32_t Row_entry_by(int32_t rows) { return Field_ordinal() + Mmi_page_index() * rows; }

// With page_num 2, 8 fields per page and ordinal 3 this gives 11.
int32_t Page_row_entry() { return (page_num - 1) * flds_per_page + Field_ordinal(); }

int32_t List_byte(int32_t pnum, int32_t index)
{
    constexpr int32_t CLIST_SIZE = 600;
    return index >= 1 && index <= CLIST_SIZE ? Db_getval(pnum, index) : 0;
}

int32_t Relay_override_parm(const BDPT_REC& rec, bool* remote_capable)
{
        constexpr int32_t PLATFORM_EXPANSION = 1, PLATFORM_BOARD2 = 2;
    // The boards numbered below the count of the boards' I/O kinds.
    constexpr int32_t BOARD_LIMIT = Bdpt_kind_number(BDPT_KIND_BOARD_COUNT);
    const int32_t platform = pv::ecio_legacy_iotype();
    const bool eci = platform == PLATFORM_EXPANSION && rec.board < BOARD_LIMIT;
    // Callers that need only the parameter may pass null.
    if (remote_capable)
        *remote_capable = eci;
    if (eci)
        return digi_eci_ro_override_status;
    if (platform == PLATFORM_BOARD2 && rec.board < BOARD_LIMIT)
        return digi_cmt_ro_override_status;
    // Reached on any other platform, and also on platforms 1 and 2 when the board number is
    // BOARD_LIMIT or higher.
    return digi_rco_ro_override_status;
}
