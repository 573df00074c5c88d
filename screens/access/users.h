// Users, access levels and the view lock.  A user logs in on the authorization dialog with an
// authorization code (7 codes, each granting level code number - 1) and an account code of that
// code; only one connection may be logged in at a time.  The view lock keeps the display on the
// view access portal until the view code or the day's service code is entered.
#pragma once
#include <cstdint>

// What was typed on the log-in dialog: [0] the authorization code, [1] the account code.
extern int32_t auth_code_entered[2];

// The day's service code of the view lock for a date (full year, month, day): a keyed hash of the
// date, 1 to 99999.
int32_t View_day_code(int32_t year, int32_t month, int32_t day);
// The code of the controller's current date.
int32_t View_day_code_today();

// Put members.
void Put_account_code();
void Put_auth_level_as_view_only();
void Check_auth_code_entered();
void Is_user_supervisor();
void Set_auth_code();
void Clear_auth_codes();
void Check_view_code_entered();
void Popup_Auth_Dialog();
// Init member.
void Init_auth_code();
// Get members.
void Get_auth_code_entered();
void Get_view_code_entered();

void Users_reset();
