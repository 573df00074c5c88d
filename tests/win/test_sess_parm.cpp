// The Session's parameter commands: get and put families, "GETBP", "CHECKBP", "PIDX", "DIMLIST".
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "flash/textread.h"
#include "tests/support/db_fixture.h"
#include "host/host_console.h"
#include "host/host_msgbox.h"
#include "win/sess_parm.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
// One recorded message box. The flags are kept beside the text because the tests also check which
// icon was asked for.
struct BOX {
    uint32_t flags;
    std::string text;
};
std::vector<BOX> boxes;

int Record_box(HOST_WINDOW, uint32_t flags, const char*, const char* text)
{
    // A null text is stored as an empty string, since building a std::string from a null pointer
    // is undefined.
    boxes.push_back(BOX{flags, text ? text : ""});
    return IDOK;
}

// handled tells whether the word belongs to this command family, result is what the command
// returned. The two are independent, and result can be true even when the database refused the
// call.
struct RUN {
    bool handled;
    bool result;
};

// Runs one command line as the interpreter does: the first word, upper-cased, is the command.
RUN Cmd(const char* line)
{
    // Being static, the reader is shared by all calls; Text_reader_init sets it up again for each
    // line.
    static TEXT_READER reader;   // large: kept off the stack
    std::string text = line;
    Text_reader_init(&reader, -1, text.c_str());
    EXPECT_NE(Text_read_line(&reader), 0);
    // Room for 50 characters and the ending zero. The array starts out all zero and the loop stops
    // at 50, so the word is ended even when a longer token is cut.
    char word[51] = "";
    const char* w = Text_next_token(&reader);
    for (size_t i = 0; w[i] && i < 50; ++i)
        word[i] = static_cast<char>(w[i] >= 'a' && w[i] <= 'z' ? w[i] - 'a' + 'A' : w[i]);
    // handled starts as false, so a command function that leaves it untouched counts as not having
    // recognised the word.
    RUN r{false, false};
    r.result = Sess_parm_command(word, &reader, &r.handled);
    return r;
}

// The first parameter whose definition passes the test: rows without change action, get hook or
// point role, so that writes are plain.
int32_t Find_parm(const std::function<bool(const PARM_DEF&)>& test)
{
    // Takes the first match in table order, so the choice is the same in every run with the same
    // table. The result is -1 when nothing fits, which SetUp turns into a failure.
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        const PARM_DEF& d = parm_def[i];
        if (!d.change_action && !d.get_hook && d.point_role == POINT_ROLE_NONE && test(d))
            return d.pnum;
    }
    return -1;
}

// Number of elements along dimension k, counted from 0. k must be below num_dims, which is why the
// searches in SetUp test num_dims before they call this.
int32_t Dims(const PARM_DEF& d, int k) { return dim_kind[d.dim_kind[k]].count; }

// For defined numbers only: an unknown one gives a negative index, which would reach in front of
// the table.
const PARM_DEF& Def(int32_t pnum) { return parm_def[Db_parm_index(pnum)]; }

// The tests work on parameters picked by their properties and not by fixed numbers, so they
// survive a renumbering of the definitions. SetUp finds one parameter per data type and stops the
// test if one is absent.
class SessParm : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        boxes.clear();
        Host_set_message_box(Record_box);
        // The selection vector is global and some tests change it, so it is cleared before each
        // one.
        cur_dim = DIMS_VECTOR{};
        // An int array of ten elements, a byte scalar that takes 44, a text array of two or more
        // elements, a record, a float.
        p_int10 = Find_parm([](const PARM_DEF& d) {
            return d.elem_type == DB_INT && d.num_dims == 1 && Dims(d, 0) == 10 &&
                   d.min_value <= 1 && d.max_value >= 2;
        });
        p_byte = Find_parm([](const PARM_DEF& d) {
            // 44 is what remains of 300 in a byte, and the range must admit it for the precision
            // test to store it.
            return d.elem_type == DB_BYTE && d.num_dims == 0 && d.min_value <= 44 &&
                   d.max_value >= 44 && !d.ext;
        });
        p_text = Find_parm([](const PARM_DEF& d) {
            // Three elements are needed because the text test writes RANGE 1 3, and eight bytes
            // leave room for its short words with their ending zero.
            return d.elem_type == DB_STRING && d.num_dims == 1 && Dims(d, 0) >= 3 && d.elem_size >= 8;
        });
        p_rec4 = Find_parm([](const PARM_DEF& d) {
            // The upper limit of 64 matches the buffer into which the array test reads one
            // element.
            return d.elem_type == DB_ARRAY && d.elem_size >= 2 && d.elem_size <= 64 && d.num_dims >= 1 &&
                   Dims(d, 0) >= 2;
        });
        p_float = Find_parm([](const PARM_DEF& d) {
            return d.elem_type == DB_FLOAT && d.num_dims == 0 && d.min_value <= 0 && d.max_value >= 100;
        });
        ASSERT_GT(p_int10, 0);
        ASSERT_GT(p_byte, 0);
        ASSERT_GT(p_text, 0);
        ASSERT_GT(p_rec4, 0);
        ASSERT_GT(p_float, 0);
    }
    void TearDown() override
    {
        Host_set_message_box(nullptr);
        QzDbTest::TearDown();
    }
    static std::string Name(int32_t pnum) { return Db_parm_name(Db_parm_index(pnum)); }
    // Fills the parameter number into a command or an expected text. The format may hold one %d at
    // most; one without it, such as "GETI", works too, since surplus arguments are ignored. The
    // result is cut at 255 characters.
    static std::string Line(const char* fmt, int32_t pnum)
    {
        char buf[256];
        std::snprintf(buf, sizeof buf, fmt, pnum);
        return buf;
    }
    // Joins the recorded texts, each followed by "|", and empties the list. A second call
    // therefore reports only newer boxes, and an empty string means there were none.
    static std::string Boxes()
    {
        std::string s;
        for (const BOX& b : boxes)
            s += b.text + "|";
        boxes.clear();
        return s;
    }
    int32_t p_int10 = -1, p_byte = -1, p_text = -1, p_rec4 = -1, p_float = -1;
};

// Counts line ends, so a last line without '\n' is not included.
int Count_lines(const std::string& s)
{
    int n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}
}

TEST_F(SessParm, WordsOfOtherFamiliesAreNotHandled)
{
    // These are near misses: known words with a letter or prefix too many, or commands that sound
    // related. None may be claimed, and none may show a box, since another family might still take
    // the word.
    for (const char* line : {"GETBPX 1", "AGETBP 1", "GETVALUE 1", "PUTDEFAULTS 1", "VARS", "81PUTBB 1"}) {
        const RUN r = Cmd(line);
        EXPECT_FALSE(r.handled) << line;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SessParm, GetPrintsTheDatabaseTraceLineOnce)
{
    ASSERT_EQ(Db_putval(7, p_int10, 3), DB_AOK);
    Console();
    // No type letter is given, yet the trace must read GETI: for an int parameter the plain GET
    // makes the integer call.
    const RUN r = Cmd(Line("GET %d 3", p_int10).c_str());
    EXPECT_TRUE(r.handled);
    EXPECT_TRUE(r.result);
    const std::string out = Console();
    EXPECT_NE(out.find(Name(p_int10)), std::string::npos) << out;
    EXPECT_NE(out.find(Line("GETI(%d,3) = 7", p_int10)), std::string::npos) << out;
    EXPECT_EQ(Count_lines(out), 1);

    // With the report level on, the engine traces by itself and the command adds nothing.
    Set_db_error_report_level(500);
    // One line and not two shows that the command leaves the printing to the engine while the
    // level is on.
    EXPECT_TRUE(Cmd(Line("GETI %d 3", p_int10).c_str()).result);
    EXPECT_EQ(Count_lines(Console()), 1);
    EXPECT_TRUE(Cmd(Line("PUTI %d 3 = 8", p_int10).c_str()).result);
    EXPECT_EQ(Count_lines(Console()), 1);
    // The level is set back to 0, as the other tests count on the command printing its own trace.
    Set_db_error_report_level(0);
}

TEST_F(SessParm, TypeLetterSelectsTheCall)
{
    struct CASE {
        const char* word;
        const char* trace;   // four-letter trace code of the call made
    };
    const CASE cases[] = {
        {"GET", "GETI("},  {"GETB", "GETB("},   {"GETW", "GETW("},  {"GETF", "GETF("},
        {"GETT", "GETT("}, {"GETA", "GETA("},   {"GETVAL", "GEIV("}, {"GETFVAL", "GEFV("},
        {"AGET", "AGEI("}, {"AGETB", "AGEB("},  {"CGETF", "CGEF("},
    };
    for (const CASE& c : cases) {
        char line[64];
        std::snprintf(line, sizeof line, "%s %d 1", c.word, p_int10);
        const RUN r = Cmd(line);
        EXPECT_TRUE(r.handled && r.result) << line;
        const std::string out = Console();
        EXPECT_NE(out.find(c.trace), std::string::npos) << line << ": " << out;
    }
    EXPECT_TRUE(boxes.empty()) << Boxes();
}

TEST_F(SessParm, BadTypeLettersShowTheFamilySyntax)
{
    const std::string get_syntax =
        "Syntax:  [A|C]GET[B|W|F|T|I|S|A]  param_num  dimension_info..         or   GET[F]VAL"
        "           param_num  dimension_info..\n";
    const std::string put_syntax =
        "Syntax:     [GL|81]PUT[B|W|F|T|I|S|A]  param_num  dimen_info.. = value(s)\n"
        "         or [GL|81]PUT[F]VAL           param_num  dimen_info.. = value\n"
        "         or         FORCEVAL           param_num  dimen_info.. = value\n"
        "         or        PUTDEFAULT          param_num  dimen_info..";
    // A letter that is valid for plain GET need not be valid with a prefix: W is accepted in GETW
    // but refused in AGETW, and T in GETT but not in CGETT.
    for (const char* line : {"GETX 1234", "AGETW 1234", "CGETS 1234", "CGETT 1"}) {
        const RUN r = Cmd(line);
        EXPECT_TRUE(r.handled) << line;
        EXPECT_FALSE(r.result) << line;
        ASSERT_EQ(boxes.size(), 1u) << line;
        EXPECT_EQ(boxes[0].text, get_syntax);
        // The mask 0xF0 leaves only the icon bits of the flags, so the choice of buttons does not
        // matter here.
        EXPECT_EQ(boxes[0].flags & 0xF0, MB_ICONSTOP);
        boxes.clear();
    }
    for (const char* line : {"PUTX 1234 = 1", "GLPUTQ 1", "81PUTZ 1"}) {
        const RUN r = Cmd(line);
        EXPECT_TRUE(r.handled && !r.result) << line;
        EXPECT_EQ(Boxes(), put_syntax + "|") << line;
    }
    EXPECT_EQ(Console(), "");
}

TEST_F(SessParm, PutAllRepeatsTheLastValue)
{
    // Two values for ten elements: the first goes to element 1, and the last one given fills the
    // other nine.
    EXPECT_TRUE(Cmd(Line("PUTI %d ALL = 1 2", p_int10).c_str()).result);
    EXPECT_TRUE(boxes.empty()) << Boxes();
    int32_t v[10] = {};
    ASSERT_EQ(Db_geti(v, p_int10, DB_IDX_ALL), DB_AOK);
    EXPECT_EQ(std::vector<int32_t>(v, v + 10), (std::vector<int32_t>{1, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_NE(Console().find(Line("PUTI(%d,ALL) = 1 2 2 2 2 2 2 2 2 2", p_int10)), std::string::npos);

    // Commas separate values as blanks do; a range takes as many values as it selects.
    EXPECT_TRUE(Cmd(Line("GLPUTI %d RANGE 2 4 = 7,8 , 9", p_int10).c_str()).result);
    ASSERT_EQ(Db_geti(v, p_int10, DB_IDX_ALL), DB_AOK);
    EXPECT_EQ(std::vector<int32_t>(v, v + 5), (std::vector<int32_t>{1, 7, 8, 9, 2}));
    EXPECT_NE(Console().find("PGLI("), std::string::npos);
}

TEST_F(SessParm, ExtraValuesWarnAfterASuccessfulPut)
{
    // The index selects a single element, so 5 is stored and 6 is left over. The command still
    // succeeds, and the warning is only a notice.
    EXPECT_TRUE(Cmd(Line("PUTI %d 1 = 5 6", p_int10).c_str()).result);
    EXPECT_EQ(Db_getval(p_int10, 1), 5);
    EXPECT_EQ(Boxes(), "Input list too long:  extra value(s) ignored.|");
    // A put the database refuses shows no warning.
    EXPECT_TRUE(Cmd(Line("PUTI %d 11 = 5 6", p_int10).c_str()).result);
    EXPECT_EQ(Boxes(), "");
    EXPECT_NE(Console().find("ERROR("), std::string::npos);
}

TEST_F(SessParm, ByteOutOfRangeLosesPrecision)
{
    // 300 is 256 + 44, so the byte keeps 44. The put goes through and the box counts the one value
    // that changed.
    EXPECT_TRUE(Cmd(Line("PUTB %d = 300", p_byte).c_str()).result);
    EXPECT_EQ(Db_getval(p_byte), 44);
    EXPECT_EQ(Boxes(), "1 value(s) lost precision due to data-type conversion.|");
}

TEST_F(SessParm, ArrayPutTakesOneValuePerByte)
{
    const PARM_DEF& d = Def(p_rec4);
    // Element 2 is chosen along the first dimension and index 1 along any others, so the line fits
    // a parameter with more than one dimension.
    std::string line = Line("PUTA %d 2", p_rec4);
    for (int k = 1; k < d.num_dims; ++k)
        line += " 1";
    EXPECT_TRUE(Cmd((line + " = 1 2").c_str()).result);
    uint8_t rec[64] = {};
    ASSERT_EQ(Db_geta(rec, p_rec4, 2, 1, 1), DB_AOK);
    // The values repeat byte by byte within the element: the first byte gets 1 and the rest get
    // the last value, 2.
    std::vector<int> expect(d.elem_size, 2);
    expect[0] = 1;
    EXPECT_EQ(std::vector<int>(rec, rec + d.elem_size), expect);
    EXPECT_EQ(Boxes(), "");
}

TEST_F(SessParm, TextPutSplitsAtBackslashZero)
{
    const int32_t esize = Def(p_text).elem_size;
    // The doubled backslash puts a backslash and a 0 into the command line, the two characters a
    // user types to separate texts. The blank after them does not become part of the second text.
    EXPECT_TRUE(Cmd(Line("PUTS %d RANGE 1 2 = abc\\0 def", p_text).c_str()).result);
    char t[256] = {};
    ASSERT_EQ(Db_gets(t, p_text, 1), DB_AOK);
    EXPECT_STREQ(t, "abc");
    ASSERT_EQ(Db_gets(t, p_text, 2), DB_AOK);
    EXPECT_STREQ(t, "def");

    // A text longer than the element is cut; the last text repeats; extra texts warn.
    std::string longer(static_cast<size_t>(esize) + 5, 'x');
    const std::string line = Line("PUTS %d RANGE 1 3 = ", p_text) + longer + "\\0 q";
    EXPECT_TRUE(Cmd(line.c_str()).result);
    ASSERT_EQ(Db_gets(t, p_text, 1), DB_AOK);
    EXPECT_EQ(std::string(t), std::string(static_cast<size_t>(esize) - 1, 'x'));
    ASSERT_EQ(Db_gets(t, p_text, 2), DB_AOK);
    EXPECT_STREQ(t, "q");
    ASSERT_EQ(Db_gets(t, p_text, 3), DB_AOK);
    EXPECT_STREQ(t, "q");
    EXPECT_EQ(Boxes(), "");
    // One element and two texts: the second is left over and brings the warning, as with surplus
    // numbers.
    EXPECT_TRUE(Cmd(Line("PUTS %d 1 = a\\0b", p_text).c_str()).result);
    EXPECT_EQ(Boxes(), "Input list too long:  extra string(s) ignored.|");
}

TEST_F(SessParm, FloatPutReadsFractions)
{
    // 5/2 has to be divided as floats: an integer division would store 2.
    EXPECT_TRUE(Cmd(Line("PUTF %d = 5/2", p_float).c_str()).result);
    EXPECT_FLOAT_EQ(Db_getfval(p_float), 2.5f);
    EXPECT_TRUE(Cmd(Line("PUTFVAL %d = 3.5", p_float).c_str()).result);
    EXPECT_FLOAT_EQ(Db_getfval(p_float), 3.5f);
    EXPECT_EQ(Boxes(), "");
}

TEST_F(SessParm, RefusalsWriteNothing)
{
    // A known value is put in element 1 first. Many of the refused lines aim at that element, so
    // finding 4 there after the loop shows that none of them wrote.
    ASSERT_EQ(Db_putval(4, p_int10, 1), DB_AOK);
    struct CASE {
        const char* fmt;
        const char* box;
    };
    const CASE cases[] = {
        {"PUTI %d 1", "Syntax:  PUTI  param_num  dimension_info.. = value(s)"},
        {"PUTVAL %d 1", "Syntax:  PUTVAL  param_num  dimension_info.. = value"},
        {"FORCEVAL %d 1 2", "Syntax:  FORCEVAL  param_num  dimension_info.. = value"},
        {"PUTDEFAULT %d =", "Syntax:  PUTDEFAULT  param_num  dimension_info.."},
        {"PUTI %d 5=7", "Syntax:  PUTI  param_num  dimension_info.. = value(s)"},
        {"PUTI %d 1 XX = 1", "Syntax:  PUTI  param_num  dimension_info.. = value(s)"},
        {"PUTI %d 1 DIMLISTX = 1", "Syntax:  PUTI  param_num  dimension_info.. = value(s)"},
        {"PUTI %d 1 DIMLIST_OVERRIDE x = 1", "Syntax:  PUTI  param_num  dimension_info.. = value(s)"},
        {"GETI %d 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", "Syntax:  GETI  param_num  dimension_info.."},
        {"GETI XYZ %d", "Syntax:  GETI  param_num  dimension_info.."},
        {"GETI", "Syntax:  GETI  param_num  dimension_info.."},
        {"PUTI = %d", "Syntax:  PUTI  param_num  dimension_info.. = value(s)"},
        {"PUTI %d 1 =", "No numeric input(s) specified:  nothing written."},
        {"PUTI %d RANGE 1 2 = 9 abc", "Invalid integer value:  abc (nothing written)."},
        {"PUTF %d 1 = x", "Invalid float value:  x (nothing written)."},
        {"PUTS %d 1 =", "No string(s) specified:  nothing written."},
        // More values than the scratch buffer holds.
        {"PUTI %d RANGE 1 2000000000 = 9", "Syntax:  PUTI  param_num  dimension_info.. = value(s)"},
        // Numbers beyond 32 bits are refused, never clamped to the range's end.
        {"PUTI %d 1 = 4294967297", "Invalid integer value:  4294967297 (nothing written)."},
        {"PUTVAL %d 1 = -2147483649", "Invalid integer value:  -2147483649 (nothing written)."},
        {"PUTI %d 4294967297 = 1", "Syntax:  PUTI  param_num  dimension_info.. = value(s)"},
        {"GETI %d RANGE 1 99999999999", "Syntax:  GETI  param_num  dimension_info.."},
        {"PUTI %d 1 DIMLIST_OVERRIDE 4294967297 = 1", "Syntax:  PUTI  param_num  dimension_info.. = value(s)"},
    };
    // These lines are refused by the command itself, so the result is false, one stop box appears
    // and the console stays empty. A refusal by the database is the opposite case: a true result,
    // no box and an ERROR line.
    for (const CASE& c : cases) {
        const std::string line = Line(c.fmt, p_int10);
        const RUN r = Cmd(line.c_str());
        EXPECT_TRUE(r.handled) << line;
        EXPECT_FALSE(r.result) << line;
        ASSERT_EQ(boxes.size(), 1u) << line;
        EXPECT_EQ(boxes[0].text, c.box) << line;
        EXPECT_EQ(boxes[0].flags & 0xF0, MB_ICONSTOP);
        boxes.clear();
        EXPECT_EQ(Console(), "") << line;
    }
    EXPECT_EQ(Db_getval(p_int10, 1), 4);
}

TEST_F(SessParm, EqualsWordEndsTheIndexes)
{
    // "=7" ends the indexes; its 7 is no value.
    EXPECT_TRUE(Cmd(Line("PUTI %d 2 =7 8", p_int10).c_str()).result);
    // Had the 7 counted as a value, it would have been stored here and the 8 reported as extra.
    EXPECT_EQ(Db_getval(p_int10, 2), 8);
}

TEST_F(SessParm, IndexMarkersReachTheDatabase)
{
    EXPECT_TRUE(Cmd(Line("GETI %d RANGE 2 5", p_int10).c_str()).result);
    EXPECT_NE(Console().find(Line("GETI(%d,RANGE(2,5)) =", p_int10)), std::string::npos);

    // The selection vector: later words are ignored in a get, passed over up to '=' in a put.
    cur_dim[Def(p_int10).dim_kind[0]] = 4;
    EXPECT_TRUE(Cmd(Line("PUTI %d DIMLIST 3 = 6", p_int10).c_str()).result);
    EXPECT_EQ(Db_getval(p_int10, 4), 6);
    // Discards the trace of the put, so that the next check sees only the line of the get.
    Console();
    EXPECT_TRUE(Cmd(Line("GETI %d DIMLIST 3", p_int10).c_str()).result);
    EXPECT_NE(Console().find(Line("GETI(%d,4) = 6", p_int10)), std::string::npos);
    EXPECT_TRUE(boxes.empty()) << Boxes();
}

TEST_F(SessParm, NumbersAfterPointerMarkersAreRefused)
{
    // 65529 is the selection-vector marker and 65531 the byte-list marker: a number typed after
    // them is no address.  The database refuses the call with "DIM" and nothing is written.
    const uint16_t before = pv::rfct_defr_dripdown_interval(0, 0);
    for (const char* line : {"GETVAL 1311 65529 4096", "GETVAL 1311 65528 4096 1", "GETB 4607 65531 4096",
                             "PUTVAL 1311 65529 4096 = 5", "GLPUTVAL 1311 65529 4096 = 5"}) {
        // The line is well formed as far as the command can tell, so the result is true and the
        // error comes from the database on the console.
        EXPECT_TRUE(Cmd(line).result) << line;
        EXPECT_NE(Console().find("ERROR(DIM)"), std::string::npos) << line;
    }
    EXPECT_EQ(pv::rfct_defr_dripdown_interval(0, 0), before);
    EXPECT_TRUE(boxes.empty()) << Boxes();
}

TEST_F(SessParm, PutDefaultRestoresTheDefault)
{
    const int32_t def = Def(p_byte).default_value;
    // Writes something other than the default, 2 if the default is 1 and otherwise 1; without that
    // a PUTDEFAULT that did nothing would pass.
    ASSERT_EQ(Db_putval(def == 1 ? 2 : 1, p_byte), DB_AOK);
    const RUN r = Cmd(Line("PUTDEFAULT %d", p_byte).c_str());
    EXPECT_TRUE(r.handled && r.result);
    EXPECT_EQ(Db_getval(p_byte), def);
    char expect[128];
    std::snprintf(expect, sizeof expect, "PDEF(%d) = %d", p_byte, def);
    EXPECT_NE(Console().find(expect), std::string::npos);
}

TEST_F(SessParm, UnknownParameterIsADatabaseRefusal)
{
    // 1020 lies in a gap of the numbers.
    ASSERT_LT(Db_parm_index(1020), 0);
    EXPECT_TRUE(Cmd("GETI 1020 1").result);
    EXPECT_EQ(Console(), "ERROR(BAD_PNUM): GETI(1020..)\n");
    // "nonsense" is no number, yet no box complains about it: the unknown parameter is found
    // before the values are looked at.
    EXPECT_TRUE(Cmd("PUTI 1020 1 = nonsense").result);
    EXPECT_EQ(Console(), "ERROR(BAD_PNUM): PUTI(1020..)\n");
    EXPECT_TRUE(boxes.empty()) << Boxes();
}

TEST_F(SessParm, SelectorsNameAPointKindsParameter)
{
    // BP_NAME with kind OI is the digital name parameter, indexed through the OI index table.
    const std::string name = Name(POINT_KIND_DEF[Bdpt_kind_from_number(0)].name_pnum);
    EXPECT_TRUE(Cmd("PUTS BP_NAME OI 1 1 = pump").result);
    std::string out = Console();
    EXPECT_NE(out.find(name), std::string::npos) << out;
    EXPECT_NE(out.find("PUTS(3,OI,1,1) ="), std::string::npos) << out;
    // The kind may be typed in lower case; the trace shows it as OI either way. The first argument
    // of the trace stays the selector's number, 3, while the line also names the parameter it led
    // to.
    EXPECT_TRUE(Cmd("GETS BP_NAME oi 1 1").result);
    out = Console();
    EXPECT_NE(out.find(name), std::string::npos) << out;
    EXPECT_NE(out.find("GETS(3,OI,1,1) ="), std::string::npos) << out;
    // A selector whose first index is neither a point kind nor a parameter names nothing.
    EXPECT_TRUE(Cmd("GETS BP_NAME 1020").result);
    EXPECT_EQ(Console(), "ERROR(BAD_PNUM): GETS(3..)\n");
    EXPECT_TRUE(boxes.empty()) << Boxes();
}

TEST_F(SessParm, PidxAndCheckbp)
{
    // Parameter 1000 is the first row, index 0. A word that is no number is read as 0, which has
    // no definition and gives -1.
    EXPECT_TRUE(Cmd("PIDX 1000").result);
    EXPECT_EQ(Console(), "Db_pidx(1000) = 0\n");
    EXPECT_TRUE(Cmd("PIDX abc").result);
    EXPECT_EQ(Console(), "Db_pidx(0) = -1\n");

    EXPECT_TRUE(Cmd(Line("CHECKBP %d 1 2", p_int10).c_str()).result);
    // An index that was not typed is passed and printed as 0, here the third one.
    EXPECT_EQ(Console(), Line("Db_checkbp(%d, 1, 2, 0) = 0\n", p_int10));
    const RUN r = Cmd("CHECKBP x 1 2 3");
    EXPECT_TRUE(r.handled);
    EXPECT_FALSE(r.result);
    EXPECT_EQ(Boxes(), "Syntax:  CHECKBP  param_num  dimension_info..|");

    // Numbers beyond 32 bits are refused with the command's syntax, never clamped.
    EXPECT_FALSE(Cmd(Line("CHECKBP %d 1 4294967297", p_int10).c_str()).result);
    EXPECT_EQ(Boxes(), "Syntax:  CHECKBP  param_num  dimension_info..|");
    EXPECT_FALSE(Cmd("CHECKBP 4294967297").result);
    EXPECT_EQ(Boxes(), "Syntax:  CHECKBP  param_num  dimension_info..|");
    EXPECT_FALSE(Cmd("PIDX 4294968296").result);
    EXPECT_EQ(Boxes(), "Syntax:  PIDX  param_num|");
    EXPECT_FALSE(Cmd("DIMLIST RK 4294967299").result);
    EXPECT_EQ(Boxes().rfind("Syntax:  DIMLIST", 0), 0u);
    EXPECT_EQ(Console(), "");
}

TEST_F(SessParm, DimlistSetsAndPrintsTheCurrentVector)
{
    // The dimension name is accepted in lower case, and the value lands in the RK entry of the
    // vector.
    EXPECT_TRUE(Cmd("DIMLIST rk 3").result);
    EXPECT_EQ(cur_dim[DK_RK], 3);
    const char* syntax = "Syntax:  DIMLIST  dimension_name  new_dimension_index\n"
                         "         or   DIMLIST  PRINT  [dimension_name]|";
    // 0 and 6 lie just outside what RK takes, then come a word for the index, an unknown name and
    // no arguments. All show the same syntax box and leave the 3 in place.
    for (const char* line : {"DIMLIST RK 0", "DIMLIST RK 6", "DIMLIST RK x", "DIMLIST NOSUCH 1", "DIMLIST"}) {
        EXPECT_FALSE(Cmd(line).result) << line;
        EXPECT_EQ(Boxes(), syntax) << line;
    }
    EXPECT_EQ(cur_dim[DK_RK], 3);

    // Printing always fails, so that a script stops after it.
    EXPECT_FALSE(Cmd("DIMLIST PRINT rk").result);
    EXPECT_EQ(Console(), "   RK = 3\n");
    EXPECT_EQ(Boxes(), "");
    EXPECT_FALSE(Cmd("DIMLIST PRINT").result);
    // Without a name, PRINT lists the whole vector, one line per dimension kind.
    EXPECT_EQ(Count_lines(Console()), DIM_KIND_COUNT);
    EXPECT_FALSE(Cmd("DIMLIST PRINT NOSUCH").result);
    EXPECT_EQ(Boxes(), "Syntax:  DIMLIST  PRINT  [dimension_name]|");
}

TEST_F(SessParm, GetbpListsPointsByPattern)
{
    // The arguments fill the format as in printf: 7 through %02d gives 07 and 255 through %x gives
    // ff, so the tag searched for is CASE07-ff.
    const RUN r = Cmd("GETBP OI CASE%02d-%x 7,255");
    EXPECT_TRUE(r.handled && r.result);
    EXPECT_EQ(Boxes(), "");
    const std::string out = Console();
    EXPECT_NE(out.find(Name(POINT_KIND_DEF[Bdpt_kind_from_number(0)].tag_pnum)), std::string::npos) << out;
    EXPECT_NE(out.find("GEBP(OI, \"CASE07-ff\") ="), std::string::npos) << out;

    // Without a format the tag is empty, and the kind is accepted in lower case.
    EXPECT_TRUE(Cmd("GETBP si").result);
    EXPECT_NE(Console().find("GEBP(SI, \"\") ="), std::string::npos);

    // Refusals keep the result true.
    const std::string many = "GETBP OI %d 1 2 3 4 5 6 7 8 9 10 11";
    const std::string wide = "GETBP OI %101d";
    const std::string long_text = "GETBP OI " + std::string(101, 'a');
    // Besides wrong or missing kinds, the list holds formats that do not fit plain int arguments:
    // %s, a width taken from an argument, %n, a very large width and a text of 101 characters.
    // Each shows the syntax and prints nothing, so no lookup is traced.
    for (const char* line : {"GETBP RCO", "GETBP XX", "GETBP", "GETBP OI %s 1", "GETBP OI %d x", "GETBP OI %d 4294967297",
                             "GETBP OI %*d 1", "GETBP OI %n", many.c_str(), wide.c_str(), long_text.c_str()}) {
        const RUN g = Cmd(line);
        EXPECT_TRUE(g.handled && g.result) << line;
        EXPECT_EQ(Boxes(), "Syntax:  GETBP  node_type  [search_tag_fmt]  [0_to_10_numeric_args..]|") << line;
        EXPECT_EQ(Console(), "") << line;
    }
}
