// The shared forms of the condition functions: the tests that list screens make of their rows.
// A condition takes no arguments and answers in one byte; the few that write something write only
// the next-page id of the working copy (ending the paging of a list) and `total_pages`.
#pragma once
#include <cstdint>

extern int32_t total_pages;   // pages of the list shown, set by the members that count them

// Ends the paging of the shown list: the page key then finds no further page.
void Cond_end_paging();
// Row count: the row of the field being decided is at most count.
uint8_t Cond_row_count(int32_t count);
// Paged row count: the row's entry across pages (row + (page - 1) x rows per page) is at most
// count; ends paging when the current page reaches the end of the list.
uint8_t Cond_paged_row_count(int32_t count);

// The condition of the shown screen's field at location, called with that field as the field
// being decided; false for a location the screen does not have.
bool Condition_true(int32_t location);

// Members of the condition table built on these forms.
uint8_t Number_of_leak_detectors();

void Condfn_reset();
