// The default value texts of rows, the choice lists of a page, and the dynamic-screen builders.
#include "web/itemcb.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db_gen/parm_table.h"
#include "kernel/text.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t DECIMALS_DEFAULT = 1;
constexpr int32_t DECIMALS_MAX = 4;
constexpr uint16_t LIST_ID_FIRST = 7375;
constexpr uint16_t LIST_ID_LAST = 7702;
constexpr int32_t DYN_TYPE_FIRST = 500;
constexpr int32_t DYN_TYPE_LAST = 617;

// Builders of the dynamic screens: until their rows are written each yields none, so that its
// tab shows the placeholder row.
int32_t No_rows(const TAB_DEF*, DIMS_VECTOR*, FIELD_CTX*, int32_t, int32_t) { return 0; }
}  // namespace

// Writes the row's text into value_raw, choosing the format by the kind bits of value_kind.
void Format_field_value(FIELD_CTX* f)
{
    char* out = f->value_raw;
    switch (f->value_kind & VK_KIND_MASK) {
    case VK_FLOAT: {
        // For a float the low byte of value_kind is the number of decimals: with 3, 2.5 becomes
        // "2.500"; with 0 or 7 it falls back to one decimal, "2.5".
        int32_t decimals = f->value_kind & 0xff;
        if (decimals == 0 || decimals > DECIMALS_MAX)
            decimals = DECIMALS_DEFAULT;
        std::snprintf(out, VALUE_RAW_SIZE, "%.*f", static_cast<int>(decimals), f->fval);
        return;
    }
    case VK_INT:
        // The entry's text is used only for a list row whose domain is a list id and whose value
        // List_entry_value answers with non-zero; otherwise the plain number is written.
        if ((f->display_kind == DKIND_LIST || f->display_kind == DKIND_LIST_CB) && f->domain >= LIST_ID_FIRST &&
            f->domain <= LIST_ID_LAST && List_entry_value(f->domain, f->ival) != 0) {
            Str_copy_dbcs(out, List_entry_text(f->domain, f->ival), VALUE_RAW_SIZE - 1);
            return;
        }
        std::snprintf(out, VALUE_RAW_SIZE, "%d", static_cast<int>(f->ival));
        return;
    default:
        return;   // a text row keeps its (empty) text
    }
}

// Packs the lists without gaps and returns how many were filled, 0 when rows or lists is null. If
// only rows 0 and 2 are list rows, row 2 gets list_index 1 and lists[1].row is 2.
int32_t Build_row_option_lists(FIELD_CTX* rows, int32_t count, OPTION_LIST* lists)
{
    int32_t k = 0;
    for (int32_t i = 0; rows && lists && i < count; ++i) {
        FIELD_CTX& f = rows[i];
        if (f.display_kind != DKIND_LIST && f.display_kind != DKIND_LIST_CB)
            continue;
        if (k >= OPTION_LISTS) {
            f.list_index = NO_OPTION_LIST;   // no room: the row gets no choices
            // Goes on instead of stopping, so that later list rows are marked as having no list
            // too.
            continue;
        }
        OPTION_LIST& list = lists[k];
        // Reset before the callback, which may set no more than the count, as the builders below
        // do.
        list.count = 0;
        list.first = 0;
        list.mapped = 0;
        list.row = static_cast<uint16_t>(i);
        if (f.options) {
            f.options(&f, &list);
            // The cut comes after the callback has run, so the callback itself must keep to
            // OPTION_CHOICES texts.
            if (list.count > OPTION_CHOICES)
                list.count = OPTION_CHOICES;
        } else if (f.domain >= LIST_ID_FIRST && f.domain <= LIST_ID_LAST) {
            const LIST_TABLE* table = List_table(f.domain);
            if (table) {
                list.first = table->first;
                list.count = table->count > OPTION_CHOICES ? OPTION_CHOICES : table->count;
                for (int32_t j = 0; j < list.count; ++j)
                    Str_copy_dbcs(list.texts[j], Phrase_text(table->phrase[j]), OPTION_TEXT_SIZE - 1);
            }
        }
        // A row with no source of choices still takes a list, with count 0.
        f.list_index = static_cast<uint16_t>(k);
        f.list_first = list.first;
        ++k;
    }
    return k;
}

void Build_device_type_options(FIELD_CTX*, OPTION_LIST* list) { list->count = 0; }
void Build_gn_param_name_options(FIELD_CTX*, OPTION_LIST* list) { list->count = 0; }
void Build_gn_param_name_options2(FIELD_CTX*, OPTION_LIST* list) { list->count = 0; }

// Never answers null, also for a type outside the range, so the result can be called directly.
DYN_BUILDER Dynamic_builder(int32_t type)
{
    if (type < DYN_TYPE_FIRST || type > DYN_TYPE_LAST)
        return No_rows;
    return No_rows;
}
