/*
 * Checks the answers of Db_parm_info, question by question, together with the helpers for memory
 * and storage letters, list ids, unit texts and the date number. Expected values come either from
 * the parm_def table itself, read row by row, or from tables of cases written out in the tests.
 * Where a test needs bit patterns or lists of its own, it builds a row with Def_with and calls the
 * helper directly. Text questions go through Text_answer, which returns the text and passes the
 * result code back separately. The bound list tables outlive a single call, so the fixture clears
 * them after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "db/dbinfo.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "tests/support/fixture.h"
#include "host/host_clock.h"

namespace {

class DbInfo : public QzTest {
protected:
    void TearDown() override
    {
        // The arrays a test binds are its own locals. Unbinding here, even after a failed
        // assertion, lets the next test start with no tables bound.
        Db_bind_list_tables(nullptr, 0);
        QzTest::TearDown();
    }
};

// The row is value-initialised, so fields not passed in are zero or null. The ext pointer is
// stored as given, so what it points to must outlive the row.
PARM_DEF Def_with(uint8_t mem_class, uint8_t store_class, uint8_t type_row = 0,
                  const void* ext = nullptr)
{
    PARM_DEF def{};
    def.mem_class = mem_class;
    def.store_class = store_class;
    def.type_row = type_row;
    def.ext = ext;
    return def;
}

// The size may be at most 64, the length of the local buffer, and the question must write a
// terminated text, because the returned string is read up to the first zero byte.
std::string Text_answer(int32_t question, int32_t code, int32_t n, int32_t* result,
                        size_t size = 40)
{
    char buf[64];
    // Filling with 'x' makes a missing or misplaced terminator visible: the returned text would
    // run on into the x's instead of matching.
    memset(buf, 'x', sizeof buf);
    *result = Db_parm_info(question, code, n, buf, size);
    return std::string(buf);
}

TEST_F(DbInfo, NumericQuestionsAnswerTheRowsFields)
{
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
        const PARM_DEF& d = parm_def[row];
        SCOPED_TRACE(d.pnum);
        EXPECT_EQ(Db_parm_info(DBI_MIN, d.pnum), d.min_value);
        EXPECT_EQ(Db_parm_info(DBI_MAX, d.pnum), d.max_value);
        EXPECT_EQ(Db_parm_info(DBI_DEFAULT, d.pnum), d.default_value);
        EXPECT_EQ(Db_parm_info(DBI_MEM_LETTER, d.pnum), Db_memory_letter(d));
        EXPECT_EQ(Db_parm_info(DBI_STORE_LETTER, d.pnum), Db_storage_letter(d));
        EXPECT_EQ(Db_parm_info(DBI_TYPE_ROW, d.pnum), d.type_row);
        EXPECT_EQ(Db_parm_info(DBI_ELEM_TYPE, d.pnum), d.elem_type);
        EXPECT_EQ(Db_parm_info(DBI_POINT_ROLE, d.pnum), d.point_role);
        // The point kind is the one field here that is compared after a conversion; the two
        // letters are derived from the class bits, and the rest are the row's values as stored.
        EXPECT_EQ(Db_parm_info(DBI_POINT_KIND, d.pnum), Bdpt_kind_number(d.point_kind));
        EXPECT_EQ(Db_parm_info(DBI_ELEM_SIZE, d.pnum), d.elem_size);
        EXPECT_EQ(Db_parm_info(DBI_NUM_DIMS, d.pnum), d.num_dims);
        // Stops at the first row with a failure, so that one broken question does not report again
        // for every row of the table.
        if (::testing::Test::HasFailure())
            break;
    }
    // A float row answers its limits in tenths.
    EXPECT_EQ(Db_parm_info(DBI_MIN, rfsg_temp_target), parm_def[Db_parm_index(rfsg_temp_target)].min_value);
    EXPECT_EQ(Db_parm_info(DBI_ELEM_TYPE, rfsg_temp_target), DB_FLOAT);
}

// The bits are tried from the lowest up: 0x02 with 0x08 answers V because 0x02 comes first. Bits
// 0x20 and above pick no letter, which leaves K. The storage class is 0xff throughout to show that
// it plays no part.
TEST_F(DbInfo, MemoryLetterTakesTheFirstBitSet)
{
    struct Case {
        uint8_t mem;
        char letter;
    };
    const Case cases[] = {
        {0x01 | 0x02, 'R'}, {0x02 | 0x08, 'V'}, {0x04 | 0x10, 'H'}, {0x08, 'C'},
        {0x10, 'P'},        {0x00, 'K'},        {0x20 | 0x40 | 0x80, 'K'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Db_memory_letter(Def_with(c.mem, 0xff)), c.letter) << int(c.mem);
}

TEST_F(DbInfo, StorageLetterFollowsItsOrder)
{
    struct Case {
        uint8_t mem;
        uint8_t store;
        char letter;
    };
    const Case cases[] = {
        {0x20, 0x00, 'L'}, {0x20 | 0xc0, 0xef, 'L'}, {0x20, 0x10, 'l'}, {0x40 | 0x80, 0x1f, 'I'},
        {0x80, 0x1f, 'B'}, {0x00, 0x11, 'E'},        {0x00, 0x1a, 'F'}, {0x00, 0x18, 'S'},
        {0x00, 0x10, 'm'}, {0x1f, 0xe4, ' '},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Db_storage_letter(Def_with(c.mem, c.store)), c.letter)
            << int(c.mem) << " " << int(c.store);
}

TEST_F(DbInfo, LettersOfRealRows)
{
    // parm_addr is local to this unit and stored in place.
    EXPECT_EQ(Db_parm_info(DBI_MEM_LETTER, parm_addr), 'K');
    EXPECT_EQ(Db_parm_info(DBI_STORE_LETTER, parm_addr), 'L');
    // A runtime row answers R; a local heap row answers l.
    int runtime = 0, local_heap = 0;
    // Takes the first row of each sort from the table instead of naming one; 0 stands for not
    // found yet.
    for (const PARM_DEF& d : parm_def) {
        if ((d.mem_class & MEMC_R) && runtime == 0)
            runtime = d.pnum;
        if ((d.mem_class & MEMC_LOCAL) && (d.store_class & STORC_HEAP) && local_heap == 0)
            local_heap = d.pnum;
    }
    // Without these assertions a table lacking such a row would have the questions asked about
    // parameter 0.
    ASSERT_NE(runtime, 0);
    ASSERT_NE(local_heap, 0);
    EXPECT_EQ(Db_parm_info(DBI_MEM_LETTER, runtime), 'R');
    EXPECT_EQ(Db_parm_info(DBI_STORE_LETTER, local_heap), 'l');
}

TEST_F(DbInfo, UndefinedNumbersAndQuestions)
{
    for (int32_t pnum : {999, 1020, 9900, -5, 70000}) {
        SCOPED_TRACE(pnum);
        // Dimension 1 is a valid number, so the -1 comes from the undefined parameter and not from
        // the dimension.
        for (int32_t q = DBI_MIN; q <= DBI_DIM_KIND; ++q)
            EXPECT_EQ(Db_parm_info(q, pnum, 1), -1) << q;
        int32_t r = 0;
        EXPECT_EQ(Text_answer(DBI_NAME, pnum, 0, &r), "?????");
        EXPECT_EQ(r, -1);
        EXPECT_EQ(Text_answer(DBI_DIM_NAME, pnum, 1, &r), "?????");
        EXPECT_EQ(r, -1);
        // Both pointers start out non-null, so finding null afterwards proves that the call
        // cleared them as well as answering -1.
        void* storage = &r;
        EXPECT_EQ(Db_parm_info(DBI_STORAGE, pnum, 0, &storage, sizeof storage), -1);
        EXPECT_EQ(storage, nullptr);
        const void* ext = &r;
        EXPECT_EQ(Db_parm_info(DBI_EXT, pnum, 0, &ext, sizeof ext), -1);
        EXPECT_EQ(ext, nullptr);
    }
    // The parameter is a defined one, so here it is the question number alone that is refused.
    for (int32_t q : {0, 21, -1, 1000})
        EXPECT_EQ(Db_parm_info(q, parm_addr), -1) << q;
}

// A dimension the row does not have, but still within 1 to 3, answers count 1 and kind NONE. For
// rfct_mon_defr_oi the counts are 5, 40 and 1, so their product is still the 200 elements of the
// row.
TEST_F(DbInfo, DimensionQuestions)
{
    struct Case {
        int32_t pnum;
        int32_t n;
        int32_t count;
        int32_t kind;
        const char* name;
    };
    const Case cases[] = {
        {rfct_mon_defr_oi, 1, 5, DK_SG, "SG"},
        {rfct_mon_defr_oi, 2, 40, DK_CT, "CT"},
        {rfct_mon_defr_oi, 3, 1, DK_NONE, "NONE"},
        {dbsy_rco_bp_index, 1, 99, DK_RCOND, "RCOND"},
        {dbsy_rco_bp_index, 2, 9, DK_RCOMD, "RCOMD"},
        {dbsy_rco_bp_index, 3, 28, DK_DEVPT, "DEVPT"},
        {parm_addr, 1, 3400, DK_PARAM, "PARAM"},
        {parm_count, 1, 1, DK_NONE, "NONE"},
    };
    for (const Case& c : cases) {
        // Packs parameter and dimension into one number for the failure message; the last digit is
        // the dimension.
        SCOPED_TRACE(c.pnum * 10 + c.n);
        EXPECT_EQ(Db_parm_info(DBI_DIM_COUNT, c.pnum, c.n), c.count);
        EXPECT_EQ(Db_parm_info(DBI_DIM_KIND, c.pnum, c.n), c.kind);
        // Neither success (0) nor refusal (-1) is -2, so a result that was not set would show.
        int32_t r = -2;
        EXPECT_EQ(Text_answer(DBI_DIM_NAME, c.pnum, c.n, &r), c.name);
        EXPECT_EQ(r, 0);
    }
    EXPECT_EQ(Db_parm_info(DBI_NUM_DIMS, rfct_mon_defr_oi), 2);
    EXPECT_EQ(Db_parm_info(DBI_NUM_DIMS, dbsy_rco_bp_index), 3);
    EXPECT_EQ(Db_parm_info(DBI_NUM_DIMS, parm_count), 0);
    // A dimension number outside 1 to 3 is refused rather than read beyond the row.
    for (int32_t n : {0, 4, -1, 300}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Db_parm_info(DBI_DIM_COUNT, dbsy_rco_bp_index, n), -1);
        EXPECT_EQ(Db_parm_info(DBI_DIM_KIND, dbsy_rco_bp_index, n), -1);
        int32_t r = 0;
        EXPECT_EQ(Text_answer(DBI_DIM_NAME, dbsy_rco_bp_index, n, &r), "?????");
        EXPECT_EQ(r, -1);
    }
}

TEST_F(DbInfo, NameQuestionCopiesWithinTheBuffer)
{
    int32_t r = -2;
    EXPECT_EQ(Text_answer(DBI_NAME, parm_addr, 0, &r), "parm_addr");
    EXPECT_EQ(r, 0);
    EXPECT_EQ(Text_answer(DBI_NAME, end_of_db, 0, &r), "end_of_db");
    EXPECT_EQ(r, 0);
    EXPECT_EQ(Text_answer(DBI_NAME, rfct_mon_defr_oi, 0, &r), Db_parm_name(Db_parm_index(rfct_mon_defr_oi)));
    // Cut to the buffer and terminated.
    EXPECT_EQ(Text_answer(DBI_NAME, parm_addr, 0, &r, 5), "parm");
    EXPECT_EQ(r, 0);
    // The placeholder for an undefined number is cut by the same rule: three bytes hold two
    // question marks and the terminator, and the result stays -1.
    EXPECT_EQ(Text_answer(DBI_NAME, 999, 0, &r, 3), "??");
    EXPECT_EQ(r, -1);
    // One byte has room for the terminator only, so the text is empty.
    EXPECT_EQ(Text_answer(DBI_NAME, parm_addr, 0, &r, 1), "");
    // No buffer: nothing written, the answer is -1.
    EXPECT_EQ(Db_parm_info(DBI_NAME, parm_addr, 0, nullptr, 10), -1);
    char buf[4] = "abc";
    EXPECT_EQ(Db_parm_info(DBI_NAME, parm_addr, 0, buf, 0), -1);
    EXPECT_STREQ(buf, "abc");
}

TEST_F(DbInfo, StorageAndExtQuestions)
{
    void* storage = nullptr;
    EXPECT_EQ(Db_parm_info(DBI_STORAGE, parm_addr, 0, &storage, sizeof storage), 0);
    EXPECT_EQ(storage, static_cast<void*>(pv::ptr::parm_addr()));
    EXPECT_EQ(storage, parm_def[Db_parm_index(parm_addr)].storage);

    // Starting from a non-null address shows that null was really written. A row without an ext
    // answers 0 with null, which sets it apart from the -1 of an undefined number.
    const void* ext = &storage;
    EXPECT_EQ(Db_parm_info(DBI_EXT, parm_addr, 0, &ext, sizeof ext), 0);
    EXPECT_EQ(ext, nullptr);
    const PARM_DEF* with_ext = nullptr;
    for (const PARM_DEF& d : parm_def) {
        if (d.ext != nullptr) {
            with_ext = &d;
            break;
        }
    }
    ASSERT_NE(with_ext, nullptr);
    EXPECT_EQ(Db_parm_info(DBI_EXT, with_ext->pnum, 0, &ext, sizeof ext), 0);
    EXPECT_EQ(ext, with_ext->ext);

    // An out that cannot hold an address is left alone.
    uint32_t small = 0x12345678;
    // Four bytes are too few for an address on a 64-bit build; writing one would run past the
    // variable.
    EXPECT_EQ(Db_parm_info(DBI_STORAGE, parm_addr, 0, &small, sizeof small), -1);
    EXPECT_EQ(small, 0x12345678u);
    EXPECT_EQ(Db_parm_info(DBI_EXT, parm_addr, 0, nullptr, sizeof ext), -1);
}

// Trace codes are four characters wide, padded with a blank as in "GET ". Code 50 is the last one
// known. 0x10000 would turn into 0, and so into Db_get, if the code were cut to 16 bits before the
// range check.
TEST_F(DbInfo, CallNamesAndTraceCodes)
{
    struct Case {
        int32_t code;
        const char* name;
        const char* trace;
        int32_t result;
    };
    const Case cases[] = {
        {0, "Db_get", "GET ", 0},
        {8, "Db_gets_in_lang", "GESL", 0},
        {17, "Db_getbp", "GEBP", 0},
        {18, "Db_put", "PUT ", 0},
        {41, "81_put", "P81 ", 0},
        {50, "81_putfval", "P8FV", 0},
        {51, "Db_????", "????", -1},
        {-1, "Db_????", "????", -1},
        {0x10000, "Db_????", "????", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        int32_t r = -2;
        EXPECT_EQ(Text_answer(DBI_CALL_NAME, c.code, 0, &r), c.name);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(Text_answer(DBI_CALL_TRACE, c.code, 0, &r), c.trace);
        EXPECT_EQ(r, c.result);
    }
    for (int32_t code = 0; code < DB_CALL_COUNT; ++code) {
        int32_t r = -2;
        EXPECT_EQ(Text_answer(DBI_CALL_NAME, code, 0, &r), DB_CALL_NAME[code].name);
        EXPECT_EQ(Text_answer(DBI_CALL_TRACE, code, 0, &r), DB_CALL_NAME[code].trace);
    }
}

TEST_F(DbInfo, StatusNames)
{
    // The position in this array is the status code, so the order matters: BUFLEN stands at index
    // 12.
    const char* const names[] = {"AOK",    "AOKDON", "PNUM",   "DIM",    "OFFS",
                                 "TYPE",   "VAL",    "BYTES",  "BPCNFG", "BPALLO",
                                 "BPPNUM", "GLPUT",  "BUFLEN", "LSTLEN", "LSTORD",
                                 "FILE",   "LDFMT",  "CRITER", "DB"};
    for (int32_t code = 0; code < 19; ++code) {
        int32_t r = -2;
        EXPECT_EQ(Text_answer(DBI_STATUS_NAME, code, 0, &r), names[code]);
        EXPECT_EQ(r, 0);
    }
    int32_t r = -2;
    // Asking by the constant ties DB_BUFLEN to its place in the list, which the loop over plain
    // numbers cannot do.
    EXPECT_EQ(Text_answer(DBI_STATUS_NAME, DB_BUFLEN, 0, &r), "BUFLEN");
    EXPECT_EQ(r, 0);
    for (int32_t code : {19, -1, 255}) {
        EXPECT_EQ(Text_answer(DBI_STATUS_NAME, code, 0, &r), "??????") << code;
        EXPECT_EQ(r, -1);
    }
}

// For type row 5 the ext is a list of ids ended by 0, and n counts from 1. An n outside the list
// is brought to its nearest end: with three ids, 7 gives the third and -4 the first. An empty list
// or a null ext gives 0.
TEST_F(DbInfo, ListIdOfOneListPerElement)
{
    const uint16_t three[] = {7400, 7401, 7402, 0};
    const uint16_t one[] = {7500, 0};
    const uint16_t none[] = {0};
    struct Case {
        const uint16_t* ids;
        int32_t n;
        uint16_t id;
    };
    const Case cases[] = {
        {three, 1, 7400}, {three, 2, 7401}, {three, 3, 7402}, {three, 7, 7402},
        {three, 0, 7400}, {three, -4, 7400}, {one, 1, 7500}, {one, 9, 7500}, {none, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Db_list_id_of_def(Def_with(0, 0, 5, c.ids), c.n), c.id) << c.n;
    EXPECT_EQ(Db_list_id_of_def(Def_with(0, 0, 5, nullptr), 1), 0);
}

// For type row 4 the ext is the address of a table, and the id is DB_LIST_ID_FIRST plus the
// position at which that address is bound. Only the addresses of the three dummy tables matter,
// not their contents.
TEST_F(DbInfo, ListIdOfOneListIsFoundInTheMmiTables)
{
    static const int tables[3] = {};
    const void* bound[DB_LIST_ID_COUNT + 5] = {};
    bound[10] = &tables[0];
    bound[5] = &tables[1];
    bound[200] = &tables[1];
    bound[DB_LIST_ID_COUNT] = &tables[2];   // beyond the last id: never read

    PARM_DEF def0 = Def_with(0, 0, 4, &tables[0]);
    PARM_DEF def1 = Def_with(0, 0, 4, &tables[1]);
    PARM_DEF def2 = Def_with(0, 0, 4, &tables[2]);
    // Nothing bound yet: no list id.
    EXPECT_EQ(Db_list_id_of_def(def0, 1), 0);

    Db_bind_list_tables(bound, DB_LIST_ID_COUNT + 5);
    EXPECT_EQ(Db_list_id_of_def(def0, 1), DB_LIST_ID_FIRST + 10);
    EXPECT_EQ(Db_list_id_of_def(def1, 1), DB_LIST_ID_FIRST + 200);   // the last id wins
    EXPECT_EQ(Db_list_id_of_def(def2, 1), 0);
    // Most bound positions are null, so a null ext must not be matched against them.
    EXPECT_EQ(Db_list_id_of_def(Def_with(0, 0, 4, nullptr), 1), 0);
    // Any other data-type row has no list id, whatever its ext.
    EXPECT_EQ(Db_list_id_of_def(Def_with(0, 0, 0, &tables[0]), 1), 0);

    // With six entries only positions 0 to 5 are visible, so the second table is now found at 5
    // and no longer at 200.
    Db_bind_list_tables(bound, 6);
    EXPECT_EQ(Db_list_id_of_def(def1, 1), DB_LIST_ID_FIRST + 5);
    Db_bind_list_tables(nullptr, 0);
    EXPECT_EQ(Db_list_id_of_def(def0, 1), 0);
}

TEST_F(DbInfo, ListIdOfRealRows)
{
    EXPECT_EQ(Db_list_id_of(999, 1), 0);
    EXPECT_EQ(Db_list_id_of(parm_addr, 1), 0);
    // Rows of the two list types must give the same id by parameter number as by row; rows of
    // other types must give 0.
    for (const PARM_DEF& d : parm_def) {
        if (d.type_row != 4 && d.type_row != 5)
            EXPECT_EQ(Db_list_id_of(d.pnum, 1), 0) << d.pnum;
        else
            EXPECT_EQ(Db_list_id_of(d.pnum, 2), Db_list_id_of_def(d, 2)) << d.pnum;
    }
}

TEST_F(DbInfo, UnitCodeTexts)
{
    const char* const texts[] = {"",     "psi",   "bar",   "degf", "degc", "percent", "ppm",
                                 "v",    "amp",   "kw",    "kwh",  "hz",   "gpm",     "fps",
                                 "ph",   "degfd", "defcd", "min",  "hr",   "sec",     "fc",
                                 "lpm",  "lps",   "hp",    "rpm"};
    for (int32_t code = 0; code < 25; ++code)
        EXPECT_STREQ(Unit_code_text(code), texts[code]) << code;
    // A code out of range gives the same empty text as code 0, never a null pointer, so the text
    // alone does not tell the two apart.
    for (int32_t code : {25, -1, 255, -100000})
        EXPECT_STREQ(Unit_code_text(code), "") << code;
}

// The number is month * 10000 + day * 100 + the last two digits of the year: 9 December 2026 is
// 120000 + 900 + 26 = 120926. A month below 10 gives only five digits, as in 30126.
TEST_F(DbInfo, TodayNumber)
{
    struct Case {
        int year, month, day;
        int32_t number;
    };
    const Case cases[] = {
        {2026, 12, 9, 120926}, {2000, 1, 1, 10100}, {2099, 12, 31, 123199}, {2026, 3, 1, 30126},
    };
    for (const Case& c : cases) {
        struct tm t {};
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        // Noon, with daylight saving left for mktime to settle, keeps an hour's shift from moving
        // the time into a neighbouring day.
        t.tm_hour = 12;
        t.tm_isdst = -1;
        Host_clock_use_virtual(Host_tick_ms(), static_cast<int64_t>(mktime(&t)));
        EXPECT_EQ(Db_today_number(), c.number) << c.year << "-" << c.month << "-" << c.day;
    }
}

}  // namespace
