// Device description files and user files: loading a slot, the description's structure and
// variant choice, the parameter rows and the user file.
#include <cstdio>
#include <cstring>

#include "Mmi/altview.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "flash/textread.h"
#include "host/host_reset.h"
#include "kernel/lang.h"
#include "kernel/text.h"
#include "kernel/util.h"
#include "system/devlib.h"
#include "system/devtext.h"

namespace {

using devtext::After;
using devtext::Find;

// Texts and tags.
constexpr char TAG_EDF_VERSION[] = "<EDF_FILE_VERSION>";
constexpr char TAG_EDF_LAYOUT[] = "<EDF_FILE_LAYOUT_TYPE>";
constexpr char TAG_EDF_EOF[] = "<EDF_EOF>";
constexpr char TAG_BASE_START[] = "<BASE_DESCRIPTION_START>";
constexpr char TAG_BASE_END[] = "<BASE_DESCRIPTION_END>";
constexpr char TAG_MODEL[] = "<MODEL>";
constexpr char TAG_VERSION[] = "<VERSION>";
constexpr char TAG_DEVICE_ID[] = "<EDF_DEVICE_ID>";
constexpr char TAG_MODS_START[] = "<BASE_MODIFICATIONS_START>";
constexpr char TAG_MODS_END[] = "<BASE_MODIFICATIONS_END>";
constexpr char TAG_PARMS_START[] = "<PARAMETER_SECTION_START>";
constexpr char TAG_PARMS_END[] = "<PARAMETER_SECTION_END>";
constexpr char TAG_NO_PARM_MOD[] = "<NO_PARAMETER_MOD>";
constexpr char TAG_FPN2RPN_START[] = "<FPN2RPN_DIFFS_START>";
constexpr char TAG_FPN2RPN_END[] = "<FPN2RPN_DIFFS_END>";
constexpr char TAG_UDF_ID[] = "<UDF_DEVICE_ID>";
constexpr char TAG_UDF_FROM[] = "<UDF_FROM_EDF>";
constexpr char TAG_UDF_LAYOUT[] = "<UDF_FILE_LAYOUT_TYPE>";
constexpr char TAG_UDF_EOF[] = "<UDF_EOF>";
constexpr char REVISION_KEYWORD[] = "Revision:";
constexpr char NO_USER_FILE[] = "none";

// Field limits count characters without the terminator, so a buffer that receives a field is
// declared one longer.
constexpr int32_t NUMBER_FIELD = 15;
constexpr int32_t REVISION_FIELD = 40;
constexpr int32_t LETTER_FIELD = 1;
constexpr int32_t NAME_FIELD = 20;
constexpr int32_t MODEL_MAX = 8;
constexpr int32_t VERSION_MAX = 4;
constexpr int32_t DEVICE_ID_MAX = 13;
constexpr int32_t DEVICE_ID_SIZE = 14;
constexpr int32_t EDF_NAME_MAX = 12;
constexpr int32_t REVISION_MAX = 8;
// Both the device id tag and the source file tag of a user file must lie whole within this many
// characters of its start.
constexpr int32_t UDF_HEADER_CHARS = 100;
constexpr int32_t LAYOUT_MAX = 4;
constexpr int32_t FILE_NAME_SIZE = 32;
constexpr int32_t LAYOUT_TABLE = 2;
constexpr int32_t LAYOUT_TAGGED = 1;
constexpr int32_t FPN2RPN_ENTRIES_MAX = 40;
constexpr int32_t FPN2RPN_PAIR_SPLIT = 1000;   // a pair is FPN x 1000 + RPN
// A layout-2 table may list more rows than a slot holds, because it carries the rows of several
// variants and those absent from the chosen one take no place in the slot.
constexpr int32_t LAYOUT2_ROWS_MAX = 700;
// Passed for user files, where no variant applies; Install_parameter_info reads the variant only
// for a layout-2 base section.
constexpr int32_t VARIANT_USER = 255;
constexpr char ROW_ABSENT = '-';
// X column bits.
constexpr int32_t X_HIDE = 0x01, X_LOG_SHIFT = 1, X_LOG_MASK = 0x03, X_FLAG4 = 0x10;
// Exponent codes an 'F' row keeps as they are: 1 to 4 and 252 to 255.
constexpr int32_t EXP_KEEP_LOW_LAST = 4, EXP_KEEP_HIGH_FIRST = 252;
// Elements of syst_file_err: the build counter, the slot of the description and of the user
// file being read.
constexpr int32_t FILE_ERR_DESCRIPTION = 2, FILE_ERR_USER_FILE = 3;

// It runs on from row to row within one parameter section and goes back to 1 when the next
// layout-2 base section starts. 0 is not a row: the maps use it for "none".
uint16_t nextrpn = 1;   // the next free row of a layout-2 description

void Devfile_reset() { nextrpn = 1; }
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "system/devfile", Devfile_reset};

// The end of the text for callers that were given no length, such as Dev_install_udf. The scan is
// bounded, so a full buffer without a terminator ends at FILE_XFER_SIZE.
const char* Buffer_end() { return file_xfer_buf + strnlen(file_xfer_buf, FILE_XFER_SIZE); }

// A library file into the parse buffer, with the built-in archive: its length, or -1 for a name
// that is empty, names a directory, a parent or an in-memory file, or cannot be read.
int32_t Load_library_file(const char* name)
{
    // The test for ".." matches anywhere, so a name like "a..b" is refused too. A name refused
    // here leaves the buffer as it was.
    if (!name || !name[0] || std::strchr(name, '/') || std::strchr(name, '\\') || std::strchr(name, ':') ||
        std::strstr(name, ".."))
        return -1;
    Dev_register_archive();
    int32_t signature = 0;
    // Each load overwrites the one shared parse buffer, so pointers into an earlier file's text
    // must no longer be used after this.
    const int32_t n = File_load(file_xfer_buf, device_file_dir, name, &signature, FILE_XFER_SIZE, nullptr, nullptr,
                                edf_zip_fpath, nullptr);
    // A failed read leaves an empty text behind, so that a later search up to Buffer_end finds no
    // tags of the previous file.
    if (n < 0)
        file_xfer_buf[0] = '\0';
    // The length can be 0 for an empty file, which is why callers test for less than 1 and not
    // just for -1.
    return n;
}

// The text of a string row of a slot (size bytes, terminated).
template <size_t N>
void Row_text(char* out, int32_t size, const char (&row)[N])
{
    // A row may fill all its N characters without a terminator, hence the bounded length.
    const size_t n = strnlen(row, N);
    // One byte is kept for the terminator: with size 14, a row of 20 characters gives its first
    // 13. The size must be at least 1, since size - 1 is turned into an unsigned number.
    const size_t keep = n < static_cast<size_t>(size - 1) ? n : static_cast<size_t>(size - 1);
    std::memcpy(out, row, keep);
    out[keep] = '\0';
}

// The buffer passed as out must have room for DEVICE_ID_SIZE bytes.
void Device_id(char* out, int32_t slot) { Row_text(out, DEVICE_ID_SIZE, pv::octl_generic_device_id(slot)); }

// Only the first 13 characters count, so longer texts that differ later are equal. A shorter text
// does not match a longer one, because the terminator is compared as well.
bool Same_id(const char* a, const char* b) { return std::strncmp(a, b, DEVICE_ID_MAX) == 0; }

// An element holds the slot number counted from 1 while its file is being read, and the loaders
// put 0 back only when they succeed. A value that stays therefore points to the slot whose read
// did not finish.
void File_err(int32_t element, int32_t value) { Db_putval(value, syst_file_err, element); }

// The row fields of a parameter row that are numbers: FPN (or RPN), and U, X, L, scaling, CID,
// VID (or X alone in a user file).
struct ROW_NUMBERS {
    int32_t fpn, units, x, list, scaling, cid, vid;
};

}  // namespace

// Reads one parameter section in one of three modes. Base and modification rows carry all the
// columns and overwrite the whole row; user rows carry only X, the default and the names. Returns
// 0 or DEV_SECTION_ERROR. Rows stored before an error stay in the slot, so the caller has to clear
// it or copy the base values back. The slot's layout and language list must be set beforehand.
int32_t Install_parameter_info(int32_t slot, const char* start, const char* end, int32_t mode, int32_t variant)
{
    if (slot < 0 || slot >= DEVICE_SLOT_COUNT) {
        Debug_print("Bad dfile (%d)!\n", slot + 1);
        return DEV_SECTION_ERROR;
    }
    if (!start || !end || start >= end)
        return DEV_SECTION_ERROR;
    DEVICE_SLOT& s = device_slot[slot];
    DEVICE_SLOT_NAMES& names = device_slot_names[slot];
    // Only the base section of a layout-2 file has the table form. Its modification blocks have
    // plain rows, whose FPNs go through the map that the base pass leaves in fpn_map.
    const bool table = mode == DEV_MODE_BASE && s.layout == LAYOUT_TABLE;
    char id[DEVICE_ID_SIZE];
    Device_id(id, slot);
    char field[REVISION_FIELD + 1];

    // In layout 1 an FPN is its own row number, so the identity map serves the base pass and the
    // modification pass after it.
    if (mode == DEV_MODE_BASE && !table) {
        fpn_map = fpn_identity;
    } else if (table) {
        // The two maps are kept as inverses of each other, with 0 for "not assigned". Both must be
        // emptied together, or assignments of the previous description would block rows of this
        // one.
        std::memset(fpn_to_rpn, 0, sizeof fpn_to_rpn);
        std::memset(rpn_to_fpn, 0, sizeof rpn_to_fpn);
        fpn_map = fpn_to_rpn;
        nextrpn = 1;
        // Variant 0 is the base device, which has no entry in this list: its rows are numbered
        // simply in file order. A file without the section is accepted, and then variants are
        // numbered the same way.
        const char* p = variant != 0 ? After(start, end, TAG_FPN2RPN_START) : nullptr;
        if (p) {
            const char* e = Find(p, end, TAG_FPN2RPN_END);
            p = e ? Dev_next_field(field, p, e, NUMBER_FIELD) : nullptr;
            if (!p) {
                Debug_print("Bad %s!\n", TAG_FPN2RPN_END);
                return DEV_SECTION_ERROR;
            }
            const int32_t count = devtext::Number(field);
            if (count < 1 || count > FPN2RPN_ENTRIES_MAX) {
                Debug_print("Bad %s count (%s)!\n", TAG_FPN2RPN_START, field);
                return DEV_SECTION_ERROR;
            }
            // Each entry starts with a device id. The first one that is this slot's is used and
            // the rest are not read; if none matches, the maps stay empty and all rows get free
            // numbers.
            for (int32_t k = 1; k <= count; ++k) {
                char entry_id[DEVICE_ID_MAX + 1];
                p = Dev_next_field(entry_id, p, e, DEVICE_ID_MAX);
                if (!p) {
                    Debug_print("Bad fpn2rpn entry (#%d)!\n", k);
                    return DEV_SECTION_ERROR;
                }
                // Entries of other devices are skipped up to the line end without reading their
                // pairs, so an entry has to stand on one line.
                if (!Same_id(entry_id, id)) {
                    p = devtext::Line_end(p, e);
                    continue;
                }
                p = Dev_next_field(field, p, e, NUMBER_FIELD);
                const int32_t pairs = p ? devtext::Number(field) : 0;
                if (pairs < 1 || pairs > DEVICE_PARM_COUNT) {
                    Debug_print("Bad fpn2rpn entry count (#%d, %s)!\n", k, field);
                    return DEV_SECTION_ERROR;
                }
                for (int32_t j = 0; j < pairs; ++j) {
                    p = Dev_next_field(field, p, e, NUMBER_FIELD);
                    const int32_t v = p ? devtext::Number(field) : 0;
                    // For example 12034 gives FPN 12 and RPN 34. A value such as 5000 gives RPN 0
                    // and is refused by the range check.
                    const int32_t fpn = v / FPN2RPN_PAIR_SPLIT, rpn = v % FPN2RPN_PAIR_SPLIT;
                    // The ranges are tested before the values index the maps. An FPN or RPN that
                    // is already assigned is refused, since a second pair would break the match
                    // between the two maps.
                    if (!p || fpn < 1 || fpn > FPN_MAX || rpn < 1 || rpn > DEVICE_PARM_COUNT || fpn_to_rpn[fpn] != 0 ||
                        rpn_to_fpn[rpn] != 0) {
                        Debug_print("Bad fpn2rpn entry (#%d, %s)!\n", k, field);
                        return DEV_SECTION_ERROR;
                    }
                    fpn_to_rpn[fpn] = static_cast<uint16_t>(rpn);
                    rpn_to_fpn[rpn] = static_cast<uint16_t>(fpn);
                }
                break;
            }
        }
    } else if (mode == DEV_MODE_USER) {
        // User rows give the row number itself, whatever the layout of the description, so they
        // must not pass through the FPN map of a layout-2 file.
        fpn_map = fpn_identity;
    }

    // A modification block or user file without parameter changes says so with this tag. It is
    // looked for first because the section tags below are otherwise required.
    if (mode != DEV_MODE_BASE && Find(start, end, TAG_NO_PARM_MOD))
        return 0;
    // The end tag only has to be present. The loop below stops by the row count, not by the tag.
    const char* p = After(start, end, TAG_PARMS_START);
    if (!p || !Find(p, end, TAG_PARMS_END)) {
        Debug_print("Bad %s or %s!\n", TAG_PARMS_START, TAG_PARMS_END);
        return DEV_SECTION_ERROR;
    }
    p = Dev_next_field(field, p, end, NUMBER_FIELD);
    if (!p) {
        Debug_print("Bad %s!\n", TAG_PARMS_START);
        return DEV_SECTION_ERROR;
    }
    const int32_t rows = devtext::Number(field);
    int32_t rows_allowed = DEVICE_PARM_COUNT;
    int32_t revisions = 0;
    if (mode == DEV_MODE_BASE && !table) {
        // A count out of range is not stored here; the common check further down then refuses the
        // section.
        if (rows >= 0 && rows <= DEVICE_PARM_COUNT)
            s.parm_count = static_cast<uint16_t>(rows);
    } else if (table) {
        // A layout-2 header has three numbers in this order: the rows in the table, the base count
        // and the number of revisions.
        p = Dev_next_field(field, p, end, NUMBER_FIELD);
        const int32_t base = p ? devtext::Number(field) : -1;
        // The base count is the slot's parameter count: more than its rows is refused.
        if (base < 0 || base > DEVICE_PARM_COUNT) {
            Debug_print("Bad %s base count!\n", TAG_PARMS_START);
            return DEV_SECTION_ERROR;
        }
        s.parm_count = static_cast<uint16_t>(base);
        p = p ? Dev_next_field(field, p, end, NUMBER_FIELD) : nullptr;
        if (!p) {
            Debug_print("Bad %s rev count!\n", TAG_PARMS_START);
            return DEV_SECTION_ERROR;
        }
        revisions = devtext::Number(field);
        // Revision 0 is the base device and variant n is revision n, so variant 2 needs a count of
        // at least 3.
        if (variant >= revisions) {
            Debug_print("Bad %s rev count (%s)!\n", TAG_PARMS_START, field);
            return DEV_SECTION_ERROR;
        }
        rows_allowed = LAYOUT2_ROWS_MAX;
    }
    if (rows < 0 || rows > rows_allowed) {
        Debug_print("Bad %s row count (%d)!\n", TAG_PARMS_START, rows);
        return DEV_SECTION_ERROR;
    }
    // With a single revision the rows have no revision column. The check above then lets only
    // variant 0 through, for which each row exists.
    const bool revision_field = table && revisions > 1;

    for (int32_t r = 1; r <= rows; ++r) {
        ROW_NUMBERS n{};
        char revision[REVISION_FIELD + 1] = {};
        // The order of these pointers is the order of the columns in the file.
        int32_t* const values[] = {&n.units, &n.x, &n.list, &n.scaling, &n.cid, &n.vid};
        // Once a field cannot be read, p stays null through the rest of these reads and the
        // numbers mean nothing; the one check after them catches it before any is used.
        p = Dev_next_field(field, p, end, NUMBER_FIELD);
        n.fpn = devtext::Number(field);
        if (p && revision_field) {
            p = Dev_next_field(revision, p, end, REVISION_FIELD);
            // The string has one character per revision and is indexed by the variant below, so it
            // must be longer than the variant number: variant 2 needs at least 3 characters.
            if (p && static_cast<int32_t>(std::strlen(revision)) <= variant) {
                Debug_print("Bad param Rev Info (#%d)!\n", r);
                return DEV_SECTION_ERROR;
            }
        }
        if (mode == DEV_MODE_USER) {
            p = p ? Dev_next_field(field, p, end, NUMBER_FIELD) : nullptr;
            n.x = devtext::Number(field);
        } else {
            for (int32_t* v : values) {
                p = p ? Dev_next_field(field, p, end, NUMBER_FIELD) : nullptr;
                *v = devtext::Number(field);
            }
        }
        if (!p) {
            Debug_print("Bad param entry (#%d)!\n", r);
            return DEV_SECTION_ERROR;
        }
        // Must come before the number is used as an index into the maps.
        if (n.fpn < 1 || n.fpn > FPN_MAX) {
            Debug_print("Bad param num (entry #%d: %d)!\n", r, n.fpn);
            return DEV_SECTION_ERROR;
        }
        int32_t rpn;
        if (table) {
            // Rows of the chosen variant are numbered here. An FPN set by the difference list
            // keeps its row; others take the next free one. With FPN 12 set to row 2 and table
            // rows 10, 11, 12, FPN 10 gets row 1, FPN 11 passes over the taken row 2 and gets 3,
            // and FPN 12 gets 2. An FPN that comes again goes to the same row and overwrites it.
            if (revision_field && revision[variant] == ROW_ABSENT) {
                rpn = 0;
            } else if ((rpn = fpn_to_rpn[n.fpn]) == 0) {
                // The bound is tested before the map is read. If no row is free the counter ends
                // at DEVICE_PARM_COUNT + 1, which the next check refuses.
                while (nextrpn <= DEVICE_PARM_COUNT && rpn_to_fpn[nextrpn] != 0)
                    ++nextrpn;
                rpn = nextrpn++;
                if (rpn > DEVICE_PARM_COUNT || rpn_to_fpn[rpn] != 0) {
                    Debug_print("Bad RPN (entry #%d: %d)!\n", r, rpn);
                    return DEV_SECTION_ERROR;
                }
                fpn_to_rpn[n.fpn] = static_cast<uint16_t>(rpn);
                rpn_to_fpn[rpn] = static_cast<uint16_t>(n.fpn);
            } else if (rpn_to_fpn[rpn] != n.fpn) {
                Debug_print("Bad FPN (entry #%d: %d)!\n", r, n.fpn);
                return DEV_SECTION_ERROR;
            }
        } else {
            // In the modification pass of a layout-2 file this is the map built by the base pass.
            // An FPN that the variant lacks gives 0 there and is an error, not a row to skip.
            rpn = fpn_map ? fpn_map[n.fpn] : 0;
        }
        if (rpn == 0) {
            if (table) {
                // The parameter does not exist in this variant.
                p = devtext::Line_end(p, end);
                // Nothing is stored and nextrpn does not move, so an absent parameter leaves no
                // gap in the row numbers. The unread columns are dropped with the line.
                continue;
            }
            Debug_print("Bad param num (entry #%d)!\n", r);
            return DEV_SECTION_ERROR;
        }
        // The identity map passes on each FPN up to FPN_MAX unchanged, so the row has to be
        // checked against the slot's own size before it indexes s.parm.
        if (rpn > DEVICE_PARM_COUNT) {
            Debug_print("ERROR: more than %d Rev params!\n", DEVICE_PARM_COUNT);
            return DEV_SECTION_ERROR;
        }
        // RPNs count from 1, the slot's arrays from 0.
        const int32_t row = rpn - 1;
        DEVICE_PARM& pr = s.parm[row];
        char def_text[NUMBER_FIELD + 1], min_text[NUMBER_FIELD + 1], max_text[NUMBER_FIELD + 1];
        if (mode == DEV_MODE_USER) {
            // The user's hide bit counts only where the description does not hide the row itself;
            // otherwise pr.hide keeps its value. The log bits below follow the same rule, judged
            // by the lowest bit of pr.log.
            if ((pr.hide_base & X_HIDE) == 0)
                pr.hide = static_cast<uint8_t>(n.x & X_HIDE);
            if ((pr.log & 1) == 0)
                pr.user_log = static_cast<uint8_t>((n.x >> X_LOG_SHIFT) & X_LOG_MASK);
            p = Dev_next_field(def_text, p, end, NUMBER_FIELD);
            if (!p) {
                Debug_print("Bad default val (RPN %d)!\n", rpn);
                return DEV_SECTION_ERROR;
            }
            pr.user_def = Dev_parm_from_text(def_text, slot, row, DEV_UNITS_OWN);
        } else {
            // X is split into its parts here: 0x13 gives hide 1, log (0x13 >> 1) & 3 = 1 and flag4
            // 1.
            pr.unit_class = static_cast<uint8_t>(n.units);
            pr.hide_base = static_cast<uint8_t>(n.x & X_HIDE);
            pr.log = static_cast<uint8_t>((n.x >> X_LOG_SHIFT) & X_LOG_MASK);
            pr.flag4 = (n.x & X_FLAG4) ? 1 : 0;
            // A list number outside the slot's lists names none.
            pr.enum_list = static_cast<uint8_t>(n.list >= 0 && n.list <= DEVICE_ENUM_LISTS ? n.list : 0);
            pr.scaling = static_cast<int16_t>(n.scaling);
            pr.pnum = static_cast<uint16_t>(n.cid);
            pr.remote = static_cast<uint16_t>(n.vid);
            // The parameter number is the high half and the remote number the low half: 2 and 5
            // give 131077. The cast to unsigned comes before the shift, since a number from 0x8000
            // up would not fit a signed 32-bit result.
            s.parm_key[row] = (static_cast<uint32_t>(pr.pnum) << 16) + pr.remote;
            // Keys are stored at the row's own index with that index beside them. Dev_parse_edf
            // calls Dev_sort_parm_keys only after the base and modification passes, which both
            // write by row.
            s.parm_key_row[row] = static_cast<uint16_t>(row);
            p = Dev_next_field(field, p, end, LETTER_FIELD);
            if (!p) {
                Debug_print("Bad qzmtype (RPN %d)!\n", rpn);
                return DEV_SECTION_ERROR;
            }
            pr.mtype = field[0];
            p = Dev_next_field(field, p, end, LETTER_FIELD);
            if (!p) {
                Debug_print("Bad qz2type (RPN %d)!\n", rpn);
                return DEV_SECTION_ERROR;
            }
            pr.type = field[0];
            // The three values are kept as text for now. Their conversion is given just the slot
            // and the row, so it waits until the row's scaling, type and exponent code are stored.
            const char* texts[] = {"Bad default val (RPN %d)!\n", "Bad min val (RPN %d)!\n", "Bad max val (RPN %d)!\n"};
            char* const dst[] = {def_text, min_text, max_text};
            for (int32_t k = 0; k < 3; ++k) {
                p = Dev_next_field(dst[k], p, end, NUMBER_FIELD);
                if (!p) {
                    Debug_print(texts[k], rpn);
                    return DEV_SECTION_ERROR;
                }
            }
            // The group column counts from 0: groups 1 to 16, the last meaning every group.
            p = Dev_next_field(field, p, end, NUMBER_FIELD);
            const int32_t group_field = p ? devtext::Number(field) : -1;
            if (group_field < 0 || group_field >= DEV_GROUPS) {
                Debug_print("Bad group # (RPN %d)!\n", rpn);
                return DEV_SECTION_ERROR;
            }
            // A column value of 0 is stored as group 1, and 15 as group 16.
            pr.group = static_cast<uint8_t>(group_field + 1);
            p = Dev_next_field(field, p, end, NUMBER_FIELD);
            if (!p) {
                Debug_print("Bad exp (RPN %d)!\n", rpn);
                return DEV_SECTION_ERROR;
            }
            // Keeping the low byte turns small negative exponents into 252 to 255. For a float row
            // -2 becomes 254 and is kept, while 0, 7 and -5 (251) become 1. Other types store 0.
            const int32_t e = devtext::Number(field) & 0xFF;
            if (pr.type == DEV_PARM_FLOAT)
                pr.exp_code = static_cast<uint8_t>(e == 0 || (e > EXP_KEEP_LOW_LAST && e < EXP_KEEP_HIGH_FIRST) ? 1 : e);
            else
                pr.exp_code = 0;
            pr.def = Dev_parm_from_text(def_text, slot, row, DEV_UNITS_OWN);
            pr.min = Dev_parm_from_text(min_text, slot, row, DEV_UNITS_OWN);
            pr.max = Dev_parm_from_text(max_text, slot, row, DEV_UNITS_OWN);
            p = Dev_next_field(field, p, end, LETTER_FIELD);
            if (!p) {
                Debug_print("Bad rws (RPN %d)!\n", rpn);
                return DEV_SECTION_ERROR;
            }
            pr.access = field[0];
        }
        // There is one name column for each language in the slot's list, which ends at the first
        // place holding LANG_COUNT or more. Each column is read even if its language is not
        // wanted, because p has to reach the start of the next row.
        for (int32_t place = 0; place < DEVICE_LANG_PLACES && s.langs[place] < LANG_COUNT; ++place) {
            char name[NAME_FIELD + 1];
            p = Dev_next_field(name, p, end, NAME_FIELD);
            if (!p) {
                Debug_print("Bad param text (rpn %d, %s)!\n", rpn, devtext::Lang_name(s.langs[place]));
                return DEV_SECTION_ERROR;
            }
            // An empty column leaves the name that is already there. If several listed languages
            // are accepted, the last one with a text wins.
            if (name[0] && devtext::Lang_takes(s.langs[place], mode))
                devtext::Copy(mode == DEV_MODE_USER ? names.parm_name[row] : names.parm_name_base[row],
                              DEVSLOT_PARM_NAME_SIZE, name);
        }
    }
    return 0;
}

// Parses the description in file_xfer_buf into a slot: checks the frame tags and layout, picks the
// variant, installs the base sections, then lays the variant's modifications over them. Returns 0
// on success. A failure can leave the slot partly filled, and Dev_load_device_file clears it then.
int32_t Dev_parse_edf(int32_t slot, int32_t length)
{
    if (length < 1) {
        Debug_print("Bad file!\n");
        return DEV_SECTION_ERROR;
    }
    if (slot < 0 || slot >= DEVICE_SLOT_COUNT) {
        Debug_print("Bad dfile (%d)!\n", slot + 1);
        return DEV_SECTION_ERROR;
    }
    if (length > FILE_XFER_SIZE)
        length = FILE_XFER_SIZE;
    DEVICE_SLOT& s = device_slot[slot];
    const char* text = file_xfer_buf;
    // Text after the end tag is ignored; this position bounds the searches that follow.
    const char* end = After(text, text + length, TAG_EDF_EOF);
    if (!end) {
        Debug_print("Bad %s!\n", TAG_EDF_EOF);
        return DEV_SECTION_ERROR;
    }
    file_xfer_buf[end - text] = '\0';
    const char* base = After(text, end, TAG_BASE_START);
    const char* base_end = base ? Find(base, end, TAG_BASE_END) : nullptr;
    if (!base || !base_end) {
        Debug_print("Bad %s!\n", base ? TAG_BASE_END : TAG_BASE_START);
        return DEV_SECTION_ERROR;
    }
    char value[REVISION_FIELD + 1];
    // The layout tag counts only if it stands ahead of the base description.
    if (!devtext::Value_after(value, LAYOUT_MAX, text, base, TAG_EDF_LAYOUT)) {
        Debug_print("Could not read EDF!\n");
        return DEV_LOAD_UNREADABLE;
    }
    const int32_t layout = devtext::Number(value);
    if (layout != LAYOUT_TAGGED && layout != LAYOUT_TABLE) {
        Debug_print("Could not read EDF layout!\n");
        return DEV_LOAD_UNREADABLE;
    }
    // Must be set before the parameters are installed, since the slot's layout decides there
    // between the plain and the table form.
    edf_layout = static_cast<uint8_t>(layout);
    s.layout = static_cast<uint8_t>(layout);

    Dev_progress("Parsing base info...", nullptr);
    char model[MODEL_MAX + 1] = "", version[VERSION_MAX + 1] = "";
    devtext::Value_after(model, MODEL_MAX, base, base_end, TAG_MODEL);
    devtext::Value_after(version, VERSION_MAX, base, base_end, TAG_VERSION);
    // The base device's id is model and version joined by an underscore, so model "AB" and version
    // "12" give "AB_12". The size covers 8 and 4 characters, the underscore and the terminator.
    char base_key[MODEL_MAX + VERSION_MAX + 2];
    std::snprintf(base_key, sizeof base_key, "%s_%s", model, version);
    char id[DEVICE_ID_SIZE];
    Device_id(id, slot);

    // The variant: the first device id after the base description that is the slot's.
    int32_t variant = 0;
    const char* variant_at = nullptr;
    int32_t number = 0;
    for (const char* p = After(base_end, end, TAG_DEVICE_ID); p; p = After(p, end, TAG_DEVICE_ID)) {
        // Ids of other devices are counted as well, because the position in the file is the index
        // into the revision column: the third id is variant 3 and reads revision[3].
        ++number;
        char variant_id[DEVICE_ID_MAX + 1];
        if (!devtext::Token(variant_id, DEVICE_ID_MAX, p, end))
            break;
        if (Same_id(variant_id, id)) {
            variant = number;
            variant_at = p;
            break;
        }
    }
    // Variant 0 stands for the base device, so it is valid only if the slot's id is the base key.
    // Otherwise the file does not describe this device.
    if (variant == 0 && !Same_id(base_key, id))
        return DEV_LOAD_UNREADABLE;

    struct STEP {
        const char* progress;
        int32_t (*install)(int32_t, const char*, const char*, int32_t);
        const char* failure;
    };
    // The languages come first because the parameter rows have one name column for each listed
    // language. This step and the parameters take other arguments than the rest, so they are
    // called outside the step table.
    Dev_progress("Parsing foreign language list...", nullptr);
    if (Install_language_info(s.langs, base, base_end) != 0)
        return Dev_fail("Could not install language list!");
    Dev_progress("Parsing group info...", nullptr);
    if (Install_group_info(slot, base, base_end, DEV_MODE_BASE) != 0)
        return Dev_fail("Could not install group info!");
    Dev_progress("Parsing parameters...", nullptr);
    if (Install_parameter_info(slot, base, base_end, DEV_MODE_BASE, variant) != 0)
        return Dev_fail("Could not install param info!");
    const STEP base_steps[] = {
        {"Parsing XML data...", Install_xmlname_info, "Could not install XML name info!"},
        {"Parsing alarm data...", Install_alarm_info, "Could not install alarm data!"},
        {nullptr, Install_qzc_alarm_info, "Could not install QZC alarm info!"},
        {nullptr, Install_sp_io_func1_info, "Could not install offset info!"},
        {nullptr, Install_sp_io_func2_info, "Could not install booleanize info!"},
        {nullptr, Install_dynlist_info, "Could not install text list info!"},
        {"Parsing device data...", Install_device_specific_info, "Could not install device specific info!"},
    };
    for (const STEP& st : base_steps) {
        if (st.progress)
            Dev_progress(st.progress, nullptr);
        if (st.install(slot, base, base_end, DEV_MODE_BASE) != 0)
            return Dev_fail(st.failure);
    }

    // The base device has no modification block and keeps the base values.
    if (variant > 0) {
        // The variant's own block lies between its device id and the next one.
        const char* next_id = Find(variant_at, end, TAG_DEVICE_ID);
        const char* limit = next_id ? next_id : end;
        const char* mods = After(variant_at, limit, TAG_MODS_START);
        // The block is applied only if both tags lie before the next device id; a variant without
        // one keeps the base values and this is not an error.
        const char* mods_end = mods ? Find(mods, limit, TAG_MODS_END) : nullptr;
        if (mods && mods_end) {
            Alt_view_printf(0, 0, "Read mod info for %s\n", id);
            Dev_progress("Processing modification info...", nullptr);
            if (Install_group_info(slot, mods, mods_end, DEV_MODE_MOD) != 0)
                return Dev_fail("Could not install mod group info!");
            if (Install_parameter_info(slot, mods, mods_end, DEV_MODE_MOD, variant) != 0)
                return Dev_fail("Could not install mod parameter info!");
            // The two sp_io function tables have no step here: they come from the base description
            // alone.
            const STEP mod_steps[] = {
                {nullptr, Install_xmlname_info, "Could not install mod XML name info!"},
                {nullptr, Install_alarm_info, "Could not install mod alarm info!"},
                {nullptr, Install_qzc_alarm_info, "Could not install mod alarm info!"},
                {nullptr, Install_dynlist_info, "Could not install mod text list info!"},
                {nullptr, Install_device_specific_info, "Could not install mod device info!"},
            };
            for (const STEP& st : mod_steps)
                if (st.install(slot, mods, mods_end, DEV_MODE_MOD) != 0)
                    return Dev_fail(st.failure);
        }
    }

    Dev_progress("Initializing...", nullptr);
    // Groups kept in the general view of the device grid.
    int32_t shown = 0;
    // The group count comes from the file, so the loop is also held to DEV_GROUPS.
    for (int32_t g = 0; g < s.group_count && g < DEV_GROUPS; ++g)
        if ((s.group_info[g] & DEV_GROUP_INFO_NOT_IN_VIEW) == 0)
            ++shown;
    // One less than the number of groups shown is stored: 5 groups give 4, and both 1 and 0 give
    // 0.
    s.view_groups = static_cast<uint8_t>(shown > 0 ? shown - 1 : 0);
    // Has to follow the modifications, so that the copied values are those of the variant.
    Dev_slot_copy_base(slot);
    device_slot_alarms[slot].loaded = 1;
    Dev_sort_parm_keys(slot, s.parm_count);
    Dev_report_error(nullptr, nullptr);
    return 0;
}

// Loads the description named in the slot's database row, then the slot's user file over it. A
// slot marked as loaded returns at once, so a fresh read needs that mark cleared first, as
// Dev_load_node_devices does. On failure after the clear the slot is left empty.
int32_t Dev_load_device_file(int32_t slot)
{
    // The identity map is filled once, on the first call; its last entry shows whether that has
    // been done.
    if (fpn_identity[FPN_MAX] != FPN_MAX) {
        for (int32_t n = 0; n < FPN_PLACES; ++n)
            fpn_identity[n] = static_cast<uint16_t>(n);
        fpn_map = fpn_identity;
    }
    if (slot < 0 || slot >= DEVICE_SLOT_COUNT)
        return DEV_LOAD_BAD_SLOT;
    if (device_slot_alarms[slot].loaded)
        return DEV_LOAD_OK;
    Dev_slot_clear(slot);
    File_err(FILE_ERR_DESCRIPTION, slot + 1);
    char name[FILE_NAME_SIZE];
    Row_text(name, DEVICE_FILE_NAME_SIZE, pv::octl_generic_filename(slot));
    Alt_view_printf(0, 0, "Loading:%s %d\n", name, slot);
    char base_name[FILE_NAME_SIZE];
    // The name up to its first dot is for the progress and error texts; the file is loaded by its
    // full name.
    std::snprintf(base_name, sizeof base_name, "%s", name);
    if (char* dot = std::strchr(base_name, '.'))
        *dot = '\0';
    Dev_progress("Reading device file...", base_name);
    const int32_t length = Load_library_file(name);
    if (length < 1) {
        Dev_report_error("Could not read file!", base_name);
        Dev_slot_clear(slot);
        return DEV_LOAD_UNREADABLE;
    }
    const char* end = file_xfer_buf + length;
    if (!Find(file_xfer_buf, end, TAG_EDF_VERSION)) {
        Dev_report_error("Error processing file...", base_name);
        Dev_slot_clear(slot);
        return DEV_LOAD_NOT_EDF;
    }
    char revision[REVISION_MAX + 1];
    // The revision is optional: without the keyword the old text in the database stays and loading
    // goes on.
    if (devtext::Value_after(revision, REVISION_MAX, file_xfer_buf, end, REVISION_KEYWORD))
        Gl_puts(revision, octl_generic_pvcs_rev, slot + 1);
    const int32_t parsed = Dev_parse_edf(slot, length);
    if (parsed != 0) {
        // A description without the slot's device id fails silently; other errors said their own.
        if (parsed == DEV_SECTION_ERROR)
            Dev_report_error("Error processing file...", base_name);
        // Readers never see a half-parsed slot.
        Dev_slot_clear(slot);
        return DEV_LOAD_UNREADABLE;
    }
    DEVICE_SLOT& s = device_slot[slot];
    DEVICE_SLOT_ALARMS& a = device_slot_alarms[slot];
    a.loaded = 1;
    a.alarms_ready = 1;
    // Must be set before the user file is read, because Dev_read_udf refuses a slot that is not
    // valid.
    s.valid = 1;
    Row_text(s.model_key, DEVICE_ID_SIZE, pv::octl_generic_device_id(slot));
    Row_text(s.model_name, sizeof s.model_name, pv::octl_generic_device_name(slot));
    Row_text(s.file_name, sizeof s.file_name, pv::octl_generic_filename(slot));
    a.category = pv::octl_generic_category(slot, 0);
    a.subcategory = pv::octl_generic_category(slot, 1);
    // The result is not used: a bad user file leaves the description loaded, and only the user
    // file element of syst_file_err shows it. The call also overwrites the parse buffer, so it
    // must come after the parsing is done.
    Dev_read_udf(slot, nullptr);
    File_err(FILE_ERR_DESCRIPTION, 0);
    Dev_progress(nullptr, nullptr);
    return DEV_LOAD_OK;
}

// Reads afresh the description of each slot that a node refers to. Nodes that share a file cause
// one load, since the slots are collected first.
void Dev_load_node_devices()
{
    bool used[DEVICE_SLOT_COUNT] = {};
    // The mark is taken from all slots, used or not; without this Dev_load_device_file would
    // return at once for those loaded before.
    for (DEVICE_SLOT_ALARMS& a : device_slot_alarms)
        a.loaded = 0;
    for (int32_t n = 0; n < GN_NODE_COUNT; ++n) {
        // File indexes count from 1. A node with 0 or an index out of range has no description to
        // load.
        const int32_t f = pv::octl_generic_file_idx(n);
        if (f >= 1 && f <= DEVICE_SLOT_COUNT)
            used[f - 1] = true;
    }
    for (int32_t f = 0; f < DEVICE_SLOT_COUNT; ++f)
        if (used[f] && !device_slot_alarms[f].loaded)
            Dev_load_device_file(f);
}

// Loads only flagged slots that are not loaded yet and keeps each result code. The entries of
// skipped slots in dev_load_result do not change.
void Dev_load_used_slots()
{
    for (int32_t f = 0; f < DEVICE_SLOT_COUNT; ++f) {
        if (!dev_slot_used[f] || device_slot_alarms[f].loaded)
            continue;
        dev_load_result[f] = static_cast<uint8_t>(Dev_load_device_file(f));
        if (dev_load_result[f] != DEV_LOAD_OK)
            Dev_slot_clear(f);
    }
}

// Installs the user file that is already in file_xfer_buf; Dev_read_udf loads it and checks its
// device id first. An error can leave part of the file applied, which the caller has to take back.
int32_t Dev_install_udf(int32_t slot)
{
    if (slot < 0 || slot >= DEVICE_SLOT_COUNT)
        return DEV_SECTION_ERROR;
    // Starting from the base values drops what an earlier user file changed, so settings missing
    // from the new file do not linger.
    Dev_slot_copy_base(slot);
    const char* text = file_xfer_buf;
    const char* buffer_end = Buffer_end();
    const char* start = Find(text, buffer_end, TAG_UDF_ID);
    const char* end = start ? Find(start, buffer_end, TAG_UDF_EOF) : nullptr;
    if (!start || !end) {
        Debug_print("No device id!\n");
        return DEV_SECTION_ERROR;
    }
    char value[EDF_NAME_MAX + 1];
    if (!devtext::Value_after(value, LAYOUT_MAX, text, end, TAG_UDF_LAYOUT)) {
        Debug_print("Missing layout!\n");
        return DEV_UDF_UNUSABLE;
    }
    // User files have the tagged layout only, even over a layout-2 description.
    if (devtext::Number(value) != LAYOUT_TAGGED) {
        Debug_print("Layout not supported!\n");
        return DEV_UDF_UNUSABLE;
    }
    udf_layout = LAYOUT_TAGGED;
    // The name only has to be present; it is not compared with the slot's file.
    if (!devtext::Value_after(value, EDF_NAME_MAX, text, end, TAG_UDF_FROM)) {
        Debug_print("Missing EDF filename!\n");
        return DEV_UDF_UNUSABLE;
    }
    DEVICE_SLOT& s = device_slot[slot];
    // The parameter rows below are read with the user file's own language list, which sets how
    // many name columns they have.
    if (Install_language_info(s.langs, start, end) != 0) {
        Debug_print("Could not install language list!\n");
        return DEV_UDF_UNUSABLE;
    }
    if (Install_group_info(slot, start, end, DEV_MODE_USER) != 0) {
        Debug_print("Could not install group info!\n");
        return DEV_UDF_UNUSABLE;
    }
    if (Install_parameter_info(slot, start, end, DEV_MODE_USER, VARIANT_USER) != 0) {
        Debug_print("Could not install parameter info!\n");
        return DEV_UDF_UNUSABLE;
    }
    if (Install_alarm_info(slot, start, end, DEV_MODE_USER) != 0) {
        Debug_print("Could not install alarm!\n");
        return DEV_UDF_UNUSABLE;
    }
    if (Install_dynlist_info(slot, start, end, DEV_MODE_USER) != 0) {
        Debug_print("Could not install dynlist info!\n");
        return DEV_UDF_UNUSABLE;
    }
    return 0;
}

// Loads and installs a user file for a slot: the given name, or the one in the slot's database row
// if name is null. No file, or "none" in either case, counts as success and leaves the slot as it
// is.
int32_t Dev_read_udf(int32_t slot, const char* name)
{
    if (slot < 0 || slot >= DEVICE_SLOT_COUNT)
        return DEV_UDF_UNUSABLE;
    char file[DEVICE_FILE_NAME_SIZE + 1];
    if (name)
        devtext::Copy(file, sizeof file, name);
    else
        Row_text(file, sizeof file, pv::octl_generic_userfile(slot));
    File_err(FILE_ERR_USER_FILE, slot + 1);
    if (!file[0] || Str_icmp(file, NO_USER_FILE) == 0) {
        File_err(FILE_ERR_USER_FILE, 0);
        return DEV_UDF_OK;
    }
    // A user file goes over a loaded description only.
    if (!device_slot[slot].valid) {
        Debug_print("Could not read UDF!\n");
        return DEV_UDF_UNUSABLE;
    }
    const int32_t length = Load_library_file(file);
    if (length < 1 || !Find(file_xfer_buf, file_xfer_buf + length, TAG_UDF_EOF)) {
        Debug_print("Could not read UDF!\n");
        return DEV_UDF_UNUSABLE;
    }
    Debug_print("Loading:%s %d\n", file, slot);
    // The header is the first 100 characters, or the whole text if it is shorter.
    const char* header_end = file_xfer_buf + (length < UDF_HEADER_CHARS ? length : UDF_HEADER_CHARS);
    char id[DEVICE_ID_MAX + 1], own[DEVICE_ID_SIZE];
    if (!Find(file_xfer_buf, header_end, TAG_UDF_ID)) {
        Debug_print("No UDF device id!\n");
        return DEV_UDF_UNUSABLE;
    }
    // The tag must lie in the header, but its value may run past it and is read up to the end of
    // the file. The comparison is on the full text, not on a prefix as in Same_id.
    Device_id(own, slot);
    // The whole device id must be the slot's.
    if (!devtext::Value_after(id, DEVICE_ID_MAX, file_xfer_buf, file_xfer_buf + length, TAG_UDF_ID) ||
        std::strcmp(id, own) != 0) {
        Debug_print("Could not read UDF id!\n");
        return DEV_UDF_UNUSABLE;
    }
    if (!Find(file_xfer_buf, header_end, TAG_UDF_FROM)) {
        Debug_print("No edf filename in the udf!\n");
        return DEV_UDF_UNUSABLE;
    }
    if (Dev_install_udf(slot) != 0) {
        Debug_print("Could not parse .udf file!\n");
        // What the file changed before the fault is taken back.
        Dev_slot_copy_base(slot);
        return DEV_UDF_NOT_INSTALLED;
    }
    File_err(FILE_ERR_USER_FILE, 0);
    return DEV_UDF_OK;
}

// Reads the device id and description name from a user file without touching a slot, though it
// does overwrite the parse buffer. The buffers need 14 and 13 bytes. It returns id in each case,
// so the caller tells failure by empty texts: both are empty if the file or the id is bad, only
// edf if just the name is.
const char* Dev_read_udf_header(char* id, char* edf, const char* udf)
{
    if (id)
        id[0] = '\0';
    if (edf)
        edf[0] = '\0';
    if (!id || !edf)
        return id;
    const int32_t length = Load_library_file(udf);
    if (length < 1) {
        Debug_print("Bad read: %s!\n", udf ? udf : "");
        return id;
    }
    const char* end = file_xfer_buf + length;
    if (!Find(file_xfer_buf, end, TAG_UDF_EOF))
        return id;
    const char* header_end = file_xfer_buf + (length < UDF_HEADER_CHARS ? length : UDF_HEADER_CHARS);
    const char* at = Find(file_xfer_buf, header_end, TAG_UDF_ID);
    // Find gives the start of the tag, so its length is added; sizeof counts the terminator too,
    // hence the minus 1.
    if (!at || !devtext::Token(id, DEVICE_ID_MAX, at + sizeof TAG_UDF_ID - 1, end)) {
        id[0] = '\0';
        Debug_print("No device id for %s!\n", udf);
        return id;
    }
    at = Find(file_xfer_buf, header_end, TAG_UDF_FROM);
    if (!at || !devtext::Token(edf, EDF_NAME_MAX, at + sizeof TAG_UDF_FROM - 1, end)) {
        edf[0] = '\0';
        Debug_print("Bad edf name for %s!\n", udf);
    }
    return id;
}
