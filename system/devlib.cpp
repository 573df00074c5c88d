// The device library's state, the text helpers of its parsers, the FPN tables, progress and error
// reports, and what it installs for the layers below it.
#include "system/devlib.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "Mmi/screenrec.h"
#include "Mmi/mmiboot.h"
#include "Mmi/msgline.h"
#include "db/changes/chg_services.h"
#include "db/dbdevslot.h"
#include "db/startup/dbstartup.h"
#include "flash/histcfg.h"
#include "host/host_install.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "kernel/text.h"
#include "kernel/util.h"
#include "system/devtext.h"
#include "nodes/devnumber.h"

// Holds the state that the device list and description parsers share, and gives them bounded text
// helpers, parameter number mapping and message output. The helpers work on a position and an end
// pointer and signal failure with null, so a caller can chain them and stop at the first null.
// Devlib_reset puts the shared state back to its start values. Devlib_services_install fills
// tables of function pointers, through which lower layers reach this library without calling it by
// name.
const char* const edf_zip_fpath = DEVICE_ARCHIVE_NAME;
MEM_FILE edf_zip_file;
uint8_t dev_slot_used[DEVICE_SLOT_COUNT];
uint8_t dev_load_result[DEVICE_SLOT_COUNT];
uint8_t edf_layout = 0, udf_layout = 0, emf_layout = 0, devlist_layout = 0;
int32_t devlist_result = DEVLIST_OK;
uint16_t fpn_identity[FPN_PLACES];
uint16_t fpn_to_rpn[FPN_PLACES];
uint16_t rpn_to_fpn[FPN_PLACES];
const uint16_t* fpn_map = fpn_identity;

namespace {

// The file name Dev_progress shows with its texts (a base name: up to 8 characters and more).
constexpr int32_t PROGRESS_NAME_SIZE = 24;
// Kept between calls, so a later message without a file name still shows the file being worked on.
char dev_progress_name[PROGRESS_NAME_SIZE];
constexpr int32_t PROGRESS_PAD = 39;          // blanks after the progress text
constexpr int32_t PROGRESS_BLANK_LINE = 41;   // blanks of an emptied progress line
constexpr int32_t PROGRESS_TEXT_SIZE = 160;
constexpr int32_t LONG_TEXT_SHOWN = 40;       // characters of an over-long field printed

}  // namespace

// The identity table has to be filled here: until then it holds zeros, and every parameter number
// would map to 0. Place 0 holds 0 in each table, which doubles as the answer for "no parameter".
void Devlib_reset()
{
    std::memset(&edf_zip_file, 0, sizeof edf_zip_file);
    std::memset(dev_slot_used, 0, sizeof dev_slot_used);
    std::memset(dev_load_result, 0, sizeof dev_load_result);
    edf_layout = udf_layout = emf_layout = devlist_layout = 0;
    // Only a read of the list sets the result: a start that does not read it has nothing to report.
    devlist_result = DEVLIST_OK;
    for (int32_t n = 0; n < FPN_PLACES; ++n)
        fpn_identity[n] = static_cast<uint16_t>(n);
    std::memset(fpn_to_rpn, 0, sizeof fpn_to_rpn);
    std::memset(rpn_to_fpn, 0, sizeof rpn_to_fpn);
    fpn_map = fpn_identity;
    dev_progress_name[0] = '\0';
}

namespace {
// Nothing in this file calls the two functions directly; these objects hand them over with a rank
// and a name.
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "system/devlib", Devlib_reset};
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "system/devlib", Devlib_services_install};
}

void Dev_register_archive()
{
    // Makes repeated calls harmless: once the name leads to this very record, nothing is set up
    // again. The lookup takes the full name, while the record gets it without its first two
    // characters, the "&:" prefix.
    if (Mem_file_find(edf_zip_fpath) == &edf_zip_file)
        return;
    // The archive is only read: its bytes stay in the program's constant data.
    Mem_file_init(&edf_zip_file, edf_zip_fpath + 2, const_cast<uint8_t*>(edf_zip_data), edf_zip_size, edf_zip_size,
                  MEM_STRICT);
    Mem_file_register(&edf_zip_file);
}

// ---- Progress and errors.

void Dev_progress(const char* text, const char* file_name)
{
    if (file_name)
        devtext::Copy(dev_progress_name, sizeof dev_progress_name, file_name);
    char line[PROGRESS_TEXT_SIZE];
    // The "%*s" with an empty string prints a run of blanks of the given width. A null text sends
    // blanks alone, which empties the line but keeps the remembered name.
    if (text)
        std::snprintf(line, sizeof line, "%s - %s%*s", dev_progress_name, text, PROGRESS_PAD, "");
    else
        std::snprintf(line, sizeof line, "%*s", PROGRESS_BLANK_LINE, "");
    Boot_status_text(line);
}

void Dev_report_error(const char* text, const char* file_name)
{
    // With a null text the console gets nothing and file_name is ignored; the call then just puts
    // the progress line back to the remembered name.
    if (text) {
        if (file_name)
            Debug_print("%s %s\n", text, file_name);
        else
            Debug_print("%s\n", text);
        Dev_progress(text, file_name);
    }
    // Sent after the error text, so the progress line ends up with the bare file name and not the
    // message.
    char line[PROGRESS_TEXT_SIZE];
    std::snprintf(line, sizeof line, "%s%*s", dev_progress_name, PROGRESS_PAD, "");
    Boot_status_text(line);
}

// Lets a section parser report and leave in one statement, "return Dev_fail(...)". No file name is
// passed, so the progress line uses the one remembered from an earlier call.
int32_t Dev_fail(const char* text)
{
    Dev_report_error(text, nullptr);
    return DEV_SECTION_ERROR;
}

// ---- Fields and parameter numbers.

const char* Dev_next_field(char* dst, const char* pos, const char* end, int32_t max)
{
    // Emptied before any check, so dst holds a valid empty string on each null return, provided
    // max is not negative.
    if (dst && max >= 0)
        dst[0] = '\0';
    if (!pos || !end || pos >= end || max < 0)
        return nullptr;
    pos = devtext::Skip_space(pos, end);
    const char* p = pos;
    // Two-byte characters are stepped over whole, so a second byte that equals a comma does not
    // end the field. A lead byte in the last place counts as one byte, which keeps p from passing
    // end.
    while (p < end && *p != ',' && *p != '\0')
        p += Is_lead_byte(static_cast<uint8_t>(*p)) && p + 1 < end ? 2 : 1;
    if (p >= end || *p != ',')
        return nullptr;
    const int32_t len = static_cast<int32_t>(p - pos);
    int32_t keep = len;
    // An over-long field is cut, not refused. With max 40 and a field of 39 single bytes followed
    // by a two-byte character, keep stops at 39, because 39 + 2 exceeds 40.
    if (len > max) {
        char shown[LONG_TEXT_SHOWN + 1];
        std::memcpy(shown, pos, LONG_TEXT_SHOWN < len ? LONG_TEXT_SHOWN : len);
        shown[LONG_TEXT_SHOWN < len ? LONG_TEXT_SHOWN : len] = '\0';
        Debug_print("LONG TEXT!: %s%s\n", shown, len > LONG_TEXT_SHOWN ? "..." : "");
        // Cut at a whole character.
        keep = 0;
        while (keep < max) {
            const int32_t step = Is_lead_byte(static_cast<uint8_t>(pos[keep])) ? 2 : 1;
            if (keep + step > max)
                break;
            keep += step;
        }
    }
    if (dst) {
        std::memcpy(dst, pos, keep);
        dst[keep] = '\0';
    }
    // Counts from the comma found, not from the bytes kept, so the next field starts correctly
    // after a cut one too.
    return p + 1;
}

int32_t Dev_fpn_to_rpn(const char* text)
{
    const int32_t n = devtext::Number(text);
    // The range test comes before the index, as the tables end at place 700. With the identity
    // table 17 gives 17; with fpn_to_rpn it gives whatever row the file paired with 17.
    return n >= 1 && n <= FPN_MAX && fpn_map ? fpn_map[n] : 0;
}

void Dev_map_fpn_list(int16_t* list, int32_t count)
{
    if (!list)
        return;
    // Replaces the values in place, so run it once per list: a second pass would treat the results
    // as file numbers again.
    for (int32_t k = 0; k < count; ++k)
        list[k] = static_cast<int16_t>(list[k] >= 1 && list[k] <= FPN_MAX && fpn_map ? fpn_map[list[k]] : 0);
}

void Dev_sort_parm_keys(int32_t slot, int32_t count)
{
    if (slot < 0 || slot >= DEVICE_SLOT_COUNT)
        return;
    DEVICE_SLOT& s = device_slot[slot];
    const int32_t n = count < 0 ? 0 : count > DEVICE_PARM_COUNT ? DEVICE_PARM_COUNT : count;
    // Shell sort, ascending by key: for n = 10 the gaps are 5, 2 and 1, and the last pass is a
    // plain insertion sort that settles the order. Equal keys may change places.
    for (int32_t gap = n / 2; gap > 0; gap /= 2)
        for (int32_t i = gap; i < n; ++i)
            for (int32_t j = i - gap; j >= 0 && s.parm_key[j] > s.parm_key[j + gap]; j -= gap) {
                std::swap(s.parm_key[j], s.parm_key[j + gap]);
                // Each key's row number has to move with it, or a lookup by key would end at
                // another parameter.
                std::swap(s.parm_key_row[j], s.parm_key_row[j + gap]);
            }
}

// ---- Text helpers.

namespace devtext {

namespace {
bool Space(char c) { return Is_text_space(static_cast<uint8_t>(c)); }
int32_t Step(const char* p, const char* end)
{
    return Is_lead_byte(static_cast<uint8_t>(*p)) && p + 1 < end ? 2 : 1;
}
}  // namespace

const char* Find(const char* from, const char* to, const char* tag)
{
    if (!from || !to || !tag || from >= to)
        return nullptr;
    const size_t n = std::strlen(tag);
    if (n == 0)
        return nullptr;
    // Stepping by whole characters keeps a match from starting on the second byte of a two-byte
    // character. The bound p + n <= to keeps the comparison inside the range.
    for (const char* p = from; p + n <= to; p += Step(p, to))
        if (*p == tag[0] && std::memcmp(p, tag, n) == 0)
            return p;
    return nullptr;
}

const char* After(const char* from, const char* to, const char* tag)
{
    const char* p = Find(from, to, tag);
    // The result equals to when the tag closes the range, so callers must check before reading
    // there.
    return p ? p + std::strlen(tag) : nullptr;
}

const char* Skip_space(const char* pos, const char* end)
{
    while (pos && pos < end && Space(*pos))
        ++pos;
    return pos;
}

const char* Line_end(const char* pos, const char* end)
{
    // Stops on the newline itself, or at end when the last line has none; the caller has to step
    // past it.
    while (pos && pos < end && *pos != '\n')
        ++pos;
    return pos;
}

const char* Token(char* dst, int32_t max, const char* pos, const char* end)
{
    if (dst && max >= 0)
        dst[0] = '\0';
    if (!pos || !end)
        return nullptr;
    pos = Skip_space(pos, end);
    const char* p = pos;
    while (p < end && !Space(*p) && *p != '\0')
        p += Step(p, end);
    if (p > end)
        p = end;
    const int32_t len = static_cast<int32_t>(p - pos);
    // Unlike Dev_next_field, a token that is too long is refused, not cut: with max 8, nine
    // characters give null and dst stays empty.
    if (len == 0 || len > max)
        return nullptr;
    if (dst) {
        std::memcpy(dst, pos, len);
        dst[len] = '\0';
    }
    return p;
}

bool Value_after(char* dst, int32_t max, const char* from, const char* to, const char* tag)
{
    const char* p = After(from, to, tag);
    return p && Token(dst, max, p, to) != nullptr;
}

int32_t Number(const char* text) { return Dev_text_int(text); }

bool Has_number(const char* text)
{
    if (!text)
        return false;
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '-' || *text == '+')
        ++text;
    // Looks at the first digit alone: "-12abc" passes, while "- 5" and "x1" do not.
    return *text >= '0' && *text <= '9';
}

void Copy(char* dst, int32_t size, const char* src)
{
    if (!dst || size < 1)
        return;
    // size counts the terminator, so at most size - 1 is passed as the length.
    Str_copy_dbcs(dst, src ? src : "", size - 1);
}

bool Lang_takes(uint8_t lang, int32_t mode)
{
    // English serves as a fallback for descriptions, next to the current language. A user file
    // gets no fallback: its texts count just in the current language.
    return (lang == LANG_ENGLISH && mode != DEV_MODE_USER) || lang == mmi_lang;
}

const char* Lang_name(uint8_t lang) { return lang < LANG_COUNT ? lang_info[lang].short_name : "?"; }

}  // namespace devtext

// ---- Services for the layers below.

extern "C" void Devlib_services_install()
{
    db_startup_services.dev_build_device_list = Dev_build_device_list;
    chg_services.dev_load_device_file = Dev_load_device_file;
    chg_services.dev_slot_clear = [](int32_t slot) { Dev_slot_clear(slot); };
    chg_services.dev_slot_copy_base = Dev_slot_copy_base;
    chg_services.dev_read_udf = Dev_read_udf;
    chg_services.dev_parm_default = [](int32_t slot, int32_t row) {
        // Slot and row count from 0 here; a pair outside the table yields 0 and reads nothing.
        return slot >= 0 && slot < DEVICE_SLOT_COUNT && row >= 0 && row < DEVICE_PARM_COUNT
                   ? device_slot[slot].parm[row].def
                   : 0;
    };
    chg_services.dev_mlc_code_count = [](int32_t slot) {
        return slot >= 0 && slot < DEVICE_SLOT_COUNT ? static_cast<int32_t>(device_slot[slot].status_mlc_count) : 0;
    };
    chg_services.mmi_message_phrase_int = [](int32_t phrase, int32_t number) {
        Show_message_phrase_int(static_cast<MMI_ID>(phrase), number);
    };
    // The history's generic-node values are typed and chosen by their device parameters.
    hist_device_services.device_parm = [](int32_t slot, int32_t parm, HIST_DEVICE_PARM* out) {
        // out is written just before the true return, so a caller must not use it after false.
        const DEVICE_PARM* p = Device_parm(Dev_slot(slot), parm);
        if (!p || parm > Dev_parm_count(slot))
            return false;
        *out = HIST_DEVICE_PARM{p->type, p->unit_class, p->log, p->user_log};
        return true;
    };
    hist_device_services.parm_scale_int = [](int32_t raw, int32_t slot, int32_t parm) {
        // The caller counts slot and parameter from 1 and the library from 0: slot 3, parameter 20
        // becomes 2 and 19.
        return Dev_parm_scale_int(raw, slot - 1, parm - 1);
    };
}
