// The web user screens: the authorization levels (their count, names and access bits) and the
// web users (count, name, password, level, browser language, remove command).  Both show only
// to an MMI user whose level grants the user pages, never while a web request is handled, so
// no reply carries a password.
#pragma once
#include <cstdint>

#include "web/engine/dynamic_screens.h"

// Dynamic screen types of these builders.
constexpr int32_t DYN_AUTH_LEVEL_LIST = 514;
constexpr int32_t DYN_WEB_USER_LIST = 515;

// The access bit of a level that opens the user and level screens.
constexpr uint32_t WEB_ACCESS_USERS = 2;

// The callbacks of these rows, owned by the screens that edit the user table and installed at
// start (one row of the install table); while none is installed the remove rows have no put and
// the level rows no choices.
struct WEB_USER_ROW_CALLBACKS {
    ITEM_PUT_FN user_delete;
    ITEM_LIST_FN level_options;   // the names of the levels a user may be given
};
extern WEB_USER_ROW_CALLBACKS web_user_row_callbacks;
void Web_set_user_row_callbacks(const WEB_USER_ROW_CALLBACKS& callbacks);

// The access bits of the current MMI user: 0 while a web request is handled; otherwise the bits
// of the level that syst_auth_level (0-based) holds for this unit connection, 0 for a level
// outside the level table.
uint32_t Web_user_access_bits();

// Builders of types 514 and 515 (row count; 0 gives the placeholder row).
int32_t Dyn_auth_level_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                            int32_t extra_b);
int32_t Dyn_web_user_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                          int32_t extra_b);

// The dynamic screens of these builders, by type (collected into the engine's dispatch table by
// the build, tools/gen_pages.py --builders).
inline constexpr DYN_BUILDER_ROW USER_DYN_ROWS[] = {
    {DYN_AUTH_LEVEL_LIST, DYN_AUTH_LEVEL_LIST, Dyn_auth_level_list},
    {DYN_WEB_USER_LIST, DYN_WEB_USER_LIST, Dyn_web_user_list},
};
