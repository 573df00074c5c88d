// The requests that exist because the controller runs as a desktop simulator: saving and listing
// the database files of a folder, choosing that folder, starting and stopping the simulated
// control tasks and forcing a point's value.  The requests that change something are checked
// against the request's user (authorization rows 1 to 6) like every other changing request.
#include "web/system/sim_services.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbunits.h"
#include "db/dbver.h"
#include "db_gen/parm_table.h"
#include "host/host_file.h"
#include "host/host_install.h"
#include "host/host_paths.h"
#include "host/host_reset.h"
#include "http/xmlkey.h"
#include "http/xmlnum.h"
#include "http/xmlreq.h"
#include "http/xmlvalue.h"
#include "kernel/text.h"
#include "web/common/reply.h"
#include "web/common/user_checks.h"

#include <cctype>
#include <cstdio>
#include <cstring>

WEB_SIM_SERVICES web_sim_services;

void Web_set_sim_services(const WEB_SIM_SERVICES& services) { web_sim_services = services; }

namespace {
// Request texts the handlers hold: a folder as long as szDbPath holds, a description of 39
// characters (the file keeps 30), a task name of 29.
constexpr size_t DIRECTORY_MAX = SIM_PATH_SIZE - 1;
constexpr size_t DESCRIPTION_MAX = 39;
constexpr size_t TASKNAME_MAX = 29;
constexpr size_t DB_NAME_SIZE = 13;

const uint16_t file_slots[] = {7, XK_ACCT, XK_AUTH, XK_USER, XK_PASSWORD, XK_FILENAME, XK_DIRECTORY, XK_DESCRIPTION};
const uint16_t task_slots[] = {6, XK_ACCT, XK_AUTH, XK_USER, XK_PASSWORD, XK_TASKNAME, XK_STATUS};
const uint16_t point_slots[] = {10, XK_ACCT, XK_AUTH, XK_USER, XK_PASSWORD, XK_NODETYPE, XK_NODE, XK_MOD, XK_POINT,
                                XK_IVAL, XK_FVAL};

// The database files: "*.S81", each the description (at most 30 characters and a NUL), then the
// stream whose first 16 bytes name the version and the time of the save.
constexpr const char* DB_FILE_EXTENSION = ".S81";
constexpr size_t DB_DESCRIPTION_MAX = 30;
constexpr size_t DB_HEAD_BYTES = 47;   // the longest description, its NUL and 16 stream bytes
constexpr int STREAM_VERSION = 4, STREAM_MONTH = 8, STREAM_DAY = 9, STREAM_YEAR = 10, STREAM_HOUR = 11,
              STREAM_MINUTE = 12;
constexpr int HOURS_HALF_DAY = 12;

struct SIM_TASK_ROW {
    const char* name;
    const char* start;
    const char* stop;
    int32_t task;
};
constexpr SIM_TASK_ROW SIM_TASK_ROWS[] = {{"refig", "STARTR", "STOPR", SIM_TASK_REFR},
                                          {"HVAC", "STARTH", "STOPH", SIM_TASK_HVAC},
                                          {"lighting", "STARTL", "STOPL", SIM_TASK_LIGHT},
                                          {"MISC", "STARTB", "STOPB", SIM_TASK_MISC}};
constexpr const char* TASK_STATUS_NAMES[SIM_TASKS] = {"refig_task_status", "hvac_task_status",
                                                      "lighting_task_status", "misc_task_status"};

constexpr int32_t PRES_PSI = 1, TEMP_DEGF = 3;

bool Fail(int32_t error)
{
    resp_error = error;
    return false;
}

// Loads the request's attributes into cleared slots and checks its user against the common
// threshold of the changing requests.
bool Load_checked(XML_NODE* root, XML_ARG* args, const uint16_t* slots)
{
    Xml_clear_args(args, slots);
    if (!Xml_load_args(root, args))
        return Fail(XE_DATA_ACCESS);
    const uint16_t level = Xml_check_user(args);
    if (level == 0 || level >= WEB_LEVEL_ROWS_1_TO_6)
        return Fail(XE_USER);
    xml_auth = level;
    return true;
}

bool Text_of(const XML_ARG& arg, char* out, size_t max)
{
    out[0] = '\0';
    if (!arg.set)
        return true;
    if (std::strlen(arg.text) > max)
        return false;
    std::snprintf(out, max + 1, "%s", arg.text);
    return true;
}

bool Add_text(XML_NODE* parent, const char* name, const char* text)
{
    XML_NODE* x = Xml_add_child(parent, name, 1);
    return x && Xml_set_owned_text(x, text);
}

// The database files of the folder under `list`; their count, or -1 when an element could not be
// added.
int32_t List_db_files(XML_NODE* list, const char* folder)
{
    HOST_DIR* dir = Host_dir_open(folder[0] ? folder : ".");
    if (!dir)
        return 0;
    int32_t count = 0;
    char entry[SIM_PATH_SIZE];
    bool is_dir = false;
    while (Host_dir_read(dir, entry, sizeof entry, &is_dir) == 1) {
        const size_t n = std::strlen(entry);
        const size_t ext = std::strlen(DB_FILE_EXTENSION);
        if (is_dir || n <= ext || strcasecmp(entry + n - ext, DB_FILE_EXTENSION) != 0)
            continue;
        char path[2 * SIM_PATH_SIZE];
        std::snprintf(path, sizeof path, "%s%s", folder, entry);
        FILE* f = std::fopen(path, "rb");
        if (!f)
            continue;
        unsigned char head[DB_HEAD_BYTES] = {};
        const size_t got = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
        // A file too short for its header, or whose first 31 bytes hold no NUL, is no database
        // file.
        const void* nul = std::memchr(head, 0, DB_DESCRIPTION_MAX + 1);
        if (got < sizeof head || !nul)
            continue;
        const size_t desc_len = static_cast<size_t>(static_cast<const unsigned char*>(nul) - head);
        const unsigned char* stream = head + desc_len + 1;
        char description[DB_DESCRIPTION_MAX + 1];
        std::memcpy(description, head, desc_len + 1);
        char name[DB_NAME_SIZE] = "";
        if (web_sim_services.make_db_file_name)
            web_sim_services.make_db_file_name(name, entry, false);
        else
            std::snprintf(name, sizeof name, "%.*s", static_cast<int>(n - ext), entry);
        for (char* c = name; *c; ++c)
            *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        const int32_t number = static_cast<int32_t>((uint32_t{stream[STREAM_VERSION]} << 24) |
                                                    (uint32_t{stream[STREAM_VERSION + 1]} << 16) |
                                                    (uint32_t{stream[STREAM_VERSION + 2]} << 8) |
                                                    uint32_t{stream[STREAM_VERSION + 3]});
        VERSION_REC rec{};
        Version_rec_build(&rec, VERSION_NONE, number);
        const int hour = stream[STREAM_HOUR];
        const int hour12 = hour % HOURS_HALF_DAY == 0 ? HOURS_HALF_DAY : hour % HOURS_HALF_DAY;
        char year[4], month[4], day[4], hh[4], minute[4];
        std::snprintf(year, sizeof year, "%02d", stream[STREAM_YEAR] % 100);
        std::snprintf(month, sizeof month, "%02d", stream[STREAM_MONTH] % 100);
        std::snprintf(day, sizeof day, "%02d", stream[STREAM_DAY] % 100);
        std::snprintf(hh, sizeof hh, "%02d", hour12);
        std::snprintf(minute, sizeof minute, "%02d", stream[STREAM_MINUTE] % 100);
        XML_NODE* x = Xml_add_child(list, "dbfile", 1);
        if (!x || !Xml_set_value_attr(x, {Xml_item_text("filename", name), Xml_item_text("version", rec.text),
                                          Xml_item_text("year", year), Xml_item_text("month", month),
                                          Xml_item_text("day", day), Xml_item_text("hour", hh),
                                          Xml_item_text("minute", minute),
                                          Xml_item_text("AmPm", hour < HOURS_HALF_DAY ? "AM" : "PM"),
                                          Xml_item_text("description", description)})) {
            Host_dir_close(dir);
            return -1;
        }
        ++count;
    }
    Host_dir_close(dir);
    return count;
}

bool Folder_exists(const char* path)
{
    HOST_DIR* dir = Host_dir_open(path);
    if (!dir)
        return false;
    Host_dir_close(dir);
    return true;
}

// A folder with its separator ("/" when it holds one, else "\").
void With_separator(char* path, size_t size)
{
    const size_t n = std::strlen(path);
    if (n == 0 || path[n - 1] == '/' || path[n - 1] == '\\' || n + 1 >= size)
        return;
    path[n] = std::strchr(path, '/') ? '/' : '\\';
    path[n + 1] = '\0';
}

uint8_t Xml_win_savedatabase(XML_NODE* root, XML_ARG* args)
{
    if (!Load_checked(root, args, file_slots))
        return 0;
    char directory[DIRECTORY_MAX + 1], filename[SIM_PATH_SIZE], description[DESCRIPTION_MAX + 1];
    if (!Text_of(args[XK_DIRECTORY], directory, DIRECTORY_MAX) ||
        !Text_of(args[XK_FILENAME], filename, SIM_PATH_SIZE - 1) ||
        !Text_of(args[XK_DESCRIPTION], description, DESCRIPTION_MAX))
        return Fail(XE_DATA_ACCESS);
    bool saved = false;
    char name[DB_NAME_SIZE] = "";
    // The file name of the rule of the database files ("NAME.S81"), never the client's path.
    if (web_sim_services.make_db_file_name)
        web_sim_services.make_db_file_name(name, filename, true);
    if (name[0] && web_sim_services.save_database_file) {
        char kept[sizeof szDbPath];
        std::memcpy(kept, szDbPath, sizeof kept);
        if (directory[0]) {
            std::snprintf(szDbPath, sizeof szDbPath, "%s", directory);
            With_separator(szDbPath, sizeof szDbPath);
        }
        saved = web_sim_services.save_database_file(name, description);
        std::memcpy(szDbPath, kept, sizeof kept);
    }
    return Add_text(root, "operation", saved ? "Success" : "Failed") ? 1 : 0;
}

uint8_t Xml_win_loaddatabase(XML_NODE* root, XML_ARG* args)
{
    if (!Load_checked(root, args, file_slots))
        return 0;
    XML_NODE* list = Xml_add_child(root, "dbpath", 1);
    if (!list || !Xml_set_value_attr(list, {Xml_item_text("name", szDbPath)}))
        return 0;
    const int32_t count = List_db_files(list, szDbPath);
    if (count < 0)
        return 0;
    return Xml_add_value_elem(root, {Xml_item_int("total", count)}) ? 1 : 0;
}

uint8_t Xml_win_opendirectory(XML_NODE* root, XML_ARG* args)
{
    if (!Load_checked(root, args, file_slots))
        return 0;
    char start[SIM_PATH_SIZE];
    // A folder as long as the path buffer (or longer) cannot be held with its separator.
    if (!Text_of(args[XK_DIRECTORY], start, DIRECTORY_MAX - 1))
        return Fail(XE_DATA_ACCESS);
    With_separator(start, sizeof start);
    char chosen[SIM_PATH_SIZE] = "";
    // Only a folder the user chose on the host becomes the database folder: a cancelled picker,
    // or none, keeps the folder of the RAM image and the history where it is.
    if (web_sim_services.browse_for_directory && web_sim_services.browse_for_directory(start, chosen) && chosen[0] &&
        Folder_exists(chosen)) {
        With_separator(chosen, sizeof chosen);
        std::snprintf(szDbPath, sizeof szDbPath, "%s", chosen);
    }
    return Add_text(root, "directory", szDbPath) && Add_text(root, "operation", "Success") ? 1 : 0;
}

uint8_t Xml_sim_enable_task(XML_NODE* root, XML_ARG* args)
{
    if (!Load_checked(root, args, task_slots))
        return 0;
    int32_t status = 0;
    if (Xml_arg_int(args, XK_STATUS, INT32_MIN, INT32_MAX, &status) == XML_NUM_BAD)
        return Fail(XE_ATTRIBUTE_VALUE);
    char name[TASKNAME_MAX + 1];
    if (!Text_of(args[XK_TASKNAME], name, TASKNAME_MAX))
        return 1;   // no task of that name
    const bool start = status != 0;
    for (const SIM_TASK_ROW& row : SIM_TASK_ROWS) {
        if (std::strcmp(row.name, name) != 0)
            continue;
        if (web_sim_services.session_command)
            web_sim_services.session_command(start ? row.start : row.stop);
        if (uint8_t* flag = web_sim_services.task_flag ? web_sim_services.task_flag(row.task) : nullptr)
            *flag = start ? 1 : 0;
    }
    return 1;
}

uint8_t Xml_sim_read_task(XML_NODE* root, XML_ARG* args)
{
    if (!Xml_load_args(root, args))
        return Fail(XE_DATA_ACCESS);
    for (int32_t t = 0; t < SIM_TASKS; ++t) {
        const uint8_t* flag = web_sim_services.task_flag ? web_sim_services.task_flag(t) : nullptr;
        if (!Xml_add_value_elem(root, {Xml_item_int(TASK_STATUS_NAMES[t], flag ? *flag : 0)}))
            return 0;
    }
    return 1;
}

uint8_t Xml_sim_write_misc_value(XML_NODE* root, XML_ARG* args)
{
    if (!Load_checked(root, args, point_slots))
        return 0;
    // Every number is read before anything is written; a malformed one changes nothing.
    BDPT_KIND kind = BDPT_KIND_OI;
    int32_t ival = 0;
    double fval = 0;
    BDPT_REC rec{};
    if (!Xml_nodetype_arg(args, &kind) || !Xml_point_of_args(args, kind, &rec) ||
        Xml_arg_int(args, XK_IVAL, INT32_MIN, INT32_MAX, &ival) == XML_NUM_BAD ||
        Xml_arg_decimal(args, XK_FVAL, -XML_FLOAT_LIMIT, XML_FLOAT_LIMIT, &fval) == XML_NUM_BAD)
        return Fail(XE_ATTRIBUTE_VALUE);
    const int32_t point = rec.point;
    if (point == 0)
        return 1;
    if (kind == BDPT_KIND_OI || kind == BDPT_KIND_RO) {
        Gl_putval(ival, digi_current_value, DB_IDX_POINT, point);
    } else if (kind == BDPT_KIND_SI) {
        const auto value = static_cast<float>(fval);
        float stored = value;
        if (Db_getval(syst_mmiunits_pres) != PRES_PSI || Db_getval(syst_mmiunits_temp) != TEMP_DEGF) {
            uint8_t row = 0;
            Db_get_units(&row, anlg_current_value, DB_IDX_POINT, point);
            stored = Units_from_display(value, row);
        }
        Gl_putfval(stored, anlg_current_value, DB_IDX_POINT, point);
    }
    return 1;
}

const XML_HANDLER_ROW sim_handler_rows[] = {
    {XK_WIN_SAVEDATABASE, Xml_win_savedatabase}, {XK_WIN_LOADDATABASE, Xml_win_loaddatabase},
    {XK_WIN_OPENDIRECTORY, Xml_win_opendirectory}, {XK_SIM_ENABLE_TASK, Xml_sim_enable_task},
    {XK_SIM_READ_TASK, Xml_sim_read_task}, {XK_SIM_WRITE_MISC_VALUE, Xml_sim_write_misc_value},
};

void Web_sim_services_reset() { web_sim_services = WEB_SIM_SERVICES{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "web/system/sim_requests", Web_sim_services_reset};
}  // namespace

extern "C" void Web_sim_requests_install()
{
    Xml_install_handlers(sim_handler_rows, static_cast<int32_t>(sizeof sim_handler_rows / sizeof sim_handler_rows[0]));
}

namespace {
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "web/system/sim_requests", Web_sim_requests_install};
}
