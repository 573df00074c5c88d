// Fixture of the getter suites: the screen members' fixture with a field focused as the engine
// draws it; a getter runs by its id through Call_get_fn (the reset of the field value area, the
// member, the formatting by field type) and the test reads what it left.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

class Getters : public ScreensTest {
protected:
    // The field the getter works on: parameter, first index, row ordinal and field type.
    SCREEN_FIELD* Field(uint16_t pnum = 0, uint16_t bnum = 0, uint16_t ordinal = 0, uint8_t type = FT_ST)
    {
        SCREEN_FIELD* f = Focus(pnum, bnum, ordinal);
        f->type = type;
        f->width = 40;
        return f;
    }
    // Runs the getter; its text, integer or real value.
    static std::string Text(MMI_ID id)
    {
        Call_get_fn(id);
        return std::string(field_value.mmi_fld_text);
    }
    static int32_t Int(MMI_ID id)
    {
        Call_get_fn(id);
        return field_value.mmi_fld_value.i;
    }
    static double Real(MMI_ID id)
    {
        Call_get_fn(id);
        return field_value.mmi_fld_value.d;
    }
    // Unit settings: bar and degrees C, or psi and degrees F.
    static void Metric(bool on)
    {
        Db_putval(on ? 2 : 1, syst_mmiunits_pres);
        Db_putval(on ? 4 : 3, syst_mmiunits_temp);
    }
    // Page p (1-based) of a list with rows rows per page.
    static void Page(int32_t p, int32_t rows)
    {
        page_num = p;
        page_offset = 0;
        flds_per_page = rows;
    }
    // A rack 1 with suction group 1 of n circuits of one type.
    static void Rack(int32_t circuits, RFCT_TYPE type)
    {
        pv::refr_num_of_racks() = 1;
        pv::refr_num_of_sctn_groups() = 1;
        pv::refr_rack_exists(0) = 1;
        pv::refr_num_of_sctn_grps_per_rack(0) = 1;
        pv::refr_sctn_grp_index(0, 0) = 1;
        pv::rfct_num_of_circuits(0) = static_cast<uint8_t>(circuits);
        for (int32_t c = 0; c < circuits; ++c)
            pv::raw::rfct_type(0, c) = type;
        cur_dim[DK_RK] = 1;
        cur_dim[DK_SG] = 1;
    }
    // Node slot `slot` of `kind` at address `address`, online; it serves the element of pnum.
    template <class... A>
    static void Node(int32_t kind, int32_t slot, int32_t address, int32_t pnum, A... idx)
    {
        Plant_set_address(Bdpt_kind_from_number(kind), slot, address);
        pv::dbsy_node_status(Bdpt_kind_from_number(kind), address - 1) = 1;
        if (pnum) {
            Qz_point_owner(pnum, slot, {static_cast<int32_t>(idx)...});
            Db_putval(slot, pnum, idx...);
        }
    }
    static void Node_name(int32_t slot, const char* name)
    {
        char(&field)[16] = pv::raw::octl_name(slot - 1);
        std::memset(field, 0, sizeof field);
        std::memcpy(field, name, std::min(std::strlen(name), sizeof field));
    }
};
