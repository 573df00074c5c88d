// The computed I/O points on the real database: calculated points, relay outputs that follow a
// point with delays and analog outputs that scale a point, run as the I/O network task will run
// them (Recalc_dirty_points), and the communication watchdog (Check_io_point_timeouts).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "alarm/alarmdef.h"
#include "control/common/ctllib.h"
#include "control/common/iocalc.h"
#include "control/common/refrigerant.h"
#include "db/dbcalcorder.h"
#include "db/dbget.h"
#include "db/dbinventory.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/msgbuf.h"
#include "kernel/kvars.h"
#include "kernel/util.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"

namespace {

// Codes for the op field of a formula line. The tests store them as raw numbers, so they must
// match what the calculation decodes.
constexpr uint8_t OP_OI = 72, OP_SI = 74, OP_NUMBER = 101;
constexpr uint8_t OP_LOGIC = 133;
constexpr uint8_t CLS_NUMBER = 4, CLS_DIGITAL = 2, NUM_DEGF = 7;
constexpr uint8_t T_AND = 221, T_GT = 238, T_ADD = 245, T_MUL = 247, T_DIV = 248, T_OFF = 215;
constexpr int16_t A_LINE1 = 181, A_TRUE = 195;
constexpr uint8_t T_LINE1 = 201;
constexpr int32_t SENSOR = 5;       // the SI point of the board sensor
constexpr uint16_t SENSOR_ADDR = 301;   // board 1, point 1
constexpr int32_t NOW = 1700000000;

// Shorthand for a CAL_TOKEN with the fields in another order: a comes before cls here, so a number
// line needs two values, as in {OP_NUMBER, 200}. Code that stores a LINE has to swap the two back.
struct LINE {
    uint8_t op;
    int16_t a = 0;
    uint8_t cls = CLS_NUMBER;
    uint8_t t[4] = {0, 0, 0, 0};
};

// The helpers take point and line numbers counted from 1, as the formulas do, and subtract 1 for
// the pv accessors, which count from 0. Values are in tenths.
class IoCalc : public QzDbTest {
protected:
    // The clock and the last scheduled minute are set to the same minute, so a recalculation
    // merges no per-minute points until a test moves the clock into a later one. The unit is a
    // controller because a front end would compute the lines without storing a point value.
    void SetUp() override
    {
        QzDbTest::SetUp();
        Db_layout_build();
        unit_type = UNIT_TYPE_CONTROLLER;
        pv::syst_current_tot_sec() = NOW;
        pv::cal_last_sched_minute() = NOW / 60;
    }
    // Stores the lines straight into the formula of point c. It neither rebuilds the calculation
    // order nor marks the point, so a test must do that itself or call Calc_io_point directly. The
    // lines given must fit into CAL_TOKENS.
    static void Formula(int32_t c, uint8_t units, std::initializer_list<LINE> lines)
    {
        pv::cal_formula_units(c - 1) = units;
        pv::cal_formula_style(c - 1) = units == CLS_DIGITAL ? CAL_STYLE_D_GENERIC : CAL_STYLE_A_GENERIC;
        // All places are cleared first; otherwise the tail of a longer formula stored earlier
        // would still be calculated after the new lines.
        std::memset(pv::cal_formula_line(c - 1, 0), 0, CAL_TOKENS * CAL_TOKEN_SIZE);
        int32_t n = 0;
        for (const LINE& l : lines) {
            CAL_TOKEN t{l.op, l.cls, l.a, {l.t[0], l.t[1], l.t[2], l.t[3]}};
            std::memcpy(pv::cal_formula_line(c - 1, n++), &t, sizeof t);
        }
    }
    // A board sensor, SI point 5 on board 1, with its value in tenths.
    static void Sensor(int16_t tenths)
    {
        // The point gets an owner, a place in the list of SI points and a board address. With the
        // node status at 1 its board counts as online, which the good status of a dependent point
        // rests on.
        Qz_point_owner(mis_si, SENSOR, {1});
        ASSERT_EQ(Db_putval(SENSOR, mis_si, 1), DB_AOK);
        ASSERT_EQ(Db_putval(SENSOR_ADDR, dbsy_anlg_si_bdpt_num, DB_IDX_POINT, SENSOR), DB_AOK);
        pv::dbsy_node_status(BDPT_KIND_SI, 0) = 1;
        pv::anlg_current_value(SENSOR - 1) = tenths;
    }
    static int32_t Value(int32_t c) { return pv::cal_point_value(c - 1); }
    static int32_t Status(int32_t c) { return pv::dbsy_point_status_cal(c - 1); }
    // The status of a single line, kept apart from the point's own: a point can be good while one
    // of its lines was not taken.
    static int32_t Line_status(int32_t c, int32_t n) { return pv::cal_line_status(c - 1, n - 1); }
    static int32_t Line_value(int32_t c, int32_t n) { return pv::cal_line_value(c - 1, n - 1); }
    // The pending set is a bit string with the most significant bit first, so point 1 is the top
    // bit of the first byte.
    static bool Pending(int32_t p) { return Get_bit_msb(reinterpret_cast<const uint8_t*>(pv::ptr::dbsy_calc_pt_pending()), p - 1) != 0; }
    // Marks the point by hand, as a database write to one of its sources would.
    static void Mark(int32_t p) { Set_bit_msb(reinterpret_cast<uint8_t*>(pv::ptr::dbsy_calc_pt_pending()), p - 1); }
};

// Point 1: an SI board sensor, a number and an On line comparing them.
TEST_F(IoCalc, CalculatedPointFollowsItsSensorThroughTheRecalculation)
{
    Sensor(215);
    Formula(1, CLS_DIGITAL,
            {{OP_SI, SENSOR}, {OP_NUMBER, 200}, {CAL_OP_ON, A_LINE1, CLS_DIGITAL, {T_GT, T_LINE1 + 1}}});
    // Puts the point into the calculation order. A recalculation walks that order, so a pending
    // point that is missing from it would not be calculated.
    Db_rebuild_point_links();
    ASSERT_EQ(pv::cal_depend_order(0), 1);
    Recalc_dirty_points();
    EXPECT_EQ(Value(1), 10);
    EXPECT_EQ(Status(1), IO_STATUS_GOOD);
    EXPECT_FALSE(Pending(1));

    // The sensor's write marks the point; the next run finds the condition false and keeps 10.
    ASSERT_EQ(Db_putfval(19.5, anlg_current_value, DB_IDX_POINT, SENSOR), DB_AOK);
    EXPECT_TRUE(Pending(1));
    Recalc_dirty_points();
    EXPECT_EQ(Value(1), 10);
    EXPECT_EQ(Status(1), IO_STATUS_GOOD);
    // A condition that is false is not an error: the line is evaluated well but supplies no
    // result, which is why the point keeps both its old value and its good status.
    EXPECT_EQ(Line_status(1, 3), IO_STATUS_GOOD + IO_STATUS_NOT_TAKEN);

    // The sensor's board goes offline.
    pv::dbsy_node_status(BDPT_KIND_SI, 0) = 0;
    ASSERT_EQ(Db_putfval(21.0, anlg_current_value, DB_IDX_POINT, SENSOR), DB_AOK);
    // 21.0 would satisfy the comparison with 20.0 again, so the status checked next comes from the
    // board's state and not from the condition. The write before this run marks the point.
    Recalc_dirty_points();
    EXPECT_EQ(Status(1), IO_STATUS_OFFLINE);
}

// Arithmetic of the lines and the expressions, line by line.
TEST_F(IoCalc, ArithmeticOfTheLines)
{
    constexpr uint8_t L1 = T_LINE1, L2 = T_LINE1 + 1, L3 = T_LINE1 + 2;
    // One formula and the line of it to check, counted from 1. Several cases break a rule on
    // purpose: a line may refer only to an earlier line that was not skipped, and operators and
    // operands must alternate.
    struct Case {
        const char* what;
        std::vector<LINE> lines;
        int32_t line;
        // Values are tenths and round half away from zero. 25 * 15 is 2.5 * 1.5 = 3.75, stored as
        // 38; the average of -10 and -25 is -17.5, stored as -18. The sum 30000 + 30000 does not
        // fit 16 bits and is an error.
        int32_t value, status;
    } cases[] = {
        {"Avg of 10, 20, 25", {{OP_NUMBER, 10}, {OP_NUMBER, 20}, {OP_NUMBER, 25}, {CAL_OP_AVG, A_LINE1, CLS_NUMBER, {L2, L3}}}, 4, 18, 1},
        {"Avg of -10, -25", {{OP_NUMBER, -10}, {OP_NUMBER, -25}, {CAL_OP_AVG, A_LINE1, CLS_NUMBER, {L2}}}, 3, -18, 1},
        {"Min", {{OP_NUMBER, 10}, {OP_NUMBER, -3}, {CAL_OP_MIN, 0, CLS_NUMBER, {L1, L2}}}, 3, -3, 1},
        {"Max", {{OP_NUMBER, 10}, {OP_NUMBER, -3}, {CAL_OP_MAX, 0, CLS_NUMBER, {L1, L2}}}, 3, 10, 1},
        {"Min without operands", {{CAL_OP_MIN}}, 1, 0, 3},
        {"25 * 15", {{OP_NUMBER, 25}, {OP_NUMBER, 15}, {CAL_OP_CALC, A_LINE1, CLS_NUMBER, {T_MUL, L2}}}, 3, 38, 1},
        {"25 / 0 keeps 25", {{OP_NUMBER, 25}, {OP_NUMBER, 0}, {CAL_OP_CALC, A_LINE1, CLS_NUMBER, {T_DIV, L2}}}, 3, 25, 1},
        {"25.0 / 10.0", {{OP_NUMBER, 250}, {OP_NUMBER, 100}, {CAL_OP_CALC, A_LINE1, CLS_NUMBER, {T_DIV, L2}}}, 3, 25, 1},
        {"overflowing sum", {{OP_NUMBER, 30000}, {OP_NUMBER, 30000}, {CAL_OP_CALC, A_LINE1, CLS_NUMBER, {T_ADD, L2}}}, 3, 0, 3},
        {"trailing operator", {{OP_NUMBER, 1}, {CAL_OP_CALC, A_LINE1, CLS_NUMBER, {T_ADD}}}, 2, 0, 3},
        {"two operands in a row", {{OP_NUMBER, 1}, {CAL_OP_CALC, A_LINE1, CLS_NUMBER, {L1}}}, 2, 0, 3},
        {"Logic over a number", {{OP_NUMBER, 1}, {OP_LOGIC, A_LINE1, CLS_DIGITAL, {T_ADD, L1}}}, 2, 2, 3},
        {"Logic and", {{OP_NUMBER, 1}, {OP_LOGIC, A_TRUE, CLS_DIGITAL}, {OP_LOGIC, 0, CLS_DIGITAL, {L2, T_AND, T_OFF}}}, 3, 0, 1},
        {"reference to line 10", {{OP_NUMBER, 1}, {CAL_OP_CALC, 0, CLS_NUMBER, {CAL_REF_ARG_LAST + 1}}}, 2, 0, 3},
        {"reference to a later line", {{CAL_OP_CALC, 0, CLS_NUMBER, {L2}}, {OP_NUMBER, 1}}, 1, 0, 3},
        {"reference to a skipped line", {{CAL_OP_BLANK}, {CAL_OP_CALC, 0, CLS_NUMBER, {L1}}}, 2, 0, 3},
        {"code 110", {{110}}, 1, 0, 3},
        {"schedule in the last place", {{OP_NUMBER}, {OP_NUMBER}, {OP_NUMBER}, {OP_NUMBER}, {OP_NUMBER}, {OP_NUMBER}, {OP_NUMBER}, {OP_NUMBER}, {OP_NUMBER}, {OP_NUMBER}, {OP_NUMBER}, {OP_NUMBER}, {CAL_OP_SCHED, 800}}, 13, 0, 3},
        {"point above 255", {{OP_SI, 256}}, 1, 0, 3},
        {"calculated point beyond 96", {{OP_SI, -97}}, 1, 0, 3},
        {"OI line on a point that is no OI point", {{OP_OI, 17, CLS_DIGITAL}}, 1, 0, 3},
        {"point 0", {{OP_SI, 0}}, 1, 0, 3},
    };
    for (const Case& c : cases) {
        // Point 2 serves all the cases, so its formula is emptied before the next one is copied
        // in. The copy is made here because Formula takes an initializer list and the cases hold
        // vectors.
        Formula(2, CLS_NUMBER, {});
        int32_t n = 0;
        for (const LINE& l : c.lines) {
            CAL_TOKEN t{l.op, l.cls, l.a, {l.t[0], l.t[1], l.t[2], l.t[3]}};
            std::memcpy(pv::cal_formula_line(1, n++), &t, sizeof t);
        }
        Calc_io_point(2);
        EXPECT_EQ(Line_status(2, c.line), c.status) << c.what;
        // The value column of an error case is not compared; it merely fills the row.
        if (c.status != IO_STATUS_ERROR) {
            EXPECT_EQ(Line_value(2, c.line), c.value) << c.what;
        }
        // No result line: the point is an error.
        EXPECT_EQ(Status(2), IO_STATUS_ERROR) << c.what;
    }
}

// Refrigerant and psychrometric lines: rounded to tenths, an error for a bad code or reference.
TEST_F(IoCalc, RefrigerantAndPsychrometricLines)
{
    constexpr uint8_t L1 = T_LINE1, L2 = T_LINE1 + 1;
    constexpr int16_t R22 = 3;
    // Moves half a tenth away from zero, then cuts off: 68.47 becomes 68.52 and then 685, -3.16
    // becomes -3.21 and then -32. The expected values come from the same library functions the
    // lines use, so the test covers the operands and the rounding, not the physics.
    const auto tenths = [](float x) { return static_cast<int32_t>(std::trunc((x >= 0 ? x + 0.05 : x - 0.05) * 10.0)); };
    Formula(2, CLS_NUMBER, {{OP_NUMBER, 400}, {CAL_OP_REFRIG, R22, 5, {0, L1}}, {CAL_OP_REFRIG, R22, 7, {0, L1}},
                            {CAL_OP_REFRIG, R22, 9, {0, L1}}, {CAL_OP_REFRIG, 39, 5, {0, L1}}});
    Calc_io_point(2);
    EXPECT_EQ(Line_status(2, 2), IO_STATUS_GOOD);
    EXPECT_EQ(Line_value(2, 2), tenths(Refr_temp_to_psig(R22, 40.0f)));
    EXPECT_EQ(Line_value(2, 3), tenths(Refr_psig_to_temp(R22, 40.0f)));
    // Byte 1 of a stored token is the field cls.
    EXPECT_EQ(Line_status(2, 4), IO_STATUS_ERROR) << "byte 1 neither 5 nor 7";
    EXPECT_EQ(Line_status(2, 5), IO_STATUS_ERROR) << "refrigerant code above 38";
    Formula(2, CLS_NUMBER, {{OP_NUMBER, 750}, {OP_NUMBER, 500}, {CAL_OP_DEWPOINT, A_LINE1, NUM_DEGF, {0, L2}},
                            {CAL_OP_WETBULB, A_LINE1, NUM_DEGF, {0, L2}}, {CAL_OP_DEWPOINT, A_LINE1, NUM_DEGF, {0, L1 + 5}}});
    Calc_io_point(2);
    EXPECT_EQ(Line_value(2, 3), tenths(Dew_point_degf(75.0f, 50.0f)));
    EXPECT_EQ(Line_value(2, 4), tenths(Wet_bulb_degf(75.0f, 50.0f)));
    EXPECT_EQ(Line_status(2, 3), IO_STATUS_GOOD);
    EXPECT_EQ(Line_status(2, 5), IO_STATUS_ERROR) << "a reference to a later line";
}

// Result lines: the first true one is taken, later ones get their status + 4; an Off over a
// number is an error; the result of a line copies that line's value.
TEST_F(IoCalc, OnlyTheFirstTrueResultLineIsTaken)
{
    constexpr uint8_t L1 = T_LINE1;
    Formula(3, 8, {{OP_NUMBER, 123}, {CAL_OP_OUT_FIRST, A_TRUE, CLS_NUMBER}, {CAL_OP_ON, A_TRUE, CLS_DIGITAL}});
    Calc_io_point(3);
    EXPECT_EQ(Value(3), 123);
    EXPECT_EQ(Status(3), IO_STATUS_GOOD);
    EXPECT_EQ(Line_status(3, 3), IO_STATUS_GOOD + IO_STATUS_NOT_TAKEN);
    // A reference to the result line not taken is an error.
    Formula(3, 8, {{OP_NUMBER, 5}, {CAL_OP_ON, A_TRUE, CLS_DIGITAL}, {CAL_OP_OFF, A_TRUE, CLS_DIGITAL},
                   {CAL_OP_CALC, 0, CLS_NUMBER, {L1 + 2}}});
    Calc_io_point(3);
    EXPECT_EQ(Value(3), 10);
    EXPECT_EQ(Line_status(3, 4), IO_STATUS_ERROR);
    EXPECT_EQ(Status(3), IO_STATUS_ERROR);
    // "Off" over a numeric expression.
    Formula(4, CLS_DIGITAL, {{OP_NUMBER, 5}, {CAL_OP_OFF, A_LINE1, CLS_DIGITAL, {T_ADD, L1}}});
    // A value no line of this formula could give, so it shows that a result line in error writes
    // nothing to the point.
    pv::raw::cal_point_value(3) = 77;
    Calc_io_point(4);
    EXPECT_EQ(Line_status(4, 2), IO_STATUS_ERROR);
    EXPECT_EQ(Status(4), IO_STATUS_ERROR);
    EXPECT_EQ(Value(4), 77);
    // The front end computes the lines only.
    unit_type = UNIT_TYPE_FRONT_END;
    // A true On line would give the point 10 on a controller. The changed unit type needs no
    // restoring, as SetUp sets it again for the next test.
    Formula(5, CLS_DIGITAL, {{CAL_OP_ON, A_TRUE, CLS_DIGITAL}});
    Calc_io_point(5);
    EXPECT_EQ(Line_value(5, 1), 10);
    EXPECT_EQ(Value(5), 0);
}

// Schedule windows: across midnight, start equal to end, day and holiday masks.
TEST_F(IoCalc, ScheduleWindows)
{
    // Today's bits hold the weekdays in the low byte and the holidays in the high byte, while a
    // schedule keeps the two masks in separate bytes. Holiday 1 is thus 0x01 in the schedule and
    // 0x0100 in today's bits.
    constexpr uint8_t MONDAY = 0x02, HOLIDAY1 = 0x01;
    struct Case {
        // Times are hhmm numbers: 759 is 07:59. The start belongs to the window and the end does
        // not, so 800 to 1700 is inactive at 1700.
        int16_t start, end;
        uint8_t days, holidays;
        uint16_t today;
        int16_t now;
        int32_t active;
    } cases[] = {
        {800, 1700, MONDAY, 0, MONDAY, 1200, 10},  {800, 1700, MONDAY, 0, MONDAY, 1700, 0},
        {800, 1700, MONDAY, 0, MONDAY, 759, 0},    {2200, 600, MONDAY, 0, MONDAY, 2300, 10},
        {2200, 600, MONDAY, 0, MONDAY, 559, 10},   {2200, 600, MONDAY, 0, MONDAY, 1200, 0},
        {900, 900, MONDAY, 0, MONDAY, 100, 10},    {800, 1700, 0x04, 0, MONDAY, 1200, 0},
        {800, 1700, 0, HOLIDAY1, static_cast<uint16_t>(HOLIDAY1 << 8), 1200, 10},
    };
    for (const Case& c : cases) {
        // A schedule takes two lines: the first carries the start and the day mask, the second the
        // end and the holiday mask. This is why one in the last place of a formula is an error.
        CAL_TOKEN s{CAL_OP_SCHED, CLS_DIGITAL, c.start, {0, c.days, 0, 0}};
        CAL_TOKEN t{CAL_OP_SCHED_PAIR, CLS_DIGITAL, c.end, {0, c.holidays, 0, 0}};
        pv::syst_current_bit_day() = c.today;
        pv::syst_current_time() = static_cast<uint16_t>(c.now);
        // When the start is later than the end the window wraps: 2200 to 600 is active at 2300 and
        // at 559 but not at 1200. Equal times leave it open all day.
        EXPECT_EQ(Io_time_window_active(&s, &t), c.active) << c.start << "-" << c.end << " at " << c.now;
    }
}

// The order and the pending bits.
TEST_F(IoCalc, PendingBitsAndTheOrder)
{
    Formula(1, 8, {{OP_NUMBER, 42}, {CAL_OP_OUT_FIRST, A_TRUE, CLS_NUMBER}});
    // A 0 ends the order, so point 1 in the second place is not reached.
    pv::cal_depend_order(0) = 0;
    pv::cal_depend_order(1) = 1;
    Mark(1);
    Mark(100);
    Recalc_dirty_points();
    EXPECT_EQ(Value(1), 0) << "an order starting with 0 recalculates nothing";
    // The bit is used up although the point was not calculated, so it takes a new mark to bring
    // the point back.
    EXPECT_FALSE(Pending(1));
    EXPECT_TRUE(Pending(100)) << "points 97 to 208 stay pending";
    // The per-minute set is merged once per minute.
    pv::cal_depend_order(0) = 1;
    Set_bit_msb(reinterpret_cast<uint8_t*>(pv::ptr::cal_recalc_per_minute()), 0);
    Recalc_dirty_points();
    EXPECT_EQ(Value(1), 0) << "the same minute";
    // NOW is 20 seconds into its minute, so adding 60 seconds lands in the next one and lets the
    // merge happen.
    pv::syst_current_tot_sec() = NOW + 60;
    Recalc_dirty_points();
    EXPECT_EQ(Value(1), 42);
    // With the value wiped, a second merge in the same minute would show as 42 again.
    pv::raw::cal_point_value(0) = 0;
    Recalc_dirty_points();
    EXPECT_EQ(Value(1), 0);
}

// A relay output follows calculated point 1 with a predelay of 2 minutes.
TEST_F(IoCalc, RelayOutputFollowsItsSourceAfterItsDelay)
{
    // The digital point of the relay. The output itself is the first in the relay list and is
    // calculated as number 97.
    constexpr int32_t RELAY = 9;
    Qz_point_owner(mis_ro, RELAY, {1});
    ASSERT_EQ(Db_putval(1, mis_ro_count), DB_AOK);
    ASSERT_EQ(Db_putval(RELAY, mis_ro, 1), DB_AOK);
    Formula(1, CLS_DIGITAL, {{CAL_OP_ON, A_TRUE, CLS_DIGITAL}});
    // A negative source number means a calculated point: -1 is calculated point 1, while positive
    // numbers are I/O points.
    ASSERT_EQ(Db_putval(-1, mis_ro_oi_control_point, 1), DB_AOK);
    ASSERT_EQ(pv::mis_ro_oi_control_point(0), -1);
    ASSERT_EQ(Db_putval(2, mis_ro_predelay, 1), DB_AOK);
    pv::raw::cal_point_value(0) = 10;
    // The source came on 30 seconds ago, and the delay counts from that change, not from the
    // calculation: NOW - 30 + 120 gives the NOW + 90 expected below.
    pv::raw::cal_last_change(0) = NOW - 30;
    pv::digi_current_value(RELAY - 1) = 0;
    pv::raw::digi_last_change(RELAY - 1) = NOW - 3600;
    ASSERT_EQ(pv::mis_ro(0), RELAY);
    Calc_io_point(97);
    EXPECT_EQ(pv::mis_ro_end_of_delay(0), NOW + 90);
    // The earliest end among the relay outputs. With one delay running it equals that output's
    // own.
    EXPECT_EQ(pv::mis_ro_next_end_of_delay(), NOW + 90);
    EXPECT_EQ(pv::digi_current_value(RELAY - 1), 0);
    // Nothing before its time; the run at that time switches the relay on.
    pv::syst_current_tot_sec() = NOW + 89;
    Recalc_dirty_points();
    EXPECT_EQ(pv::digi_current_value(RELAY - 1), 0);
    pv::syst_current_tot_sec() = NOW + 90;
    for (int32_t k = 0; k < CMOPT_COUNT; ++k)
        pv::cal_depend_order(k) = 0;
    // The order is cut down to the relay output, so this run cannot recalculate its source. The
    // test marks nothing: the delay that has run out brings the output in.
    pv::cal_depend_order(0) = 97;
    Recalc_dirty_points();
    EXPECT_EQ(pv::digi_current_value(RELAY - 1), 1);
    // 0 means that no delay is running, for the output as well as for the earliest end.
    EXPECT_EQ(pv::mis_ro_end_of_delay(0), 0);
    EXPECT_EQ(pv::mis_ro_next_end_of_delay(), 0);

    // Switching off waits for its own delay; a source back on before then clears it.
    ASSERT_EQ(Db_putval(3, mis_ro_postdelay, 1), DB_AOK);
    pv::raw::cal_point_value(0) = 0;
    pv::raw::cal_last_change(0) = NOW + 90;
    Calc_io_point(97);
    // The 3 minutes count from the source going off at NOW + 90. The relay stays on meanwhile.
    EXPECT_EQ(pv::mis_ro_end_of_delay(0), NOW + 90 + 180);
    pv::raw::cal_point_value(0) = 10;
    Calc_io_point(97);
    EXPECT_EQ(pv::mis_ro_end_of_delay(0), 0);
    EXPECT_EQ(pv::digi_current_value(RELAY - 1), 1);
    // Sources out of range do nothing.
    for (int32_t bad : {-97, 256}) {
        // -97 is one beyond calculated point 96, and 256 is one beyond the last I/O point.
        pv::raw::mis_ro_oi_control_point(0) = static_cast<int16_t>(bad);
        pv::raw::cal_point_value(0) = 0;
        Calc_io_point(97);
        EXPECT_EQ(pv::digi_current_value(RELAY - 1), 1) << bad;
    }
}

// An analog output scales its source into per mille of its range.
TEST_F(IoCalc, AnalogOutputScalesItsSource)
{
    // OUT and SRC are analog points, OVR a digital one. The first analog output is calculated as
    // number 161.
    constexpr int32_t OUT = 12, SRC = 13, OVR = 14;
    pv::mis_vo(0) = OUT;
    pv::mis_vo_si_control_point(0) = SRC;
    struct Case {
        // The low limit maps to 0 and the high limit to 1000, with results held within that range.
        // Limits may be reversed: from 1000 down to 0, a source of 250 lies three quarters of the
        // way, giving 750. Equal limits give 0 instead of a division by zero.
        int16_t lo, hi, v, out;
    } cases[] = {
        {0, 1000, 250, 250}, {0, 1000, 1500, 1000}, {0, 1000, -5, 0},
        {1000, 0, 250, 750}, {1000, 0, -1, 1000},   {1000, 0, 1001, 0}, {500, 500, 250, 0},
    };
    for (const Case& c : cases) {
        pv::mis_vo_si_lo_limit(0) = c.lo;
        pv::mis_vo_si_hi_limit(0) = c.hi;
        pv::anlg_current_value(SRC - 1) = c.v;
        Calc_io_point(161);
        EXPECT_EQ(pv::anlg_current_value(OUT - 1), c.out) << c.lo << ".." << c.hi << " at " << c.v;
    }
    // An override point that is on with state 1 gives the override output whatever the source.
    pv::mis_vo_digi_override_point(0) = OVR;
    pv::mis_vo_digi_override_state(0) = 1;
    pv::mis_vo_digi_override_vdc(0) = 333;
    pv::digi_current_value(OVR - 1) = 1;
    Calc_io_point(161);
    EXPECT_EQ(pv::anlg_current_value(OUT - 1), 333);
    // An overridden target keeps its value; an override point out of range stops the step.
    pv::raw::anlg_override_status(OUT - 1) = 2;
    // Differs from the 333 already in the output, so a write that ignored the target's override
    // would show.
    pv::mis_vo_digi_override_vdc(0) = 444;
    Calc_io_point(161);
    EXPECT_EQ(pv::anlg_current_value(OUT - 1), 333);
    pv::raw::anlg_override_status(OUT - 1) = 0;
    // A bad override point does not fall back to scaling: neither the 444 nor a value from the
    // source reaches the output.
    pv::mis_vo_digi_override_point(0) = -97;
    Calc_io_point(161);
    EXPECT_EQ(pv::anlg_current_value(OUT - 1), 333);
}

// The watchdog: nodes silent beyond their time-out go offline.
TEST_F(IoCalc, WatchdogTakesSilentNodesOffline)
{
    constexpr int32_t ADDR = 12;
    pv::syst_io_network_status() = 255;
    // The watchdog measures silence against this seconds counter, not against the calendar time
    // the relay delays use.
    pv::syst_current_on_sec() = 10000;
    // A reference to the stored entry itself, so the assignments below change the module list. The
    // bytes used are the kind and the address.
    uint8_t(&m)[3] = pv::dbsy_module_list(0);
    m[0] = Bdpt_kind_number(BDPT_KIND_59X);
    m[1] = ADDR;
    m[2] = 0;
    pv::syst_comm_timeout_std(BDPT_KIND_59X) = 120;
    pv::dbsy_node_status(BDPT_KIND_59X, ADDR - 1) = 1;
    pv::dbsy_last_msg_time(BDPT_KIND_59X, ADDR - 1) = 10000 - 120;
    Check_io_point_timeouts();
    EXPECT_EQ(pv::dbsy_node_status(BDPT_KIND_59X, ADDR - 1), 1) << "120 s is not beyond 120 s";
    // The node is now silent for 121 seconds against a limit of 120. The next checks change one
    // condition at a time and put it back, and the last run, with none left in the way, shows that
    // each of them alone had kept the node online.
    pv::dbsy_last_msg_time(BDPT_KIND_59X, ADDR - 1) = 10000 - 121;
    pv::syst_qzc59x_flash_in_progress() = 1;
    Check_io_point_timeouts();
    EXPECT_EQ(pv::dbsy_node_status(BDPT_KIND_59X, ADDR - 1), 1) << "a flash download runs";
    pv::syst_qzc59x_flash_in_progress() = 0;
    pv::syst_comm_timeout_std(BDPT_KIND_59X) = 0;
    Check_io_point_timeouts();
    EXPECT_EQ(pv::dbsy_node_status(BDPT_KIND_59X, ADDR - 1), 1) << "a time-out of 0 never watches";
    pv::syst_comm_timeout_std(BDPT_KIND_59X) = 120;
    pv::syst_io_network_status() = 0;
    Check_io_point_timeouts();
    EXPECT_EQ(pv::dbsy_node_status(BDPT_KIND_59X, ADDR - 1), 1) << "the network does not run";
    pv::syst_io_network_status() = 255;
    Check_io_point_timeouts();
    EXPECT_EQ(pv::dbsy_node_status(BDPT_KIND_59X, ADDR - 1), 0);

    // An RCO module, a received point and a display address.
    uint8_t(&r)[3] = pv::dbsy_module_list(1);
    // Such an entry is found by two numbers: 7 and 3 lead to the status and message time at
    // [6][2].
    r[0] = 20;
    r[1] = 7;
    r[2] = 3;
    pv::syst_comm_timeout_rco() = 60;
    pv::dbsy_node_status_rco(6, 2) = 1;
    pv::dbsy_last_msg_time_rco(6, 2) = 10000 - 61;
    DBSY_POINT_REC p{};
    p.kind = BDPT_KIND_SI;
    p.point = 8;
    p.bcast = 2;
    // Names the calculated point that goes with the received one: when point 8 falls silent, the
    // status of calculated point 4 drops to 0 as well.
    p.pt = 4;
    std::memcpy(pv::dbsy_point_list(0), &p, sizeof p);
    pv::syst_comm_timeout_rcv() = 30;
    pv::dbsy_point_status_rcv(0, 7) = 1;
    pv::dbsy_point_status_cal(3) = 1;
    pv::dbsy_last_msg_time_rcv(0, 7) = 10000 - 31;
    pv::syst_allow_co2_display() = 1;
    pv::disp_addr(0) = 44;
    pv::disp_addr(1) = 250;   // outside 1 to 199: not watched
    pv::syst_comm_timeout_std(BDPT_KIND_GN) = 100;
    pv::dbsy_node_status(BDPT_KIND_GN, 43) = 1;
    pv::dbsy_last_msg_time(BDPT_KIND_GN, 43) = 10000 - 101;
    // A single run handles all three lists: the modules, the points and the display addresses.
    Check_io_point_timeouts();
    EXPECT_EQ(pv::dbsy_node_status_rco(6, 2), 0);
    EXPECT_EQ(pv::dbsy_point_status_rcv(0, 7), 0);
    EXPECT_EQ(pv::dbsy_point_status_cal(3), 0);
    EXPECT_EQ(pv::dbsy_node_status(BDPT_KIND_GN, 43), 0);
}

// Copies of the alarm messages, since the buffers go back to the kernel. The list outlives a test,
// so a test that uses it clears it first.
std::vector<MSG_BUF> alarm_msgs;
// Stands in for the alarm task. The message must be copied before the buffer is released, as the
// kernel may reuse it afterwards.
void Capture_alarm(MSG_BUF* m)
{
    alarm_msgs.push_back(*m);
    Release_buffer(m, ALRM_ID);
}
// The watchdog just queues its alarm messages; they reach Capture_alarm when the pending tasks
// run.
void Watchdog_run()
{
    Check_io_point_timeouts();
    Run_all_pending_tasks();
}

// A watched calculated point of status 0 raises alarm 184 once and clears it once it is good.
TEST_F(IoCalc, WatchdogRaisesAndClearsTheCalculatedPointAlarm)
{
    constexpr int32_t C = 6;
    Task_system_init();
    // Start-up messages are worked off before the capturing task is installed, so the counts below
    // include the watchdog's alarms alone.
    Run_all_pending_tasks();
    alarm_msgs.clear();
    Install_task(ALRM_ID, Capture_alarm);
    pv::syst_io_network_status() = 255;
    pv::syst_current_on_sec() = 5000;
    DBSY_POINT_REC p{};
    p.kind = BDPT_KIND_OI;
    p.iotyp = BDPT_KIND_CAL;
    p.pt = C;
    p.extra = C;
    std::memcpy(pv::dbsy_point_list(0), &p, sizeof p);
    pv::syst_comm_timeout_cal() = 60;
    pv::dbsy_last_msg_time_cal(C - 1) = 5000 - 61;
    pv::alms_cal_comm_error(C - 1) = 2;
    pv::dbsy_point_status_cal(C - 1) = 0;
    Watchdog_run();
    ASSERT_EQ(alarm_msgs.size(), 1u);
    // Payload byte 1 tells a raise (1) from a clear (0); the alarm number and the point number
    // follow it.
    EXPECT_EQ(alarm_msgs[0].payload[1], 1);
    EXPECT_EQ(alarm_msgs[0].payload[2], Alarm_def_number(ALARM_DEF_CAL_COMM_ERROR));
    EXPECT_EQ(alarm_msgs[0].payload[3], C);
    // The capturing task does not update the alarm state, so the test sets it. The watchdog goes
    // by this state when it decides whether to raise the alarm again or to clear it.
    pv::alms_cal_comm_error_stat(C - 1) = 1;   // the alarm task made it active
    Watchdog_run();
    EXPECT_EQ(alarm_msgs.size(), 1u) << "raised once";
    pv::dbsy_point_status_cal(C - 1) = 1;
    Watchdog_run();
    ASSERT_EQ(alarm_msgs.size(), 2u);
    EXPECT_EQ(alarm_msgs[1].payload[1], 0);
}

}  // namespace
