// Get and label callbacks of web rows whose shown text is not the plain value: circuit sensors
// by name, door and leak levels, dual-temperature targets, point states, minute counts, language
// slots, holidays and the opening-hours labels.
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/xmlkey.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/refr/webputs.h"
#include "screens/system/webputs.h"
#include "web/engine/item_callbacks.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Calls web row callbacks directly and checks what they leave in the row's context. Each test
// stores parameters, builds a context with Row and passes it through Text, which returns the shown
// text and keeps the whole context in `last`. The numeric value, limits and unit are therefore
// checked in `last`, and only after a Text call. SetUp gives the tests one suction group with one
// circuit and selects both; the contexts share that selection, so a test that changes `sel`
// changes what its later rows refer to.
class WebGets : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
        sg = pv::refr_sctn_grp_index(0, 0);
        Db_putval(1, rfct_num_of_circuits, sg);
        // The selection names the group and circuit that the tests store their values under; with
        // another pair the callbacks would look elsewhere.
        sel[DK_SG] = sg;
        sel[DK_CT] = 1;
    }
    FIELD_CTX Row(int32_t pnum = 0, int32_t index1 = 0, int32_t index2 = 0)
    {
        FIELD_CTX f{};
        f.pnum = static_cast<uint16_t>(pnum);
        f.index1 = static_cast<uint16_t>(index1);
        f.index2 = static_cast<uint16_t>(index2);
        // A pointer to the fixture's own vector, not a copy: clearing sel[DK_CT] in a test reaches
        // the rows built afterwards.
        f.selection = &sel;
        return f;
    }
    // The context comes in by value, so the callback writes into a copy and a test can pass the
    // same prepared row again. The text is copied into the returned string.
    template <class FN>
    std::string Text(FN fn, FIELD_CTX f)
    {
        fn(&f);
        last = f;
        return f.value_raw;
    }
    DIMS_VECTOR sel{};
    int32_t sg = 0;
    FIELD_CTX last{};
};
}  // namespace

TEST_F(WebGets, CircuitSensorsAreNamedByMethodWithinTheCircuit)
{
    Db_putval(2, rfct_num_of_sensors_per_circ, sg, 1);
    const int32_t first = Plant_point(rfct_case_temp, sg, 1, 1);
    const int32_t second = Plant_point(rfct_case_temp, sg, 1, 2);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    Db_puts("Case left", anlg_name, DB_IDX_POINT, first);
    Db_puts("Case right", anlg_name, DB_IDX_POINT, second);
    // From method 3 on, the sensor number is the method less 2: 3 gives sensor 1, 4 gives sensor
    // 2. Method 5 would be sensor 3 of a circuit with two, so its text is empty, as for 200.
    const struct {
        int32_t method;
        std::string text;
    } cases[] = {{0, Phrase_text(FPH_Min_Temp)}, {2, Phrase_text(FPH_Average)}, {3, "Case left"},
                 {4, "Case right"}, {5, ""}, {200, ""}};
    for (const auto& c : cases) {
        Db_putval(c.method, rfct_temp_cntl_method, sg, 1);
        EXPECT_EQ(Text(Get_ctrl_sensor_text, Row()), c.text) << c.method;
        // The stored method stays in the numeric value even where the text is empty.
        EXPECT_EQ(last.ival, c.method);
        EXPECT_EQ(last.value_kind, VK_INT);
    }
    // Defrost termination: four words, then the sensors by the termination type.
    Db_putval(1, rfct_defr_term_method, sg, 1);
    EXPECT_EQ(Text(Get_defrost_term_text, Row()), Phrase_text(FPH_Any));
    // With four words in front, sensors start at 4, so 5 is the second one.
    Db_putval(5, rfct_defr_term_method, sg, 1);
    Db_putval(1, rfct_defr_term_type, sg, 1);
    EXPECT_EQ(Text(Get_defrost_term_text, Row()), "Case right");
    // Without a circuit in the selection nothing is read.
    sel[DK_CT] = 0;
    EXPECT_EQ(Text(Get_defrost_term_text, Row()), Phrase_text(FPH_All));
}

TEST_F(WebGets, DoorAndLeakLevelsAreLimitedAndSaturated)
{
    const int32_t door = Plant_point(rfct_door_position, sg, 1, 1);
    ASSERT_NE(door, 0);
    // An input of 5 is full scale: 2.5 / 5 gives 50% and 1 / 5 gives 20%. Below 0 and above 5 the
    // result stays at the nearest end, so 7 gives 100% and not 140%.
    const struct {
        float input;
        const char* text;
    } doors[] = {{2.5f, "50%"}, {-1.0f, "0%"}, {7.0f, "100%"}, {5.0f, "100%"}, {1.0f, "20%"}};
    for (const auto& c : doors) {
        Db_putfval(c.input, anlg_current_value, DB_IDX_POINT, door);
        EXPECT_EQ(Text(Get_door_pct, Row()), c.text) << c.input;
    }
    // A detector of its own input: ten ppm per unit of the input; none: 0.
    const std::string ppm = Phrase_text(FPH_ppm);
    EXPECT_EQ(Text(Get_leak_ppm, Row()), "0" + ppm);
    Db_putval(1, rfct_leak_monitor, sg, 1);
    // A detector that is assigned but unnamed gives an empty text, unlike no detector at all,
    // which gives the word checked at the end.
    EXPECT_EQ(Text(Get_leak_monitor_text, Row()), "");
    Db_puts("Machine room", glob_leak_name, 1);
    EXPECT_EQ(Text(Get_leak_monitor_text, Row()), "Machine room");
    const int32_t input = Plant_point(glob_leak_detect, 1);
    ASSERT_NE(input, 0);
    Db_putfval(12.5f, anlg_current_value, DB_IDX_POINT, input);
    EXPECT_EQ(Text(Get_leak_ppm, Row()), "125" + ppm);
    // A zoned detector: the ppm of the circuit's zone.
    Db_putval(1, glob_leak_type, 1);
    Db_putval(3, rfct_leak_zone_monitor, sg, 1);
    Db_putval(40, glob_leak_zone_ppm, 1, 3);
    EXPECT_EQ(Text(Get_leak_ppm, Row()), "40" + ppm);
    Db_putval(0, rfct_leak_monitor, sg, 1);
    EXPECT_EQ(Text(Get_leak_monitor_text, Row()), Phrase_text(FPH_None));
}

TEST_F(WebGets, TargetFollowsTheDualTemperatureInput)
{
    Db_putfval(35.0f, rfct_target_temp, sg, 1);
    Db_putfval(-10.0f, rfct_alt_target_temp, sg, 1);
    Db_putfval(2.0f, rfct_temp_range, sg, 1);
    Db_putfval(4.0f, rfct_alt_temp_range, sg, 1);
    const int32_t input = Plant_point(rfct_dual_temp, sg, 1);
    ASSERT_NE(input, 0);
    FIELD_CTX target = Row(rfct_target_temp);
    target.unit_code = 3;
    struct CASE {
        int32_t enable, input;
        double target, range;
    };
    // The alternate pair applies only when the function is enabled and the input is on; either one
    // alone leaves the normal target and range.
    for (const CASE c : {CASE{0, 1, 35.0, 2.0}, CASE{1, 0, 35.0, 2.0}, CASE{1, 1, -10.0, 4.0}}) {
        Db_putval(c.enable, rfct_dual_temp_enable, sg, 1);
        Db_putval(c.input, digi_current_value, DB_IDX_POINT, input);
        Text(Get_target_temp, target);
        EXPECT_NEAR(last.fval, c.target, 1e-4) << c.enable << c.input;
        EXPECT_EQ(last.pnum, rfct_target_temp);   // the row keeps its own parameter
        EXPECT_STRNE(last.unit_text, "");
        Text(Get_temp_range, Row(rfct_temp_range));
        EXPECT_NEAR(last.fval, c.range, 1e-4) << c.enable << c.input;
        EXPECT_STREQ(last.unit_text, "");          // no unit code, no unit
    }
}

TEST_F(WebGets, PointStatesAndMinuteCounts)
{
    const int32_t fan = Plant_point(rfct_dual_temp, sg, 1);
    ASSERT_NE(fan, 0);
    Db_putval(1, digi_current_value, DB_IDX_POINT, fan);
    // The row names the state parameter, and index1 the parameter whose point is meant; the
    // circuit comes from the selection.
    FIELD_CTX state = Row(digi_current_value, rfct_dual_temp);
    Text(Get_digi_state, state);
    EXPECT_EQ(last.ival, 1);
    // The current value is still 1; the override alone turns the shown state from 1 into 3.
    Db_putval(1, digi_override_status, DB_IDX_POINT, fan);
    Text(Get_digi_state, state);
    EXPECT_EQ(last.ival, 3);
    EXPECT_EQ(last.value_kind, VK_INT);
    // Minutes as hours and as hh:mm.
    Db_putval(135, syst_lang_error, 1);   // any integer parameter with one index
    // 135 minutes are 2 * 60 + 15; the hours row below drops the 15.
    EXPECT_EQ(Text(Get_hhmm_from_minutes, Row(syst_lang_error, 0, 1)), "02:15");
    Text(Get_hours_from_minutes, Row(syst_lang_error, 0, 1));
    EXPECT_EQ(last.ival, 2);
}

TEST_F(WebGets, SystemLabelsAndCounts)
{
    const std::string open = Phrase_text(FPH_Open), close = Phrase_text(FPH_Close);
    EXPECT_EQ(Text(Label_open_hours, Row(0, 0, 1)), open + "  " + Phrase_text(FPH_Monday));
    // Days run from 1, Monday, to 7, Sunday; 8 has no day name, so only the word and its spaces
    // remain.
    EXPECT_EQ(Text(Label_open_hours, Row(0, 0, 8)), open + "  ");
    EXPECT_EQ(Text(Label_close_hours, Row(0, 0, 7)), close + " " + Phrase_text(FPH_Sunday));
    for (int32_t h = 1; h <= 8; ++h)
        Db_putval(h == 2 || h == 5 ? 1 : 0, syst_hol_config, h);
    Text(Get_holiday_count, Row());
    EXPECT_EQ(last.ival, 2);
    EXPECT_EQ(last.max, 8);
    // Languages 0 and 3 enabled: slot 2 is language 3, slot 3 none.
    for (int32_t lang = 1; lang <= 8; ++lang)
        Db_putval(lang == 1 || lang == 4 ? 1 : 0, syst_lang_enabl, lang);
    Text(Get_language_slot, Row(0, 2));
    EXPECT_EQ(last.ival, 3);
    EXPECT_EQ(last.max, 7);
    Text(Get_language_slot, Row(0, 3));
    EXPECT_EQ(last.ival, LANGUAGE_NONE);
    // Index 4 belongs to language 3, which sits in slot 2, so that label carries the error; slot 1
    // shows language 0 and gets no suffix.
    Db_putval(4, syst_lang_error, 4);
    const std::string enabled = Phrase_text(FPH_Enabled);
    EXPECT_EQ(Text(Label_language_slot, Row(0, 2)), enabled + " 2 (" + Phrase_text(FPH_Error) + "=4)");
    EXPECT_EQ(Text(Label_language_slot, Row(0, 1)), enabled + " 1");
    // The Display row: the MMI's language, or the web pages' during a web request; an invalid
    // one is reset to the first.
    mmi_lang = 9;
    Text(Get_language_slot, Row());
    EXPECT_EQ(last.ival, 0);
    EXPECT_EQ(mmi_lang, 0);
    // During a web request the language is 3, so the row's parameter is read at index 3 + 1, where
    // 4 was stored above. The MMI's language is 0 by now and would lead to index 1.
    in_xml_request = 1;
    xml_current_lang = 3;
    Text(Get_language_slot, Row(syst_lang_error));
    EXPECT_EQ(last.ival, 4);   // the parameter read for the language
    // This flag is a global outside the fixture; left set, it would make later tests run as if
    // inside a web request.
    in_xml_request = 0;
}

TEST_F(WebGets, OutputKindCodes)
{
    // The position is the output kind: kinds 0 to 3 have codes, while 4 and the negative kind
    // below give 0.
    const int32_t want[] = {12, 14, 15, 17, 0};
    for (int32_t kind = 0; kind < 5; ++kind)
        EXPECT_EQ(Output_kind_code(kind, 0), want[kind]) << kind;
    EXPECT_EQ(Output_kind_code(-1, 0), 0);
}
