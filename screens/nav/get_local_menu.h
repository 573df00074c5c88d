// Get members of the local (help) menu and the selection pop-up.
#pragma once

void Get_local_menu_choice();
void Get_selpop_title();
void Get_selpop_choice();
