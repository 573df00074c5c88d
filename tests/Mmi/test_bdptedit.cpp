// Board-point entry: the typed addresses of each I/O type, the keys a type refuses, the address
// nobody may change, and the calculated points a point-list row is offered.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mmi/bdptedit.h"
#include "Mmi/listedit.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "db/dbunits.h"
#include "kernel/util.h"
#include "tests/Mmi/edit_test.h"

namespace {

class BdptEditTest : public FieldEditTest {
protected:
    // A BD field of another parameter (no calculated points), value 0, in I/O type `type`.
    void Board_field(int32_t type, int32_t value = 0)
    {
        Gl_putval(type, dbsy_bp_iotyp);
        SCREEN_FIELD& f = Field(FT_BD, 8);
        f.pnum = dbsy_digi_ro_bdpt_num;
        Value_int(FV_INT, value);
    }
    static std::string Typed(const char* keys)
    {
        for (const char* p = keys; *p; ++p)
            Field_edit_key(static_cast<uint8_t>(*p));
        return Text();
    }
    static std::string Expected(BDPT_KIND kind, int32_t node, int32_t board, int32_t channel)
    {
        BDPT_REC rec{};
        rec.kind = kind;
        rec.node = static_cast<uint8_t>(node);
        rec.board = static_cast<uint8_t>(board);
        rec.channel = static_cast<uint8_t>(channel);
        Bdpt_to_text(&rec);
        return rec.text;
    }
};

TEST_F(BdptEditTest, TypedAddressesOfEachType)
{
    const struct {
        int32_t type;
        const char* keys;
        BDPT_KIND kind;
        int32_t node, board, channel;
    } cases[] = {
        // The boards: two digits fill the board number, the third the point.
        {BDPT_TYPE_BOARD, "123", BDPT_KIND_OI, 12, 0, 3},
        // The expansion modules: node, module, point.
        {BDPT_TYPE_RCO, "10", BDPT_KIND_TEXT_RCO, 10, 0, 0},
        {BDPT_TYPE_RCO, "102", BDPT_KIND_TEXT_RCO, 10, 2, 0},
        {BDPT_TYPE_RCO, "1234", BDPT_KIND_TEXT_RCO, 12, 3, 4},
        // The controller modules: node up to 199, one-digit points.
        {BDPT_TYPE_CTL, "1253", BDPT_KIND_TEXT_CTL, 25, 1, 3},
    };
    for (const auto& c : cases) {
        Board_field(c.type);
        Typed(c.keys);
        EXPECT_EQ(edit_mode, EDIT_RUNNING) << c.keys;
        BDPT_REC want{};
        if (c.type == BDPT_TYPE_BOARD) {
            Bdpt_encode_addr(&want, Bdpt_kind_from_number(0), c.node, c.board, c.channel);
            Bdpt_to_text(&want);
            EXPECT_EQ(Text(), std::string(want.text)) << c.keys;
            EXPECT_EQ(edit_value.mmi_fld_value.i, want.addr) << c.keys;
        } else {
            EXPECT_EQ(Text(), Expected(c.kind, c.node, c.board, c.channel)) << c.keys;
        }
        Field_edit_end();
    }
}

// A module holds 8 points of each kind (4 variable outputs): a typed point past the kind's count
// on a module names no point.  Enter refuses it with the reason on the message line and stores
// nothing; a point the module has is stored at once.
TEST_F(BdptEditTest, APointPastTheModulesPointsIsRefusedNotWrapped)
{
    constexpr int32_t NODE = 1, MODULE = 2;
    const struct {
        int32_t pnum;
        BDPT_KIND kind;
        const char* keys;   // node 1, module 2 and the point
        int32_t point;      // the point stored, 0 for a refusal
    } cases[] = {
        {dbsy_digi_ro_bdpt_num, BDPT_KIND_RO, "123", 3},
        {dbsy_digi_ro_bdpt_num, BDPT_KIND_RO, "128", 8},
        {dbsy_digi_ro_bdpt_num, BDPT_KIND_RO, "129", 0},
        {dbsy_anlg_vo_bdpt_num, BDPT_KIND_VO, "124", 4},
        {dbsy_anlg_vo_bdpt_num, BDPT_KIND_VO, "125", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        constexpr int32_t OLD = 0x1234;
        Board_field(BDPT_TYPE_RCO, OLD);
        screen_fields[0].pnum = static_cast<uint16_t>(c.pnum);
        Show_message_line("");
        Typed(c.keys);
        Field_edit_key(KEY_ENTER);
        if (c.point != 0) {
            BDPT_REC want{};
            Bdpt_encode_addr(&want, Bdpt_kind_from_number(BDPT_TYPE_RCO), NODE, MODULE, Node_board_slot(c.kind, c.point));
            ASSERT_EQ(want.kind, BDPT_KIND_RCO);
            EXPECT_EQ(edit_mode, EDIT_NONE);
            EXPECT_EQ(field_value.mmi_fld_value.i, want.addr);
        } else {
            EXPECT_EQ(edit_mode, EDIT_NONE);
            EXPECT_EQ(field_value.mmi_fld_value.i, OLD) << "nothing is stored";
            const std::string reason = Phrase_text(FPH_Invalid_I_O_Setup);
            EXPECT_EQ(std::string(msg_line.text).substr(0, reason.size()), reason) << "the message line says why";
        }
    }
}

TEST_F(BdptEditTest, ZerosInTheExpansionType)
{
    Board_field(BDPT_TYPE_RCO);
    Typed("12");
    const std::string before = Text();
    beeps = 0;
    Field_edit_key('0');
    EXPECT_EQ(beeps, 1) << "a single zero after two digits is refused";
    EXPECT_EQ(Text(), before);
    Field_edit_key('0');
    EXPECT_EQ(bdpt_edit.count, 0) << "two zeros in a row clear the entry";
}

TEST_F(BdptEditTest, ControllerPointsOfTwoDigits)
{
    Board_field(BDPT_TYPE_CTL);
    Typed("1253");
    EXPECT_EQ(Text(), Expected(BDPT_KIND_TEXT_CTL, 25, 1, 3));
    Field_edit_key(':');
    EXPECT_EQ(bdpt_edit.point_digits, 2);
    // The last two digits are the point now.
    EXPECT_EQ(Text(), Expected(BDPT_KIND_TEXT_CTL2, 12, 0, 53));
}

TEST_F(BdptEditTest, TypeKeysAndTheAddressThatTakesNoKey)
{
    Board_field(BDPT_TYPE_BOARD);
    Typed("1");
    beeps = 0;
    Field_edit_key(KEY_F4);
    EXPECT_EQ(beeps, 1) << "F4 in the board type";
    Field_edit_key(KEY_F2);
    EXPECT_EQ(bdpt_edit.iotype, BDPT_TYPE_RCO);
    EXPECT_EQ(Db_getval(dbsy_bp_iotyp), BDPT_TYPE_RCO);
    Field_edit_key(KEY_F2);
    EXPECT_EQ(beeps, 2) << "F2 in the expansion type";
    Field_edit_end();

    Board_field(BDPT_TYPE_BOARD, BDPT_SLOT_FREE);
    beeps = 0;
    for (int32_t key : {int32_t{'1'}, int32_t{KEY_TOGGLE}, int32_t{KEY_DELETE}, int32_t{KEY_BACKSPACE}})
        Field_edit_key(key);
    EXPECT_EQ(edit_mode, EDIT_NONE);
    EXPECT_EQ(edit_value.mmi_fld_value.i, BDPT_SLOT_FREE);
}

TEST_F(BdptEditTest, CalculatedPointsOfAnAnalogPointListRow)
{
    // Row 1 of the point list shows analog point 5, which a broadcast feeds.
    Db_putval(1, list_mmi_bp, 1);
    Db_putval(5, list_mmi_bp, 2);
    pv::raw::anlg_bcast(4) = 2;
    int32_t unit = Db_get_units(nullptr, anlg_current_value, DB_IDX_POINT, 5);
    unit = unit == 2 ? 1 : unit == 4 ? 3 : unit;
    const int32_t units = 4 + unit;
    const struct {
        int32_t units, style, assigned;
        bool depends, offered;
    } points[] = {
        {units, 45, 0, false, true},        // the point's unit and the received-analog style
        {units, 41, 0, false, false},       // no broadcast style while one is required
        {units + 1, 45, 0, false, false},   // another unit
        {units, 45, 3, false, false},       // assigned to another point
        {units, 45, 0, true, false},        // depends on this point
        {units, 35, 0, false, false},       // the digital broadcast style
    };
    for (int32_t n = 1; n <= 6; ++n) {
        const auto& p = points[n - 1];
        Db_putval(p.units, cal_formula_units, n);
        Db_putval(p.style, cal_formula_style, n);
        pv::dbsy_cal_bp_index(n - 1) = static_cast<uint8_t>(p.assigned);
        if (p.depends)
            Set_bit_msb(reinterpret_cast<uint8_t*>(&pv::cal_depend_per_bpidx(0, 4, 0)), static_cast<uint32_t>(n - 1));
    }
    SCREEN_FIELD& f = Field(FT_BD, 8);
    f.pnum = dbsy_anlg_si_bdpt_num;
    f.ordinal = 1;
    Value_int(FV_INT, 0);
    Field_edit_key(KEY_TOGGLE);
    EXPECT_EQ(bdpt_edit.row_point, 5);
    EXPECT_EQ(bdpt_edit.cal_units, units);
    ASSERT_EQ(choice_count, 1);
    EXPECT_EQ(choice_values[0], 1);
    // +/- switches to the list; Right on its row opens the calculated point.
    Field_edit_key(KEY_TOGGLE);
    EXPECT_EQ(bdpt_edit.choice_mode, 1);
    EXPECT_EQ(Text(), "Ca-01");
    BDPT_REC want{};
    Bdpt_encode_addr(&want, BDPT_KIND_CAL, 0, 0, 1);
    EXPECT_EQ(edit_value.mmi_fld_value.i, want.addr);
    cur_dim[DK_CALPT] = 0;
    EXPECT_EQ(Field_edit_key(KEY_RIGHT), SCREEN_CALPT_DETAIL);
    EXPECT_EQ(cur_dim[DK_CALPT], 1);
}

}  // namespace
