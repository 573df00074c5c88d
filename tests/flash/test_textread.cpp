// The text reader over texts and files, File_load with its archive rule, File_save.
#include "flash/filetime.h"
#include "flash/textread.h"
#include "tests/flash/flash_test.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using TextRead = FlashTest;

// Shared by the line and token tests below, so nothing in it may be taken as fresh: each use
// starts with Text_reader_init, which picks the source. A handle of -1 means the text argument is
// read, any open handle means the file is.
TEXT_READER reader;   // large: kept out of the test's stack frame

// Drains what is left of the current line. The loop relies on Text_next_token returning a pointer
// to an empty string at the end, not null, and copies each token.
std::vector<std::string> Words(TEXT_READER* r)
{
    std::vector<std::string> words;
    for (const char* w = Text_next_token(r); *w; w = Text_next_token(r))
        words.emplace_back(w);
    return words;
}

// Reads to the end of the source. An empty line still gives a nonzero result from Text_read_line,
// so it lands in the vector as "" instead of ending the loop.
std::vector<std::string> Lines(TEXT_READER* r)
{
    std::vector<std::string> lines;
    while (Text_read_line(r))
        lines.emplace_back(r->line);
    return lines;
}

// 2021-03-04 05:06:08, the time of every member of the fixtures, in local seconds.
uint32_t Fixture_time()
{
    // Zeroed first, so that fields not set below do not carry stack contents into the conversion.
    FILE_DATE fd{};
    fd.year = 2021;
    fd.month = 3;
    fd.day = 4;
    fd.hour = 5;
    fd.minute = 6;
    // ZIP stores DOS times in steps of two seconds; an even second comes back from an archive
    // unchanged.
    fd.second = 8;
    return Calendar_to_seconds(&fd);
}
}

TEST_F(TextRead, LinesDropCarriageReturnsAndAreCounted)
{
    // Three newlines but four lines: the last one ends with the text instead of a newline. The
    // empty second line counts too.
    Text_reader_init(&reader, -1, "a b\r\n\r\n  c\nlast");
    EXPECT_EQ(Lines(&reader), (std::vector<std::string>{"a b", "", "  c", "last"}));
    EXPECT_EQ(reader.line_count, 4);
    EXPECT_EQ(Text_read_line(&reader), 0);

    // An empty text and a null one both count as a source without lines, not as one empty line.
    Text_reader_init(&reader, -1, "");
    EXPECT_EQ(Text_read_line(&reader), 0);
    Text_reader_init(&reader, -1, nullptr);
    EXPECT_EQ(Text_read_line(&reader), 0);
    // A final newline closes the line before it and does not begin another, so this gives one
    // line.
    Text_reader_init(&reader, -1, "x\n");
    EXPECT_EQ(Lines(&reader), (std::vector<std::string>{"x"}));
}

TEST_F(TextRead, WordsSeparatorsAndQuotes)
{
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // Expected tokens keep their quotes and backslashes. A quote may open in the middle of a word
    // and holds blanks until the same kind closes it: a"b c"d e gives a"b c"d and e. The other
    // kind inside is an ordinary character, and a quote left open runs to the end of the line,
    // blanks included.
    const Case cases[] = {
        {"a b'c d' e", {"a", "b'c d'", "e"}},
        {"  GET  1000\t2 \v\f", {"GET", "1000", "2"}},
        {"SAVESCREEN 00-0001 .bak \"Zuv 81 000.740\"",
         {"SAVESCREEN", "00-0001", ".bak", "\"Zuv 81 000.740\""}},
        {"a\"b c\"d e", {"a\"b c\"d", "e"}},
        {"\"it's\" 'say \"hi\"'", {"\"it's\"", "'say \"hi\"'"}},
        {"\"a\\\" b\" c", {"\"a\\\" b\"", "c"}},   // an escaped quote does not close
        {"a\\'b c", {"a\\'b", "c"}},               // nor open
        {"x \"open to the end  ", {"x", "\"open to the end  "}},
        {"", {}},
        {" \t ", {}},
    };
    for (const Case& c : cases) {
        // The newline makes the empty case a real empty line; without it Text_read_line would
        // return 0 and the assertion below would fail. The string is a named local so that its
        // characters outlive the reads from it.
        const std::string text = std::string(c.line) + "\n";
        Text_reader_init(&reader, -1, text.c_str());
        ASSERT_TRUE(Text_read_line(&reader)) << c.line;
        EXPECT_EQ(Words(&reader), c.words) << c.line;
        EXPECT_STREQ(Text_next_token(&reader), "") << "stays empty at the end";
        EXPECT_STREQ(Text_next_token(&reader), "");
    }
}

TEST_F(TextRead, TokensStayValidAndRestOfLineFollowsEdits)
{
    Text_reader_init(&reader, -1, "RUN81  cmd   a,b\nREAD59X 5,6,7");
    ASSERT_TRUE(Text_read_line(&reader));
    const char* first = Text_next_token(&reader);
    // The rest of the line begins at the current token, not behind it, so the word just returned
    // is still part of it.
    EXPECT_STREQ(Text_rest_of_line(&reader), "RUN81  cmd   a,b");
    const char* second = Text_next_token(&reader);
    EXPECT_STREQ(first, "RUN81") << "earlier tokens stay valid";
    EXPECT_STREQ(second, "cmd");
    EXPECT_STREQ(Text_rest_of_line(&reader), "cmd   a,b");
    // RUN81 takes columns 0 to 4 and two blanks follow, so cmd starts at 7.
    EXPECT_EQ(reader.word_start, 7);

    ASSERT_TRUE(Text_read_line(&reader));
    EXPECT_STREQ(Text_next_token(&reader), "READ59X");
    // Edits the line in place before the remaining words are fetched. Tokens are cut from the line
    // only on request, so 5,6,7 turned into 5 6 7 comes out as three words; splitting the whole
    // line in advance would miss the edit.
    for (char* c = Text_rest_of_line(&reader); *c; ++c)
        if (*c == ',')
            *c = ' ';
    EXPECT_EQ(Words(&reader), (std::vector<std::string>{"5", "6", "7"}));
}

TEST_F(TextRead, LongestLineAndTheOneTooLong)
{
    std::string text(TEXT_LINE_MAX, 'x');
    // Pins the limit's value, because the lengths and counts further down are written as plain
    // numbers that depend on it.
    ASSERT_EQ(text.size(), 8095u);
    text += "\nnext\n";
    Text_reader_init(&reader, -1, text.c_str());
    ASSERT_EQ(Text_read_line(&reader), 1);
    EXPECT_EQ(std::strlen(reader.line), 8095u);
    EXPECT_EQ(std::strlen(Text_next_token(&reader)), 8095u);
    EXPECT_TRUE(Text_read_line(&reader));
    EXPECT_STREQ(reader.line, "next");
    // The longest permitted line must pass without any message.
    EXPECT_EQ(Console(), "");

    // 8,096 characters: the error, and the reading of this source ends.
    const std::string longer = "ok\n" + std::string(8096, 'y') + "\nnever\n";
    Text_reader_init(&reader, -1, longer.c_str());
    EXPECT_TRUE(Text_read_line(&reader));
    // The overlong line stops the source for good: this read and the one after it return 0, the
    // line is left empty, and the line behind it is not delivered. The message still appears just
    // once.
    EXPECT_EQ(Text_read_line(&reader), 0);
    EXPECT_EQ(reader.too_long, 1);
    EXPECT_STREQ(reader.line, "");
    EXPECT_EQ(Text_read_line(&reader), 0);
    EXPECT_EQ(Console(), "ERROR: Input Line is too long\n");

    // Thousands of one-character tokens fill the token buffer exactly, never beyond it.
    std::string many;
    // 4,047 times two characters plus the final b make 8,095, the longest line. Its 4,048 tokens
    // need one character and one terminator each, 8,096 bytes together.
    for (int i = 0; i < 4047; ++i)
        many += "a ";
    many += "b";
    Text_reader_init(&reader, -1, many.c_str());
    ASSERT_TRUE(Text_read_line(&reader));
    EXPECT_EQ(Words(&reader).size(), 4048u);
    EXPECT_EQ(Console(), "");
}

TEST_F(TextRead, FileSourceInTextModeAcrossPieces)
{
    // Lines that cross pieces of input, CR LF line ends, bytes of every value and a zero byte.
    std::string data;
    const std::string long_word(5000, 'L');
    data += "first " + long_word + "\r\n";
    data += "second " + long_word + "\r\n";
    std::string odd;
    // These three cannot stand inside a line here: newline ends it, carriage return is dropped,
    // and 0x1A is the Ctrl-Z that Windows text mode takes as end of file.
    for (int b = 1; b < 256; ++b)
        if (b != '\n' && b != '\r' && b != 0x1A)
            odd.push_back(static_cast<char>(b));
    data += odd + "\r\n";
    // The zero is appended as a character, since a literal with it inside would be cut there when
    // converted to std::string.
    data += std::string("nul") + '\0' + "after\r\nend";
    const std::string path = Path("script.txt");
    Write_file(path, data);

    // The same bytes go through a disk file and a memory file, and both must give identical lines.
    // The memory buffer is declared before the handle is opened and lives until after File_close.
    for (const bool in_memory : {false, true}) {
        MemBuf m(data);
        const FILE_HANDLE h = in_memory ? File_open(&m.mf, FILE_RDONLY, 0)
                                        : File_open_mode(path.c_str(), FILE_RDONLY);
        ASSERT_GE(h, 0);
        // With a valid handle the text argument has no effect.
        Text_reader_init(&reader, h, "ignored");
        ASSERT_TRUE(Text_read_line(&reader));
        EXPECT_EQ(Words(&reader), (std::vector<std::string>{"first", long_word}));
        ASSERT_TRUE(Text_read_line(&reader));
        EXPECT_EQ(Words(&reader), (std::vector<std::string>{"second", long_word}));
        ASSERT_TRUE(Text_read_line(&reader));
        // Compared as a whole line, because these bytes include blanks and quotes that would split
        // or join words.
        EXPECT_EQ(std::string(reader.line), odd);
        ASSERT_TRUE(Text_read_line(&reader));
        // Three letters, the zero and five letters make 9. The tokenizer, unlike the line reader,
        // stops at the zero, so only the first word is found.
        EXPECT_EQ(reader.line_end, 9) << "the zero byte is part of the line";
        EXPECT_EQ(Words(&reader), (std::vector<std::string>{"nul"}));
        ASSERT_TRUE(Text_read_line(&reader));
        EXPECT_STREQ(reader.line, "end");
        EXPECT_EQ(Text_read_line(&reader), 0);
        EXPECT_EQ(reader.line_count, 5);
        File_close(h);
    }
}

TEST_F(TextRead, MatchFindAndSkip)
{
    const char* text = "\n\n  # comment\nSECTION one two\nSECTION three\n";
    Text_reader_init(&reader, -1, text);
    // Two empty lines and the comment line are read, which gives 3; the reader stays on the first
    // line with a word, and that word is current.
    EXPECT_EQ(Text_skip_blank_lines(&reader), 3);
    EXPECT_STREQ(reader.word, "#");
    // The count covers lines read by this call: the first SECTION line fails on its second word,
    // the next one matches, so 2.
    EXPECT_EQ(Text_find_line(&reader, "SECTION three"), 2) << "skips 'SECTION one two'";
    EXPECT_STREQ(reader.word, "") << "positioned after the words";
    // The search only goes forward; the SECTION lines already passed are not found again.
    EXPECT_EQ(Text_find_line(&reader, "SECTION"), 0);

    Text_reader_init(&reader, -1, "a b c\n");
    Text_read_line(&reader);
    Text_next_token(&reader);
    // A match is all or nothing. Here a fits and c does not, so the current word must stay a;
    // after the full match below it moves on to the word behind the matched ones.
    EXPECT_EQ(Text_match_words(&reader, "a c"), 0);
    EXPECT_STREQ(reader.word, "a") << "unchanged after a mismatch";
    EXPECT_EQ(Text_match_words(&reader, "a b"), 1);
    EXPECT_STREQ(reader.word, "c");

    // The source place of a character of the current line.
    const char* src = "one\ntwo three\n";
    Text_reader_init(&reader, -1, src);
    Text_read_line(&reader);
    Text_read_line(&reader);
    Text_next_token(&reader);
    Text_next_token(&reader);
    const char* place = nullptr;
    Text_source_offset(&place, &reader, Text_rest_of_line(&reader));
    // The second line starts at offset 4 and three is 4 further on, so the result points at offset
    // 8 of the caller's own text.
    EXPECT_EQ(place, src + 8);
    const char* cursor = src;
    // With true the cursor moves past the newline, to offset 4; with false it stops on the
    // newline, at offset 13.
    Text_skip_line(&cursor, true);
    EXPECT_EQ(cursor, src + 4);
    Text_skip_line(&cursor, false);
    EXPECT_EQ(*cursor, '\n');
}

TEST_F(TextRead, ExtendedLinesJoinContinuationsAndDropComments)
{
    Text_reader_init(&reader, -1,
                     "a \\\nb // note \\\n still note\nc /* x\ny */ d 'q // q' e/f\n/");
    // Set after the init call and before the first read, since the mode decides how lines are
    // assembled.
    reader.mode = TEXT_MODE_EXTENDED;
    // The return value is the number of source lines joined. The backslash also continues the //
    // comment, so the third source line vanishes with it.
    EXPECT_EQ(Text_read_line(&reader), 3);
    EXPECT_STREQ(reader.line, "a b ");
    // The block comment spans a line end and leaves the blanks on both sides, hence two after c.
    // The // inside quotes is text, and so is the single slash in e/f.
    EXPECT_EQ(Text_read_line(&reader), 2);
    EXPECT_STREQ(reader.line, "c  d 'q // q' e/f");
    EXPECT_EQ(Text_read_line(&reader), 1);
    EXPECT_STREQ(reader.line, "/");
    // 3 + 2 + 1 source lines, although only three joined lines were delivered.
    EXPECT_EQ(reader.line_count, 6);
}

TEST_F(TextRead, Utf8SignatureConverted)
{
    // The literal is split before e because a hex escape takes every hex digit that follows it.
    std::string text = "\xEF\xBB\xBF" "Gr\xC3\xBC\xC3\x9F" "e";
    int32_t sig = -1;
    const int32_t n = Text_utf8_bom(text.data(), static_cast<int32_t>(text.size()), &sig);
    // The 10 bytes before conversion: 3 of signature, 2 letters, two 2-byte characters and e.
    // Converted in place, they shrink to 5, so only the first n bytes count afterwards.
    EXPECT_EQ(sig, 10);
    EXPECT_EQ(text.substr(0, static_cast<size_t>(n)), "Gr\xFC\xDF" "e");
    std::string plain = "Gr\xC3\xBC";
    // Without a signature the length comes back as it was and sig is set to 0, overwriting the 10
    // of the call before.
    EXPECT_EQ(Text_utf8_bom(plain.data(), 4, &sig), 4);
    EXPECT_EQ(sig, 0);
}

TEST_F(TextRead, FileLoadChoosesArchiveOrDiskByTwoSeconds)
{
    MemBuf zip(Fixture("cli.zip"), -1, MEM_STRICT, "edf.zip");
    const uint32_t member_time = Fixture_time();
    const std::string disk_copy = "disk copy\r\n";
    const std::string path = Path("device.lst");
    char buf[256];
    int32_t sig = -1, size = -1;
    uint32_t t = 0;
    const char* source = nullptr;

    // No disk file: the archive copy, CR LF made LF, terminated.
    int32_t n = File_load(buf, dir.c_str(), "device.lst", &sig, 200, &t, &size, &zip.mf, &source);
    // The member holds 7 + 11 = 18 bytes; dropping two carriage returns leaves 16. The size output
    // reports the stored 18, the return value the text's length.
    EXPECT_EQ(n, 16);
    EXPECT_STREQ(buf, "a.edf\nlib/b.edf\n");
    EXPECT_EQ(size, 18);
    EXPECT_EQ(t, member_time);
    EXPECT_STREQ(source, "&:edf.zip");
    EXPECT_EQ(sig, 0);

    // The disk copy wins only when it is more than two seconds newer, one step of a ZIP time.
    // Equal to two seconds still means the archive.
    const struct {
        int32_t newer;   // seconds the disk copy is newer than the member
        bool archive;
    } cases[] = {{1, true}, {2, true}, {3, false}, {-100, true}};
    Write_file(path, disk_copy);
    for (const auto& c : cases) {
        // The file is written once and only its time changes per case, so the time alone decides
        // which copy is loaded.
        ASSERT_EQ(Set_file_time_pc(path.c_str(), member_time + c.newer), 0);
        n = File_load(buf, dir.c_str(), "device.lst", &sig, 200, &t, &size, &zip.mf, &source);
        if (c.archive) {
            EXPECT_STREQ(buf, "a.edf\nlib/b.edf\n") << c.newer;
        } else {
            EXPECT_EQ(n, 10) << c.newer;
            EXPECT_STREQ(buf, "disk copy\n") << "text mode turned CR LF into LF";
            // Tied to the single case in the table that picks the disk; another such case would
            // need its own offset here.
            EXPECT_EQ(t, member_time + 3);
            EXPECT_EQ(size, 11);
            // Compares addresses: for a disk copy, the source is the very directory pointer that
            // was passed in.
            EXPECT_EQ(source, dir.c_str());
        }
    }

    // Neither copy: -1 and an empty text.
    buf[0] = 'x';
    // The x put in front shows that the call itself clears the buffer. The time, size and source
    // outputs may be null.
    EXPECT_EQ(File_load(buf, dir.c_str(), "none.edf", &sig, 200, nullptr, nullptr, &zip.mf,
                        nullptr),
              -1);
    EXPECT_STREQ(buf, "");

    // A signature in the disk file is converted; its length before conversion is reported.
    Write_file(Path("lang.lng"), "\xEF\xBB\xBF" "Gr\xC3\xBC\xC3\x9F" "e\r\n");
    n = File_load(buf, dir.c_str(), "lang.lng", &sig, 200, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(buf, "Gr\xFC\xDF" "e\n");
    // The file has 12 bytes. Text mode leaves 11, then the signature takes 3 and each two-byte
    // character shrinks by one, which gives 6.
    EXPECT_EQ(n, 6);
    EXPECT_EQ(sig, 11) << "the length after text mode, before the conversion";

    // A capacity smaller than the member cuts it (the cutting record), the text terminated.
    n = File_load(buf, Path("other").c_str(), "a.edf", &sig, 10, nullptr, nullptr, &zip.mf,
                  nullptr);
    // The capacity does not include the terminator: ten characters are stored and the zero goes to
    // index 10, so a buffer needs one byte more than the capacity passed.
    EXPECT_EQ(n, 10);
    EXPECT_STREQ(buf, "line 0 of ");

    // File_load_parse_buf reads into the shared buffer.
    EXPECT_EQ(File_load_parse_buf(dir.c_str(), "device.lst", &sig), 10);
    EXPECT_STREQ(file_xfer_buf, "disk copy\n");
}

TEST_F(TextRead, FileSaveWritesBinaryAndStamps)
{
    const std::string path = Path("saved.bin");
    // The newline must stay a single byte; a text-mode write on Windows would store four bytes.
    EXPECT_EQ(File_save("a\nb", path.c_str(), 0, 3), 3);
    EXPECT_EQ(Read_file(path), "a\nb");
    // Length 0 still creates the file, or empties an existing one, and sets the requested time.
    EXPECT_EQ(File_save("", path.c_str(), 1600000000, 0), 0);
    EXPECT_TRUE(Exists(path));
    EXPECT_EQ(Read_file(path), "");
    EXPECT_EQ(File_time_pc(path.c_str()), 1600000000u);
    // A negative length and a directory that does not exist are both reported as -1.
    EXPECT_EQ(File_save("x", path.c_str(), 0, -1), -1);
    EXPECT_EQ(File_save("x", Path("no/such/dir/f").c_str(), 0, 1), -1);
}
