// The argument array of the database calls: every entry is tagged as a number, a selection
// vector or bytes, and the engines read through an entry only when it is tagged as the pointer
// its marker wants.  Numbers from outside (a Session line, a link message) never become pointers.
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbsel.h"
#include "db_gen/pv.h"
#include "tests/support/db_fixture.h"
#include "host/host_console.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using DbArgs = QzDbTest;

// Numbers no selection vector or byte list lives at.
constexpr int32_t BOGUS_ADDRESSES[] = {4096, 1, 0x7fffffff, -1, -4096};
}

TEST_F(DbArgs, PackerTagsEachEntryByItsType)
{
    DIMS_VECTOR vec{};
    const uint8_t list[] = {1, 5};
    const char text[] = "OI%02d";
    const DB_ARGS a = Db_args(3, DB_IDX_VECTOR, vec, &vec, list, text, static_cast<const uint8_t*>(list));
    EXPECT_EQ(a.count, 7);
    const DB_ARG_TAG want[] = {DB_ARG_NUMBER, DB_ARG_NUMBER, DB_ARG_VECTOR, DB_ARG_VECTOR,
                               DB_ARG_BYTES,  DB_ARG_BYTES,  DB_ARG_BYTES};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(a.Tag(i), want[i]) << i;
    EXPECT_EQ(a.At(0), 3);
    EXPECT_EQ(a.Vector(2), &vec);
    EXPECT_EQ(a.Vector(3), &vec);
    EXPECT_EQ(a.Bytes(4), list);
    EXPECT_EQ(a.Bytes(5), reinterpret_cast<const uint8_t*>(text));
    // Each accessor answers only for its own kind of entry.
    EXPECT_EQ(a.At(2), 0);
    EXPECT_EQ(a.Vector(0), nullptr);
    EXPECT_EQ(a.Vector(4), nullptr);
    EXPECT_EQ(a.Bytes(2), nullptr);
    EXPECT_EQ(a.Bytes(1), nullptr);
    EXPECT_EQ(a.Vector(7), nullptr);   // past the end
    EXPECT_EQ(a.At(7), 0);
}

TEST_F(DbArgs, ArraysBuiltAtRunTimeKeepTheirTagsAndBound)
{
    DIMS_VECTOR vec{};
    DB_ARGS a{};
    EXPECT_TRUE(a.Add_number(static_cast<int32_t>(DB_IDX_VECTOR)));
    EXPECT_TRUE(a.Add_vector(&vec));
    EXPECT_EQ(a.Vector(1), &vec);
    while (a.count < DB_ARG_MAX)
        EXPECT_TRUE(a.Add_number(7));
    EXPECT_FALSE(a.Add_number(8));   // the sixteenth entry does not fit
    EXPECT_FALSE(a.Add_vector(&vec));
    EXPECT_EQ(a.count, DB_ARG_MAX);
    EXPECT_EQ(a.At(DB_ARG_MAX - 1), 7);
    EXPECT_EQ(a.Tag(DB_ARG_MAX - 1), DB_ARG_NUMBER);
}

// A number, nothing, or the wrong kind of pointer where a marker wants a selection vector or a
// byte list: the get is refused with "DIM", the default is returned, nothing is read through it.
TEST_F(DbArgs, GetRefusesANumberWhereAPointerBelongs)
{
    const int32_t word = rfct_defr_dripdown_interval;   // 5 x 40 words
    const int32_t dflt = parm_def[Db_parm_index(word)].default_value;
    pv::raw::rfct_defr_dripdown_interval(0, 0) = static_cast<uint16_t>(dflt + 1);
    for (int32_t bogus : BOGUS_ADDRESSES) {
        SCOPED_TRACE(bogus);
        EXPECT_EQ(Db_getval(word, DB_IDX_VECTOR, bogus), dflt);
        EXPECT_EQ(last_get_err, DB_DIM);
        EXPECT_EQ(Db_getval(word, DB_IDX_VECTOR_NTH, bogus, 1), dflt);
        EXPECT_EQ(last_get_err, DB_DIM);
        uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        EXPECT_EQ(Db_getb(out, digi_current_value, DB_IDX_POINT_BYTES, bogus), DB_DIM);
        EXPECT_EQ(out[0], 0);   // the default
        EXPECT_EQ(out[1], 0xAA);
        // After an assignment parameter the vector indexes the assignment.
        EXPECT_EQ(Db_getval(digi_current_value, rfct_mon_defr_oi, DB_IDX_VECTOR, bogus), 0);
        EXPECT_EQ(last_get_err, DB_DIM);
    }
    // A marker that ends the list.
    EXPECT_EQ(Db_getval(word, DB_IDX_VECTOR), dflt);
    EXPECT_EQ(last_get_err, DB_DIM);
    EXPECT_EQ(Db_getval(word, DB_IDX_VECTOR_NTH), dflt);
    EXPECT_EQ(last_get_err, DB_DIM);
    uint8_t b = 0xAA;
    EXPECT_EQ(Db_getb(&b, digi_current_value, DB_IDX_POINT_BYTES), DB_DIM);
    // The wrong kind of pointer: a byte list is no vector, a vector no byte list.
    DIMS_VECTOR vec{};
    vec[DK_SG] = 1;
    vec[DK_CT] = 1;
    const uint8_t list[] = {1, 1};
    EXPECT_EQ(Db_getval(word, DB_IDX_VECTOR, list), dflt);
    EXPECT_EQ(last_get_err, DB_DIM);
    EXPECT_EQ(Db_getb(&b, digi_current_value, DB_IDX_POINT_BYTES, vec), DB_DIM);
    // The same call with the vector passed as one reads the element.
    EXPECT_EQ(Db_getval(word, DB_IDX_VECTOR, vec), dflt + 1);
    EXPECT_EQ(last_get_err, DB_AOK);
}

TEST_F(DbArgs, PutRefusesANumberWhereAPointerBelongsAndWritesNothing)
{
    const int32_t word = rfct_defr_dripdown_interval;
    const int32_t idx = Db_parm_index(word);
    const size_t bytes = Db_parm_elements(idx) * parm_def[idx].elem_size;
    const std::vector<uint8_t> before(static_cast<const uint8_t*>(parm_def[idx].storage),
                                      static_cast<const uint8_t*>(parm_def[idx].storage) + bytes);
    const uint8_t digi_before = pv::digi_current_value(0);
    for (int32_t bogus : BOGUS_ADDRESSES) {
        SCOPED_TRACE(bogus);
        EXPECT_EQ(Db_putval(5, word, DB_IDX_VECTOR, bogus), DB_DIM);
        EXPECT_EQ(Db_putval(5, word, DB_IDX_VECTOR_NTH, bogus, 2), DB_DIM);
        EXPECT_EQ(Gl_putval(5, word, DB_IDX_VECTOR, bogus), DB_DIM);
        EXPECT_EQ(Db_putval(1, digi_current_value, DB_IDX_POINT_BYTES, bogus), DB_DIM);
    }
    EXPECT_EQ(Db_putval(5, word, DB_IDX_VECTOR), DB_DIM);
    EXPECT_EQ(Db_putval(5, word, DB_IDX_VECTOR_NTH), DB_DIM);
    EXPECT_EQ(Db_putval(1, digi_current_value, DB_IDX_POINT_BYTES), DB_DIM);
    EXPECT_EQ(Db_putdefault(word, DB_IDX_VECTOR, 4096), DB_DIM);
    EXPECT_EQ(std::memcmp(before.data(), parm_def[idx].storage, bytes), 0);
    EXPECT_EQ(pv::digi_current_value(0), digi_before);
    EXPECT_EQ(pv::erro_latest_result_code(), DB_DIM);
    EXPECT_GE(pv::erro_write_count(idx), 5);
}

// The unit link and the Session fill arrays at run time; a marker followed by a number that
// came from outside is refused at the engine, whatever forwarded it.
TEST_F(DbArgs, RunTimeArraysFromOutsideAreRefusedAtTheEngine)
{
    const uint32_t markers[] = {DB_IDX_VECTOR, DB_IDX_VECTOR_NTH, DB_IDX_POINT_BYTES};
    for (uint32_t marker : markers) {
        SCOPED_TRACE(marker);
        const int32_t pnum = marker == DB_IDX_POINT_BYTES ? digi_current_value : rfct_defr_dripdown_interval;
        DB_ARGS a{};
        a.Add_number(static_cast<int32_t>(marker));
        a.Add_number(4096);
        a.Add_number(1);
        int32_t v = 0;
        EXPECT_EQ(Db_get_core(DB_CALL_GETVAL, DB_INT, &v, pnum, a), DB_DIM);
        EXPECT_EQ(Db_put_core(DB_CALL_GL_PUTVAL, DB_INT, &v, pnum, a), DB_DIM);
        EXPECT_EQ(Db_selection_size_args(DB_INT, pnum, a), 0u);
        int32_t first[3], last[3];
        EXPECT_EQ(Db_selection_bounds_args(first, last, pnum, a), 0);
    }
}

TEST_F(DbArgs, TraceOfARefusedPointerPrintsNoVectorIndexes)
{
    Set_db_error_report_level(100);
    Console();
    Db_getval(rfct_defr_dripdown_interval, DB_IDX_VECTOR, 4096);
    const std::string line = Console();
    EXPECT_EQ(line.rfind("ERROR(DIM): rfct_defr_dripdown_interval", 0), 0u) << line;
    EXPECT_NE(line.find("GEIV(1311,0,0) ="), std::string::npos) << line;
    uint8_t b = 0;
    Db_getb(&b, digi_current_value, DB_IDX_POINT_BYTES, 4096);
    EXPECT_NE(Console().find(",BPLIST,{0}"), std::string::npos);
}
