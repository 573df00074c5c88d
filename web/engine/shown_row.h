// The rows a page request's tab shows, read back for a write: which tab a list request of a page's
// slot lists, the row that tab shows for a write and its text, and what an editable row offers
// (its choices, its number limits as shown).  Kept apart from the page requests so that a write,
// which reads the row before and after its store, asks only this module for it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "web/engine/page.h"

// The tab whose rows a list request of the page's slot `index` shows: the slot's own, or where
// the selection turned the page into an object's own page, that page's tab (its first when the
// slot is beyond its tabs: *reset).  Null for a slot that holds a sub-page or nothing.
const TAB_DEF* Xml_kr_listed_tab(const PAGE_DEF* page, int32_t index, bool* reset);
// Where a request's rows are read: the page, its tab slot and, on a screen of several pages, the
// page number ("page", below 0 read as 0).
struct SHOWN_PLACE {
    const PAGE_DEF* page;
    int32_t index;
    int32_t page_number;
};
// The text the request's tab shows for the row of want's parameter, indexes and put (of several,
// the one labelled `label`): its value, and a blank and its unit where it has one.  False when the
// tab shows no such row.
bool Xml_kr_shown_row_text(const SHOWN_PLACE& place, const FIELD_CTX& want, const char* label, char* out,
                           size_t size);
// The row itself, as the request's tab shows it (found as above), copied into *row; false when
// the tab shows no such row.  The tab's set-up runs first unless `setup_done` says the request's
// selection has had it already (write_list runs it once, before the put).
bool Xml_kr_shown_row(const SHOWN_PLACE& place, const FIELD_CTX& want, const char* label, bool setup_done,
                      FIELD_CTX* row);
// The token of the rows a page shows (web/engine/page.h): the digest `seed` (the page's object,
// Web_selection_token) goes on with each row's parameter, indexes, display kind, label and unit,
// never its value; rows that name nothing and show no label are left out.
uint32_t Xml_kr_rows_token(uint32_t seed, const FIELD_CTX* rows, int32_t n);
// The token of the page the request's tab shows now, its rows laid out as for
// Xml_kr_shown_row; false where the place lists no tab.
bool Xml_kr_shown_token(const SHOWN_PLACE& place, bool setup_done, uint32_t seed, uint32_t* token);
// The text a shown row gives its value: the value, and a blank and its unit where it has one.
void Row_shown_text(const FIELD_CTX& row, char* out, size_t size);

// An editable number row's limits in the unit and scale its value is shown in: those its get
// converted with the value, else a real number's tenths or an integer's own; `has` holds the
// LIMIT_SHOWN_* bits of the limits the row has (none also where no value could lie between
// them), `lo_decimals` and `hi_decimals` the decimals each is shown with.  Where the get
// converted them, `converted` is set with the unit row it converted by (`row`) and the limits in
// tenths of the stored unit (`stored_lo`, `stored_hi`).
struct SHOWN_LIMITS {
    double lo;
    double hi;
    uint8_t has;
    int32_t lo_decimals;
    int32_t hi_decimals;
    bool converted;
    int32_t row;
    int32_t stored_lo;
    int32_t stored_hi;
};
SHOWN_LIMITS Row_shown_limits(const FIELD_CTX& row);
// Whether a number typed in the row's shown unit lies outside the row's limits: where the get
// converted them, weighed as the put will store it (in the stored unit, rounded to its tenth)
// against the stored limits; else against the limits as shown, each at its shown decimals.
bool Outside_shown_limits(const SHOWN_LIMITS& limits, double value);
// Whether a choice row offers the value: one of the choices its list builds as a page shows them.
// True for a row whose choices the page does not list with the row (a device type, a row past the
// lists a page builds), since nothing then says what it offers.
bool Row_offers_choice(const FIELD_CTX& row, int32_t value);
// The step between the values an editable number row can store, in the unit and scale it is
// shown in, written into `out` ("" for a row that is no number): a whole number's 1, a real
// number's last shown decimal, and where the get converted the value, one stored tenth of the
// stored unit as the shown unit reads it (a tenth of a degree F is 0.05556 degrees C).
void Row_step_text(const FIELD_CTX& row, char* out, size_t size);
// Whether the value a number row shows differs from the number typed: the row's value text read
// as a number (false where the text is no number alone).
bool Row_shows_other_number(const FIELD_CTX& row, double typed);
