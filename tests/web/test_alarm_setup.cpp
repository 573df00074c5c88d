// The "Alarms" tabs of the set-up pages: the alarm form over the MMI's dynamic alarm list, the
// generic form of an object run by a generic node, and the whole alarm list of a generic node;
// read_list through the web server on the loopback, rows compared field by field.
#include "tests/web/web_world.h"
#include "tests/support/web_test.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "alarm/alarmcfg.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmtext.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/alarms/webputs.h"
#include "screens/points/webputs.h"
#include "web/alarms/setup_rows.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr int32_t SG = 1, CT = 3, UNIT = 2;
constexpr int32_t TAB_FORM = 0, TAB_GN_LIST = 1;
// Alarm definitions: a case temperature (limit), compressor short cycles (counting), a CO2
// amount (shown in tenths), an oil failure (no delay), a dimmer fault (delayed in minutes).
constexpr int32_t DEF_CASE_TEMP = 38, DEF_SHORT_CYCLE = 25, DEF_CO2 = 126, DEF_OIL = 139, DEF_DIMMER = 203;

void Select(DIMS_VECTOR* s)
{
    (*s)[DK_SG] = SG;
    (*s)[DK_CT] = CT;
    (*s)[DK_AH] = UNIT;
    (*s)[DK_OCTL] = NODE_POSITION;
}

TAB_DEF tabs[2];
PAGE_DEF page;
const PAGE_DEF* pages[1];
WEB_CATALOGUE catalogue;

struct ENTRY {
    int32_t level;
    int32_t def;
    float setpoint;
    int32_t cycles;
};

class AlarmSetup : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        tabs[TAB_FORM] = TAB_DEF{502, 0, 1, 0, nullptr, nullptr, 0, Select, nullptr, 0, 40};
        tabs[TAB_GN_LIST] = TAB_DEF{505, 0, 1, 0, nullptr, nullptr, 0, Select, nullptr, 0, 40};
        page = PAGE_DEF{2, {&tabs[0], &tabs[1]}, {}, {FPH_Alarms, FPH_Alarms}, {}};
        pages[0] = &page;
        catalogue = WEB_CATALOGUE{};
        catalogue.pages = pages;
        catalogue.page_count = 1;
        Web_set_catalogue(&catalogue);
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        Db_putval(Alarm_list_of(ALARM_CLASS_CIRCUIT), list_class);
    }
    void TearDown() override
    {
        Web_set_catalogue(nullptr);
        WebWorld::TearDown();
    }
    static void Entries(const std::vector<ENTRY>& entries)
    {
        Db_putval(static_cast<int32_t>(entries.size()), list_count);
        for (size_t k = 0; k < entries.size(); ++k) {
            const int32_t j = static_cast<int32_t>(k + 1);
            Db_putval(entries[k].level, list_enable, j);
            Db_putval(entries[k].def, list_lkup, j);
            Db_putval(j, list_arg3, j);   // each entry an alarm of its own (one of the object's cases)
            Db_putfval(entries[k].setpoint, list_setpoint, j);
            Db_putval(entries[k].cycles, list_cycles, j);
            Db_putval(5, list_time_count, j);
            Db_putval(1, list_time_unit, j);
            Db_putval(2, list_action, j);
        }
    }
    static void Device_alarms(int32_t count)
    {
        DEVICE_SLOT_ALARMS& a = device_slot_alarms[NODE_SLOT - 1];
        a.alarm_count = static_cast<uint16_t>(count);
        for (int32_t k = 0; k < count && k < DEVSLOT_ALARM_TEXTS; ++k)
            std::snprintf(a.alarm_text[k], DEVSLOT_ALARM_TEXT_SIZE, "Alarm %d", static_cast<int>(k + 1));
    }
    // Device alarm `alarm` in place `place` (0-based) of the node's alarm list, at a level.
    static void Listed(int32_t place, int32_t alarm, int32_t level, int32_t action)
    {
        Db_putval(alarm, octl_generic_alarm_list, DB_IDX_POINT, NODE_POSITION, place + 1);
        pv::set::almg_generic_qz2(NODE_POSITION - 1, place, static_cast<uint8_t>(level));
        pv::set::almg_gn_action(NODE_POSITION - 1, place, static_cast<uint8_t>(action));
    }
    static std::vector<FIELD_CTX> Read(int32_t tab)
    {
        const std::string body = Ask("<cmd compress=\"0\" action=\"read_list\" tableaddress=\"1\" index=\"" +
                                     std::to_string(tab) + "\" page=\"0\"/>");
        int32_t n = 0;
        for (size_t at = body.find("<listitem "); at != std::string::npos; at = body.find("<listitem ", at + 1))
            ++n;
        return std::vector<FIELD_CTX>(web_rows, web_rows + n);
    }
    static std::vector<std::string> Labels(const std::vector<FIELD_CTX>& rows)
    {
        std::vector<std::string> out;
        for (const FIELD_CTX& f : rows)
            out.emplace_back(f.label_text);
        return out;
    }
    static std::string Name(int32_t def)
    {
        char name[64];
        Alarm_type_name(name, sizeof name, Alarm_def_from_number(def), -1, mmi_lang);
        return name;
    }
};
}  // namespace

TEST_F(AlarmSetup, AlarmFormRowsByLevelModeAndClass)
{
    ASSERT_EQ(web_alarm_setup_callbacks.list_field, Put_list_cfg_field) << "the screens install the puts";
    Entries({{0, DEF_CASE_TEMP, 40.0f, 0},
             {1, DEF_CASE_TEMP, 40.0f, 0},
             {2, DEF_SHORT_CYCLE, 0.0f, 6},
             {3, DEF_CO2, -1.26f, 0},
             {2, DEF_OIL, 0.0f, 0},
             {1, DEF_OIL, 0.0f, 0}});
    Db_putval(0, list_nodetype, 1);
    Db_putval(0, list_bpindex, 1);
    const std::vector<FIELD_CTX> rows = Read(TAB_FORM);
    const std::string case_temp = Name(DEF_CASE_TEMP);
    // The object text of the entry's point; a point without an address shows none.
    char object[64];
    Io_point_name(object, sizeof object, 0, BDPT_KIND_OI, mmi_lang);
    const std::vector<std::string> labels = {
        case_temp + ": " + object,
        // Log Only: limit and delay rows, no action.
        "(entry 2)", "  Limit", "  Delay", "  Units",
        // Counting: the cycles.
        "(entry 3)", "  Limit", "  Delay", "  Units", "  Action",
        // In ppm.
        "(entry 4)", "  Limit", "  Delay", "  Units", "  Action",
        // No delay: the action alone; at Log Only nothing.
        "(entry 5)", "  Action", "(entry 6)"};
    ASSERT_EQ(rows.size(), labels.size());
    for (size_t k = 0; k < labels.size(); ++k)
        if (labels[k][0] != '(') {
            EXPECT_EQ(std::string(rows[k].label_text).substr(0, labels[k].size()), labels[k]) << k;
        }
    EXPECT_EQ(std::string(rows[0].label_text).find('*'), std::string::npos) << rows[0].label_text;
    const ITEM_PUT_FN put = Put_list_cfg_field;
    const struct {
        size_t row;
        const char* value;
        uint8_t kind;
        uint16_t pnum;
        uint16_t index2;
        uint8_t refresh;
        int32_t ival;
        int32_t min, max;
        uint8_t indent;
    } cases[] = {
        {0, "Disabled", DKIND_LIST, list_enable, 1, 1, 0, 0, 255, 0},
        {1, "Log Only", DKIND_LIST, list_enable, 2, 1, 1, 0, 255, 0},
        {3, "5", DKIND_INTEGER, list_time_count, 2, 0, 5, 0, 65535, 1},
        {4, "min", DKIND_LIST, list_time_unit, 2, 0, 1, 0, 255, 1},
        {6, "6 Cycles", DKIND_INTEGER, list_cycles, 3, 0, 6, 0, 99, 1},
        {9, "2", DKIND_INTEGER, list_action, 3, 0, 2, 1, 8, 1},
        // A limit in ppm, which the keypad takes in whole tenths: shown in ppm with its unit.
        {11, "-1.3", DKIND_FLOAT, list_setpoint, 4, 0, 0, 0, 32767, 1},
        {16, "2", DKIND_INTEGER, list_action, 5, 0, 2, 1, 8, 1},
    };
    for (const auto& c : cases) {
        const FIELD_CTX& f = rows[c.row];
        SCOPED_TRACE(c.row);
        EXPECT_STREQ(f.value_text, c.value);
        EXPECT_EQ(f.put, put);
        EXPECT_EQ(f.display_kind, c.kind);
        EXPECT_EQ(f.pnum, c.pnum);
        EXPECT_EQ(f.index1, 0);
        EXPECT_EQ(f.index2, c.index2);
        EXPECT_EQ(f.editable, 1);
        EXPECT_EQ(f.refresh, c.refresh);
        EXPECT_EQ(f.ival, c.ival);
        EXPECT_EQ(f.min, c.min);
        EXPECT_EQ(f.max, c.max);
        EXPECT_EQ(f.indent, c.indent);
        EXPECT_EQ(f.access, ALARM_SETUP_ACCESS);
    }
    EXPECT_NE(std::string(rows[11].unit_text).find("ppm"), std::string::npos) << rows[11].unit_text;
    EXPECT_DOUBLE_EQ(rows[11].fval, static_cast<double>(-1.3f));
    // A set point above: a float row whose value is the number alone, with one decimal (the text
    // the editor opens with, which a Save untouched sends back as a number), the comparison word
    // beside the label and the point's unit beside the number.  The whole text in the value put
    // "above 40.0" into the number editor.
    EXPECT_STREQ(rows[2].value_text, "40.0");
    EXPECT_STREQ(rows[2].label_text, "  Limit above");
    EXPECT_EQ(rows[2].display_kind, DKIND_FLOAT);
    EXPECT_DOUBLE_EQ(rows[2].fval, 40.0);
    EXPECT_EQ(rows[2].min, -32768);
    Db_putval(1, list_level, 2);
    const FIELD_CTX below = Read(TAB_FORM)[2];
    EXPECT_STREQ(below.value_text, "40.0");
    EXPECT_STREQ(below.label_text, "  Limit below");
}

TEST_F(AlarmSetup, ClassesAndTheDefrostDelay)
{
    const std::string name = Name(DEF_CASE_TEMP), dimmer = Name(DEF_DIMMER);
    // Classes 24 and 12: the alarm's name alone; in minutes without units (a delay only for the
    // dimmer), or no delay at all.
    const struct {
        ALARM_CLASS cls;
        int32_t def;
        std::vector<std::string> labels;
    } cases[] = {
        {ALARM_CLASS_LIGHTING, DEF_DIMMER, {dimmer, "  Delay (minutes)", "  Action"}},
        {ALARM_CLASS_LIGHTING, DEF_CASE_TEMP, {name, "  Limit above", "  Action"}},
        {ALARM_CLASS_SYSTEM, DEF_DIMMER, {dimmer, "  Action"}},
        {ALARM_CLASS_SYSTEM, DEF_CASE_TEMP, {name, "  Limit above", "  Action"}},
    };
    for (const auto& c : cases) {
        Entries({{2, c.def, 40.0f, 0}});
        Db_putval(Alarm_list_of(c.cls), list_class);
        EXPECT_EQ(Labels(Read(TAB_FORM)), c.labels) << Alarm_list_of(c.cls) << " " << c.def;
    }
    // The defrost delay of the circuit, only for a circuit that defrosts.
    Entries({{2, DEF_CASE_TEMP, 40.0f, 0}});
    Db_putval(Alarm_list_of(ALARM_CLASS_CIRCUIT), list_class);
    EXPECT_EQ(Read(TAB_FORM).size(), 5u);
    Db_putval(1, rfct_defr_type, SG, CT);
    Db_putval(20, almr_defrost_delay, SG, CT);
    const std::vector<FIELD_CTX> rows = Read(TAB_FORM);
    ASSERT_EQ(rows.size(), 6u);
    const FIELD_CTX& f = rows[5];
    EXPECT_STREQ(f.label_text, "  Delay after defrost for");
    EXPECT_STREQ(f.value_text, "20 min");
    EXPECT_EQ(f.put, Put_field_value_plain);
    EXPECT_EQ(f.pnum, almr_defrost_delay);
    EXPECT_EQ(f.index1, SG);
    EXPECT_EQ(f.index2, CT);
    EXPECT_EQ(f.max, 240);
    // The row limit: every entry starts below 395 rows.
    std::vector<ENTRY> many(200, ENTRY{2, DEF_CASE_TEMP, 1.0f, 0});
    Entries(many);
    const size_t n = Read(TAB_FORM).size();
    EXPECT_LE(n, 401u);
    EXPECT_GE(n, 395u);
}

TEST_F(AlarmSetup, GenericFormAndTheNodesAlarmList)
{
    Db_putval(Alarm_list_of(ALARM_CLASS_HVAC), list_class);
    Db_putval(7, hvac_cntl_mthd, UNIT);
    Device_alarms(151);
    Db_putval(600, list_count);   // a list longer than the device's alarms
    Listed(0, 3, 2, 4);
    Listed(1, 5, 1, 0);
    const std::vector<FIELD_CTX> form = Read(TAB_FORM);
    EXPECT_EQ(Labels(form), (std::vector<std::string>{"Enable All", "Disable All", "Alarm 3", "  Action", "Alarm 5"}));
    EXPECT_EQ(form[0].put, Enable_all_gn_alarms);
    EXPECT_EQ(form[1].put, Disable_all_gn_alarms);
    EXPECT_EQ(form[0].access, ALARM_SETUP_ACCESS | ACCESS_MSG_TITLE);
    EXPECT_EQ(form[0].refresh, 1);
    const struct {
        size_t row;
        const char* value;
        ITEM_PUT_FN put;
        uint8_t kind;
        uint16_t pnum;
        uint16_t index2;
        int32_t ival, min, max;
        uint8_t indent;
    } cases[] = {
        {2, "Normal", Put_gn_alrm_level, DKIND_LIST, list_enable, 3, 2, 0, 255, 0},
        {3, "4", Put_gn_alrm_action_if_changed, DKIND_INTEGER, almg_gn_action, 3, 4, 0, 8, 1},
        {4, "Log Only", Put_gn_alrm_level, DKIND_LIST, list_enable, 5, 1, 0, 255, 0},
    };
    for (const auto& c : cases) {
        const FIELD_CTX& f = form[c.row];
        SCOPED_TRACE(c.row);
        EXPECT_STREQ(f.value_text, c.value);
        EXPECT_EQ(f.put, c.put);
        EXPECT_EQ(f.display_kind, c.kind);
        EXPECT_EQ(f.pnum, c.pnum);
        EXPECT_EQ(f.index2, c.index2);
        EXPECT_EQ(f.ival, c.ival);
        EXPECT_EQ(f.min, c.min);
        EXPECT_EQ(f.max, c.max);
        EXPECT_EQ(f.indent, c.indent);
        EXPECT_EQ(f.editable, 1);
        EXPECT_EQ(f.access, ALARM_SETUP_ACCESS);
    }

    // 505: every alarm of the device, a Show row under each above 150 alarms.
    const std::vector<FIELD_CTX> all = Read(TAB_GN_LIST);
    ASSERT_EQ(all.size(), 151u * 2 + 1);
    EXPECT_EQ(Labels({all.begin(), all.begin() + 7}),
              (std::vector<std::string>{"Alarm 1", "  Show", "Alarm 2", "  Show", "Alarm 3", "  Show", "  Action"}));
    EXPECT_STREQ(all[0].value_text, "Disabled");
    EXPECT_STREQ(all[1].value_text, "No");
    EXPECT_STREQ(all[5].value_text, "Yes");
    EXPECT_EQ(all[5].put, Put_gn_alrm_list_entry);
    EXPECT_EQ(all[5].index2, 3);
    EXPECT_EQ(all[5].refresh, 1);
    EXPECT_STREQ(all.back().label_text, "  Show");
    EXPECT_EQ(all.back().index2, 151);
    // 150 alarms fit the node's list: no Show rows.
    Device_alarms(150);
    EXPECT_EQ(Read(TAB_GN_LIST).size(), 151u);
    // The generic form of an object that is not generic is the alarm form; a node without a slot
    // shows the placeholder.
    pv::set::octl_generic_file_idx(NODE_POSITION - 1, 0);
    const std::vector<FIELD_CTX> none = Read(TAB_GN_LIST);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].put, nullptr);
}
