// Build tool: turns the phrase sources into the eight language files and the built-in archive
// "&:lng.zip".
//
//   mmi_lng_build --names phrase.txt [--names more.txt] --out DIR [--stamp SECONDS] source.tbl ...
//
// Every line of every source goes through the phrase-file line checker (Check_phrase_line),
// which applies the phrase-source grammar and converts each text to the LCD character set of its
// language; the first error stops the build with the file, the line and the checker's message.
// The sources are one phrase table read in order: a source after the first continues the
// checker's record (its signature checked and taken off its first line, its header lines "//"
// comments), so a source of multi-line phrases alone follows the single-line phrases of the
// sources before it.
// Phrases are named by their symbols (FPH_<name> for ids 1-3909, MPH_<name> for 3910-4229) and
// take their ids from the name list.  Every named phrase needs an English text; ids without a
// name get "?".  Each language file is a header line, a NUL and one NUL-ended text per id 0-4229
// (empty: not translated); the build refuses a file that does not fit its text area.  The
// archive holds the eight files deflated, with fixed times, so the same sources give the same
// bytes (the archive is written by the firmware's ZIP writer).  Written into DIR: lng.zip and
// mmi_lng_zip.cpp (the archive as a byte array).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "kernel/lang.h"
#include "kernel/phrasechk.h"
#include "tools/zip_tool.h"

namespace {

using zip_tool::Read_file;
using zip_tool::Write_file;

constexpr int PHRASE_COUNT = 4230;
constexpr int FIRST_LIST_LAST = 3909;
constexpr int SOURCE_LINE_MAX = 8096;
constexpr int32_t ENG_CAPACITY = 101714;
constexpr int32_t OTHER_CAPACITY = 67586;
constexpr const char* TABLE_VERSION = "1.566";
constexpr long DEFAULT_STAMP = 1704067200;   // 2024-01-01 00:00 UTC
constexpr int32_t LNG_ZIP_LEVEL = 9;         // the best compression zlib has

struct Phrase {
    bool defined = false;
    std::string text[LANG_COUNT];
    std::string where;
};

int Fail(const std::string& text)
{
    std::fprintf(stderr, "mmi_lng_build: %s\n", text.c_str());
    return 1;
}

// "id name" lines; '#' starts a comment.
bool Read_names(const std::string& path, std::map<std::string, int>* ids, std::string* error)
{
    std::string data;
    if (!Read_file(path, &data)) {
        *error = "cannot read " + path;
        return false;
    }
    size_t pos = 0;
    int line_no = 0;
    while (pos < data.size()) {
        size_t end = data.find('\n', pos);
        if (end == std::string::npos)
            end = data.size();
        std::string line = data.substr(pos, end - pos);
        pos = end + 1;
        ++line_no;
        line = line.substr(0, line.find('#'));
        char name[64];
        int id = 0;
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        if (std::sscanf(line.c_str(), "%d %63s", &id, name) != 2 || id < 1 || id >= PHRASE_COUNT) {
            *error = path + ":" + std::to_string(line_no) + ": expected \"id name\"";
            return false;
        }
        const std::string symbol = std::string(id <= FIRST_LIST_LAST ? "FPH_" : "MPH_") + name;
        (*ids)[symbol] = id;
    }
    return true;
}

constexpr char UTF8_SIGNATURE[] = "\xEF\xBB\xBF";
constexpr size_t UTF8_SIGNATURE_SIZE = 3;

// Runs one source through the checker's record and collects its texts.  The first source starts
// the record; a later one continues it.
bool Read_source(const std::string& path, const std::map<std::string, int>& ids,
                 std::vector<Phrase>* phrases, PHRASE_LINE_STATE& st, std::string* error)
{
    std::string data;
    if (!Read_file(path, &data)) {
        *error = "cannot read " + path;
        return false;
    }
    const bool continuing = st.line_number > 0;
    std::vector<char> line(SOURCE_LINE_MAX + 1);
    size_t pos = 0;
    int line_no = 0;
    int current = -1;   // id of the open phrase
    bool mph_in_header = false;
    bool at_end = false;
    while (!at_end) {
        std::string text;
        if (pos < data.size()) {
            size_t end = data.find('\n', pos);
            if (end == std::string::npos)
                end = data.size();
            text = data.substr(pos, end - pos);
            pos = end + 1;
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
        } else {
            at_end = true;   // one empty line ends the last phrase
        }
        const std::string where = path + ":" + std::to_string(++line_no);
        if (text.size() > static_cast<size_t>(SOURCE_LINE_MAX)) {
            *error = where + ": line longer than " + std::to_string(SOURCE_LINE_MAX) + " bytes";
            return false;
        }
        if (continuing && line_no == 1) {
            if (text.compare(0, UTF8_SIGNATURE_SIZE, UTF8_SIGNATURE) != 0) {
                *error = where + ": 1st 3 bytes must be UTF8 signature EF BB BF";
                return false;
            }
            text.erase(0, UTF8_SIGNATURE_SIZE);
        }
        std::memcpy(line.data(), text.data(), text.size());
        line[text.size()] = '\0';
        const int32_t r = Check_phrase_line(&st, line.data());
        if (r < 0) {
            *error = where + ": " + st.message;
            return false;
        }
        if (r == PHRASE_HEADER && st.state == PHRASE_STATE_NONE && text.compare(0, 4, "MPH_") == 0)
            mph_in_header = true;
        if (r == PHRASE_ID) {
            auto it = ids.find(st.current_id);
            if (it == ids.end()) {
                *error = where + ": " + st.current_id + " is not in the name list";
                return false;
            }
            current = it->second;
            Phrase& p = (*phrases)[current];
            if (p.defined) {
                *error = where + ": " + st.current_id + " is also at " + p.where;
                return false;
            }
            p.defined = true;
            p.where = where;
        } else if (r == PHRASE_TEXT && current >= 0 && st.text) {
            (*phrases)[current].text[st.line_lang] += st.text;
        } else if (r == PHRASE_END) {
            current = -1;
        }
    }
    // Multi-line phrases are read after single-line ones: in a first source without any, their
    // id lines are header text, and nothing of them would reach the language files.
    if (st.state == PHRASE_STATE_NONE && mph_in_header) {
        *error = path + ": MPH_ lines in the header: a source of multi-line phrases alone must "
                        "follow a source of single-line phrases";
        return false;
    }
    return true;
}

std::string Language_file(int lang, const std::vector<Phrase>& phrases, long stamp)
{
    std::time_t t = static_cast<std::time_t>(stamp);
    std::tm tm {};
    gmtime_r(&t, &tm);
    char header[128];
    std::snprintf(header, sizeof header, "%s phrases.tbl %s %ld %02d-%02d-%02d %02d:%02d\n",
                  lang_info[lang].code, TABLE_VERSION, stamp, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_year % 100, tm.tm_hour, tm.tm_min);
    std::string out = header;
    out.push_back('\0');
    for (int id = 0; id < PHRASE_COUNT; ++id) {
        std::string text = phrases[id].text[lang];
        if (lang == LANG_ENGLISH && (id == 0 || !phrases[id].defined))
            text = "?";
        out += text;
        out.push_back('\0');
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> names_paths;
    std::string out_dir;
    long stamp = DEFAULT_STAMP;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--names" && i + 1 < argc)
            names_paths.push_back(argv[++i]);
        else if (a == "--out" && i + 1 < argc)
            out_dir = argv[++i];
        else if (a == "--stamp" && i + 1 < argc)
            stamp = std::strtol(argv[++i], nullptr, 10);
        else
            sources.push_back(a);
    }
    if (names_paths.empty() || out_dir.empty() || sources.empty())
        return Fail("usage: mmi_lng_build --names FILE --out DIR [--stamp SECONDS] SOURCE...");

    std::map<std::string, int> ids;
    std::string error;
    for (const std::string& path : names_paths) {
        if (!Read_names(path, &ids, &error))
            return Fail(error);
    }
    std::vector<Phrase> phrases(PHRASE_COUNT);
    PHRASE_LINE_STATE st;
    std::memset(&st, 0, sizeof st);
    for (const std::string& s : sources) {
        if (!Read_source(s, ids, &phrases, st, &error))
            return Fail(error);
    }
    int faults = 0;
    for (const auto& [symbol, id] : ids) {
        if (!phrases[id].defined || phrases[id].text[LANG_ENGLISH].empty()) {
            std::fprintf(stderr, "mmi_lng_build: %s (id %d) has no English text\n",
                         symbol.c_str(), id);
            ++faults;
        }
    }
    if (faults)
        return 1;

    std::vector<std::pair<std::string, std::string>> members;
    for (int lang = 0; lang < LANG_COUNT; ++lang) {
        std::string file = Language_file(lang, phrases, stamp);
        const int32_t capacity = lang == LANG_ENGLISH ? ENG_CAPACITY : OTHER_CAPACITY;
        if (static_cast<int64_t>(file.size()) > capacity)
            return Fail(std::string(lang_info[lang].code) + ".lng is " +
                        std::to_string(file.size()) + " bytes; its area holds " +
                        std::to_string(capacity));
        members.emplace_back(std::string(lang_info[lang].code) + ".lng", std::move(file));
    }
    std::string zip;
    if (!zip_tool::Zip_members(out_dir + "/lng.zip", members, stamp, LNG_ZIP_LEVEL, &zip))
        return Fail("cannot write " + out_dir + "/lng.zip");
    const std::string source = zip_tool::Byte_array_source(
        zip, "lng_zip", "// Generated by mmi_lng_build from Mmi/content/phrases/; do not edit.", "Mmi/phrases.h");
    if (!Write_file(out_dir + "/mmi_lng_zip.cpp", source))
        return Fail("cannot write into " + out_dir);
    return 0;
}
