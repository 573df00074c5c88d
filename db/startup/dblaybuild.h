// The layout record's set-up: its build from the running build, the check of a stored image that
// fills it from the image, the scan of the flash image's change journal, and the set-up of the
// stored image header.  The record and its tables are in db/dblayout.h; the check finishes a heap
// operation cut short (db/dbheap.h) and reads the journal's records (db/startup/dbimage.h).
#pragma once

struct DB_STREAM;

// Sets the header fields a new stored database starts with (see the comments in dblaybuild.cpp).
void Sram_hdr_init(const DB_STREAM* stream, bool full);
// Fills dbparm from the running build and marks it the build's.
void Db_layout_build();
// Finds the journal's last record and fill position (build: the build's journal area).
void Dbfcache_scan(bool build);
// Fills dbparm from the stored image and compares it with the build: dbparm.cnt 0 when the
// image is unusable, dbparm.err the first finding (empty when the image is the build's).
void Db_check_stored_layout();
