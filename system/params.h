// The parameter file "params.p81" in the database folder: a selection of parameters saved and
// loaded back, on the controller and the front end alike (unit-link codes 902 and 903).
//
// The file is the unit title (at most 30 characters) and its NUL, then the database block stream
// of the selection in blocks of exactly 528 bytes, the last one padded with zeros.  A save writes
// the whole file at once, so a failed save keeps the old file; a load decodes the whole file once
// without storing anything before it stores the rows, so a damaged or cut file changes nothing.
// While the unit link is active the rows loaded go to the other units as global puts.
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"

constexpr const char* PARAMS_FILE_NAME = "params.p81";
constexpr int32_t PARAMS_BLOCK_LEN = 528;
constexpr int32_t PARAMS_DESC_MAX = 30;

// Code 902: the payload's list of parameter numbers (99 between two numbers: the defined rows
// between them) is saved.  Code 903: the file is loaded.  Both answer in the message: a text
// (length = text length + 1) and the DB_STATUS in the command/return code.  They return the
// text's length.
int32_t Params_save(MSG_BUF* msg);
int32_t Params_load(MSG_BUF* msg);
