/*
 * Sends the service-pin request that locates the node behind the current selection. Compressor
 * modules and light panels take the node's position at the selection and look its name up
 * directly, while drives first become a drive number whose range picks the database point naming
 * the node. Both paths end in Node_service_pin_request, and a selection without a node sends
 * nothing.
 */
#include "screens/refr/locate.h"

#include <cstring>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "nodes/nodekind.h"
#include "screens/refr/casenodes.h"

namespace {

constexpr uint16_t CODE_LOCATE_RX = 856;
constexpr uint16_t CODE_LOCATE_LP = 857;
constexpr uint16_t CODE_LOCATE_CM = 858;
constexpr int32_t COMPRESSORS_PER_GROUP = DIM_SIZE_CP;
constexpr int32_t COMPRESSOR_DRIVES = 45;   // drives 1-45 run compressors
constexpr int32_t CONDENSER_DRIVES = 50;    // drives 46-50 condenser fans, above them HVAC fans
constexpr int32_t NAME_SIZE = sizeof pv::octl_name(0) + 1;

// The node name of the point `rec`; false when it names no node.
bool Point_node_name(const BDPT_REC& rec, char* name, int32_t size)
{
    name[0] = '\0';
    if (rec.node == 0 || rec.point == 0)
        return false;
    // The copy is capped at size - 1 so the terminator fits; rec.point counts from 1, the name
    // table from 0.
    const int32_t n = size - 1 < static_cast<int32_t>(sizeof pv::octl_name(0)) ? size - 1
                                                                                : static_cast<int32_t>(sizeof pv::octl_name(0));
    std::memcpy(name, pv::octl_name(rec.point - 1), static_cast<size_t>(n));
    name[n] = '\0';
    return true;
}

// The locate of the kind's node at the selection, sent to node address `address`.
void Locate_selected(BDPT_KIND kind, int32_t address, uint16_t code)
{
    const int32_t position = Node_position_at_selection(kind);
    // Position 0 means no node at the selection, and position - 1 below would then index before
    // the table.
    if (position == 0 || address <= 0)
        return;
    char name[NAME_SIZE] = {};
    std::memcpy(name, pv::octl_name(position - 1), sizeof pv::octl_name(0));
    Node_service_pin_request(address, code, kind, name);
}

}  // namespace

int32_t Rxt_drive_number()
{
    // Group 2, compressor 3 gives (2 - 1) x 9 + 3 = 12; a group above 45 already is the drive
    // number.
    const int32_t sg = cur_dim[DK_SG];
    return sg > COMPRESSOR_DRIVES ? sg : (sg - 1) * COMPRESSORS_PER_GROUP + cur_dim[DK_CP];
}

bool Rxt_drive_name(int32_t a, char* name, int32_t size)
{
    BDPT_REC rec{};
    bool read = false;
    // Undoes the numbering of Rxt_drive_number: drive 12 gives 11 / 9 + 1 = group 2 and 11 % 9 + 1
    // = compressor 3. The other ranges restart at 1, so drive 46 is condenser fan 1.
    if (a >= 1 && a <= COMPRESSOR_DRIVES)
        read = Db_getbp(&rec, rfcp_rxt_comp, (a - 1) / COMPRESSORS_PER_GROUP + 1, (a - 1) % COMPRESSORS_PER_GROUP + 1) == DB_AOK;
    else if (a > COMPRESSOR_DRIVES && a <= CONDENSER_DRIVES)
        read = Db_getbp(&rec, rfcd_rxt_cond, a - COMPRESSOR_DRIVES) == DB_AOK;
    else if (a > CONDENSER_DRIVES)
        read = Db_getbp(&rec, hvfn_inv_rxt, a - CONDENSER_DRIVES) == DB_AOK;
    if (!read) {
        name[0] = '\0';
        return false;
    }
    return Point_node_name(rec, name, size);
}

void Show_pin_msg_bitz()
{
    Locate_selected(BDPT_KIND_CM, (cur_dim[DK_SG] - 1) * COMPRESSORS_PER_GROUP + cur_dim[DK_CP], CODE_LOCATE_CM);
}

void Show_pin_msg_rxt()
{
    const int32_t a = Rxt_drive_number();
    char name[NAME_SIZE];
    if (!Rxt_drive_name(a, name, NAME_SIZE))
        return;
    Node_service_pin_request(a, CODE_LOCATE_RX, BDPT_KIND_RX, name);
}

void Show_pin_msg_lp() { Locate_selected(BDPT_KIND_LP, cur_dim[DK_LP], CODE_LOCATE_LP); }
