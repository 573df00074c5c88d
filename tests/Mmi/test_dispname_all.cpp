// The display names with the MMI's real phrase and list tables: every builder in every language
// stays within its limit and its buffer, and the names read as the content spells them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/dbget.h"
#include "db/dispname.h"
#include "db/parmdef.h"
#include "db_gen/display_table.h"
#include "db_gen/pv.h"
#include "kernel/lang.h"
#include "tests/Mmi/mmi_test.h"

namespace {

// Sweeps the rows of the display-name table through the name builder and pins a few finished
// names. Build fills the buffer with a marker byte and builds one row's name, so a caller can
// check both the text and the bytes behind it. The names depend on database values, so each test
// writes those through the pv accessors before it builds.
class DisplayNamesContent : public MmiTest {};

constexpr char CANARY = 'x';
constexpr int32_t BUFFER = 64;

std::string Build(const DISPLAY_NAME_ROW& row, int32_t text_len, uint8_t lang, int32_t index, char* buf)
{
    std::memset(buf, CANARY, BUFFER);
    const int32_t all[3] = {index, index, index};
    EXPECT_TRUE(Display_name_of(buf, Db_parm_index(row.pnum), all, 3, text_len, lang));
    // The bounded length keeps a missing terminator from running past the buffer; such a name
    // comes back 64 long and fails the size check in the sweep.
    return std::string(buf, strnlen(buf, BUFFER));
}

TEST_F(DisplayNamesContent, EveryBuilderInEveryLanguageStaysWithinItsLimit)
{
    // Two bytes copy the letter and its terminator.
    std::memcpy(pv::refr_racks_id(0), "A", 2);
    pv::refr_sctn_grp_index(0, 0) = 1;
    char buf[BUFFER];
    for (int32_t k = 0; k < DISPLAY_NAME_ROW_COUNT; ++k) {
        const DISPLAY_NAME_ROW& row = display_name_rows[k];
        for (uint8_t lang = 0; lang < LANG_COUNT; ++lang) {
            for (int32_t text_len : {15, 25}) {
                for (int32_t index : {1, 2}) {
                    const std::string name = Build(row, text_len, lang, index, buf);
                    // The consumption form has its own limit, then a non-zero row limit counts,
                    // and only then the requested length: a plain row with limit 0 and text_len 15
                    // may use 15 characters.
                    const int32_t limit = row.form == DN_FORM_CONSUMPTION ? NAME_TEXT_MAX
                                          : row.limit                    ? row.limit
                                                                         : text_len;
                    SCOPED_TRACE(std::to_string(row.pnum) + " lang " + std::to_string(lang) + " '" + name + "'");
                    ASSERT_LT(name.size(), static_cast<size_t>(BUFFER));
                    EXPECT_LE(static_cast<int32_t>(name.size()), limit);
                    for (int32_t b = NAME_BUFFER_MIN; b < BUFFER; ++b)
                        ASSERT_EQ(buf[b], CANARY);
                    // Only rows with a phrase must give text; a row without one may come out
                    // empty.
                    if (row.phrase != 0) {
                        EXPECT_FALSE(name.empty());
                    }
                }
            }
        }
    }
}

TEST_F(DisplayNamesContent, NamesReadAsTheContentSpellsThem)
{
    // Rack "A" holds group 1, whose letter (list 7394) is entry 1: "B".
    std::memcpy(pv::refr_racks_id(0), "A", 2);
    pv::refr_sctn_grp_index(0, 0) = 1;
    pv::rfsg_sctn_grps_id(0) = 1;
    char buf[BUFFER];
    EXPECT_EQ(Build(*Display_name_row(rfct_mon_defr_oi), 15, LANG_ENGLISH, 1, buf), "Defrost AB1");
    pv::rfcd_cond_style(0) = RFCD_COND_STYLE_WATER_COOLED;
    // This name is exactly 15 characters long, so it fills the limit without losing its rack
    // letter.
    EXPECT_EQ(Build(*Display_name_row(rfcd_inv_proof), 15, LANG_ENGLISH, 1, buf), "CT Fan InvPrf A");
    EXPECT_EQ(Build(*Display_name_row(rfsu_liq_lvl_anlg_inp), 15, LANG_ENGLISH, 1, buf), "Liquid Lvl % A");
    pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_CT_DASH_65;
    EXPECT_EQ(Build(*Display_name_row(hvfn_outp), 15, LANG_ENGLISH, 1, buf), "Fan CT-65 1");
    char name[32] = {};
    ASSERT_EQ(Db_gets(name, hvac_unit_name, 3), DB_AOK);
    EXPECT_STREQ(name, "Unit 3");
}

}  // namespace
