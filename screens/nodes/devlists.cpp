/*
 * Shows or hides device models in the choice lists, selects a device slot and rebuilds that slot's
 * user-file list. Hiding goes through a search of the slots and nodes, so that a model in use
 * keeps its place. The slot chosen by Set_generic_file stays in cur_dim, where the file list
 * refresh picks it up.
 */
#include "screens/nodes/devlists.h"

#include <cstring>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/refresh.h"
#include "db/changes/chg_uconn.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "Mmi/scrstack.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/getindex.h"
#include "screens/common/members.h"
#include "system/udflist.h"

namespace {
constexpr int32_t DEVICE_LIST_ROWS = 800;
constexpr int32_t MODEL_KEY_SIZE = 32;
constexpr MMI_ID SCREEN_WEB_LISTING = SCN_09_0355;

// Some node uses a slot that holds the model key.
bool Model_in_use(const char* key)
{
    // An empty key would otherwise equal any slot whose id text is empty.
    if (!key[0])
        return false;
    for (int32_t slot = 1; slot <= DEVICE_SLOT_COUNT; ++slot) {
        char id[MODEL_KEY_SIZE] = "";
        Read_text_at(id, sizeof id, octl_generic_device_id, slot);
        if (std::strcmp(id, key) != 0)
            continue;
        // A matching slot without nodes doesn't end the search, since another slot may hold the
        // same key.
        for (int32_t node = 1; node <= GN_NODE_COUNT; ++node)
            if (pv::octl_generic_file_idx(node - 1) == slot)
                return true;
    }
    return false;
}
}  // namespace

void Set_device_hide()
{
    const int32_t row = List_entry();
    if (row < 1 || row > DEVICE_LIST_ROWS)
        return;
    const bool shown = Db_getval(octl_generic_devlist_show, row) != 0;
    if (shown) {
        // A model that a node uses stays in the choice lists; showing one again is always allowed.
        char key[MODEL_KEY_SIZE] = "";
        Read_text_at(key, sizeof key, octl_generic_devlist_id, row);
        if (Model_in_use(key))
            return;
    }
    Db_putval(shown ? 0 : 1, octl_generic_devlist_show, row);
    refresh_mode = REFRESH_REDRAW;
}

void Set_generic_file() { cur_dim[DK_DFILE] = Row_ordinal(); }

void Init_generic_file_screen() {}

void Set_Generic_filenames() {}

void Refresh_udf_file_list()
{
    if (!g_getUDF && current_screen == previous_screen)
        return;
    // Clears the request, so further refreshes of the same screen return early until it is set
    // again.
    g_getUDF = 0;
    cur_dim[DK_UCONN] = this_uconn;
    List_udf_files_for_device(cur_dim[DK_DFILE], this_uconn, current_screen_moi == SCREEN_WEB_LISTING ? 1 : 0);
}

