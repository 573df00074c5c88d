// The item conditions of a generic field node's manual-operation tab: each button row shows when
// the device description loaded for the page's node (OCTL) names a parameter for the function.
#include <cstdint>

#include "nodes/devslot.h"
#include "screens/common/itemforms.h"
#include "screens_gen/item_members.h"
#include "web/engine/item_callbacks.h"

namespace {
// The device slot (1-10) of the page's node, 0 when it has no description.
int32_t Page_node_slot(const FIELD_CTX* f) { return Generic_node_file_index(It_dim(f, DK_OCTL)) + 1; }

uint8_t Supports(const FIELD_CTX* f, DEV_FUNCTION function)
{
    const int32_t slot = Page_node_slot(f);
    return slot != 0 && Dev_function_parm(slot, function) != 0 ? 1 : 0;
}
}  // namespace

uint8_t Item_support_main_switch(FIELD_CTX* f) { return Supports(f, DEVF_MAIN_SWITCH); }
uint8_t Item_support_defrost_off(FIELD_CTX* f) { return Supports(f, DEVF_DEFROST_OFF); }
uint8_t Item_support_defrost(FIELD_CTX* f) { return Supports(f, DEVF_DEFROST); }
uint8_t Item_support_cleaning(FIELD_CTX* f) { return Supports(f, DEVF_CLEANING); }
uint8_t Item_support_light(FIELD_CTX* f) { return Supports(f, DEVF_LIGHT); }
uint8_t Item_support_nightsb(FIELD_CTX* f) { return Supports(f, DEVF_NIGHTSB); }
uint8_t Item_support_shutdown(FIELD_CTX* f) { return Supports(f, DEVF_SHUTDOWN); }

uint8_t Item_gn_is_distech_dt000axx(FIELD_CTX* f)
{
    const int32_t slot = Page_node_slot(f);
    return slot != 0 && Dev_is_distech_dt000axx(slot) ? 1 : 0;
}

// The device parameter that carries the output of the row's kind (index 2) is a scaled ('F') value
// that the node takes converted (its X column bit 4, the unconverted-write flag, clear).
uint8_t Item_gn_output_parm_scaled(FIELD_CTX* f)
{
    const int32_t slot = Page_node_slot(f);
    if (slot == 0)
        return 0;
    const DEVICE_PARM* p = Device_parm(Dev_slot(slot), Output_kind_code(f->index2, slot));
    return p && p->type == DEV_PARM_FLOAT && p->flag4 == 0 ? 1 : 0;
}
