// Default rules and the row reset: the database fixture resets every row, so each test starts
// from the values the rules give on the controller at the fixture's clock (2026-03-01 12:00:00).
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "db/dbconv.h"
#include "db/dbmem.h"
#include "db/dbphrase.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/dbrules.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "tests/support/db_fixture.h"
#include "host/host_clock.h"

namespace {

// Turns a parameter number into its zero-based row in parm_def. EXPECT is used because ASSERT
// macros need a void function. Callers that address an element of a row-indexed list through Elem
// must add 1, as Elem counts from 1.
int32_t Row(int32_t pnum)
{
    const int32_t r = Db_parm_index(pnum);
    EXPECT_GE(r, 0) << pnum;
    return r;
}

// The element at 1-based indexes.
uint8_t* Elem(int32_t pnum, const std::vector<int32_t>& index)
{
    // Row-major: each step multiplies by the size of the current dimension and adds the zero-based
    // index, so the last index runs fastest. In a [5][8] row, index {2, 3} gives 1 and then 1 * 8
    // + 2 = 10. An empty index leaves flat at 0, the one element of a scalar.
    const PARM_DEF& d = parm_def[Row(pnum)];
    EXPECT_EQ(index.size(), d.num_dims) << pnum;
    uint32_t flat = 0;
    for (size_t j = 0; j < index.size() && j < d.num_dims; j++)
        flat = flat * dim_kind[d.dim_kind[j]].count + static_cast<uint32_t>(index[j] - 1);
    return static_cast<uint8_t*>(d.storage) + static_cast<size_t>(flat) * d.elem_size;
}

// A number element as stored (tenths for floats).
int64_t Num_at(int32_t pnum, const std::vector<int32_t>& index)
{
    // The width is decided first and the type only for two-byte elements: one byte reads as
    // unsigned, four bytes as signed, and two bytes as unsigned only for DB_WORD. The bytes 0xff
    // 0xff thus give 65535 for a DB_WORD and -1 for another two-byte type.
    const PARM_DEF& d = parm_def[Row(pnum)];
    const uint8_t* p = Elem(pnum, index);
    if (d.elem_size == 1)
        return *p;
    if (d.elem_size == 4) {
        int32_t v;
        // Copied rather than read through a cast pointer, so neither the alignment nor the
        // declared type of the storage matters.
        std::memcpy(&v, p, 4);
        return v;
    }
    if (d.elem_type == DB_WORD) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

std::string Text_at(int32_t pnum, const std::vector<int32_t>& index)
{
    const PARM_DEF& d = parm_def[Row(pnum)];
    const char* p = reinterpret_cast<const char*>(Elem(pnum, index));
    // strnlen stops at the element size, so a text that fills its element without a closing zero
    // does not run on into the next element.
    return std::string(p, strnlen(p, d.elem_size));
}

uint16_t Field16(const uint8_t* rec, int offset)
{
    // Record fields may sit at any byte offset, so the value is copied out instead of being read
    // through a uint16_t pointer. The result is in the machine's own byte order.
    uint16_t v;
    std::memcpy(&v, rec + offset, 2);
    return v;
}

// Runs the rule of a whole row again. The fixture has already reset every row, so a test that
// changes a global such as mmi_lang, unit_type or the clock must call this afterwards to see the
// effect.
void Reset(int32_t pnum) { Db_set_row_default(Row(pnum), DB_RESET_PLAIN); }

// Overwrites all elements of a row with one byte value. A later check then proves that the reset
// or put wrote the value, since what the fixture left there is gone.
void Scribble(int32_t pnum, uint8_t byte)
{
    const int32_t r = Row(pnum);
    std::memset(parm_def[r].storage, byte, static_cast<size_t>(Db_parm_elements(r)) * parm_def[r].elem_size);
}

// Adds nothing to the fixture; it only gives the tests of this suite their own name.
class RuleTest : public QzDbTest {};

// Text services standing in for the MMI's: the phrases named below, their texts from a lookup
// by name and language (a name the lookup knows in no language has no phrase; a language it has
// no text for reads the name).
constexpr const char* FAKE_NAMES[] = {"Suction", "Relay_PCTC", "Phone_PCTD", "Supervisor", "Level"};
constexpr uint32_t FAKE_COUNT = sizeof FAKE_NAMES / sizeof FAKE_NAMES[0];
// Shared by Fake_id and Fake_text, which call it without a null check, so Install_phrases has to
// set it before the services are used.
const char* (*fake_lookup)(const char* name, uint8_t lang) = nullptr;

// Ids are the position in FAKE_NAMES plus 1, which leaves 0 free to mean that there is no phrase.
// One text in any of the eight languages is enough: with Test_phrases, "Suction" exists only in
// language 3 and still gets id 1, while "Level" has no text at all and gets 0.
uint32_t Fake_id(const char* name)
{
    for (uint32_t k = 0; k < FAKE_COUNT; ++k)
        for (uint8_t lang = 0; lang < 8; ++lang)
            if (std::strcmp(name, FAKE_NAMES[k]) == 0 && fake_lookup(name, lang))
                return k + 1;
    return 0;
}
const char* Fake_text(uint32_t id, int32_t lang)
{
    // Id 0 and ids above the table are caught here, before id - 1 is used as an index.
    if (id < 1 || id > FAKE_COUNT)
        return "?";
    const char* t = fake_lookup(FAKE_NAMES[id - 1], static_cast<uint8_t>(lang));
    return t ? t : FAKE_NAMES[id - 1];
}
uint32_t Fake_list(uint32_t, int32_t) { return 0; }
// The initialiser is positional: text, list, id. The object has static storage, so the address
// given to Db_set_text_services stays valid for the whole run.
const DB_TEXT_SERVICES fake_services{Fake_text, Fake_list, Fake_id};

void Install_phrases(const char* (*lookup)(const char* name, uint8_t lang))
{
    // The lookup is set before the services are installed, so Fake_id and Fake_text cannot be
    // reached while the pointer is still null.
    fake_lookup = lookup;
    Db_set_text_services(&fake_services);
}

// ---------------------------------------------------------------------------------------------

TEST_F(RuleTest, RulesAreTheSeventyNineRows)
{
    const std::set<int32_t> want = {
        1000, 1001, 1025, 1027, 1028, 1029, 1030, 1031, 1041, 1108, 1541, 3362, 3504, 3506,
        3520, 3521, 3522, 4070, 4301, 4310, 4311, 4312, 4313, 4314, 4692, 4693, 4780, 4781,
        4782, 4783, 4784, 4785, 4791, 4793, 4795, 4796, 4800, 4801, 4802, 4803, 4804, 4805,
        4806, 4807, 4808, 4811, 4814, 4827, 4832, 4834, 4835, 4836, 4838, 4848, 4865, 4866,
        4896, 4901, 4902, 4903, 4914, 4915, 4971, 4981, 5008, 5021, 5114, 5117, 5401, 5562,
        5626, 7110, 7111, 7113, 7114, 7115, 7116, 7131, 7631};
    // A set merges equal entries, so a number typed twice in the list above would shrink it; the
    // count shows that before the comparison.
    ASSERT_EQ(want.size(), 79u);
    std::set<int32_t> have;
    for (int32_t i = 0; i < PARM_DEF_COUNT; i++)
        if (parm_def[i].default_rule)
            have.insert(parm_def[i].pnum);
    // Comparing whole sets fails both for a rule that has gone missing and for a rule added to a
    // row not listed here.
    EXPECT_EQ(have, want);
}

// One expected number: the parameter, its 1-based indexes (empty for a scalar) and the value as
// Num_at returns it, so a float is given in tenths, such as 600 for 60.0.
struct NUM_CASE {
    int32_t pnum;
    std::vector<int32_t> index;
    int64_t want;
};

TEST_F(RuleTest, NumberRulesOnTheController)
{
    // The row-indexed lists hold more elements than the table has rows, so last_row + 1 is still a
    // valid element. It must read 0 in parm_number and parm_is.
    const int32_t last_row = PARM_DEF_COUNT;   // 1-based element of the last definition row
    // Row counts from 0 and the index lists below from 1, hence the + 1 here and in the lines that
    // follow.
    const int32_t addr_row = Row(parm_addr) + 1;
    const int32_t count_row = Row(parm_count) + 1;
    const int32_t nvotemps_row = Row(rfct_target_temp) + 1;     // heap row
    const int32_t dcstatus_row = Row(octl_dc_status) + 1;      // runtime row
    const int32_t generic_row = Row(octl_generic_value) + 1;   // heap record per element
    const int32_t sel_row = Row(rfcd_avg_cond_type) + 1;        // static row [5][8]
    // Dates are stored as month * 10000 + day * 100 + two-digit year, so 1 March 2026 is 30000 +
    // 100 + 26 = 30126, and noon is 120000. The 1772366400 seconds are 1767225600 for 1 January
    // 2026, plus 59 days of 86400, plus 43200 for the half day.
    const NUM_CASE cases[] = {
        {parm_count, {}, PARM_DEF_COUNT},
        {refr_inverter_diff_mult, {1}, 6}, {refr_inverter_diff_mult, {10}, 24},
        {refr_accum_small_adj, {7}, 2}, {refr_accum_small_adj, {10}, 6},
        {refr_accum_medium_diff, {1}, 7}, {refr_accum_medium_diff, {10}, 2},
        {refr_accum_large_diff, {1}, 12}, {refr_accum_large_diff, {10}, 3},
        {refr_accum_large_adj, {4}, 4}, {refr_accum_large_adj, {10}, 12},
        {hvcd_stage_sp, {1, 1}, 600}, {hvcd_stage_sp, {45, 4}, 940}, {hvcd_stage_sp, {3, 2}, 750},
        {hvac_ct_occupied_setpoint, {1, 3}, 580}, {hvac_ct_occupied_setpoint, {45, 5}, 700},
        {hvac_ct_unoccupied_setpoint, {2, 2}, 800}, {hvac_ct_lockout_setpoint, {7, 3}, 970},
        {parm_number, {1}, 1000}, {parm_number, {last_row}, end_of_db}, {parm_number, {last_row + 1}, 0},
        {parm_dim1, {addr_row}, 3400}, {parm_dim1, {count_row}, 1}, {parm_dim2, {sel_row}, 8},
        {parm_dim3, {sel_row}, 1}, {parm_dim2, {count_row}, 1},
        // A heap row starts absent and describes itself as 1, 1, 1.
        {parm_dim1, {nvotemps_row}, 1}, {parm_dim2, {nvotemps_row}, 1}, {parm_dim3, {nvotemps_row}, 1},
        {parm_dim1, {generic_row}, 120}, {parm_dim2, {generic_row}, 300}, {parm_dim3, {generic_row}, 1},
        {parm_is, {addr_row}, DB_INT}, {parm_is, {dcstatus_row}, 0x40 | DB_ARRAY},
        {parm_is, {nvotemps_row}, 0x90 | DB_FLOAT}, {parm_is, {generic_row}, 0x98 | parm_def[generic_row - 1].elem_type},
        {parm_is, {last_row + 1}, 0},
        {parm_esize, {Row(octl_dm_current_value) + 1}, 53}, {parm_esize, {addr_row}, 4},
        {quik_prl, {Row(refr_inverter_diff_mult) + 1}, 1}, {quik_prl, {addr_row}, 0},
        {parm_addr, {count_row}, Db_vaddr(parm_def[count_row - 1].storage)},
        {parm_addr, {dcstatus_row}, 0}, {parm_addr, {nvotemps_row}, 0},
        {parm_addr, {generic_row}, Db_vaddr(pv::ptr::parm_eachaddr())},
        {quik_new_db_time, {}, 1772366400},
        {quik_81_neuron_id, {1}, 81}, {quik_81_neuron_id, {6}, 81},
        {syst_mmiunits_pres, {}, 1}, {syst_mmiunits_temp, {}, 3}, {syst_mmiunits_time, {}, 0},
        {syst_mmiunits_date, {}, 0}, {syst_81_cpu_type, {}, 0},
        {syst_uconn_info, {1}, 0}, {syst_uconn_info, {2}, 255},
        {syst_num_of_qzc81s, {}, 1},
        {syst_address_of_qzc81, {1}, 0x80}, {syst_address_of_qzc81, {2}, 0},
        {syst_database_clear_date, {}, 30126}, {erro_clear_date, {}, 30126},
        {syst_lang_enabl, {1}, 1}, {syst_lang_enabl, {2}, 0}, {syst_lang_enabl, {8}, 0},
        {audt_lang_enabl, {1}, 1}, {audt_lang_enabl, {5}, 0},
        {syst_acct_codes, {1, 1}, 50}, {syst_acct_codes, {7, 1}, 50}, {syst_acct_codes, {1, 2}, 0},
        {syst_dst_sf_week, {}, 2}, {syst_dst_sf_time, {}, 200}, {syst_dst_fb_month, {}, 11},
        {syst_dst_fb_week, {}, 1}, {syst_dst_fb_time, {}, 200},
        {syst_connect_origin, {1}, 1}, {syst_connect_origin, {4}, 1},
        {syst_si_current_value_deadband, {1}, 5}, {syst_si_current_value_deadband, {4}, 2},
        {syst_si_current_value_deadband, {63}, 2}, {syst_si_current_value_deadband, {64}, 2},
        {syst_si_current_value_deadband, {46}, 5},
        {syst_io_network_status, {}, 255},
        {syst_comm_timeout_std, {10}, 0}, {syst_comm_timeout_std, {17}, 600}, {syst_comm_timeout_std, {1}, 120},
        {syst_auth_kr_level, {1}, 0}, {syst_auth_kr_level, {2}, 2}, {syst_auth_kr_level, {20}, 2},
        {syst_auth_kr_level_bits, {1}, 0xffffff}, {syst_auth_kr_level_bits, {2}, 0x3fdffc},
        {syst_auth_kr_level_bits, {3}, 0x1ccf00}, {syst_auth_kr_level_bits, {7}, 1888000},
        {rese_reset_count, {1}, 0}, {rese_reset_count, {2}, 30126}, {rese_reset_count, {3}, 120000},
        {audt_is_here, {}, 1},
        {acfg_action_sel, {11, 1}, 1}, {acfg_action_sel, {11, 8}, 1}, {acfg_action_sel, {10, 1}, 0},
        {acfg_action_dly, {12}, 0}, {acfg_action_dly, {13}, 1}, {acfg_action_dly, {19}, 1},
        {acfg_action_dly, {20}, 0},
        {acfg_action_dur, {1}, 99}, {acfg_action_dur_uom, {1}, 1}, {acfg_action_stop, {21}, 2},
        {acfg_buzz_led_oab_state_use, {}, 0}, {alms_battery_low, {}, 4},
    };
    // EXPECT lets the loop go on after a mismatch, so one run lists every wrong value. The message
    // gives the name and only the first index; 0 stands for a scalar.
    for (const NUM_CASE& c : cases)
        EXPECT_EQ(Num_at(c.pnum, c.index), c.want)
            << Db_parm_name(Row(c.pnum)) << " at index " << (c.index.empty() ? 0 : c.index[0]);
}

TEST_F(RuleTest, TextRulesOnTheController)
{
    struct TEXT_CASE {
        int32_t pnum;
        std::vector<int32_t> index;
        const char* want;
    };
    // Several entries test the first element, a later one and the last, because these rules depend
    // on the index: "Relay A" to "Relay J" cover elements 1 to 10 of acfg_action_use, and from
    // element 11 on other names take over.
    const TEXT_CASE cases[] = {
        {rfsg_edited_name, {1}, "Suction"}, {rfsg_edited_name, {5}, "Suction"},
        {rfcd_split_name, {1, 1}, "Level 1"}, {rfcd_split_name, {5, 3}, "Level 3"},
        {quik_s81_fname8, {1}, "ZZ999999"}, {quik_s81_fname8, {2}, ""},
        {syst_pvcs_revision, {1}, " 1.0"}, {syst_pvcs_revision, {18}, " 1.0"},
        {syst_auth_kr_name, {1}, "Supervisor"}, {syst_auth_kr_name, {2}, "Name"},
        {syst_auth_kr_name, {20}, "Name"},
        {syst_auth_kr_pass, {1}, "93516"}, {syst_auth_kr_pass, {2}, ""},
        {syst_auth_kr_level_name, {1}, "Supervisor"}, {syst_auth_kr_level_name, {2}, "Service"},
        {syst_auth_kr_level_name, {3}, "Daily User"}, {syst_auth_kr_level_name, {4}, "Custom"},
        {syst_auth_kr_level_name, {7}, "Custom"},
        {comm_init_string, {1}, "AT&FEQV1X4&C1&D2S0=1\\Q0\\J0\\N7%B16"},
        {comm_init_string, {3}, "AT&FEQV1X4&C1&D2S0=1&K0&Q0"}, {comm_init_string, {6}, "AT"},
        {comm_init_string, {8}, "AT&FEQV1X4&C1&D2S0=1&K0W0&W0&W1"},
        {comm_init_string, {9}, "AT&FEQV1X4&M4&K0&A0&B1&W0&W1"},
        {comm_init_string, {11}, "ATE0Q0V1S0=001"}, {comm_init_string, {12}, "AT&FEQV1X4&C1&D2S0=1&K0W0\\N3"},
        {comm_phone_dial_command, {8}, "AT"},
        {mis_conv_name, {1}, "Conv 1"}, {mis_conv_name, {10}, "Conv 10"},
        {ethe_master_name, {}, ""},
        {acfg_action_use, {1}, "Relay A"}, {acfg_action_use, {10}, "Relay J"},
        {acfg_action_use, {11}, "Front LED"}, {acfg_action_use, {12}, "Buzzer"},
        {acfg_action_use, {13}, "Phone 1"}, {acfg_action_use, {15}, "Phone 3"},
        {acfg_action_use, {16}, "Network 1"}, {acfg_action_use, {19}, "Network 4"},
        {acfg_action_use, {20}, "Printer"}, {acfg_action_use, {21}, "Int relay"},
    };
    for (const TEXT_CASE& c : cases)
        EXPECT_EQ(Text_at(c.pnum, c.index), c.want) << Db_parm_name(Row(c.pnum));
    // A text element is zero behind its text.
    const uint8_t* e = Elem(syst_auth_kr_pass, {1});
    // Text_at stops at the first zero and cannot see what follows it. The text fills bytes 0 to 4,
    // so bytes 5 to 9 are checked one by one.
    for (int k = 5; k < 10; k++)
        EXPECT_EQ(e[k], 0);
}

// Record rules: checks of (offset, width, value); the bytes named nowhere keep the fill byte.
TEST_F(RuleTest, RecordRules)
{
    // One field to check inside a record: its byte offset, how many bytes to read and the value
    // expected there.
    struct FIELD {
        int offset;
        int width;   // 1 or 2
        int value;
    };
    struct REC_CASE {
        int32_t pnum;
        std::vector<int32_t> index;
        std::vector<FIELD> fields;
    };
    const REC_CASE cases[] = {
        {refr_suct_dewpt, {}, {{0, 2, 0x7fff}, {2, 2, 0x7fff}, {10, 2, 0x7fff}}},
        {hvac_ct_nvotemps, {1}, {{0, 2, 0x7fff}, {8, 2, 0x7fff}, {10, 1, 0}, {11, 1, 0},
                                 {12, 2, 0x7fff}, {16, 2, 0x7fff}, {18, 1, 0}}},
        {hvac_ct_nvochanvals, {120}, {{0, 2, 0x7fff}, {28, 2, 0x7fff}, {30, 1, 0}}},
        {lite_cutler_breaker_timing, {}, {{0, 1, 0}, {1, 1, 3}, {2, 1, 232}, {3, 1, 25}, {4, 1, 25}, {5, 1, 60}}},
        {octl_rtc_current_value, {1}, {{20, 1, 0x40}, {19, 1, 0}, {21, 1, 0}}},
        {octl_dc_status, {2}, {{0, 2, 0x7fff}, {10, 2, 0x7fff}, {12, 2, 0}, {16, 2, 0}, {18, 1, 0},
                               {21, 1, 0}, {22, 2, 0}, {24, 1, 0}, {26, 1, 0}, {27, 1, 127}, {29, 1, 127}}},
        {octl_dc_system_temps, {3}, {{0, 2, 0x7fff}, {20, 2, 0x7fff}, {22, 1, 127}, {23, 1, 127}}},
        {octl_dc_input_val1, {4}, {{0, 2, 0x7fff}, {10, 2, 0x7fff}, {12, 1, 0}, {16, 1, 0}, {23, 1, 0}}},
        {octl_dc_input_val2, {5}, {{0, 2, 0x7fff}, {14, 2, 0x7fff}, {16, 1, 2}, {21, 1, 2}}},
        {octl_dc_status_out, {6}, {{0, 2, 0}, {2, 2, 0x7fff}, {4, 2, 0x7fff}, {6, 1, 0}, {7, 1, 1},
                                   {8, 1, 0}, {13, 1, 0}}},
        {octl_dm_update_value, {7}, {{0, 2, 255}, {2, 2, 0x7fff}, {6, 2, 0x7fff}, {8, 1, 0}, {15, 1, 0},
                                     {16, 2, 0}, {18, 2, 0}, {20, 1, 0}, {21, 1, 0}}},
        {cal_formula_line, {1, 1}, {{0, 1, 63}, {1, 1, 0}}},
        {cal_formula_line, {96, 2}, {{0, 1, 140}}},
        {cal_formula_line, {5, 3}, {{0, 1, 63}}},
        {cal_formula_line, {5, 4}, {{0, 1, 0}}},
    };
    for (const REC_CASE& c : cases) {
        const uint8_t* r = Elem(c.pnum, c.index);
        for (const FIELD& f : c.fields) {
            // Two-byte fields go through Field16 and any other width reads a single byte, so the
            // width in the table must match the field or the value is cut or joined with its
            // neighbour.
            const int v = f.width == 2 ? Field16(r, f.offset) : r[f.offset];
            EXPECT_EQ(v, f.value) << Db_parm_name(Row(c.pnum)) << " byte " << f.offset;
        }
    }
    // The node's current value: 255 only in byte 31 and bytes 45 to 52.
    const uint8_t* dm = Elem(octl_dm_current_value, {120});
    // Covers all 53 bytes of the element, unlike the spot checks above, so a 255 written at a
    // wrong offset shows up as well.
    for (int k = 0; k < 53; k++)
        EXPECT_EQ(dm[k], (k == 31 || k >= 45) ? 255 : 0) << "byte " << k;
}

TEST_F(RuleTest, ProductAndAddressDependentRulesOnTheFrontEnd)
{
    // Both globals must be set before the resets below, because the rules look at them when they
    // run; the values the fixture stored were made for the controller.
    unit_type = UNIT_TYPE_FRONT_END;
    this_81_addr = 3;
    for (int32_t p : {octl_rtc_current_value, quik_s81_fname8, syst_pvcs_revision, audt_is_here,
                      syst_io_network_status, syst_connect_origin, quik_81_neuron_id, quik_prl,
                      syst_uconn_info, syst_num_of_qzc81s, syst_address_of_qzc81})
        Reset(p);
    // Only the high half of byte 20 depends on the product: 0xd here against 0x4 on the
    // controller. The low half is 0 because the reset prepares the record with zero there.
    EXPECT_EQ(Elem(octl_rtc_current_value, {1})[20], 0xd0);
    EXPECT_EQ(Text_at(quik_s81_fname8, {1}), "ZZ000000");
    EXPECT_EQ(Text_at(syst_pvcs_revision, {1}), " ?               1.0");
    EXPECT_EQ(Num_at(audt_is_here, {}), 0);
    EXPECT_EQ(Num_at(syst_io_network_status, {}), 254);
    EXPECT_EQ(Num_at(syst_connect_origin, {1}), 0);
    EXPECT_EQ(Num_at(quik_81_neuron_id, {1}), 0);
    EXPECT_EQ(Num_at(quik_prl, {Row(refr_inverter_diff_mult) + 1}), 0);
    EXPECT_EQ(Num_at(syst_uconn_info, {1}), 3);
    EXPECT_EQ(Num_at(syst_uconn_info, {2}), 255);
    EXPECT_EQ(Num_at(syst_num_of_qzc81s, {}), 0);
    EXPECT_EQ(Num_at(syst_address_of_qzc81, {1}), 0);
}

TEST_F(RuleTest, RtcRecordKeepsTheLowHalfOfByte20)
{
    // Through the rule directly: the low four bits come from the prepared record.
    uint8_t rec[64];
    // The record is filled with 0x0b and is longer than the element, so the checks can tell apart
    // bytes that were set, bytes that were kept and bytes beyond the end.
    std::memset(rec, 0x0b, sizeof rec);
    DIMS_VECTOR dims{};
    dims[DK_OCTL] = 1;
    // Built by hand in place of the reset or put path. The braces zero the members that are not
    // assigned below.
    PARM_CB_ARGS cb{};
    cb.pnum = octl_rtc_current_value;
    cb.def_index = Row(octl_rtc_current_value);
    cb.dims = &dims;
    // The callback argument carries the record's address as an integer, and the rule writes
    // through it, so rec has to outlive the call.
    cb.new_value = reinterpret_cast<intptr_t>(rec);
    Default_octl_rtc_current_value(&cb);
    // 0x40 for the controller joined with the prepared low half 0x0b gives 0x4b. In a normal reset
    // the low half is 0 and the same rule yields 0x40.
    EXPECT_EQ(rec[20], 0x4b);
    EXPECT_EQ(rec[19], 0x0b);
    EXPECT_EQ(rec[22], 0x0b);   // beyond the 22-byte element: untouched
}

TEST_F(RuleTest, LanguageEnableFollowsTheMmiLanguage)
{
    // mmi_lang counts from 0 and the elements from 1, so language 3 switches on element 4. Element
    // 1 is on in addition, whatever the language.
    mmi_lang = 3;
    Reset(syst_lang_enabl);
    Reset(audt_lang_enabl);
    for (int32_t l = 1; l <= 8; l++) {
        EXPECT_EQ(Num_at(syst_lang_enabl, {l}), (l == 1 || l == 4) ? 1 : 0) << l;
        EXPECT_EQ(Num_at(audt_lang_enabl, {l}), (l == 1 || l == 4) ? 1 : 0) << l;
    }
    // The current language 1: only one element is 1.
    mmi_lang = 0;
    // With language 0 the current language and the fixed first element are the same one, so the
    // sum below must be 1 and not 2.
    Reset(syst_lang_enabl);
    int ones = 0;
    for (int32_t l = 1; l <= 8; l++)
        ones += static_cast<int>(Num_at(syst_lang_enabl, {l}));
    EXPECT_EQ(ones, 1);
}

TEST_F(RuleTest, ClockRulesFollowTheClock)
{
    // 2031-12-25 23:59:58 UTC, on a clock that keeps UTC.
    pv::syst_utc_time_zone_offset() = 0;
    // The clock has to move before the resets, since the rules read the time when they run. The
    // offset above is set to 0 so that the calendar fields equal the UTC ones.
    Host_clock_use_virtual(5000, 1956009598);
    for (int32_t p : {syst_database_clear_date, erro_clear_date, rese_reset_count, quik_new_db_time})
        Reset(p);
    // 12 * 10000 + 25 * 100 + 31 = 122531.
    EXPECT_EQ(Num_at(syst_database_clear_date, {}), 122531);
    EXPECT_EQ(Num_at(erro_clear_date, {}), 122531);
    EXPECT_EQ(Num_at(rese_reset_count, {2}), 122531);
    // 23 * 10000 + 59 * 100 + 58 = 235958, two seconds before midnight, where a wrong time zone
    // would also shift the date.
    EXPECT_EQ(Num_at(rese_reset_count, {3}), 235958);
    EXPECT_EQ(Num_at(quik_new_db_time, {}), 1956009598);
    EXPECT_EQ(Db_date_mdy(), 122531);
    // Early in a month and a year: no leading digits lost, none added.
    Host_clock_use_virtual(5000, 1767225600 + 3 * 3600 + 4 * 60 + 5);   // 2026-01-01 03:04:05
    // 1 * 10000 + 1 * 100 + 26 = 10126: the day keeps its two places, and only the month loses its
    // leading zero.
    EXPECT_EQ(Db_date_mdy(), 10126);
    // 3 * 10000 + 4 * 100 + 5 = 30405.
    EXPECT_EQ(Db_time_hms(), 30405);
}

TEST_F(RuleTest, RevisionText)
{
    // The text starts after the colon, skips spaces and tabs and ends at the next blank or '$', so
    // "extra" is dropped. The long number is cut at 15 characters, and input without a colon,
    // without a number or null gives an empty text.
    struct {
        const char* rev;
        const char* want;
    } cases[] = {
        {"$Revision: 1.4 $", "1.4"},
        {"$Revision:1.22$", "1.22"},
        {"$Revision: \t 2.0.1.7 extra $", "2.0.1.7"},
        {"$Revision: 1234567890123456789 $", "123456789012345"},
        {"no colon", ""},
        {"$Revision: $", ""},
        {"$Revision:", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        char out[REVISION_TEXT_MAX + 1];
        // Filled with 'x' so that a missing closing zero makes the comparison fail instead of
        // passing on a zero that happened to be there.
        std::memset(out, 'x', sizeof out);
        Db_revision_text(c.rev, out, sizeof out);
        EXPECT_STREQ(out, c.want) << (c.rev ? c.rev : "(null)");
    }
    // Four bytes hold three characters and the closing zero, so "1.234" becomes "1.2": the limit
    // comes from the size argument too, not only from REVISION_TEXT_MAX.
    char small[4];
    Db_revision_text("$Revision: 1.234 $", small, sizeof small);
    EXPECT_STREQ(small, "1.2");
}

// Phrases from the MMI's table replace the built-in ones; phrase texts are never a format.
const char* Test_phrases(const char* name, uint8_t lang)
{
    // Known in language 3 only. In another language Fake_text falls back to the name, which reads
    // "Suction" again.
    if (std::strcmp(name, "Suction") == 0)
        return lang == 3 ? "Saugseite" : nullptr;
    // Holds the one placeholder the relay rule fills, a second one it must leave alone, and a
    // doubled percent sign.
    if (std::strcmp(name, "Relay_PCTC") == 0)
        return "Rel %c %d %%";
    if (std::strcmp(name, "Phone_PCTD") == 0)
        return "%s%n%x";
    if (std::strcmp(name, "Supervisor") == 0)
        return "A supervisor name much longer than thirty bytes";
    // "Level" ends here in every language, so Fake_id returns 0 for it and the rule has to use its
    // built-in text.
    return nullptr;
}

TEST_F(RuleTest, PhrasesComeFromTheInstalledLookup)
{
    Install_phrases(Test_phrases);
    mmi_lang = 3;
    for (int32_t p : {rfsg_edited_name, acfg_action_use, syst_auth_kr_name, rfcd_split_name})
        Reset(p);
    EXPECT_EQ(Text_at(rfsg_edited_name, {1}), "Saugseite");
    // Element 2 gives the letter B for %c; %d stays as plain characters and "%%" becomes a single
    // "%".
    EXPECT_EQ(Text_at(acfg_action_use, {2}), "Rel B %d %");
    // This text has no %d for the number, so it must arrive unchanged. Handed to a printf-style
    // call, its %s and %n would read and write through arguments that do not exist.
    EXPECT_EQ(Text_at(acfg_action_use, {13}), "%s%n%x");
    EXPECT_EQ(Text_at(syst_auth_kr_name, {1}), "A supervisor name much longer");   // 29 bytes
    EXPECT_EQ(Text_at(rfcd_split_name, {1, 2}), "Level 2");   // no text in the table: built-in
    // Changing the language does not touch stored texts; the row has to be reset before the new
    // language shows.
    mmi_lang = 0;
    Reset(rfsg_edited_name);
    EXPECT_EQ(Text_at(rfsg_edited_name, {1}), "Suction");
}

// Ignores both arguments, so each phrase name is known and gets this same text.
const char* Wide_suction(const char*, uint8_t)
{
    // Static because the caller receives a pointer to it after the function has returned.
    static char text[16];
    int lead = 0;
    // Takes the first byte from 0x80 up that Is_lead_byte accepts, so the test does not tie itself
    // to one particular double-byte character set.
    for (int b = 0x80; b < 256 && !lead; b++)
        if (Is_lead_byte(static_cast<uint8_t>(b)))
            lead = b;
    // Nine single bytes, then one double-byte character that does not fit a 10-character name.
    std::memcpy(text, "ABCDEFGHI", 9);
    // The pair lies in bytes 9 and 10. A name of 10 characters has room for the lead byte but not
    // for its second byte, so a cut by length alone would keep half a character.
    text[9] = static_cast<char>(lead);
    text[10] = static_cast<char>(0xa1);
    text[11] = 0;
    return text;
}

TEST_F(RuleTest, TextCutNeverSplitsADoubleByteCharacter)
{
    Install_phrases(Wide_suction);
    Reset(rfsg_edited_name);
    // Nine characters, not ten: the cut drops the lead byte together with its partner.
    EXPECT_EQ(Text_at(rfsg_edited_name, {1}), "ABCDEFGHI");
}

// ---------------------------------------------------------------------------------------------
// The row reset.

TEST_F(RuleTest, ResetWritesConstantDefaultsOverAnyContent)
{
    // A word row whose default is not one repeated byte, a 16-bit float row, a text row with fill
    // byte 0 in two dimensions.
    Scribble(rfsg_temp_mod_interval, 0xa5);
    // 0xa5 in both bytes matches neither default: 60 is 0x003c and 800 is 0x0320. As their two
    // bytes differ, filling the row with one repeated byte could not produce them either.
    Scribble(rfsg_despht_sp, 0xa5);
    Scribble(rfct_name, 'x');
    Reset(rfsg_temp_mod_interval);
    Reset(rfsg_despht_sp);
    Reset(rfct_name);
    for (int32_t sg = 1; sg <= 5; sg++) {
        EXPECT_EQ(Num_at(rfsg_temp_mod_interval, {sg}), 60);
        EXPECT_EQ(Num_at(rfsg_despht_sp, {sg}), 800);
    }
    const int32_t r = Row(rfct_name);
    const auto* p = static_cast<const uint8_t*>(parm_def[r].storage);
    const size_t bytes = static_cast<size_t>(Db_parm_elements(r)) * parm_def[r].elem_size;
    // Counts over the raw bytes of the whole row, since Text_at would report an empty text as soon
    // as the first byte of an element is 0.
    size_t nonzero = 0;
    for (size_t k = 0; k < bytes; k++)
        nonzero += p[k] != 0;
    EXPECT_EQ(nonzero, 0u);
}

TEST_F(RuleTest, ResetRunsTheRuleForEveryElementInIndexOrder)
{
    Scribble(hvcd_stage_sp, 0x11);
    Scribble(octl_dm_current_value, 0x11);
    Scribble(syst_auth_kr_name, 'x');
    Reset(hvcd_stage_sp);
    Reset(octl_dm_current_value);
    Reset(syst_auth_kr_name);
    // The setpoint depends on the second index only, so all 45 groups must repeat the same four
    // values. A rule run with swapped or stale indexes would break the pattern.
    static constexpr int16_t sp[] = {600, 750, 900, 940};
    for (int32_t ah = 1; ah <= 45; ah++)
        for (int32_t c = 1; c <= 4; c++)
            ASSERT_EQ(Num_at(hvcd_stage_sp, {ah, c}), sp[c - 1]) << ah << "," << c;
    for (int32_t n = 1; n <= 120; n++) {
        const uint8_t* dm = Elem(octl_dm_current_value, {n});
        ASSERT_EQ(dm[30], 0);
        ASSERT_EQ(dm[31], 255);
        ASSERT_EQ(dm[52], 255);
    }
    for (int32_t u = 2; u <= 20; u++) {
        EXPECT_EQ(Text_at(syst_auth_kr_name, {u}), "Name");
        // Byte 29 is the last of the element. It held 'x' before the reset, so a zero here shows
        // that the space behind "Name" was cleared to the end.
        EXPECT_EQ(Elem(syst_auth_kr_name, {u})[29], 0);
    }
}

TEST_F(RuleTest, ResetOfEveryRuleRowGivesEachElementItsOwnRule)
{
    // The reset runs a row's rule element after element with one selection vector for the row:
    // every element of every rule row holds what the rule gives that element alone.
    int rows = 0;
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
        const PARM_DEF& d = parm_def[row];
        // Leaves out rows without a rule, rows without storage to compare, and elements too large
        // for the want buffer below.
        if (!d.default_rule || !d.storage || d.elem_size > DB_MAX_TEXT_ELEM)
            continue;
        Db_set_row_default(row, DB_RESET_PLAIN);
        const int nd = d.num_dims < RULE_POSITIONS ? d.num_dims : RULE_POSITIONS;
        // Unused positions count 1, so the three nested loops serve rows of one, two or three
        // dimensions alike, and a scalar runs once.
        int32_t count[RULE_POSITIONS] = {1, 1, 1};
        for (int j = 0; j < nd; ++j)
            count[j] = dim_kind[d.dim_kind[j]].count;
        const bool number = d.elem_type != DB_STRING && d.elem_type != DB_ARRAY;
        const auto* stored = static_cast<const uint8_t*>(d.storage);
        uint32_t k = 0;
        // The last position runs fastest, which is the order of the elements in storage, so k can
        // simply count along and serve as the flat index.
        for (int32_t a = 0; a < count[0]; ++a)
            for (int32_t b = 0; b < count[1]; ++b)
                for (int32_t c = 0; c < count[2]; ++c, ++k) {
                    // The rule functions take positions counted from 0, unlike the 1-based indexes
                    // used with Elem.
                    const int32_t pos[RULE_POSITIONS] = {a, b, c};
                    uint8_t want[DB_MAX_TEXT_ELEM] = {};
                    if (number) {
                        const int32_t v = Db_rule_number(d, row, pos, mmi_lang, d.default_value);
                        std::memcpy(want, &v, d.elem_size);   // little-endian: the low bytes
                    } else {
                        // Byte elements are prepared before the rule runs: the default's low byte
                        // everywhere, and for strings a zero in the last byte. The rule then
                        // writes only its own bytes, so without this step the untouched ones would
                        // not match the stored element.
                        std::memset(want, d.default_value & 0xff, d.elem_size);
                        if (d.elem_type == DB_STRING)
                            want[d.elem_size - 1] = 0;
                        Db_rule_bytes(d, row, pos, mmi_lang, want);
                    }
                    ASSERT_EQ(std::memcmp(stored + static_cast<size_t>(k) * d.elem_size, want, d.elem_size), 0)
                        << Db_parm_name(row) << " element " << k;
                }
        // The loops must have visited as many elements as the row has. A row with more dimensions
        // than RULE_POSITIONS would otherwise be checked only in part.
        ASSERT_EQ(k, Db_parm_elements(row)) << Db_parm_name(row);
        ++rows;
    }
    // Makes sure that the skip condition has not emptied the test: of the 79 rule rows more than
    // 70 must really be compared.
    EXPECT_GT(rows, 70);
}

TEST_F(RuleTest, ResetIgnoresRowsOutsideTheTable)
{
    // One below the table, the first row past it and the largest int32_t. The calls must return
    // without writing, in plain and in tracked mode.
    Db_set_row_default(-1, DB_RESET_PLAIN);
    Db_set_row_default(PARM_DEF_COUNT, DB_RESET_PLAIN);
    Db_set_row_default(0x7fffffff, DB_RESET_TRACKED);
    EXPECT_EQ(Num_at(parm_count, {}), PARM_DEF_COUNT);
}

TEST_F(RuleTest, TrackedResetCountsOnlyRealChanges)
{
    const int32_t row = Row(refr_refrigerant);   // stamped: quik_prl is set on the controller
    // A precondition: quik_prl of the row is 1, the setting under which the tracked reset counts
    // in quik_prc. The pv accessors take the zero-based row, so no 1 is added here.
    ASSERT_EQ(pv::quik_prl(row), 1);
    pv::quik_prc(row) = 0;
    Db_set_row_default(row, DB_RESET_TRACKED);
    EXPECT_EQ(pv::quik_prc(row), 0);   // already the default
    // A changed element under a plain reset: the default comes back but the counter stays at 0,
    // which ties the counting to the mode and not to the change.
    pv::refr_refrigerant(2) = 7;
    Db_set_row_default(row, DB_RESET_PLAIN);
    EXPECT_EQ(pv::quik_prc(row), 0);   // plain resets count nothing
    pv::refr_refrigerant(2) = 7;
    pv::refr_refrigerant(4) = 9;
    Db_set_row_default(row, DB_RESET_TRACKED);
    EXPECT_EQ(pv::quik_prc(row), 1);   // one count per reset, however many elements changed
    EXPECT_EQ(pv::refr_refrigerant(2), parm_def[row].default_value);
    pv::refr_refrigerant(1) = 7;
    // The counter is at its largest value and there is a real change to count. It must stay at
    // 0xffff, as a wrap to 0 would look like a row that was not changed.
    pv::quik_prc(row) = 0xffff;
    Db_set_row_default(row, DB_RESET_TRACKED);
    EXPECT_EQ(pv::quik_prc(row), 0xffff);
    // A rule row is compared element by element too.
    const int32_t rrow = Row(refr_accum_medium_adj);
    pv::quik_prc(rrow) = 0;
    Db_set_row_default(rrow, DB_RESET_TRACKED);
    EXPECT_EQ(pv::quik_prc(rrow), 0);
    // Zero-based 9 is the tenth element, whose rule gives 9, so writing 0 there is a real
    // difference that the next reset has to count.
    pv::refr_accum_medium_adj(9) = 0;
    Db_set_row_default(rrow, DB_RESET_TRACKED);
    EXPECT_EQ(pv::quik_prc(rrow), 1);
}

// ---------------------------------------------------------------------------------------------
// Db_putdefault runs the rule through the put converters.

TEST_F(RuleTest, PutDefaultRunsTheRule)
{
    back_door_open = 1;   // the tuning values change only in the service mode
    Scribble(refr_accum_medium_adj, 0);
    // The index 0xffff selects all elements of its dimension, so one call has to fill the ten
    // values checked below.
    ASSERT_EQ(Db_putdefault(refr_accum_medium_adj, 0xffff), DB_AOK);
    static constexpr int want[] = {2, 2, 2, 2, 3, 3, 4, 4, 6, 9};
    for (int32_t i = 1; i <= 10; i++)
        EXPECT_EQ(Num_at(refr_accum_medium_adj, {i}), want[i - 1]) << i;

    // A value other than the default, so the 11 read below must come from the put. The row is a
    // scalar, and Db_putdefault gets no index.
    pv::syst_dst_fb_month() = 3;
    ASSERT_EQ(Db_putdefault(syst_dst_fb_month), DB_AOK);
    EXPECT_EQ(Num_at(syst_dst_fb_month, {}), 11);

    Scribble(refr_inverter_diff_mult, 0);
    ASSERT_EQ(Db_putdefault(refr_inverter_diff_mult, 0xffff), DB_AOK);
    EXPECT_EQ(Num_at(refr_inverter_diff_mult, {1}), 6);
    EXPECT_EQ(Num_at(refr_inverter_diff_mult, {10}), 24);

    Scribble(syst_auth_kr_name, 0);
    ASSERT_EQ(Db_putdefault(syst_auth_kr_name, 0xffff), DB_AOK);
    EXPECT_EQ(Text_at(syst_auth_kr_name, {1}), "Supervisor");
    EXPECT_EQ(Text_at(syst_auth_kr_name, {20}), "Name");

    // 9 is neither of the two values expected below, so both elements show that they were written.
    Scribble(syst_auth_kr_level, 9);
    ASSERT_EQ(Db_putdefault(syst_auth_kr_level, 0xffff), DB_AOK);
    EXPECT_EQ(Num_at(syst_auth_kr_level, {1}), 0);
    EXPECT_EQ(Num_at(syst_auth_kr_level, {2}), 2);

    Scribble(octl_dm_current_value, 0x11);
    // After DB_IDX_POINT_LIST come the number of points and then the points themselves, counted
    // from 1: one point, element 5.
    ASSERT_EQ(Db_putdefault(octl_dm_current_value, DB_IDX_POINT_LIST, 1, 5), DB_AOK);   // node 5
    const uint8_t* dm = Elem(octl_dm_current_value, {5});
    EXPECT_EQ(dm[0], 0);
    EXPECT_EQ(dm[31], 255);
    EXPECT_EQ(dm[45], 255);
    EXPECT_EQ(Elem(octl_dm_current_value, {4})[0], 0x11);   // only the selected element

    // Two dimensions: the rule sees the line under FORML.
    Scribble(cal_formula_line, 0x22);
    ASSERT_EQ(Db_putdefault(cal_formula_line, 7, 0xffff), DB_AOK);
    EXPECT_EQ(Elem(cal_formula_line, {7, 1})[0], 63);
    EXPECT_EQ(Elem(cal_formula_line, {7, 1})[1], 0);
    EXPECT_EQ(Elem(cal_formula_line, {7, 2})[0], 140);
    EXPECT_EQ(Elem(cal_formula_line, {7, 3})[0], 63);
    EXPECT_EQ(Elem(cal_formula_line, {7, 13})[0], 0);
    // The neighbouring formula keeps the fill byte, which shows that the put stayed within the
    // first index it was given.
    EXPECT_EQ(Elem(cal_formula_line, {6, 1})[0], 0x22);
}

}  // namespace
