/*
 * Builds display texts for circuits and lighting zones from stored configuration. The lookup by
 * suction group finds the rack holding the group, then goes through the full circuit lookup, which
 * hands generic-node circuits to a helper and composes the others from prefix, rack id, group
 * letter and number. Each result goes into the caller's buffer, whose address is also returned.
 */
#include "vip/vipnames.h"

#include <cstdio>

#include "db/dbdevslot.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "vip/vipcommon.h"

namespace {
constexpr int32_t RACKS = DIM_SIZE_RK;
constexpr int32_t RACK_SG_SLOTS = DIM_SIZE_SG;
constexpr int32_t SUCTION_GROUPS = DIM_SIZE_SG;
constexpr int32_t CIRCUITS = DIM_SIZE_CT;
constexpr int32_t LIGHT_ZONES = DIM_SIZE_LZ;
constexpr int32_t NAME_WORK = 64;

bool Circuit_ok(int32_t sg, int32_t circuit)
{
    return sg >= 1 && sg <= SUCTION_GROUPS && circuit >= 1 && circuit <= CIRCUITS;
}

// A description is used alone; without one, the name or "no name" gets a mark character appended.
// A node number outside 1 to GN_NODE_COUNT gives a bare "no name", and no node data is read for
// it.
char* Generic_name(char* out, size_t size, int32_t node)
{
    const bool exists = node >= 1 && node <= GN_NODE_COUNT;
    char text[NAME_WORK];
    if (exists && *Vip_fixed_text(text, sizeof text, pv::octl_description(node - 1, 0))) {
        std::snprintf(out, size, "%s", text);
        return out;
    }
    if (!exists || !*Vip_fixed_text(text, sizeof text, pv::octl_name(node - 1)))
        std::snprintf(text, sizeof text, "no name");
    if (!exists) {
        std::snprintf(out, size, "%s", text);
        return out;
    }
    char mark = ' ';
    const DEVICE_SLOT* s = Node_device_slot(node);
    // File index 0 is tested first, so '?' wins over 'a'; with neither, the text ends in a blank.
    // An existing node with no description, no name and file index 0 reads "no name?".
    if (pv::octl_generic_file_idx(node - 1) == 0)
        mark = '?';
    else if (Dev_category(s, 1) & DEV_CATEGORY2_MULTI_EVAP)
        mark = 'a';
    std::snprintf(out, size, "%s%c", text, mark);
    return out;
}
}  // namespace

char* Vip_circuit_name(char* out, size_t size, int32_t rack, int32_t sg, int32_t circuit)
{
    if (size == 0)
        return out;
    // Has to precede the reads below, which index with sg, circuit and rack less one.
    if (!Circuit_ok(sg, circuit) || rack < 1 || rack > RACKS) {
        std::snprintf(out, size, "n error");
        return out;
    }
    const int32_t g = sg - 1, c = circuit - 1;
    const RFCT_TYPE type = pv::rfct_type(g, c);
    if (type == RFCT_TYPE_GENERIC)
        return Generic_name(out, size, pv::rfgn_addr(g, c, 0));
    char prefix[NAME_WORK];
    int32_t number = circuit;
    if (type == RFCT_TYPE_SUBCOOLER) {
        std::snprintf(prefix, sizeof prefix, "%s", Vip_phrase_text(FPH_Subcooler));
        number = pv::rfct_subc_index(g, c);
    } else {
        const char* fixture = Vip_list_text(LIS_CASE_FIXTURE_NAME, pv::rfct_fixture_name_num(g, c));
        // This compares addresses, not characters, so it relies on both lookups returning the same
        // pointer for this phrase.
        if (fixture == Vip_phrase_text(FPH_User_Def_))
            Vip_fixed_text(prefix, sizeof prefix, pv::rfct_edited_name(g, c));
        else
            std::snprintf(prefix, sizeof prefix, "%s", fixture);
    }
    char id[NAME_WORK];
    Vip_fixed_text(id, sizeof id, pv::refr_racks_id(rack - 1));
    // Prefix "Dairy", rack id "A", group letter "B" and number 3 give "Dairy AB3".
    std::snprintf(out, size, "%s %s%s%d", prefix, id, Vip_list_text(LIS_SUCTION_ID, pv::rfsg_sctn_grps_id(g)),
                  number);
    return out;
}

char* Vip_circuit_name_by_sg(char* out, size_t size, int32_t sg, int32_t circuit)
{
    for (int32_t r = 1; r <= RACKS; ++r)
        for (int32_t k = 0; k < RACK_SG_SLOTS; ++k)
            if (pv::refr_sctn_grp_index(r - 1, k) == sg)
                return Vip_circuit_name(out, size, r, sg, circuit);
    if (size)
        std::snprintf(out, size, "n error");
    return out;
}

char* Vip_zone_name(char* out, size_t size, int32_t zone)
{
    if (size == 0)
        return out;
    if (zone < 1 || zone > LIGHT_ZONES) {
        out[0] = 0;
        return out;
    }
    const char* text = Vip_list_text(LIS_LIGHTING_ZONE, pv::lite_zone_name_type(zone - 1));
    if (text == Vip_phrase_text(FPH_User_Def_))
        return Vip_fixed_text(out, size, pv::lite_zone_edited_name(zone - 1));
    std::snprintf(out, size, "%s", text);
    return out;
}
