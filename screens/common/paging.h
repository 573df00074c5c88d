// Paging and generic screen set-up: the rows per page of list screens, whether a screen has a next
// page, the per-page selection of the phone, network and printer screens, fields adapted to the
// condenser's control sensor, the reset of the screen list, the page counters' button functions
// and `RSORT`, the sort of the list builders.
#pragma once
#include <cstddef>
#include <cstdint>

// Init members: rows per page (each sets `flds_per_page` and nothing else).
void Set_per_page_to_2();
void Set_per_page_to_3();
void Set_per_page_to_4();
void Set_per_page_to_5();
void Set_per_page_to_6();
void Set_per_page_to_7();
void Set_per_page_to_8();
void Set_per_page_to_9();
void Set_per_page_to_10();
void Set_per_page_to_12();
void Set_per_page_to_15();
void Set_per_page_to_16();
// Not a member: the node lists' 13 rows.
void Set_per_page_to_13();
// Not a member: `wanted` rows per page, but no more than the shown screen holds (the highest row
// ordinal of its fields), so that no entry of a list falls between its pages.
void Set_per_page_held(int32_t wanted);

// Init members: next-page decisions.
void Stop_pg_dn_on_no_data();
void Stop_pg_dn_no_rxt();
void Set_pg_dn_comp_status();
void Allow_pg_dn_on_dump_sched();
void Set_03_0303_pg_dn();
void Set_03_0305_pg_dn();
void Init_02_1038();
void Init_02_1045();
void Update_sensor_and_pg_dn();

// Init members: per-page selection and field adaptation.
void Setup_phones();
void Setup_IP_address();
void Setup_printer();
void Update_sensor_type();
void Reset_list_fields();

// Button members.
void Clear_page_offset();
void Clear_page_num();
void Set_page_offset();
void ChkForParmChng();
void CancelClearBtnFocus();

// The page of the shown screen counted from its own first page in the page chain (1 on the first):
// a screen that pages onto itself after other pages of the chain (one page per compressor, seven
// pattern steps a page) numbers its own pages from 1 whatever came before it.
int32_t Screen_run_page();
// How many pages of the chain up to the shown one (it included) show `screen`.
int32_t Screen_chain_count(uint16_t screen);

// The clear button of the point-list screens has the focus.
extern uint8_t clearBtnHasFocus;

// Sorts `count` records of `size` bytes at `base` in place; compare (a, b) is negative when a
// belongs before b.  At most 50 ranges wait at any time: the smaller part of each partition is
// sorted first, so no input can need more.
using RSORT_COMPARE = int (*)(const void* a, const void* b);
void RSORT(void* base, int32_t count, size_t size, RSORT_COMPARE compare);
// The most ranges that waited during the last sort (for tests).
extern int32_t rsort_depth_used;

void Paging_reset();
