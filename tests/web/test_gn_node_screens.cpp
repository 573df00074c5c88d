// The "Copy", "Import" and "Device Management" tabs of generic nodes: read_list of the tab and
// write_list of its rows through the web server on the loopback, rows compared field by field.
#include "tests/web/device_world.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/web_test.h"

#include "Mmi/phrases.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/access/webputs.h"
#include "screens/alarms/webputs.h"
#include "screens/nodes/webputs.h"
#include "screens/system/webputs.h"
#include "web/nodes/gn_copy_rows.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"
#include "kernel/kvars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Each value is the tab's place in the page that SetUp builds, and is sent as the index attribute
// of read_list and write_list. The order must match the types array in SetUp: the sixth type
// there, 543, is reached as TAB_METER_SI = 5.
constexpr int32_t TAB_CASE_COPY = 0, TAB_PACK_COPY = 1, TAB_HVAC_COPY = 2, TAB_CASE_SI = 3, TAB_CASE_OI = 4,
                  TAB_METER_SI = 5, TAB_DEVICES = 6;
// The account and code that Write sends with each write_list. They must agree with the two values
// SetUp stores in syst_auth_codes and syst_acct_codes.
constexpr const char* ROW1 = " acct=\"3\" auth=\"12345\"";
// Two more case controllers on circuits 3 and 4, and a second pack on suction group 3.
constexpr int32_t CASE3_POSITION = 40, CASE4_POSITION = 41, PACK2_POSITION = 42, METER_POSITION = 44;
// The address shows up in the expected text of a mapped input: address 34 and input 1 give
// "034:1".
constexpr int32_t METER_ADDRESS = 34, METER_UNIT = 2;

// The selection that all seven tabs share. Select copies the whole vector over the engine's, so
// whatever Choose set last holds for each later request, including the read inside Write.
DIMS_VECTOR chosen{};
void Select(DIMS_VECTOR* s) { *s = chosen; }

// The catalogue points to pages, pages to page, and page to these tabs, so they stay at namespace
// scope and outlive the requests that go through them.
TAB_DEF tabs[7];
PAGE_DEF page;
const PAGE_DEF* pages[1];
// Handles 1 to 4.
const ITEM_PUT_FN puts[] = {Toggle_gn_copy_target, Put_gn_copy_to_selection, Put_gn_devlist_show,
                           Set_all_gn_copy_targets};
WEB_CATALOGUE catalogue;

// Fixture that puts a catalogue of one page with seven tabs behind the web server. A test calls
// Choose to set the object, then Read to get the rows or Write to send one back. Read copies the
// rows out of the engine's web_rows, and Write reads the tab first to fill in what the browser
// would return.
class GnNodeScreens : public WebDevices {
protected:
    void SetUp() override
    {
        // The base world comes first, since the nodes and values below are added to what it sets
        // up.
        WebDevices::SetUp();
        // In the order of the TAB_ constants.
        const int32_t types[] = {538, 536, 540, 546, 551, 543, 591};
        for (int32_t k = 0; k < 7; ++k)
            tabs[k] = TAB_DEF{static_cast<uint16_t>(types[k]), 0, 1, 0, nullptr, nullptr, 0, Select, nullptr, 0, 40};
        page = PAGE_DEF{7, {&tabs[0], &tabs[1], &tabs[2], &tabs[3], &tabs[4], &tabs[5], &tabs[6]}, {}, {}, {}};
        pages[0] = &page;
        catalogue = WEB_CATALOGUE{};
        catalogue.pages = pages;
        catalogue.page_count = 1;
        catalogue.puts = puts;
        // Must equal the length of puts, whose 1-based places are the handles sent as enterfunc.
        catalogue.put_count = 4;
        Web_set_catalogue(&catalogue);
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        Db_putval(12345, syst_auth_codes, 1);
        Db_putval(3, syst_acct_codes, 1, 3);
        // Of the two added case controllers, position 40 has the same device slot as the source
        // and position 41 has slot 0, that is, no device. The copy tab has to offer both as
        // targets.
        Gn_node(CASE3_POSITION, 50, CC_SLOT, rfgn_addr, CC_SG, 3);
        Gn_node(CASE4_POSITION, 51, 0, rfgn_addr, CC_SG, 4);
        Gn_node(PACK2_POSITION, 52, PACK_SLOT, rfgn_pack, 3, 0);
        // These tables are indexed from 0, so circuit 3 is index 2 and circuit 4 is index 3. Both
        // the type and the node position are needed to tie a circuit to its controller.
        pv::raw::rfct_type(CC_SG - 1, 2) = RFCT_TYPE_GENERIC;
        pv::raw::rfct_type(CC_SG - 1, 3) = RFCT_TYPE_GENERIC;
        pv::raw::rfgn_addr(CC_SG - 1, 2, 0) = CASE3_POSITION;
        pv::raw::rfgn_addr(CC_SG - 1, 3, 0) = CASE4_POSITION;
        pv::rfgn_pack(0) = PACK_POSITION;
        // Index 2 is suction group 3, matching the group given to Gn_node for this pack.
        pv::rfgn_pack(2) = PACK2_POSITION;
        Db_puts("Case three", octl_name, DB_IDX_POINT, CASE3_POSITION);
        Db_puts("Case four", octl_name, DB_IDX_POINT, CASE4_POSITION);
        // The copy source is global and outlives a test. Setting it to -1 throughout keeps a
        // selection left by an earlier test from passing as one made for the same object.
        gn_copy_source = GN_COPY_SOURCE{-1, -1, -1, -1};
    }
    void TearDown() override
    {
        // Detach the catalogue before the base class takes its world down.
        Web_set_catalogue(nullptr);
        WebDevices::TearDown();
    }
    // Starts from an all-zero vector, so nothing of the previous choice is left over. Arguments
    // that do not matter to the tab under test are passed as 0; the meter unit is set each time
    // and matters to the meter tab.
    static void Choose(int32_t sg, int32_t ct, int32_t ah, int32_t node)
    {
        chosen = DIMS_VECTOR{};
        chosen[DK_SG] = sg;
        chosen[DK_CT] = ct;
        chosen[DK_CA] = 1;
        chosen[DK_AH] = ah;
        chosen[DK_EM] = METER_UNIT;
        chosen[DK_OCTL] = node;
    }
    static std::vector<FIELD_CTX> Read(int32_t tab)
    {
        const std::string body = Ask("<cmd compress=\"0\" action=\"read_list\" tableaddress=\"1\" index=\"" +
                                     std::to_string(tab) + "\" page=\"0\"/>");
        // The reply tells how many rows were built, and that many are copied from web_rows. The
        // copy lets a test go on comparing rows after a later request has refilled the buffer.
        const int32_t n = Count_of(body, "<listitem ");
        return std::vector<FIELD_CTX>(web_rows, web_rows + n);
    }
    // The value texts from row `from` on, which skips the command rows above a list. If the tab
    // has fewer rows the result is empty, so a loop over it would check nothing, while a
    // comparison with a filled list fails.
    static std::vector<std::string> Values(const std::vector<FIELD_CTX>& rows, size_t from = 0)
    {
        std::vector<std::string> out;
        for (size_t k = from; k < rows.size(); ++k)
            out.emplace_back(rows[k].value_text);
        return out;
    }
    // write_list of the tab's row of that put (of index 2 `over` where `row` gives one) with the
    // attributes of `row`; the row's parameter and indexes that `row` leaves out are sent as the
    // tab shows them, as the browser sends them back.
    static std::string Write(int32_t tab, int32_t put, const std::string& row)
    {
        // Returns the number in the attribute, or -1 if `row` lacks it, so it suits only values of
        // 0 and up. The conversion stops at the closing quote.
        const auto attr = [&](const char* name) -> int32_t {
            const std::string key = std::string(name) + "=\"";
            const size_t at = row.find(key);
            return at == std::string::npos ? -1 : std::stoi(row.substr(at + key.size()));
        };
        std::string shown;
        for (const FIELD_CTX& r : Read(tab)) {
            // A row is found by its put function, and by index2 as well if `row` gives `over`.
            // That second test is needed where rows share a put: "select all" and "deselect all"
            // differ only in index2, 1 and 0.
            if (r.put != Put_of_handle(static_cast<uint32_t>(put)) || (attr("over") >= 0 && r.index2 != attr("over")))
                continue;
            if (attr("pnum") < 0)
                shown += " pnum=\"" + std::to_string(r.pnum) + "\"";
            // The bnum is taken from the shown row in every case, so `row` should not carry one of
            // its own.
            shown += " bnum=\"" + std::to_string(r.index1) + "\"";
            if (attr("over") < 0)
                shown += " over=\"" + std::to_string(r.index2) + "\"";
            // Stop at the first match, or the attributes of a second row with the same put would
            // be added too.
            break;
        }
        // If no shown row matched, `shown` is empty and the request goes out with just the
        // attributes of `row`. The test of a target past the list depends on this.
        return Send(std::string("<cmd action=\"write_list\"") + ROW1 + " tableaddress=\"1\" index=\"" +
                    std::to_string(tab) + "\" enterfunc=\"" + std::to_string(put) + "\" " + row + shown + "/>");
    }
    // Puts the server's whole reply in the test log on failure, so the reason for a refusal can be
    // read there.
    static bool Succeeded(const std::string& reply)
    {
        const bool ok = reply.find("<operation>Success") != std::string::npos;
        if (!ok)
            ADD_FAILURE() << reply;
        return ok;
    }
};
}  // namespace

TEST_F(GnNodeScreens, CopyScreenKeepsAndClearsTheSelectionByItsSource)
{
    Choose(CC_SG, CC_CT, 0, CC_POSITION);
    const std::vector<FIELD_CTX> rows = Read(TAB_CASE_COPY);
    // One copy command, two selection commands, a blank row and two targets.
    ASSERT_EQ(rows.size(), 6u);
    const FIELD_CTX& copy = rows[0];
    EXPECT_STREQ(copy.label_text, "Press to copy to selection");
    EXPECT_EQ(copy.put, Put_gn_copy_to_selection);
    EXPECT_EQ(copy.pnum, 3) << "the evaporator copy";
    EXPECT_EQ(copy.access, 4u | ACCESS_MSG_TITLE);
    EXPECT_NE(std::string(copy.msg_title).find("QZCC2"), std::string::npos) << copy.msg_title;
    // rfind with start 0 can match only at the beginning, so this checks that the title starts
    // with "Copy ".
    EXPECT_EQ(std::string(copy.msg_title).rfind("Copy ", 0), 0u) << copy.msg_title;
    const struct {
        size_t row;
        const char* label;
        ITEM_PUT_FN put;
        uint16_t index2;
        uint8_t indent;
    } commands[] = {{1, "    Press to select all", Set_all_gn_copy_targets, 1, 2},
                    {2, "    Press to deselect all", Set_all_gn_copy_targets, 0, 2}};
    for (const auto& c : commands) {
        EXPECT_STREQ(rows[c.row].label_text, c.label);
        EXPECT_EQ(rows[c.row].put, c.put);
        EXPECT_EQ(rows[c.row].index2, c.index2);
        EXPECT_EQ(rows[c.row].indent, c.indent);
        EXPECT_EQ(rows[c.row].refresh, 1);
    }
    EXPECT_STREQ(rows[3].label_text, " ");
    // The targets: the case controllers of the same device or none, each a toggle of its own entry.
    for (size_t k = 4; k < 6; ++k) {
        EXPECT_STREQ(rows[k].value_text, "Not selected");
        EXPECT_EQ(rows[k].put, Toggle_gn_copy_target);
        EXPECT_EQ(rows[k].pnum, syst_init_stat_display);
        // index2 is the target's 1-based place in the list: rows 4 and 5 carry 1 and 2. index1
        // carries the node's position instead.
        EXPECT_EQ(rows[k].index2, k - 3);
        EXPECT_EQ(rows[k].access, 4u);
    }
    // Taken from the row so that the test does not depend on the order in which the two targets
    // are listed.
    const int32_t first_target = rows[4].index1;

    // Toggling the first target's row selects that target, and a refresh keeps it.
    EXPECT_TRUE(Succeeded(Write(TAB_CASE_COPY, 1, "over=\"1\"")));
    EXPECT_EQ(Values(Read(TAB_CASE_COPY), 4), (std::vector<std::string>{"Selected", "Not selected"}));
    EXPECT_EQ(Values(Read(TAB_CASE_COPY), 4), (std::vector<std::string>{"Selected", "Not selected"}));
    // Select all, deselect all; a target past the list is refused.
    EXPECT_TRUE(Succeeded(Write(TAB_CASE_COPY, 4, "over=\"1\"")));
    EXPECT_EQ(Values(Read(TAB_CASE_COPY), 4), (std::vector<std::string>{"Selected", "Selected"}));
    EXPECT_TRUE(Succeeded(Write(TAB_CASE_COPY, 4, "over=\"0\"")));
    // There are two targets, so entry 3 matches no row and the request has neither pnum nor bnum.
    EXPECT_NE(Write(TAB_CASE_COPY, 1, "over=\"3\"").find("<operation>Failed"), std::string::npos);
    // A toggle inverts the entry, so this selects target 1 only because "deselect all" has just
    // cleared it.
    EXPECT_TRUE(Succeeded(Write(TAB_CASE_COPY, 1, "over=\"1\"")));

    // "Copy to selection" copies onto exactly the selected target.
    const int32_t other = first_target == CASE3_POSITION ? CASE4_POSITION : CASE3_POSITION;
    // A marker value in the source node. After the copy it must be found in the selected target
    // and not in the other one.
    pv::raw::octl_generic_value(CC_POSITION - 1, CC_TEMP1 - 1) = 321;
    EXPECT_TRUE(Succeeded(Write(TAB_CASE_COPY, 2, "pnum=\"3\"")));
    EXPECT_EQ(pv::octl_generic_value(first_target - 1, CC_TEMP1 - 1), 321);
    EXPECT_NE(pv::octl_generic_value(other - 1, CC_TEMP1 - 1), 321);

    // Another circuit clears the selection.
    Choose(CC_SG, 3, 0, CASE3_POSITION);
    for (const std::string& v : Values(Read(TAB_CASE_COPY), 4))
        EXPECT_EQ(v, "Not selected");
}

TEST_F(GnNodeScreens, AnotherKindOfObjectWithTheSamePairClearsTheSelection)
{
    // A pack of suction group 1, then HVAC unit 1 (the same pair 1, 0), then the pack again.
    Choose(1, 0, 0, PACK_POSITION);
    const std::vector<FIELD_CTX> pack = Read(TAB_PACK_COPY);
    // Four rows as on the case tab, then the one target: the second pack. The source pack is not
    // offered to itself.
    ASSERT_EQ(pack.size(), 5u);
    EXPECT_EQ(pack[0].pnum, 2) << "the pack copy";
    EXPECT_EQ(pack[4].index1, PACK2_POSITION);
    EXPECT_TRUE(Succeeded(Write(TAB_PACK_COPY, 1, "over=\"1\"")));
    EXPECT_EQ(Values(Read(TAB_PACK_COPY), 4), (std::vector<std::string>{"Selected"}));
    Choose(0, 0, 1, PACK_POSITION);
    // Read for its effect on the remembered source; the rows are not needed. If the source were
    // compared by the pair 1, 0 alone, the pack's target would still read "Selected" afterwards.
    Read(TAB_HVAC_COPY);
    Choose(1, 0, 0, PACK_POSITION);
    EXPECT_EQ(Values(Read(TAB_PACK_COPY), 4), (std::vector<std::string>{"Not selected"}));
}

TEST_F(GnNodeScreens, PointMappingRows)
{
    const int32_t sensor = Io_point(Bdpt_kind_number(BDPT_KIND_SI), "Case air", rfgn_addr, CC_SG, CC_CT);
    Db_putval(6, anlg_value_type, DB_IDX_POINT, sensor);
    const int32_t input = Io_point(Bdpt_kind_number(BDPT_KIND_OI), "Door", rfgn_addr, CC_SG, CC_CT);
    Db_putval(12, digi_value_type, DB_IDX_POINT, input);
    // Import 1 is index 0: the first table names the node's parameter and the second the point
    // that feeds it. The point number is kept in one byte.
    pv::raw::octl_generic_si_bdpt_alloc(CC_POSITION - 1, 0) = CC_TEMP1;
    pv::raw::octl_generic_si_bdpt(CC_POSITION - 1, 0) = static_cast<uint8_t>(sensor);
    // Index 1 is the second input, so the first stays unconfigured and the mapped rows begin at
    // row 1 of that tab.
    pv::raw::octl_generic_oi_bdpt_alloc(CC_POSITION - 1, 1) = CC_LIGHT;
    pv::raw::octl_generic_oi_bdpt(CC_POSITION - 1, 1) = static_cast<uint8_t>(input);
    Choose(CC_SG, CC_CT, 0, CC_POSITION);

    const std::vector<FIELD_CTX> si = Read(TAB_CASE_SI);
    // Sixteen imports with a row each, plus the Name and Type rows of the one that is configured.
    // Those two push the later imports down: import 2 is row 3 and import 16 is row 17.
    ASSERT_EQ(si.size(), 16u + 2u);
    const struct {
        size_t row;
        const char* label;
        const char* value;
        ITEM_PUT_FN put;
        uint8_t kind;
        uint16_t pnum;
        int32_t ival;
        uint8_t indent;
    } cases[] = {
        {0, "Import #1", "020:1 Temp 1", Put_field_value_dims_row, DKIND_LIST_CB, octl_generic_si_bdpt_alloc, CC_TEMP1,
         0},
        {1, "  Name", "Case air", Put_gn_anlg_name, DKIND_TEXT, octl_generic_si_bdpt, 0, 1},
        {2, "  Type", "Pressure", Put_gn_anlg_value_type, DKIND_LIST, anlg_value_type, 2, 1},
        {3, "Import #2", "Not configured", Put_field_value_dims_row, DKIND_LIST_CB, octl_generic_si_bdpt_alloc, 0, 0},
        {17, "Import #16", "Not configured", Put_field_value_dims_row, DKIND_LIST_CB, octl_generic_si_bdpt_alloc, 0,
         0},
    };
    for (const auto& c : cases) {
        const FIELD_CTX& f = si[c.row];
        SCOPED_TRACE(c.label);
        EXPECT_STREQ(f.label_text, c.label);
        EXPECT_STREQ(f.value_text, c.value);
        EXPECT_EQ(f.put, c.put);
        EXPECT_EQ(f.display_kind, c.kind);
        EXPECT_EQ(f.pnum, c.pnum);
        // For the Type row ival is not the stored code: the sensor was given type 6 and the row
        // carries 2. The input's type below does carry its stored code, 12.
        EXPECT_EQ(f.ival, c.ival);
        EXPECT_EQ(f.indent, c.indent);
        EXPECT_EQ(f.editable, 1);
        EXPECT_EQ(f.access, 4u);
    }
    EXPECT_EQ(si[0].options, Build_gn_param_name_options2);
    // index2 is the 1-based import number, not the row number.
    EXPECT_EQ(si[3].index2, 2);
    // Reading the tab also leaves the device slot and the node position in the page's dimensions.
    EXPECT_EQ(web_page_dim[DK_DFILE], CC_SLOT);
    EXPECT_EQ(web_page_dim[DK_BPIDX], CC_POSITION);

    const std::vector<FIELD_CTX> oi = Read(TAB_CASE_OI);
    ASSERT_EQ(oi.size(), 18u);
    EXPECT_STREQ(oi[1].value_text, "020:2 Light");
    EXPECT_STREQ(oi[2].value_text, "Door");
    EXPECT_EQ(oi[2].put, Put_gn_digi_name);
    EXPECT_STREQ(oi[3].value_text, "Inverted");
    EXPECT_EQ(oi[3].ival, 12);

    // A node without a network address: the one row.
    Db_putval(CC_SLOT, octl_generic_file_idx, DB_IDX_POINT, 60);
    // Position 60 has been given a device slot, so the missing address is what reduces the tab to
    // one row.
    Choose(CC_SG, CC_CT, 0, 60);
    const std::vector<FIELD_CTX> none = Read(TAB_CASE_SI);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_STREQ(none[0].label_text, "Unit not addressed");
    EXPECT_EQ(none[0].access, 0u);
}

TEST_F(GnNodeScreens, MeterInputsShowTheirPlaceInTheParameterList)
{
    Gn_node(METER_POSITION, METER_ADDRESS, CC_SLOT, emgn_addr, METER_UNIT, 0);
    // Parameters are put in list places 1 to 3. CC_INJECT is third, so a row mapped to it must
    // carry ival 3, its place in the list, rather than the parameter number that the case tab
    // carries.
    const int32_t list[] = {CC_DEFROST, CC_LIGHT, CC_INJECT};
    for (int32_t p = 0; p < 3; ++p)
        Db_putval(list[p], octl_generic_param_list, p + 1);
    pv::raw::octl_generic_si_bdpt_alloc(METER_POSITION - 1, 0) = CC_INJECT;
    Choose(0, 0, 0, METER_POSITION);
    const std::vector<FIELD_CTX> rows = Read(TAB_METER_SI);
    ASSERT_EQ(rows.size(), 18u);
    EXPECT_EQ(rows[0].ival, 3);
    EXPECT_STREQ(rows[0].value_text, "034:1 Injection");
    EXPECT_EQ(rows[0].put, Put_gn_point_param);
    EXPECT_EQ(rows[0].options, Build_gn_param_name_options);
    // The meter's rows differ from the case controller's in their put, their options builder and
    // their access word, 32 instead of 4.
    EXPECT_EQ(rows[0].access, 32u);
}

TEST_F(GnNodeScreens, DeviceListRowOfEntryJEditsEntryJ)
{
    Choose(0, 0, 0, 0);
    // No entries and no parser error: the placeholder; with the error: its row alone.
    Db_putval(0, octl_generic_devlist_num);
    // The list is empty here, yet the tab still returns a row; having no put, it cannot be edited.
    EXPECT_EQ(Read(TAB_DEVICES)[0].put, nullptr);
    Db_putval(1, syst_file_err, 1);
    std::vector<FIELD_CTX> rows = Read(TAB_DEVICES);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].label_text, "Clear file parser error");
    EXPECT_EQ(rows[0].put, Clear_file_error);
    // Clear the error again, since while it is set its row replaces the list.
    Db_putval(0, syst_file_err, 1);

    const char* names[] = {"Case one", "Pack two", "Drive three"};
    Db_putval(3, octl_generic_devlist_num);
    for (int32_t j = 1; j <= 3; ++j) {
        Db_puts(names[j - 1], octl_generic_devlist_name, j);
        Db_puts(("ID" + std::to_string(j)).c_str(), octl_generic_devlist_id, j);
        Db_putval(1, octl_generic_devlist_show, j);
    }
    rows = Read(TAB_DEVICES);
    // The two show commands come first, so entry j is on row j + 1 and carries j in index2.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].put, Show_all_gn_devices);
    EXPECT_EQ(rows[1].put, Show_used_gn_devices);
    // The label joins the name, padded to a column, and the id.
    EXPECT_STREQ(rows[3].label_text, "Pack two             ID2");
    EXPECT_EQ(rows[3].index2, 2);
    EXPECT_EQ(rows[3].put, Put_gn_devlist_show);
    EXPECT_EQ(rows[3].access, 1u);
    // Hiding through row 2 hides entry 2 and shows on row 2.
    EXPECT_TRUE(Succeeded(Write(TAB_DEVICES, 3, "over=\"2\" token=\"4\" ival=\"0\"")));
    EXPECT_EQ(Db_getval(octl_generic_devlist_show, 2), 0);
    // Skips the two commands. Entries 1 and 3 must keep their state, which shows that the write
    // reached entry 2 alone.
    EXPECT_EQ(Values(Read(TAB_DEVICES), 2), (std::vector<std::string>{"Enabled", "Disabled", "Enabled"}));
}
