/*
 * Pins down the byte-level behaviour of the text routines declared in kernel/text.h, where a
 * character takes one byte or, after a lead byte, two. The first tests fix the CHAR_CLASS table,
 * which decides what counts as a lead byte; the later ones rest on it, mostly with 0x83 as the
 * lead and a trail byte that looks like a letter, quote, slash or blank. Many tests walk a local
 * table of cases and print the failing input. Buffers are prefilled with 'Z' or allocated to the
 * exact size, so that a write too far shows in a check and a read too far shows under
 * AddressSanitizer.
 */
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "kernel/text.h"
#include "tests/support/fixture.h"

using Text = QzTest;

namespace {

// A heap block of exactly the bytes given (no terminator added), so that AddressSanitizer
// reports any read or write outside it.
std::unique_ptr<char[]> Exact(const std::string& bytes)
{
    // The size is that of the bytes alone, so a routine that looks for a terminator here runs off
    // the block. Callers must pass the length or an end pointer along with it.
    std::unique_ptr<char[]> p(new char[bytes.size()]);
    std::memcpy(p.get(), bytes.data(), bytes.size());
    return p;
}

// A destination of len + 1 bytes, filled with 'Z' so that the bytes written show.
std::unique_ptr<char[]> Dest(int32_t len)
{
    // The extra byte is for the terminator, which the copy routines write beyond the len they are
    // given. Dest(0) is therefore one byte, and a len of -1 must not come here.
    std::unique_ptr<char[]> p(new char[len + 1]);
    std::memset(p.get(), 'Z', len + 1);
    return p;
}

} // namespace

// ---- character table ----

TEST_F(Text, CharClassByByteRange)
{
    // One run of consecutive bytes that share a class, both ends included. For a lead-byte run the
    // expected class rises with the byte: in {0x83, 0x9F, -1, 0x64} the byte 0x85 must give 0x64 +
    // 2 = 0x66.
    struct RANGE {
        int first, last;
        int char_class;    // -1: lead byte, high byte first_high + (byte - first)
        int first_high;
    };
    // The lead-byte runs together give the high bytes 0x4E to 0x9F, though not in byte order: 0x08
    // gives 0x4E, 0xF7 gives 0x4F, and 0x0B goes on with 0x50. Moving a boundary here shifts the
    // expected value of the rest of its run.
    const RANGE ranges[] = {
        {0x00, 0x07, 0, 0},     {0x08, 0x08, -1, 0x4E}, {0x09, 0x0A, 0, 0},
        {0x0B, 0x0C, -1, 0x50}, {0x0D, 0x0D, 0, 0},     {0x0E, 0x1F, -1, 0x52},
        {0x20, 0x7E, 2, 0},     {0x7F, 0x82, 1, 0},     {0x83, 0x9F, -1, 0x64},
        {0xA0, 0xAF, -1, 0x81}, {0xB0, 0xB0, 2, 0},     {0xB1, 0xBF, -1, 0x91},
        {0xC0, 0xC4, 2, 0},     {0xC5, 0xC6, 0, 0},     {0xC7, 0xCF, 2, 0},
        {0xD0, 0xD0, 0, 0},     {0xD1, 0xD1, 2, 0},     {0xD2, 0xD2, 0, 0},
        {0xD3, 0xD6, 2, 0},     {0xD7, 0xD8, 0, 0},     {0xD9, 0xDC, 2, 0},
        {0xDD, 0xDE, 0, 0},     {0xDF, 0xE4, 2, 0},     {0xE5, 0xE6, 0, 0},
        {0xE7, 0xEF, 2, 0},     {0xF0, 0xF0, 0, 0},     {0xF1, 0xF1, 2, 0},
        {0xF2, 0xF2, 0, 0},     {0xF3, 0xF6, 2, 0},     {0xF7, 0xF7, -1, 0x4F},
        {0xF8, 0xF8, 0, 0},     {0xF9, 0xFC, 2, 0},     {0xFD, 0xFE, 0, 0},
    };
    int covered = 0;
    for (const RANGE& r : ranges) {
        for (int b = r.first; b <= r.last; ++b, ++covered) {
            int want = r.char_class >= 0 ? r.char_class : r.first_high + (b - r.first);
            EXPECT_EQ(CHAR_CLASS[b].char_class, want) << std::hex << b;
            EXPECT_EQ(Is_lead_byte(static_cast<uint8_t>(b)), r.char_class < 0) << std::hex << b;
        }
    }
    // The runs must add up to the 255 bytes 0x00 to 0xFE, so a byte dropped from the table above
    // is noticed. 0xFF stands apart because it is a lead byte whose class is 0xFF itself, not a
    // high byte in the ideograph range.
    EXPECT_EQ(covered, 255);
    EXPECT_EQ(CHAR_CLASS[0xFF].char_class, 0xFF);
    EXPECT_TRUE(Is_lead_byte(0xFF));
}

TEST_F(Text, CharClassLeadBytesCoverTheIdeographs)
{
    int leads = 0;
    for (int h = 0x4E; h <= 0x9F; ++h) {
        // lead_byte is the reverse of char_class: it is indexed by the high byte of a code and
        // gives the lead byte that stands for it. For 0x4E it must give 0x08, whose char_class is
        // 0x4E again.
        uint8_t lead = CHAR_CLASS[h].lead_byte;
        // Stops the test at a missing entry, since zero would otherwise be used as an index in the
        // next check and give a misleading second failure.
        ASSERT_NE(lead, 0) << std::hex << h;
        EXPECT_EQ(CHAR_CLASS[lead].char_class, h) << std::hex << h;
    }
    for (int b = 0; b < 256; ++b) {
        leads += Is_lead_byte(static_cast<uint8_t>(b));
        // Zero marks a high byte that has no lead byte. The same record serves two indexes, a text
        // byte for char_class and a high byte for lead_byte, so both ranges have to be checked
        // over the full table.
        if (b < 0x4E || b > 0x9F) {
            EXPECT_EQ(CHAR_CLASS[b].lead_byte, 0) << std::hex << b;
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(CHAR_CLASS[b].code[k], b);
    }
    EXPECT_EQ(leads, 83);   // 82 for U+4E00-U+9FFF and 0xFF
    // Tab, line feed, carriage return and 0xB0 have to stay single characters. If one became a
    // lead byte, the byte after it would be swallowed as its trail.
    for (uint8_t never : {0x09, 0x0A, 0x0D, 0xB0})
        EXPECT_FALSE(Is_lead_byte(never));
}

TEST_F(Text, CharClassLanguagesMarkersAndFold)
{
    // Expected fields for one byte. languages is a bit mask, and fold is the plain upper-case
    // letter or digit for the byte, with a space for the other characters listed, except that 0x00
    // folds to 0.
    struct ROW {
        uint8_t b;
        uint32_t languages;
        int8_t first_marker, second_marker;
        uint8_t fold;
    };
    // The marker values other than 1 follow the byte. In these rows first_marker is b - 0x82 from
    // 0x83 (0x9B gives 25) and 0xA0 - b from 0xA1 (0xA7 gives -7). second_marker is b - 0xBE from
    // 0xC0 (0xD1 gives 19) and 0xDC - b from 0xDD to 0xE3 (0xE3 gives -7).
    const ROW rows[] = {
        {0x00, 0, 0, 0, 0},
        {0x09, 0xFFFFFFFF, 1, 1, ' '},
        {0x0D, 0, 1, 1, ' '},
        {' ', 0xFFFFFFFF, 1, 1, ' '},
        {'!', 0, 1, 1, ' '},
        {'%', 0xFFFFFFFF, 1, 1, ' '},
        {'0', 0xFFFFFFFF, 1, 1, '0'},
        {';', 0, 1, 1, ' '},
        {'=', 0xFFFFFFFF, 1, 1, ' '},
        {'a', 0xFFFFFFFF, 1, 1, 'A'},
        {'Z', 0xFFFFFFFF, 1, 1, 'Z'},
        {'[', 0, 1, 1, ' '},
        {'\\', 0xFFFFFFFF, 1, 1, ' '},
        {'_', 0xFFFFFFFF, 1, 1, ' '},
        {'~', 0, 1, 1, ' '},
        {0x83, 0x10, 1, 1, ' '},
        {0x84, 0x10, 2, 1, ' '},
        {0x9B, 0x10, 25, 1, ' '},
        {0xA1, 0x10, -1, 1, ' '},
        {0xA7, 0x10, -7, 1, ' '},
        {0xB0, 0, 1, 1, ' '},
        {0xC0, 0xC0, 1, 2, 'A'},
        {0xC6, 0, 1, 8, 'A'},
        {0xC9, 0x46, 1, 11, 'E'},
        {0xD1, 0x02, 1, 19, 'N'},
        {0xD7, 0, 1, 25, ' '},
        {0xDC, 0x08, 1, 1, 'U'},
        {0xDD, 0, 1, -1, 'Y'},
        {0xDE, 0, 1, -2, 'T'},
        {0xDF, 0x08, 1, -3, 'S'},
        {0xE3, 0x04, 1, -7, 'A'},
        {0xE4, 0x08, 1, 1, 'A'},
        {0xE6, 0, 1, 1, 'A'},
        {0xE9, 0x46, 1, 1, 'E'},
        {0xF1, 0x02, 1, 1, 'N'},
        {0xF7, 0x10, 1, 1, ' '},
        {0xFE, 0, 1, 1, 'T'},
        {0xFF, 0x10, 1, 1, ' '},
    };
    for (const ROW& r : rows) {
        const CHAR_CLASS_REC& c = CHAR_CLASS[r.b];
        EXPECT_EQ(c.languages, r.languages) << std::hex << int(r.b);
        EXPECT_EQ(c.first_marker, r.first_marker) << std::hex << int(r.b);
        EXPECT_EQ(c.second_marker, r.second_marker) << std::hex << int(r.b);
        EXPECT_EQ(c.fold, r.fold) << std::hex << int(r.b);
        EXPECT_EQ(c.reserved, 0);
    }
    // Every lead byte is Chinese only; every upper-case accented letter shares its languages
    // with its lower-case form.
    for (int b = 0; b < 256; ++b) {
        if (Is_lead_byte(static_cast<uint8_t>(b))) {
            EXPECT_EQ(CHAR_CLASS[b].languages, 0x10u) << std::hex << b;
        }
    }
    for (int b = 0xC0; b <= 0xDE; ++b) {
        // Upper and lower case lie 0x20 apart here, but 0xD7 is no letter, and its partner 0xF7 is
        // a lead byte with language bit 0x10 while 0xD7 has none, so the pair cannot match.
        if (b != 0xD7) {
            EXPECT_EQ(CHAR_CLASS[b].languages, CHAR_CLASS[b + 0x20].languages) << std::hex << b;
        }
    }
}

// ---- copies ----

TEST_F(Text, DbcsCopiesNeverKeepHalfACharacter)
{
    const char* src = "\x83\x41x";
    struct CASE {
        int32_t len;
        int32_t kept;
    };
    // With len 1 only the lead byte would fit, so nothing is kept; with len 10 the copy ends at
    // the source's terminator after 3 bytes. The result is the number of bytes kept, without the
    // terminator.
    for (CASE c : {CASE{0, 0}, CASE{1, 0}, CASE{2, 2}, CASE{3, 3}, CASE{10, 3}}) {
        auto dst = Dest(c.len);
        EXPECT_EQ(Str_copy_dbcs(dst.get(), src, c.len), c.kept) << c.len;
        EXPECT_EQ(std::string(dst.get()), std::string(src, c.kept)) << c.len;

        auto pad = Dest(c.len);
        EXPECT_EQ(Str_copy_pad_dbcs(pad.get(), src, c.len), c.kept) << c.len;
        EXPECT_EQ(std::string(pad.get()), std::string(src, c.kept)) << c.len;
        // Runs to i == len inclusive, because the padding covers the terminator's byte as well.
        // For len 1 both bytes must be zero, although a lead byte could have been stored in the
        // first.
        for (int32_t i = c.kept; i <= c.len; ++i)
            EXPECT_EQ(pad[i], 0) << c.len << " " << i;
    }
    // A pair whose trail byte equals a lead byte is still one character.
    auto dst = Dest(3);
    // Characters must be paired from the start: the first two bytes make one, and the next would
    // need bytes 3 and 4, so len 3 keeps 2. Checking just whether the last byte looks like a lead
    // byte would go wrong in such runs.
    EXPECT_EQ(Str_copy_dbcs(dst.get(), "\x83\x83\x83\x83", 3), 2);
    EXPECT_STREQ(dst.get(), "\x83\x83");
}

TEST_F(Text, PadCopyFillsToTheLength)
{
    auto dst = Dest(5);
    EXPECT_EQ(Str_copy_pad_dbcs(dst.get(), "ab", 5), 2);
    // Compares six bytes by count, since a comparison as C strings would stop at the first zero
    // and not see the padding.
    EXPECT_EQ(std::string(dst.get(), 6), std::string("ab\0\0\0\0", 6));
}

TEST_F(Text, BoundedCopiesReportWhatDidNotFit)
{
    auto dst = Dest(4);
    // Str_lcopy returns the number of source bytes left over, here 6 - 4 = 2, while
    // Str_copy_bounded below returns the number copied, 4. Swapping one for the other turns
    // "everything fitted" into a different number.
    EXPECT_EQ(Str_lcopy(dst.get(), "abcdef", 4), 2);
    EXPECT_STREQ(dst.get(), "abcd");
    EXPECT_EQ(Str_lcopy(dst.get(), "ab", 4), 0);
    EXPECT_STREQ(dst.get(), "ab");
    EXPECT_EQ(Str_copy_bounded(dst.get(), "abcdef", 4), 4);
    EXPECT_STREQ(dst.get(), "abcd");
    // Byte copies cut a character.
    EXPECT_EQ(Str_copy_bounded(dst.get(), "abc\x83\x41", 4), 4);
    EXPECT_STREQ(dst.get(), "abc\x83");

    auto one = Dest(0);
    // A length of 0 still leaves room for the terminator, so one byte is written. That differs
    // from the negative length below, where even the terminator must stay out.
    EXPECT_EQ(Str_copy_bounded(one.get(), "abc", 0), 0);
    EXPECT_EQ(one[0], 0);
    // No room at all: nothing written.
    char guard = 'Z';
    // The leftover count for a negative length is the whole source length, 3, and is not increased
    // by the missing byte of room.
    EXPECT_EQ(Str_lcopy(&guard, "abc", -1), 3);
    EXPECT_EQ(Str_copy_dbcs(&guard, "abc", -1), 0);
    EXPECT_EQ(Str_copy_pad_dbcs(&guard, "abc", -1), 0);
    EXPECT_EQ(guard, 'Z');
}

// Str_lcopy is absent on purpose of its contract: its result counts the source bytes past the
// length, so it needs a terminated source. The three copies used here have to stop by count alone.
TEST_F(Text, CopiesReadNoFurtherThanTheLength)
{
    // Sources without a terminator inside their block, one ending in a lone lead byte.
    for (std::string bytes : {std::string("abcd"), std::string("abc\x83"), std::string("\x83")}) {
        int32_t n = static_cast<int32_t>(bytes.size());
        auto src = Exact(bytes);
        auto dst = Dest(n);
        // The double-byte copies drop a lone lead byte at the end, as its trail would lie outside
        // the block: "abc\x83" with n = 4 gives 3. Str_copy_bounded keeps it, and being the last
        // call it is the one whose output is compared.
        int32_t want_dbcs = Is_lead_byte(static_cast<uint8_t>(bytes.back())) ? n - 1 : n;
        EXPECT_EQ(Str_copy_dbcs(dst.get(), src.get(), n), want_dbcs);
        EXPECT_EQ(Str_copy_pad_dbcs(dst.get(), src.get(), n), want_dbcs);
        EXPECT_EQ(Str_copy_bounded(dst.get(), src.get(), n), n);
        EXPECT_EQ(std::string(dst.get()), bytes);
    }
}

TEST_F(Text, AppendThroughACursor)
{
    char buf[8];
    std::memset(buf, 'Z', sizeof buf);
    char* cur = buf;
    // end is the last place a terminator may go, not one past the buffer, so buf takes at most
    // five characters here and buf[6] must keep its 'Z'.
    char* end = buf + 5;   // last terminator at buf[5]
    EXPECT_EQ(Str_append_cursor(&cur, "abc", end), 0);
    EXPECT_EQ(cur, buf + 3);
    // The cursor stands at buf + 3 with two places before end: "de" is stored, "fg" is reported as
    // 2 left over, and the cursor stops on end. A further append then stores nothing and reports
    // its full length.
    EXPECT_EQ(Str_append_cursor(&cur, "defg", end), 2);
    EXPECT_EQ(cur, end);
    EXPECT_STREQ(buf, "abcde");
    EXPECT_EQ(Str_append_cursor(&cur, "xy", end), 2);
    EXPECT_STREQ(buf, "abcde");
    EXPECT_EQ(buf[6], 'Z');
    // A cursor beyond end writes nothing.
    char* beyond = buf + 6;
    EXPECT_EQ(Str_append_cursor(&beyond, "q", end), 1);
    EXPECT_EQ(buf[6], 'Z');
    // Without an end there is no bound.
    cur = buf;
    // Seven characters and the terminator fill the eight bytes of buf exactly. With a null end the
    // caller alone answers for the room, so a longer text here would overrun buf.
    EXPECT_EQ(Str_append_cursor(&cur, "1234567", nullptr), 0);
    EXPECT_STREQ(buf, "1234567");
}

// The formatted text is placed at full length if it can be, and the prefix gets what remains. With
// size 6 and "12", four bytes are left and "Circuit " shrinks to "Circ"; with "123456" none are
// left and the prefix vanishes.
TEST_F(Text, FormatPrefixedGivesTheFormattedTextRoomFirst)
{
    struct CASE {
        int32_t size;
        const char* prefix;
        const char* value;
        const char* want;
    };
    // In the case of size 4 the prefix has two bytes of room, but the second would be a lone lead
    // byte, so just "a" is used. In the case of size 3 the text is cut to "ab", and the byte freed
    // that way is not handed to the prefix "p".
    const CASE cases[] = {
        {6, "Circuit ", "12", "Circ12"},
        {6, "Circuit ", "12345678", "123456"},
        {6, "Circuit ", "123456", "123456"},
        {20, "Circuit ", "12", "Circuit 12"},
        {6, nullptr, "12", "12"},
        {0, "Circuit ", "12", ""},
        {-3, "Circuit ", "12", ""},
        // A two-byte character is never cut in half, in the prefix or in the text.
        {4, "a\x83\x41", "xy", "axy"},
        {3, "p", "ab\x83\x41", "ab"},
    };
    for (const CASE& c : cases) {
        char out[32];
        std::memset(out, 'Z', sizeof out);
        EXPECT_EQ(Format_prefixed(out, c.size, c.prefix, "%s", c.value), out);
        EXPECT_STREQ(out, c.want) << c.size << " " << c.value;
        // size leaves out the terminator, so up to size + 1 bytes may be written. For zero or
        // negative sizes the terminator alone is stored, and out[1] must still be 'Z'.
        size_t room = c.size > 0 ? static_cast<size_t>(c.size) + 1 : 1;
        EXPECT_EQ(out[room], 'Z');
    }
}

TEST_F(Text, FormatPrefixedLimitsAndInPlacePrefix)
{
    static char big[2100];
    std::string many(2050, 'x');
    // The size given, 3000, is larger than the array; the result is held to 2000 characters by the
    // routine's own limit, which is what keeps it within the 2100 bytes. Raising that limit means
    // enlarging big.
    Format_prefixed(big, 3000, "pre", "%s", many.c_str());
    EXPECT_EQ(std::strlen(big), 2000u);

    char name[16] = "Zone lights";
    // The output and the prefix are the same memory, so the prefix must not be overwritten before
    // it has been used. " B" takes 2 of the 15 characters and leaves 13, which is why the second
    // name loses its last two characters, "e!".
    Format_prefixed(name, 15, name, " %c", 'B');
    EXPECT_STREQ(name, "Zone lights B");
    std::strcpy(name, "Long zone name!");
    Format_prefixed(name, 15, name, " %c", 'B');
    EXPECT_STREQ(name, "Long zone nam B");
}

// ---- comparison, case, pool ----

// Which texts may serve as formats: at most one conversion (exactly one for _one), of the kind
// the caller passes, with flags and at most two digits of width and precision.
TEST_F(Text, FormatCheckerTakesOnlyOneConversionOfTheKindGiven)
{
    // kind names the argument the caller will pass. takes allows a format without a conversion, as
    // in a fixed phrase, while takes_one demands exactly one; "Phone" and the empty text separate
    // the two.
    struct CASE {
        const char* format;
        char kind;
        bool takes, takes_one;
    };
    // A conversion that reads another type or a further argument would make printf misread the
    // argument list, so "%ld", "%*d" and "%n" are refused. "%%" does not count as a conversion.
    // Kind 'd' takes %d, %x and %c, whereas 'i' takes %x but not %c.
    const CASE cases[] = {
        {"Phone %d", 'd', true, true},      {"Phone", 'd', true, false},
        {"100%% %d", 'd', true, true},      {"%-5.2x", 'd', true, true},
        {"%c", 'd', true, true},            {"Node %s", 's', true, true},
        {"Phone %s", 'd', false, false},    {"Node %d", 's', false, false},
        {"%d %d", 'd', false, false},       {"%n", 'd', false, false},
        {"%123d", 'd', false, false},       {"%.123d", 'd', false, false},
        {"Phone %", 'd', false, false},     {"Phone %5", 'd', false, false},
        {"%ld", 'd', false, false},         {"%*d", 'd', false, false},
        {"", 's', true, false},             {"Target %5.1f F", 'f', true, true},
        {"%e", 'f', true, true},            {"%d", 'f', false, false},
        {"%5.1f", 'd', false, false},       {"%s", 'f', false, false},
        {"%c", 'i', false, false},          {"%-5.2x", 'i', true, true},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(Format_takes(c.format, c.kind), c.takes);
        EXPECT_EQ(Format_takes_one(c.format, c.kind), c.takes_one);
    }
    EXPECT_FALSE(Format_takes(nullptr, 'd'));
    EXPECT_FALSE(Format_takes_one(nullptr, 'd'));
    char out[8];
    Format_phrase_int(out, sizeof out, "Phone %d", 2);
    EXPECT_STREQ(out, "Phone 2");
    // A refused or null format falls back to the bare number, so the value still reaches the
    // reader.
    Format_phrase_int(out, sizeof out, "Phone %s", 2);   // not a format for a number
    EXPECT_STREQ(out, "2");
    Format_phrase_int(out, sizeof out, nullptr, 3);
    EXPECT_STREQ(out, "3");
    // The size here counts the terminator, unlike that of Format_prefixed: eight bytes hold
    // "Network" and its zero, and the number itself is lost in the cut.
    Format_phrase_int(out, sizeof out, "Network number %d", 12);
    EXPECT_STREQ(out, "Network");
}

// Phrases with a text or a real put in, and the bounded formatting that never splits a character.
TEST_F(Text, CheckedPhrasesAndBoundedFormatting)
{
    char out[16];
    Format_phrase_real(out, sizeof out, "T %4.1f", 21.25);
    // 21.25 is exact in binary, so one decimal is a true tie, and it goes to the even digit: 21.2,
    // not 21.3.
    EXPECT_STREQ(out, "T 21.2");
    Format_phrase_real(out, sizeof out, "%n%s", 1.0);   // not a format for a real
    EXPECT_STREQ(out, "1.0");
    Format_phrase_text(out, sizeof out, "Zone %s", "A");
    EXPECT_STREQ(out, "Zone A");
    Format_phrase_text(out, sizeof out, "Zone %d", "A");
    EXPECT_STREQ(out, "A");
    // A cut never ends in the lead byte of a character.
    uint8_t lead = 0;
    // Takes the first lead byte from 0x80 up out of the table instead of a fixed value; the check
    // after the loop guards against none being found.
    for (int b = 0x80; b < 0x100 && !lead; ++b)
        if (Is_lead_byte(static_cast<uint8_t>(b)))
            lead = static_cast<uint8_t>(b);
    ASSERT_NE(lead, 0);
    const char two[] = {static_cast<char>(lead), 'A', 0};
    char small[5];
    // Five bytes leave four for text. The lead byte would be the fourth with no room for its
    // trail, so it is dropped; with "ab" in the next call the whole pair fits exactly.
    Format_text(small, sizeof small, "abc%s", two);   // "abc" and the lead byte would fit
    EXPECT_STREQ(small, "abc");
    Format_text(small, sizeof small, "ab%s", two);
    EXPECT_EQ(std::string(small), std::string("ab") + two);
    Format_text(small, 1, "abc");
    EXPECT_STREQ(small, "");
}

// The number formatters print what printf prints, byte for byte, including the ties that the
// exact binary value decides, the sign of a negative zero, padding both ways and the values they
// hand to the library.
TEST_F(Text, NumberFormattersMatchPrintf)
{
    // 0.25 to one decimal and 2.5 to none are exact ties and go to the even digit, 0.2 and 2,
    // while 0.05 is stored slightly above its decimal value and gives 0.1. -0.04 to one decimal
    // must print as -0.0, keeping its sign.
    const double values[] = {0.0, -0.0, 0.05, 0.15, 0.25, 0.35, -0.04, -0.05, 2.5, 3.5, -2.5, 0.125, 0.0005,
                             0.0015, 9.95, 99.995, 1234.5678, -38.45, 1e14 + 0.5, 999999999999999.9, 1e15,
                             -1e300, 4.9e-324, static_cast<double>(0.1f), NAN, INFINITY, -INFINITY};
    // A negative width means left-justified, as printf reads it from "%*". Width 70 makes the
    // padding far longer than most of the numbers.
    const int32_t widths[] = {0, 3, 8, -8, 70};
    for (const double v : values)
        for (const int32_t w : widths)
            for (int32_t d = 0; d <= 4; ++d) {
                char ours[128];
                char lib[128];
                // Both outputs have 128 bytes, so -1e300, with over 300 digits, is also compared
                // in how it is cut.
                Format_fixed(ours, sizeof ours, w, d, v);
                std::snprintf(lib, sizeof lib, "%*.*f", static_cast<int>(w), static_cast<int>(d), v);
                EXPECT_STREQ(ours, lib) << v << " width " << w << " decimals " << d;
            }
    // INT32_MIN is here because its magnitude does not fit in an int32_t, so plain negation would
    // overflow.
    const int32_t ints[] = {0, 7, -7, 10, -10, 123456, INT32_MAX, INT32_MIN};
    for (const int32_t v : ints)
        for (const int32_t w : widths) {
            char ours[128];
            char lib[128];
            Format_int(ours, sizeof ours, w, v);
            std::snprintf(lib, sizeof lib, "%*d", static_cast<int>(w), static_cast<int>(v));
            EXPECT_STREQ(ours, lib) << v << " width " << w;
        }
    char small[4];
    // "12.50" in width 8 begins with three spaces, and three characters are all that fit beside
    // the terminator. The cut keeps the left end, even when that is nothing but padding.
    Format_fixed(small, sizeof small, 8, 2, 12.5);   // cut to the room, always terminated
    EXPECT_STREQ(small, "   ");
    Format_int(small, sizeof small, 0, -12345);
    EXPECT_STREQ(small, "-12");
    // "%s" alone puts the text as it is; a long or missing text goes the library's way.
    char out[FORMAT_TEXT_MAX + 8];
    Format_text(out, sizeof out, "%s", "Online");
    EXPECT_STREQ(out, "Online");
    // The text is longer than FORMAT_TEXT_MAX yet would fit in out, so the cut must come from the
    // routine's own limit and not from the size passed.
    const std::string longer(FORMAT_TEXT_MAX + 4, 'x');
    Format_text(out, sizeof out, "%s", longer.c_str());
    EXPECT_EQ(std::strlen(out), static_cast<size_t>(FORMAT_TEXT_MAX));
}

TEST_F(Text, CaseBlindCompare)
{
    struct CASE {
        const char* a;
        const char* b;
        int sign;
    };
    // Letters are compared as lower case: '[' is 0x5B, below 'a' at 0x61, and folding to upper
    // case would reverse that result. After a lead byte, 0x41 and 0x61 are different trail bytes
    // and must not fold together.
    const CASE cases[] = {
        {"Alpha", "alpha", 0},
        {"ALPHA", "alphb", -1},
        {"b", "A", 1},
        {"ab", "abc", -1},
        {"", "", 0},
        {"[", "a", -1},            // '[' above 'Z' but below 'a'
        {"\x83\x41", "\x83\x61", -1},   // trail bytes are not letters
        {"\x83\x41", "\x83\x41", 0},
        {"a\x83", "a\x83", 0},     // lone lead byte before the terminator
        {"\xE9", "\xC9", 1},       // only ASCII letters fold
    };
    for (const CASE& c : cases) {
        int r = Str_icmp(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    }
    // The result is the difference of the folded bytes, not merely a sign; without folding it
    // would be 'b' - 'A' = 33.
    EXPECT_EQ(Str_icmp("b", "A"), 'b' - 'a');
}

// The change is made in place and the argument is returned. Only ASCII capitals change: 0x41 after
// 0x83 is a trail byte, and altering it would produce another character. A lone lead byte at the
// end must not carry the scan over the terminator.
TEST_F(Text, LowerCaseLeavesTrailBytes)
{
    char text[] = "ABC \x83\x41 Dé\xC9";
    EXPECT_EQ(Str_lower(text), text);
    EXPECT_STREQ(text, "abc \x83\x41 dé\xC9");
    char lone[] = "X\x83";
    EXPECT_STREQ(Str_lower(lone), "x\x83");
}

// The pool holds terminated names back to back in case-blind order, with cursor on an extra zero
// after the last one. count, cursor and the bytes change together on an insertion.
TEST_F(Text, SortedPool)
{
    char pool[32];
    std::memset(pool, 'Z', sizeof pool);
    char* begin = pool;
    // end is where that closing zero may lie at the latest, so the memory must reach one byte
    // beyond it, and pool[21] is the first byte that has to stay untouched.
    char* end = pool + 20;
    char* cursor = begin;
    *cursor = 0;
    int32_t count = 0;
    for (const char* name : {"beta", "Alpha", "gamma"})
        ASSERT_NE(Insert_sorted_string(name, &count, &cursor, begin, end), nullptr) << name;
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::string(begin, cursor - begin + 1), std::string("Alpha\0beta\0gamma\0\0", 18));

    // A name that differs only in case counts as present: the stored "Alpha" is returned and
    // nothing is added.
    char* alpha = Insert_sorted_string("ALPHA", &count, &cursor, begin, end);
    EXPECT_EQ(alpha, begin);
    EXPECT_EQ(count, 3);

    // 17 bytes used and 3 free: "de" fits, "delta" does not.
    EXPECT_EQ(Insert_sorted_string("delta", &count, &cursor, begin, end), nullptr);
    // "de" needs 3 bytes and fills the pool to 17 + 3 = 20. It goes before "gamma", which moves
    // from offset 11 to 14, so pointers handed out earlier may point to the wrong place after an
    // insertion.
    char* de = Insert_sorted_string("de", &count, &cursor, begin, end);
    ASSERT_NE(de, nullptr);
    EXPECT_STREQ(de, "de");
    EXPECT_EQ(cursor, end);
    EXPECT_EQ(*end, 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::string(begin, end - begin), std::string("Alpha\0beta\0de\0gamma\0", 20));
    EXPECT_EQ(pool[21], 'Z');
    // A full pool still finds its names.
    EXPECT_EQ(Insert_sorted_string("GAMMA", &count, &cursor, begin, end), begin + 14);

    // Refused: empty text, inconsistent pools.
    EXPECT_EQ(Insert_sorted_string("", &count, &cursor, begin, end), nullptr);
    // A cursor must stand at the start of the pool or just after a name's terminator. Accepting
    // one inside a name would join the new text to a broken one.
    char* bad = begin + 3;   // inside "Alpha"
    EXPECT_EQ(Insert_sorted_string("x", &count, &bad, begin, end), nullptr);
    char* past = end + 1;
    EXPECT_EQ(Insert_sorted_string("x", &count, &past, begin, end), nullptr);
    char* c2 = begin;
    EXPECT_EQ(Insert_sorted_string("x", &count, &c2, begin, begin), nullptr);
    EXPECT_EQ(count, 4);
}

// ---- trimming, stripping, tokens ----

TEST_F(Text, TrimRight)
{
    struct CASE {
        std::string text;
        std::string want;
    };
    // Looking back from the end, the 0x20 in "a\x83\x20" cannot be told from a blank; stepping
    // from the start shows it to be a trail byte. Zero bytes at the end are trimmed like blanks,
    // so the length comes from the cursor and not from a terminator.
    const CASE cases[] = {
        {"abc \t\r\n", "abc"},
        {std::string("ab\0 \0", 5), "ab"},
        {"   ", ""},
        {"", ""},
        {"abc", "abc"},
        // The trail bytes 0x20 and 0x0A belong to their characters.
        {"a\x83\x20", "a\x83\x20"},
        {"\x08\x0A  ", "\x08\x0A"},
        {"a \x0B", "a"},   // a lone 0x0B is a vertical tab
    };
    for (const CASE& c : cases) {
        char buf[16];
        std::memcpy(buf, c.text.data(), c.text.size());
        // No terminator is supplied, so Trim_right has to place one at the new end, even for
        // "abc", where nothing is trimmed.
        buf[c.text.size()] = 'Z';
        char* cursor = buf + c.text.size();
        EXPECT_EQ(Trim_right(buf, &cursor), &cursor);
        EXPECT_EQ(std::string(buf), c.want);
        EXPECT_EQ(cursor, buf + c.want.size());
    }
}

TEST_F(Text, StripChars)
{
    char text[] = "a\"b\r\n\"c";
    Strip_chars(text, "\"\r\n");
    EXPECT_STREQ(text, "abc");
    char dbcs[] = "x\x83\x22y\"";
    Strip_chars(dbcs, "\"");
    EXPECT_STREQ(dbcs, "x\x83\x22y");
    char pair[] = "x\x83\x41y\x83\x42";
    // The set is read in characters too: "\x83\x41" is a single entry that removes that pair.
    // Taken as two bytes it would also damage "\x83\x42", which must remain.
    Strip_chars(pair, "\x83\x41");
    EXPECT_STREQ(pair, "xy\x83\x42");
    Strip_chars(nullptr, "a");
    Strip_chars(text, nullptr);
    EXPECT_STREQ(text, "abc");
}

TEST_F(Text, NextToken)
{
    char line[] = "  set  value\t\x0C\x20x\n";
    char* cur = line;
    EXPECT_STREQ(Next_token(&cur), "set");
    // The token is terminated in place and the cursor moves past all the blanks after it, so the
    // line is altered and a token points into it. At the end of the line the result is an empty
    // text, not null.
    EXPECT_STREQ(cur, "value\t\x0C\x20x\n");
    EXPECT_STREQ(Next_token(&cur), "value");
    // 0x0C 0x20 is one ideograph, so the token runs on to the newline.
    EXPECT_STREQ(Next_token(&cur), "\x0C\x20x");
    EXPECT_STREQ(Next_token(&cur), "");
    EXPECT_EQ(*cur, 0);

    char blanks[] = " \t  ";
    cur = blanks;
    EXPECT_STREQ(Next_token(&cur), "");
    EXPECT_EQ(cur, blanks + 4);

    char lone[] = "ab\x83";
    cur = lone;
    EXPECT_STREQ(Next_token(&cur), "ab\x83");
    EXPECT_EQ(cur, lone + 3);
}

// ---- bounded scanning ----

TEST_F(Text, TokenBounded)
{
    char dst[8];
    const char* abc = "abc";
    // A word that touches end may go on beyond it, so it is not taken. Reading a block in pieces,
    // the caller can thus tell a complete word, for which the position of its separator is
    // returned.
    EXPECT_EQ(Get_token_bounded(dst, abc, abc + 3, 7), nullptr);
    const char* line = "  abc\n";
    EXPECT_EQ(Get_token_bounded(dst, line, line + 6, 7), line + 5);
    EXPECT_STREQ(dst, "abc");
    // A word too long for the limit is refused, not shortened. The limit leaves out the
    // terminator, so 3 is enough for "abc".
    EXPECT_EQ(Get_token_bounded(dst, line, line + 6, 2), nullptr);
    EXPECT_EQ(Get_token_bounded(dst, line, line + 6, 3), line + 5);
    // End before the word's end.
    EXPECT_EQ(Get_token_bounded(dst, line, line + 5, 7), nullptr);
    // A two-byte character is stepped as a pair even when its trail byte is a blank.
    const char* pair = "\x83\x20x y";
    EXPECT_EQ(Get_token_bounded(dst, pair, pair + 5, 7), pair + 3);
    EXPECT_STREQ(dst, "\x83\x20x");
    // Nothing printable.
    const char* blank = " \t\x01 ";
    EXPECT_EQ(Skip_blanks(blank, blank + 4), nullptr);
    EXPECT_EQ(Skip_blanks(blank, blank), nullptr);
}

TEST_F(Text, FindCharStepsOverCharacters)
{
    const std::string s("a\x83/b/\0/", 7);
    const char* t = s.data();
    const char* e = t + s.size();
    // The result is one past the character found: the slash is at index 4. A match on the last
    // byte therefore gives e, the same as no match, so callers cannot tell these two apart from
    // the result alone.
    EXPECT_EQ(Find_char_dbcs(t, e, '/'), t + 5);   // the slash after 0x83 is its trail byte
    EXPECT_EQ(Find_char_dbcs(t, e, 'q'), e);
    EXPECT_EQ(Find_char_dbcs(t + 5, e, '/'), e);    // passes the zero byte, last byte before end
    // A lead byte is not a character by itself, so searching for one gives null and not e.
    EXPECT_EQ(Find_char_dbcs(t, e, 0x83), nullptr);
    EXPECT_EQ(Find_char_dbcs(t, t, 'a'), t);
}

TEST_F(Text, FindAndKeywords)
{
    const char* text = "Name: x  Revision: 1.2b rest";
    const char* end = text + std::strlen(text);
    EXPECT_EQ(Str_find_bounded(text, end, "Revision:"), text + 9);
    EXPECT_EQ(Str_find_end_bounded(text, end, "Revision:"), text + 18);
    EXPECT_EQ(Find_after_keyword(text, end, "Revision:"), text + 19);
    char ver[9];
    // The value "1.2b" occupies offsets 19 to 22, and the result points to the blank behind it. As
    // with tokens, a limit of 3 refuses the value instead of cutting it.
    EXPECT_EQ(Get_keyword_value(ver, text, end, 8, "Revision:"), text + 23);
    EXPECT_STREQ(ver, "1.2b");
    EXPECT_EQ(Get_keyword_value(ver, text, end, 3, "Revision:"), nullptr);
    EXPECT_EQ(Get_keyword_value(ver, text, end, 8, "Version:"), nullptr);
    // A value that runs into the end of the text is not taken.
    EXPECT_EQ(Get_keyword_value(ver, text, end, 8, "rest"), nullptr);

    // An occurrence needs one more character before end and the terminator.
    const char* ab = "xab";
    EXPECT_EQ(Str_find_bounded(ab, ab + 3, "ab"), nullptr);
    EXPECT_EQ(Str_find_bounded(ab, ab + 2, "a"), nullptr);
    const char* abz = "xabz";
    EXPECT_EQ(Str_find_bounded(abz, abz + 4, "ab"), abz + 1);
    EXPECT_EQ(Str_find_bounded(abz, abz + 4, "q"), nullptr);
}

TEST_F(Text, ScannersStayInsideTheirBounds)
{
    // Blocks with no terminator; some end in a lone lead byte.
    struct CASE {
        std::string bytes;
        int token_end;   // where Get_token_bounded stops, -1 for none
        int after_key;   // what Find_after_keyword finds, -1 for none
    };
    // after_key needs just the start of something after the keyword, so "key \x83" gives 4, but
    // the value itself touches the end and Get_keyword_value refuses it. "key" alone fails both
    // ways.
    const CASE cases[] = {
        {"key val", 3, 4}, {"key \x83", 3, 4}, {"  \x83", -1, -1}, {"k/\x83", -1, -1},
        {"key", -1, -1},
    };
    for (const CASE& c : cases) {
        auto block = Exact(c.bytes);
        const char* t = block.get();
        const char* e = t + c.bytes.size();
        char dst[16];
        EXPECT_NE(Skip_blanks(t, e), nullptr);
        EXPECT_EQ(Find_word_end(t + c.bytes.size() - 1, e), nullptr);
        // With a lone lead byte last, a step of two would land at e + 1 and miss a test for
        // equality with e; the result must still be e.
        EXPECT_EQ(Find_char_dbcs(t, e, '?'), e);
        EXPECT_EQ(Str_find_bounded(t, e, c.bytes.c_str()), nullptr);
        const char* after = c.after_key < 0 ? nullptr : t + c.after_key;
        EXPECT_EQ(Find_after_keyword(t, e, "key"), after) << c.bytes;
        EXPECT_EQ(Get_keyword_value(dst, t, e, 15, "key"), nullptr);
        const char* want = c.token_end < 0 ? nullptr : t + c.token_end;
        EXPECT_EQ(Get_token_bounded(dst, t, e, 15), want) << c.bytes;
    }
}

// ---- numbers ----

TEST_F(Text, ParseInt)
{
    struct CASE {
        const char* text;
        int32_t value;
        int32_t error;
    };
    // A result of 0 is an error unless the text consists of zeros alone, so "-0" and " 0" fail
    // although "-12" and " 12" pass. Values out of range are clamped to the nearest limit without
    // an error.
    const CASE cases[] = {
        {"12", 12, 0},
        {" 12", 12, 0},
        {"-12", -12, 0},
        {"+7", 7, 0},
        {"12 ", 0, 1},
        {"1x", 0, 1},
        {"x", 0, 1},
        {"0", 0, 0},
        {"000", 0, 0},
        {"-0", 0, 1},
        {"+0", 0, 1},
        {" 0", 0, 1},
        {"", 0, 1},
        {"-", 0, 1},
        {"2147483648", 2147483647, 0},
        {"-2147483648", INT32_MIN, 0},
        {"-99999999999999999999", INT32_MIN, 0},
        {"0x10", 0, 1},
    };
    for (const CASE& c : cases) {
        // 7 is neither of the two results expected, so a call that leaves error unset is caught.
        int32_t error = 7;
        EXPECT_EQ(Parse_int(c.text, &error), c.value) << '"' << c.text << '"';
        EXPECT_EQ(error, c.error) << '"' << c.text << '"';
    }
}

TEST_F(Text, ParseUint)
{
    struct CASE {
        const char* text;
        uint32_t value;
        int32_t error;
    };
    // A minus sign wraps around modulo 2^32, so "-5" gives 4294967296 - 5 = 4294967291 without an
    // error, while too large a value is clamped.
    const CASE cases[] = {
        {"4294967295", 4294967295u, 0},
        {"4294967296", 4294967295u, 0},
        {"-1", 4294967295u, 0},
        {"-5", 4294967291u, 0},
        {"42", 42, 0},
        {"00", 0, 0},
        {"-0", 0, 1},
        {"4 2", 0, 1},
    };
    for (const CASE& c : cases) {
        int32_t error = 7;
        EXPECT_EQ(Parse_uint(c.text, &error), c.value) << '"' << c.text << '"';
        EXPECT_EQ(error, c.error) << '"' << c.text << '"';
    }
}

TEST_F(Text, ParseReal)
{
    struct CASE {
        const char* text;
        double value;
        int32_t error;
    };
    // A zero is accepted only when written with zeros and at most one point; "0e5", "0/2" and the
    // underflow "1e-999" are errors. A single slash divides two numbers, as in 1.5/0.5 = 3. "inf",
    // "nan" and hexadecimal are refused, though strtod would read them.
    const CASE cases[] = {
        {"3/4", 0.75, 0},
        {"-3/4", -0.75, 0},
        {"3/ 4", 0.75, 0},
        {"1.5/0.5", 3.0, 0},
        {"3/0", 0, 1},
        {"3/", 0, 1},
        {"a/2", 0, 1},
        {"1/2/3", 0, 1},
        {"/2", 0, 1},
        {"0/2", 0, 1},
        {"1e3", 1000, 0},
        {"2.5", 2.5, 0},
        {" -.5", -0.5, 0},
        {"7.", 7, 0},
        {"1E-2", 0.01, 0},
        {"0.000", 0, 0},
        {"0", 0, 0},
        {"00", 0, 0},
        {".0", 0, 0},
        {"0.", 0, 0},
        {"0e5", 0, 1},
        {"-0", 0, 1},
        {"0..0", 0, 1},
        {".", 0, 1},
        {"", 0, 1},
        {"1e", 0, 1},
        {"2x", 0, 1},
        {"inf", 0, 1},
        {"nan", 0, 1},
        {"0x1p3", 0, 1},
        {"1e-999", 0, 1},
        // Beyond the range of a double: an error, never an infinity.
        {"1e400", 0, 1},
        {"-1e999", 0, 1},
        {"1.7976931348623159e308", 0, 1},
        {"1.7976931348623157e308", 1.7976931348623157e308, 0},
        {"4.9e-324", 4.9e-324, 0},
        {"1e308/1e-10", 0, 1},
        {"-1e308/0.5", 0, 1},
        {"1e400/2", 0, 1},
        {"2/1e400", 0, 1},
        {"1e308/10", 1e307, 0},
    };
    for (const CASE& c : cases) {
        int32_t error = 7;
        // Allows a few units in the last place, since a quotient such as 1e308/10 may be rounded
        // differently from the literal 1e307.
        EXPECT_DOUBLE_EQ(Parse_real(c.text, &error), c.value) << '"' << c.text << '"';
        EXPECT_EQ(error, c.error) << '"' << c.text << '"';
    }
    int32_t error = 7;
    // A million digits.
    const std::string huge = "9" + std::string(1000000, '0');
    EXPECT_EQ(Parse_real(huge.c_str(), &error), 0);
    EXPECT_EQ(error, 1);
    // The value is far below the smallest double and becomes zero; as the text is not written as
    // zero, this is an error, like "1e-999".
    const std::string long_fraction = "0." + std::string(1000000, '0') + "1";
    EXPECT_EQ(Parse_real(long_fraction.c_str(), &error), 0);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(Parse_real(nullptr, &error), 0);
    EXPECT_EQ(error, 1);
    // Two infinite parts of a fraction give no number (not NaN).
    EXPECT_EQ(Parse_real("-.5e666/6e888", &error), 0);
    EXPECT_EQ(error, 1);
}
