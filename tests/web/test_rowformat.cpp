// Row values formatted by display kind, the choice lists of a page's list rows, the language
// choices, the alarm-log count by state, a digital point's state, point lists, a generic node's
// alarm list, and the device-type rows' choices and texts.
#include "tests/support/circuit_plant.h"
#include "tests/support/mmi_phrases.h"
#include "tests/support/web_test.h"

#include "Mmi/altview.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmitables.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbunits.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/xmlkey.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "web/engine/device_types.h"
#include "web/common/gn_alarm_list.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"
#include "web/engine/row_helpers.h"
#include "web/engine/shown_row.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <utility>
#include <cstring>
#include <string>
#include <vector>

namespace {
class RowFormat : public WebTest {
protected:
    void SetUp() override
    {
        WebTest::SetUp();
        Qz_install_phrases();
        mmi_lang = 0;
        in_xml_request = 0;
        ASSERT_TRUE(Xml_kr_alloc_buffers());
    }
    void TearDown() override
    {
        in_xml_request = 0;
        Web_set_catalogue(nullptr);
        WebTest::TearDown();
    }
    static std::string Format(FIELD_CTX f)
    {
        f.value_raw[0] = '\0';
        Format_field_value(&f);
        return f.value_raw;
    }
    static FIELD_CTX Row(uint8_t kind, int32_t ival, uint8_t width = 0, uint16_t list = 0)
    {
        FIELD_CTX f{};
        f.display_kind = kind;
        f.ival = ival;
        f.width = width;
        f.domain = list;
        f.value_kind = VK_INT;
        return f;
    }
    static FIELD_CTX Float_row(uint16_t value_kind, double v, const char* unit)
    {
        FIELD_CTX f = Row(DKIND_FLOAT, 0);
        f.value_kind = value_kind;
        f.fval = v;
        std::snprintf(f.unit_text, sizeof f.unit_text, "%s", unit);
        return f;
    }
};
}  // namespace

TEST_F(RowFormat, ValuesByDisplayKind)
{
    Db_putval(1, syst_mmiunits_time);
    FIELD_CTX with_unit = Row(DKIND_INTEGER, 42);
    std::snprintf(with_unit.unit_text, sizeof with_unit.unit_text, "min");
    const std::string days = Phrase_text(FPH_ON_OFF_DAYS);
    ASSERT_EQ(days.size(), 7u);
    const std::string first_and_third = std::string(1, days[0]) + "-" + days[2] + "----";
    const struct {
        FIELD_CTX row;
        std::string text;
    } cases[] = {
        {Float_row(0x203, 12.3456, ""), "12.346"},
        {Float_row(0x203, 12.3456, "psi"), "12.346 psi"},
        {Float_row(0x200, 12.34, ""), "12.3"},
        {Float_row(0x201, 12.34, ""), "12.3"},
        {Float_row(0x202, 12.345, ""), "12.35"},
        {Float_row(0x204, 1.5, ""), "1.5000"},
        {Float_row(0x205, 1.25, ""), "1.2"},
        {Row(DKIND_INTEGER, 42), "42"},
        {with_unit, "42 min"},
        {Row(DKIND_DURATION, -130), "-01:30"},
        {Row(DKIND_DURATION, 0), "+00:00"},
        {Row(DKIND_DURATION, 945), "+09:45"},
        // The most negative value keeps its magnitude.
        {Row(DKIND_DURATION, INT32_MIN), "-21474836:48"},
        {Row(DKIND_MASKED, 1234), "****"},
        {Row(DKIND_MASKED, -5), "**"},
        {Row(DKIND_DAYS, 5, 7), first_and_third},
        {Row(DKIND_TIME, 1345, 8), "13:45"},
        // A time of day that is no time shows nothing.
        {Row(DKIND_TIME, 2475, 8), ""},
        {Row(DKIND_TIME, -1, 5), ""},
        {Row(DKIND_LIST, 13, 0, LIS_RELAY), "N-Open"},
        {Row(DKIND_LIST, 14, 0, LIS_RELAY), "N-Closed"},
        // A value outside its list shows nothing, as does a list id that is no list.
        {Row(DKIND_LIST, 15, 0, LIS_RELAY), ""},
        {Row(DKIND_LIST, 12, 0, LIS_RELAY), ""},
        {Row(DKIND_LIST, 1, 0, 4000), ""},
        // Kinds without a text of their own.
        {Row(DKIND_TEXT, 7), ""},
        {Row(DKIND_TIME2, 7), ""},
        {Row(20, 7), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.row), c.text) << "kind " << int(c.row.display_kind) << " value " << c.row.ival << " "
                                         << c.row.fval;
}

TEST_F(RowFormat, MasksDatesAndPointsFromStoredRows)
{
    // A mask row rebuilt wider than the holidays shows at most 8 positions.
    const std::string wide = Format(Row(DKIND_DAYS, -1, 40));
    EXPECT_EQ(wide.size(), 8u) << wide;
    EXPECT_EQ(wide.find('-'), std::string::npos) << wide;
    EXPECT_EQ(Format(Row(DKIND_DAYS, 0, 8)), "--------");
    // A date-and-time row without a value shows the current time and keeps it.
    FIELD_CTX now = Row(DKIND_TIME, 0, 20);
    Format_field_value(&now);
    EXPECT_NE(now.ival, 0);
    EXPECT_NE(now.value_raw[0], '\0');
    FIELD_CTX same = Row(DKIND_TIME, now.ival, 20);
    EXPECT_EQ(Format(same), now.value_raw);
    // Seconds past the last date convert to nothing.
    EXPECT_EQ(Format(Row(DKIND_TIME, -2, 20)), "");
    // A point address row shows the address text of the point.
    const int32_t relay = Plant_point(mis_ro, 1);
    ASSERT_GT(relay, 0);
    const int32_t address = Db_getval(dbsy_digi_ro_bdpt_num, DB_IDX_POINT, relay);
    BDPT_REC rec{};
    Bdpt_decode_addr(&rec, Bdpt_kind_from_number(255), static_cast<int16_t>(address));
    Bdpt_to_text(&rec);
    ASSERT_NE(rec.text[0], '\0');
    EXPECT_EQ(Format(Row(DKIND_POINT, address)), rec.text);
}

TEST_F(RowFormat, SensorTypesConversionsAndCalculatedPoints)
{
    Db_puts("Conv A", mis_conv_name, 1);
    Db_puts("Conv B", mis_conv_name, 2);
    FIELD_CTX sensor = Row(DKIND_LIST, 65, 0, LIS_ANALOG_SENSOR);
    sensor.pnum = anlg_value_type;
    sensor.index1 = 1;   // the point of the node list's entry index2 (none here)
    EXPECT_EQ(Format(sensor), "Conv B");
    // A calculated sensor shows "Calc" and its unit, whatever its type.
    constexpr int32_t POINT = 5;
    pv::dbsy_point_info(VALUE_CLASS_ANALOG, POINT - 1)[4] = 0;
    pv::dbsy_point_info(VALUE_CLASS_ANALOG, POINT - 1)[6] = 3;
    Db_putval(POINT, list_bpindex, 1);
    sensor.index2 = 1;
    sensor.ival = 2;
    uint8_t row = 0;
    const int32_t unit = Db_get_units(&row, anlg_current_value, DB_IDX_POINT, POINT);
    EXPECT_EQ(Format(sensor), std::string("Calc (") + Phrase_text(List_entry_value(LIS_UNITS, unit)) + ")");
    // The same point as a digital input.
    pv::dbsy_point_info(VALUE_CLASS_DIGITAL, POINT - 1)[4] = 0;
    pv::dbsy_point_info(VALUE_CLASS_DIGITAL, POINT - 1)[6] = 2;
    FIELD_CTX input = Row(DKIND_LIST, 12, 0, LIS_ON_OFF_INPUT);
    input.pnum = digi_value_type;
    input.index1 = 1;
    input.index2 = 1;
    EXPECT_EQ(Format(input), "Calc");
    // A point with a node address is not calculated: the list text.
    pv::dbsy_point_info(VALUE_CLASS_DIGITAL, POINT - 1)[4] = 9;
    EXPECT_EQ(Format(input), List_entry_text(LIS_ON_OFF_INPUT, 12));
    // A user level row of the callback kind shows the level's name.
    Db_puts("Night crew", syst_auth_kr_level_name, 3);
    FIELD_CTX level = Row(DKIND_LIST_CB, 2);
    level.pnum = syst_auth_kr_level;
    EXPECT_EQ(Format(level), "Night crew");
    // Any other callback list row without a type put shows nothing.
    level.pnum = syst_mmiunits_temp;
    EXPECT_EQ(Format(level), "");
}

TEST_F(RowFormat, ChoiceListsOfAPage)
{
    std::vector<FIELD_CTX> rows(ROW_LIMIT);
    // 120 list rows fill the 100 lists; the rest get none.
    for (int32_t i = 0; i < 120; ++i) {
        rows[i].display_kind = DKIND_LIST;
        rows[i].domain = LIS_RELAY;
        rows[i].ival = 14;
    }
    EXPECT_EQ(Build_row_option_lists(rows.data(), 120, web_option_lists), OPTION_LISTS);
    EXPECT_EQ(rows[99].list_index, 99);
    EXPECT_EQ(rows[100].list_index, NO_OPTION_LIST);
    EXPECT_EQ(rows[119].list_index, NO_OPTION_LIST);
    const OPTION_LIST& relay = web_option_lists[0];
    EXPECT_EQ(relay.count, 2);
    EXPECT_EQ(relay.first, 13);
    EXPECT_EQ(relay.mapped, 0);
    EXPECT_STREQ(relay.texts[0], "N-Open");
    EXPECT_STREQ(relay.texts[1], "N-Closed");

    // During a web request a device-type row gets no list; the next row takes its slot.
    std::vector<FIELD_CTX> page(4);
    page[0].display_kind = DKIND_LIST;
    page[0].domain = LIS_RELAY;
    page[1].display_kind = DKIND_LIST_CB;
    page[1].options = Build_device_type_options;
    page[1].pnum = DEVFAM_HVAC;
    page[2].display_kind = DKIND_LIST_CB;   // no callback: no list
    page[3].display_kind = DKIND_LIST;
    page[3].domain = LIS_OFF_ON;
    in_xml_request = 1;
    EXPECT_EQ(Build_row_option_lists(page.data(), 4, web_option_lists), 2);
    EXPECT_EQ(web_option_lists[1].row, 3);
    EXPECT_EQ(page[1].list_index, NO_OPTION_LIST);
    EXPECT_EQ(page[2].list_index, NO_OPTION_LIST);
    EXPECT_EQ(page[3].list_index, 1);
    in_xml_request = 0;
    EXPECT_EQ(Build_row_option_lists(page.data(), 4, web_option_lists), 3);
    EXPECT_EQ(web_option_lists[1].row, 1);
    EXPECT_EQ(web_option_lists[1].count, 7);   // the seven fixed HVAC kinds, no device loaded
    EXPECT_STREQ(web_option_lists[1].texts[1], "RTU");

    // The sensor types end with exactly the user's conversions.
    pv::mis_conv_count() = 10;
    for (int32_t k = 1; k <= 10; ++k)
        Db_puts(("Conv " + std::to_string(k)).c_str(), mis_conv_name, k);
    FIELD_CTX sensor{};
    sensor.display_kind = DKIND_LIST;
    sensor.domain = LIS_ANALOG_SENSOR;
    EXPECT_EQ(Build_row_option_lists(&sensor, 1, web_option_lists), 1);
    EXPECT_EQ(web_option_lists[0].count, 73);
    EXPECT_EQ(web_option_lists[0].first, 1);
    EXPECT_STREQ(web_option_lists[0].texts[63], "Conv 1");
    EXPECT_STREQ(web_option_lists[0].texts[72], "Conv 10");
    pv::mis_conv_count() = 0;
    EXPECT_EQ(Build_row_option_lists(&sensor, 1, web_option_lists), 1);
    EXPECT_EQ(web_option_lists[0].count, 63);
    // A list row without a list id takes its parameter's list.
    FIELD_CTX by_parm{};
    by_parm.display_kind = DKIND_LIST;
    by_parm.pnum = digi_value_type;
    const uint16_t list = Db_list_id_of(digi_value_type, 1);
    EXPECT_EQ(Build_row_option_lists(&by_parm, 1, web_option_lists), 1);
    EXPECT_EQ(web_option_lists[0].count, list ? List_table(list)->count : 0);
}

// A list table longer than a choice list holds is cut to its first 800 entries and reported on the
// service view; the page is still built, its next list row included.
TEST_F(RowFormat, ListsLongerThanTheChoiceArrayAreCutAndReported)
{
    constexpr uint16_t LONG_LIST_ID = 7400, SHORT_LIST_ID = 7401;
    constexpr uint16_t LONG_COUNT = 900, LONG_FIRST = 2;
    static uint16_t phrases[LONG_COUNT];
    for (uint16_t k = 0; k < LONG_COUNT; ++k)
        phrases[k] = k % 2 ? FPH_On : FPH_Off;
    static const LIST_TABLE long_table{LONG_COUNT, LONG_FIRST, phrases};
    static const LIST_TABLE short_table{2, 0, phrases};
    row_list_source = [](uint16_t id) -> const LIST_TABLE* {
        return id == LONG_LIST_ID ? &long_table : id == SHORT_LIST_ID ? &short_table : nullptr;
    };
    Alt_view_printf(-1, -1, "%s", "");
    std::vector<FIELD_CTX> rows{Row(DKIND_LIST, 0, 0, LONG_LIST_ID), Row(DKIND_LIST, 0, 0, SHORT_LIST_ID)};
    EXPECT_EQ(Build_row_option_lists(rows.data(), 2, web_option_lists), 2);
    const OPTION_LIST& cut = web_option_lists[0];
    EXPECT_EQ(cut.count, OPTION_CHOICES);
    EXPECT_EQ(cut.first, LONG_FIRST);
    EXPECT_STREQ(cut.texts[0], Phrase_text(FPH_Off));
    EXPECT_STREQ(cut.texts[OPTION_CHOICES - 1], Phrase_text(FPH_On));
    EXPECT_NE(std::string(alt_view_buf, alt_view_len).find("TOO MANY PHRASELIST ITEMS! 7400\n"), std::string::npos)
        << std::string(alt_view_buf, alt_view_len);
    EXPECT_EQ(web_option_lists[1].count, 2);
    EXPECT_EQ(rows[1].list_index, 1);

    // Exactly 800 entries are kept whole and not reported.
    static const LIST_TABLE full_table{OPTION_CHOICES, 0, phrases};
    row_list_source = [](uint16_t id) -> const LIST_TABLE* { return id == LONG_LIST_ID ? &full_table : nullptr; };
    Alt_view_printf(-1, -1, "%s", "");
    EXPECT_EQ(Build_row_option_lists(rows.data(), 1, web_option_lists), 1);
    EXPECT_EQ(web_option_lists[0].count, OPTION_CHOICES);
    EXPECT_EQ(std::string(alt_view_buf, alt_view_len).find("TOO MANY"), std::string::npos);
}

TEST_F(RowFormat, LanguageChoices)
{
    // English and German enabled.
    for (int32_t l = 1; l <= LANG_COUNT; ++l)
        Db_putval(l == 1 || l == 4 ? 1 : 0, syst_lang_enabl, l);
    uint8_t flags[LANG_COUNT] = {1, 0, 0, 1, 0, 0, 0, 0};
    FIELD_CTX f{};
    mmi_lang = LANG_DUTCH;
    Build_lang_options(&f, web_option_lists);
    const OPTION_LIST& langs = web_option_lists[0];
    int32_t expect[LANG_COUNT];
    const int32_t n = List_langs_by_flag(expect, flags, 1, LANG_DUTCH);
    ASSERT_EQ(n, 3);
    ASSERT_EQ(langs.count, 3);
    EXPECT_EQ(langs.mapped, 1);
    for (int32_t k = 0; k < n; ++k) {
        EXPECT_EQ(langs.values[k], expect[k]);
        EXPECT_STREQ(langs.texts[k], List_entry_text(LIS_LANGUAGE, expect[k]));
    }
    // Slot 1 holds the first enabled language: the blank, then the six others and it.
    f.index1 = 1;
    Build_lang_slot_options(&f, web_option_lists);
    EXPECT_EQ(langs.count, 8);
    EXPECT_EQ(langs.values[0], LANG_BLANK_ENTRY);
    EXPECT_EQ(langs.mapped, 1);
    const uint8_t slot1 = Nth_lang_by_flag(0, flags, 1, LANG_NONE);
    bool has = false;
    for (int32_t k = 1; k < langs.count; ++k)
        has |= langs.values[k] == slot1;
    EXPECT_TRUE(has);
    // A slot beyond the enabled languages is the blank: only the six not enabled follow.
    f.index1 = 5;
    Build_lang_slot_options(&f, web_option_lists);
    EXPECT_EQ(langs.count, 7);
    for (int32_t k = 1; k < langs.count; ++k)
        EXPECT_TRUE(langs.values[k] != 0 && langs.values[k] != LANG_GERMAN) << langs.values[k];
}

TEST_F(RowFormat, AlarmLogCountsByState)
{
    for (int32_t filter : {255, 254, 0})
        EXPECT_EQ(Count_alarm_list_entries(filter), 0) << filter;
    // Entry 0 not acknowledged, 1 acknowledged and cleared both ways, 2 acknowledged and
    // active, 3 of a record switched off that no status names (not counted).
    pv::alog_count() = 4;
    pv::alog_cursor() = 4;
    for (int32_t e = 0; e < 4; ++e) {
        pv::raw::alog_config_index(e) = static_cast<uint16_t>(e);
        pv::raw::acfg_enable(e) = 1;
    }
    pv::raw::alog_acknowledge(1) = pv::raw::alog_acknowledge(2) = pv::raw::alog_acknowledge(3) = 1;
    pv::raw::alog_secs_cleared(1) = pv::raw::alog_secs_man_cleared(1) = 100;
    pv::raw::alog_status(2) = 1;
    pv::raw::acfg_enable(3) = 255;
    EXPECT_EQ(Count_alarm_list_entries(0), 1);
    EXPECT_EQ(Count_alarm_list_entries(255), 1);
    EXPECT_EQ(Count_alarm_list_entries(254), 1);
    // A damaged count or cursor walks the ring once: the other entries are of record 0, not
    // acknowledged.
    pv::alog_count() = 255;
    pv::alog_cursor() = 251;
    EXPECT_EQ(Count_alarm_list_entries(0), 250 - 3);
}

TEST_F(RowFormat, DigitalPointStates)
{
    const int32_t relay = Plant_point(mis_ro, 1);
    ASSERT_GT(relay, 0);
    const struct {
        int32_t override_status, remote, value, state;
        MMI_ID phrase;
        uint8_t editable;
    } cases[] = {
        {2, 7, 1, 3, FPH_Remote_Off, 0}, {2, 6, 0, 4, FPH_Remote_On, 0},   {2, 0, 1, 1, FPH_Manual_On, 1},
        {2, 0, 0, 2, FPH_Manual_Off, 1}, {3, 0, 1, 4, FPH_On__Shutdown_, 0}, {1, 0, 1, 4, FPH_On__Locked_, 0},
        {0, 0, 1, 4, FPH_Auto_DASH_On, 1}, {3, 0, 0, 3, FPH_Off__Shutdown_, 0}, {1, 0, 0, 3, FPH_Off__Locked_, 0},
        {0, 0, 0, 3, FPH_Auto_DASH_Off, 1},
    };
    for (const auto& c : cases) {
        Plant_set_digi(relay, c.value);
        Db_putval(c.override_status, digi_override_status, DB_IDX_POINT, relay);
        Db_putval(c.remote, digi_rco_ro_override_status, DB_IDX_POINT, relay);
        ASSERT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, relay), c.override_status);
        ASSERT_EQ(Db_getval(digi_rco_ro_override_status, DB_IDX_POINT, relay), c.remote);
        int32_t state = -1;
        char text[64] = "x";
        uint8_t editable = 9;
        Digi_point_state(&state, text, sizeof text, &editable, relay);
        EXPECT_EQ(state, c.state) << c.override_status << "/" << c.remote << "/" << c.value;
        EXPECT_STREQ(text, Phrase_text(c.phrase));
        EXPECT_EQ(editable, c.editable) << c.override_status << "/" << c.remote << "/" << c.value;
    }
}

TEST_F(RowFormat, PointListsAndTheGenericAlarmList)
{
    std::vector<POINT_LIST_ENTRY> list(POINT_LIST_MAX);
    std::memset(list.data(), 0xAA, list.size() * sizeof list[0]);
    uint8_t count = 0;
    Append_point_list_entry(list.data(), &count, 0x01020304, 7, 2, 9);
    ASSERT_EQ(count, 1);
    const auto* b = reinterpret_cast<const uint8_t*>(&list[0]);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(list[0].kind, 0x01020304u);
    EXPECT_EQ(b[8], 7);
    EXPECT_EQ(b[9], 2);
    EXPECT_EQ(b[10], 9);
    EXPECT_EQ(b[12], 0);
    EXPECT_EQ(b[1], 0xAA);   // the other bytes are not written
    count = POINT_LIST_MAX;
    const POINT_LIST_ENTRY last = list[POINT_LIST_MAX - 1];
    Append_point_list_entry(list.data(), &count, 5, 1, 1, 1);
    EXPECT_EQ(count, POINT_LIST_MAX);
    EXPECT_EQ(std::memcmp(&last, &list[POINT_LIST_MAX - 1], sizeof last), 0);

    // The generic alarm list of node index 4 (node 5): parameter 33 at position 2.
    Db_putval(33, octl_generic_alarm_list, DB_IDX_POINT, 5, 3);
    EXPECT_EQ(Gn_alrm_list_find(33, 4), 2);
    EXPECT_EQ(Gn_alrm_list_find(34, 4), -1);
    EXPECT_EQ(Gn_alrm_list_find(33, 3), -1);
    EXPECT_EQ(Gn_alrm_list_find(0, 4), -1);   // free slots are not found
    EXPECT_EQ(Gn_alrm_list_find(33, 120), -1);
    EXPECT_EQ(Gn_alrm_list_find(33, -1), -1);
}

namespace {
// Device list entry e (1-based) of the families in `bits`.
void Devlist_entry(int32_t e, const char* id, const char* name, uint16_t bits, bool hidden, bool shown, bool scanned)
{
    Db_puts(id, octl_generic_devlist_id, e);
    Db_puts(name, octl_generic_devlist_name, e);
    Db_puts("info", octl_generic_devlist_info, e);
    Db_putval(bits, octl_generic_devlist_category, e, 1);
    Db_putval(hidden ? 1 : 0, octl_generic_devlist_category, e, 2);
    Db_putval(shown ? 1 : 0, octl_generic_devlist_show, e);
    Db_putval(scanned ? 1 : 0, octl_generic_devlist_scanned, e);
}
// Slot s loaded with the device type of that id and name; node n runs it.
void Loaded(int32_t s, const char* id, const char* name, int32_t node)
{
    Db_puts(id, octl_generic_device_id, s);
    Db_puts(name, octl_generic_device_name, s);
    pv::raw::octl_generic_file_idx(node - 1) = static_cast<uint8_t>(s);
}
int32_t Put_pack(FIELD_CTX*) { return 0; }
}  // namespace

TEST_F(RowFormat, DeviceTypeChoicesAndTexts)
{
    constexpr uint16_t PACK = 0x02, HVAC = 0x08, DRIVE = 0x20;
    Db_putval(5, octl_generic_devlist_num);
    Devlist_entry(1, "HV0001-00001", "Roof", HVAC, false, true, true);
    Devlist_entry(2, "PK0001-00001", "PackA", PACK, false, true, true);
    Devlist_entry(3, "PK0002-000001", "PackB", PACK, false, true, false);   // not scanned
    Devlist_entry(4, "PK0003-00001", "PackC", PACK, true, true, true);     // hidden
    Devlist_entry(5, "DR0001-00001", "Drive", DRIVE | PACK, true, true, true);
    // The HVAC choices: seven fixed kinds, then the offered model at value 7.
    FIELD_CTX f{};
    f.pnum = DEVFAM_HVAC;
    Build_device_type_options(&f, web_option_lists);
    const OPTION_LIST& list = web_option_lists[0];
    ASSERT_EQ(list.count, 8);
    EXPECT_STREQ(list.texts[1], "RTU");
    EXPECT_STREQ(list.texts[7], "Roof info");
    EXPECT_EQ(list.first, 0);
    // Drives list their hidden types; racks do not.
    f.pnum = DEVFAM_DRIVE;
    Build_device_type_options(&f, web_option_lists);
    EXPECT_EQ(list.count, 2);
    EXPECT_STREQ(list.texts[1], "Drive info");
    f.pnum = DEVFAM_RACK;
    Build_device_type_options(&f, web_option_lists);
    ASSERT_EQ(list.count, 4);
    EXPECT_STREQ(list.texts[2], "PackA info");
    EXPECT_STREQ(list.texts[3], "PackB info");
    f.pnum = 5;
    Build_device_type_options(&f, web_option_lists);
    EXPECT_EQ(list.count, 0);

    // A rack of kind 2 whose pack node has no slot shows the first fixed kind.
    constexpr int32_t RACK = 2, NODE = 7;
    Db_putval(RACK, refr_num_of_racks);
    pv::refr_type_of_rack(RACK - 1) = REFR_TYPE_OF_RACK_GENERIC;
    Plant_node(BDPT_KIND_GN, NODE, 30, RACK, 0);
    pv::rfgn_pack(RACK - 1) = NODE;
    DIMS_VECTOR sel{};
    FIELD_CTX rack{};
    rack.index2 = RACK;
    rack.selection = &sel;
    Get_rack_type_text(&rack);
    EXPECT_STREQ(rack.value_raw, Phrase_text(FPH_QZ_KR));
    EXPECT_EQ(rack.ival, 0);
    EXPECT_EQ(sel[DK_RK], RACK);
    EXPECT_EQ(sel[DK_SG], RACK);
    // Loaded with the unscanned type: counted after the offered ones while only scanned types
    // are offered, and named by its slot (20 characters lose their last 5).
    Loaded(3, "PK0002-000001", "PackBB", NODE);
    Get_rack_type_text(&rack);
    EXPECT_EQ(rack.ival, 3);
    EXPECT_STREQ(rack.value_raw, "PackBB PK0002-0");
    Db_putval(1, syst_show_scanned_list);
    Build_device_type_options(&f, web_option_lists);
    f.pnum = DEVFAM_RACK;
    Build_device_type_options(&f, web_option_lists);
    EXPECT_EQ(list.count, 3);
    Get_rack_type_text(&rack);
    EXPECT_EQ(rack.ival, 4);
    EXPECT_STREQ(rack.value_raw, "PackBB PK0002-0");
    // A text shorter than the cut shows nothing; a slot outside 1-10 is "not cfg".
    Db_puts("A", octl_generic_device_name, 3);
    Db_puts("", octl_generic_device_id, 3);
    char text[32];
    Gn_kind_text(text, sizeof text, 3);
    EXPECT_STREQ(text, "");
    Gn_kind_text(text, sizeof text, 11);
    EXPECT_STREQ(text, "not cfg");
    // A rack of the controller's own kinds.
    pv::refr_type_of_rack(RACK - 1) = REFR_TYPE_OF_RACK_SINGLE;
    Get_rack_type_text(&rack);
    EXPECT_EQ(rack.ival, 1);
    EXPECT_STREQ(rack.value_raw, Phrase_text(FPH_No_compressor));
    // HVAC units outside 1-45.
    for (uint16_t unit : {0, 46}) {
        FIELD_CTX hvac{};
        hvac.index2 = unit;
        Get_hvac_unit_type_text(&hvac);
        EXPECT_STREQ(hvac.value_raw, "err ah");
        EXPECT_EQ(hvac.ival, 0);
    }
    // A list row whose put is the catalogue's rack put shows the rack's type.
    const ITEM_PUT_FN puts[DEVFAM_COUNT] = {nullptr, Put_pack, nullptr, nullptr, nullptr};
    Gn_set_type_text_puts(puts);
    FIELD_CTX row{};
    row.display_kind = DKIND_LIST_CB;
    row.put = Put_pack;
    row.index2 = RACK;
    Format_field_value(&row);
    EXPECT_STREQ(row.value_raw, Phrase_text(FPH_No_compressor));
    Gn_set_type_text_puts(nullptr);
}

TEST_F(RowFormat, DeviceTypeChoicesStopAt800)
{
    Db_putval(800, octl_generic_devlist_num);
    for (int32_t e = 1; e <= 800; ++e) {
        Db_putval(0x01, octl_generic_devlist_category, e, 1);
        Db_putval(1, octl_generic_devlist_show, e);
    }
    FIELD_CTX f{};
    f.pnum = DEVFAM_CIRCUIT;
    Build_device_type_options(&f, web_option_lists);
    EXPECT_EQ(web_option_lists[0].count, OPTION_CHOICES);
    EXPECT_STREQ(web_option_lists[0].texts[0], Phrase_text(FPH_None));
}

TEST_F(RowFormat, GenericNodeChoices)
{
    // Slot 2: "Temp", "Mode" (drop list 1: Off 0, Cool 3, Heat 7), "Fan".
    DEVICE_SLOT* d = Dev_slot_define(2, "CASE_0101", 1, 0);
    ASSERT_NE(d, nullptr);
    Dev_parm_define(2, 1, 'F', 1, 3, 0, "Temp");
    Dev_parm_define(2, 2, 'I', 0, 0, 1, "Mode");
    Dev_parm_define(2, 3, 'B', 0, 0, 0, "Fan");
    const int32_t values[] = {0, 3, 7};
    const char* const texts[] = {"Off", "Cool", "Heat"};
    Dev_drop_define(2, 1, 3, values, texts);
    if (d->parm_count < 3)
        d->parm_count = 3;
    OPTION_LIST& list = web_option_lists[0];
    // A value row: the drop list's texts and values; a row of kind 4 is Off/On.
    FIELD_CTX f{};
    f.display_kind = DKIND_LIST_CB;
    f.domain = 1;   // slot 2
    f.index1 = 1;   // its second parameter
    Build_gn_value_options(&f, &list);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.mapped, 1);
    EXPECT_EQ(list.values[2], 7);
    EXPECT_STREQ(list.texts[1], "Cool");
    f.index1 = 0;   // no drop list
    Build_gn_value_options(&f, &list);
    EXPECT_EQ(list.count, 0);
    // A slot or parameter outside the device: no choices.
    for (auto [slot, parm] : {std::pair<uint16_t, uint16_t>{10, 1}, {1, 3}, {1, 299}, {0xFFFF, 1}}) {
        f.domain = slot;
        f.index1 = parm;
        Build_gn_value_options(&f, &list);
        EXPECT_EQ(list.count, 0) << slot << "/" << parm;
    }
    f.display_kind = DKIND_LIST;
    Build_gn_value_options(&f, &list);
    ASSERT_EQ(list.count, 2);
    EXPECT_STREQ(list.texts[1], Phrase_text(FPH_On));

    // The parameters of the vector's device slot.
    DIMS_VECTOR sel{};
    sel[DK_DFILE] = 2;
    FIELD_CTX names{};
    names.selection = &sel;
    names.pnum = octl_status_overview_val;
    Build_gn_param_name_options2(&names, &list);
    ASSERT_EQ(list.count, 4);
    EXPECT_STREQ(list.texts[0], Phrase_text(FPH_Default));
    EXPECT_STREQ(list.texts[2], "Mode");
    // The meter's listed parameters: the third, then the first.
    Db_putval(2, octl_generic_num_param_list);
    Db_putval(3, octl_generic_param_list, 1);
    Db_putval(1, octl_generic_param_list, 2);
    names.pnum = 0;
    Build_gn_param_name_options(&names, &list);
    ASSERT_EQ(list.count, 3);
    EXPECT_STREQ(list.texts[0], Phrase_text(FPH_Not_configured));
    EXPECT_STREQ(list.texts[1], "Fan");
    EXPECT_STREQ(list.texts[2], "Temp");
    // No device slot in the vector: only the first choice.
    sel[DK_DFILE] = 0;
    Build_gn_param_name_options(&names, &list);
    EXPECT_EQ(list.count, 1);
}

namespace {
// A number row's limits shown in the display unit are bounds the controller accepts: each is
// written with the decimals that type it back as itself (0.1 psi is 0.007 bar: "0.0" would be
// refused, "0.1" would be 1.45 psi), and a value at a limit, shown with the decimals that store it
// unchanged, is taken when typed back; a tenth of the stored unit beyond the limit is refused.
TEST_F(RowFormat, ShownLimitsAreBoundsAWriteAccepts)
{
    constexpr int32_t PSI = 1, BAR = 2, DEG_F = 3, DEG_C = 4;
    struct CASE {
        int32_t row, pres, temp, min, max;   // the stored limits in tenths
        const char* shown_min;
        const char* shown_max;
    } const cases[] = {
        {DBT_F2PSI, PSI, DEG_F, 1, 1500, "0.1", "150.0"},
        {DBT_F2PSI, BAR, DEG_F, 1, 1500, "0.01", "10.345"},      // a neutral zone
        {DBT_F2PSI, BAR, DEG_F, 0, 23000, "0.0", "158.62"},      // a high pressure limit
        {DBT_F2PSI, BAR, DEG_F, -145, 145, "-1.0", "1.0"},       // whole bars stay whole
        {DBT_F2DEGF, PSI, DEG_F, 400, 950, "40.0", "95.0"},
        {DBT_F2DEGF, PSI, DEG_C, 400, 950, "4.44", "35.0"},      // a pre-conditioning coil enable
        {DBT_F2DEGF, PSI, DEG_C, -500, 1000, "-45.56", "37.8"},  // a circuit target
        {DBT_F2DEGF, PSI, DEG_C, 320, 500, "0.0", "10.0"},       // exact conversions stay exact
        {DBT_F2DEGF, PSI, DEG_C, -400, 951, "-40.0", "35.06"},
        {DBT_F2DEGFD, PSI, DEG_C, 10, 100, "0.56", "5.56"},      // a difference of 1 and 10 degrees F
    };
    for (const CASE& c : cases) {
        Db_putval(c.pres, syst_mmiunits_pres);
        Db_putval(c.temp, syst_mmiunits_temp);
        FIELD_CTX f{};
        f.min = c.min;
        f.max = c.max;
        f.editable = 1;
        f.display_kind = DKIND_FLOAT;
        f.value_kind = VK_FLOAT;
        Set_shown_limits(&f, c.row);
        const std::string where = "row " + std::to_string(c.row) + " units " + std::to_string(c.pres) + "/" +
                                  std::to_string(c.temp) + " limits " + std::to_string(c.min) + ".." +
                                  std::to_string(c.max);
        ASSERT_EQ(f.shown_limits, LIMITS_SHOWN_SET | LIMIT_SHOWN_MIN | LIMIT_SHOWN_MAX) << where;
        const SHOWN_LIMITS limits = Row_shown_limits(f);
        char lo[32], hi[32];
        std::snprintf(lo, sizeof lo, "%.*f", static_cast<int>(limits.lo_decimals), limits.lo);
        std::snprintf(hi, sizeof hi, "%.*f", static_cast<int>(limits.hi_decimals), limits.hi);
        EXPECT_STREQ(lo, c.shown_min) << where;
        EXPECT_STREQ(hi, c.shown_max) << where;
        // Typed back, each shown bound is taken and stores the limit itself.
        EXPECT_FALSE(Outside_shown_limits(limits, std::strtod(lo, nullptr))) << where;
        EXPECT_FALSE(Outside_shown_limits(limits, std::strtod(hi, nullptr))) << where;
        EXPECT_EQ(Units_stored_tenths(std::strtod(lo, nullptr), c.row), c.min) << where;
        EXPECT_EQ(Units_stored_tenths(std::strtod(hi, nullptr), c.row), c.max) << where;
        // A value at a limit, and a tenth beyond it, as a row shows them, typed back.
        const struct {
            int32_t tenths;
            bool taken;
        } values[] = {{c.min, true}, {c.max, true}, {c.min - 1, false}, {c.max + 1, false}};
        for (const auto& v : values) {
            const double stored = v.tenths / 10.0;
            const int32_t decimals = Units_display_decimals(stored, c.row, 1);
            char text[32];
            std::snprintf(text, sizeof text, "%.*f", static_cast<int>(decimals), Units_to_display_d(stored, c.row));
            EXPECT_EQ(Outside_shown_limits(limits, std::strtod(text, nullptr)), !v.taken)
                << where << ": " << v.tenths << " tenths shown " << text;
        }
    }
}
}  // namespace
