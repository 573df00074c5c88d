// Change actions of a generic node's device slot and user file, of its device parameter values,
// and of the legacy I/O type.
//
// A node's slot (octl_generic_file_idx, 1-10, 0 none) is loaded first; only a slot that loaded
// gives the node the device's defaults and one alarm per device alarm, and only a slot that was
// not loaded before gets no user file.  A slot that cannot be loaded refuses the put (5 or 6)
// and leaves the node as it was.
#include <cstring>
#include <initializer_list>

#include "db/changes/chg_common.h"
#include "db/changes/chg_services.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/text.h"

namespace {

constexpr int32_t GN_NODES = DIM_SIZE_OCTL;          // generic nodes
constexpr int32_t GN_CHANNELS = 16;        // sensor and on/off inputs of a generic node
constexpr int32_t NODE_ALARMS = 150;       // alarm slots of a node
constexpr int32_t DEVICE_PARMS = 300;
constexpr int32_t LOAD_OK = 1;
constexpr int32_t UDF_OK = 1;
constexpr int32_t ALARM_LEVEL_NORMAL = 2, ALARM_ACTION_FIRST = 1;
constexpr int32_t REFR_SCTN_GRPS = DIM_SIZE_SG, REFR_CIRCUITS = DIM_SIZE_CT, REFR_CASES = DIM_SIZE_CA;
constexpr char NO_FILE[] = "none";
constexpr char NO_DESCRIPTION[] = "nofile";
constexpr int32_t TEXT_SIZE = 20;
// Legacy I/O types and the board-point addresses of each.
constexpr int32_t IOTYPE_QZGATE = 0, IOTYPE_ECI = 1, IOTYPE_COMTROL = 2;
constexpr int32_t QZGATE_ADDR_FIRST = 301, QZGATE_ADDR_LAST = 1099;
constexpr int32_t ECI_ADDR_FIRST = 29101, ECI_ADDR_LAST = 31695;
constexpr int32_t ZIRUR_SELECTED = 2;      // mbus_jtc_or_jtcslv: the com channel serves ZIRUR
constexpr int32_t DENIED_SECONDS = 5;
constexpr int32_t BOARD_POINTS = DIM_SIZE_BPIDX;      // entries of each of the four point-address tables

enum GN_PHRASE : int32_t { PH_DENIED_QZGATE, PH_DENIED_COMTROL, PH_DENIED_ECI, PH_DENIED_ZIRUR, GN_PHRASE_COUNT };
constexpr const char* GN_PHRASE_NAMES[GN_PHRASE_COUNT] = {
    "Denied__n_Qzgate_points_are_in_use", "Denied__n_Comtrol_points_are_in_use", "Denied__n_ECI_points_are_in_use",
    "Denied_Unselect_ZIRUR_in_com_chan"};
uint16_t gn_phrase_ids[GN_PHRASE_COUNT];
DB_PHRASE_NAME_TABLE gn_phrases{GN_PHRASE_NAMES, gn_phrase_ids, GN_PHRASE_COUNT, 0};

void Chg_generic_reset()
{
    std::memset(gn_phrase_ids, 0, sizeof gn_phrase_ids);
    gn_phrases.generation = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/changes/chg_generic", Chg_generic_reset};

// Element (node, j) of a node's row.
void Node_put(int32_t pnum, int32_t node, int32_t j, int32_t value) { Chg_point_element_put(pnum, node, j, value); }

// Releases the board point an input channel of the node holds (the database takes it back with
// its slot and owner), and empties the channel.
void Free_channel(int32_t points_pnum, int32_t alloc_pnum, int32_t node, int32_t channel)
{
    Db_putval(DB_POINT_FREE, points_pnum, DB_IDX_POINT, node, channel);
    Node_put(alloc_pnum, node, channel, 0);
}

void Slot_rows_emptied(int32_t s)
{
    Db_puts(NO_FILE, octl_generic_device_id, s);
    Db_puts(NO_FILE, octl_generic_device_name, s);
    Db_puts(NO_DESCRIPTION, octl_generic_filename, s);
}

// Board points of a legacy I/O type in use: entries of the four point-address tables in the
// type's address range.
int32_t Points_of_type(int32_t type)
{
    const bool eci = type == IOTYPE_ECI;
    const int32_t first = eci ? ECI_ADDR_FIRST : QZGATE_ADDR_FIRST, last = eci ? ECI_ADDR_LAST : QZGATE_ADDR_LAST;
    int32_t count = 0;
    for (int32_t k = 0; k < BOARD_POINTS; ++k)
        for (const int32_t a : {int32_t{pv::dbsy_digi_oi_bdpt_num(k)}, int32_t{pv::dbsy_digi_ro_bdpt_num(k)},
                                int32_t{pv::dbsy_anlg_si_bdpt_num(k)}, int32_t{pv::dbsy_anlg_vo_bdpt_num(k)}})
            if (a >= first && a <= last)
                ++count;
    return count;
}

}  // namespace

DB_STATUS Chg_octl_generic_file_idx(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t node = Chg_dim(args, DK_OCTL);
    const int32_t s = Chg_new_num(args);
    if (node < 1 || node > GN_NODES)
        return DB_AOK;
    if (s == 0) {
        for (int32_t c = 1; c <= GN_CHANNELS; ++c) {
            Free_channel(octl_generic_si_bdpt, octl_generic_si_bdpt_alloc, node, c);
            Free_channel(octl_generic_oi_bdpt, octl_generic_oi_bdpt_alloc, node, c);
        }
        // A node given up by its object has its slot back already (the free runs before the
        // object's change action releases the device): marking it "not configured" would take
        // the slot again for nobody.  A node that keeps its slot only loses its address.
        if (Db_getval(POINT_KIND_DEF[BDPT_KIND_GN].addr_pnum, DB_IDX_POINT, node) != BDPT_SLOT_FREE)
            Db_point_entry_put(BDPT_NOT_CONFIGURED, BDPT_KIND_GN, node);
        return DB_AOK;
    }
    if (s < 1 || s > DEVSLOT_COUNT)
        return DB_VAL;
    const int32_t slot = s - 1;
    // A slot already loaded is not read again.
    const bool fresh = device_slot_alarms[slot].loaded == 0;
    const int32_t result = fresh ? Chg_dev_load_device_file(slot) : LOAD_OK;
    if (result != LOAD_OK) {
        // The slot did not load: it is emptied and named none; the node keeps what it had.
        Chg_dev_slot_clear(slot);
        Chg_dev_slot_copy_base(slot);
        Slot_rows_emptied(s);
        return static_cast<DB_STATUS>(result);
    }
    // A slot loaded for other nodes keeps its user file.
    if (fresh)
        Db_puts(NO_FILE, octl_generic_userfile, s);
    for (int32_t i = 1; i <= NODE_ALARMS; ++i) {
        Node_put(octl_generic_alarm_list, node, i, 0);
        Node_put(almg_generic_qz2, node, i, 0);
    }
    if (Chg_dev_mlc_code_count(slot) == 0) {
        bool done = false;
        for (int32_t sg = 1; sg <= REFR_SCTN_GRPS && !done; ++sg)
            for (int32_t ct = 1; ct <= REFR_CIRCUITS && !done; ++ct)
                for (int32_t ca = 1; ca <= REFR_CASES && !done; ++ca)
                    if (pv::rfgn_addr(sg - 1, ct - 1, ca - 1) == node) {
                        Db_putval(0, rfct_mlc_include_circuit, sg, ct);
                        done = true;
                    }
    }
    for (int32_t k = 1; k <= DEVICE_PARMS; ++k)
        Node_put(octl_generic_value, node, k, Chg_dev_parm_default(slot, k - 1));
    const int32_t alarms = device_slot_alarms[slot].alarm_count;
    for (int32_t i = 1; i <= alarms && i <= NODE_ALARMS; ++i) {
        Node_put(octl_generic_alarm_list, node, i, i);
        Node_put(almg_generic_qz2, node, i, ALARM_LEVEL_NORMAL);
        Node_put(almg_gn_action, node, i, ALARM_ACTION_FIRST);
    }
    return DB_AOK;
}

DB_STATUS Chg_octl_generic_userfile(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t s = Chg_dim(args, DK_DFILE);
    if (s < 1 || s > DEVSLOT_COUNT)
        return DB_VAL;
    char name[TEXT_SIZE] = {};
    std::memcpy(name, args->new_bytes, sizeof name - 1);
    // "None" and "none" alike mean no user file.
    if (Str_icmp(name, NO_FILE) == 0 || Chg_dev_read_udf(s - 1, name) != UDF_OK)
        Chg_dev_slot_copy_base(s - 1);
    return DB_AOK;
}

DB_STATUS Chg_octl_generic_value(PARM_CB_ARGS*) { return DB_AOK; }

DB_STATUS Chg_ecio_legacy_iotype(PARM_CB_ARGS* args)
{
    const int32_t old_type = Chg_old_num(args) & 0xFF, new_type = Chg_new_num(args) & 0xFF;
    // Writing the type it already has changes nothing and is not refused.
    if (args->written == 0 || old_type == new_type)
        return DB_AOK;
    const int32_t count = Points_of_type(old_type);
    int32_t phrase = -1;
    if (count > 0)
        phrase = old_type == IOTYPE_QZGATE ? PH_DENIED_QZGATE : old_type == IOTYPE_COMTROL ? PH_DENIED_COMTROL : PH_DENIED_ECI;
    else if (old_type == IOTYPE_COMTROL && pv::mbus_jtc_or_jtcslv() == ZIRUR_SELECTED)
        phrase = PH_DENIED_ZIRUR;
    if (phrase >= 0) {
        Chg_mmi_message_phrase_int(static_cast<int32_t>(Db_phrase_table_id(&gn_phrases, phrase)), count);
        Chg_mmi_message_timeout(DENIED_SECONDS);
        return DB_VAL;
    }
    if (new_type == IOTYPE_ECI)
        Db_putval(0, dbsy_bp_iotyp);
    return DB_AOK;
}
