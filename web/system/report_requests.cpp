#include "web/system/report_requests.h"

#include "Mmi/lcd/lcd.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db/dbver.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_file.h"
#include "host/host_net.h"
#include "http/webstart.h"
#include "http/webver.h"
#include "http/xmlnum.h"
#include "http/xmlreq.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "kernel/text.h"
#include "kernel/utf8.h"
#include "kernel/util.h"
#include "mmi_gen/mmi_ids.h"
#include "system/devlib.h"
#include "web/common/reply.h"
#include "web/common/user_checks.h"
#include "web/system/web_files.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
constexpr uint32_t FILE_MODE = 0644;
// A user level word: row << 8 | place.
constexpr int32_t LEVEL_ROW_SHIFT = 8;
constexpr int32_t LEVEL_PLACE_MASK = 0xFF;
constexpr int32_t NOTE_TEXT_MAX = 512;
constexpr uint8_t DISPLAY_TYPE_DIN = 0xFF;
constexpr int32_t STATS_HISTORY = 5;
constexpr int32_t STATS_LAST = 5;
constexpr const char* REPORT_NAME = "report.txt";


// One audit entry of a web change by the admitted user.
void Audit(const char* subject, const char* detail)
{
    Xml_audit_change(detail, subject, xml_auth >> LEVEL_ROW_SHIFT, xml_auth & LEVEL_PLACE_MASK);
}

uint8_t Fail(int32_t code)
{
    resp_error = code;
    return 0;
}

// The path of file `name` in the web folder; false when it does not fit.
bool Web_path(char* out, size_t size, const char* name)
{
    const int n = std::snprintf(out, size, "%s/%s/%s", web_root_dir, WEB_FOLDER_NAME, name);
    return n > 0 && static_cast<size_t>(n) < size;
}

constexpr uint16_t note_clear_list[] = {5, XK_TYPE, XK_FILENAME, XK_ARG1, XK_ARG2, XK_ARG3};

struct WEB_LANGUAGE_FILE {
    int32_t index;
    const char* file;
    const char* element;
};
constexpr WEB_LANGUAGE_FILE language_files[] = {
    {0, "eng.xml", "english"},      {1, "spa.xml", "spanish"},      {2, "por.xml", "portuguese"},
    {3, "ger.xml", "german"},       {4, "chi.xml", "chinese"},      {5, "dut.xml", "dutch"},
    {6, "fre.xml", "french"},       {7, "ita.xml", "italian"},      {100, "engrmt.xml", "english"},
    {101, "sparmt.xml", "spanish"}, {102, "porrmt.xml", "portuguese"}, {103, "gerrmt.xml", "german"},
    {104, "chirmt.xml", "chinese"}, {105, "dutrmt.xml", "dutch"},   {106, "frermt.xml", "french"},
    {107, "itarmt.xml", "italian"},
};

// The request's user at or above a threshold (its level word not above `limit`); the level goes
// to xml_auth for the audit.  by_name: the user may also be named by "user" and "password".
bool User_admitted(XML_NODE* root, const XML_ARG* args, uint16_t limit, bool by_name)
{
    const uint16_t level = by_name ? Xml_check_user(args) : Xml_check_auth_level(root, args);
    if (level == 0 || level == WEB_USER_NONE || level > limit)
        return false;
    xml_auth = level;
    return true;
}
}  // namespace

// A system-note name: "filename", else type, arg1, arg2 and arg3 right-aligned in 1, 2, 2 and 2
// places, blanks made zeros, and ".txt".
void Xml_sys_note_name(char* out, size_t size, const XML_ARG* args)
{
    if (args[XK_FILENAME].set) {
        std::snprintf(out, size, "%s", args[XK_FILENAME].text);
        return;
    }
    std::snprintf(out, size, "%1.1s%2.2s%2.2s%2.2s", args[XK_TYPE].text, args[XK_ARG1].text, args[XK_ARG2].text,
                  args[XK_ARG3].text);
    Blanks_to_zeros(out);
    std::strncat(out, ".txt", size - std::strlen(out) - 1);
}

bool Html_file_write(const char* name, const char* text)
{
    char path[WEB_PATH_SIZE + 64];
    HOST_BENEATH below;
    if (!name || !text || !Web_path(path, sizeof path, name) || !Web_root_hold(&below))
        return false;
    HOST_FILE_REPLACE w;
    if (Host_file_replace_begin(&w, path, FILE_MODE) != 0)
        return false;
    if (Host_file_replace_write(&w, UTF8_BOM, UTF8_BOM_LEN) != 0 ||
        Host_file_replace_write(&w, text, std::strlen(text)) != 0) {
        Host_file_replace_abort(&w);
        return false;
    }
    return Host_file_replace_commit(&w) == 0;
}

size_t Report_utf8(char* buffer, size_t size)
{
    // The report is built in the controller's code page into the first half of the buffer (a
    // character grows to at most twice its bytes), behind the UTF-8 signature that tells a browser
    // or an editor how to read the file, then converted in place.
    constexpr size_t BOM_BYTES = UTF8_BOM_LEN;
    if (!buffer || size <= BOM_BYTES)
        return 0;
    const size_t room = (size - BOM_BYTES) / REPORT_UTF8_GROWTH;
    const size_t n = Build_system_report(buffer + BOM_BYTES, room);
    if (n == 0)
        return 0;
    std::memcpy(buffer, UTF8_BOM, BOM_BYTES);
    return static_cast<size_t>(Dbcs_to_utf8(buffer, static_cast<int32_t>(n + BOM_BYTES), static_cast<int32_t>(size)));
}

uint8_t Xml_read_report(XML_NODE* root, XML_ARG*)
{
    char path[WEB_PATH_SIZE + 64];
    if (!Web_path(path, sizeof path, REPORT_NAME))
        return 0;
    auto* buffer = static_cast<char*>(Malloc_32(XML_MEM_TAG, SYSTEM_REPORT_SIZE));
    if (!buffer)
        return Fail(XE_MEMORY);
    const size_t n = Report_utf8(buffer, SYSTEM_REPORT_SIZE);
    // The report replaces the file whole: a failed write keeps the previous report and says so;
    // nothing is written through a symbolic link.
    HOST_BENEATH below;
    const bool written = Web_root_hold(&below) && Host_file_replace(path, buffer, n, FILE_MODE) == 0;
    Free_32(XML_MEM_TAG, buffer);
    if (n == 0 || !written)
        return Xml_add_value_elem(root, {Xml_item_text("operation", "Failed")}) ? 1 : 0;
    return Xml_add_value_elem(root, {Xml_item_text("operation", "Success"), Xml_item_text("filename", REPORT_NAME)}) ? 1
                                                                                                                    : 0;
}

uint8_t Xml_get_users(XML_NODE* root, XML_ARG*)
{
    const int32_t count = Db_getval(syst_auth_kr_count);
    int32_t listed = 0;
    for (int32_t k = 1; k <= count && k <= dim_kind[DK_CAUTH].count; ++k) {
        char name[XML_TEXT_SIZE] = {};
        Db_gets(name, syst_auth_kr_name, k);
        if (name[0] == '\0')
            continue;
        Xml_text_to_utf8(name);
        XML_NODE* u = Xml_add_value_elem(root, {Xml_item_text("user", name)});
        const int32_t level = Db_getval(syst_auth_kr_level, k);
        if (!u || !Xml_set_value_attr(u, {Xml_item_int("access", level)}))
            return 0;
        // The level's own name beside its number (level 0 is the first named level).
        char level_name[XML_TEXT_SIZE] = {};
        if (level >= 0 && level < dim_kind[DK_CAUTT].count)
            Db_gets(level_name, syst_auth_kr_level_name, level + 1);
        Xml_text_to_utf8(level_name);
        if (!Xml_set_value_attr(u, {Xml_item_text("access_name", level_name)}))
            return 0;
        ++listed;
    }
    return Xml_add_value_elem(root, {Xml_item_int("total_users", listed)}) ? 1 : 0;
}

uint8_t Xml_write_sys_notes(XML_NODE* root, XML_ARG* args)
{
    Xml_clear_args(args, note_clear_list);
    if (!Xml_load_args(root, args))
        return 0;
    if (!User_admitted(root, args, WEB_LEVEL_ROW_1_MAX, true))
        return Fail(XE_USER);
    XML_NODE* txt = Xml_child(root, "txt");
    if (!txt)
        return 0;
    if (std::strlen(txt->txt) > NOTE_TEXT_MAX)
        txt->txt[NOTE_TEXT_MAX] = '\0';
    char name[XML_KEYWORD_NAME_SIZE];   // holds any file name the request gives
    Xml_sys_note_name(name, sizeof name, args);
    if (!Xml_add_value_elem(root, {Xml_item_text("filename", name)}))
        return 0;
    // This system keeps no note store: a note is never stored.
    return Fail(XE_NOTE_CREATE);
}

uint8_t Xml_read_sys_notes(XML_NODE* root, XML_ARG* args)
{
    Xml_clear_args(args, note_clear_list);
    if (!Xml_load_args(root, args))
        return 0;
    // This system keeps no note store: nothing is ever found.
    return Fail(XE_NOTE_READ);
}

uint8_t Xml_write_language(XML_NODE* root, XML_ARG* args)
{
    static constexpr uint16_t clear_list[] = {1, XK_INDEX};
    Xml_clear_args(args, clear_list);
    if (!Xml_load_args(root, args))
        return 0;
    if (!User_admitted(root, args, WEB_LEVEL_ROW_1_MAX, true))
        return Fail(XE_USER);
    int32_t index = 0;
    const XML_NUM given = Xml_arg_int(args, XK_INDEX, INT32_MIN, INT32_MAX, &index);
    if (given == XML_NUM_BAD)
        return Fail(XE_DATA_ACCESS);
    const WEB_LANGUAGE_FILE* f = nullptr;
    for (const WEB_LANGUAGE_FILE& row : language_files)
        if (row.index == index && given == XML_NUM_OK)
            f = &row;
    bool ok = false;
    XML_NODE* element = f ? Xml_child(root, f->element) : nullptr;
    if (element) {
        char* text = Xml_toxml(element);
        if (text) {
            static constexpr char DECLARATION[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
            // A sub-element's text has no declaration of its own.
            const bool declared = std::strncmp(text, "<?xml", 5) == 0;
            const size_t n = std::strlen(text) + sizeof DECLARATION;
            auto* whole = static_cast<char*>(Malloc_32(XML_MEM_TAG, n));
            if (whole) {
                std::snprintf(whole, n, "%s%s", declared ? "" : DECLARATION, text);
                ok = Html_file_write(f->file, whole);
                Free_32(XML_MEM_TAG, whole);
            }
            Free_32(XML_MEM_TAG, text);
        }
        if (ok)
            Audit("Web language file", f->file);
    }
    return Xml_add_value_elem(root, {Xml_item_text("operation", ok ? "Success" : "Fail"), Xml_item_int("index", index)})
               ? 1
               : 0;
}

uint8_t Xml_set_din_lang(XML_NODE* root, XML_ARG* args)
{
    static constexpr uint16_t clear_list[] = {1, XK_INDEX};
    Xml_clear_args(args, clear_list);
    if (!Xml_load_args(root, args))
        return 0;
    if (!User_admitted(root, args, WEB_LEVEL_ROWS_1_TO_6 - 1, false))
        return Fail(XE_USER);
    int32_t index = 0;
    if (lcd.type != DISPLAY_TYPE_DIN || Xml_arg_int(args, XK_INDEX, 0, LANG_COUNT - 1, &index) != XML_NUM_OK ||
        Check_lang_index(index) != index)
        return Fail(XE_COMMAND);
    sram.language = static_cast<uint8_t>(index);
    mmi_lang = static_cast<uint8_t>(index);
    // The request's context switches the MMI language back after the request: keep the new one.
    xml_current_lang = index;
    Dev_load_node_devices();
    Audit("Controller language", lang_info[index].full_name);
    return 1;
}

uint8_t Xml_read_software(XML_NODE* root, XML_ARG*)
{
    char name[XML_TEXT_SIZE] = {}, version[XML_TEXT_SIZE];
    Db_gets(name, syst_qzc81_name);
    Xml_text_to_utf8(name);
    Software_version_text(version, sizeof version);
    return Xml_add_value_elem(root, {Xml_item_int("count", Db_getval(syst_num_of_qzc81s)),
                                     Xml_item_text("unit_name", name), Xml_item_text("software", version)})
               ? 1
               : 0;
}

uint8_t Xml_clear_prof_stats(XML_NODE* root, XML_ARG* args)
{
    static constexpr uint16_t clear_list[] = {1, XK_VALUE};
    Xml_clear_args(args, clear_list);
    if (!Xml_load_args(root, args))
        return 0;
    if (!User_admitted(root, args, WEB_LEVEL_ROWS_1_TO_6 - 1, false))
        return Fail(XE_USER);
    int32_t value = 0;
    if (Xml_arg_int(args, XK_VALUE, 0, STATS_LAST, &value) != XML_NUM_OK)
        return Fail(XE_DATA_ACCESS);
    if (value == STATS_HISTORY)
        Gl_putval(1, hist_reset_stats);
    else
        Gl_putval(value, prof_reset_stats);
    char detail[16];
    std::snprintf(detail, sizeof detail, "%d", static_cast<int>(value));
    Audit("Statistics reset", detail);
    return 1;
}

uint8_t Xml_refused_request(XML_NODE*, XML_ARG*) { return 0; }
