// The alarm definition rows generated from alarm/alarm_defs.txt: spot values, reserved rows, and
// the parameters the rows name.
#include <algorithm>
#include <cstring>
#include <vector>

#include "alarm/alarmdef.h"
#include "db/pointkind.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "tests/support/db_fixture.h"

using AlarmDef = QzDbTest;

namespace {
// The row of a definition number, as the table is numbered.
const ALARM_DEF* Row(int32_t number) { return Alarm_def(Alarm_def_from_number(number)); }
}  // namespace

TEST_F(AlarmDef, SpotValuesOfTheRows)
{
    // The power-meter alarms exist twice with the same numbers: read directly and through a
    // generic node.
    for (int32_t row = 207; row <= 224; ++row) {
        SCOPED_TRACE(row);
        const ALARM_DEF* d = Row(row);
        const ALARM_DEF* twin = Row(row + 20);
        // ASSERT leaves the whole test at once, so a missing row ends it here instead of being
        // dereferenced by the checks below.
        ASSERT_NE(d, nullptr);
        ASSERT_NE(twin, nullptr);
        // Alarm numbers run in step with the rows: row 207 carries 530 and row 224 carries 547.
        // The twins, rows 227 to 244, repeat those numbers, so a number alone does not tell the
        // two apart; the point kind does.
        EXPECT_EQ(d->number, 530 + (row - 207));
        EXPECT_EQ(twin->number, d->number);
        EXPECT_EQ(d->slot_parm, twin->slot_parm);
        EXPECT_EQ(d->point_kind, BDPT_KIND_EM);
        EXPECT_EQ(twin->point_kind, BDPT_KIND_GN);
        EXPECT_EQ(d->alarm_class, ALARM_CLASS_POWER_METER);
    }
    // Row 225 stands outside the loop because its number, 756, leaves the run, and because it and
    // row 245 must match byte for byte, point kind included, where the pairs above differ in that
    // field.
    ASSERT_NE(Row(225), nullptr);
    EXPECT_EQ(Row(225)->number, 756);
    EXPECT_EQ(std::memcmp(Row(225), Row(245), sizeof(ALARM_DEF)), 0);
    for (int32_t row = 194; row <= 199; ++row)
        EXPECT_EQ(Row(row), nullptr) << row;
    // The numbers just outside either end of the table must give null, not a neighbouring element.
    EXPECT_EQ(Row(-1), nullptr);
    EXPECT_EQ(Row(ALARM_DEF_COUNT), nullptr);

    // The row is the definition's place in the table, the number is the alarm number it reports,
    // and the two are unrelated in general: row 0 holds alarm 104, row 2 alarm 101. A slot, status
    // or action of 0 means that the row names no such parameter.
    struct Case {
        int32_t row;
        uint16_t number;
        uint8_t mode;
        ALARM_CLASS cls;
        uint8_t condition, point_kind;
        uint8_t index[3];
        uint8_t sub, alt;
        uint16_t unit, slot, status, action;
        const char* name;
    } cases[] = {
        {0, 104, 0, ALARM_CLASS_CASE_NODE, 5, 4, {254, 253, 255}, 0, 0, 2, alma_lo_case_temp, 0, 0, "Low_case_temp"},
        {2, 101, 2, ALARM_CLASS_CASE_NODE, 13, 4, {254, 253, 255}, 0, 0, 0, alma_sensor_fail, alma_gas_fail_stat,
         alma_sensor_fail_action, "Sensor_Failure"},
        {25, 411, 1, ALARM_CLASS_COMPRESSOR, 8, 1, {DK_SG, DK_CP, 255}, 0, 0, 0, almr_comp_short_cycle, 0, 0, "Comp_short_cycle"},
        {38, 430, 0, ALARM_CLASS_CIRCUIT, 0, 2, {DK_SG, DK_CT, DK_CA}, 0, 0, 2, almr_hi_case_temp, 0, 0, "High_Temperature"},
        {52, 501, 2, ALARM_CLASS_HVAC, 9, 0, {255, 255, 255}, 0, 0, 0, almh_fire, 0, 0, "HVAC_fire"},
        {66, 550, 2, ALARM_CLASS_SYSTEM, 12, 255, {DK_QZ81, 255, 255}, 0, 0, 0, alms_host_comm_error,
         alms_host_comm_error_stat, alms_host_comm_fail_action, "Host_Comm_error"},
        {72, 558, 2, ALARM_CLASS_SYSTEM, 9, 255, {252, 255, 255}, 0, 0, 0, alms_test_alarm, alms_test_alarm_stat,
         alms_test_alarm_action, "Test_Alarm"},
        {94, 608, 0, ALARM_CLASS_ROOFTOP, 0, 5, {DK_AH, 255, 255}, 9, 0, 1, almh_rtc_hi_zone1_hum, 0, 0, "Zone1_hi_humidity"},
        {129, 129, 2, ALARM_CLASS_NODE_PLAIN, 12, 10, {254, 255, 255}, 0, 0, 0, 0, 0, 0, "BLANK5STAR"},
        {139, 425, 2, ALARM_CLASS_COMPRESSOR, 9, 0, {DK_SG, DK_CP, 255}, 0, 1, 0, almr_comp_oil_fail, 0, 0, "Comp_oil_failure"},
        {183, 560, 2, ALARM_CLASS_SYSTEM, 12, 255, {DK_NCBRO, 254, 255}, 0, 0, 0, alms_rcv_comm_error,
         alms_rcv_comm_error_stat, alms_rcv_comm_fail_action, "I_O_Comm_error"},
        {206, 755, 2, ALARM_CLASS_GENERIC_NODE, 12, 16, {254, DK_GNALM, 255}, 0, 0, 0, almg_generic_qz2, almg_generic_qz2_stat,
         almg_gn_action, "BLANK5STAR"},
        {248, 475, 1, ALARM_CLASS_EXHAUST_FAN, 8, 1, {255, 255, 255}, 0, 0, 0, almr_exha_hi_resets, 0, 0, "Hi_inverter_resets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const ALARM_DEF* d = Row(c.row);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->number, c.number);
        EXPECT_EQ(d->mode, c.mode);
        EXPECT_EQ(d->alarm_class, c.cls);
        EXPECT_EQ(d->condition, c.condition);
        // The kind is compared as a plain number, so that the table above can hold values such as
        // 4 and 255 directly.
        EXPECT_EQ(Bdpt_kind_number(d->point_kind), c.point_kind);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(d->index_kind[k], c.index[k]) << k;
        EXPECT_EQ(d->sub_index, c.sub);
        EXPECT_EQ(d->alt_text, c.alt);
        EXPECT_EQ(d->reserved, 0);
        EXPECT_EQ(d->unit_kind, c.unit);
        EXPECT_EQ(d->slot_parm, c.slot);
        EXPECT_EQ(d->status_parm, c.status);
        EXPECT_EQ(d->action_parm, c.action);
        // The names live in an array of their own under the same row number, so a row inserted in
        // one must be inserted in the other. Names are not unique: rows 129 and 206 share one.
        EXPECT_STREQ(ALARM_DEF_NAME[c.row], c.name);
    }
}

TEST_F(AlarmDef, EveryNamedParameterCanBeReadAtItsIndexes)
{
    // Counts the rows that were really visited, so that a walk that yields too few definitions
    // cannot pass unnoticed.
    int32_t rows = 0;
    for (const ALARM_DEF_NUM def : Alarm_def_all()) {
        const ALARM_DEF* d = Alarm_def(def);
        if (!d)
            continue;
        ++rows;
        // The fourth parameter comes from the definition's extra data, not from the row itself.
        for (uint16_t p : {d->slot_parm, d->status_parm, d->action_parm, Alarm_def_extra(def).node_parm}) {
            if (p == 0)
                continue;
            int32_t v = 0;
            // Indexes count from 1, so 1, 1, 1 is the first element whatever the number of
            // dimensions. Only the success of the read matters here; the value is not looked at.
            EXPECT_TRUE(Alarm_parm_get(p, 1, 1, 1, &v)) << def << " " << p;
        }
    }
    // The six missing ones are the reserved rows 194 to 199.
    EXPECT_EQ(rows, ALARM_DEF_COUNT - 6);
}

// The controllers on the field bus report their alarms by alarm number; the number finds the row
// among the rows of the controller's kind, so each such number names one row there, and the rows
// stay where the controllers' numbers lead.
namespace {
bool Rooftop_row(const ALARM_DEF& d) { return d.point_kind == BDPT_KIND_RT; }
// The point kind alone does not decide here: the class must also be one of the two case node
// classes.
bool Case_node_row(const ALARM_DEF& d)
{
    return d.point_kind == BDPT_KIND_59X &&
           (d.alarm_class == ALARM_CLASS_CASE_NODE || d.alarm_class == ALARM_CLASS_CASE_NODE_FAULT);
}
}  // namespace

TEST_F(AlarmDef, NodeAlarmNumbersFindOneRowOfTheirKind)
{
    struct Range {
        bool (*take)(const ALARM_DEF&);
        int32_t first, last;
    } ranges[] = {{Rooftop_row, 600, 635}, {Case_node_row, 100, 118}};
    for (const Range& r : ranges)
        for (int32_t number = r.first; number <= r.last; ++number) {
            int32_t rows = 0;
            // The null test comes first because reserved rows have nothing to dereference; each
            // matching row then adds 1.
            for (int32_t def = 0; def < ALARM_DEF_COUNT; ++def)
                rows += Row(def) && Row(def)->number == number && r.take(*Row(def));
            // At most one, not exactly one, since the ranges have gaps: number 112 has no case
            // node row.
            EXPECT_LE(rows, 1) << number;
        }
    // The row cannot be computed from the number. Rooftop numbers 600 to 631 lie 514 above their
    // rows at the points listed, but 632 leads to row 126 and 633 to row 162. A number that exists
    // only under the other kind, such as 104 for a rooftop, gives -1.
    struct Case {
        bool (*take)(const ALARM_DEF&);
        int32_t number, def;
    } cases[] = {
        {Rooftop_row, 600, 86}, {Rooftop_row, 615, 101}, {Rooftop_row, 631, 117}, {Rooftop_row, 632, 126},
        {Rooftop_row, 633, 162}, {Rooftop_row, 635, 164}, {Rooftop_row, 599, -1}, {Rooftop_row, 636, -1},
        {Rooftop_row, 104, -1}, {Case_node_row, 104, 0}, {Case_node_row, 105, 1}, {Case_node_row, 101, 2},
        {Case_node_row, 102, 3}, {Case_node_row, 100, 4}, {Case_node_row, 103, 5}, {Case_node_row, 106, 6},
        {Case_node_row, 111, 11}, {Case_node_row, 112, -1}, {Case_node_row, 113, 12}, {Case_node_row, 118, 17},
        {Case_node_row, 576, -1}, {Case_node_row, 600, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Alarm_def_number(Alarm_def_of_number(c.number, c.take)), c.def) << c.number;
}

TEST_F(AlarmDef, ElementAccessChecksEveryIndex)
{
    int32_t v = -1;
    EXPECT_FALSE(Alarm_parm_get(almr_comp_fail, 0, 1, 0, &v));   // SG 0
    EXPECT_FALSE(Alarm_parm_get(almr_comp_fail, 6, 1, 0, &v));   // SG 6 of 5
    EXPECT_FALSE(Alarm_parm_get(almr_comp_fail, 1, 10, 0, &v));  // CP 10 of 9
    EXPECT_FALSE(Alarm_parm_get(9999, 1, 1, 1, &v));
    EXPECT_FALSE(Alarm_parm_get(acfg_email_server, 1, 1, 1, &v));   // a text
    // The refused reads must leave the caller's variable as it was.
    EXPECT_EQ(v, -1);
    // Put reports success as 0, the opposite sense to get, which returns true.
    EXPECT_NE(Alarm_parm_put(almr_comp_fail, 6, 1, 0, 3), 0);
    // A point-indexed parameter takes the point number as its first index, also in its second
    // dimension.
    ASSERT_EQ(Alarm_parm_put(almg_generic_qz2_stat, 30, 140, 0, 1), 0);
    EXPECT_TRUE(Alarm_parm_get(almg_generic_qz2_stat, 30, 140, 0, &v));
    EXPECT_EQ(v, 1);
    ASSERT_EQ(Alarm_parm_put(alma_def_exceed_stat, 100, 0, 0, 2), 0);
    // Indexes beyond the parameter's own dimensions are not checked, so 0 is accepted there.
    EXPECT_TRUE(Alarm_parm_get(alma_def_exceed_stat, 100, 0, 0, &v));
    EXPECT_EQ(v, 2);
    // Floats are read and written in tenths.
    ASSERT_EQ(Alarm_parm_put(alog_trip_value, 5, 0, 0, -201), 0);
    // The stored value is -20.1, and it comes back as the same -201 without rounding loss.
    EXPECT_TRUE(Alarm_parm_get(alog_trip_value, 5, 0, 0, &v));
    EXPECT_EQ(v, -201);
}

// The get keeps where each parameter's elements lie in a small table by parameter number: the
// definitions' parameters (more than the table has entries, so several share one) each read
// their own element, written just before, in any order and again after the others.
TEST_F(AlarmDef, EachParameterReadsItsOwnElementInAnyOrder)
{
    std::vector<int32_t> pnums;
    for (int32_t def = 0; def < ALARM_DEF_COUNT; ++def)
        if (const ALARM_DEF* d = Row(def))
            for (int32_t p : {int32_t{d->slot_parm}, int32_t{d->status_parm}, int32_t{d->action_parm}})
                if (p != 0 && std::find(pnums.begin(), pnums.end(), p) == pnums.end())
                    pnums.push_back(p);
    std::vector<int32_t> buckets;
    for (int32_t p : pnums)
        buckets.push_back(p & 0xFF);
    // Sorting is needed because unique drops only adjacent duplicates. Fewer distinct low bytes
    // than parameters proves that at least two share an entry; otherwise the test would not
    // exercise sharing.
    std::sort(buckets.begin(), buckets.end());
    ASSERT_LT(std::unique(buckets.begin(), buckets.end()) - buckets.begin(), static_cast<long>(pnums.size()));
    // Parameters that share a low byte mostly get different values, so a mix-up shows: 300 and 556
    // both have low byte 44, but expect 1 and 57.
    const auto value_of = [](int32_t p) { return 1 + p % 100; };
    // The second round writes values one higher and reads in reverse order, so a value left from
    // the first round fails.
    for (int round = 0; round < 2; ++round) {
        for (int32_t p : pnums)
            ASSERT_EQ(Alarm_parm_put(p, 1, 1, 1, value_of(p) + round), 0) << p;
        for (size_t k = 0; k < pnums.size(); ++k) {
            const int32_t p = pnums[round == 0 ? k : pnums.size() - 1 - k];
            int32_t v = -1;
            EXPECT_TRUE(Alarm_parm_get(p, 1, 1, 1, &v)) << p;
            EXPECT_EQ(v, value_of(p) + round) << p;
            // Adding 0x10000 keeps the low 16 bits, and with them the table entry that the read
            // above has just used. A lookup that compared only those bits would wrongly succeed.
            EXPECT_FALSE(Alarm_parm_get(p + 0x10000, 1, 1, 1, &v)) << p;   // not a parameter
        }
    }
}

TEST_F(AlarmDef, ClassOfADefinitionNumber)
{
    // The result is a plain number, so that -1 can mean no class. 0xFFFF is -1 cut to 16 bits and
    // must be refused as well.
    const struct {
        int32_t def;
        int32_t cls;
    } cases[] = {
        {0, Alarm_class_number(ALARM_CLASS_CASE_NODE)}, {20, Alarm_class_number(ALARM_CLASS_PRESSURE)},
        {66, Alarm_class_number(ALARM_CLASS_SYSTEM)}, {248, Alarm_class_number(ALARM_CLASS_EXHAUST_FAN)},
        {194, -1}, {199, -1},            // reserved rows
        {-1, -1}, {ALARM_DEF_COUNT, -1}, {0xFFFF, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Alarm_class_of(Alarm_def_from_number(c.def)), c.cls) << c.def;
}
