// Put callbacks of the web rows of the user list and the unit's own commands (the contract of
// web/engine/item_callbacks.h; a refusal stores nothing and reports 6).
#pragma once
#include "web/engine/page.h"

// Deletes user index2 (1 to the count): the later users move down one place, the freed last
// place gets the default user ("Name", 93516, level 2, language 0) and the count drops by one.
int32_t Put_user_delete(FIELD_CTX* f);
// The test alarm's action: refused while the test alarm runs or for a value above 8.
int32_t Put_test_alarm_action(FIELD_CTX* f);
// The audit entry of a unit reset asked for from the browser.
int32_t Announce_unit_reset(FIELD_CTX* f);
// Clears the file error flag.
int32_t Clear_file_error(FIELD_CTX* f);
// Deletes a user web page (entry index2 of the web-file listing, read again, when ival is set):
// only files of the web folder are deleted; an entry past the listing is refused.
int32_t Delete_user_html_file(FIELD_CTX* f);
// The delete button of an entry of the controller's file listing (ival set): the listing is read
// again and entry index2 of it is deleted from the device directory; an entry past the listing,
// or a file that is not in the directory (only in the built-in archive), is refused (6) and
// nothing is removed.  ival 0 asks nothing.
int32_t Delete_node_dir_file(FIELD_CTX* f);
