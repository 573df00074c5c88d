// The sections of a device description besides its parameters: languages, groups, XML names,
// alarms, QZC alarms, SP IO functions, drop lists and the device-specific tags.
#include <cstdio>
#include <cstring>
#include <utility>

#include "db/dbdevslot.h"
#include "kernel/lang.h"
#include "kernel/util.h"
#include "system/devlib.h"
#include "system/devtext.h"

namespace {

using devtext::After;
using devtext::Find;

// A START and END pair bounds one section of the description text. The NO_..._MOD markers let a
// description that is not a base one say that a section stays as it is; Unchanged looks for them.
constexpr char TAG_LANGUAGES[] = "<FOREIGN_LANGUAGES>";
constexpr char TAG_GROUP_START[] = "<GROUPTEXT_SECTION_START>";
constexpr char TAG_GROUP_END[] = "<GROUPTEXT_SECTION_END>";
constexpr char TAG_NO_GROUP_MOD[] = "<NO_GROUP_MOD>";
constexpr char TAG_XML_START[] = "<XMLNAME_SECTION_START>";
constexpr char TAG_XML_END[] = "<XMLNAME_SECTION_END>";
constexpr char TAG_NO_XML_MOD[] = "<NO_XMLNAME_MOD>";
constexpr char TAG_ALARM_START[] = "<ALARM_SECTION_START>";
constexpr char TAG_ALARM_END[] = "<ALARM_SECTION_END>";
constexpr char TAG_ALARM_EXPANDED[] = "<ALARM_EXPANDED_SUPPORT>";
constexpr char TAG_NO_ALARM_MOD[] = "<NO_ALARM_MOD>";
constexpr char TAG_QZC_START[] = "<ALARM_SECTION_QZC_START>";
constexpr char TAG_QZC_END[] = "<ALARM_SECTION_QZC_END>";
constexpr char TAG_SPIO1_START[] = "<SP_IO_FUNC1_SECTION_START>";
constexpr char TAG_SPIO1_END[] = "<SP_IO_FUNC1_SECTION_END>";
constexpr char TAG_SPIO2_START[] = "<SP_IO_FUNC2_SECTION_START>";
constexpr char TAG_SPIO2_END[] = "<SP_IO_FUNC2_SECTION_END>";
constexpr char TAG_DYN_START[] = "<DYN_LIST_START>";
constexpr char TAG_DYN_END[] = "<DYN_LIST_END>";
constexpr char TAG_NO_DYN_MOD[] = "<NO_DYNLIST_MOD>";
constexpr char TAG_SPECIFIC_START[] = "<DEVICE_SPECIFIC_START>";
constexpr char TAG_SPECIFIC_END[] = "<DEVICE_SPECIFIC_END>";
constexpr char TAG_NO_SPECIFIC_MOD[] = "<NO_DEVICE_SPECIFIC_MOD>";

// Field widths count characters without the terminator, so the local buffers below are declared
// one byte longer than the width passed to the reader.
constexpr int32_t NUMBER_FIELD = 15;
constexpr int32_t GROUP_TEXT_FIELD = 30;
constexpr int32_t XML_FIELD = 20;
constexpr int32_t ALARM_TEXT_FIELD = 30;
constexpr int32_t LIST_TEXT_FIELD = 16;
constexpr int32_t TAG_TOKEN = 40;
constexpr int32_t LANG_NAME_FIELD = 15;
// Place 0 of the language list is English and is not named in the text, so seven further languages
// fill places 1 to 7.
constexpr int32_t FOREIGN_LANGS_MAX = 7;
// One drop list may appear once for each language place, hence lists times places.
constexpr int32_t DYNLIST_RECORDS_MAX = DEVICE_ENUM_LISTS * DEVICE_LANG_PLACES;   // 560
constexpr int32_t LIST_NAME_MIN = 2;
constexpr int32_t LIST_CAPACITY_MAX = 255;   // a list capacity of 256 or more counts as 255
constexpr int32_t TAG_NUMBER_DIGITS = 4;
// The default language list: English, Spanish, Portuguese, German, French, Dutch, Chinese.
constexpr uint8_t DEFAULT_LANGS[DEVICE_LANG_PLACES] = {LANG_ENGLISH, LANG_SPANISH, LANG_PORTUGUESE, LANG_GERMAN,
                                                       LANG_FRENCH,  LANG_DUTCH,   LANG_CHINESE,    LANG_NONE};
// The first values of a VIP temperature alarm list are numbers; the rest are rows.
constexpr int32_t VIP_TEMP_LIST_NUMBERS = 2;
// Values kept from one VIP temperature list, the leading numbers included; what the line holds
// beyond these is skipped.
constexpr int32_t VIP_TEMP_LIST_CAPACITY = 8;
// Upper limit for num_of_sections, whatever the description says.
constexpr int32_t MAX_CASES = 4;

// Guards the slot arrays: the installers call this before they index device_slot or its
// companions. The message counts from 1, so slot 0 is reported as dfile 1.
bool Slot_ok(int32_t slot)
{
    if (slot >= 0 && slot < DEVICE_SLOT_COUNT)
        return true;
    Debug_print("Bad dfile (%d)!\n", slot + 1);
    return false;
}

// True when the description asks to keep the section as already installed. A base description has
// nothing earlier to keep, so there the marker is ignored and the section is read. The marker is
// searched for in the whole range, not just inside the section.
bool Unchanged(const char* start, const char* end, int32_t mode, const char* marker)
{
    return mode != DEV_MODE_BASE && Find(start, end, marker) != nullptr;
}

// Prints and returns the error code in one step, so a caller can fail with a single return. The
// format must hold exactly one %s, which takes the argument.
int32_t Bad(const char* format, const char* a)
{
    Debug_print(format, a);
    return DEV_SECTION_ERROR;
}

// The section's fields start after its start marker; both markers must be in the range.
const char* Section(const char* start, const char* end, const char* open, const char* close)
{
    // The end marker is looked for only after the start marker, so a pair in the wrong order
    // counts as missing. The result points just behind the start marker, where the first field
    // (mostly a record count) is read.
    const char* p = After(start, end, open);
    return p && Find(p, end, close) ? p : nullptr;
}

// The text fields of one record, one per place of the language list: the chosen one (English,
// then the current language) into dst (size bytes); false when a field is missing (the place's
// language through *lang).
const char* Texts(char* dst, int32_t size, int32_t max, const uint8_t* langs, int32_t mode, const char* p,
                  const char* end, uint8_t* failed_lang)
{
    // One buffer serves every caller, so max must not exceed ALARM_TEXT_FIELD; the callers pass
    // 30, 20 and 30.
    char field[ALARM_TEXT_FIELD + 1];
    // The number of fields in a record depends on the language list: the walk stops at the first
    // place that holds no valid language. With English and Spanish followed by LANG_NONE, exactly
    // two fields are consumed. A list that does not match the text would shift all later fields.
    for (int32_t place = 0; place < DEVICE_LANG_PLACES && langs[place] < LANG_COUNT; ++place) {
        // Every field is read, even in a language that is not wanted, because p has to end up
        // behind the whole record.
        p = Dev_next_field(field, p, end, max);
        if (!p) {
            *failed_lang = langs[place];
            return nullptr;
        }
        // An empty field never overwrites dst. If the translation is blank, the English text
        // copied at an earlier place stays, and if all fields are blank dst keeps what it held
        // before the call.
        if (field[0] && devtext::Lang_takes(langs[place], mode))
            devtext::Copy(dst, size, field);
    }
    return p;
}

}  // namespace

// Fills the language list that decides how many text fields the group, XML name, alarm and drop
// list records have. Those installers read it from the slot, so it must be in place before they
// run. Without the tag the default list is used and the call succeeds; a malformed tag line is an
// error and leaves langs untouched.
int32_t Install_language_info(uint8_t langs[DEVICE_LANG_PLACES], const char* start, const char* end)
{
    if (!langs)
        return DEV_SECTION_ERROR;
    const char* p = After(start, end, TAG_LANGUAGES);
    if (!p) {
        std::memcpy(langs, DEFAULT_LANGS, sizeof DEFAULT_LANGS);
        return 0;
    }
    // The count and the names must stand on the tag's own line. With this limit a list that is too
    // short fails instead of taking words from the next line as languages.
    const char* line_end = devtext::Line_end(p, end);
    char field[LANG_NAME_FIELD + 1];
    p = Dev_next_field(field, p, line_end, LANG_NAME_FIELD);
    if (!p || !devtext::Has_number(field))
        return Bad("Bad %s!\n", TAG_LANGUAGES);
    const int32_t count = devtext::Number(field);
    // The upper limit also protects list[k] below, whose highest index is count.
    if (count < 0 || count > FOREIGN_LANGS_MAX) {
        Debug_print("Bad %s count (%s)!\n", TAG_LANGUAGES, field);
        return DEV_SECTION_ERROR;
    }
    // The list is built in a local array and copied out only when every name was recognised. A
    // count of 2 with Spanish and German gives English, Spanish, German, and LANG_NONE in the
    // remaining places, which ends the walk in Texts.
    uint8_t list[DEVICE_LANG_PLACES];
    std::memset(list, LANG_NONE, sizeof list);
    list[0] = LANG_ENGLISH;
    for (int32_t k = 1; k <= count; ++k) {
        p = Dev_next_field(field, p, line_end, LANG_NAME_FIELD);
        if (!p)
            return Bad("Bad %s (not enough languages in list)!\n", TAG_LANGUAGES);
        const uint8_t lang = Lang_by_name(field);
        if (lang >= LANG_COUNT) {
            Debug_print("Bad %s (bad abbreviation: %s)!\n", TAG_LANGUAGES, field);
            return DEV_SECTION_ERROR;
        }
        list[k] = lang;
    }
    std::memcpy(langs, list, sizeof list);
    return 0;
}

// Reads a count and then that many group records: the group number, an info number (not in user
// mode) and the texts for the language list. Records carry their own group number, so a
// description may change only some groups and in any order. A bad record ends the call with an
// error; the records before it remain stored.
int32_t Install_group_info(int32_t slot, const char* start, const char* end, int32_t mode)
{
    if (!Slot_ok(slot) || !start || !end)
        return DEV_SECTION_ERROR;
    if (Unchanged(start, end, mode, TAG_NO_GROUP_MOD))
        return 0;
    DEVICE_SLOT& s = device_slot[slot];
    const char* p = Section(start, end, TAG_GROUP_START, TAG_GROUP_END);
    if (!p) {
        Debug_print("Bad %s or %s!\n", TAG_GROUP_START, TAG_GROUP_END);
        return DEV_SECTION_ERROR;
    }
    char field[NUMBER_FIELD + 1];
    p = Dev_next_field(field, p, end, NUMBER_FIELD);
    if (!p)
        return Bad("Bad %s!\n", TAG_GROUP_START);
    const int32_t count = devtext::Number(field);
    if (count < 0 || count > DEV_GROUPS) {
        Debug_print("Bad %s count (%s)!\n", TAG_GROUP_START, field);
        return DEV_SECTION_ERROR;
    }
    // Only a base description takes the group count from here, since the count in another
    // description is merely the number of records it changes. The TAG_NEW_GROUP_CNT tag in the
    // device-specific section can set a new total.
    if (mode == DEV_MODE_BASE)
        s.group_count = static_cast<uint16_t>(count);
    for (int32_t k = 1; k <= count; ++k) {
        p = Dev_next_field(field, p, end, NUMBER_FIELD);
        if (!p) {
            Debug_print("Bad group entry (#%d)!\n", k);
            return DEV_SECTION_ERROR;
        }
        const int32_t g = devtext::Number(field);
        // Group numbers count from 1 and the arrays from 0, so this check must come before the g -
        // 1 indexing.
        if (g < 1 || g > DEV_GROUPS)
            return Bad("Bad group num (%s)!\n", field);
        // User records have no info field. Reading one in that mode would swallow the first text
        // and shift the rest of the section.
        if (mode != DEV_MODE_USER) {
            p = Dev_next_field(field, p, end, NUMBER_FIELD);
            if (!p) {
                Debug_print("Bad group info (group %d)!\n", g);
                return DEV_SECTION_ERROR;
            }
            s.group_info[g - 1] = static_cast<uint16_t>(devtext::Number(field));
        }
        uint8_t lang = LANG_NONE;
        // User texts go to their own array, so the base texts survive a user description.
        char* dst = mode == DEV_MODE_USER ? s.group_text[g - 1] : s.group_text_base[g - 1];
        p = Texts(dst, DEV_GROUP_TEXT_SIZE, GROUP_TEXT_FIELD, s.langs, mode, p, end, &lang);
        if (!p) {
            Debug_print("Bad group text (%d, %s)!\n", g, devtext::Lang_name(lang));
            return DEV_SECTION_ERROR;
        }
    }
    return 0;
}

// Loads the XML names, sorts them by tag and links each parameter to its name. User descriptions
// cannot carry this section and are refused. A missing section is valid and means that the device
// has no XML names, so the count becomes 0.
int32_t Install_xmlname_info(int32_t slot, const char* start, const char* end, int32_t mode)
{
    if (!Slot_ok(slot) || !start || !end)
        return DEV_SECTION_ERROR;
    if (mode == DEV_MODE_USER) {
        Debug_print("Bad Install_xmlname_info!\n");
        return DEV_SECTION_ERROR;
    }
    if (Unchanged(start, end, mode, TAG_NO_XML_MOD))
        return 0;
    DEVICE_SLOT& s = device_slot[slot];
    const char* p = Section(start, end, TAG_XML_START, TAG_XML_END);
    if (!p) {
        s.xml_count = 0;
        return 0;
    }
    // Sized for the wider of the two kinds of field, though only numbers of up to NUMBER_FIELD
    // characters are read into it here.
    char field[XML_FIELD + 1];
    p = Dev_next_field(field, p, end, NUMBER_FIELD);
    if (!p)
        return Bad("Bad %s!\n", TAG_XML_START);
    const int32_t count = devtext::Number(field);
    if (count < 0 || count > DEVICE_XML_NAMES) {
        Debug_print("Bad %s count (%s)!\n", TAG_XML_START, field);
        return DEV_SECTION_ERROR;
    }
    // A modification replaces the whole table. Texts leaves its target alone when a field is
    // blank, so without the clearing an entry could show the text of the name that was there
    // before.
    if (mode == DEV_MODE_MOD)
        std::memset(s.xml, 0, sizeof s.xml);
    s.xml_count = static_cast<uint16_t>(count);
    for (int32_t k = 0; k < count; ++k) {
        DEVICE_XMLNAME& x = s.xml[k];
        p = Dev_next_field(x.tag, p, end, XML_FIELD);
        if (!p) {
            Debug_print("Bad xml tag (entry #%d)!\n", k + 1);
            return DEV_SECTION_ERROR;
        }
        p = Dev_next_field(field, p, end, NUMBER_FIELD);
        if (!p) {
            Debug_print("Bad xml param num (entry #%d)!\n", k + 1);
            return DEV_SECTION_ERROR;
        }
        // The text gives a parameter number; the entry keeps the row it converts to, which counts
        // from 1 as used below.
        x.row = static_cast<uint16_t>(Dev_fpn_to_rpn(field));
        uint8_t lang = LANG_NONE;
        p = Texts(x.text, sizeof x.text, XML_FIELD, s.langs, mode, p, end, &lang);
        if (!p) {
            Debug_print("Bad xml text (%s, %s)!\n", x.tag, devtext::Lang_name(lang));
            return DEV_SECTION_ERROR;
        }
    }
    // Shell sort by tag in strcmp order. The gaps halve down to 1: for 5 names they are 2 and then
    // 1. The inner loop moves an entry back by gap steps until the one before it is not greater.
    // Counts 0 and 1 give a first gap of 0, so nothing is done.
    for (int32_t gap = count / 2; gap > 0; gap /= 2)
        for (int32_t i = gap; i < count; ++i)
            for (int32_t j = i - gap; j >= 0 && std::strcmp(s.xml[j].tag, s.xml[j + gap].tag) > 0; j -= gap)
                std::swap(s.xml[j], s.xml[j + gap]);
    // All links are dropped first, so that a parameter whose name is gone from the new table does
    // not keep pointing at some other entry.
    for (DEVICE_PARM& pr : s.parm)
        pr.xml = 0;
    // This must follow the sort, because the link is the entry's final position plus 1, with 0
    // meaning no name. An entry whose row is outside the parameter table stays in the list but
    // links nothing. If two names share a row, the later one in tag order wins.
    for (int32_t k = 0; k < count; ++k)
        if (s.xml[k].row >= 1 && s.xml[k].row <= DEVICE_PARM_COUNT)
            s.parm[s.xml[k].row - 1].xml = static_cast<uint8_t>(k + 1);
    return 0;
}

// Reads alarm records of number, level and texts. Base and modification descriptions write the
// device's own levels and texts; a user description writes the user copies beside them. Each
// record names its alarm number, so the order is free and a description may hold only the alarms
// it changes.
int32_t Install_alarm_info(int32_t slot, const char* start, const char* end, int32_t mode)
{
    if (!Slot_ok(slot) || !start || !end)
        return DEV_SECTION_ERROR;
    if (Unchanged(start, end, mode, TAG_NO_ALARM_MOD))
        return 0;
    DEVICE_SLOT& s = device_slot[slot];
    DEVICE_SLOT_ALARMS& a = device_slot_alarms[slot];
    const char* p = Section(start, end, TAG_ALARM_START, TAG_ALARM_END);
    if (!p) {
        Debug_print("Bad %s or %s!\n", TAG_ALARM_START, TAG_ALARM_END);
        return DEV_SECTION_ERROR;
    }
    // Limits the search for the expanded marker to this section, so one that stands later in the
    // text is not taken for it.
    const char* section_end = Find(p, end, TAG_ALARM_END);
    char field[NUMBER_FIELD + 1];
    p = Dev_next_field(field, p, end, NUMBER_FIELD);
    if (!p)
        return Bad("Bad %s!\n", TAG_ALARM_START);
    const int32_t count = devtext::Number(field);
    if (count < 0 || count > DEVSLOT_ALARM_TEXTS)
        return Bad("Bad alarm count (%s)!\n", field);
    // With the expanded marker the records go on after the count-th up to a total.
    const char* expanded = After(p, section_end, TAG_ALARM_EXPANDED);
    // Suppose count is 3 and the expanded total is 5. Records 1 to 3 are read behind the first
    // count and records 4 and 5 behind the expanded total. Without the marker, total stays equal
    // to count.
    int32_t total = count;
    if (expanded) {
        // Moves expanded past the total, so that it points at the first additional record when the
        // loop below switches to it.
        expanded = Dev_next_field(field, expanded, end, NUMBER_FIELD);
        total = devtext::Number(field);
        if (!expanded || total < 0 || total > DEVSLOT_ALARM_TEXTS)
            return Bad("Bad alarm count (%s)!\n", field);
    }
    // The number of alarms belongs to the base description. Elsewhere the count only says how many
    // records follow, and TAG_NEW_ALARM_CNT is the tag that gives a new total.
    if (mode == DEV_MODE_BASE)
        a.alarm_count = static_cast<uint16_t>(total);
    for (int32_t k = 1; k <= (expanded && total > count ? total : count); ++k) {
        // The first additional record: continue behind the expanded total instead of behind record
        // number count.
        if (k == count + 1)
            p = expanded;
        p = Dev_next_field(field, p, end, NUMBER_FIELD);
        if (!p) {
            Debug_print("Bad alarm entry (#%d)!\n", k);
            return DEV_SECTION_ERROR;
        }
        const int32_t number = devtext::Number(field);
        if (number < 1 || number > DEVSLOT_ALARM_TEXTS) {
            Debug_print("Bad alarm num (entry %d, num %s)!\n", k, field);
            return DEV_SECTION_ERROR;
        }
        p = Dev_next_field(field, p, end, NUMBER_FIELD);
        if (!p) {
            Debug_print("Bad alarm %d entry!\n", number);
            return DEV_SECTION_ERROR;
        }
        const uint8_t level = static_cast<uint8_t>(devtext::Number(field));
        // A user description cannot change the level of an alarm whose device level has the locked
        // bit. Its level field has been consumed all the same, and its user text is still stored
        // below. The test uses the device level already in the slot, so the base alarms have to be
        // installed first.
        if (mode != DEV_MODE_USER)
            a.alarm_level[number - 1] = level;
        else if ((a.alarm_level[number - 1] & DEVSLOT_ALARM_LEVEL_LOCKED) == 0)
            a.user_alarm_level[number - 1] = level;
        uint8_t lang = LANG_NONE;
        char* dst = mode == DEV_MODE_USER ? a.user_alarm_text[number - 1] : a.alarm_text[number - 1];
        p = Texts(dst, DEVSLOT_ALARM_TEXT_SIZE, ALARM_TEXT_FIELD, s.langs, mode, p, end, &lang);
        if (!p) {
            Debug_print("Bad alarm %d text (%s)!\n", number, devtext::Lang_name(lang));
            return DEV_SECTION_ERROR;
        }
    }
    // Reached only when every record was read; a failed record leaves the flag as it was.
    a.alarms_ready = 1;
    return 0;
}

// Stores two extra values per alarm, from a base description only. Other modes and a missing
// section return success without touching the slot, so a caller may run this for any description.
int32_t Install_qzc_alarm_info(int32_t slot, const char* start, const char* end, int32_t mode)
{
    if (!Slot_ok(slot) || !start || !end)
        return DEV_SECTION_ERROR;
    if (mode != DEV_MODE_BASE)
        return 0;
    const char* p = Section(start, end, TAG_QZC_START, TAG_QZC_END);
    if (!p)
        return 0;
    DEVICE_SLOT_ALARMS& a = device_slot_alarms[slot];
    char field[NUMBER_FIELD + 1];
    p = Dev_next_field(field, p, end, NUMBER_FIELD);
    if (!p)
        return Bad("Bad %s!\n", TAG_QZC_START);
    const int32_t count = devtext::Number(field);
    if (count < 0 || count > DEVSLOT_ALARM_TEXTS) {
        Debug_print("Bad %s count (%s)!\n", TAG_QZC_START, field);
        return DEV_SECTION_ERROR;
    }
    for (int32_t k = 1; k <= count; ++k) {
        p = Dev_next_field(field, p, end, NUMBER_FIELD);
        if (!p) {
            Debug_print("Bad qzc alarm entry (#%d)!\n", k);
            return DEV_SECTION_ERROR;
        }
        const int32_t number = devtext::Number(field);
        if (number < 1 || number > DEVSLOT_ALARM_TEXTS) {
            Debug_print("Bad qzc alarm # (entry %d, # %s)!\n", k, field);
            return DEV_SECTION_ERROR;
        }
        char v1[NUMBER_FIELD + 1], v2[NUMBER_FIELD + 1];
        p = Dev_next_field(v1, p, end, NUMBER_FIELD);
        // The second value is read only if the first one was there, so the single check below
        // covers both.
        p = p ? Dev_next_field(v2, p, end, NUMBER_FIELD) : nullptr;
        if (!p) {
            Debug_print("Bad qzc alarm %d entry!\n", number);
            return DEV_SECTION_ERROR;
        }
        // Only the low byte is kept although the fields are 16 bits wide: 300 is stored as 44.
        a.qzc_alarm_val1[number - 1] = static_cast<uint16_t>(devtext::Number(v1) & 0xFF);
        a.qzc_alarm_val2[number - 1] = static_cast<uint16_t>(devtext::Number(v2) & 0xFF);
    }
    // Both flags wait until all records are in. Setting alarms_ready here too means that either of
    // the two alarm sections can mark the slot's alarms as ready.
    a.qzc_alarms_present = 1;
    a.alarms_ready = 1;
    return 0;
}

// Reads pairs of parameter numbers and stores, for the first parameter of each pair, the row of
// the second as its offset row. Unlike the QZC section, a mode other than base is an error here. A
// missing section is accepted and changes nothing.
int32_t Install_sp_io_func1_info(int32_t slot, const char* start, const char* end, int32_t mode)
{
    if (!Slot_ok(slot) || !start || !end)
        return DEV_SECTION_ERROR;
    if (mode != DEV_MODE_BASE) {
        Debug_print("Bad Install_sp_io_func1_info!\n");
        return DEV_SECTION_ERROR;
    }
    const char* p = Section(start, end, TAG_SPIO1_START, TAG_SPIO1_END);
    if (!p)
        return 0;
    DEVICE_SLOT& s = device_slot[slot];
    char field[NUMBER_FIELD + 1];
    p = Dev_next_field(field, p, end, NUMBER_FIELD);
    if (!p) {
        Debug_print("Bad sp io func1 offset!\n");
        return DEV_SECTION_ERROR;
    }
    const int32_t count = devtext::Number(field);
    if (count < 0 || count > DEVICE_PARM_COUNT)
        return Bad("Bad sp io func1 offset (%s)!\n", field);
    for (int32_t k = 1; k <= count; ++k) {
        p = Dev_next_field(field, p, end, NUMBER_FIELD);
        if (!p) {
            Debug_print("Bad sp io func1 entry (#%d)!\n", k);
            return DEV_SECTION_ERROR;
        }
        const int32_t row = Dev_fpn_to_rpn(field);
        // Rows count from 1; a number that does not convert to a row of the table must not reach
        // the parm[row - 1] access below.
        if (row < 1 || row > DEVICE_PARM_COUNT) {
            Debug_print("Bad sp io func1 pnum %s (entry #%d)!\n", field, k);
            return DEV_SECTION_ERROR;
        }
        p = Dev_next_field(field, p, end, NUMBER_FIELD);
        if (!p) {
            Debug_print("Bad sp io func1 %d offset param!\n", row);
            return DEV_SECTION_ERROR;
        }
        s.parm[row - 1].sp_offset_row = static_cast<uint16_t>(Dev_fpn_to_rpn(field));
    }
    // Written last, so after a failure the previous count still stands even though some offset
    // rows may already be new.
    s.sp_offset_count = count;
    return 0;
}

// Reads a source parameter, a destination parameter, an item count and the items into the slot's
// booleanize record. Only a base description may carry them. A missing section is valid and
// switches the record off through present.
int32_t Install_sp_io_func2_info(int32_t slot, const char* start, const char* end, int32_t mode)
{
    if (!Slot_ok(slot) || !start || !end)
        return DEV_SECTION_ERROR;
    if (mode != DEV_MODE_BASE) {
        Debug_print("Bad Install_sp_io_func2_info!\n");
        return DEV_SECTION_ERROR;
    }
    DEVICE_BOOLEANIZE& b = device_slot[slot].booleanize;
    const char* p = Section(start, end, TAG_SPIO2_START, TAG_SPIO2_END);
    if (!p) {
        b.present = 0;
        return 0;
    }
    char field[NUMBER_FIELD + 1];
    // Messages in the order of the three header fields, so the loop can pick the right one by
    // index.
    const char* texts[] = {"Bad sp io func2 source index!\n", "Bad sp io func2 dest index!\n",
                           "Bad sp io func2 item count!\n"};
    int32_t values[3] = {};
    for (int32_t k = 0; k < 3; ++k) {
        p = Dev_next_field(field, p, end, NUMBER_FIELD);
        if (!p) {
            Debug_print("%s", texts[k]);
            return DEV_SECTION_ERROR;
        }
        // The first two fields are parameter numbers and are converted to rows; the third is a
        // plain count.
        values[k] = k < 2 ? Dev_fpn_to_rpn(field) : devtext::Number(field);
    }
    b.source = static_cast<int16_t>(values[0]);
    b.destination = static_cast<int16_t>(values[1]);
    const int32_t items = values[2] < 0 ? 0 : values[2];
    // Items beyond the record are read and dropped.
    for (int32_t k = 0; k < items; ++k) {
        p = Dev_next_field(field, p, end, NUMBER_FIELD);
        if (!p) {
            Debug_print("Bad sp io func2 entry (#%d)!\n", k + 1);
            return DEV_SECTION_ERROR;
        }
        if (k < DEVICE_BOOLEANIZE_ITEMS)
            b.items[k] = static_cast<uint8_t>(devtext::Number(field));
    }
    // The stored count never exceeds the items array, even when the text announces more.
    b.count = static_cast<uint8_t>(items < DEVICE_BOOLEANIZE_ITEMS ? items : DEVICE_BOOLEANIZE_ITEMS);
    // The record is marked present only after its whole item list was read.
    b.present = 1;
    return 0;
}

// Reads drop list records: list number, language place, name, item count, then a text and a value
// for each item. A list has one record per language, so count is the number of records and not of
// lists. Names come from the English record; item texts and values come from the languages that
// Lang_takes accepts, where a later record overwrites an earlier one.
int32_t Install_dynlist_info(int32_t slot, const char* start, const char* end, int32_t mode)
{
    if (!Slot_ok(slot) || !start || !end)
        return DEV_SECTION_ERROR;
    if (Unchanged(start, end, mode, TAG_NO_DYN_MOD))
        return 0;
    DEVICE_SLOT& s = device_slot[slot];
    DEVICE_SLOT_NAMES& names = device_slot_names[slot];
    const char* p = Section(start, end, TAG_DYN_START, TAG_DYN_END);
    if (!p) {
        Debug_print("Bad %s or %s!\n", TAG_DYN_START, TAG_DYN_END);
        return DEV_SECTION_ERROR;
    }
    // Holds both numbers and list names, so it has the larger of the two widths.
    char field[LIST_TEXT_FIELD + 1];
    p = Dev_next_field(field, p, end, NUMBER_FIELD);
    if (!p)
        return Bad("Bad %s!\n", TAG_DYN_START);
    const int32_t count = devtext::Number(field);
    if (count < 0 || count > DYNLIST_RECORDS_MAX)
        return Bad("Bad number of dynlists (%s)!\n", field);
    s.dynlist_entries = static_cast<uint16_t>(count);
    // Restarted for each description and raised in the loop to the highest list number met:
    // records for lists 3, 7 and 5 leave 7.
    s.dynlist_top = 0;
    for (int32_t k = 1; k <= count; ++k) {
        p = Dev_next_field(field, p, end, NUMBER_FIELD);
        if (!p) {
            Debug_print("Bad dynlist entry (#%d)!\n", k);
            return DEV_SECTION_ERROR;
        }
        const int32_t list = devtext::Number(field);
        p = Dev_next_field(field, p, end, NUMBER_FIELD);
        if (!p) {
            Debug_print("Bad dynlist (entry #%d, list %d)!\n", k, list);
            return DEV_SECTION_ERROR;
        }
        // The record names its language by position in the slot's language list, with 0 for the
        // first place, and not by an abbreviation.
        const int32_t place = devtext::Number(field);
        // The order of the tests matters: place is checked against its range before it indexes
        // langs. A place that holds no language is refused as well.
        if (list < 1 || list > DEVICE_ENUM_LISTS || place < 0 || place >= DEVICE_LANG_PLACES ||
            s.langs[place] >= LANG_COUNT) {
            Debug_print("Bad dynlist ent=%d lst=%d i=%s!\n", k, list, field);
            return DEV_SECTION_ERROR;
        }
        const uint8_t lang = s.langs[place];
        const char* lang_name = devtext::Lang_name(lang);
        DEVICE_ENUM& e = s.enums[list - 1];
        p = Dev_next_field(field, p, end, LIST_TEXT_FIELD);
        if (!p) {
            Debug_print("Bad dynlist name (lst=%d %s)!\n", list, lang_name);
            return DEV_SECTION_ERROR;
        }
        if (lang == LANG_ENGLISH) {
            // A name shorter than two characters is replaced by a numbered one, so a blank name
            // for list 12 becomes "List 12".
            const size_t n = std::strlen(field);
            if (n >= LIST_NAME_MIN && n <= LIST_TEXT_FIELD)
                devtext::Copy(e.name, sizeof e.name, field);
            else
                std::snprintf(e.name, sizeof e.name, "List %d", list);
        }
        if (list > s.dynlist_top)
            s.dynlist_top = static_cast<uint8_t>(list);
        p = Dev_next_field(field, p, end, NUMBER_FIELD);
        if (!p) {
            Debug_print("Bad dynlist item (lst=%d %s)!\n", list, lang_name);
            return DEV_SECTION_ERROR;
        }
        const int32_t items = devtext::Number(field) < 0 ? 0 : devtext::Number(field);
        // A list holds DEVICE_ENUM_VALUES items: the rest are read and dropped.
        const int32_t kept = items < DEVICE_ENUM_VALUES ? items : DEVICE_ENUM_VALUES;
        // Set by every record, whether its language is chosen or not, so the last record read for
        // a list decides its count.
        e.count = static_cast<uint8_t>(kept);
        if (mode == DEV_MODE_USER)
            e.user_count = static_cast<uint8_t>(kept);
        const bool chosen = devtext::Lang_takes(lang, mode);
        // The loop runs over all announced items and not just the kept ones. Each text and value
        // pair has to be consumed before the next record can be found.
        for (int32_t j = 0; j < items; ++j) {
            char text[LIST_TEXT_FIELD + 1];
            p = Dev_next_field(text, p, end, LIST_TEXT_FIELD);
            if (!p) {
                Debug_print("Bad dynlist lst=%d %s itm=%d!\n", list, lang_name, j);
                return DEV_SECTION_ERROR;
            }
            p = Dev_next_field(field, p, end, NUMBER_FIELD);
            if (!p) {
                Debug_print("Bad dynlist txt (lst=%d %s itm=%d)!\n", list, lang_name, j);
                return DEV_SECTION_ERROR;
            }
            // Skipped only after both fields were read, so p is already at the next item.
            if (!chosen || j >= DEVICE_ENUM_VALUES)
                continue;
            // A user description fills its own texts and values and leaves the base ones in place.
            char* dst = mode == DEV_MODE_USER ? names.drop_text[list - 1][j] : names.drop_text_base[list - 1][j];
            // A blank text keeps the one stored earlier, for example the English one, while the
            // value is still taken from this record.
            if (text[0])
                devtext::Copy(dst, DEVSLOT_DROP_TEXT_SIZE, text);
            (mode == DEV_MODE_USER ? e.user_values : e.values)[j] = devtext::Number(field);
        }
    }
    return 0;
}

// ---- Device-specific tags.

namespace {

// Used both for reading and for clearing in the list readers below, so the two agree on where a
// list ends: a capacity of 300 is treated as 255 in both.
int32_t Capacity(int32_t capacity) { return capacity > LIST_CAPACITY_MAX ? LIST_CAPACITY_MAX : capacity; }

// Reads up to min(n, capacity) tokens with `store`, then skips the rest of the line when n was
// larger; the position after the list.
template <class STORE>
const char* Read_list(int32_t n, int32_t capacity, const char* pos, const char* end, int32_t* read, STORE store)
{
    capacity = Capacity(capacity);
    // A negative length reads nothing and leaves the position where it is.
    if (n < 0)
        n = 0;
    // With n = 10 and a capacity of 8, eight tokens are stored and the other two are skipped with
    // the rest of the line. With n = 3, three are stored and the position stays right behind the
    // third.
    const int32_t want = n < capacity ? n : capacity;
    int32_t got = 0;
    char token[NUMBER_FIELD + 1];
    while (got < want) {
        // The position moves only after a successful read. If the text ends early, got is less
        // than want and the result points behind the last token taken.
        const char* next = devtext::Token(token, NUMBER_FIELD, pos, end);
        if (!next)
            break;
        store(got++, token);
        pos = next;
    }
    // Without this, the surplus values would be read as the next tag and its value.
    if (n > capacity)
        pos = devtext::Line_end(pos, end);
    if (read)
        *read = got;
    return pos;
}

}  // namespace

// Reads numbers into bytes, keeping the low 8 bits of each. dst must have room for the whole
// capacity (at most 255 entries) when clear is set, not just for n. read may be null.
const char* Dev_read_byte_list(uint8_t* dst, int32_t n, int32_t capacity, const char* pos, const char* end,
                               int32_t* read, bool clear)
{
    int32_t got = 0;
    pos = Read_list(n, capacity, pos, end, &got,
                    [&](int32_t k, const char* t) { dst[k] = static_cast<uint8_t>(devtext::Number(t)); });
    // Zeroes the places behind the last value read, so a shorter list fully replaces a longer one.
    // Without clear those places keep their old contents.
    if (clear)
        for (int32_t k = got; k < Capacity(capacity); ++k)
            dst[k] = 0;
    if (read)
        *read = got;
    return pos;
}

// The same reading as for bytes, but into signed 16-bit values; clear and read work alike.
const char* Dev_read_word_list(int16_t* dst, int32_t n, int32_t capacity, const char* pos, const char* end,
                               int32_t* read, bool clear)
{
    int32_t got = 0;
    pos = Read_list(n, capacity, pos, end, &got,
                    [&](int32_t k, const char* t) { dst[k] = static_cast<int16_t>(devtext::Number(t)); });
    if (clear)
        for (int32_t k = got; k < Capacity(capacity); ++k)
            dst[k] = 0;
    if (read)
        *read = got;
    return pos;
}

// For lists of parameters: each token is a parameter number and is stored as the row it converts
// to. Clear and read work as in the byte list.
const char* Dev_read_rpn_list(uint16_t* dst, int32_t n, int32_t capacity, const char* pos, const char* end,
                              int32_t* read, bool clear)
{
    int32_t got = 0;
    pos = Read_list(n, capacity, pos, end, &got,
                    [&](int32_t k, const char* t) { dst[k] = static_cast<uint16_t>(Dev_fpn_to_rpn(t)); });
    if (clear)
        for (int32_t k = got; k < Capacity(capacity); ++k)
            dst[k] = 0;
    if (read)
        *read = got;
    return pos;
}

namespace {

// Tag numbers.
enum : int32_t {
    // Names ending in 1 start a run of consecutive numbers, one per case: TAG_CUTIN1 is 113, so
    // 113 to 116 are the cut-in tags and 117 starts the next run. Row_field and the alarm list
    // handling compute an index from the distance to the first tag, so the numbers in a run must
    // stay together.
    TAG_MAIN_SWITCH = 0, TAG_POLLING_INDEXES = 1, TAG_VIP_ALM_LIST = 2, TAG_SUMMARY_SET = 3, TAG_SUMMARY_MSR = 4,
    TAG_OI_LIST = 5, TAG_SI_LIST = 6, TAG_RO_LIST = 7, TAG_VO_LIST = 8, TAG_POLLING_PERIOD = 9,
    TAG_POLLING_PRIORITY = 10, TAG_SERVICE_PIN = 11, TAG_HEARTBEAT = 12,
    TAG_MAX_CASES = 101, TAG_NUM_OF_CASES = 102, TAG_MLC_CODES = 103, TAG_STATUS_CHAR_LIST = 104,
    TAG_CASE_TEMP1 = 105, TAG_CASE_STATUS1 = 109, TAG_CUTIN1 = 113, TAG_CUTOUT1 = 117, TAG_DEFROST_OFF = 121,
    TAG_DEWPOINT = 122, TAG_VIP_CASE_ALM1 = 125, TAG_VIP_CASE_ALM4 = 128, TAG_VIP_TEMP_HI1 = 129,
    TAG_VIP_TEMP_LO1 = 133, TAG_VIP_TEMP_LO4 = 136, TAG_DEFROST = 137, TAG_NIGHTSB = 138, TAG_INJECT_ON = 139,
    TAG_LIGHT = 140, TAG_DEFROST_RELAYS = 141, TAG_DEFROST_START = 142, TAG_DEFROST_HOLD = 143,
    TAG_STATUS_NSB = 144, TAG_STATUS_FAN = 145, TAG_STATUS_ASH = 146, TAG_STATUS_LIGHT = 147,
    TAG_STATUS_DOOR = 148, TAG_MAX_DEFROST1 = 149, TAG_SETPOINT1 = 153, TAG_DIFF1 = 157, TAG_REG_STATUS1 = 161,
    TAG_CLEAN_CTRL = 165, TAG_CLEAN_MODE = 166, TAG_REG_STATE_LIST = 167, TAG_MLC_TARGET = 168, TAG_EEV_TYPE = 169,
    TAG_DEMAND_DEFROST = 170, TAG_WR_TARGET = 171, TAG_ALM_SET_TYPE = 172,
    TAG_HVAC_INSIDE = 400, TAG_HVAC_OUTSIDE = 401, TAG_HVAC_OCCUPANCY = 402, TAG_HVAC_MODE = 403,
    TAG_HVAC_COOL = 404, TAG_HVAC_HEAT = 405, TAG_HVAC_IN_HUM = 406, TAG_HVAC_OUT_HUM = 407,
    TAG_HVAC_IN_TMP = 408, TAG_HVAC_OUT_TMP = 409,
    TAG_NEW_PARM_CNT = 1000, TAG_NEW_ALARM_CNT = 1001, TAG_NEW_GROUP_CNT = 1002,
};

// The field a row tag names, or null for a tag that is not a row.
uint16_t* Row_field(DEVICE_SLOT& s, int32_t tag)
{
    // These fields are separate members and not arrays, so a table of pointers lets them be picked
    // by index. Each table has four entries, which is the longest run that in() may accept for
    // them.
    uint16_t* const temps[] = {&s.case_temp1, &s.case_temp2, &s.case_temp3, &s.case_temp4};
    uint16_t* const statuses[] = {&s.case_status1, &s.case_status2, &s.case_status3, &s.case_status4};
    uint16_t* const cutins[] = {&s.case_cutin1, &s.case_cutin2, &s.case_cutin3, &s.case_cutin4};
    uint16_t* const cutouts[] = {&s.case_cutout1, &s.case_cutout2, &s.case_cutout3, &s.case_cutout4};
    uint16_t* const regs[] = {&s.mlc_reg_status1, &s.mlc_reg_status2, &s.mlc_reg_status3, &s.mlc_reg_status4};
    // Tells whether the tag lies in the run that starts at first. For tag 115, in(TAG_CUTIN1)
    // holds and 115 - 113 = 2 selects case_cutin3.
    const auto in = [tag](int32_t first) { return tag >= first && tag < first + DEVICE_EVAPORATORS; };
    if (in(TAG_CASE_TEMP1))
        return temps[tag - TAG_CASE_TEMP1];
    if (in(TAG_CASE_STATUS1))
        return statuses[tag - TAG_CASE_STATUS1];
    if (in(TAG_CUTIN1))
        return cutins[tag - TAG_CUTIN1];
    if (in(TAG_CUTOUT1))
        return cutouts[tag - TAG_CUTOUT1];
    if (in(TAG_REG_STATUS1))
        return regs[tag - TAG_REG_STATUS1];
    if (in(TAG_MAX_DEFROST1))
        return &s.max_defrost[tag - TAG_MAX_DEFROST1];
    if (in(TAG_SETPOINT1))
        return &s.case_setpoint[tag - TAG_SETPOINT1];
    if (in(TAG_DIFF1))
        return &s.case_diff[tag - TAG_DIFF1];
    // The setpoint type lies within the pack range but its value is a plain number and not a
    // parameter. It is left out here and stored by the switch in Install_device_specific_info.
    if (tag >= DEV_PACK_TAG_FIRST && tag <= DEV_PACK_TAG_LAST && tag != DEV_TAG_PACK_SETPOINT_TYPE)
        return &s.pack_tag[tag - DEV_PACK_TAG_FIRST];
    if (tag >= DEV_DRIVE_TAG_FIRST && tag <= DEV_DRIVE_TAG_LAST)
        return &s.drive_tag[tag - DEV_DRIVE_TAG_FIRST];
    switch (tag) {
    case TAG_MAIN_SWITCH: return &s.function[DEVF_MAIN_SWITCH];
    case TAG_HEARTBEAT: return &s.heartbeat_row;
    case TAG_NUM_OF_CASES: return &s.num_of_cases_idx;
    case TAG_DEFROST_OFF: return &s.function[DEVF_DEFROST_OFF];
    case TAG_DEWPOINT: return &s.dewpoint_control;
    case TAG_DEFROST: return &s.function[DEVF_DEFROST];
    case TAG_NIGHTSB: return &s.function[DEVF_NIGHTSB];
    case TAG_INJECT_ON: return &s.function[DEVF_SHUTDOWN];
    case TAG_LIGHT: return &s.function[DEVF_LIGHT];
    case TAG_DEFROST_RELAYS: return &s.defrost_relays;
    case TAG_DEFROST_START: return &s.defrost_start;
    case TAG_DEFROST_HOLD: return &s.defrost_hold;
    case TAG_STATUS_NSB: return &s.function[DEVF_STATUS_NSB];
    case TAG_STATUS_FAN: return &s.function[DEVF_STATUS_FAN];
    case TAG_STATUS_ASH: return &s.function[DEVF_STATUS_ASH];
    case TAG_STATUS_LIGHT: return &s.function[DEVF_STATUS_LIGHT];
    case TAG_STATUS_DOOR: return &s.function[DEVF_STATUS_DOOR];
    case TAG_CLEAN_CTRL: return &s.function[DEVF_CLEANING];
    case TAG_CLEAN_MODE: return &s.clean_mode;
    case TAG_DEMAND_DEFROST: return &s.demand_defrost;
    case TAG_HVAC_INSIDE: return &s.hvac_inside_temp;
    case TAG_HVAC_OUTSIDE: return &s.hvac_outside_temp;
    case TAG_HVAC_OCCUPANCY: return &s.hvac_occupancy;
    case TAG_HVAC_MODE: return &s.hvac_mode;
    case TAG_HVAC_COOL: return &s.cool_stages;
    case TAG_HVAC_HEAT: return &s.heat_stages;
    case TAG_HVAC_IN_HUM: return &s.humidity_inside;
    case TAG_HVAC_OUT_HUM: return &s.humidity_outside;
    case TAG_HVAC_IN_TMP: return &s.hvac_in_temp_sensor;
    case TAG_HVAC_OUT_TMP: return &s.hvac_out_temp_sensor;
    default: return nullptr;
    }
}

// The field a byte-number tag names, or null.
uint8_t* Byte_field(DEVICE_SLOT& s, int32_t tag)
{
    // The values of these tags are plain numbers, so the caller stores them without converting
    // them to rows.
    switch (tag) {
    case TAG_SERVICE_PIN: return &s.service_pin;
    case TAG_STATUS_CHAR_LIST: return &s.status_char_list;
    case TAG_REG_STATE_LIST: return &s.reg_state_list;
    case TAG_MLC_TARGET: return &s.mlc_target_type;
    case TAG_WR_TARGET: return &s.wr_target_type;
    case TAG_ALM_SET_TYPE: return &s.alm_set_type;
    default: return nullptr;
    }
}

// A list of device alarm numbers kept in the alarm record (unsigned) read as numbers.
const char* Read_alarm_list(uint16_t* dst, uint8_t* count, int32_t n, const char* pos, const char* end, bool clear)
{
    // The word reader works on signed values, so the list passes through a copy. Starting from the
    // present contents keeps the entries behind the new ones when clear is not set. The casts
    // preserve the bits: 40000 becomes -25536 and then 40000 again.
    int16_t values[DEVSLOT_ALARM_LIST] = {};
    for (int32_t k = 0; k < DEVSLOT_ALARM_LIST; ++k)
        values[k] = static_cast<int16_t>(dst[k]);
    int32_t got = 0;
    pos = Dev_read_word_list(values, n, DEVSLOT_ALARM_LIST, pos, end, &got, clear);
    for (int32_t k = 0; k < DEVSLOT_ALARM_LIST; ++k)
        dst[k] = static_cast<uint16_t>(values[k]);
    *count = static_cast<uint8_t>(got);
    return pos;
}

// Reads a list of parameters into a point list. Its count is the number of entries really read,
// which can be less than n when the capacity or the text runs out.
const char* Read_point_list(DEVICE_POINT_LIST& list, int32_t capacity, int32_t n, const char* pos, const char* end,
                            bool clear)
{
    int32_t got = 0;
    pos = Dev_read_rpn_list(list.row, n, capacity, pos, end, &got, clear);
    list.count = static_cast<uint8_t>(got);
    return pos;
}

}  // namespace

// Walks the section as pairs of a tag and a value. Tags that name a single row or byte are stored
// at once; for list tags the value is the length and the elements follow. The walk ends without
// error when no full pair is left. A count out of range is an error, and the tags handled before
// it stay stored. User descriptions are refused.
int32_t Install_device_specific_info(int32_t slot, const char* start, const char* end, int32_t mode)
{
    if (!Slot_ok(slot) || !start || !end)
        return DEV_SECTION_ERROR;
    if (mode == DEV_MODE_USER) {
        Debug_print("Bad Install_device_specific_info!\n");
        return DEV_SECTION_ERROR;
    }
    if (Unchanged(start, end, mode, TAG_NO_SPECIFIC_MOD))
        return 0;
    const char* p = After(start, end, TAG_SPECIFIC_START);
    if (!p)
        return Bad("Bad %s!\n", TAG_SPECIFIC_START);
    // All reads below stop at this marker, so a list that is too short cannot run on into the text
    // behind the section.
    const char* section_end = Find(p, end, TAG_SPECIFIC_END);
    if (!section_end)
        return Bad("Bad %s!\n", TAG_SPECIFIC_END);
    DEVICE_SLOT& s = device_slot[slot];
    DEVICE_SLOT_ALARMS& a = device_slot_alarms[slot];
    // A modification works on a slot that already has lists, so what lies behind its new, perhaps
    // shorter, lists is zeroed.
    const bool clear = mode == DEV_MODE_MOD;
    char tag_text[TAG_TOKEN + 1], value[NUMBER_FIELD + 1];
    for (;;) {
        const char* q = devtext::Token(tag_text, TAG_TOKEN, p, section_end);
        if (!q)
            break;
        p = q;
        q = devtext::Token(value, NUMBER_FIELD, p, section_end);
        if (!q)
            break;
        p = q;
        // The tag number is the four characters after the first one: "<1001>" gives 1001. A token
        // of four characters or fewer leaves digits empty, and the zero fill ends the string in
        // both cases.
        char digits[TAG_NUMBER_DIGITS + 1] = {};
        std::memcpy(digits, tag_text + 1, std::strlen(tag_text) > TAG_NUMBER_DIGITS ? TAG_NUMBER_DIGITS : 0);
        // The value has been consumed already, so the walk goes on with the next pair.
        if (!devtext::Has_number(digits))
            continue;
        const int32_t tag = devtext::Number(digits);
        const int32_t n = devtext::Number(value);
        int32_t got = 0;
        // Row tags are the largest group and are tried first; they never reach the switch. Their
        // value is a parameter number, so the text is converted and n is not used.
        if (uint16_t* row = Row_field(s, tag)) {
            *row = static_cast<uint16_t>(Dev_fpn_to_rpn(value));
            continue;
        }
        if (uint8_t* byte = Byte_field(s, tag)) {
            *byte = static_cast<uint8_t>(n);
            continue;
        }
        switch (tag) {
        case TAG_POLLING_INDEXES:
            p = Dev_read_rpn_list(s.polling_row, n, DEV_POLLING_ENTRIES, p, section_end, &got, clear);
            break;
        case TAG_VIP_ALM_LIST:
            p = Read_alarm_list(a.node_alarms, &a.node_alarm_count, n, p, section_end, clear);
            break;
        case TAG_SUMMARY_SET: case TAG_SUMMARY_MSR: {
            DEVICE_SUMMARY& list = tag == TAG_SUMMARY_SET ? s.summary_set : s.summary_msr;
            p = Dev_read_rpn_list(list.parm, n, DEV_SUMMARY_ENTRIES, p, section_end, &got, clear);
            // The count of entries stored and not the announced length, so readers stay within
            // what was read.
            list.count = static_cast<uint8_t>(got);
            break;
        }
        case TAG_OI_LIST: p = Read_point_list(s.oi_points, DEV_POINT_LIST_ENTRIES, n, p, section_end, clear); break;
        case TAG_SI_LIST: p = Read_point_list(s.si_points, DEV_POINT_LIST_ENTRIES, n, p, section_end, clear); break;
        case TAG_RO_LIST: p = Read_point_list(s.ro_points, DEV_POINT_LIST_ENTRIES, n, p, section_end, clear); break;
        case TAG_VO_LIST: p = Read_point_list(s.vo_points, DEV_VO_POINT_LIST_ENTRIES, n, p, section_end, clear); break;
        case TAG_POLLING_PERIOD:
            p = Dev_read_word_list(s.polling_period, n, DEV_POLLING_ENTRIES, p, section_end, &got, clear);
            break;
        case TAG_POLLING_PRIORITY: {
            int32_t count = n;
            // Priorities belong to the polling rows, so the list is taken only if the row at its
            // last place is set. With three rows stored and the rest 0, a length of 5 finds
            // polling_row[4] empty and the line is skipped. The polling indexes must therefore be
            // in the slot before this tag is met. The range tests come first to protect the index.
            if (count != 0 && (count < 0 || count > DEV_POLLING_ENTRIES || s.polling_row[count - 1] == 0)) {
                count = 0;
                p = devtext::Line_end(p, section_end);
            }
            // Also called with a count of 0, because in a modification this clears the old
            // priorities.
            p = Dev_read_byte_list(s.polling_priority, count, DEV_POLLING_ENTRIES, p, section_end, &got, clear);
            break;
        }
        case TAG_MAX_CASES:
            // Limited to 0 to 4: a value of 6 gives 4, and -1 gives 0.
            s.num_of_sections = static_cast<uint8_t>(n > MAX_CASES ? MAX_CASES : n < 0 ? 0 : n);
            break;
        case TAG_MLC_CODES:
            p = Dev_read_byte_list(s.status_mlc_codes, n, DEVICE_ENUM_VALUES, p, section_end, &got, clear);
            // The count says how many codes there are; no reader goes past the codes kept.
            s.status_mlc_count = static_cast<uint8_t>(n < 0 ? 0 : n > DEVICE_ENUM_VALUES ? DEVICE_ENUM_VALUES : n);
            break;
        case DEV_TAG_PACK_SETPOINT_TYPE:
            s.pack_tag[DEV_TAG_PACK_SETPOINT_TYPE - DEV_PACK_TAG_FIRST] = static_cast<uint8_t>(n);
            break;
        case TAG_NEW_PARM_CNT: case TAG_NEW_ALARM_CNT: case TAG_NEW_GROUP_CNT: {
            // Each of the three totals has the size of its own table as limit. These tags let a
            // modification change the totals, which the group and alarm installers set only for a
            // base description.
            const int32_t limit = tag == TAG_NEW_PARM_CNT    ? DEVICE_PARM_COUNT
                                  : tag == TAG_NEW_ALARM_CNT ? DEVSLOT_ALARM_TEXTS
                                                             : DEV_GROUPS;
            if (n < 0 || n > limit) {
                Debug_print("Bad %s count (%s)!\n", tag_text, value);
                return DEV_SECTION_ERROR;
            }
            (tag == TAG_NEW_PARM_CNT ? s.parm_count : tag == TAG_NEW_ALARM_CNT ? a.alarm_count : s.group_count) =
                static_cast<uint16_t>(n);
            break;
        }
        case TAG_EEV_TYPE: {
            // Must come before the optional token is read, because that one reuses the value
            // buffer.
            s.eev_type = static_cast<uint16_t>(Dev_fpn_to_rpn(value));
            // An optional second value on the same line (a tag on the next line is not one).
            const char* line_end = devtext::Line_end(p, section_end);
            if (const char* next = devtext::Token(value, NUMBER_FIELD, p, line_end)) {
                s.eev_type2 = static_cast<uint16_t>(devtext::Number(value));
                // The position moves on only if a second value was found; otherwise the next tag
                // is read from here as usual.
                p = next;
            }
            break;
        }
        default:
            // Runs of list tags, one list per case, are handled by range. A tag that fits none of
            // them is ignored, with only its value consumed.
            if (tag >= TAG_VIP_CASE_ALM1 && tag <= TAG_VIP_CASE_ALM4) {
                const int32_t k = tag - TAG_VIP_CASE_ALM1;
                p = Read_alarm_list(a.evap_alarms[k], &a.evap_alarm_count[k], n, p, section_end, clear);
            } else if (tag >= TAG_VIP_TEMP_HI1 && tag <= TAG_VIP_TEMP_LO4) {
                // The high lists come before the low ones: tag 131 selects vip_temp_alarm_hi[2]
                // and tag 134 selects vip_temp_alarm_lo[1].
                DEVICE_NUMBER_LIST& list = tag < TAG_VIP_TEMP_LO1 ? s.vip_temp_alarm_hi[tag - TAG_VIP_TEMP_HI1]
                                                                  : s.vip_temp_alarm_lo[tag - TAG_VIP_TEMP_LO1];
                // Everything is read as plain numbers first, because one list mixes numbers and
                // parameter numbers.
                p = Dev_read_word_list(list.value, n, VIP_TEMP_LIST_CAPACITY, p, section_end, &got, clear);
                list.count = static_cast<uint8_t>(got);
                // Only the part behind the two leading numbers is converted to rows, in place.
                // With five values read, the first two stay as they are and the last three are
                // mapped; with two or fewer there is nothing to map.
                if (got > VIP_TEMP_LIST_NUMBERS)
                    Dev_map_fpn_list(list.value + VIP_TEMP_LIST_NUMBERS, got - VIP_TEMP_LIST_NUMBERS);
            }
            break;
        }
    }
    return 0;
}
