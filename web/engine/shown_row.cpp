// The rows a page request's tab shows, read back for a write.
#include "web/engine/shown_row.h"

#include "db/dbunits.h"
#include "host/host_reset.h"
#include "web/engine/device_types.h"
#include "web/engine/item_callbacks.h"
#include "web/common/end_blanks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The selection the rows read back for a write were built on: a copy of the request's, so that a
// row's get cannot move the object the write goes to; it outlives the build, since a row found
// there builds its choices on it.
DIMS_VECTOR shown_selection{};
void Shown_selection_reset() { shown_selection = DIMS_VECTOR{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_WEB, "web/engine/shown_row", Shown_selection_reset};

// A row label as the client sends it back: without the indent and the blanks around it.
bool Same_label(const char* row_label, const char* sent) { return Same_but_end_blanks(row_label, sent); }
}  // namespace

const TAB_DEF* Xml_kr_listed_tab(const PAGE_DEF* page, int32_t index, bool* reset)
{
    *reset = false;
    if (!page || index < 0 || index >= static_cast<int32_t>(page->tab_count) || index >= PAGE_TAB_SLOTS ||
        !page->tabs[index])
        return nullptr;
    const PAGE_DEF* over = web_override_page;
    if (!over || over == page)
        return page->tabs[index];
    if (web_object_selected && index < static_cast<int32_t>(over->tab_count))
        return over->tabs[index];
    *reset = web_object_selected != 0;
    return over->tabs[0];
}

namespace {
// The rows the request's tab shows, laid out into web_rows as read_list lays them out: their
// count, -1 where the place lists no tab.
int32_t Shown_rows(const SHOWN_PLACE& place, bool setup_done)
{
    bool reset = false;
    const TAB_DEF* listed = Xml_kr_listed_tab(place.page, place.index, &reset);
    if (!listed || !web_rows)
        return -1;
    // The set-up the selection had is that of the page's own tab at the slot; an object's own
    // page lists another tab there, whose set-up runs.
    const bool had_setup = setup_done && place.page->tabs[place.index] == listed;
    TAB_DEF without_setup = *listed;
    without_setup.setup = nullptr;
    const TAB_DEF* tab = had_setup ? &without_setup : listed;
    // The rows are built as read_list builds them.
    shown_selection = web_page_dim;
    const uint8_t keep_request = in_xml_request;
    const int32_t keep_page = g_iPageNum;
    const uint8_t keep_multi = g_iMultiPage;
    in_xml_request = 1;
    g_iPageNum = place.page_number < 0 ? 0 : place.page_number;
    const int32_t n = Tab_items_to_rows(tab, &shown_selection, web_rows, -1, -1);
    in_xml_request = keep_request;
    g_iPageNum = keep_page;
    g_iMultiPage = keep_multi;
    return n < ROW_LIMIT ? n : ROW_LIMIT;
}

// The length of a label without the blanks that end it (the client sends a label back without
// them, and a row keeps its label whatever blanks pad it).
size_t Label_length(const char* label)
{
    size_t n = std::strlen(label);
    while (n > 0 && label[n - 1] == ' ')
        --n;
    return n;
}
}  // namespace

uint32_t Xml_kr_rows_token(uint32_t seed, const FIELD_CTX* rows, int32_t n)
{
    uint32_t h = seed;
    for (int32_t i = 0; rows && i < n; ++i) {
        const FIELD_CTX& r = rows[i];
        const size_t label = Label_length(r.label_text);
        // A row that names nothing and shows no label (a spacing line) identifies nothing.
        if (r.pnum == 0 && label == 0)
            continue;
        const uint32_t place[] = {static_cast<uint32_t>(r.pnum), static_cast<uint32_t>(r.index1),
                                 static_cast<uint32_t>(r.index2), static_cast<uint32_t>(r.display_kind)};
        h = Page_token_hash(h, place, sizeof place);
        h = Page_token_hash(h, r.label_text, label);
        h = Page_token_hash(h, r.unit_text, std::strlen(r.unit_text) + 1);
    }
    return h;
}

bool Xml_kr_shown_token(const SHOWN_PLACE& place, bool setup_done, uint32_t seed, uint32_t* token)
{
    const int32_t n = Shown_rows(place, setup_done);
    if (n < 0)
        return false;
    *token = Xml_kr_rows_token(seed, web_rows, n);
    return true;
}

bool Xml_kr_shown_row(const SHOWN_PLACE& place, const FIELD_CTX& want, const char* label, bool setup_done,
                      FIELD_CTX* row)
{
    if (!row)
        return false;
    const int32_t n = Shown_rows(place, setup_done);
    // The row of the parameter, indexes and put; of several such rows, the one of the label sent.
    const FIELD_CTX* found = nullptr;
    for (int32_t i = 0; i < n && i < ROW_LIMIT; ++i) {
        const FIELD_CTX& r = web_rows[i];
        if (r.pnum != want.pnum || r.index1 != want.index1 || r.index2 != want.index2 || r.put != want.put)
            continue;
        if (!found)
            found = &r;
        if (label && Same_label(r.label_text, label)) {
            found = &r;
            break;
        }
    }
    if (!found)
        return false;
    *row = *found;
    return true;
}

bool Xml_kr_shown_row_text(const SHOWN_PLACE& place, const FIELD_CTX& want, const char* label, char* out,
                           size_t size)
{
    if (!out || size == 0)
        return false;
    out[0] = '\0';
    FIELD_CTX found{};
    if (!Xml_kr_shown_row(place, want, label, false, &found))
        return false;
    Row_shown_text(found, out, size);
    return true;
}

void Row_shown_text(const FIELD_CTX& row, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    if (row.unit_text[0])
        std::snprintf(out, size, "%s %s", row.value_text, row.unit_text);
    else
        std::snprintf(out, size, "%s", row.value_text);
}

SHOWN_LIMITS Row_shown_limits(const FIELD_CTX& r)
{
    SHOWN_LIMITS limits{};
    if (!r.editable || (r.display_kind != DKIND_INTEGER && r.display_kind != DKIND_FLOAT))
        return limits;
    const bool real = r.display_kind == DKIND_FLOAT;
    if (r.shown_limits & LIMITS_SHOWN_SET) {
        limits.lo = r.shown_min;
        limits.hi = r.shown_max;
        limits.has = r.shown_limits & (LIMIT_SHOWN_MIN | LIMIT_SHOWN_MAX);
    } else {
        const int32_t none_min = real ? REAL_NO_MIN : FIELD_NO_MIN, none_max = real ? REAL_NO_MAX : FIELD_NO_MAX;
        const double scale = real ? TENTHS_PER_UNIT : 1.0;
        if (r.min != FIELD_NO_MIN && r.min > none_min) {
            limits.lo = r.min / scale;
            limits.has |= LIMIT_SHOWN_MIN;
        }
        if (r.max != FIELD_NO_MAX && r.max < none_max) {
            limits.hi = r.max / scale;
            limits.has |= LIMIT_SHOWN_MAX;
        }
    }
    constexpr uint8_t BOTH = LIMIT_SHOWN_MIN | LIMIT_SHOWN_MAX;
    if ((limits.has & BOTH) == BOTH && limits.lo > limits.hi)
        limits.has = 0;   // no range a value could lie in: the row shows none
    constexpr int32_t REAL_DECIMALS = 1;
    const int32_t own = r.value_kind & ~VK_KIND_MASK;
    if (real && (r.shown_limits & LIMITS_SHOWN_SET)) {
        // Bounds converted with the value carry the decimals that type each back as itself.
        limits.lo_decimals = r.shown_min_decimals;
        limits.hi_decimals = r.shown_max_decimals;
        limits.converted = true;
        limits.row = r.shown_row;
        limits.stored_lo = r.stored_min;
        limits.stored_hi = r.stored_max;
        return limits;
    }
    limits.lo_decimals = limits.hi_decimals = !real ? 0 : own ? own : REAL_DECIMALS;
    return limits;
}

bool Outside_shown_limits(const SHOWN_LIMITS& limits, double value)
{
    if (limits.converted) {
        const double tenths = Units_stored_tenths(value, limits.row);
        return ((limits.has & LIMIT_SHOWN_MIN) && tenths < limits.stored_lo) ||
               ((limits.has & LIMIT_SHOWN_MAX) && tenths > limits.stored_hi);
    }
    // Each limit as it is shown, at its decimals; a value is compared with it to within a
    // thousandth of its last decimal, so that a number typed as shown is never outside.
    const auto outside = [&](double bound, int32_t decimals, bool below) {
        const double step = std::pow(10.0, -decimals);
        const double shown = std::round(bound / step) * step;
        return below ? value < shown - step / 1000.0 : value > shown + step / 1000.0;
    };
    return ((limits.has & LIMIT_SHOWN_MIN) && outside(limits.lo, limits.lo_decimals, true)) ||
           ((limits.has & LIMIT_SHOWN_MAX) && outside(limits.hi, limits.hi_decimals, false));
}

bool Row_offers_choice(const FIELD_CTX& row, int32_t value)
{
    if ((row.display_kind != DKIND_LIST && row.display_kind != DKIND_LIST_CB) || !web_option_lists ||
        row.options == Build_device_type_options)
        return true;
    // The list is built as the page builds it, for this row alone.
    FIELD_CTX built = row;
    const uint8_t keep_request = in_xml_request;
    in_xml_request = 1;
    const int32_t lists = Build_row_option_lists(&built, 1, web_option_lists);
    in_xml_request = keep_request;
    if (lists < 1 || built.list_index == NO_OPTION_LIST)
        return true;
    const OPTION_LIST& list = web_option_lists[built.list_index];
    for (int32_t j = 0; j < list.count; ++j)
        if ((list.mapped ? list.values[j] : list.first + j) == value)
            return true;
    return false;
}

void Row_step_text(const FIELD_CTX& r, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    out[0] = '\0';
    if (r.display_kind == DKIND_INTEGER) {
        std::snprintf(out, size, "1");
        return;
    }
    if (r.display_kind != DKIND_FLOAT)
        return;
    // A parameter stores real numbers in tenths of its stored unit.
    constexpr double STORED_TENTH = 0.1;
    constexpr int32_t STEP_DIGITS = 4;   // significant digits of a converted step
    if ((r.shown_limits & LIMITS_SHOWN_SET) && Units_from_display_d(1.0, r.shown_row) != 1.0) {
        const double step = std::fabs(Units_to_display_d(STORED_TENTH, r.shown_row) - Units_to_display_d(0.0, r.shown_row));
        if (step > 0) {
            std::snprintf(out, size, "%.*g", static_cast<int>(STEP_DIGITS), step);
            return;
        }
    }
    constexpr int32_t REAL_DECIMALS = 1;
    const int32_t own = r.value_kind & ~VK_KIND_MASK;
    const int32_t decimals = (r.value_kind & VK_KIND_MASK) == VK_FLOAT && own ? own : REAL_DECIMALS;
    std::snprintf(out, size, "%.*f", static_cast<int>(decimals), std::pow(10.0, -decimals));
}

bool Row_shows_other_number(const FIELD_CTX& r, double typed)
{
    if (r.display_kind != DKIND_INTEGER && r.display_kind != DKIND_FLOAT)
        return false;
    const char* text = r.value_text;
    while (*text == ' ')
        ++text;
    char* end = nullptr;
    const double shown = std::strtod(text, &end);
    if (end == text)
        return false;
    while (*end == ' ')
        ++end;
    if (*end != '\0' || !std::isfinite(shown))
        return false;
    // Within a millionth of either is the same number ("100" typed is "100.0" shown).
    constexpr double SAME = 1e-6;
    return std::fabs(shown - typed) > SAME * std::fmax(1.0, std::fabs(typed));
}
