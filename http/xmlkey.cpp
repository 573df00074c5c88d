#include "http/xmlkey.h"

#include "db/dbget.h"
#include "http/pagesvc.h"
#include "http/webver.h"
#include "http/xmlnum.h"
#include "http/xmlreq.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "host/host_console.h"
#include "host/host_reset.h"

#include <cctype>
#include <cstring>

// The table in code order; Xml_keywords_init sorts it by name.  "type" is there twice.  The
// requests that change something carry XML_CHANGES.
XML_KEYWORD xml_keywords[XML_KEYWORD_RECORDS + 1] = {
    {"cmd", 1}, {"resp", 2}, {"val", 3}, {"action", 16}, {"lang", 17}, {"date_format", 18},
    {"time_format", 19}, {"units", 20}, {"num_only", 21}, {"valid_only", 22}, {"force_auth", 23},
    {"daylight_savings", 24}, {"range", 25}, {"offset", 26}, {"num_scheds", 27}, {"sch_type", 28},
    {"relay", 29}, {"humidity", 30}, {"nodetype", 32}, {"node", 33}, {"vid", 34}, {"cid", 35},
    {"field", 36}, {"name", 37}, {"min", 38}, {"max", 39}, {"default", 40}, {"all", 41},
    {"tag", 42}, {"set", 43}, {"nodetype_monitor", 44}, {"node_monitor", 45}, {"mod_monitor", 46},
    {"point_monitor", 47}, {"only", 48}, {"time", 49}, {"before", 50}, {"after", 51},
    {"current", 52}, {"newest", 53}, {"oldest", 54}, {"expanded", 55}, {"day", 56}, {"ahindex", 57},
    {"new", 58}, {"month", 59}, {"week", 60}, {"hour", 61}, {"minute", 62}, {"year", 63},
    {"id", 64}, {"addr", 65}, {"mod", 66}, {"point", 67}, {"sect", 68},
    {"getauth", 80, XML_CHANGES}, {"acct", 81}, {"auth", 82}, {"filenameextension", 83},
    {"directory", 84}, {"user", 85}, {"password", 86}, {"active", 96}, {"attr", 97},
    {"casetemp", 98}, {"classname", 99}, {"cleardate", 100}, {"cleartime", 101}, {"dec", 102},
    {"rev", 103}, {"device", 104}, {"group", 105}, {"lightstatus", 106}, {"model", 107},
    {"occurdate", 108}, {"occurtime", 109}, {"ref", 110}, {"result", 111}, {"rw", 112},
    {"state", 113}, {"status", 114}, {"storename", 115}, {"total", 116}, {"type", 117},
    {"type", 117}, {"unitname", 118}, {"unitnumber", 119}, {"version", 120}, {"sample_rate", 121},
    {"starttime", 122}, {"sample_number", 123}, {"arg1", 124}, {"arg2", 125}, {"arg3", 126},
    {"filename", 127}, {"start_point", 128}, {"hist_index", 129}, {"target_filename", 130},
    {"compress", 131}, {"averaged_over", 132}, {"start_epoch", 133}, {"stop_epoch", 134},
    {"query_id", 135}, {"width", 136}, {"iotype", 137}, {"cooling", 138}, {"aux_heat", 139},
    {"heat_reclaim", 140}, {"heating", 141}, {"page", 142}, {"hist_file", 143}, {"acked", 144},
    {"any", 146}, {"alarm_detail", 147}, {"alarm_summary", 149}, {"unacked", 150}, {"false", 151},
    {"polling", 152}, {"read_val", 153}, {"read_device", 154}, {"read_devices", 155},
    {"read_input", 156}, {"read_inputs", 157}, {"read_relay", 158}, {"read_relays", 159},
    {"read_sensor", 160}, {"read_sensors", 161}, {"read_device_summary", 162},
    {"read_var_out", 163}, {"read_var_outs", 164}, {"read_units", 165}, {"true", 166},
    {"schedule_detail", 167}, {"schedule_summary", 168}, {"read_holidays", 169},
    {"read_generic_alarms", 170}, {"read_device_alarms", 171}, {"read_history", 172},
    {"read_history_cfg", 173}, {"read_device_history_cfg", 174}, {"read_device_schedules", 175},
    {"read_sys_notes", 176}, {"set_defrost", 177, XML_CHANGES}, {"set_light", 178, XML_CHANGES},
    {"set_main_switch", 179, XML_CHANGES}, {"set_cleaning", 180, XML_CHANGES},
    {"set_shutdown", 181, XML_CHANGES}, {"set_night_setback", 182, XML_CHANGES},
    {"read_device_params", 183}, {"read_device_value", 184}, {"read_device_group", 185},
    {"alarm_detail_group", 186}, {"read_monitor", 187}, {"start_history_query", 188, XML_CHANGES},
    {"read_query_status", 189}, {"read_query_data", 190}, {"abort_query", 191, XML_CHANGES},
    {"read_viz_value", 192}, {"read_directory", 193}, {"check_update_status", 194},
    {"read_software", 195}, {"get_users", 196}, {"bpidx", 197}, {"read_date_time", 198},
    {"read_parm_versions", 199}, {"read_parm_info", 200}, {"device_id", 201},
    {"read_dyn_list_info", 202}, {"check_db_upload_status", 203}, {"read_webversion", 204},
    {"clear_alarms", 205, XML_CHANGES}, {"read_report", 206}, {"read_generic", 207},
    {"read_menu_groups", 208}, {"read_alarm_relays", 209}, {"read_meters", 210},
    {"read_monitor_summary", 211}, {"read_monitor_detail", 212},
    {"write_schedule_times", 213, XML_CHANGES}, {"write_holiday_sch", 214, XML_CHANGES},
    {"optimization", 215}, {"read_monitor_history_cfg", 216}, {"read_viz_file", 217},
    {"read_store_schedule", 218}, {"write_store_schedule", 219, XML_CHANGES},
    {"read_hvac_unit", 220}, {"read_lighting_zone", 221}, {"set_zone_override", 222, XML_CHANGES},
    {"set_store_time", 223, XML_CHANGES}, {"write_digi_op", 224, XML_CHANGES},
    {"write_val", 225, XML_CHANGES}, {"write_alarm_ack", 226, XML_CHANGES},
    {"write_sys_notes", 227, XML_CHANGES}, {"op_mode", 228}, {"operation", 230},
    {"write_alarm_clear", 231, XML_CHANGES}, {"write_hvac_unit", 232, XML_CHANGES},
    {"write_hvac_setback", 234, XML_CHANGES}, {"write_lighting_zone", 235, XML_CHANGES},
    {"write_unit", 236, XML_CHANGES}, {"set_offset", 237, XML_CHANGES}, {"read_meter", 238},
    {"set_din_lang", 239, XML_CHANGES}, {"update_code", 240, XML_CHANGES},
    {"save_database", 241, XML_CHANGES}, {"load_database", 242, XML_CHANGES},
    {"force_reset", 243, XML_CHANGES}, {"description", 244}, {"clear_prof_stats", 248, XML_CHANGES},
    {"set_inhibit", 250, XML_CHANGES}, {"list_name", 256}, {"table_name", 257}, {"get_list", 320},
    {"system_configure", 321}, {"auth_configure", 322}, {"time_configure", 323},
    {"comm_configure", 324}, {"alarmsys_configure", 325}, {"mis_configure", 326},
    {"control_configure", 327}, {"suction_configure", 328}, {"condenser_configure", 329},
    {"evaporator_configure", 330}, {"schedule_configure", 331}, {"hvac_configure", 332},
    {"light_configure", 333}, {"energy_configure", 334}, {"set_monitor_point", 335, XML_CHANGES},
    {"read_list", 336}, {"index", 337}, {"tableaddress", 338}, {"configuretype", 339},
    {"listtabname", 340}, {"combo", 341}, {"listindex", 342}, {"isconfigure", 343},
    {"listcombo", 344}, {"old_cfgtype", 345}, {"listgroup", 346}, {"read_info", 347},
    {"info_index", 348}, {"calptindex", 349}, {"domain", 350}, {"write_list", 352, XML_CHANGES},
    {"enterfunc", 353}, {"pnum", 354}, {"bnum", 355}, {"over", 356}, {"token", 357}, {"ival", 358},
    {"fval", 359}, {"value", 360}, {"parentpnum", 361}, {"parentbnum", 362}, {"parentgroup", 363},
    {"parentlistindex", 364}, {"useparent", 365}, {"authtype", 366}, {"authtypetab", 367},
    {"read_status", 368}, {"stype", 369}, {"read_kr_device_value", 370}, {"singlecfg", 371},
    {"write_language", 372, XML_CHANGES}, {"write_history", 373, XML_CHANGES},
    {"read_ffs_files", 374}, {"delete_ffs_files", 375, XML_CHANGES},
    {"set_dialogbox", 376, XML_CHANGES}, {"read_ftp_status", 377}, {"read_table", 384},
    {"evap", 385}, {"evap_generic", 386}, {"alarms", 387}, {"alarm_route", 388},
    {"setup_misc_ro", 389}, {"setup_misc_oi", 390}, {"setup_misc_si", 391}, {"setup_misc_vo", 392},
    {"configure", 393}, {"filemanagement", 394}, {"messages", 395}, {"alarm_status", 396},
    {"read_hvac_service", 397}, {"read_hvacs", 398}, {"set_hvac_service", 399, XML_CHANGES},
    {"read_refrigeration", 400}, {"read_hvac", 401}, {"read_lighting", 402}, {"read_misc", 403},
    {"read_schedule", 404}, {"read_others", 405}, {"read_points_oi", 406}, {"read_points_ro", 407},
    {"read_points_si", 408}, {"read_points_vo", 409}, {"read_device_type_evap", 410},
    {"read_device_type_rack", 411}, {"read_device_type_hvac", 412}, {"read_device_type_meter", 413},
    {"read_device_type_drive", 414}, {"audit1", 416}, {"audit2", 417}, {"audit3", 418},
    {"audit4", 419}, {"rename_file", 420, XML_CHANGES}, {"delete_files", 421, XML_CHANGES},
    {"read_database_parms", 422}, {"sim_write_misc_value", 432, XML_CHANGES},
    {"sim_enable_task", 433, XML_CHANGES}, {"win_savedatabase", 434, XML_CHANGES},
    {"win_loaddatabase", 435, XML_CHANGES}, {"caltable", 436},
    {"win_opendirectory", 437, XML_CHANGES}, {"win_update_viz_status", 438, XML_CHANGES},
    {"sim_read_task", 439}, {"taskname", 464}, {"read_suction_group", 480},
    {"set_suction_group", 481, XML_CHANGES}, {"read_condenser", 482},
    {"set_condenser", 483, XML_CHANGES}, {"read_circuit", 484}, {"set_circuit", 485, XML_CHANGES},
    {"suction_id", 486}, {"rack_id", 487}, {"circuit_id", 488},
    {"", 0},
};
int32_t xml_keyword_count = 0;

XML_ARG xml_args[XML_ARG_SLOTS];

const uint16_t xml_common_clear_list[XML_COMMON_CLEAR_COUNT + 1] = {
    XML_COMMON_CLEAR_COUNT,
    XK_ACTION, XK_LANG, XK_DATE_FORMAT, XK_TIME_FORMAT, XK_UNITS, XK_ACCT, XK_AUTH, XK_USER,
    XK_PASSWORD, XK_AUTHTYPE, XK_DAY, XK_NODETYPE, XK_NODE, XK_COMPRESS, XK_VERSION,
    XK_NUM_ONLY, XK_INDEX, XK_VALID_ONLY, XK_FORCE_AUTH, XK_AHINDEX, XK_NAME, XK_SUCTION_ID,
    XK_RACK_ID, XK_CIRCUIT_ID,
};

uint8_t xml_lang = LANG_ENGLISH;
int32_t xml_current_lang = LANG_ENGLISH;
uint8_t xml_time_format = 0;
uint8_t xml_date_format = 0;
uint8_t xml_units = XML_UNITS_DISPLAY;
uint8_t xml_versioninfo = 0;
uint16_t xml_auth = 0;
uint8_t in_xml_request = 0;
int32_t web_user_index = XML_NO_USER;
int32_t resp_error = 0;
XML_RAW_REPLY xml_raw_reply;

namespace {
constexpr uint8_t TIME_FORMAT_LAST = 1;
constexpr uint8_t DATE_FORMAT_LAST = 5;
constexpr size_t WEEKDAY_ALPHABET_MAX = 8;

// Requests this system refuses: without a code (answered with 10), or with "Error in XML Command".
uint8_t Xml_request_refused(XML_NODE*, XML_ARG*) { return 0; }
uint8_t Xml_read_refrigeration(XML_NODE*, XML_ARG*)
{
    resp_error = XE_COMMAND;
    return 0;
}

// This folder's own rows, in ascending code order.
const XML_HANDLER_ROW built_in_handlers[] = {
    {XK_ABORT_QUERY, Xml_request_refused},
    {XK_READ_WEBVERSION, Xml_read_webversion},
    {XK_GET_LIST, Xml_request_refused},
    {XK_READ_FFS_FILES, Xml_request_refused},
    {XK_DELETE_FFS_FILES, Xml_request_refused},
    {XK_READ_REFRIGERATION, Xml_read_refrigeration},
};

// The handlers installed at start, by code.
XML_ACTION installed_handlers[XML_ARG_SLOTS];

XML_ACTION Built_in_handler(int32_t code)
{
    for (const XML_HANDLER_ROW& row : built_in_handlers)
        if (row.code == code)
            return row.handler;
    return nullptr;
}

// A format number of the request: the slot's number when it is one from 0 to last, else the
// controller's own setting (a missing, malformed or larger number alike), read only then.
uint8_t Format_number(const XML_ARG* args, int32_t code, uint8_t last, int32_t own_pnum)
{
    int32_t v = 0;
    return Xml_arg_int(args, code, 0, static_cast<int32_t>(last), &v) == XML_NUM_OK ? static_cast<uint8_t>(v)
                                                                                 : static_cast<uint8_t>(Db_getval(own_pnum));
}
}

XML_ACTION Xml_handler_of(int32_t code)
{
    if (code < 0 || code >= XML_ARG_SLOTS)
        return nullptr;
    const XML_ACTION built_in = Built_in_handler(code);
    return built_in ? built_in : installed_handlers[code];
}

int32_t Xml_install_handlers(const XML_HANDLER_ROW* rows, int32_t count)
{
    int32_t taken = 0;
    for (int32_t k = 0; rows && k < count; ++k) {
        const XML_HANDLER_ROW& row = rows[k];
        if (row.code < 0 || row.code >= XML_ARG_SLOTS || !row.handler) {
            PcPrintf("ERROR: request handler row %d (code %d) refused\n", k, row.code);
            continue;
        }
        if (Xml_handler_of(row.code)) {
            PcPrintf("ERROR: request code %d installed twice; the first handler kept\n", row.code);
            continue;
        }
        installed_handlers[row.code] = row.handler;
        ++taken;
    }
    return taken;
}

void Xml_sort_keywords(XML_KEYWORD* table, int32_t count)
{
    for (int32_t gap = (count - 1) / 2; gap > 0; gap /= 2)
        for (int32_t i = gap; i < count; ++i) {
            XML_KEYWORD moving = table[i];
            int32_t j = i;
            for (; j >= gap && std::strcmp(table[j - gap].name, moving.name) > 0; j -= gap)
                table[j] = table[j - gap];
            table[j] = moving;
        }
}

namespace {
// An open-addressed index over the sorted names: every attribute of every request is looked up,
// and a probe or two take the place of a binary search's nine comparisons.  A slot holds a record
// number plus one (0: empty); records go in in table order, so of equal names the first is found,
// as the binary search finds it.
constexpr uint32_t KEYWORD_INDEX_SIZE = 1024;   // a power of two, over three times the records
static_assert(KEYWORD_INDEX_SIZE >= 3 * (XML_KEYWORD_RECORDS + 1), "the index keeps a low load");
uint16_t keyword_index[KEYWORD_INDEX_SIZE];
// Per code below XML_ARG_SLOTS, its first named record plus one (0: none): a request's numbers
// name their attribute, and the foreign-page check asks about its action.
uint16_t code_index[XML_ARG_SLOTS];

// The hash of a name, and its length.
uint32_t Name_hash(const char* name, size_t* length)
{
    uint32_t h = 2166136261u;   // FNV-1a
    size_t n = 0;
    for (; name[n]; ++n)
        h = (h ^ static_cast<unsigned char>(name[n])) * 16777619u;
    *length = n;
    return h;
}

// strcmp's order, inline: keyword names are short.
int Name_order(const char* a, const char* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

void Build_keyword_index(int32_t count)
{
    std::memset(keyword_index, 0, sizeof keyword_index);
    for (int32_t k = 0; k < count; ++k) {
        size_t length;
        uint32_t slot = Name_hash(xml_keywords[k].name, &length) & (KEYWORD_INDEX_SIZE - 1);
        while (keyword_index[slot])
            slot = (slot + 1) & (KEYWORD_INDEX_SIZE - 1);
        keyword_index[slot] = static_cast<uint16_t>(k + 1);
    }
    std::memset(code_index, 0, sizeof code_index);
    for (int32_t k = 0; k < XML_KEYWORD_RECORDS; ++k) {
        const XML_KEYWORD& r = xml_keywords[k];
        if (r.name[0] && r.code >= 0 && r.code < XML_ARG_SLOTS && !code_index[r.code])
            code_index[r.code] = static_cast<uint16_t>(k + 1);
    }
}
}  // namespace

void Xml_keywords_init()
{
    if (xml_keyword_count != 0)
        return;
    int32_t count = 1;   // the first record is taken as present
    while (count < XML_KEYWORD_RECORDS + 1 && xml_keywords[count].name[0])
        ++count;
    Xml_sort_keywords(xml_keywords, count);
    Build_keyword_index(count);
    xml_keyword_count = count;
}

int32_t Xml_keyword_code(const char* name)
{
    if (!name)
        return -1;
    if (xml_keyword_count != 0) {
        size_t length;
        const uint32_t hash = Name_hash(name, &length);
        // A record's name fills an array longer than any name it matches: comparing the name's
        // bytes and its terminator reads inside the record.
        if (length >= XML_KEYWORD_NAME_SIZE)
            return -1;
        for (uint32_t slot = hash & (KEYWORD_INDEX_SIZE - 1); keyword_index[slot];
             slot = (slot + 1) & (KEYWORD_INDEX_SIZE - 1)) {
            const XML_KEYWORD& k = xml_keywords[keyword_index[slot] - 1];
            if (std::memcmp(k.name, name, length + 1) == 0)
                return k.code;
        }
        return -1;
    }
    // Before the table is counted and sorted only its first record is taken.
    return Name_order(xml_keywords[0].name, name) == 0 ? xml_keywords[0].code : -1;
}

const XML_KEYWORD* Xml_keyword_of_code(int32_t code)
{
    if (xml_keyword_count != 0) {
        if (code < 0 || code >= XML_ARG_SLOTS || !code_index[code])
            return nullptr;
        return &xml_keywords[code_index[code] - 1];
    }
    for (int32_t k = 0; k < XML_KEYWORD_RECORDS; ++k)
        if (xml_keywords[k].code == code && xml_keywords[k].name[0])
            return &xml_keywords[k];
    return nullptr;
}

bool Xml_request_changes(int32_t code)
{
    const XML_KEYWORD* k = Xml_keyword_of_code(code);
    return k && k->changes == XML_CHANGES;
}

int32_t Xml_clear_args(XML_ARG* args, const uint16_t* list)
{
    const int32_t count = list[0];
    for (int32_t k = 1; k <= count; ++k)
        if (list[k] < XML_ARG_SLOTS) {
            args[list[k]].set = 0;
            args[list[k]].text[0] = '\0';
        }
    return count;
}

int32_t Xml_load_args(const XML_NODE* x, XML_ARG* args)
{
    if (!x)
        return 0;
    for (size_t k = 0; x->attr[k]; k += 2) {
        const int32_t code = Xml_keyword_code(x->attr[k]);
        if (code < 0 || code >= XML_ARG_SLOTS)
            return 0;
        const char* value = x->attr[k + 1];
        size_t n = std::strlen(value);
        while (n > 0 && value[n - 1] == ' ')
            --n;
        if (n >= XML_KEYWORD_NAME_SIZE)
            return 0;   // refused rather than cut
        XML_ARG& slot = args[code];
        std::memcpy(slot.text, value, n);
        slot.text[n] = '\0';
        slot.set = 1;
    }
    return 1;
}

void Xml_set_request_context(const XML_ARG* args)
{
    xml_versioninfo = 1;
    xml_lang = mmi_lang;
    const XML_ARG& lang = args[XK_LANG];
    if (lang.set) {
        const size_t n = std::strlen(lang.text);
        if (n == 1 || n == 2) {
            const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(lang.text[0])));
            xml_lang = LANG_ENGLISH;
            for (uint8_t k = 0; k < LANG_COUNT; ++k)
                if (lang_info[k].letter == letter)
                    xml_lang = k;
        } else if (n == 3) {
            const uint8_t k = Lang_by_name_nocase(lang.text);
            xml_lang = k < LANG_COUNT ? k : LANG_ENGLISH;
        }
    }
    xml_current_lang = mmi_lang;
    mmi_lang = xml_lang;

    xml_time_format = Format_number(args, XK_TIME_FORMAT, TIME_FORMAT_LAST, syst_mmiunits_time);
    xml_date_format = Format_number(args, XK_DATE_FORMAT, DATE_FORMAT_LAST, syst_mmiunits_date);

    const XML_ARG& units = args[XK_UNITS];
    const char u = units.set ? units.text[0] : '\0';
    xml_units = (u == 'S' || u == 's') ? XML_UNITS_SI
              : (u == 'U' || u == 'u') ? XML_UNITS_US
                                       : XML_UNITS_DISPLAY;
}

uint8_t Xml_dispatch(XML_NODE* root, XML_ARG* args, XML_RAW_REPLY* raw)
{
    resp_error = 0;
    *raw = XML_RAW_REPLY{};
    const int32_t code = Xml_keyword_code(Xml_attr(root, "action"));
    if (code < 0) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return 0;
    }
    Web_page_clear_request_state();
    Web_page_request_begin();
    in_xml_request = 1;
    const XML_ACTION handler = Xml_handler_of(code);
    const uint8_t ok = handler ? handler(root, args) : 0;
    Web_page_request_end();
    Web_page_clear_request_state();
    in_xml_request = 0;
    web_user_index = XML_NO_USER;
    return ok;
}

int32_t Xml_weekday_mask(const char* text, const char* alphabet, uint8_t* mask)
{
    if (!text || !alphabet || std::strlen(text) > WEEKDAY_ALPHABET_MAX ||
        std::strlen(alphabet) > WEEKDAY_ALPHABET_MAX)
        return 0;
    uint8_t bits = 0;
    for (const char* c = text; *c; ++c) {
        const char* at = std::strchr(alphabet, *c);
        if (!at)
            continue;
        const auto bit = static_cast<uint8_t>(1u << (at - alphabet));
        if (bits & bit)
            return 0;
        bits |= bit;
    }
    *mask = bits;
    return 1;
}

void Xml_request_reset()
{
    Reset_zero(xml_args, sizeof xml_args);
    xml_lang = LANG_ENGLISH;
    xml_current_lang = LANG_ENGLISH;
    xml_time_format = 0;
    xml_date_format = 0;
    xml_units = XML_UNITS_DISPLAY;
    xml_versioninfo = 0;
    xml_auth = 0;
    in_xml_request = 0;
    web_user_index = XML_NO_USER;
    resp_error = 0;
    xml_raw_reply = XML_RAW_REPLY{};
    Web_page_clear_request_state();
}

namespace {
// The request state cleared and the keyword table counted and sorted again at its next use (a
// sorted table sorts to itself).
void Xml_key_reset()
{
    Xml_request_reset();
    xml_keyword_count = 0;
    std::memset(keyword_index, 0, sizeof keyword_index);
    std::memset(code_index, 0, sizeof code_index);
    std::memset(installed_handlers, 0, sizeof installed_handlers);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "http/xmlkey", Xml_key_reset};
}
