// Converters of the get and put matrices, the data-type rows and the unit codes, on hand-made
// parameters: each test builds its own definition row, storage and converter record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/dbconv.h"
#include "db/dbtypes.h"

using namespace std::string_literals;

namespace {

// The type codes double as matrix indices, so they have to be the numbers 0 to 6: a cell is found
// at row * 7 + column.
constexpr int B = DB_BYTE, W = DB_WORD, F = DB_FLOAT, T = DB_SWORD, I = DB_INT, S = DB_STRING, A = DB_ARRAY;
// Differs from the caller's guard, so bytes copied from the wrong place can be told from bytes
// that were not written.
constexpr uint8_t STORE_GUARD = 0x5a;
constexpr uint8_t CALLER_GUARD = 0xaa;

// Width of an element in the storage. Floats are kept as tenths in 2 or 4 bytes, so like texts and
// records they take their width from the definition.
int Elem_width(int type, int size)
{
    switch (type) {
    case B: return 1;
    case W:
    case T: return 2;
    case I: return 4;
    default: return size;
    }
}

// Width of a numeric slot in the caller's buffer, where a float takes 4 bytes whatever its stored
// size. Texts and records also end up at 4 here, so the tests use the element size for those.
int Caller_width(int type)
{
    return type == B ? 1 : (type == W || type == T) ? 2 : 4;
}

// A parameter of one element type with three elements; the converters work on element 1, whose
// caller slot is slot 1, so that writes outside the element or the slot show in the guards.
struct Param {
    PARM_DEF def{};
    // Room for three elements of 64 bytes. Smaller elements leave more guard bytes behind element
    // 1.
    alignas(8) uint8_t store[3 * 64];
    alignas(8) uint8_t caller[3 * 64];
    // Zero-based positions. Callbacks receive them plus one, so the 1 here shows up as group 2 in
    // the generated names and default rules.
    int32_t loc[3] = {1, 0, 0};
    DIMS_VECTOR dims{};
    PARM_CB_ARGS cb{};
    DB_CONV_ARGS ca{};

    // The wide default limits keep the get tests and the texts without limits of their own out of
    // the range checks. The default value and the limits go into both the definition row and the
    // converter record; a test that changes one of them later has to keep the two in step.
    Param(int type, int size, int32_t dflt = 0, int32_t min = -2000000000, int32_t max = 2000000000)
    {
        // Guards are laid over the whole of both buffers; the tests then overwrite element 1 and
        // slot 1.
        std::memset(store, STORE_GUARD, sizeof store);
        std::memset(caller, CALLER_GUARD, sizeof caller);
        def.pnum = 1119;
        def.storage = store;
        def.elem_type = static_cast<uint8_t>(type);
        def.elem_size = static_cast<uint8_t>(size);
        def.type_row = 0;
        def.default_value = dflt;
        def.min_value = min;
        def.max_value = max;
        def.point_role = POINT_ROLE_NONE;
        def.num_dims = 1;
        def.dim_kind[0] = DK_SG;
        cb.pnum = def.pnum;
        cb.def_index = 7;
        cb.dims = &dims;
        ca.storage = store;
        ca.buffer = caller;
        // Storage and caller buffer are indexed separately. Both use 1 here, but the byte offsets
        // differ when the widths do: a word element starts at byte 2, its int slot at byte 4.
        ca.elem_index = 1;
        ca.caller_index = 1;
        ca.def_index = 7;
        ca.loc = loc;
        ca.default_value = dflt;
        ca.min_value = min;
        ca.max_value = max;
        ca.cb = &cb;
        ca.def = &def;
    }
    // The converter record and the callback record hold pointers into this object, so a copy would
    // go on working on the original's buffers.
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;
    int Width() const { return Elem_width(def.elem_type, def.elem_size); }
    uint8_t* Elem() { return store + Width(); }

    // Copies the low bytes of the 32-bit pattern, which relies on a little-endian host: -25 in a
    // 2-byte element becomes e7 ff.
    void Set_num(int64_t v)
    {
        const uint32_t x = static_cast<uint32_t>(v);
        std::memcpy(Elem(), &x, Width());
    }
    // Reads element 1 back with the sign its type calls for. Two-byte tenths are sign-extended
    // like signed words, while a word such as 40000 must stay positive.
    int64_t Num()
    {
        const int w = Width();
        if (def.elem_type == B) return Elem()[0];
        if (w == 2) {
            uint16_t u;
            std::memcpy(&u, Elem(), 2);
            return def.elem_type == W ? int64_t{u} : int64_t{static_cast<int16_t>(u)};
        }
        int32_t v;
        std::memcpy(&v, Elem(), 4);
        return v;
    }
    // Clears the element first, so a short text is padded with zeros. A text as long as the
    // element gets no terminator, which the get cases use to check that the converter supplies
    // one.
    void Set_bytes(const std::string& b)
    {
        std::memset(Elem(), 0, Width());
        std::memcpy(Elem(), b.data(), std::min<size_t>(b.size(), Width()));
    }
    // Returns the full width, zeros included, so the comparison also covers what lies behind a
    // terminator.
    std::string Bytes() { return std::string(reinterpret_cast<char*>(Elem()), Width()); }
    // Every byte of the storage outside element 1 still holds the guard.
    bool Store_guards_kept()
    {
        for (int i = 0; i < static_cast<int>(sizeof store); i++)
            if ((i < Width() || i >= 2 * Width()) && store[i] != STORE_GUARD) return false;
        return true;
    }
};

// Numeric value of a caller slot.
double Caller_num(const uint8_t* p, int type)
{
    // A double holds each of these types exactly, so the tests can compare the results with plain
    // equality.
    switch (type) {
    case B: return p[0];
    case W: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case T: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case F: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    default: {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// The value must fit the chosen type, because the casts do not clamp; NAN and 1e12 are therefore
// used with the float caller. That caller sees the nearest float, not the decimal written in the
// table.
void Set_caller_num(uint8_t* p, int type, double v)
{
    switch (type) {
    case B: p[0] = static_cast<uint8_t>(v); break;
    case W: {
        const uint16_t x = static_cast<uint16_t>(v);
        std::memcpy(p, &x, 2);
        break;
    }
    case T: {
        const int16_t x = static_cast<int16_t>(v);
        std::memcpy(p, &x, 2);
        break;
    }
    case F: {
        const float x = static_cast<float>(v);
        std::memcpy(p, &x, 4);
        break;
    }
    default: {
        const int32_t x = static_cast<int32_t>(v);
        std::memcpy(p, &x, 4);
        break;
    }
    }
}

// Low byte first, as the elements lie in memory: 40000 is 0x9c40 and gives 40 9c.
std::string Le16(int v)
{
    return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
}
std::string Le32(int64_t v)
{
    return Le16(static_cast<int>(v & 0xffff)) + Le16(static_cast<int>((v >> 16) & 0xffff));
}

// ---------------------------------------------------------------------------------------------
// Get matrix.

struct GetCase {
    int stored;
    int size;
    int64_t value;        // numeric stored value (tenths for floats)
    std::string text;     // stored bytes of a text or record
    // In the element's own scale, so tenths for a float. It is what a numeric caller receives when
    // the get is refused.
    int32_t dflt;
    int caller;
    int status;
    double num;           // expected value of a numeric caller slot
    std::string slot;     // expected bytes of a text or record caller slot
};

const std::vector<GetCase>& Get_cases()
{
    // A text get stops at the terminator, so the rest of an 8-byte slot behind "abc" keeps the
    // caller's old bytes.
    const std::string g4(4, static_cast<char>(CALLER_GUARD));
    // Range is tested after rounding: 2554 tenths become 255 and fit a byte, 2555 become 256 and
    // are refused. A refused numeric get still fills the slot with the default, brought to whole
    // units (44 tenths give 4, 45 give 5), or with 0 when the default does not fit either, as with
    // 300 for a byte. A record caller receives the raw stored bytes, so tenths arrive unscaled.
    static const std::vector<GetCase> cases = {
        // stored byte
        {B, 1, 200, "", 7, B, DB_AOK, 200, ""},
        {B, 1, 200, "", 7, W, DB_AOK, 200, ""},
        {B, 1, 200, "", 7, F, DB_AOK, 200, ""},
        {B, 1, 200, "", 7, T, DB_AOK, 200, ""},
        {B, 1, 200, "", 7, I, DB_AOK, 200, ""},
        {B, 1, 200, "", 7, S, DB_TYPE, 0, "\0"s},   // refused: one zero byte at byte k
        {B, 1, 200, "", 7, A, DB_AOK, 0, "\xc8"s},
        // stored word
        {W, 2, 255, "", 7, B, DB_AOK, 255, ""},
        {W, 2, 300, "", 7, B, DB_TYPE, 7, ""},
        {W, 2, 300, "", 300, B, DB_TYPE, 0, ""},
        {W, 2, 40000, "", 7, W, DB_AOK, 40000, ""},
        {W, 2, 40000, "", 7, F, DB_AOK, 40000, ""},
        {W, 2, 32767, "", 7, T, DB_AOK, 32767, ""},
        {W, 2, 40000, "", 7, T, DB_TYPE, 7, ""},
        {W, 2, 40000, "", 7, I, DB_AOK, 40000, ""},
        {W, 2, 40000, "", 7, S, DB_TYPE, 0, "\0"s},
        {W, 2, 40000, "", 7, A, DB_AOK, 0, Le16(40000)},
        // stored float, 2 and 4 bytes
        {F, 2, 2554, "", 44, B, DB_AOK, 255, ""},
        {F, 2, 2555, "", 44, B, DB_TYPE, 4, ""},
        {F, 2, -25, "", 44, B, DB_TYPE, 4, ""},
        {F, 2, -25, "", -25, B, DB_TYPE, 0, ""},
        {F, 4, 655354, "", 44, W, DB_AOK, 65535, ""},
        {F, 4, 655355, "", 45, W, DB_TYPE, 5, ""},
        {F, 2, -25, "", 44, F, DB_AOK, -2.5, ""},
        {F, 2, 215, "", 44, F, DB_AOK, 21.5, ""},
        {F, 4, 123456789, "", 44, F, DB_AOK, static_cast<float>(12345678.9), ""},
        {F, 2, 24, "", 44, T, DB_AOK, 2, ""},
        {F, 2, 25, "", 44, T, DB_AOK, 3, ""},
        {F, 2, -15, "", 44, T, DB_AOK, -2, ""},
        {F, 4, -327685, "", 44, T, DB_TYPE, 4, ""},
        {F, 2, -25, "", 44, I, DB_AOK, -3, ""},
        {F, 4, 2147483647, "", 44, I, DB_AOK, 214748365, ""},
        {F, 2, -25, "", 44, S, DB_TYPE, 0, "\0"s},
        {F, 2, -25, "", 44, A, DB_AOK, 0, Le16(-25)},
        {F, 4, -25, "", 44, A, DB_AOK, 0, Le32(-25)},
        // stored signed word
        {T, 2, 100, "", 5, B, DB_AOK, 100, ""},
        {T, 2, -1, "", 5, B, DB_TYPE, 5, ""},
        {T, 2, -1, "", 5, W, DB_TYPE, 5, ""},
        {T, 2, -1, "", -3, W, DB_TYPE, 0, ""},
        {T, 2, -1, "", 5, F, DB_AOK, -1, ""},
        {T, 2, -1, "", 5, T, DB_AOK, -1, ""},
        {T, 2, -1, "", 5, I, DB_AOK, -1, ""},
        {T, 2, -1, "", 5, S, DB_TYPE, 0, "\0"s},
        {T, 2, -1, "", 5, A, DB_AOK, 0, "\xff\xff"s},
        // stored int
        {I, 4, 256, "", 9, B, DB_TYPE, 9, ""},
        {I, 4, 65535, "", 9, W, DB_AOK, 65535, ""},
        {I, 4, 65536, "", 9, W, DB_TYPE, 9, ""},
        {I, 4, -7, "", 9, F, DB_AOK, -7, ""},
        {I, 4, -32768, "", 9, T, DB_AOK, -32768, ""},
        {I, 4, -32769, "", 9, T, DB_TYPE, 9, ""},
        {I, 4, INT32_MIN, "", 9, I, DB_AOK, INT32_MIN, ""},
        {I, 4, 5, "", 9, S, DB_TYPE, 0, "\0"s},
        {I, 4, -2, "", 9, A, DB_AOK, 0, Le32(-2)},
        // stored string: numbers give the default (a float not divided by 10)
        {S, 8, 0, "abc", 32, B, DB_TYPE, 32, ""},
        {S, 8, 0, "abc", 32, W, DB_TYPE, 32, ""},
        {S, 8, 0, "abc", 32, F, DB_TYPE, 32, ""},
        {S, 8, 0, "abc", 32, T, DB_TYPE, 32, ""},
        {S, 8, 0, "abc", 32, I, DB_TYPE, 32, ""},
        {S, 8, 0, "abc", 32, S, DB_AOK, 0, "abc\0"s + g4},
        {S, 8, 0, "abcdefgh", 32, S, DB_AOK, 0, "abcdefg\0"s},
        {S, 8, 0, "abc", 32, A, DB_AOK, 0, "abc\0"s + g4},
        // stored record
        {A, 6, 0, "ab\0cd\xff"s, 9, B, DB_TYPE, 9, ""},
        {A, 6, 0, "ab\0cd\xff"s, 9, W, DB_TYPE, 9, ""},
        {A, 6, 0, "ab\0cd\xff"s, 9, F, DB_TYPE, 9, ""},
        {A, 6, 0, "ab\0cd\xff"s, 9, T, DB_TYPE, 9, ""},
        {A, 6, 0, "ab\0cd\xff"s, 9, I, DB_TYPE, 9, ""},
        {A, 6, 0, "ab\0cd\xff"s, 9, S, DB_AOK, 0, "ab\0\0\0\0"s},
        {A, 6, 0, "abcdef"s, 9, S, DB_AOK, 0, "abcde\0"s},
        {A, 6, 0, "ab\0cd\xff"s, 9, A, DB_AOK, 0, "ab\0cd\xff"s},
    };
    return cases;
}

// Runs the table through the get matrix, where the stored type picks the row and the caller's type
// the column. The seen flags at the end make a cell without a case fail the test.
TEST(DbConvGet, MatrixCells)
{
    bool seen[49] = {};
    for (const GetCase& c : Get_cases()) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + " size " + std::to_string(c.size) + " value " +
                     std::to_string(c.value) + " caller " + std::to_string(c.caller));
        Param p(c.stored, c.size, c.dflt);
        if (c.stored == S || c.stored == A)
            p.Set_bytes(c.text);
        else
            p.Set_num(c.value);
        // The whole storage is kept, not just element 1, so a write to a neighbour is noticed as
        // well.
        const std::string before(reinterpret_cast<char*>(p.store), sizeof p.store);
        seen[c.stored * 7 + c.caller] = true;

        EXPECT_EQ(db_get_matrix[c.stored * 7 + c.caller](&p.ca), c.status);

        // A get never changes the storage, and writes only the caller's slot: a numeric caller's
        // value, a text or record slot of the element size, or for a refused number-to-text get
        // the one byte at position k (the converter works on k = 1).
        EXPECT_EQ(std::string(reinterpret_cast<char*>(p.store), sizeof p.store), before);
        const bool numeric_caller = c.caller != S && c.caller != A;
        const bool refused_text = c.caller == S && c.stored != S && c.stored != A;
        // The caller index is 1, so this width is also the offset of the slot. A refused text get
        // writes a single zero at byte 1, which is why its slot counts as one byte wide.
        const int slot = numeric_caller ? Caller_width(c.caller) : refused_text ? 1 : p.Width();
        // Ends the test at the first overwritten guard byte rather than reporting each one.
        for (int i = 0; i < static_cast<int>(sizeof p.caller); i++)
            if (i < slot || i >= 2 * slot) {
                ASSERT_EQ(p.caller[i], CALLER_GUARD) << "byte " << i;
            }
        if (numeric_caller)
            EXPECT_EQ(Caller_num(p.caller + slot, c.caller), c.num);
        else
            EXPECT_EQ(std::string(reinterpret_cast<char*>(p.caller + slot), slot), c.slot);
    }
    for (int i = 0; i < 49; i++) EXPECT_TRUE(seen[i]) << "cell " << i << " not covered";
}

// ---------------------------------------------------------------------------------------------
// Generated names.

std::string last_name_dims;

// A display-name function: "Grp n" from the SG entry, in the record's language.
void Test_display_name(PARM_CB_ARGS* args)
{
    // For texts new_value carries the address of the output buffer as an integer.
    char* out = reinterpret_cast<char*>(args->new_value);
    // Keeps the arguments of the last call as "pnum group length language", so a test can check
    // what the converter passed in.
    last_name_dims = std::to_string(args->pnum) + " " + std::to_string((*args->dims)[DK_SG]) + " " +
                     std::to_string(args->text_len) + " " + std::to_string(args->lang);
    // The text length does not count the terminator, so the buffer has to hold one byte more.
    std::snprintf(out, args->text_len + 1, "%sGrp %d", args->lang == 3 ? "D-" : "", (*args->dims)[DK_SG]);
}

// A display-name function that fills the whole text length.
void Long_display_name(PARM_CB_ARGS* args)
{
    char* out = reinterpret_cast<char*>(args->new_value);
    std::memset(out, 'x', args->text_len);
    // Writes the terminator at the index text_len, the last byte a display-name function may use.
    out[args->text_len] = 0;
}

// A name parameter of text elements, indexed by suction group.
struct Name_param : Param {
    // Adds what a generated name needs: the name type row, a display-name function and an empty
    // stored text. The base constructor sets row 0, so the row has to be replaced afterwards.
    explicit Name_param(int size = 16) : Param(S, size, 0, 32, 255)
    {
        def.type_row = DBT_NAME;
        def.display_name = Test_display_name;
        Set_bytes("");
    }
};

TEST(DbConvGet, EmptyNameReadsAsGeneratedName)
{
    Name_param p;
    p.ca.lang = 3;
    EXPECT_EQ(db_get_matrix[S * 7 + S](&p.ca), DB_AOK);
    EXPECT_STREQ(reinterpret_cast<char*>(p.caller + 16), "D-Grp 2");
    // Parameter 1119, group 2 from the zero-based position 1, 15 characters in a 16-byte element,
    // and the language of the converter record.
    EXPECT_EQ(last_name_dims, "1119 2 15 3");

    // A stored name is read as it stands; a plain text parameter never generates.
    p.Set_bytes("Low temp");
    EXPECT_EQ(db_get_matrix[S * 7 + S](&p.ca), DB_AOK);
    EXPECT_STREQ(reinterpret_cast<char*>(p.caller + 16), "Low temp");
    Name_param q;
    // The display-name function stays set, so it is the type row that decides whether a name is
    // generated.
    q.def.type_row = DBT_STRING;
    EXPECT_EQ(db_get_matrix[S * 7 + S](&q.ca), DB_AOK);
    EXPECT_STREQ(reinterpret_cast<char*>(q.caller + 16), "");
    // Nor does a name read into a record slot.
    Name_param r;
    EXPECT_EQ(db_get_matrix[S * 7 + A](&r.ca), DB_AOK);
    EXPECT_STREQ(reinterpret_cast<char*>(r.caller + 16), "");
}

// Without a function to ask, an empty name still has to read as something visible, and the get
// counts as successful.
TEST(DbConvGet, NameWithoutDisplayNameReadsAsQuestionMark)
{
    Name_param p;
    p.def.display_name = nullptr;
    EXPECT_EQ(db_get_matrix[S * 7 + S](&p.ca), DB_AOK);
    EXPECT_STREQ(reinterpret_cast<char*>(p.caller + 16), "?");
}

// The name of an analog point follows the parameter recorded as the point's owner.
TEST(DbConvGet, PointNameFollowsTheRecordedOwner)
{
    const int32_t pidx = Db_parm_index(boot_anlg_pnum);
    const int32_t didx = Db_parm_index(boot_anlg_dim1);
    // Both indices are used to reach the definition table next, so a failed lookup must end the
    // test here.
    ASSERT_GE(pidx, 0);
    ASSERT_GE(didx, 0);
    uint16_t* owner = static_cast<uint16_t*>(parm_def[pidx].storage);
    uint8_t* dim1 = static_cast<uint8_t*>(parm_def[didx].storage);
    // The owner tables are the database's own storage, shared with other tests, so the entries
    // changed below are saved first. Entry 1 belongs to the element index the converter works on.
    const uint16_t saved_owner = owner[1];
    const uint8_t saved_dim1 = dim1[1];

    Name_param p;
    p.def.dim_kind[0] = DK_ANLG;
    p.def.point_role = POINT_ROLE_INDEXED;
    // The name is built from the recorded index: with 3 in the owner table the result is "Pt 3",
    // although the element itself is number 2.
    p.def.display_name = [](PARM_CB_ARGS* args) {
        std::snprintf(reinterpret_cast<char*>(args->new_value), args->text_len + 1, "Pt %d", (*args->dims)[DK_ANLG]);
    };
    struct {
        uint16_t owner;
        uint8_t dim1;
        const char* name;
    } cases[] = {
        {1119, 3, "Pt 3"},            // the owner's display name with the recorded index
        {0, 0, "?"},                  // no owner recorded
        {boot_anlg_pnum, 1, "?"},     // an owner without a display name
    };
    // One parameter serves the three cases, since a get leaves its stored name empty.
    for (const auto& c : cases) {
        owner[1] = c.owner;
        dim1[1] = c.dim1;
        EXPECT_EQ(db_get_matrix[S * 7 + S](&p.ca), DB_AOK);
        EXPECT_STREQ(reinterpret_cast<char*>(p.caller + 16), c.name);
    }
    // The loop uses EXPECT checks, which do not leave the function, so this restore is reached
    // even after a failure.
    owner[1] = saved_owner;
    dim1[1] = saved_dim1;
}

TEST(DbConvGet, GeneratedNameIsCutToTheSlot)
{
    Name_param p(6);
    p.def.display_name = Long_display_name;
    EXPECT_EQ(db_get_matrix[S * 7 + S](&p.ca), DB_AOK);
    // A 6-byte slot takes five characters and the terminator. The guards on both sides show that
    // the function's full-length text did not run over.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p.caller + 6), 6), "xxxxx\0"s);
    EXPECT_EQ(p.caller[5], CALLER_GUARD);
    EXPECT_EQ(p.caller[12], CALLER_GUARD);
}

// ---------------------------------------------------------------------------------------------
// Put matrix.

struct PutCase {
    int caller;
    double value;         // numeric caller value
    std::string src;      // caller bytes of a text or record caller
    int stored;
    int size;
    // In the element's own scale: for a float, -500 and 1000 mean -50.0 and 100.0.
    int32_t dflt, min, max;
    int status;
    int64_t num;          // expected stored number (tenths for floats)
    std::string bytes;    // expected stored bytes of a text or record
};

constexpr int64_t OLD = 3;   // every numeric element starts at 3 (0.3 for floats)

// Limits are applied to the converted value, and a value that breaks them leaves the element as it
// was. The default is accepted even outside them: 150 goes into a byte limited to 100 because it
// is the default. A result that does not fit 32 bits is refused too: 300000000 would be 3000000000
// tenths.
const std::vector<PutCase>& Put_cases()
{
    // Float callers are scaled before they are rounded: 21.45 gives 215 and 21.449 gives 214. The
    // float nearest to 1.15 is about 1.14999998, so it is stored as 11 and not 12. Record callers
    // hand over raw bytes, so -25 goes into a float element as -25 tenths. In texts, what follows
    // the terminator is neither checked nor stored.
    static const std::vector<PutCase> cases = {
        // caller byte
        {B, 7, "", B, 1, 0, 0, 100, DB_AOK, 7, ""},
        {B, 200, "", B, 1, 0, 0, 100, DB_VAL, OLD, ""},
        {B, 200, "", W, 2, 0, 0, 1000, DB_AOK, 200, ""},
        {B, 5, "", F, 2, 0, -500, 1000, DB_AOK, 50, ""},
        {B, 200, "", T, 2, 0, -100, 300, DB_AOK, 200, ""},
        {B, 200, "", I, 4, 0, -100, 300, DB_AOK, 200, ""},
        {B, 7, "", S, 8, 0, 0, 255, DB_TYPE, 0, "old"},
        {B, 7, "", A, 4, 0, 0, 255, DB_TYPE, 0, "old"},
        // caller word
        {W, 300, "", B, 1, 0, 0, 255, DB_VAL, OLD, ""},
        {W, 150, "", B, 1, 150, 0, 100, DB_AOK, 150, ""},
        {W, 40000, "", W, 2, 0, 0, 65535, DB_AOK, 40000, ""},
        {W, 1000, "", F, 2, 0, -32768, 32767, DB_AOK, 10000, ""},
        {W, 40000, "", T, 2, 0, -32768, 32767, DB_VAL, OLD, ""},
        {W, 40000, "", I, 4, 0, 0, 100000, DB_AOK, 40000, ""},
        {W, 7, "", S, 8, 0, 0, 255, DB_TYPE, 0, "old"},
        {W, 7, "", A, 4, 0, 0, 255, DB_TYPE, 0, "old"},
        // caller float: rounded to whole units, or to tenths
        {F, 2.5, "", B, 1, 0, 0, 255, DB_AOK, 3, ""},
        {F, 1.49, "", W, 2, 0, 0, 100, DB_AOK, 1, ""},
        {F, 21.45, "", F, 2, 0, -500, 1000, DB_AOK, 215, ""},
        {F, 21.449, "", F, 2, 0, -500, 1000, DB_AOK, 214, ""},
        {F, 1.15, "", F, 2, 0, -500, 1000, DB_AOK, 11, ""},
        {F, -0.04, "", F, 2, 0, -500, 1000, DB_AOK, 0, ""},
        {F, -2.5, "", F, 4, 0, -500, 1000, DB_AOK, -25, ""},
        {F, 200.0, "", F, 2, 0, -500, 1000, DB_VAL, OLD, ""},
        {F, -2.5, "", T, 2, 0, -10, 10, DB_AOK, -3, ""},
        {F, 2.5, "", I, 4, 0, -10, 10, DB_AOK, 3, ""},
        {F, -2.5, "", I, 4, 0, -10, 10, DB_AOK, -3, ""},
        {F, NAN, "", I, 4, 0, INT32_MIN, INT32_MAX, DB_VAL, OLD, ""},
        {F, 1e12, "", I, 4, 0, INT32_MIN, INT32_MAX, DB_VAL, OLD, ""},
        {F, 7, "", S, 8, 0, 0, 255, DB_TYPE, 0, "old"},
        {F, 7, "", A, 4, 0, 0, 255, DB_TYPE, 0, "old"},
        // caller signed word
        {T, -1, "", B, 1, 0, 0, 255, DB_VAL, OLD, ""},
        {T, 500, "", W, 2, 0, 0, 1000, DB_AOK, 500, ""},
        {T, -5, "", F, 2, 0, -500, 1000, DB_AOK, -50, ""},
        {T, -1, "", T, 2, 0, -100, 100, DB_AOK, -1, ""},
        {T, -1, "", I, 4, 0, -100, 100, DB_AOK, -1, ""},
        {T, 7, "", S, 8, 0, 0, 255, DB_TYPE, 0, "old"},
        {T, 7, "", A, 4, 0, 0, 255, DB_TYPE, 0, "old"},
        // caller int
        {I, 42, "", B, 1, 0, 0, 255, DB_AOK, 42, ""},
        {I, 65535, "", W, 2, 0, 0, 65535, DB_AOK, 65535, ""},
        {I, 3, "", F, 4, 0, -500, 1000, DB_AOK, 30, ""},
        {I, 300000000, "", F, 4, 0, INT32_MIN, INT32_MAX, DB_VAL, OLD, ""},
        {I, -300, "", T, 2, 0, -1000, 1000, DB_AOK, -300, ""},
        {I, -70000, "", I, 4, 0, -100000, 0, DB_AOK, -70000, ""},
        {I, 7, "", S, 8, 0, 0, 255, DB_TYPE, 0, "old"},
        {I, 7, "", A, 4, 0, 0, 255, DB_TYPE, 0, "old"},
        // caller string
        {S, 0, "12", B, 1, 0, 0, 255, DB_TYPE, OLD, ""},
        {S, 0, "12", W, 2, 0, 0, 255, DB_TYPE, OLD, ""},
        {S, 0, "12", F, 2, 0, 0, 255, DB_TYPE, OLD, ""},
        {S, 0, "12", T, 2, 0, 0, 255, DB_TYPE, OLD, ""},
        {S, 0, "12", I, 4, 0, 0, 255, DB_TYPE, OLD, ""},
        {S, 0, "abc   \0\xaa"s, S, 8, 32, 32, 126, DB_AOK, 0, "abc\0\0\0\0\0"s},
        {S, 0, "abc\x01\0\xaa\xaa\xaa"s, S, 8, 32, 32, 126, DB_VAL, 0, "old\0\0\0\0\0"s},
        {S, 0, "xy\0\xaa\xaa\xaa"s, A, 6, 0, 0, 255, DB_AOK, 0, "xy\0\0\0\0"s},
        {S, 0, "abcdefgh"s, A, 6, 0, 0, 255, DB_AOK, 0, "abcde\0"s},
        {S, 0, "xy\x01\0\xaa\xaa"s, A, 6, 0, 32, 126, DB_VAL, 0, "old\0\0\0"s},
        // caller record: raw bytes at the element's width
        {A, 0, "\x07"s, B, 1, 0, 0, 255, DB_AOK, 7, ""},
        {A, 0, Le16(40000), W, 2, 0, 0, 65535, DB_AOK, 40000, ""},
        {A, 0, Le16(-25), F, 2, 0, -500, 1000, DB_AOK, -25, ""},
        {A, 0, Le32(-25), F, 4, 0, -500, 1000, DB_AOK, -25, ""},
        {A, 0, Le16(-25), F, 2, 0, 0, 1000, DB_VAL, OLD, ""},
        {A, 0, Le16(-2), T, 2, 0, -10, 10, DB_AOK, -2, ""},
        {A, 0, Le32(-70000), I, 4, 0, -100000, 0, DB_AOK, -70000, ""},
        {A, 0, "hi\0\xaa\xaa\xaa"s, S, 6, 0, 32, 126, DB_AOK, 0, "hi\0\0\0\0"s},
        {A, 0, "h\x01i\0\xaa\xaa"s, S, 6, 0, 32, 126, DB_VAL, 0, "old\0\0\0"s},
        {A, 0, "\x01\x02\0\x04\x05\x06"s, A, 6, 0, 0, 255, DB_AOK, 0, "\x01\x02\0\x04\x05\x06"s},
        {A, 0, "\x01\x02\0\x04\x05\x06"s, A, 6, 9, 1, 5, DB_VAL, 0, "old\0\0\0"s},
        {A, 0, "\x01\x02\x01\x04\x05\x06"s, A, 6, 9, 1, 5, DB_AOK, 0, "\x01\x02\x01\x04\x05\x06"s},
    };
    return cases;
}

// The put matrix is indexed the other way round from the get matrix: the caller's type picks the
// row and the stored type the column.
TEST(DbConvPut, MatrixCells)
{
    bool seen[49] = {};
    for (const PutCase& c : Put_cases()) {
        SCOPED_TRACE("caller " + std::to_string(c.caller) + " value " + std::to_string(c.value) + " stored " +
                     std::to_string(c.stored) + " size " + std::to_string(c.size));
        Param p(c.stored, c.size, c.dflt, c.min, c.max);
        const bool numeric_stored = c.stored != S && c.stored != A;
        if (numeric_stored)
            p.Set_num(OLD);
        else
            p.Set_bytes("old");
        const bool numeric_caller = c.caller != S && c.caller != A;
        // A record caller hands over raw bytes, so its slot is as wide as the stored number. A
        // text caller is laid out at the element size even when a numeric element will refuse it.
        const int slot = numeric_caller ? Caller_width(c.caller) : (c.caller == A && numeric_stored ? p.Width() : c.size);
        if (numeric_caller)
            Set_caller_num(p.caller + slot, c.caller, c.value);
        else
            std::memcpy(p.caller + slot, c.src.data(), std::min<size_t>(c.src.size(), sizeof p.caller - slot));
        const std::string caller_before(reinterpret_cast<char*>(p.caller), sizeof p.caller);
        // Asks the converter to compare old and new; without it the changed flag stays 0 and the
        // check on the written flag below would say nothing.
        p.ca.compare = 1;
        seen[c.caller * 7 + c.stored] = true;

        EXPECT_EQ(db_put_matrix[c.caller * 7 + c.stored](&p.ca), c.status);

        if (numeric_stored)
            EXPECT_EQ(p.Num(), c.num);
        else {
            // Pads with zeros to the full element, because an accepted text must also clear the
            // rest of the old one.
            std::string expected = c.bytes;
            expected.resize(c.size, '\0');
            EXPECT_EQ(p.Bytes(), expected);
        }
        EXPECT_TRUE(p.Store_guards_kept());
        // The caller's buffer is never written.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(p.caller), sizeof p.caller), caller_before);
        // The callback record is checked after accepted puts alone. For numbers new_value holds
        // the stored figure itself, in tenths for a float; for texts and records it is not
        // compared.
        if (c.status == DB_AOK) {
            EXPECT_EQ(p.cb.written, p.ca.changed ? 1 : 0);
            if (numeric_stored) {
                EXPECT_EQ(p.cb.new_value, c.num);
            }
        }
    }
    for (int i = 0; i < 49; i++) EXPECT_TRUE(seen[i]) << "cell " << i << " not covered";
}

// ---------------------------------------------------------------------------------------------
// Put sequence: limits, store hook, written flag, change action and its refusal.

struct Trace {
    // The hook and the action write into one list, so the order in which they ran can be compared
    // along with their values.
    std::vector<std::string> events;
    // Status that the action will return. A test that wants a refusal sets it after building its
    // Watched object, whose constructor resets the trace.
    int action_result = 0;
    bool text = false;   // the watched parameter holds texts
};
Trace trace;

// Gives the value the hook was shown as text. Numbers arrive as a 32-bit int even when the element
// has 2 bytes, so four bytes are read whatever the stored width.
std::string Hook_text(const DB_CONV_ARGS* ca)
{
    if (ca->def->elem_type == DB_STRING) return reinterpret_cast<const char*>(ca->hook_value);
    int32_t v;
    std::memcpy(&v, ca->hook_value, 4);
    return std::to_string(v);
}

void Test_hook(DB_CONV_ARGS* ca)
{
    trace.events.push_back("hook " + Hook_text(ca));
}

// Records the written flag, the new value and the old one, as in "action w1 20<10". For a number
// new_value is the figure itself while old_value points to it; for a text both are addresses.
DB_STATUS Test_action(PARM_CB_ARGS* args)
{
    std::string e = "action w" + std::to_string(args->written) + " ";
    if (trace.text) {
        e += reinterpret_cast<const char*>(args->new_value);
        e += "<";
        e += reinterpret_cast<const char*>(args->old_value);
    } else {
        int32_t old;
        std::memcpy(&old, args->old_value, 4);
        e += std::to_string(args->new_value) + "<" + std::to_string(old);
    }
    trace.events.push_back(e);
    return static_cast<DB_STATUS>(trace.action_result);
}

// A parameter with a change action and a store hook that write what they see into the trace.
struct Watched : Param {
    Watched(int type, int size, int32_t dflt, int32_t min, int32_t max) : Param(type, size, dflt, min, max)
    {
        def.change_action = Test_action;
        // The converter record carries its own flag for the action, set here along with the
        // function in the definition row.
        ca.has_change_action = 1;
        ca.compare = 1;
        ca.store_hook = Test_hook;
        // Starts each watched parameter with an empty trace, since the trace is a global shared by
        // the tests.
        trace = Trace{};
        trace.text = type == S;
    }
};

// Fixes the order of a put: limits, store, hook, written flag, action. The hook is told of real
// changes, while the action also runs for an equal value. A put that fails the limits reaches
// neither.
TEST(DbConvPut, SequenceOfAnAcceptedPut)
{
    struct {
        // A written flag that is already set keeps its value, so 2 stays 2 even when the put
        // changes the element; 0 becomes 1.
        int32_t preset_written;
        int64_t old_value;
        int32_t put;
        int32_t status;
        int32_t written;
        std::vector<std::string> events;
    } cases[] = {
        {0, 10, 20, DB_AOK, 1, {"hook 20", "action w1 20<10"}},
        {0, 10, 10, DB_AOK, 0, {"action w0 10<10"}},
        {2, 10, 10, DB_AOK, 2, {"action w2 10<10"}},
        {2, 10, 20, DB_AOK, 2, {"hook 20", "action w2 20<10"}},
        {0, 10, 500, DB_VAL, 0, {}},
        {0, 10, 900, DB_AOK, 1, {"hook 900", "action w1 900<10"}},   // the default, outside the limits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.put);
        Watched p(W, 2, 900, 0, 100);
        p.Set_num(c.old_value);
        p.cb.written = c.preset_written;
        // The caller's int slot 1 starts at byte 4, whereas the word element starts at byte 2 of
        // the storage.
        Set_caller_num(p.caller + 4, I, c.put);
        EXPECT_EQ(db_put_matrix[I * 7 + W](&p.ca), c.status);
        EXPECT_EQ(p.cb.written, c.written);
        EXPECT_EQ(trace.events, c.events);
        EXPECT_EQ(p.Num(), c.status == DB_AOK ? c.put : c.old_value);
    }
}

// The value is stored all the same, but with compare off no change is noted, and both the hook and
// the action stay silent.
TEST(DbConvPut, WithoutCompareNothingIsToldAndNoActionRuns)
{
    Watched p(I, 4, 0, -100, 100);
    p.ca.compare = 0;
    p.Set_num(1);
    Set_caller_num(p.caller + 4, I, 2);
    EXPECT_EQ(db_put_matrix[I * 7 + I](&p.ca), DB_AOK);
    EXPECT_EQ(p.Num(), 2);
    EXPECT_EQ(p.ca.changed, 0);
    EXPECT_TRUE(trace.events.empty());
}

// The action runs after the new value is stored, so a refusal means putting the old one back. The
// hook is then called a second time with -30, so whoever follows it ends up with the value that is
// really stored. The status of the action becomes that of the put.
TEST(DbConvPut, RefusingActionRestoresNumber)
{
    Watched p(F, 2, 0, -500, 500);
    trace.action_result = DB_VAL;
    p.Set_num(-30);
    Set_caller_num(p.caller + 4, F, 12.5);
    EXPECT_EQ(db_put_matrix[F * 7 + F](&p.ca), DB_VAL);
    EXPECT_EQ(p.Num(), -30);
    EXPECT_TRUE(p.Store_guards_kept());
    EXPECT_EQ(trace.events, (std::vector<std::string>{"hook 125", "action w1 125<-30", "hook -30"}));

    // An unchanged value refused: restored, the hook not called.
    trace.events.clear();
    // The first put raised the flag to 1, and the expected "w0" needs it to start from 0 again.
    p.cb.written = 0;
    // -3.0 is stored as -30 tenths, the value already there. No hook had been told of a change, so
    // none is called for the restore.
    Set_caller_num(p.caller + 4, F, -3.0);
    EXPECT_EQ(db_put_matrix[F * 7 + F](&p.ca), DB_VAL);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"action w0 -30<-30"}));
}

TEST(DbConvPut, RefusingActionRestoresTextByteForByte)
{
    Watched p(S, 8, 32, 32, 126);
    trace.action_result = DB_VAL;
    // A restore that copied the text alone would lose the five bytes behind the terminator; the
    // whole element has to be saved beforehand.
    const std::string old = "ab\0\x55\x66\x77\x01\x02"s;   // bytes behind the terminator kept too
    std::memcpy(p.Elem(), old.data(), 8);
    std::memcpy(p.caller + 8, "new\0", 4);
    EXPECT_EQ(db_put_matrix[S * 7 + S](&p.ca), DB_VAL);
    EXPECT_EQ(p.Bytes(), old);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"hook new", "action w1 new<ab", "hook ab"}));
}

TEST(DbConvPut, TextChangeIsATextComparison)
{
    // The same text with other bytes behind its terminator is no change.
    Watched p(S, 8, 32, 32, 126);
    std::memcpy(p.Elem(), "ab\0\x55\x66\x77\x01\x02", 8);
    std::memcpy(p.caller + 8, "ab\0", 3);
    EXPECT_EQ(db_put_matrix[S * 7 + S](&p.ca), DB_AOK);
    EXPECT_EQ(p.ca.changed, 0);
    // Although the texts count as equal, the put still stores the new one, so the old tail is
    // cleared.
    EXPECT_EQ(p.Bytes(), "ab\0\0\0\0\0\0"s);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"action w0 ab<ab"}));

    // A record compares its bytes.
    Watched r(A, 4, 0, 0, 255);
    // The two records differ in their last byte alone, behind a zero. A text comparison would stop
    // before it.
    std::memcpy(r.Elem(), "ab\0\x55", 4);
    std::memcpy(r.caller + 4, "ab\0\0", 4);
    EXPECT_EQ(db_put_matrix[A * 7 + A](&r.ca), DB_AOK);
    EXPECT_EQ(r.ca.changed, 1);
    EXPECT_EQ(r.cb.written, 1);
}

// Trailing blanks are removed and inner ones kept. Three blanks become empty, yet a single blank
// is stored as it is. The trimmed text is then cut to the element, which leaves seven characters
// of 8 bytes.
TEST(DbConvPut, TextTrimming)
{
    struct {
        std::string in;
        std::string stored;
    } cases[] = {
        {"abc   ", "abc"},
        {"   ", ""},
        {" ", " "},
        {"a b ", "a b"},
        {"abcdefghij", "abcdefg"},   // cut to the element
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        Param p(S, 8, 32, 32, 126);
        p.Set_bytes("old");
        // Zeros behind the text give it a terminator, which the copy of the bare characters below
        // does not bring along.
        std::memset(p.caller, 0, sizeof p.caller);
        std::memcpy(p.caller + 8, c.in.data(), c.in.size());
        const std::string caller_before(reinterpret_cast<char*>(p.caller), sizeof p.caller);
        EXPECT_EQ(db_put_matrix[S * 7 + S](&p.ca), DB_AOK);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(p.Elem())), c.stored);
        // The trimming works on a copy: the caller's text stays as it was.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(p.caller), sizeof p.caller), caller_before);
    }
}

// A name that matches the generated one is stored as empty, so a later get builds it again in the
// language asked for instead of freezing one wording. The comparison comes after trimming, which
// is why "Grp 2" with two trailing blanks is emptied too. Another group's name is kept.
TEST(DbConvPut, NameEqualToGeneratedNameIsStoredEmpty)
{
    struct {
        std::string in;
        std::string stored;
    } cases[] = {
        {"Grp 2", ""},
        {"Grp 2  ", ""},
        {"Grp 3", "Grp 3"},
        {"My group", "My group"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        Name_param p;
        p.Set_bytes("old");
        std::memset(p.caller, 0, sizeof p.caller);
        std::memcpy(p.caller + 16, c.in.data(), c.in.size());
        EXPECT_EQ(db_put_matrix[S * 7 + S](&p.ca), DB_AOK);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(p.Elem())), c.stored);
    }
    // Without a display-name function the text is stored as entered.
    Name_param q;
    q.def.display_name = nullptr;
    std::memset(q.caller, 0, sizeof q.caller);
    std::memcpy(q.caller + 16, "?", 1);
    EXPECT_EQ(db_put_matrix[S * 7 + S](&q.ca), DB_AOK);
    // An empty name would read as "?" as well, so the storage is checked directly to show that the
    // character was really stored.
    EXPECT_STREQ(reinterpret_cast<char*>(q.Elem()), "?");
}

// ---------------------------------------------------------------------------------------------
// Default rules in a default put.

std::vector<int32_t> rule_dims;

void Number_rule(PARM_CB_ARGS* args)
{
    // The value of the put is already in new_value when the rule is called; it is noted here and
    // then replaced.
    rule_dims = {args->pnum, (*args->dims)[DK_SG], (*args->dims)[DK_CT], static_cast<int32_t>(args->new_value)};
    args->new_value = 40 + (*args->dims)[DK_SG];
}

void Text_rule(PARM_CB_ARGS* args)
{
    char* buf = reinterpret_cast<char*>(args->new_value);
    // For a text, new_value is the address of a work buffer. The rule writes up to 64 bytes there,
    // whatever the size of the element.
    std::snprintf(buf, 64, "Suction %d of many", (*args->dims)[DK_SG]);
}

// A default put asks the parameter's rule and stores its answer in place of the caller's value.
// Group 2 gives 40 + 2 = 42. Another call code, here 26, must store the caller's 9 without asking
// the rule.
TEST(DbConvPut, DefaultRuleGivesTheValueOfADefaultPut)
{
    struct {
        int caller;
        int stored;
        int size;
        uint8_t call_code;
        int64_t stored_after;
    } cases[] = {
        {I, B, 1, DB_CALL_PUTDEFAULT, 42},   // bytes, words and signed words come as int
        {I, W, 2, DB_CALL_PUTDEFAULT, 42},
        {I, T, 2, DB_CALL_PUTDEFAULT, 42},
        {I, I, 4, DB_CALL_PUTDEFAULT, 42},
        {F, F, 2, DB_CALL_PUTDEFAULT, 42},   // tenths in and out
        {B, B, 1, DB_CALL_PUTDEFAULT, 42},
        {I, I, 4, 26, 9},                    // any other call stores the value given
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.caller) + "/" + std::to_string(c.stored));
        Param p(c.stored, c.size, 9, 0, 100);
        p.def.num_dims = 2;
        p.def.dim_kind[1] = DK_CT;
        // The second position 4 reaches the rule as 5, one-based like the first.
        p.loc[1] = 4;
        p.def.default_rule = Number_rule;
        p.ca.call_code = c.call_code;
        p.ca.compare = 1;
        rule_dims.clear();
        // A float caller passes 0.9 so that the rule sees 9 tenths, the same incoming number as in
        // the integer cases.
        Set_caller_num(p.caller + Caller_width(c.caller), c.caller, c.caller == F ? 0.9 : 9);
        EXPECT_EQ(db_put_matrix[c.caller * 7 + c.stored](&p.ca), DB_AOK);
        EXPECT_EQ(p.Num(), c.stored_after);
        if (c.call_code == DB_CALL_PUTDEFAULT) {
            EXPECT_EQ(rule_dims, (std::vector<int32_t>{1119, 2, 5, 9}));
        } else {
            EXPECT_TRUE(rule_dims.empty());
        }
    }
}

TEST(DbConvPut, DefaultRuleOfAPointIndexedValueTakesTheFlatIndex)
{
    Param p(I, 4, 9, 0, 100);
    p.def.point_role = POINT_ROLE_INDEXED;
    p.def.dim_kind[0] = DK_ANLG;
    // The position is set to 0 while the element index stays 1. A rule fed from the position would
    // give 1, so the 2 expected below shows that the flat index is used.
    p.loc[0] = 0;
    p.def.default_rule = [](PARM_CB_ARGS* args) { args->new_value = (*args->dims)[DK_ANLG]; };
    p.ca.call_code = DB_CALL_PUTDEFAULT;
    Set_caller_num(p.caller + 4, I, 9);
    EXPECT_EQ(db_put_matrix[I * 7 + I](&p.ca), DB_AOK);
    EXPECT_EQ(p.Num(), 2);   // element index 1, plus 1
}

TEST(DbConvPut, DefaultRuleOfTextsAndRecords)
{
    Param p(S, 12, 32, 32, 126);
    p.def.default_rule = Text_rule;
    p.ca.call_code = DB_CALL_PUTDEFAULT;
    std::memset(p.caller + 12, ' ', 11);
    p.caller[23] = 0;
    EXPECT_EQ(db_put_matrix[S * 7 + S](&p.ca), DB_AOK);
    // The rule writes "Suction 2 of many", 17 characters; the 12-byte element keeps eleven of them
    // and a terminator.
    EXPECT_EQ(p.Bytes(), "Suction 2 o\0"s);   // terminated at the element size

    Param r(A, 4, 0, 0, 255);
    // For a record, new_value is an address as well, so the rule fills the bytes in place. The
    // zeros given by the caller must not remain.
    r.def.default_rule = [](PARM_CB_ARGS* args) { std::memcpy(reinterpret_cast<void*>(args->new_value), "\x7f\xff\x7f\xff", 4); };
    r.ca.call_code = DB_CALL_PUTDEFAULT;
    std::memset(r.caller + 4, 0, 4);
    EXPECT_EQ(db_put_matrix[A * 7 + A](&r.ca), DB_AOK);
    EXPECT_EQ(r.Bytes(), "\x7f\xff\x7f\xff"s);
}

// One byte above 64 is enough to refuse both directions. The buffers still have room for three
// guarded elements at 65 bytes up to the end of element 1, so the size itself is the reason for
// the refusal.
TEST(DbConvPut, ElementsLargerThanTheCallbackAreaAreRefused)
{
    Param p(S, 65, 32, 32, 126);
    std::memset(p.caller, 'a', sizeof p.caller);
    EXPECT_EQ(db_put_matrix[S * 7 + S](&p.ca), DB_TYPE);
    EXPECT_EQ(db_get_matrix[S * 7 + S](&p.ca), DB_TYPE);
    EXPECT_TRUE(p.Store_guards_kept());
}

// ---------------------------------------------------------------------------------------------
// Data types and unit codes.

TEST(DbConvTypes, RowsAndUnits)
{
    // Samples of the type table. The parameters refer to their row by number, so a row that is
    // inserted or moved shows up here as a wrong name, unit or stored type.
    struct {
        int row;
        const char* name;
        int native;
        int stored;
    } rows[] = {
        {0, "BYTE", 0, B},     {1, "BPCT", 5, B},      {9, "b_9", 0, B},      {11, "WDURAT", 0, W},
        {15, "FLOAT2", 0, F},  {17, "F2PSI", 1, F},    {18, "F2DEGF", 3, F},  {19, "F2DEGFD", 3, F},
        {28, "F2PH", 14, F},   {31, "F4KW", 9, F},     {34, "f4_34", 0, F},   {36, "SWPCT", 5, T},
        {41, "IKWH", 10, I},   {46, "NAME", 0, S},     {49, "i_49", 0, S},    {50, "ARRAY", 0, A},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_STREQ(db_type_def[r.row].name, r.name);
        EXPECT_EQ(db_type_def[r.row].native_unit, r.native);
        EXPECT_EQ(db_type_def[r.row].stored_type, r.stored);
    }
    int converting = 0;
    for (const DB_TYPE_DEF& t : db_type_def) {
        if (t.to_display) converting++;
        // A row without a conversion must have its unit setting equal to its native unit,
        // otherwise values would be shown under a unit they were not converted to.
        if (!t.to_display) {
            EXPECT_EQ(**t.unit_setting, t.native_unit) << t.name;
        }
    }
    // These three are the rows that DisplayConversions calls: pressure, temperature and
    // temperature difference.
    EXPECT_EQ(converting, 3);

    // Class 0 and the first number past "rpm" both give an empty text.
    EXPECT_STREQ(Unit_class_text(0), "");
    EXPECT_STREQ(Unit_class_text(1), "psi");
    EXPECT_STREQ(Unit_class_text(16), "defcd");
    EXPECT_STREQ(Unit_class_text(24), "rpm");
    EXPECT_STREQ(Unit_class_text(25), "");
}

TEST(DbConvTypes, UnitSettingsFollowTheBinding)
{
    EXPECT_EQ(**db_type_def[DBT_F2PSI].unit_setting, UNIT_PSI);
    EXPECT_EQ(**db_type_def[DBT_F2DEGF].unit_setting, UNIT_DEGF);
    uint8_t pres = UNIT_BAR, temp = UNIT_DEGC;
    // The type rows reach a setting through a pointer to a pointer held in dbu, so pointing dbu
    // elsewhere takes effect without touching the table.
    const DB_UNIT_PARMS saved = dbu;
    dbu.syst_mmiunits_pres = &pres;
    dbu.syst_mmiunits_temp = &temp;
    EXPECT_EQ(**db_type_def[DBT_F2PSI].unit_setting, UNIT_BAR);
    EXPECT_EQ(**db_type_def[DBT_F2DEGF].unit_setting, UNIT_DEGC);
    EXPECT_EQ(**db_type_def[DBT_F2DEGFD].unit_setting, UNIT_DEGC);
    // The binding must be put back before pres and temp go out of scope, or the type rows would be
    // left pointing at dead locals.
    dbu = saved;
}

// Native units are psi and degrees F, shown as bar and degrees C. A temperature loses the offset
// of 32, so 50 gives 10, while a difference is just scaled by 5/9, so 9 gives 5.
TEST(DbConvTypes, DisplayConversions)
{
    const DB_TYPE_DEF& psi = db_type_def[DBT_F2PSI];
    const DB_TYPE_DEF& degf = db_type_def[DBT_F2DEGF];
    const DB_TYPE_DEF& degfd = db_type_def[DBT_F2DEGFD];
    EXPECT_FLOAT_EQ(psi.to_display(58.0f), 4.0f);
    EXPECT_FLOAT_EQ(psi.from_display(4.0f), 58.0f);
    EXPECT_FLOAT_EQ(degf.to_display(50.0f), 10.0f);
    EXPECT_FLOAT_EQ(degf.from_display(10.0f), 50.0f);
    EXPECT_FLOAT_EQ(degfd.to_display(9.0f), 5.0f);
    EXPECT_FLOAT_EQ(degfd.from_display(5.0f), 9.0f);

    // The tenths functions round to the nearest tenth: 7 / 14.5 is 0.48 and gives 0, 8 / 14.5 is
    // 0.55 and gives 1. For the largest input, (2147483647 - 320) * 5 / 9 gives 1193046293; the
    // product in between exceeds 32 bits and needs a wider type.
    struct {
        UNITS_TENTHS_FN fn;
        int32_t in, out;
    } tenths[] = {
        {psi.tenths_to_display, 145, 10},   {psi.tenths_to_display, -145, -10},
        {psi.tenths_to_display, 7, 0},      {psi.tenths_to_display, 8, 1},
        {degf.tenths_to_display, 500, 100}, {degf.tenths_to_display, 320, 0},
        {degf.tenths_to_display, 0, -178},  {degfd.tenths_to_display, -45, -25},
        {degfd.tenths_to_display, 9, 5},    {degf.tenths_to_display, INT32_MAX, 1193046293},
    };
    for (const auto& t : tenths) EXPECT_EQ(t.fn(t.in), t.out) << t.in;
}

}  // namespace
