// The copy screens: the list of objects that can take the configuration of the object the user
// came from (6854 "Generic Copy", 7014 "HVAC Generic Copy"), its marks, and the confirmed copy;
// the read or write choice of the configuration-file screen.
#pragma once
#include <cstdint>

// The kind of object the copy takes its configuration from (COPY_KIND), chosen by Copy_voz_qz2 from
// the screens on the stack.
extern int32_t copy_dev;

// Put members.
void Copy_voz_qz2();
void Set_generic_copy_check();
void Put_read_write_val();

// Init members.
void Init_copy_node_list();

void Copy_setup_reset();
