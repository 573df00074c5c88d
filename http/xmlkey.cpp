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

#include <array>
#include <cctype>
#include <cstring>

namespace {
// The table built from the rows, in their order, and the record with an empty name after them.
constexpr std::array<XML_KEYWORD, XML_KEYWORD_RECORDS + 1> Keyword_table()
{
    std::array<XML_KEYWORD, XML_KEYWORD_RECORDS + 1> table{};
    for (int k = 0; k < XML_KEYWORD_RECORDS; ++k) {
        const XML_KEYWORD_ROW& row = XML_KEYWORD_ROWS[k];
        for (int i = 0; row.name[i]; ++i)
            table[k].name[i] = row.name[i];
        table[k].code = row.code;
        table[k].changes = row.changes;
    }
    return table;
}

// The table is searched in this order until it is sorted (its first record, the first record of
// a code).
constexpr bool Rows_in_code_order()
{
    for (int k = 1; k < XML_KEYWORD_RECORDS; ++k)
        if (XML_KEYWORD_ROWS[k].code < XML_KEYWORD_ROWS[k - 1].code)
            return false;
    return true;
}

// Every code indexes the argument table and every name fits a record's name.
constexpr bool Rows_fit_the_table()
{
    for (const XML_KEYWORD_ROW& row : XML_KEYWORD_ROWS) {
        int length = 0;
        while (row.name[length])
            ++length;
        if (length == 0 || length >= XML_KEYWORD_NAME_SIZE || row.code < 0 || row.code >= XML_ARG_SLOTS)
            return false;
    }
    return true;
}

// A name given in two rows has one code and one mark, and a code names one keyword: the lookups
// by name and by code then agree whichever row they find.
constexpr bool Rows_agree()
{
    for (int a = 0; a < XML_KEYWORD_RECORDS; ++a)
        for (int b = a + 1; b < XML_KEYWORD_RECORDS; ++b) {
            const XML_KEYWORD_ROW& x = XML_KEYWORD_ROWS[a];
            const XML_KEYWORD_ROW& y = XML_KEYWORD_ROWS[b];
            const bool same_name = Xml_row_names_equal(x.name, y.name);
            if (same_name != (x.code == y.code) || (same_name && x.changes != y.changes))
                return false;
        }
    return true;
}

// Each row's ID, the name of its keyword's enum member, is the keyword in capitals.
struct KEYWORD_SPELLING {
    const char* id;
    const char* name;
};
#define KEYWORD_SPELLING_OF(id, name, code) {#id, name},
constexpr KEYWORD_SPELLING keyword_spellings[] = {
    XML_KEYWORD_LIST(KEYWORD_SPELLING_OF, KEYWORD_SPELLING_OF, KEYWORD_SPELLING_OF)
};
#undef KEYWORD_SPELLING_OF

constexpr bool Ids_are_names_in_capitals()
{
    for (const KEYWORD_SPELLING& row : keyword_spellings) {
        int i = 0;
        for (; row.name[i]; ++i) {
            const char c = row.name[i];
            const char capital = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            if (row.id[i] != capital)
                return false;
        }
        if (row.id[i])
            return false;
    }
    return true;
}

static_assert(Rows_in_code_order(), "the keyword rows stand in code order");
static_assert(Rows_fit_the_table(), "a keyword row's code indexes the argument slots, its name fits a record");
static_assert(Rows_agree(), "a keyword has one code, a code one keyword");
static_assert(Ids_are_names_in_capitals(), "a keyword row's ID is its name in capitals");
// A second record repeats a keyword that has its member, and that member's code.
#define KEYWORD_NOT_REPEATED(id, name, code)
#define KEYWORD_REPEATED(id, name, code) \
    static_assert(XK_##id == (code), "a second record repeats a keyword of the list with its code");
XML_KEYWORD_LIST(KEYWORD_NOT_REPEATED, KEYWORD_NOT_REPEATED, KEYWORD_REPEATED)
#undef KEYWORD_NOT_REPEATED
#undef KEYWORD_REPEATED
}  // namespace

// The table in the rows' order (code order); Xml_keywords_init sorts it by name.
constinit std::array<XML_KEYWORD, XML_KEYWORD_RECORDS + 1> xml_keywords = Keyword_table();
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
    Xml_sort_keywords(xml_keywords.data(), count);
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
