// The list callbacks of dynamic-list fields, driven through the dynamic-list entry as a user
// would, and the edit callback of IP-address fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Mmi/dynlist.h"
#include "Mmi/listedit.h"
#include "Mmi/nodesvc.h"
#include "Mmi/setfuncs.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "tests/Mmi/edit_test.h"

namespace {

// Drives the fill callbacks of dynamic lists and checks the entries they offer. Open sets up a
// field, installs the callback, sends the toggle key and copies the rows of the shared list box.
// Tests write the database values a callback reads before calling Open, then inspect choice_count,
// choice_values and the returned texts. Address editing, list-table subsets and evaporator names
// are called directly and leave their results in shared edit, sub-list or field values.
class DynlistTest : public FieldEditTest {
protected:
    // A DY field of the given width and parameter whose set function installed `cb`, opened with
    // +/-; returns the entries' texts.
    std::vector<std::string> Open(DYNLIST_CB cb, uint8_t width, uint16_t pnum = 0, uint16_t bnum = 0,
                                  uint16_t ordinal = 1)
    {
        SCREEN_FIELD& f = Field(FT_DY, width);
        f.pnum = pnum;
        f.bnum = bnum;
        f.ordinal = ordinal;
        f.row = 1;
        Value_int(FV_INT, 0);
        // The token and callback are set after the field and before the key, because the toggle
        // key is what makes the editor fill the list.
        dynlist_tkn = DYNLIST_TKN_DEFAULT;
        dynlist_cb = cb;
        Field_edit_key(KEY_TOGGLE);
        std::vector<std::string> lines;
        for (int32_t j = 0; j < list_box.rows; ++j)
            lines.emplace_back(list_box.text[j]);
        return lines;
    }
};

TEST_F(DynlistTest, StartScreensListTheSuctionGroupsOfTheRacks)
{
    pv::refr_num_of_racks() = 2;
    const int32_t groups[] = {2, 3};
    int32_t sg = 1;
    // Suction group numbers run on across racks: rack 1 holds groups 1 and 2, rack 2 holds 3 to 5.
    // The pv accessors count from 0, while Gl_puts takes the group number itself.
    for (int32_t rack = 1; rack <= 2; ++rack) {
        pv::refr_rack_exists(rack - 1) = 1;
        pv::refr_num_of_sctn_grps_per_rack(rack - 1) = static_cast<uint8_t>(groups[rack - 1]);
        for (int32_t slot = 1; slot <= groups[rack - 1]; ++slot, ++sg) {
            pv::refr_sctn_grp_index(rack - 1, slot - 1) = static_cast<uint8_t>(sg);
            Gl_puts(("Group " + std::to_string(sg)).c_str(), rfsg_name, sg);
        }
    }
    const auto lines = Open(Dynlist_start_screen_fill, 20);
    // Seven fixed entries, the last being the user screen at index 6, come before the five groups:
    // 7 + 5 = 12.
    EXPECT_EQ(choice_count, 12);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[6], Choice_text(CP_User_Screen));
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_EQ(lines[7 + k], "Group " + std::to_string(k + 1));
}

TEST_F(DynlistTest, LightingRelaysOfAPanel)
{
    Db_putval(7, list_arg2, 1);
    // Zones 1 and 2 have type 0 and give 1 + 2 relays. Zone 3 has type 2 and adds nothing, so with
    // entry 0 the list has 4 entries.
    const struct {
        int32_t type, relays;
    } zones[] = {{0, 1}, {0, 2}, {2, 1}};
    for (int32_t z = 1; z <= 3; ++z) {
        pv::lite_zone_type(z - 1) = static_cast<uint8_t>(zones[z - 1].type);
        pv::lite_num_of_relays(z - 1) = static_cast<uint8_t>(zones[z - 1].relays);
    }
    const auto lines = Open(Dynlist_lite_fill, 20);
    ASSERT_EQ(choice_count, 4) << "entry 0 and the three relays of the panel's zones";
    EXPECT_EQ(lines[0], Choice_text(CP_Not_configured));
    const std::string name = lines[1];
    EXPECT_EQ(name.find(' ' + std::string("1")), std::string::npos) << "one relay: the name alone";
    // A zone with several relays gets its number and a relay letter, so zone 2 ends in 2a and 2b.
    EXPECT_EQ(lines[2].substr(lines[2].size() - 3), " 2a");
    EXPECT_EQ(lines[3].substr(lines[3].size() - 3), " 2b");
    EXPECT_LE(lines[3].size(), 15u);
    // An entry's value packs zone * 8 + relay, both counted from 1: zone 2, relay 2 gives 18.
    EXPECT_EQ(choice_values[3], 2 * 8 + 2);
    // '0' stores entry 0.
    Field_edit_end();
    // Cleared first, so that the KEY_ENTER found afterwards must come from the '0' key, which
    // stores the entry without opening the list.
    key_pressed = 0;
    Field_edit_key(KEY_DIGIT_0);
    EXPECT_EQ(key_pressed, KEY_ENTER);
    EXPECT_EQ(field_value.mmi_fld_value.i, 0);
}

TEST_F(DynlistTest, PointListsHaveAnAddressColumnFrom22Characters)
{
    Db_putval(5, mis_ucs_point_type, 1);
    const auto narrow = Open(Dynlist_bp_fill, 21, 0, 9999);
    ASSERT_EQ(narrow.size(), 3u);
    EXPECT_EQ(narrow[1], Choice_text(CP_Global_Dewpoint));
    const auto wide = Open(Dynlist_bp_fill, 22, 0, 9999);
    // From 22 characters on, seven positions are kept for the address. These choices show none, so
    // blanks hold the column and the names stay aligned.
    EXPECT_EQ(wide[1], std::string(7, ' ') + Choice_text(CP_Global_Dewpoint));
    EXPECT_EQ(wide[2], std::string(7, ' ') + Choice_text(CP_Circuit_Dewpoint));
}

TEST_F(DynlistTest, IpAddressesExpandAndCompact)
{
    const struct {
        const char* typed;
        const char* spread;
        const char* compact;
    } cases[] = {
        {"10.0.0.1", "10 .0  .0  .1  ", "10.0.0.1       "},
        {"192.168.100.254", "192.168.100.254", "192.168.100.254"},
        {"007.1.2.3", "007.1  .2  .3  ", "7.1.2.3        "},
        {"10..0.1", "10 .   .0  .1  ", "10.0.0.1       "},
        {"1x.2", "1  .   .   .   ", "1.0.0.0        "},
        {"1234.5", "123.   .   .   ", "123.0.0.0      "},
    };
    for (const auto& c : cases) {
        std::snprintf(edit_value.mmi_fld_text, FV_TEXT_SIZE, "%s", c.typed);
        // -1 spreads the address for editing into four parts of three characters, 4 * 3 + 3 dots =
        // 15 in all. Reading ends at the first character that does not fit: "1x.2" keeps only 1,
        // and "1234.5" keeps 123 because a part holds three digits.
        Ip_address_edit_cb(-1);
        EXPECT_EQ(std::string(edit_value.mmi_fld_text), c.spread) << c.typed;
        // This works on the spread text left by the call above. 1 drops blanks and leading zeros,
        // turns an empty part into 0 and pads the result back to 15 characters, so "10..0.1" ends
        // as 10.0.0.1.
        Ip_address_edit_cb(1);
        EXPECT_EQ(std::string(edit_value.mmi_fld_text), c.compact) << c.typed;
    }
    std::snprintf(edit_value.mmi_fld_text, FV_TEXT_SIZE, "%s", "x");
    // Other than -1 and 1, the argument 0 leaves the text alone, even when it is no address.
    Ip_address_edit_cb(0);
    EXPECT_EQ(std::string(edit_value.mmi_fld_text), "x");
}

TEST_F(DynlistTest, SubListsOfAListTable)
{
    constexpr MMI_ID LIST_UNITS_ID = 7558;   // BLANK psi Bar DegF DegC ...
    // '0' on a sub-list without an entry that means nothing changes nothing.
    SCREEN_FIELD& f = Field(FT_DY, 6);
    f.phrase_id = LIST_UNITS_ID;
    Value_int(FV_INT, 2);
    Sublist_pressure();
    key_pressed = 0;
    Field_edit_key(KEY_DIGIT_0);
    EXPECT_EQ(key_pressed, 0);
    EXPECT_EQ(edit_mode, EDIT_NONE);
    // The sub-list of the display units holds the blank unit: '0' stores it at once.
    Db_putval(2, syst_mmiunits_pres);
    Db_putval(4, syst_mmiunits_temp);
    Sublist_mmiunits();
    // With Bar and DegC as display units, 1 (psi) and 3 (DegF) drop out of the sub-list, and so do
    // 15 to 19.
    const std::vector<int32_t> want = {0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24};
    EXPECT_EQ(std::vector<int32_t>(sublist_val, sublist_val + sublist_len), want);
    key_pressed = 0;
    Field_edit_key(KEY_DIGIT_0);
    EXPECT_EQ(key_pressed, KEY_ENTER);
    EXPECT_EQ(field_value.mmi_fld_value.i, 0);
    // Opened, the current entry is the field's value.
    Value_int(FV_INT, 4);
    Field_edit_key(KEY_TOGGLE);
    // choice_index is the position in the sub-list, not the stored value: 0, 2, 4 puts value 4 at
    // position 2.
    EXPECT_EQ(choice_index, 2);
    EXPECT_EQ(Text(), std::string(List_entry_text(LIST_UNITS_ID, 4)).substr(0, 6));
}

// Device slots as the node layer would serve them: slot 2 has list 5 of three entries.
void Drop_text(char* out, int32_t size, int32_t slot, int32_t list, int32_t entry)
{
    // The text spells out its arguments, so a test can tell which slot, list and entry were asked
    // for; entries count from 0, which makes the third one s2l5e2.
    std::snprintf(out, static_cast<size_t>(size), "s%dl%de%d", static_cast<int>(slot), static_cast<int>(list),
                  static_cast<int>(entry));
}
int32_t Drop_count(int32_t slot, int32_t list) { return slot == 2 && list == 5 ? 3 : 0; }

TEST_F(DynlistTest, DropListsOfGenericNodes)
{
    Mmi_set_node_services(MMI_NODE_SERVICES{nullptr, nullptr, nullptr, Drop_count, Drop_text, nullptr});
    Db_putval(2, octl_generic_drop_list_file, 1);
    Db_putval(5, octl_generic_drop_list_idx, 1);
    const auto lines = Open(Dynlist_generic_plist_fill, 17);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "s2l5e2");
    // A slot outside 1-10 offers nothing (the entry ends at once); a list outside 1-70 is empty.
    Db_putval(11, octl_generic_drop_list_file, 1);
    Open(Dynlist_generic_plist_fill, 17);
    EXPECT_EQ(choice_count, 0);
    EXPECT_EQ(edit_mode, EDIT_NONE);
    // The slot goes back to a valid one, so that the list number alone makes the list empty.
    Db_putval(2, octl_generic_drop_list_file, 1);
    Db_putval(71, octl_generic_drop_list_idx, 1);
    Open(Dynlist_generic_plist_fill, 17);
    EXPECT_EQ(choice_count, 0);
}

TEST_F(DynlistTest, EvaporatorAndFixtureNames)
{
    cur_dim[DK_RK] = 1;
    Gl_puts("1", refr_racks_id, 1);
    Db_putval(0, rfsg_sctn_grps_id, 1);
    Db_putval(1, rfct_type, 1, 2);
    // Circuit 2 of rack 1 becomes a subcooler with index 3. The name joins rack name, group letter
    // and this index, so it ends in 3 and not in the circuit number.
    Db_putval(3, rfct_subc_index, 1, 2);
    current_screen_moi = 6632;
    Format_evaporator_name(1, 2);
    const std::string subcooler = Choice_text(CP_Subcooler);
    const std::string letter = List_entry_text(7394, 0);
    EXPECT_EQ(std::string(field_value.mmi_fld_text), subcooler + " 1" + letter + "3");
    // The current screen decides the form of the name: here it is the device form with a two-digit
    // number, P1-03 for the arguments 1 and 3.
    current_screen_moi = 6704;
    Format_evaporator_name(1, 3);
    EXPECT_EQ(std::string(field_value.mmi_fld_text), std::string(Choice_text(CP_Device)) + " P1-03");
}

}  // namespace
