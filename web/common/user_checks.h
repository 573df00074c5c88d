// Web users and the audit of web changes: the two user checks a request that changes something
// makes before it changes it, the audit entries of web changes, and the login request.
//
// A user's level word is row << 8 | place (db/authcode.h): row 1 is the highest authority.  Each
// changing request compares the level with its own threshold and refuses with error 15; an
// admitted request stores the level in `xml_auth` and audits each change it makes, marked
// " (via Web/XML)" and with the connection origin 4 (web).
//
// Every lookup of an account and code, by the checks and by getauth, is made under the guessing
// limit of http/loginlimit.h: within a pause after wrong codes, or for a page of another site,
// the user is not found without the table being read.
#pragma once
#include <cstdint>

#include "http/xmlkey.h"

// The level word of no user for Xml_check_user.
constexpr uint16_t WEB_USER_NONE = 0xFFFF;
// Thresholds of the changing requests.
constexpr uint16_t WEB_LEVEL_ROWS_1_TO_6 = 0x0700;   // level not 0 and below: rows 1 to 6
constexpr uint16_t WEB_LEVEL_ROW_1_MAX = 0x01FF;     // level not above: row 1
// The connection origin of a change made through the web.
constexpr int32_t WEB_CONNECT_ORIGIN = 4;
// The request's user from "acct" and "auth", or "user" and "password" ("acct"/"auth" win where
// both are given), or, when the request names no user at all, its log-in session's user
// (http/websession.h): its level word, WEB_USER_NONE when neither pair is complete (or a part of
// one is given), or the user is not in the table.  A found user sets web_user_index to 0.
uint16_t Xml_check_user(const XML_ARG* args);
// The level word of "acct" and "auth" alone, or of the session's user when the request names no
// user at all: 0 when either is missing (nothing stored), else the table's answer (0 when not
// found), also stored in syst_xml_auth_acct_level.
uint16_t Xml_check_auth_level(const XML_NODE* root, const XML_ARG* args);
// One audit entry of a web change: the subject with " (via Web/XML)", then the detail, each row
// cut to 40 characters; the entry names the user of row and place and the web origin.  Both
// texts are in the code page.
void Xml_audit_change(const char* detail, const char* subject, int32_t row, int32_t place);
// One audit entry of up to five texts (empty ones skipped) with the web origin; when the request's
// user check found its user, the entry names that user (the level in xml_auth).
void Xml_audit_user_change(const char* t1, const char* t2, const char* t3, const char* t4, const char* t5);

// The user checks' invariant: the guessing limit's tracks sound (Web_login_sane); the request's
// web user (`web_user_index`) found (0) or none (XML_NO_USER); and the level word kept for the
// audit (`xml_auth`) 0 before any check admitted a user, else the level of a user the table can
// hold (row 1 to AUTH_ROWS, place 1 to AUTH_ACCOUNT_PLACES).  Asserted (host/host_assert.h) after
// each check and before each audit entry names the user.
bool Web_user_sane();

// getauth: the row and place of an account and access code, and the row's name; within a pause
// after wrong codes it fails with XE_LOGIN_PAUSED.  A right code opens a log-in session (its cookie
// goes with the reply), and gives the browser a device cookie for the account where it has none;
// into a table full of other users' sessions it fails with XE_FAILED and the reason.  Without a user it answers for the request's session: the same elements
// after an "acct" element with the session's account, or authorization 0 without a session.
uint8_t Xml_getauth(XML_NODE* root, XML_ARG* args);
