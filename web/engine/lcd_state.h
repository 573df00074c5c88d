// The working state that the MMI's open screen shares with the web row callbacks: the MMI
// selection `cur_dim`, the alarm-configuration list with its class and object, and the generic
// parameter list of a node.  The web's tab set-ups and row callbacks rebuild these for the
// object of the page, so the request cycle keeps a copy when a request starts and puts it back
// when the request ends: an LCD user on another object's screen keeps working on that object.
#pragma once

// Copies the state aside (the request cycle, before the handler runs).
void Web_lcd_state_save();
// Puts the copy back (after the handler); nothing when no copy was taken.
void Web_lcd_state_restore();
