// The device list: reading "device.lst" into the database's device-list rows, emergency files,
// sorting, and the build the start-up runs (with the device-file alarms).
#include <cstdio>
#include <cstring>
#include <iterator>

#include "alarm/alarmcheck.h"
#include "alarm/alarmtext.h"
#include "Mmi/msgbox.h"
#include "Mmi/phrases.h"
#include "db_gen/alarm_def_codes.h"
#include "mmi_gen/mmi_ids.h"
#include "db/changes/chg_common.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "flash/dirent.h"
#include "flash/filetime.h"
#include "flash/textread.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "kernel/text.h"
#include "kernel/util.h"
#include "kernel/wildcard.h"
#include "system/devlib.h"
#include "system/devtext.h"

namespace {

using devtext::After;
using devtext::Find;

// Fills the database's device list from the list file and from emergency files, sorts it, and has
// the slots in use loaded. Dev_build_device_list drives this in a fixed order: mark the used
// slots, read, add, sort, load, then post alarms. Both list readers collect one entry as text and
// pass it to Install_device_list_entry, which appends a row and raises the count. The steps share
// the parse buffer file_xfer_buf, so the text of one file is gone once the next is read or the
// sort begins. Extracting description file names and showing load failures are separate entry
// points.
constexpr char LIST_FILE[] = "device.lst";
constexpr char TAG_REVISION[] = "<VELMORA DEVICE LIB REVISION>";
constexpr char TAG_START[] = "<START>";
constexpr char TAG_END[] = "<END>";
constexpr char TAG_LAYOUT[] = "<LST_FILE_LAYOUT_TYPE>";
constexpr char TAG_MODEL[] = "<MODEL>";
constexpr char TAG_NAME[] = "<NAME>";
constexpr char TAG_CATEGORY[] = "<CATEGORY>";
constexpr char TAG_SUBCATEGORY[] = "<SUBCATEGORY>";
constexpr char TAG_VERSION[] = "<VERSION>";
constexpr char TAG_FILENAME[] = "<FILENAME>";
constexpr char TAG_INFO[] = "<INFO>";
constexpr char TAG_EDF_LAYOUT[] = "<EDF_FILE_LAYOUT_TYPE>";
constexpr char TAG_BASIC_START[] = "<BASICINFO_SECTION_START>";
constexpr char TAG_BASIC_END[] = "<BASICINFO_SECTION_END>";
constexpr char EMERGENCY_PATTERN[] = "*.emf";
constexpr char EMERGENCY_INFO[] = "Emergency";
constexpr char EDF_EXTENSION[] = ".edf";
constexpr char NAME_END_CHARS[] = " \t\n\r\v\f";

// The MAX values count characters without the terminator and are the limits given to the token
// readers; buffers are one byte larger.
constexpr int32_t MODEL_MAX = 8, NAME_MAX = 11, CATEGORY_MAX = 2, VERSION_MAX = 4, FILE_MAX = 12, INFO_MAX = 40;
constexpr int32_t REVISION_MAX = 6;
constexpr int32_t LAYOUT_MAX = 4;
constexpr int32_t EMF_VERSION_MAX = 8;
constexpr int32_t EMF_CATEGORY_MAX = 5;
constexpr int32_t EMF_NAMES_MAX = 200;
constexpr int32_t EMF_NAME_MAX = 20;
// These sizes include the terminator. An id needs 8 + 1 + 4 + 1 = 14 bytes for model, "_" and
// version; a name needs 11 + 1 + 4 + 1 = 17 for name, "-" and version.
constexpr int32_t ID_SIZE = 14, NAME_SIZE = 17, FILE_SIZE = 18, INFO_SIZE = 41;
constexpr int32_t EDF_NAME_MIN = 5;
constexpr int32_t LAYOUT_TAGGED = 1, LAYOUT_TABLE = 2;
constexpr int32_t GN_NO_POINT = 65500;           // dbsy_octl_gn_bdpt_num of a node without a point
constexpr int32_t BUILD_TRIES = 3;               // unfinished builds before the build is blocked
constexpr int32_t FILE_ERR_BUILD = 1;            // element of syst_file_err counting unfinished builds
constexpr int32_t ALARM_INDEX_LIST = 11, ALARM_INDEX_BLOCKED = 12;
constexpr int32_t NODE_ALARMS = 150;
constexpr int32_t ALARM_SET = 1, ALARM_CLEAR = 0;

// Accepts a bare file name, so that joining it to the device directory cannot lead elsewhere. The
// test for ".." applies anywhere in the name, so "a..b" is refused as well.
bool Name_ok(const char* name)
{
    return name && name[0] && !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strchr(name, ':') &&
           !std::strstr(name, "..");
}

int32_t List_count()
{
    const int32_t n = Db_getval(octl_generic_devlist_num);
    // The stored count serves as a loop bound and an array index, so a value outside 0 to 800 is
    // pulled back into range first.
    return n < 0 ? 0 : n > DEVLIST_ENTRIES ? DEVLIST_ENTRIES : n;
}

template <size_t N>
void Text_of(char* out, const char (&row)[N])
{
    // A database row may fill all its N bytes without a terminator, hence the bounded length. out
    // needs N + 1 bytes for a full row.
    const size_t n = strnlen(row, N);
    std::memcpy(out, row, n);
    out[n] = '\0';
}

// The info text of a row: one comma field per language place, the chosen one kept; " " when none.
void Read_info(char* info, const uint8_t* langs, const char* p, const char* end)
{
    std::snprintf(info, INFO_SIZE, " ");
    char field[INFO_MAX + 1];
    // A place whose value is no language ends the list, as does a field without its comma, which
    // turns p null.
    for (int32_t place = 0; place < DEVICE_LANG_PLACES && langs[place] < LANG_COUNT && p; ++place) {
        p = Dev_next_field(field, p, end, INFO_MAX);
        // A later accepted field replaces an earlier one, and an empty field replaces nothing.
        // With English first and the current language second, the English text stays when the
        // second field is empty.
        if (p && field[0] && devtext::Lang_takes(langs[place], DEV_MODE_BASE))
            devtext::Copy(info, INFO_SIZE, field);
    }
}

// One list entry as read from the file. The category fields stay text until Install turns them
// into numbers.
struct ENTRY {
    char model[MODEL_MAX + 1], name[NAME_MAX + 1], category[CATEGORY_MAX + 1], subcategory[CATEGORY_MAX + 1];
    char version[VERSION_MAX + 1], file[FILE_MAX + 1], info[INFO_SIZE];
};

bool Install(const ENTRY& e)
{
    return Install_device_list_entry(e.model, e.version, e.name, e.file, devtext::Number(e.category),
                                     devtext::Number(e.subcategory), e.info);
}

int32_t Read_table(const uint8_t* langs, const char* p, const char* end)
{
    p = devtext::Skip_space(p, end);
    if (p >= end)
        return DEVLIST_NO_TABLE_HEADER;
    // Leaves p on the newline that ends the header; the white space skip at the top of the loop
    // moves on to the first row.
    p = devtext::Line_end(p, end);   // the column header
    // Stopping at 790 leaves ten of the 800 rows for emergency files.
    for (int32_t rows = 0; rows < DEVLIST_FILE_ENTRIES; ++rows) {
        p = devtext::Skip_space(p, end);
        if (p >= end)
            break;
        // Zeroed for each row, so no field can carry over from the row before.
        ENTRY e{};
        if (!(p = devtext::Token(e.model, MODEL_MAX, p, end)))
            return DEVLIST_BAD_MODEL;
        if (!(p = devtext::Token(e.name, NAME_MAX, p, end)))
            return DEVLIST_BAD_NAME;
        if (!(p = devtext::Token(e.category, CATEGORY_MAX, p, end)))
            return DEVLIST_BAD_CATEGORY;
        if (!(p = devtext::Token(e.subcategory, CATEGORY_MAX, p, end)))
            return DEVLIST_BAD_SUBCATEGORY;
        // Taken after the subcategory, so version, file name and info texts must stand on the line
        // where the subcategory ended. Without this limit a short row would take its missing
        // values from the next one.
        const char* row_end = devtext::Line_end(p, end);
        if (!(p = devtext::Token(e.version, VERSION_MAX, p, row_end)))
            return DEVLIST_BAD_VERSION;
        if (!(p = devtext::Token(e.file, FILE_MAX, p, row_end)))
            return DEVLIST_BAD_FILENAME;
        Read_info(e.info, langs, p, row_end);
        // A full list ends the reading but is not a format error: the caller still gets
        // DEVLIST_OK, and the console line comes from the install step.
        if (!Install(e))
            break;
        // Drops whatever follows the info texts on this line.
        p = row_end;
    }
    return DEVLIST_OK;
}

int32_t Read_tagged(const uint8_t* langs, const char* p, const char* end)
{
    for (int32_t entries = 0; entries < DEVLIST_FILE_ENTRIES; ++entries) {
        const char* at = Find(p, end, TAG_MODEL);
        if (!at)
            break;
        // The search starts behind the current tag, since it would otherwise find the same one
        // again. The entry reaches up to the next model tag, or to the end of the list for the
        // last one.
        const char* next = Find(at + sizeof TAG_MODEL - 1, end, TAG_MODEL);
        const char* entry_end = next ? next : end;
        ENTRY e{};
        // Each value is looked up by its tag from the start of the entry, so the tags after the
        // model may come in any order. The first one missing or too long decides the error
        // returned.
        if (!devtext::Value_after(e.model, MODEL_MAX, at, entry_end, TAG_MODEL))
            return DEVLIST_BAD_MODEL;
        if (!devtext::Value_after(e.name, NAME_MAX, at, entry_end, TAG_NAME))
            return DEVLIST_BAD_NAME;
        if (!devtext::Value_after(e.category, CATEGORY_MAX, at, entry_end, TAG_CATEGORY))
            return DEVLIST_BAD_CATEGORY;
        if (!devtext::Value_after(e.subcategory, CATEGORY_MAX, at, entry_end, TAG_SUBCATEGORY))
            return DEVLIST_BAD_SUBCATEGORY;
        if (!devtext::Value_after(e.version, VERSION_MAX, at, entry_end, TAG_VERSION))
            return DEVLIST_BAD_VERSION;
        if (!devtext::Value_after(e.file, FILE_MAX, at, entry_end, TAG_FILENAME))
            return DEVLIST_BAD_FILENAME;
        const char* info = After(at, entry_end, TAG_INFO);
        // Without an info tag an empty range is passed: the first field read then fails at once
        // and the info stays " ".
        Read_info(e.info, langs, info ? info : entry_end, entry_end);
        if (!Install(e))
            break;
        p = entry_end;
    }
    return DEVLIST_OK;
}

void Post_file_alarm(int32_t index, bool set)
{
    // The index tells the alarms of this group apart: slots use their number from 1, the list has
    // 11 and a blocked build 12.
    Alarm_post_event(ALARM_DEF_FILE_ERROR, index, 0, 0, set ? ALARM_SET : ALARM_CLEAR);
}

// The emergency-file names of one scan of the device directory (too large for the stack).
char emf_names[EMF_NAMES_MAX][EMF_NAME_MAX + 1];

void Devlist_reset() { std::memset(emf_names, 0, sizeof emf_names); }
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "system/devlist", Devlist_reset};

}  // namespace

char* Dev_list_file_name(char* buffer)
{
    if (buffer)
        std::memcpy(buffer, LIST_FILE, sizeof LIST_FILE);
    return buffer;
}

void Dev_set_default_dir() { std::snprintf(device_file_dir, sizeof device_file_dir, "%s", DEVICE_FILE_DIR_DEFAULT); }

bool Install_device_list_entry(const char* model, const char* version, const char* name, const char* file_name,
                               int32_t category, int32_t subcategory, const char* info)
{
    // The count is read from the database on each call, so entries from the list file and from
    // emergency files continue one after the other.
    const int32_t count = List_count();
    if (count >= DEVLIST_ENTRIES) {
        Debug_print("Device list full (%d entries): %s_%s not added\n", DEVLIST_ENTRIES, model, version);
        return false;
    }
    // Database places count from 1, so the new row is the one after the current count.
    const int32_t place = count + 1;
    char text[INFO_SIZE];
    // The length given is that of the target field, not of text, which is larger and reused for
    // each field. Model "AB12" and version "0102" give "AB12_0102".
    std::snprintf(text, ID_SIZE, "%s_%s", model, version);
    Db_puts(text, octl_generic_devlist_id, place);
    std::snprintf(text, NAME_SIZE, "%s-%s", name, version);
    Db_puts(text, octl_generic_devlist_name, place);
    std::snprintf(text, FILE_SIZE, "%s", file_name);
    Db_puts(text, octl_generic_devlist_filename, place);
    devtext::Copy(text, INFO_SIZE, info);
    Db_puts(text, octl_generic_devlist_info, place);
    Db_putval(category, octl_generic_devlist_category, place, 1);
    Db_putval(subcategory, octl_generic_devlist_category, place, 2);
    // Written last, so the row is complete before the count takes it in.
    Db_putval(place, octl_generic_devlist_num);
    return true;
}

int32_t Dev_read_device_list(const char* name)
{
    // Has to come before the load, which may take the file from the built-in archive.
    Dev_register_archive();
    int32_t signature = 0;
    // A refused name becomes length -1 and so ends as DEVLIST_UNREADABLE, like a failed read.
    const int32_t length = Name_ok(name) ? File_load(file_xfer_buf, device_file_dir, name, &signature, FILE_XFER_SIZE,
                                                     nullptr, nullptr, edf_zip_fpath, nullptr)
                                         : -1;
    if (length <= 0)
        return DEVLIST_UNREADABLE;
    const char* text = file_xfer_buf;
    // Found first because it closes the range for each later search; text behind the end tag is
    // not looked at.
    const char* end = Find(text, text + length, TAG_END);
    if (!end)
        return DEVLIST_NO_END;
    const char* revision = Find(text, end, TAG_REVISION);
    if (!revision)
        return DEVLIST_NO_REVISION_TAG;
    char value[REVISION_MAX + 1];
    // Here it matters just that a revision is present and fits six characters; the buffer is then
    // reused for the layout.
    if (!devtext::Value_after(value, REVISION_MAX, revision, end, TAG_REVISION))
        return DEVLIST_NO_REVISION;
    // Searched from the end of the revision line, so a start tag before it does not count.
    const char* start = Find(devtext::Line_end(revision, end), end, TAG_START);
    if (!start)
        return DEVLIST_NO_START;
    // The header runs through the line of the start tag; the entries begin behind that line.
    const char* header_end = devtext::Line_end(start, end);
    if (!devtext::Value_after(value, LAYOUT_MAX, revision, header_end, TAG_LAYOUT))
        return DEVLIST_NO_LAYOUT;
    const int32_t layout = devtext::Number(value);
    if (layout != LAYOUT_TAGGED && layout != LAYOUT_TABLE)
        return DEVLIST_BAD_LAYOUT;
    devlist_layout = static_cast<uint8_t>(layout);
    uint8_t langs[DEVICE_LANG_PLACES];
    // The languages come from the header and must be known before any row, because they tell which
    // info field belongs to which language.
    if (Install_language_info(langs, revision, header_end) != 0)
        return DEVLIST_BAD_LANGUAGES;
    return layout == LAYOUT_TABLE ? Read_table(langs, header_end, end) : Read_tagged(langs, header_end, end);
}

void Dev_report_list_error(int32_t result)
{
    // Indexed by DEVLIST_RESULT, so the order must follow that enum. Places 0 and 1 stay null: 0
    // is no result, and 1 is success, which returns before the lookup.
    static constexpr const char* TEXTS[] = {
        nullptr, nullptr, "couldn't read", "VELMORA", "START", "END", "LIBREV", "MODEL", "NAME", "CATEGORY",
        "SUBCATEGORY", "VERSION", "FILENAME", "LAYOUT", "UNSUPPORTED_LAYOUT", "FOREIGN_LANGUAGES", "TABLE_HEADER",
    };
    if (result == DEVLIST_OK)
        return;
    const bool known = result > DEVLIST_OK && result < static_cast<int32_t>(std::size(TEXTS));
    Debug_print("device.lst error - %s!\n", known ? TEXTS[result] : "unknown");
}

void Dev_sort_device_list()
{
    const int32_t n = List_count();
    if (n < 2)
        return;
    // The rows go through the parse buffer: the names to compare, then every moved field.
    struct ROW {
        char id[ID_SIZE], name[NAME_SIZE], file[FILE_SIZE], info[INFO_SIZE];
        int32_t category, subcategory;
    };
    // Guards the cast below: a full list of 800 rows has to fit into the parse buffer.
    static_assert(sizeof(ROW) * DEVLIST_ENTRIES <= FILE_XFER_SIZE);
    auto* rows = reinterpret_cast<ROW*>(file_xfer_buf);
    for (int32_t k = 0; k < n; ++k) {
        // The pv accessors count rows from 0, while the Db_ calls further down count them from 1.
        Text_of(rows[k].id, pv::octl_generic_devlist_id(k));
        Text_of(rows[k].name, pv::octl_generic_devlist_name(k));
        Text_of(rows[k].file, pv::octl_generic_devlist_filename(k));
        Text_of(rows[k].info, pv::octl_generic_devlist_info(k));
        rows[k].category = pv::octl_generic_devlist_category(k, 0);
        rows[k].subcategory = pv::octl_generic_devlist_category(k, 1);
    }
    int16_t order[DEVLIST_ENTRIES];
    bool placed[DEVLIST_ENTRIES] = {};
    for (int32_t out = 0; out < n; ++out) {
        int32_t best = -1;
        // Picks the smallest name not yet placed, ignoring case. Because the comparison is strict,
        // rows with equal names keep their earlier order.
        for (int32_t k = 0; k < n; ++k)
            if (!placed[k] && (best < 0 || Str_icmp(rows[k].name, rows[best].name) < 0))
                best = k;
        // best stays -1 when no unplaced row is left. The order is checked in full before the
        // first database write, so an early return leaves the list as it was.
        if (best < 0) {
            Debug_print("Error 1 sorting device list\n");
            return;
        }
        placed[best] = true;
        order[out] = static_cast<int16_t>(best);
    }
    for (int32_t k = 0; k < n; ++k)
        if (!placed[k]) {
            Debug_print("Error 2 sorting device list\n");
            return;
        }
    for (int32_t out = 0; out < n; ++out) {
        if (order[out] == out)
            continue;
        // Taken from the copy in the buffer, because the database row may already be overwritten.
        // With order {2, 0, 1}, place 1 gets the former third row, place 2 the former first and
        // place 3 the former second. Rows already in place were skipped above.
        const ROW& r = rows[order[out]];
        Db_puts(r.id, octl_generic_devlist_id, out + 1);
        Db_puts(r.name, octl_generic_devlist_name, out + 1);
        Db_puts(r.file, octl_generic_devlist_filename, out + 1);
        Db_puts(r.info, octl_generic_devlist_info, out + 1);
        Db_putval(r.category, octl_generic_devlist_category, out + 1, 1);
        Db_putval(r.subcategory, octl_generic_devlist_category, out + 1, 2);
    }
}

void Dev_add_emergency_files()
{
    char (&names)[EMF_NAMES_MAX][EMF_NAME_MAX + 1] = emf_names;
    int32_t count = 0;
    // The names are collected and the directory closed before any file is loaded. A directory that
    // does not open leaves count at 0, and nothing is added.
    if (DIR_STREAM* dir = Dir_open(device_file_dir)) {
        while (const DIR_ENTRY* e = Dir_read(dir)) {
            // Names longer than 20 characters, and matches beyond the first 200, are passed over
            // without a message.
            if (count < EMF_NAMES_MAX && std::strlen(e->d_name) <= EMF_NAME_MAX &&
                Wildcard_match(EMERGENCY_PATTERN, e->d_name) == WILD_MATCH)
                std::memcpy(names[count++], e->d_name, std::strlen(e->d_name) + 1);
        }
        Dir_close(dir);
    }
    for (int32_t k = count - 1; k >= 0; --k) {
        int32_t signature = 0;
        // Overwrites the parse buffer on each pass, so whatever is needed from a file is copied
        // into the local arrays below.
        const int32_t length = File_load_parse_buf(device_file_dir, names[k], &signature);
        const char* text = file_xfer_buf;
        // A failed load gives an empty range, which makes the searches below come out null.
        const char* end = text + (length > 0 ? length : 0);
        const char* basic = length > 0 ? After(text, end, TAG_BASIC_START) : nullptr;
        const char* basic_end = basic ? Find(basic, end, TAG_BASIC_END) : nullptr;
        char layout[LAYOUT_MAX + 1] = "", model[MODEL_MAX + 1] = "", version[EMF_VERSION_MAX + 1] = "";
        char category[EMF_CATEGORY_MAX + 1] = "", subcategory[EMF_CATEGORY_MAX + 1] = "";
        // The order of the tests matters: basic_end is checked first, so the later ones never see
        // a null range. The layout tag must stand ahead of the basic info section and say 1; the
        // other tags must lie inside that section.
        const bool ok = basic_end && devtext::Value_after(layout, LAYOUT_MAX, text, basic, TAG_EDF_LAYOUT) &&
                        devtext::Number(layout) == LAYOUT_TAGGED &&
                        devtext::Value_after(model, MODEL_MAX, basic, basic_end, TAG_MODEL) &&
                        devtext::Value_after(category, EMF_CATEGORY_MAX, basic, basic_end, TAG_CATEGORY) &&
                        devtext::Value_after(subcategory, EMF_CATEGORY_MAX, basic, basic_end, TAG_SUBCATEGORY) &&
                        devtext::Value_after(version, EMF_VERSION_MAX, basic, basic_end, TAG_VERSION);
        if (!ok) {
            // One bad file does not keep the others out.
            Debug_print("Emergency file %s not added: %s\n", names[k],
                        length > 0 ? "no usable basic info" : "could not read");
            continue;
        }
        emf_layout = LAYOUT_TAGGED;
        char key[MODEL_MAX + EMF_VERSION_MAX + 2];
        // Built in the same form as the ids in the list, model "_" version, so the two can be
        // compared directly.
        std::snprintf(key, sizeof key, "%s_%s", model, version);
        const int32_t entries = List_count();
        int32_t found = -1;
        for (int32_t e = 0; e < entries && found < 0; ++e) {
            char id[ID_SIZE];
            Text_of(id, pv::octl_generic_devlist_id(e));
            if (std::strcmp(id, key) == 0)
                found = e;
        }
        // A new id is appended, with the model also serving as the device name. When the list is
        // full, the files still waiting are dropped too.
        if (found < 0) {
            if (!Install_device_list_entry(model, version, model, names[k], devtext::Number(category),
                                           devtext::Number(subcategory), EMERGENCY_INFO))
                break;
            continue;
        }
        // The id is already listed, so the list stays unchanged. The first slot that carries this
        // id has its id, name, file name and both categories rewritten from the listed row.
        for (int32_t s = 0; s < DEVICE_SLOT_COUNT; ++s) {
            char id[ID_SIZE];
            Text_of(id, pv::octl_generic_device_id(s));
            if (std::strcmp(id, key) != 0)
                continue;
            char text_row[INFO_SIZE];
            Text_of(text_row, pv::octl_generic_devlist_id(found));
            Db_puts(text_row, octl_generic_device_id, s + 1);
            Text_of(text_row, pv::octl_generic_devlist_name(found));
            Db_puts(text_row, octl_generic_device_name, s + 1);
            Text_of(text_row, pv::octl_generic_devlist_filename(found));
            Db_puts(text_row, octl_generic_filename, s + 1);
            Db_putval(pv::octl_generic_devlist_category(found, 0), octl_generic_category, s + 1, 1);
            Db_putval(pv::octl_generic_devlist_category(found, 1), octl_generic_category, s + 1, 2);
            break;
        }
    }
}

int32_t Dev_list_edf_names(char* error, const char* extra)
{
    if (error)
        error[0] = '\0';
    // Stores the reason when the caller wants one and gives -1, so that each error can be written
    // as a single return.
    const auto fail = [error](const char* format, auto... a) {
        if (error)
            std::snprintf(error, DEV_LIST_ERROR_TEXT_SIZE, format, a...);
        return -1;
    };
    char* const text = file_xfer_buf;
    // The bounded length keeps the search inside the buffer even when no terminator follows the
    // text.
    const char* const end_tag = Find(text, text + strnlen(text, FILE_XFER_SIZE), TAG_END);
    if (!end_tag)
        return fail("%s", "<END> tag not found");
    const char* const start = Find(text, end_tag, TAG_START);
    if (!start)
        return fail("%s", "<START> tag not found");
    // Names are written from the front of the buffer, never ahead of the text still to scan.
    char* out = text;
    // Counts distinct names. They overwrite the front of the text as they are found, so the list
    // can no longer be parsed afterwards, and this also holds when a later name causes an error.
    int32_t count = 0;
    const size_t ext = sizeof EDF_EXTENSION - 1;
    for (const char* p = Find(start, end_tag, EDF_EXTENSION); p; p = Find(p + ext, end_tag, EDF_EXTENSION)) {
        // An extension that touches the end tag yields '<' here and is refused like any other
        // character that is not white space.
        const char after = p + ext < end_tag ? p[ext] : *end_tag;
        // The separate test for zero is needed because strchr also finds the terminator of the
        // set.
        if (!std::strchr(NAME_END_CHARS, after) || after == '\0')
            return fail("Unexpected character (%c) immediately after '.edf'", after);
        const char* name = p;
        // Walks back from the extension to the white space before the name; the test against start
        // keeps name[-1] inside the list.
        while (name > start && !std::strchr(NAME_END_CHARS, name[-1]))
            --name;
        const int32_t len = static_cast<int32_t>(p + ext - name);
        // "a.edf" with 5 characters is the shortest name taken; a bare ".edf" has 4 and fails. The
        // upper limit is 12, as in the list itself.
        if (len < EDF_NAME_MIN || len > FILE_MAX)
            return fail("Invalid .edf filename length (%d): %.40s", len, name);
        bool listed = false;
        // Steps through the names stored so far, each ended by a zero byte. Several entries may
        // use the same file, which is then stored once.
        for (const char* q = text; q < out; q += std::strlen(q) + 1)
            if (static_cast<int32_t>(std::strlen(q)) == len && std::memcmp(q, name, len) == 0)
                listed = true;
        if (listed)
            continue;
        // Source and target lie in the same buffer and can overlap, hence memmove.
        std::memmove(out, name, len);
        out[len] = '\0';
        out += len + 1;
        ++count;
    }
    // A null extra becomes an empty name, yet it is still counted. One of more than 12 characters
    // is cut.
    const char* more = extra ? extra : "";
    const size_t n = strnlen(more, FILE_MAX);
    std::memcpy(out, more, n);
    out[n] = '\0';
    // The second zero byte forms the empty name that ends the sequence: "a.edf", 0, "b.edf", 0,
    // extra, 0, 0.
    out[n + 1] = '\0';
    return count + 1;
}

void Dev_build_device_list()
{
    // Nodes give their slot from 1 to 10, and other values name none. The flags are just set here;
    // Devlib_reset is what clears them.
    for (int32_t n = 0; n < GN_NODE_COUNT; ++n) {
        const int32_t f = pv::octl_generic_file_idx(n);
        if (f >= 1 && f <= DEVICE_SLOT_COUNT)
            dev_slot_used[f - 1] = 1;
    }
    Dev_set_default_dir();
    const bool alarms = Db_getval(alms_file_fail, 1) != 0 && Db_getval(syst_81_cpu_type) != 0;
    const int32_t tries = Db_getval(syst_file_err, FILE_ERR_BUILD);
    // Three builds that started but did not finish leave the counter at 3. The next call then
    // skips reading and loading, and raises the blocked alarm if file alarms are enabled.
    if (tries < BUILD_TRIES) {
        // The counter stays up until the build finishes: builds that never finish stop trying.
        Db_putval(tries + 1, syst_file_err, FILE_ERR_BUILD);
        if (unit_type != UNIT_TYPE_FRONT_END && Db_getval(octl_generic_devlist_num) == 0) {
            devlist_result = Dev_read_device_list(LIST_FILE);
            Dev_report_list_error(devlist_result);
            // Runs even when the list could not be read, so emergency files remain available. The
            // sort follows so that they take their place among the other names.
            Dev_add_emergency_files();
            Dev_sort_device_list();
            char path[DEVICE_FILE_DIR_SIZE + sizeof LIST_FILE];
            std::snprintf(path, sizeof path, "%s%s", device_file_dir, LIST_FILE);
            const uint32_t time = File_time_unit(path);
            // When the list file's time differs from the stored one, the new time is kept and each
            // row is marked to be shown; with the same time the marks stay as they are.
            if (static_cast<int32_t>(time) != Db_getval(octl_generic_devlist_date)) {
                Gl_putval(static_cast<int32_t>(time), octl_generic_devlist_date);
                for (int32_t e = 1; e <= List_count(); ++e)
                    Db_putval(1, octl_generic_devlist_show, e);
            }
        }
        // Has to follow the emergency step, which can still change the file name of a slot.
        Dev_load_used_slots();
        for (int32_t n = 1; n <= GN_NODE_COUNT; ++n) {
            const int32_t f = pv::octl_generic_file_idx(n - 1);
            if (pv::dbsy_octl_gn_bdpt_num(n - 1) == GN_NO_POINT || f < 1 || f > DEVICE_SLOT_COUNT)
                continue;
            const int32_t alarm_count = device_slot_alarms[f - 1].alarm_count;
            // Clears alarm numbers that the loaded description does not have. With an alarm_count
            // of 12, an entry of 15 becomes 0 while 12 stays. This relies on the slots having been
            // loaded just above.
            for (int32_t i = 1; i <= NODE_ALARMS; ++i)
                if (pv::octl_generic_alarm_list(n - 1, i - 1) > alarm_count)
                    Chg_point_element_put(octl_generic_alarm_list, n, i, 0);
        }
        // Reached when all steps have run, so the count of unfinished builds starts again from 0.
        Db_putval(0, syst_file_err, FILE_ERR_BUILD);
        Post_file_alarm(ALARM_INDEX_BLOCKED, false);
    } else if (alarms) {
        Post_file_alarm(ALARM_INDEX_BLOCKED, true);
    }
    if (alarms) {
        // A start that did not read the list still holds DEVLIST_OK, and so clears this alarm.
        Post_file_alarm(ALARM_INDEX_LIST, devlist_result != DEVLIST_OK);
        // A slot in use whose load was never tried still has result 0 and counts as failed. Unused
        // slots get their alarm cleared.
        for (int32_t f = 0; f < DEVICE_SLOT_COUNT; ++f)
            Post_file_alarm(f + 1, dev_slot_used[f] && dev_load_result[f] != DEV_LOAD_OK);
    }
}

void Dev_show_load_failures()
{
    char text[MSGBOX_TEXT_SIZE] = "";
    // Length of the text so far. It also tells whether a line came before, which decides on the
    // newline in front of the next one.
    size_t used = 0;
    for (int32_t f = 0; f < DEVICE_SLOT_COUNT; ++f) {
        if (!dev_slot_used[f] || dev_load_result[f] == DEV_LOAD_OK)
            continue;
        // The precision bounds the read, so the row needs no terminator of its own.
        const auto& row = pv::octl_generic_filename(f);
        static_assert(sizeof row >= 14, "the name's precision stays inside the row");
        // The phrase is padded or cut to 20 characters and the file name to 14, so the names line
        // up in a column.
        const int w = std::snprintf(text + used, sizeof text - used, "%s%-20.20s %-14.14s", used ? "\n" : "",
                                    Alarm_phrase(FPH_Unable_to_load_file), row);
        // The box text is full: the loop ends, and the slots after this one are not listed.
        if (w < 0 || static_cast<size_t>(w) >= sizeof text - used)
            break;
        used += static_cast<size_t>(w);
    }
    // Stays 0 when no used slot failed, and then no box appears.
    if (used > 0)
        Messagebox_show(MSGBOX_UNTIL_CLOSED, Messagebox_close_cb, text, Phrase_text(FPH_Press_Anykey_to_Continue));
}
