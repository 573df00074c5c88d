// The get-function protocol and the generic getters, and the table of the getters built so far.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "db/dbinfo.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "screens/common/getcommon.h"
#include "screens/common/get_generic.h"
#include "screens/common/members.h"
#include "tests/screens/getters_test.h"

namespace {

// The getters built so far, by the family of screens they serve.  Later getter families add
// their rows.
struct GETTER_PART {
    // Serves only as a label in failure messages.
    const char* family;
    // A set drops an id repeated within one row, but an id standing in two rows is counted twice
    // in the total that the first test checks.
    std::set<MMI_ID> ids;
};
// The order of rows and ids carries no meaning. Adding or removing an id also means changing the
// expected total in the first test below.
const GETTER_PART getter_parts[] = {
    {"generic field getters",
     {5480, 5481, 5482, 5483, 5484, 5485, 5486, 5498, 5499, 5500, 5501, 5502, 5523, 5524, 5525, 5526, 5527, 5528, 5760,
      5761, 6065}},
    {"node, module and point lines", {5514}},
    {"point values, manual states and node addresses",
     {5535, 5536, 5537, 5538, 5539, 5540, 5541, 5542, 5543, 5544, 5545, 5546, 5547, 5548, 5549, 5550, 5551, 5552, 5553,
      5554, 5555, 5556, 5557, 5558, 5815}},
    {"evaporator lines and names", {5513, 5515, 5516, 5517, 5518}},
    {"history points, display slots and statistics",
     {5661, 5662, 5663, 5664, 5665, 5666, 5667, 5668, 5669, 5670, 5648, 5649, 5650, 5673, 5674, 5675, 5676, 5677, 5678,
      5679, 5680, 5681}},
    {"lines, borders, icons and animation",
     {5487, 5488, 5489, 5490, 5491, 5492, 5493, 5494, 5495, 5496, 5497, 5626, 5627, 5628, 5629, 5886, 5887}},
    {"lighting, holidays and languages", {5504, 5505, 5506, 5507, 5508, 5509, 5510, 5511, 5512, 5702, 5704}},
    {"control sensors, energy meters and HVAC units", {5519, 5520, 5521, 5522, 5529, 5530, 5531, 5532, 5533, 5534}},
    {"network gateways, generic I/O nodes and QZ2 I/O modules",
     {5862, 6031, 5863, 6032, 5864, 5865, 5866, 5867, 5868, 5869, 5870, 5872, 5873, 5874, 5871}},
    {"condenser averaging, meters, analog points, unit status and network addresses",
     {5875, 5876, 5879, 5877, 5878, 5880, 5881, 5882, 5883, 5884, 5885, 5888, 5889, 5890, 5891, 5892, 5893, 5895, 5897,
      5898, 5899, 5928, 5943}},
    {"RUZ case controller and node values",
     {5560, 5561, 5562, 5563, 5564, 5565, 5566, 5567, 5559, 5797, 5568, 5569, 5570, 5571, 5572, 5573, 5574, 5577, 5575,
      5576}},
    {"history point lists, rack overview device texts and small labels",
     {5654, 5656, 5655, 5657, 5658, 5659, 5660, 5671, 5672, 5643, 5644, 5645, 5646, 5690, 5647, 5651, 5652, 5653}},
    {"rooftop-unit points, compressor patterns, desuperheater, leakage and neutral zone",
     {5762, 5763, 5764, 5765, 5766, 5824, 5767, 5769, 5770, 5771, 5772, 5773, 5774, 5828, 5775, 5776, 5777, 5778, 5779,
      5780, 5781, 5782}},
    {"case-controller sensor rows, time formats, audit numbers and condenser fields",
     {5783, 5784, 5785, 5786, 5787, 5788, 5789, 5790, 5791, 5792, 5793, 5997, 5998, 5794, 5795}},
    {"defrost-module and VuzorEZEZ status, schedule bars and circuit groups",
     {5796, 5798, 5799, 5800, 5801, 5807, 5808, 5809, 5802, 5803, 5804, 5805, 5806, 5813, 6049, 5810, 5811, 5812, 5814,
      5816, 5817}},
    {"rooftop filter and dehumidification fields, timers and reference numbers",
     {5818, 5819, 5820, 5821, 5822, 5823, 5826, 5827, 5829, 5830, 5831, 5832, 5833, 5834, 5835}},
    {"miscellaneous outputs, communication alarm rows, relay run times, alarm timers and the local menu",
     {5836, 5837, 5838, 6006, 5840, 5839, 5842, 5841, 5843, 5844, 5845, 5846, 5847, 5848, 5849, 5850, 5851, 5852, 5853,
      5854, 5855, 5856, 5857, 5858, 5859, 5860, 5861}},
    {"check marks, page indicators and node-list columns",
     {5940, 5942, 5948, 5949, 5950, 5951, 5953, 5954, 5955, 5956, 5987, 5996, 5999, 6000, 6001, 6010, 6027, 6045}},
    {"rack, pack, schedule and plant status fields",
     {5944, 5945, 5946, 5952, 5957, 5958, 5959, 5984, 5985, 6018, 6033, 6034, 6035, 6047, 6053, 6054, 6057, 6066, 6067,
      6068, 6069, 6070}},
    {"files, text view, text updates and hardware details",
     {5920, 5963, 5988, 5989, 5990, 5991, 5992, 5993, 5994, 5995, 6011, 6012, 6046, 6060, 6061, 6062, 6063, 6064}},
    {"network scan, SNMP node and gateway fields",
     {5964, 5965, 5966, 5967, 5968, 5969, 5970, 5971, 5972, 5973, 5974, 5975, 5976, 5977, 5978, 5979, 5980, 5981, 5982,
      6017, 6019, 6020, 6021, 6022, 6023}},
    {"generic-node alarm set-up, alarm details and alarm counts", {5983, 6005, 6007, 6009, 6058, 6059}},
    {"generic board points and point fields", {6002, 6003, 6004, 6024, 6036, 6043, 6044, 6050, 6051, 6052}},
    {"generic-node parameter values and device texts",
     {5911, 5912, 5913, 5914, 5915, 5916, 5917, 5918, 5919, 5921, 5922, 5923, 5924, 5925, 5926, 5927, 5960, 5961, 5962,
      6008, 6013, 6014, 6015, 6016, 6041, 6042, 6055, 6056}},
    {"evaporator, pack and drive list grids", {5929, 5932, 5933, 5939}},
    {"device detail grids and their header fields", {5930, 5931, 5934, 5935, 5936, 5937, 5938, 5941, 5947}},
};

// A getter counts as built only if two sources agree: the list of inert members does not name it,
// and its table entry is not the inert body.
TEST_F(Getters, EveryGetterBuiltSoFarHasItsBody)
{
    const std::set<int32_t> inert = Inert_members();
    // Without this check an unreadable list could pass for an empty one, and the test that no id
    // is listed as inert would then prove nothing.
    ASSERT_TRUE(Inert_list_readable()) << SCREENS_INERT_MEMBERS;
    size_t count = 0;
    for (const GETTER_PART& part : getter_parts) {
        for (MMI_ID id : part.ids) {
            EXPECT_EQ(inert.count(id), 0u) << part.family << ": " << id;
            EXPECT_NE(mmi_fn.get[id - MMI_GET_FIRST], Mmi_inert_void) << part.family << ": " << id;
        }
        count += part.ids.size();
    }
    // The total guards the table itself: a row or id lost in an edit would otherwise just shrink
    // the loop and leave the test green.
    EXPECT_EQ(count, 428u);
}

// Every get id has its body, bar the four that no screen names (5904 and 5908-5910; 5905 is the
// list of `list_bpindex`, 5900 shows the task timings of the hidden service screen, 5901 is the
// Invalid I/O Setup's one list, 5902 the holiday screen's dates, 5903 the note of the cooling
// targets under a set-back, 5906 an alarm list's Action label, 5907 the empty transmission log's
// line).
TEST_F(Getters, NoGetIdIsLeftOnTheInertBody)
{
    // These ids lie inside the span that the lambda below treats as unnamed, so each has to be
    // taken out of it by name.
    constexpr int32_t COOL_SETBACK_NOTE = 5903, BP_INDEX_FLD = 5905, ALARM_ACTION_LABEL = 5906,
                      ALARM_TX_LOG_EMPTY = 5907;
    const std::set<int32_t> inert = Inert_members();
    ASSERT_TRUE(Inert_list_readable()) << SCREENS_INERT_MEMBERS;
    constexpr int32_t HOLIDAY_DATE = 5902;
    // The span after 5902 up to 5910 holds eight ids. Taking out 5903, 5905, 5906 and 5907 leaves
    // 5904, 5908, 5909 and 5910.
    const auto unnamed = [](int32_t id) {
        return id > HOLIDAY_DATE && id <= 5910 && id != BP_INDEX_FLD && id != COOL_SETBACK_NOTE &&
               id != ALARM_ACTION_LABEL && id != ALARM_TX_LOG_EMPTY;
    };
    // Mismatches are gathered into one string, so a single run reports all of them.
    std::string still;
    for (MMI_ID id = MMI_GET_FIRST; id <= MMI_GET_LAST; ++id) {
        const bool on_inert = inert.count(id) != 0 || mmi_fn.get[id - MMI_GET_FIRST] == Mmi_inert_void;
        // The comparison works both ways: it catches a named id still on the inert body, and also
        // an unnamed id that has gained a body without the lambda being updated.
        if (on_inert != unnamed(id))
            still += " " + std::to_string(id);
    }
    EXPECT_TRUE(still.empty()) << "ids whose body does not match their naming:" << still;
    // The literal ids in this test and in the table above hold only while the range keeps these
    // ends, so both are pinned.
    EXPECT_EQ(MMI_GET_FIRST, 5480);
    EXPECT_EQ(MMI_GET_LAST, 6070);
}

// Stored values are in psi and degrees F, and conversion happens when the getter runs. The minimum
// comes back in the flag of the field value, where a negative number means the field takes a sign.
TEST_F(Getters, FloatsShowInTheDisplayUnitsAndTakeASignByTheirMinimum)
{
    Rack(1, RFCT_TYPE_OWN_SENSORS);
    cur_dim[DK_SG] = 1;
    Db_putfval(14.5, rfsg_target_psi, 1);
    cur_dim[DK_CT] = 1;
    Db_putfval(50.0, rfct_low_as_setting, 1, 1);
    Metric(true);
    Field(rfsg_target_psi);
    // The tolerance needs the divisor to be 14.5 itself. With 14.5038 the result would be about
    // 0.9997 and miss it.
    EXPECT_NEAR(Real(GEF_Get_mmi_fld), 1.0, 1e-6);
    // A temperature whose minimum lies at or above 0.0 degrees F and below freezing: in degrees C
    // it takes a sign, in F it does not.
    const int32_t temp = rfct_low_as_setting;
    // Limits are held in tenths, so 320 is 32.0 degrees F. The two assertions check the
    // precondition: a minimum in this band is negative in degrees C and not in F, for example 0.0
    // F is about -17.8 C.
    ASSERT_GE(Db_parm_info(DBI_MIN, temp), 0);
    ASSERT_LT(Db_parm_info(DBI_MIN, temp), 320);
    Field(temp);
    // 50 degrees F gives (50 - 32) * 5 / 9 = 10 degrees C.
    EXPECT_NEAR(Real(GEF_Get_mmi_fld), 10.0, 1e-6);
    EXPECT_LT(field_value.mmi_fld_flag, 0);
    // The field is not set up again. The same field follows the change of units at the next call.
    Metric(false);
    EXPECT_NEAR(Real(GEF_Get_mmi_fld), 50.0, 1e-6);
    EXPECT_EQ(field_value.mmi_fld_flag, 0);
}

TEST_F(Getters, PagedRowsAndScaledIntegers)
{
    // Page 3 of 8 rows: row 2 reads entry 18; without rows per page entry 2.
    Page(3, 8);
    // The entry is (3 - 1) * 8 + 2 = 18.
    EXPECT_EQ(Field_row_entry(Field(list_arg1, 0, 2)), 18);
    Page(3, 0);
    EXPECT_EQ(Field_row_entry(Field(list_arg1, 0, 2)), 2);
    // Puts the paging back to its plain state before the scaled integers are read.
    Page(1, 0);
    // A float in tenths and as the nearest integer, limits scaled by ten.
    Rack(1, RFCT_TYPE_OWN_SENSORS);
    struct CASE {
        double stored;
        int32_t int10, rounded, truncated;
    };
    // The getter in tenths adds 0.05 and then truncates toward zero, so negative values lean
    // upward: -2.5 gives -2.45 * 10 = -24.5 and so -24. The nearest integer rounds halves away
    // from zero, so 2.5 gives 3 and -2.5 gives -3.
    const CASE cases[] = {{0.05, 1, 0, 0}, {0.04, 0, 0, 0}, {2.5, 25, 3, 2}, {-2.5, -24, -3, -2}, {-1.26, -12, -1, -1}};
    for (const CASE& c : cases) {
        Db_putfval(c.stored, rfsg_target_psi, 1);
        // A value such as 0.05 has no exact float form. The expected tenths are worked out from
        // the value read back, so that the test and the getter start from the same number.
        const double stored = Db_getfval(rfsg_target_psi, 1);   // as the float holds it
        Field(rfsg_target_psi);
        EXPECT_EQ(Int(GEF_Get_mmi_fld_int10), static_cast<int32_t>((stored + 0.05) * 10.0)) << c.stored;
        EXPECT_EQ(Int(GEF_Get_mmi_fld_int), c.truncated) << c.stored;
        EXPECT_EQ(Int(GEF_Get_float_as_int), c.rounded) << c.stored;
        EXPECT_EQ(field_value.mmi_fld_kind, FV_INT);
    }
    // The smallest case is pinned to a literal as well, apart from the formula used in the loop:
    // 0.05 must show as one tenth.
    Db_putfval(0.05, rfsg_target_psi, 1);
    EXPECT_EQ(Int(GEF_Get_mmi_fld_int10), 1);
    // The limits: a signed minimum of -32768 becomes -3277, the unset maximum 214748365.
    Db_putfval(-2.5, rfsg_target_psi, 1);
    // The limits are rounded, not truncated: -3276.8 becomes -3277 and 214748364.7 becomes
    // 214748365. Truncation would give -3276 and 214748364.
    Field(rfct_target_temp);
    cur_dim[DK_CT] = 1;
    // Called for the limits it leaves in the field value; the number itself is not checked.
    Int(GEF_Get_float_as_int);
    EXPECT_EQ(field_value.mmi_fld_flag, -3277);
    EXPECT_EQ(field_value.mmi_fld_max, 214748365);
}

// Converting a double outside the range of int32_t is undefined in C++, so these helpers clamp to
// the nearest limit first and turn a NaN into 0.
TEST_F(Getters, DoublesBeyondThirtyTwoBitsSaturate)
{
    EXPECT_EQ(Saturate_trunc(1e12), INT32_MAX);
    EXPECT_EQ(Saturate_trunc(-1e12), INT32_MIN);
    EXPECT_EQ(Saturate_round(-2.5), -3);
    // Rounding alone would give 2147483648, one more than the type holds, so the clamp has to
    // apply to the rounded value.
    EXPECT_EQ(Saturate_round(2147483647.9), INT32_MAX);
    EXPECT_EQ(Saturate_trunc(std::numeric_limits<double>::quiet_NaN()), 0);
}

// A cell packs up to three indexes in groups of three decimal digits, the first index in the
// lowest group. 3004005 splits into 005, 004 and 003, which is read as (5, 4, 3).
TEST_F(Getters, CellsPackTheirIndexes)
{
    // A cell of 2003 reads indexes (3, 2), 1000 stays one index, 3004005 reads (5, 4, 3).
    pv::raw::rfct_fixture_name_num(2, 1) = 77;
    // The raw arrays count from 0, so the indexes (5, 4, 3) from the cell land on element (4, 3,
    // 2).
    pv::raw::rfct_case_temp(4, 3, 2) = 9;
    Mmi_cell_set(1, 2003);
    Field(rfct_fixture_name_num, 0, 1);
    EXPECT_EQ(Int(GEF_Get_mmi_fld_via_cell), 77);
    Mmi_cell_set(2, 3004005);
    Field(rfct_case_temp, 0, 2);
    EXPECT_EQ(Int(GEF_Get_mmi_fld_via_cell), 9);
    // With a leading index of 0 nothing is put in front, and 1000 is kept whole instead of being
    // split into 0 and 1.
    const DB_ARGS one = Cell_args(0, 1000);
    EXPECT_EQ(one.count, 1);
    EXPECT_EQ(one.At(0), 1000);
    // A leading index other than 0 goes in front of the unpacked ones, so 7 and 2003 make (7, 3,
    // 2).
    const DB_ARGS split = Cell_args(7, 2003);
    ASSERT_EQ(split.count, 3);
    EXPECT_EQ(split.At(0), 7);
    EXPECT_EQ(split.At(1), 3);
    EXPECT_EQ(split.At(2), 2);
    // Read as a plain cell, the packed number comes back whole.
    Field(0, 0, 2);
    EXPECT_EQ(Int(GEF_Get_mmi_cell), 3004005);
}

// The row picks a rack, and the getter adds up the parameter over that rack's suction groups. It
// must leave the selected rack as it found it.
TEST_F(Getters, RackSumsPageByFiveAndAddStoredTenths)
{
    // Racks 1 and 2 exist; rack 2 has groups 3 and 4 with 12.3 and 4.5 psi.
    pv::refr_num_of_racks() = 2;
    pv::refr_rack_exists(0) = pv::refr_rack_exists(1) = 1;
    pv::refr_num_of_sctn_grps_per_rack(0) = 0;
    pv::refr_num_of_sctn_grps_per_rack(1) = 2;
    // The rack and the place in its list count from 0, but the group numbers stored there count
    // from 1 and are used directly as the index of the target.
    pv::refr_sctn_grp_index(1, 0) = 3;
    pv::refr_sctn_grp_index(1, 1) = 4;
    Db_putfval(12.3, rfsg_target_psi, 3);
    Db_putfval(4.5, rfsg_target_psi, 4);
    Page(1, 8);   // five rows a page whatever flds_per_page says
    // Rack 5 is none of the racks being summed, so a getter that moved the selection and did not
    // restore it would show.
    cur_dim[DK_RK] = 5;
    // The sum is the same with metric units on and off: this getter does not convert.
    for (bool metric : {false, true}) {
        Metric(metric);
        Field(rfsg_target_psi, 0, 2);
        // The tolerance is tighter than a float can hold 12.3, so adding the floats as they are
        // would miss it. Added as tenths, 123 + 45 = 168 gives 16.8.
        EXPECT_NEAR(Real(GEF_Sum_for_all_suctions_on_rack), 16.8, 1e-9) << metric;
        EXPECT_EQ(cur_dim[DK_RK], 5);
    }
    // Rack 1 has no groups: 0; beyond the racks that exist: 0.
    Field(rfsg_target_psi, 0, 1);
    EXPECT_EQ(Real(GEF_Sum_for_all_suctions_on_rack), 0.0);
    Page(2, 8);
    // Page 2 with five rows gives (2 - 1) * 5 + 2 = 7; using the 8 set above would give 10.
    Field(rfsg_target_psi, 0, 2);   // entry 7: no such rack
    EXPECT_EQ(Real(GEF_Sum_for_all_suctions_on_rack), 0.0);
    EXPECT_EQ(cur_dim[DK_RK], 5);
}

// A phrase serves as a format only if its conversions fit the one argument at hand. Otherwise the
// value is printed plainly, or a phrase without any conversion is shown as it is.
TEST_F(Getters, PhrasesAsFormatsAreCheckedForTheirArgument)
{
    // A phrase that takes the value prints it; one that does not gives the plain conversion.
    Rack(1, RFCT_TYPE_OWN_SENSORS);
    Db_putfval(14.5, rfsg_target_psi, 1);
    SCREEN_FIELD* f = Field(rfsg_target_psi);
    f->phrase_id = FPH_Network_PCTD;   // "Network %d": not a format for a real
    EXPECT_EQ(Text(GEF_Get_formatted_string), "14.5");
    Field(0, 0, 3)->phrase_id = FPH_Network_PCTD;
    EXPECT_EQ(Text(GEF_Get_override_num), "Network 3");
    Field(0, 0, 3)->phrase_id = FPH_Off;
    EXPECT_EQ(Text(GEF_Get_override_num), "Off");   // no conversion: the phrase as it stands
    // Text-update files can make a phrase anything: it never reaches printf unchecked.
    char out[FV_TEXT_SIZE];
    // This format asks for two strings and a place to write a count, while only a real is
    // supplied. Handing it to printf would be undefined behaviour, so the plain number comes out.
    Format_phrase_real(out, sizeof out, "%s%s%n", 1.5);
    EXPECT_STREQ(out, "1.5");
    // One real conversion fits, and its width is kept: 1.5 in five columns gets two leading
    // spaces.
    Format_phrase_real(out, sizeof out, "Target %5.1f F", 1.5);
    EXPECT_STREQ(out, "Target   1.5 F");
    // An integer conversion does not fit a text argument, so the text itself is the result.
    Format_phrase_text(out, sizeof out, "%d", "abc");
    EXPECT_STREQ(out, "abc");
}

TEST_F(Getters, SmallNumbersOfPagesAndRows)
{
    page_num = 3;
    Field(0, 0, 4);
    // With two items to a page, page 3 shows items 2 * 3 - 1 = 5 and 2 * 3 = 6. The field's
    // ordinal of 4 plays no part.
    EXPECT_EQ(Int(GEF_Get_one_of_two_in_page), 5);
    EXPECT_EQ(Int(GEF_Get_two_of_two_in_page), 6);
    // This getter stores the ordinal but leaves the kind as text, so the value is read from its
    // member directly and not from the helper's result.
    Int(GEF_Get_override_int);
    EXPECT_EQ(field_value.mmi_fld_value.i, 4);
    EXPECT_EQ(field_value.mmi_fld_kind, FV_TEXT);   // no kind set
    this_81_addr = 3;
    EXPECT_EQ(Int(GEF_Get_81_address), 3);
    // Values above 1 show as 1.
    pv::raw::rfct_fixture_name_num(0, 0) = 7;
    cur_dim[DK_SG] = cur_dim[DK_CT] = 1;
    Field(rfct_fixture_name_num);
    EXPECT_EQ(Int(GEF_Get_max_of_value_and_one), 1);
}

// The first entry of the list holds the number of points, and the points follow from the second,
// so row n is found in entry n + 1.
TEST_F(Getters, BoardPointListsShowNothingPastTheirCount)
{
    const int32_t p = Plant_free_point(BDPT_KIND_SI);
    // A 0 would mean that no free point was found, and the name and list below would then be set
    // up for no point.
    ASSERT_NE(p, 0);
    Db_puts("Case 7", anlg_name, DB_IDX_POINT, p);
    Db_putval(1, list_mmi_bp, 1);   // one point listed
    Db_putval(p, list_mmi_bp, 2);
    Field(anlg_name, 0, 1);
    EXPECT_EQ(Text(GEF_Get_bp_fld), "Case 7");
    Field(anlg_name, 0, 2);
    EXPECT_EQ(Text(GEF_Get_bp_fld), "");
    Field(anlg_current_value, 0, 2);
    EXPECT_EQ(Real(GEF_Get_bp_fld), 0.0);
    // A row past the count still gets the kind of its parameter: a numeric field reads 0.0 as a
    // float, where the name field above reads as empty text.
    EXPECT_EQ(field_value.mmi_fld_kind, FV_FLOAT);
}

// Rows up to the number of stages show their number through the phrase. Row 3 lies past the two
// cooling stages and is named after the damper output assigned to it, or left empty.
TEST_F(Getters, StageOverrideRowsNameTheDamperOutputs)
{
    cur_dim[DK_AH] = 1;
    Db_putval(2, hvcl_num_of_cool_stages, 1);
    Db_putval(1, rtc_dmpr_cool3_is_co2_out, 1);
    Field(0, 0, 2)->phrase_id = FPH_Network_PCTD;
    EXPECT_EQ(Text(GEF_Get_RTC_ovrd_num_or_cool_name), "Network 2");
    Field(0, 0, 3);
    EXPECT_EQ(Text(GEF_Get_RTC_ovrd_num_or_cool_name), "CO2");
    // With the CO2 flag off again, the same row 3 has nothing to name.
    Db_putval(0, rtc_dmpr_cool3_is_co2_out, 1);
    EXPECT_EQ(Text(GEF_Get_RTC_ovrd_num_or_cool_name), "");
    Db_putval(1, rtc_dmpr_use_night_mode, 1);
    // The heating variant reads the same row but answers to the night-mode flag.
    EXPECT_EQ(Text(GEF_Get_RTC_ovrd_num_or_heat_name), "NgtMode");
}

// Two steps lead to the name: the row gives a stored address, and the address gives the place of
// the name. 0x83 carries address 3 in its low bits, and the names are held one place up, so
// address 3 reads entry 4.
TEST_F(Getters, ControllerNamesByTheirAddress)
{
    Db_putval(0x83, syst_address_of_qzc81, 2);   // row 2: the controller at address 3
    Db_puts("Back room", syst_qzc81_names, 4);
    Field(syst_qzc81_names, 0, 2);
    EXPECT_EQ(Text(GEF_Get_mmi_fld_name), "Back room");
}

// Every getter in the table is called with no field set. Each must return without using the
// missing field, and leave the value empty and the selection alone.
TEST_F(Getters, WithoutAFieldNothingChanges)
{
    global_v_fld = nullptr;
    // The selection is copied before the first call and compared once after the last, so a failure
    // tells that some getter changed it, but not which.
    const DIMS_VECTOR kept = cur_dim;
    for (const GETTER_PART& part : getter_parts)
        for (MMI_ID id : part.ids) {
            Call_get_fn(id);
            EXPECT_EQ(field_value.mmi_fld_text[0], '\0') << id;
            EXPECT_EQ(field_value.mmi_fld_value.i, 0) << id;
        }
    EXPECT_EQ(std::memcmp(&kept, &cur_dim, sizeof kept), 0);
}

}  // namespace
