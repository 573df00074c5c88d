/*
 * Checks how single fields of byte-packed records are read, written, turned around and traced
 * through descriptors that give offset, size, type, shift and mask. The first tests lay out a
 * small byte array and its descriptors by hand, call the Db_array functions on them and compare
 * both the returned value and the raw bytes. The later ones take their layouts from the parameter
 * definition table, so they also pin that table: which parameters have a layout and how its fields
 * share the element. Values follow one rule throughout: tenths are scaled by ten, and halves round
 * away from zero.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "db/dbarray.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "host/host_console.h"
#include "tests/support/db_fixture.h"

namespace {

using DbArray = QzDbTest;

// Builds a descriptor for the hand-made records; the members set to 0 here play no part in the
// tests. A mask of 0 stands for a field that owns its whole bytes.
constexpr ARRAY_FIELD Field(uint8_t offset, uint8_t size, uint8_t type, uint8_t shift = 0,
                            uint16_t mask = 0)
{
    return ARRAY_FIELD{offset, size, 0, type, 0, shift, mask};
}

// Copies the bytes because fields need not be aligned: the 4-byte tenths at offset 6 could not be
// stored through an int32_t pointer. Callers name T explicitly, since it decides how many bytes
// are written.
template <class T>
void Place(uint8_t* rec, int offset, T v)
{
    std::memcpy(rec + offset, &v, sizeof v);
}

TEST_F(DbArray, ReadsEveryFieldType)
{
    struct Case {
        ARRAY_FIELD f;
        int32_t as_int;
        float as_float;
    };
    // Record: tenths -25 at 0, tenths 25 at 2, word 0xfffe at 4, 4-byte tenths -12345 at 6,
    // int -7 at 10, byte 0xa5 at 14, text "ab" at 15.
    uint8_t rec[20] = {};
    Place<int16_t>(rec, 0, -25);
    Place<int16_t>(rec, 2, 25);
    Place<uint16_t>(rec, 4, 0xfffe);
    Place<int32_t>(rec, 6, -12345);
    Place<int32_t>(rec, 10, -7);
    rec[14] = 0xa5;
    // Three bytes, so that the terminator behind "ab" belongs to the text field.
    std::memcpy(rec + 15, "ab", 3);
    // A masked field is cut out first and shifted down afterwards: 0xa5 with mask 0xf0 and shift 4
    // gives 0xa0, then 0xa. Whole numbers taken from tenths round halves away from zero, so -25
    // reads as -3 and 25 as 3. Text and the unlisted type 6 read as 0.
    const Case cases[] = {
        {Field(0, 2, AF_TENTHS), -3, -2.5f},
        {Field(2, 2, AF_TENTHS), 3, 2.5f},
        {Field(4, 2, AF_WORD), 65534, 65534.0f},
        {Field(4, 2, AF_SWORD), -2, -2.0f},
        {Field(6, 4, AF_TENTHS), -1235, -1234.5f},
        {Field(10, 4, AF_INT), -7, -7.0f},
        {Field(14, 1, AF_BYTE), 0xa5, 165.0f},
        {Field(14, 1, AF_BYTE, 4, 0xf0), 0xa, 10.0f},
        {Field(14, 1, AF_BYTE, 0, 0x0f), 0x5, 5.0f},
        {Field(14, 1, AF_BYTE, 2, 0x04), 1, 1.0f},
        {Field(4, 2, AF_SWORD, 8, 0xff00), 0xff, 255.0f},   // masked: no sign
        {Field(15, 3, AF_TEXT), 0, 0.0f},
        {Field(15, 3, 6), 0, 0.0f},
    };
    for (const Case& c : cases) {
        // The int{} keeps the streamed uint8_t members from printing as characters.
        SCOPED_TRACE(testing::Message()
                     << "offset " << int{c.f.offset} << " type " << int{c.f.field_type});
        EXPECT_EQ(Db_array_get_int(rec, &c.f), c.as_int);
        EXPECT_FLOAT_EQ(Db_array_get_float(rec, &c.f), c.as_float);
    }
}

// A write scales to the field before it rounds: 21.45 becomes 214.5 tenths and is stored as 215,
// while the whole number 21 becomes 210.
TEST_F(DbArray, WritesBringTheValueToTheFieldsScale)
{
    const ARRAY_FIELD tenths = Field(0, 2, AF_TENTHS);
    const ARRAY_FIELD tenths4 = Field(2, 4, AF_TENTHS);
    const ARRAY_FIELD byte = Field(6, 1, AF_BYTE);
    const ARRAY_FIELD sword = Field(7, 2, AF_SWORD);
    uint8_t rec[10] = {};
    // Reads through a copy because the signed word below lies at the odd offset 7.
    auto i16 = [&](int off) { int16_t v; std::memcpy(&v, rec + off, 2); return v; };

    EXPECT_EQ(Db_array_set_float(21.45f, rec, &tenths), DB_AOK);
    EXPECT_EQ(i16(0), 215);
    EXPECT_EQ(Db_array_set_float(-21.45f, rec, &tenths), DB_AOK);
    EXPECT_EQ(i16(0), -215);
    EXPECT_EQ(Db_array_set_int(21, rec, &tenths), DB_AOK);
    EXPECT_EQ(i16(0), 210);
    // Stored as -3000000 tenths, which needs the 4-byte field; reading divides by ten again.
    EXPECT_EQ(Db_array_set_int(-300000, rec, &tenths4), DB_AOK);
    EXPECT_EQ(Db_array_get_int(rec, &tenths4), -300000);
    EXPECT_EQ(i16(0), 210);                       // the neighbour is untouched

    EXPECT_EQ(Db_array_set_float(2.5f, rec, &byte), DB_AOK);
    EXPECT_EQ(rec[6], 3);
    EXPECT_EQ(Db_array_set_int(0x1ff, rec, &byte), DB_AOK);   // narrowed to the byte
    EXPECT_EQ(rec[6], 0xff);
    EXPECT_EQ(Db_array_set_float(-2.5f, rec, &sword), DB_AOK);
    EXPECT_EQ(i16(7), -3);
    // The value stops at 0x7fffffff, whose low 16 bits 0xffff read back as -1.
    EXPECT_EQ(Db_array_set_float(1e20f, rec, &sword), DB_AOK);  // held at 32 bits, then narrowed
    EXPECT_EQ(i16(7), -1);
}

// A masked write shifts the value up, drops what falls outside the mask and keeps the other bits
// of the byte. Example: 0x1f shifted by 4 is 0x1f0, masked 0xf0, and with the old low half of 0xa5
// the byte becomes 0xf5.
TEST_F(DbArray, MaskedWritesKeepTheNeighbouringBits)
{
    struct Case {
        uint8_t before;
        uint8_t shift;
        uint16_t mask;
        int32_t value;
        uint8_t after;
    };
    const Case cases[] = {
        {0x81, 2, 0x04, 1, 0x85},
        {0x85, 2, 0x04, 0, 0x81},
        {0x81, 2, 0x04, 3, 0x85},   // the bit above the flag stays clear
        {0xa5, 4, 0xf0, 0x1f, 0xf5},
        {0xa5, 0, 0x0f, 0x13, 0xa3},
        {0xa5, 0, 0x0f, -1, 0xaf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int{c.before} << " mask " << c.mask
                                        << " value " << c.value);
        // The bytes on both sides show whether a one-byte field was written wider than its size.
        uint8_t rec[3] = {0x11, c.before, 0x22};
        const ARRAY_FIELD f = Field(1, 1, AF_BYTE, c.shift, c.mask);
        EXPECT_EQ(Db_array_set_int(c.value, rec, &f), DB_AOK);
        EXPECT_EQ(rec[1], c.after);
        EXPECT_EQ(rec[0], 0x11);
        EXPECT_EQ(rec[2], 0x22);
        // The integer write has already changed the byte, so it is put back before the float
        // write, which must give the same result.
        rec[1] = c.before;
        EXPECT_EQ(Db_array_set_float(static_cast<float>(c.value), rec, &f), DB_AOK);
        EXPECT_EQ(rec[1], c.after);
    }
}

// Both setters refuse such a field with DB_TYPE before touching the record, so the fill pattern
// has to survive the three calls.
TEST_F(DbArray, TextAndUnknownFieldsAreNotWritten)
{
    uint8_t rec[8];
    std::memset(rec, 0x5a, sizeof rec);
    const ARRAY_FIELD text = Field(0, 8, AF_TEXT);
    const ARRAY_FIELD odd = Field(0, 2, 9);
    EXPECT_EQ(Db_array_set_int(1, rec, &text), DB_TYPE);
    EXPECT_EQ(Db_array_set_float(1.0f, rec, &text), DB_TYPE);
    EXPECT_EQ(Db_array_set_int(1, rec, &odd), DB_TYPE);
    for (uint8_t b : rec) EXPECT_EQ(b, 0x5a);
}

TEST_F(DbArray, SwapTurnsNumberFieldsAround)
{
    const ARRAY_FIELD fields[] = {
        Field(0, 2, AF_WORD), Field(2, 4, AF_INT), Field(6, 1, AF_BYTE), Field(7, 2, AF_TENTHS),
        Field(9, 4, AF_TENTHS), Field(13, 3, AF_TEXT), Field(16, 2, AF_SWORD),
    };
    const ARRAY_LAYOUT layout{fields, 7};
    const uint8_t orig[18] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 'a', 'b', 0, 17, 18};
    // Numbers of two and four bytes are reversed within their own field; the single byte at 6 and
    // the text at 13 stay as they are.
    const uint8_t swapped[18] = {2, 1, 6, 5, 4, 3, 7, 9, 8, 13, 12, 11, 10, 'a', 'b', 0, 18, 17};
    uint8_t rec[18];
    std::memcpy(rec, orig, sizeof rec);
    EXPECT_EQ(Db_array_swap_bytes(rec, &layout, 18), DB_AOK);
    EXPECT_EQ(0, std::memcmp(rec, swapped, sizeof rec));
    // Swapping twice must restore the record, so one function serves both directions.
    EXPECT_EQ(Db_array_swap_bytes(rec, &layout, 18), DB_AOK);
    EXPECT_EQ(0, std::memcmp(rec, orig, sizeof rec));

    // A short length stops before the first field that does not fit.
    EXPECT_EQ(Db_array_swap_bytes(rec, &layout, 5), DB_AOK);
    // With length 5 the word at 0 fits, but the int at 2 would end at 6, so nothing from byte 2 on
    // moves.
    const uint8_t head[18] = {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 'a', 'b', 0, 17, 18};
    EXPECT_EQ(0, std::memcmp(rec, head, sizeof rec));

    EXPECT_EQ(Db_array_swap_bytes(rec, nullptr, 18), DB_TYPE);
}

// Shared bytes make a running sum of field sizes useless as an end test: eight relay flags and
// seven tenths already add up to 22, so the eighth tenths field at offset 14 would be left out.
// The end of the field itself has to be compared with the length.
TEST_F(DbArray, SwapReachesEveryFieldOfARecordWithSharedBytes)
{
    // The rooftop record lists 37 bytes of descriptors for 22 bytes of record; the last
    // temperature (offset 14) must turn around with the rest.
    uint8_t rec[22];
    for (int i = 0; i < 22; ++i) rec[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(Db_array_swap_bytes(rec, &rtc_current_value_layout, 22), DB_AOK);
    for (int off = 0; off < 16; off += 2) {
        EXPECT_EQ(rec[off], off + 1) << off;
        EXPECT_EQ(rec[off + 1], off) << off;
    }
    // These bytes hold flags and halves; being listed several times must not change them.
    for (int off = 16; off < 22; ++off) EXPECT_EQ(rec[off], off);
}

TEST_F(DbArray, LayoutsReachTheDefinitionTable)
{
    // Two parameters may share one layout, and a parameter that is no array gives null.
    EXPECT_EQ(Db_array_layout(rtc_init_sched), &schedule_record_layout);
    EXPECT_EQ(Db_array_layout(rtc_init_damp_sched), &schedule_record_layout);
    EXPECT_EQ(Db_array_layout(octl_rtc_current_value), &rtc_current_value_layout);
    EXPECT_EQ(Db_array_layout(syst_mmiunits_pres), nullptr);
    // Every array parameter has a layout, its fields lie inside the element and, but for the
    // flags and halves that share a byte, cover every byte once: the stream turns each record
    // around by it.
    int arrays = 0;
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        const PARM_DEF& d = parm_def[i];
        const ARRAY_LAYOUT* lay = Db_array_layout(d.pnum);
        if (d.elem_type != DB_ARRAY) {
            EXPECT_EQ(lay, nullptr) << d.pnum;
            continue;
        }
        ++arrays;
        // Stops the test here, because the layout is dereferenced below.
        ASSERT_NE(lay, nullptr) << Db_parm_name(i);
        uint8_t covered[64] = {};
        // Masked fields add 0 to the coverage, so flags may share a byte, while two unmasked
        // fields on one byte give 2 and fail.
        for (uint32_t k = 0; k < lay->count; ++k) {
            const ARRAY_FIELD& f = lay->fields[k];
            EXPECT_LE(f.offset + f.size, d.elem_size) << d.pnum << " field " << k;
            for (int b = f.offset; b < f.offset + f.size && b < 64; ++b)
                covered[b] += f.mask == 0 ? 1 : 0;
        }
        for (int b = 0; b < d.elem_size; ++b)
            EXPECT_LE(covered[b], 1) << Db_parm_name(i) << " byte " << b;
    }
    // Pins the number of array parameters; adding one to the definition table means changing this
    // count as well.
    EXPECT_EQ(arrays, 43);
}

TEST_F(DbArray, TracePrintsRecordsWithTheirFields)
{
    Set_db_error_report_level(50);
    // The monitor level is kept per parameter index, so the second parameter below needs its own
    // entry raised before its get.
    pv::raw::syst_param_monitor_level(Db_parm_index(hist_sram_heap_info)) = 50;
    uint8_t rec[8] = {};
    Place<int32_t>(rec, 0, 300);
    Place<uint16_t>(rec, 4, 7);
    Place<uint16_t>(rec, 6, 2);
    // Takes the earlier output away, since the comparison after the put is with the exact text.
    Console();
    ASSERT_EQ(Db_puta(rec, hist_sram_heap_info, 3), DB_AOK);
    // The raw bytes come first and the decoded fields follow in parentheses: 300 is 0x012c, hence
    // 44 1 0 0.
    EXPECT_EQ(Console(), "hist_sram_heap_info              PUTA(9023,3) = 44 1 0 0 7 0 2 0( 300 7 2 )\n");
    pv::raw::syst_param_monitor_level(Db_parm_index(octl_59_current_value)) = 50;
    uint8_t node[18] = {};
    Place<int16_t>(node, 0, -25);
    node[6] = 3;
    Db_geta(node, octl_59_current_value, DB_IDX_POINT, 1);
    // The -2.5 and the 3 placed in the buffer must not appear: the trace shows the element that
    // the get copied over them.
    EXPECT_NE(Console().find("( 0.0 0.0 0.0 0 0 0 0 0.0 0.0 0.0 0.0 )"), std::string::npos);
}

TEST_F(DbArray, RooftopRecordReadsByScreenRow)
{
    uint8_t rec[22] = {};
    Place<int16_t>(rec, 0, 455);     // zone 1 humidity 45.5 %
    Place<int16_t>(rec, 14, -25);    // return temperature -2.5 F
    rec[16] = 0x3c;                  // fan stage 3, cool 1 stage 12
    rec[20] = 0x45;                  // HVAC state 4, inputs 1 and 3
    rec[21] = 0x82;                  // relays 2 and 8
    const ARRAY_FIELD* f = rtc_current_value_layout.fields;
    ASSERT_EQ(rtc_current_value_layout.count, 29u);
    // Row k + 1 of the screen is field k. The halves of 0x3c give 3 and 12; 0x45 gives state 4 and
    // input bits 0101; 0x82 sets the bits of relays 2 and 8.
    const int32_t expect[29] = {0, 1, 0, 0, 0, 0, 0, 1,     // rows 1-8 relays
                                46, 0, 0, 0, 0, 0, 0, -3,   // rows 9-16 tenths, rounded
                                1, 0, 1, 0,                 // rows 17-20 inputs
                                4,                          // row 21 state
                                3, 12, 0, 0, 0, 0, 0, 0};   // rows 22-29 stage halves
    for (int k = 0; k < 29; ++k)
        EXPECT_EQ(Db_array_get_int(rec, &f[k]), expect[k]) << "row " << k + 1;
    EXPECT_FLOAT_EQ(Db_array_get_float(rec, &f[8]), 45.5f);
    EXPECT_EQ(f[8].data_type, DBT_F2PCT);
    EXPECT_EQ(f[15].data_type, DBT_F2DEGF);

    // Replaces the high half of 0x3c and leaves the cool stage in the low half, giving 0x9c.
    EXPECT_EQ(Db_array_set_int(9, rec, &f[21]), DB_AOK);    // fan stage 9
    EXPECT_EQ(rec[16], 0x9c);
}

}  // namespace
