// Screen records: the packed decoding byte by byte, its bounds, the working copy with a dialog,
// and every generated record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/Mmi/mmi_test.h"

namespace {

// A record over the caller's lists (which must outlive it).
const std::vector<uint8_t> no_bytes;

SCREEN_DEF Record(const std::vector<uint8_t>& texts, int32_t text_count,
                  const std::vector<uint8_t>& fields, int32_t field_count)
{
    SCREEN_DEF r {};
    r.texts = texts.empty() ? nullptr : texts.data();
    r.text_bytes = static_cast<uint16_t>(texts.size());
    r.fields = fields.empty() ? nullptr : fields.data();
    r.field_bytes = static_cast<uint16_t>(fields.size());
    r.text_count = static_cast<uint8_t>(text_count);
    r.field_count = static_cast<uint8_t>(field_count);
    return r;
}

}  // namespace

TEST(PackedCode, OneAndTwoByteValues)
{
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t value;
        size_t used;
    } cases[] = {
        {{0xF9}, 6, 1}, {{0xFF}, 0, 1}, {{0xF6}, 9, 1}, {{0x1A, 0x2B}, 6699, 2},
        {{0x00, 0x05}, 5, 2}, {{0xF5, 0xFF}, 0xF5FF, 2},
        {{0x1A}, -1, 1},   // a two-byte value cut by the end of the data
        {{}, -1, 0},
    };
    for (const Case& c : cases) {
        size_t pos = 0;
        EXPECT_EQ(Packed_read_code(c.bytes.data(), c.bytes.size(), &pos), c.value);
        EXPECT_EQ(pos, c.used);
    }
}

TEST(PackedTexts, FlagByteAloneIsTheTemplateAndMembersFollowInOrder)
{
    SCREEN_TEXT t[3];
    for (uint8_t flag : {uint8_t{0x7F}, uint8_t{0xFF}}) {
        const std::vector<uint8_t> data = {flag};
        ASSERT_EQ(Unpack_texts(t, 3, data.data(), data.size(), 1), 1);
        EXPECT_EQ(t[0].row, 3);
        EXPECT_EQ(t[0].col, 0);
        EXPECT_EQ(t[0].width, 40);
        EXPECT_EQ(t[0].phrase, 28);
    }
    // Row and width change (bits 0 and 2 clear), then a phrase of 6699; the second entry keeps
    // everything but its column and a one-byte phrase 6.
    const std::vector<uint8_t> data = {0x3A, 5, 12, 0x1A, 0x2B, 0x3D, 20, 0xF9};
    ASSERT_EQ(Unpack_texts(t, 3, data.data(), data.size(), 2), 2);
    EXPECT_EQ(t[0].row, 5);
    EXPECT_EQ(t[0].col, 0);
    EXPECT_EQ(t[0].width, 12);
    EXPECT_EQ(t[0].phrase, 6699);
    EXPECT_EQ(t[1].row, 5);
    EXPECT_EQ(t[1].col, 20);
    EXPECT_EQ(t[1].width, 12);
    EXPECT_EQ(t[1].phrase, 6);
}

TEST(PackedFields, RepeatsNeighboursAndRowOrdinalStep)
{
    // The first field sets its row ordinal to 4 and neighbour "down" to 1; then a field that is
    // only the flags FF FF FF (neighbours none, ordinal + 1), then 7F FF FF (ordinal kept).
    const std::vector<uint8_t> data = {0x3F, 0x7B, 0xFF, 0xFB, 0x01,
                                       0xFF, 0xFF, 0xFF,
                                       0x7F, 0xFF, 0xFF};
    SCREEN_FIELD f[3];
    ASSERT_EQ(Unpack_fields(f, 3, data.data(), data.size(), 3), 3);
    EXPECT_EQ(f[0].ordinal, 4);
    EXPECT_EQ(f[0].nb[3], 1);
    EXPECT_EQ(f[0].type, FT_IC);
    EXPECT_EQ(f[0].selectable, 1);
    EXPECT_EQ(f[1].ordinal, 5);
    for (uint8_t nb : f[1].nb)
        EXPECT_EQ(nb, NO_NEIGHBOUR);
    EXPECT_EQ(f[2].ordinal, 5);
    EXPECT_EQ(f[2].row, f[1].row);
}

TEST(PackedFields, EditableAndSelectableBitsInvertThePreviousFlags)
{
    // Bit 6 clear inverts editable (0 -> 1), bit 7 clear inverts selectable (1 -> 0).
    const std::vector<uint8_t> data = {0xFF, 0xFF, 0x3F, 0xFF, 0xFF, 0x7F};
    SCREEN_FIELD f[2];
    ASSERT_EQ(Unpack_fields(f, 2, data.data(), data.size(), 2), 2);
    EXPECT_EQ(f[0].editable, 1);
    EXPECT_EQ(f[0].selectable, 0);
    EXPECT_EQ(f[1].editable, 1);
    EXPECT_EQ(f[1].selectable, 1);
}

TEST(PackedFields, DecoderNeverReadsPastItsDataOrRoom)
{
    // The second entry announces a row byte that the data does not hold.
    const std::vector<uint8_t> data = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE};
    SCREEN_FIELD f[4] = {};
    EXPECT_EQ(Unpack_fields(f, 4, data.data(), data.size(), 4), 1);
    // Count beyond the room: only the room is filled.
    const std::vector<uint8_t> many(30, 0xFF);
    EXPECT_EQ(Unpack_fields(f, 2, many.data(), many.size(), 10), 2);
    // Texts: a phrase cut after its first byte.
    const std::vector<uint8_t> texts = {0x3F, 0x12};
    SCREEN_TEXT t[2];
    EXPECT_EQ(Unpack_texts(t, 2, texts.data(), texts.size(), 1), 0);
}

TEST_F(MmiTest, WorkingCopyAppendsADialogBehindTheScreen)
{
    // A screen of 40 plain fields and a dialog whose first field has neighbour "right" 2.
    std::vector<uint8_t> screen_fields_data;
    for (int i = 0; i < 40; ++i)
        screen_fields_data.insert(screen_fields_data.end(), {0xFF, 0xFF, 0xFF});
    const std::vector<uint8_t> dialog_fields_data = {0xBF, 0xBF, 0xFF, 0x02, 0xFF, 0xFF, 0xFF};
    const std::vector<uint8_t> one_text = {0x7F}, two_texts = {0x7F, 0x7F};
    const SCREEN_DEF screen = Record(one_text, 1, screen_fields_data, 40);
    SCREEN_DEF dialog = Record(two_texts, 2, dialog_fields_data, 2);
    dialog.access = SCREEN_ACCESS_CONFIG;
    dialog.start = 1;
    ASSERT_EQ(Screen_build_working_copy(&screen, &dialog), 1);
    EXPECT_EQ(dlg_v_fld_offset, 40);
    EXPECT_EQ(dlg_f_fld_offset, 1);
    EXPECT_EQ(screen_fields[40].nb[2], 42);
    EXPECT_EQ(screen_fields[40].nb[0], NO_NEIGHBOUR);
    EXPECT_EQ(cur_screen_def.field_count, 42);
    EXPECT_EQ(cur_screen_def.text_count, 3);
    EXPECT_EQ(cur_screen_def.access, SCREEN_ACCESS_CONFIG);
    EXPECT_EQ(cur_screen_def.start, 41);
}

TEST_F(MmiTest, DialogNeighbourBeyondItsFieldsNeverWrapsOntoAField)
{
    std::vector<uint8_t> many;
    for (int i = 0; i < 200; ++i)
        many.insert(many.end(), {0xFF, 0xFF, 0xFF});
    // Neighbour "right" 100 in a dialog of one field means none; shifted by 200 it must not
    // wrap round to 44.
    const std::vector<uint8_t> dialog_fields_data = {0xBF, 0xBF, 0xFF, 100};
    const SCREEN_DEF screen = Record(no_bytes, 0, many, 200);
    const SCREEN_DEF dialog = Record(no_bytes, 0, dialog_fields_data, 1);
    ASSERT_EQ(Screen_build_working_copy(&screen, &dialog), 1);
    EXPECT_EQ(screen_fields[200].nb[2], NO_NEIGHBOUR);
}

TEST_F(MmiTest, ScreenAndDialogThatDoNotFitLeaveTheDialogOut)
{
    std::vector<uint8_t> sixty(60, 0xFF), forty_one(41, 0xFF), forty(40, 0xFF);
    const SCREEN_DEF screen = Record(sixty, 60, no_bytes, 0);
    EXPECT_EQ(Screen_build_working_copy(&screen, nullptr), 0);
    const SCREEN_DEF too_big = Record(forty_one, 41, no_bytes, 0);
    EXPECT_EQ(Screen_build_working_copy(&screen, &too_big), 0);
    EXPECT_EQ(cur_screen_def.text_count, 60);
    const SCREEN_DEF fits = Record(forty, 40, no_bytes, 0);
    EXPECT_EQ(Screen_build_working_copy(&screen, &fits), 1);
    EXPECT_EQ(cur_screen_def.text_count, 100);
    // A screen without texts has no text list and expands nothing.
    const SCREEN_DEF none = Record(no_bytes, 0, no_bytes, 0);
    EXPECT_EQ(Unpack_screen_texts(screen_texts, SCREEN_TEXTS_MAX, &none), 0);
}

TEST_F(MmiTest, EveryRecordDecodesToItsCountsWithinItsLists)
{
    int32_t with_content = 0;
    for (MMI_ID id = MMI_SCREEN_FIRST; id <= MMI_SCREEN_LAST; ++id) {
        const SCREEN_DEF* s = Screen_record(id);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->texts == nullptr, s->text_count == 0) << id;
        EXPECT_EQ(Unpack_screen_texts(screen_texts, SCREEN_TEXTS_MAX, s), s->text_count) << id;
        // Every phrase a screen shows has an English text.
        for (int i = 0; i < s->text_count; ++i) {
            const MMI_ID phrase = screen_texts[i].phrase;
            EXPECT_TRUE(phrase == 0 || std::strcmp(Phrase_text_lang(phrase, LANG_ENGLISH), "?") != 0)
                << id << " text " << i;
        }
        EXPECT_EQ(Unpack_screen_fields(screen_fields, SCREEN_FIELDS_MAX, s), s->field_count) << id;
        for (int i = 0; i < s->field_count; ++i) {
            const SCREEN_FIELD& f = screen_fields[i];
            EXPECT_LE(f.col + f.width, 40) << id;
            EXPECT_LE(f.row, 23) << id;
            // Every id a field names lies in the range of its slot.
            EXPECT_TRUE(f.cond_id == 0 || (f.cond_id >= MMI_COND_FIRST && f.cond_id <= MMI_COND_LAST));
            EXPECT_TRUE(f.get_id == 0 || (f.get_id >= MMI_GET_FIRST && f.get_id <= MMI_GET_LAST));
            EXPECT_TRUE(f.put_id == 0 || (f.put_id >= MMI_PUT_FIRST && f.put_id <= MMI_PUT_LAST));
            EXPECT_TRUE(f.target_id == 0 || Screen_record(f.target_id)) << id;
            if (f.type == FT_ST && f.phrase_id != 0) {
                EXPECT_STRNE(Phrase_text_lang(f.phrase_id, LANG_ENGLISH), "?") << id;
            }
        }
        with_content += s->field_count > 0 || s->text_count > 0;
    }
    EXPECT_GE(with_content, 15);
}
