/*
 * Answers the web client's questions about the unit and its loaded device descriptions, and
 * changes four of its texts. Each handler receives the request element as root, writes its reply
 * into that same tree and returns 1 when the reply is complete or 0 when it had to stop, in some
 * cases after leaving a code in resp_error. Handlers that describe one device first turn device_id
 * into a slot index; it counts from 0 here, while the database and the Dev_slot functions take it
 * plus one. The handlers share the device_slot table, which they only read, and host_services,
 * which is installed from outside and cleared by a reset.
 */
#include "web/system/unit_requests.h"

#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbver.h"
#include "host/host_net.h"
#include "host/host_paths.h"
#include "host/host_program.h"
#include "host/host_reset.h"
#include "http/xmlnum.h"
#include "http/xmlreq.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "web/common/gn_request_values.h"
#include "web/common/reply.h"
#include "web/common/user_checks.h"

#include <arpa/inet.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Only the pointer is kept, so the installed object must outlive its use here. It is null before
// installation and again after a reset.
const XML_HOST_SERVICES* host_services = nullptr;

constexpr int32_t MEMSIZE_SIMULATED = 32;   // the simulated unit has the smaller memory
// Characters 0 to 9 of that text are skipped; the version starts at index 10.
constexpr int32_t SOFTWARE_VERSION_OFFSET = 10;   // the version's place in the build's version text
// Keeps the low seven bits of a stored address: 0x85 is reported as 5.
constexpr int32_t UNIT_ADDRESS_MASK = 0x7F;
// Bounds the indexes read_units walks to 1 to 10, whatever count the database holds.
constexpr int32_t UNITS_MAX = 10;
constexpr size_t PATH_TEXT_SIZE = 260;
// Holds the 15-character unit name and the 8-character store ids with their terminators. Db_gets
// is given no size, so a longer parameter would need a larger buffer here.
constexpr size_t STORE_TEXT_SIZE = 20;
constexpr uint8_t STATE_LOADED = 1;
// Only the first character is used, as the rw letter of a parameter without write access.
constexpr const char* READ_ONLY_LETTER = "R";

// The texts write_unit may change: the element, the parameter, the most characters the
// parameter holds besides its terminator, and the phrase that names it in the audit trail.
struct UNIT_TEXT {
    const char* element;
    int32_t pnum;
    int32_t max_chars;
    uint32_t phrase;
};
constexpr int32_t NAME_CHARS = 15;     // the s16 names
constexpr int32_t STORE_ID_CHARS = 8;  // the s9 store ids
// The row order is also the order in which write_unit checks, writes and audits; its arrays texts
// and given run parallel to this table.
const UNIT_TEXT unit_texts[] = {
    {"store_name", syst_store_name, NAME_CHARS, FPH_Store_Name},
    {"unit_name", syst_qzc81_name, NAME_CHARS, FPH_QZ2_SC817_Name},
    {"storeId1", syst_store_id1, STORE_ID_CHARS, FPH_Store_Id1},
    {"storeId2", syst_store_id2, STORE_ID_CHARS, FPH_Store_Id2},
};

// Parameters no client reads: the user table and the keypad passwords.
const int32_t secret_parms[] = {syst_auth_codes, syst_acct_codes, syst_auth_kr_pass};

bool Set_action(XML_NODE* root, const char* action) { return Xml_set_value_attr(root, {Xml_item_text("action", action)}); }

// The text is emptied first, so out is a valid string even when no function is installed.
void Host_text(void (*fn)(char*, size_t), char* out, size_t size)
{
    out[0] = '\0';
    if (fn)
        fn(out, size);
}

// The folder of the program file, without its trailing separator ("" when unknown).
void Program_folder(char* out, size_t size)
{
    out[0] = '\0';
    if (!Host_program_path(out, size))
        return;
    // Cutting at the last slash turns "/opt/x/prog" into "/opt/x". A program directly in the root,
    // "/prog", gives "", which Local_path treats as unknown.
    char* slash = std::strrchr(out, '/');
    if (slash)
        *slash = '\0';
    else
        out[0] = '\0';
}

// What read_units tells of the program's folder: for a request that names a user of the table,
// the folder as a path below the database folder ("" for the database folder itself); nothing
// without a user, nor when the program lies outside the database folder.  A client is never
// told where on the PC the program lives.
void Local_path(const XML_ARG* args, char* out, size_t size)
{
    // Each early return below leaves this empty text as the answer.
    out[0] = '\0';
    if (Xml_check_user(args) == WEB_USER_NONE)
        return;
    char program[PATH_TEXT_SIZE];
    Program_folder(program, sizeof program);
    char database[PATH_MAX];
    char real_program[PATH_MAX];
    // realpath resolves links and dot parts on both sides, so the prefix test below compares real
    // locations. It needs buffers of PATH_MAX bytes and fails for a path that does not exist,
    // which also ends with the empty text.
    if (!program[0] || !realpath(szDbPath, database) || !realpath(program, real_program))
        return;
    size_t n = std::strlen(database);
    // Only the root keeps its slash after realpath. With n at 0 the test below looks at
    // real_program[0], which is '/', so "/srv/web" is reported as "srv/web".
    if (n == 1)
        n = 0;   // the root: every folder lies below it
    // The prefix must end at a whole folder name. With the database in /data/db, the program
    // folder /data/db/bin gives "bin" and /data/db gives "", while /data/db2 shares the prefix but
    // is rejected at the '2'.
    if (std::strncmp(real_program, database, n) != 0 || (real_program[n] != '/' && real_program[n] != '\0'))
        return;
    std::snprintf(out, size, "%s", real_program[n] == '/' ? real_program + n + 1 : real_program + n);
}

// A dotted IPv4 address of four parts that is not 0.0.0.0.
bool Internet_address_ok(const char* text)
{
    in_addr a{};
    int dots = 0;
    for (const char* c = text; *c; ++c)
        dots += *c == '.';
    // s_addr is in network byte order, but zero is the same in either order, so it needs no
    // conversion.
    return dots == 3 && inet_pton(AF_INET, text, &a) == 1 && a.s_addr != 0;
}

// The slot (0-9) whose model key is the request's device_id; -1 (error 37 stored) when none, -2
// when the arguments could not be loaded.
int32_t Device_slot_of_request(XML_NODE* root, XML_ARG* args, bool device_id_only)
{
    // The first number of each list counts the keys that follow it. read_parm_info evaluates tag
    // and num_only from args after this function returns, so it needs the long list.
    static constexpr uint16_t all_list[] = {3, XK_DEVICE_ID, XK_NUM_ONLY, XK_TAG};
    static constexpr uint16_t id_list[] = {1, XK_DEVICE_ID};
    Xml_clear_args(args, device_id_only ? id_list : all_list);
    // A missing device_id ends like a failed load, with -2 and without setting resp_error here.
    if (!Xml_attrs_fit(root, XML_KEYWORD_NAME_SIZE - 1) || !Xml_load_args(root, args) || !args[XK_DEVICE_ID].set)
        return -2;
    for (int32_t s = 0; s < DEVICE_SLOT_COUNT; ++s) {
        // The copy is zeroed and one byte longer than model_key, so it is terminated even when the
        // key fills its whole field. The comparison is exact, case included, and the lowest
        // matching slot wins.
        char key[sizeof device_slot[s].model_key + 1] = {};
        std::memcpy(key, device_slot[s].model_key, sizeof device_slot[s].model_key);
        if (std::strcmp(key, args[XK_DEVICE_ID].text) == 0)
            return s;
    }
    resp_error = XE_NO_DEVICE;
    return -1;
}

// Selects between group_text and group_text_base in read_menu_groups and is handed to the Dev_slot
// text functions. The setting is read from the database on each call.
bool User_names() { return Db_getval(octl_gn_user_enable) != 0; }

// The text is converted in place, so out must be a buffer of XML_TEXT_SIZE bytes whatever the
// length of cp.
void Utf8_of(char* out, const char* cp)
{
    Str_copy_bounded(out, cp, XML_TEXT_SIZE - 1);
    Xml_text_to_utf8(out);
}

// parm is a parameter's position counted from 1, as the summary lists store it, so callers pass i
// + 1. The stored count is bounded by the array size before it is trusted as a limit.
bool In_summary(const DEVICE_SUMMARY& list, int32_t parm)
{
    for (int32_t k = 0; k < list.count && k < DEV_SUMMARY_ENTRIES; ++k)
        if (list.parm[k] == parm)
            return true;
    return false;
}

// The drop lists of a slot: up to the highest list number its description gave.
int32_t Dyn_list_count(const DEVICE_SLOT& s) { return s.dynlist_top < DEVICE_ENUM_LISTS ? s.dynlist_top : DEVICE_ENUM_LISTS; }

// The menu groups of a slot, as its description counts them.
int32_t Group_count(const DEVICE_SLOT& s) { return s.group_count < DEV_GROUPS ? s.group_count : DEV_GROUPS; }

// After this read_units reports empty database texts until services are installed again.
void Xml_unit_reset() { host_services = nullptr; }
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "web/system/unit_requests", Xml_unit_reset};
}  // namespace

void Xml_set_host_services(const XML_HOST_SERVICES* services) { host_services = services; }

uint8_t Xml_read_date_time(XML_NODE* root, XML_ARG*)
{
    DATE_TIME now{};
    // The clock is read once and the epoch is derived from that same record, so the separate
    // fields and the epoch describe the same second.
    Get_clock_record(&now);
    const uint32_t epoch = Time_to_seconds(&now);
    return Set_action(root, "read_date_time") &&
           Xml_add_value_elem(root, {Xml_item_int("year", now.year), Xml_item_int("month", now.month),
                                     Xml_item_int("day", now.day), Xml_item_int("hour", now.hour),
                                     Xml_item_int("minute", now.minute), Xml_item_int("second", now.second),
                                     Xml_item_u32("epoch", epoch),
                                     Xml_item_int("timezone", Db_getval(syst_utc_time_zone_offset)),
                                     Xml_item_int("daylightsavings", Db_getval(syst_dst_active))});
}

// Sends the unit's own data first and then walks the neighbours twice, once for "unit" and once
// for "unit_internet" elements. With a total of 3 that makes six elements, with the addresses in
// the same order in both runs.
uint8_t Xml_read_units(XML_NODE* root, XML_ARG* args)
{
    if (!Set_action(root, "read_units"))
        return 0;
    char database_path[PATH_TEXT_SIZE];
    char local_path[PATH_TEXT_SIZE];
    char version[PATH_TEXT_SIZE];
    Host_text(host_services ? host_services->database_path : nullptr, database_path, sizeof database_path);
    Host_text(host_services ? host_services->database_version : nullptr, version, sizeof version);
    Local_path(args, local_path, sizeof local_path);
    int32_t total = Db_getval(syst_num_of_qzc81s);
    // A negative count becomes 0 and 12 becomes 10. The same total is reported and used as the
    // loop limit, so the reply agrees with its own number.
    total = total < 0 ? 0 : total > UNITS_MAX ? UNITS_MAX : total;
    char store[XML_TEXT_SIZE] = {};
    char unit[STORE_TEXT_SIZE] = {};
    char id1[STORE_TEXT_SIZE] = {};
    char id2[STORE_TEXT_SIZE] = {};
    Db_gets(store, syst_store_name);
    Db_gets(unit, syst_qzc81_name);
    Db_gets(id1, syst_store_id1);
    Db_gets(id2, syst_store_id2);
    Xml_text_to_utf8(store);
    // sizeof of the literal includes its terminator, so the prefix and the longest full_version
    // fit together.
    char software[XML_TEXT_SIZE + sizeof "Windows_"];
    char full_version[XML_TEXT_SIZE] = {};
    Software_version_text(full_version, sizeof full_version);
    const size_t n = std::strlen(full_version);
    // A version text of ten characters or fewer has nothing behind the offset and is used whole;
    // one of 14 characters contributes its last four.
    std::snprintf(software, sizeof software, "Windows_%s",
                  n > SOFTWARE_VERSION_OFFSET ? full_version + SOFTWARE_VERSION_OFFSET : full_version);
    if (!Xml_add_value_elem(root, {Xml_item_text("databasepath", database_path), Xml_item_text("localpath", local_path),
                                   Xml_item_text("dbversion", version), Xml_item_int("total", total),
                                   Xml_item_text("store_name", store), Xml_item_text("unit_name", unit),
                                   Xml_item_int("unit_addr", this_81_addr), Xml_item_text("storeId1", id1),
                                   Xml_item_text("storeId2", id2),
                                   Xml_item_int("memsize", MEMSIZE_SIMULATED),
                                   Xml_item_int("dateformat", Db_getval(syst_mmiunits_date)),
                                   Xml_item_text("software", software), Xml_item_text("macAddr", mac_address_text)}))
        return 0;
    for (int32_t pass = 0; pass < 2; ++pass)
        for (int32_t i = 1; i <= total; ++i) {
            XML_NODE* u = Xml_add_value_elem(root, {Xml_item_none(pass == 0 ? "unit" : "unit_internet")});
            if (!u)
                return 0;
            char ip[XML_TEXT_SIZE] = {};
            Db_gets(ip, pass == 0 ? ethe_peer_ipaddresses : ethe_peer_internet_addresses, i);
            int32_t port = Db_getval(ethe_peer_web_port, i);
            // The element is sent even without a usable internet address, with "0" and port 0, so
            // that the n-th unit_internet still belongs to the n-th unit. The first run sends its
            // addresses as stored.
            if (pass == 1 && !Internet_address_ok(ip)) {
                std::snprintf(ip, sizeof ip, "0");
                port = 0;
            }
            if (!Xml_add_value_elem(u, {Xml_item_int("addr", Db_getval(syst_address_of_qzc81, i) & UNIT_ADDRESS_MASK),
                                        Xml_item_text("ip", ip), Xml_item_int("port", port)}))
                return 0;
        }
    return 1;
}

// Makes two passes over unit_texts: the first converts and checks, the second writes and audits.
// An element the request leaves out keeps its stored text.
uint8_t Xml_write_unit(XML_NODE* root, XML_ARG* args)
{
    const uint16_t level = Xml_check_auth_level(root, args);
    // Refused are both level 0 and the levels from WEB_LEVEL_ROWS_1_TO_6 upward, so a larger
    // number does not mean more rights here.
    if (level == 0 || level >= WEB_LEVEL_ROWS_1_TO_6) {
        resp_error = XE_USER;
        return 0;
    }
    xml_auth = level;
    // Every text is converted and checked before the first is written, so that a refused request
    // changes nothing.
    char texts[sizeof unit_texts / sizeof unit_texts[0]][XML_TEXT_SIZE] = {};
    // Records that the element was present, which the text alone cannot show: an empty element is
    // a request to store "", an absent one is not.
    bool given[sizeof unit_texts / sizeof unit_texts[0]] = {};
    for (size_t k = 0; k < sizeof unit_texts / sizeof unit_texts[0]; ++k) {
        const XML_NODE* x = Xml_child(root, unit_texts[k].element);
        if (!x)
            continue;
        given[k] = true;
        // The length test must come first because the conversion writes into a buffer of
        // XML_TEXT_SIZE bytes. The parameter's own limit is then applied to what the conversion
        // returns, not to the byte length of the UTF-8 text in the request.
        if (std::strlen(x->txt) >= XML_TEXT_SIZE ||
            Xml_text_from_utf8(texts[k], x->txt) > unit_texts[k].max_chars) {
            resp_error = XE_NAME_TOO_LONG;
            return 0;
        }
    }
    for (size_t k = 0; k < sizeof unit_texts / sizeof unit_texts[0]; ++k) {
        if (!given[k])
            continue;
        const UNIT_TEXT& t = unit_texts[k];
        char old_text[XML_TEXT_SIZE] = {};
        // The old text has to be fetched before the write, since the audit entry names both.
        Db_gets(old_text, t.pnum);
        if (Gl_puts(texts[k], t.pnum) != DB_AOK) {
            resp_error = XE_ATTRIBUTES;
            return 0;
        }
        char detail[4 * XML_TEXT_SIZE + 4];   // four texts, three blanks and the terminator
        std::snprintf(detail, sizeof detail, "%s %s %s %s", Db_phrase_text_lang(FPH_From, mmi_lang), old_text,
                      Db_phrase_text_lang(FPH_To, mmi_lang), texts[k]);
        // The level packs two numbers that the audit takes separately: 0x0102 would be passed as 1
        // and 2.
        Xml_audit_change(detail, Db_phrase_text_lang(t.phrase, mmi_lang), level >> 8, level & 0xFF);
    }
    return 1;
}

// The loaded slots are counted in a loop of their own so that the count can be sent ahead of the
// elements. Both loops test the same state, so the number matches the parm_file elements of a
// complete reply.
uint8_t Xml_read_parm_versions(XML_NODE* root, XML_ARG*)
{
    int32_t count = 0;
    for (const DEVICE_SLOT& s : device_slot)
        count += s.valid == STATE_LOADED;
    if (!Set_action(root, "read_parm_versions") || !Xml_add_value_elem(root, {Xml_item_int("count", count)}))
        return 0;
    for (int32_t n = 0; n < DEVICE_SLOT_COUNT; ++n) {
        if (device_slot[n].valid != STATE_LOADED)
            continue;
        char id[XML_TEXT_SIZE] = {};
        char rev[XML_TEXT_SIZE] = {};
        // The database indexes count from 1: slot 0 has its id and revision at index 1.
        Db_gets(id, octl_generic_device_id, n + 1);
        Db_gets(rev, octl_generic_pvcs_rev, n + 1);
        XML_NODE* file = Xml_add_value_elem(root, {Xml_item_none("parm_file")});
        if (!file || !Xml_add_value_elem(file, {Xml_item_text("device_id", id), Xml_item_text("rev", rev)}))
            return 0;
    }
    return 1;
}

// Builds one parm element per parameter of the slot, adding attributes in steps; tag,
// dyn_list_name, meas and setting appear only where they apply. A nonzero tag argument limits the
// list to parameters that have an XML name.
uint8_t Xml_read_parm_info(XML_NODE* root, XML_ARG* args)
{
    const int32_t slot = Device_slot_of_request(root, args, false);
    if (slot < 0)
        return 0;
    int32_t tag = 0, numbers = 0;
    if (Xml_arg_int(args, XK_TAG, INT32_MIN, INT32_MAX, &tag) == XML_NUM_BAD ||
        Xml_arg_int(args, XK_NUM_ONLY, INT32_MIN, INT32_MAX, &numbers) == XML_NUM_BAD) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return 0;
    }
    const bool tagged_only = tag != 0;
    const bool num_only = numbers != 0;
    const DEVICE_SLOT& s = device_slot[slot];
    XML_NODE* parms = Xml_add_value_elem(root, {Xml_item_none("parms")});
    if (!parms)
        return 0;
    int32_t listed = 0;
    const int32_t count = s.parm_count < DEVICE_PARM_COUNT ? s.parm_count : DEVICE_PARM_COUNT;
    for (int32_t i = 0; i < count; ++i) {
        const DEVICE_PARM& p = s.parm[i];
        // p.xml counts from 1, so 1 stands for s.xml[0] and anything lower means no tag. It must
        // lie within both the loaded count and the array before p.xml - 1 is used below.
        const bool tagged = p.xml >= 1 && p.xml <= s.xml_count && p.xml <= DEVICE_XML_NAMES;
        if (tagged_only && !tagged)
            continue;
        XML_NODE* x = Xml_add_value_elem(parms, {Xml_item_none("parm")});
        if (!x)
            return 0;
        char text[XML_TEXT_SIZE];
        if (tagged) {
            char desc[XML_TEXT_SIZE];
            Utf8_of(text, s.xml[p.xml - 1].tag);
            Utf8_of(desc, s.xml[p.xml - 1].text);
            if (!Xml_set_value_attr(x, {Xml_item_text("tag", text), Xml_item_text("tag_desc", desc)}))
                return 0;
        }
        if (p.enum_list >= 1 && p.enum_list <= DEVICE_ENUM_LISTS) {
            // The extra zero byte terminates a name that fills its whole field.
            char list_name[DEVICE_LIST_NAME_SIZE + 1] = {};
            std::memcpy(list_name, s.enums[p.enum_list - 1].name, DEVICE_LIST_NAME_SIZE);
            Utf8_of(text, list_name);
            if (!Xml_set_value_attr(x, {Xml_item_text("dyn_list_name", text)}))
                return 0;
        }
        char name[XML_TEXT_SIZE];
        Utf8_of(name, Dev_slot_parm_name(slot + 1, i + 1, User_names()));
        char limits[3][XML_TEXT_SIZE];
        // The three selectors must stay consecutive: they map to limits[0], limits[1] and
        // limits[2], which are sent as min, max and default.
        for (int32_t sel = GN_SELECT_MIN; sel <= GN_SELECT_DEFAULT; ++sel) {
            char* out = limits[sel - GN_SELECT_MIN];
            // This call takes slot and parameter counted from 0, unlike Dev_slot_parm_name above.
            // A value that cannot be given becomes an empty attribute and does not fail the
            // request.
            if (!Xml_gn_value_text(out, 0, slot, i, sel, nullptr, num_only, false))
                out[0] = '\0';
            Xml_text_to_utf8(out);
        }
        // W and w are passed on in the case they are stored; any other access letter is sent as R.
        const char rw = p.access == 'W' || p.access == 'w' ? p.access : READ_ONLY_LETTER[0];
        const char rw_text[2] = {rw, '\0'};
        // A type of zero gives an empty text.
        const char type_text[2] = {p.type, '\0'};
        if (!Xml_set_value_attr(x, {Xml_item_text("unit", Unit_code_text(p.unit_class)), Xml_item_int("cid", p.pnum),
                                    Xml_item_int("vid", p.remote), Xml_item_text("name", name),
                                    Xml_item_text("min", limits[0]), Xml_item_text("max", limits[1]),
                                    Xml_item_text("default", limits[2]), Xml_item_int("group", p.group),
                                    Xml_item_int("exp", p.exp_code), Xml_item_text("rw", rw_text)}))
            return 0;
        // A parameter outside the summary gets no meas attribute at all, not "false"; setting
        // below works the same way.
        if (In_summary(s.summary_msr, i + 1) && !Xml_set_value_attr(x, {Xml_item_text("meas", "true")}))
            return 0;
        if (In_summary(s.summary_set, i + 1) && !Xml_set_value_attr(x, {Xml_item_text("setting", "true")}))
            return 0;
        if (!Xml_set_value_attr(x, {Xml_item_text("type", type_text)}))
            return 0;
        ++listed;
    }
    // With a tag filter the number is known only after the loop, so count is set on the parent
    // element last.
    return Xml_set_value_attr(parms, {Xml_item_int("count", tagged_only ? listed : s.parm_count)}) ? 1 : 0;
}

// Nests each drop list with its entries. Both count attributes carry the bounded numbers that the
// loops run to, so in a complete reply they match the children.
uint8_t Xml_read_dyn_list_info(XML_NODE* root, XML_ARG* args)
{
    const int32_t slot = Device_slot_of_request(root, args, true);
    if (slot < 0)
        return 0;
    const DEVICE_SLOT& s = device_slot[slot];
    const int32_t lists = Dyn_list_count(s);
    XML_NODE* all = Xml_add_value_elem(root, {Xml_item_none("dyn_lists")});
    if (!all || !Xml_set_value_attr(all, {Xml_item_int("count", lists)}))
        return 0;
    for (int32_t l = 0; l < lists; ++l) {
        const DEVICE_ENUM& e = s.enums[l];
        char name[DEVICE_LIST_NAME_SIZE + 1] = {};
        std::memcpy(name, e.name, DEVICE_LIST_NAME_SIZE);
        char text[XML_TEXT_SIZE];
        Utf8_of(text, name);
        const int32_t entries = e.count < DEVICE_ENUM_VALUES ? e.count : DEVICE_ENUM_VALUES;
        XML_NODE* list = Xml_add_value_elem(all, {Xml_item_none("dyn_list")});
        if (!list || !Xml_set_value_attr(list, {Xml_item_text("name", text), Xml_item_int("count", entries)}))
            return 0;
        for (int32_t k = 0; k < entries; ++k) {
            char entry[XML_TEXT_SIZE];
            // Slot and list count from 1 in this call, but the entry k counts from 0 and also
            // selects the value sent with the text.
            Dev_slot_drop_text(entry, sizeof entry, slot + 1, l + 1, k, User_names());
            Xml_text_to_utf8(entry);
            if (!Xml_add_value_elem(list, {Xml_item_text("t", entry), Xml_item_int("v", e.values[k])}))
                return 0;
        }
    }
    return 1;
}

uint8_t Xml_read_menu_groups(XML_NODE* root, XML_ARG* args)
{
    const int32_t slot = Device_slot_of_request(root, args, false);
    if (slot < 0)
        return 0;
    const DEVICE_SLOT& s = device_slot[slot];
    const int32_t groups = Group_count(s);
    if (!Xml_add_value_elem(root, {Xml_item_int("count", groups)}))
        return 0;
    for (int32_t g = 0; g < groups; ++g) {
        // The base text decides whether a group is listed, even when user names are shown. The
        // number sent is the group's own position: if group 2 has no base text, the client gets
        // numbers 1 and 3.
        if (!s.group_text_base[g][0])
            continue;
        char text[XML_TEXT_SIZE];
        Utf8_of(text, User_names() ? s.group_text[g] : s.group_text_base[g]);
        XML_NODE* group = Xml_add_value_elem(root, {Xml_item_none("group")});
        if (!group || !Xml_add_value_elem(group, {Xml_item_int("number", g + 1), Xml_item_text("text", text)}))
            return 0;
    }
    return 1;
}

// Answers in place: each index element of the request receives either val or error, so one bad
// element does not stop the others. The request itself fails only without any index element or
// when an attribute cannot be added.
uint8_t Xml_read_database_parms(XML_NODE* root, XML_ARG* args)
{
    static constexpr uint16_t arg_list[] = {3, XK_ARG1, XK_ARG2, XK_ARG3};
    const int32_t count = Xml_count_children(root, "index");
    if (count == 0)
        return 0;
    XML_NODE* x = Xml_child(root, "index");
    for (int32_t k = 0; k < count && x; ++k, x = x->next) {
        // The parameter number is the element's text; a malformed one (or index) marks the element.
        int32_t pnum = 0;
        if (Xml_text_int(x, 0, INT32_MAX, &pnum) != XML_NUM_OK) {
            if (!Xml_set_value_attr(x, {Xml_item_int("error", XE_ATTRIBUTE_VALUE)}))
                return 0;
            continue;
        }
        // The number is compared before the indexes are parsed, so a listed parameter is refused
        // with XE_USER whichever of its elements is asked for.
        bool secret = false;
        for (int32_t p : secret_parms)
            secret |= p == pnum;
        if (secret) {
            if (!Xml_set_value_attr(x, {Xml_item_int("error", XE_USER)}))
                return 0;
            continue;
        }
        // Cleared for each element, so that an arg2 given on one index element does not carry over
        // to a later one that omits it.
        Xml_clear_args(args, arg_list);
        if (!Xml_attrs_fit(x, XML_KEYWORD_NAME_SIZE - 1) || !Xml_load_args(x, args)) {
            if (!Xml_set_value_attr(x, {Xml_item_int("error", XE_ATTRIBUTES)}))
                return 0;
            continue;
        }
        int32_t index[3] = {};
        if (Xml_arg_int(args, XK_ARG1, INT32_MIN, INT32_MAX, &index[0]) == XML_NUM_BAD ||
            Xml_arg_int(args, XK_ARG2, INT32_MIN, INT32_MAX, &index[1]) == XML_NUM_BAD ||
            Xml_arg_int(args, XK_ARG3, INT32_MIN, INT32_MAX, &index[2]) == XML_NUM_BAD) {
            if (!Xml_set_value_attr(x, {Xml_item_int("error", XE_ATTRIBUTE_VALUE)}))
                return 0;
            continue;
        }
        const int32_t value = Db_getval(pnum, index[0], index[1], index[2]);
        if (!Xml_set_value_attr(x, {Xml_item_int("val", value)}))
            return 0;
    }
    return 1;
}

// Goes from the address in the request to a point, from the point to its description slot, and
// from there to the parameters of the measurement summary.
uint8_t Xml_read_device_summary(XML_NODE* root, XML_ARG* args)
{
    static constexpr uint16_t list[] = {3, XK_NODE, XK_MOD, XK_POINT};
    Xml_clear_args(args, list);
    if (!Xml_attrs_fit(root, XML_KEYWORD_NAME_SIZE - 1) || !Xml_load_args(root, args)) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return 0;
    }
    if (!args[XK_NODE].set)
        return 0;
    BDPT_REC rec{};
    if (!Xml_point_of_args(args, BDPT_KIND_GN, &rec)) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return 0;
    }
    // An address that resolves to point 0 is answered with XE_ADDRESS, while one that
    // Xml_point_of_args rejects gets XE_ATTRIBUTE_VALUE.
    if (rec.point == 0) {
        resp_error = XE_ADDRESS;
        return 0;
    }
    const int32_t file = Db_getval(octl_generic_file_idx, DB_IDX_POINT, rec.point);
    // A point without a description in range is not an error: the request succeeds with no
    // summary_count. The index counts from 1, so 1 selects device_slot[0].
    if (file < 1 || file > DEVICE_SLOT_COUNT)
        return 1;
    const DEVICE_SLOT& s = device_slot[file - 1];
    const int32_t entries = s.summary_msr.count < DEV_SUMMARY_ENTRIES ? s.summary_msr.count : DEV_SUMMARY_ENTRIES;
    if (!Xml_add_value_elem(root, {Xml_item_int("summary_count", entries)}))
        return 0;
    for (int32_t k = 0; k < entries; ++k) {
        const int32_t parm = s.summary_msr.parm[k];
        // An entry outside the range is skipped before it is used as an index; entry 5 would read
        // s.parm[4].
        if (parm < 1 || parm > DEVICE_PARM_COUNT)
            continue;
        char name[XML_TEXT_SIZE];
        // Both numbers already count from 1 here, so nothing is added as in read_parm_info.
        Utf8_of(name, Dev_slot_parm_name(file, parm, User_names()));
        XML_NODE* x = Xml_add_value_elem(root, {Xml_item_none("summary_list")});
        if (!x || !Xml_add_value_elem(x, {Xml_item_int("cid", s.parm[parm - 1].pnum),
                                          Xml_item_int("vid", s.parm[parm - 1].remote), Xml_item_text("name", name)}))
            return 0;
    }
    return 1;
}
