// Services built on the block stream: re-encoding a database file into a memory image, saving the
// database into a memory buffer behind a description, the name and description of the last
// loaded database file, the default name of a new database file, and the unit's title.
#pragma once
#include <cstddef>
#include <cstdint>

// An open file read block by block: read gives the bytes read (0 at the end, negative on error).
struct DB_FILE_READER {
    int32_t (*read)(void* ctx, void* dst, int32_t count);
    void* ctx;
};

// Block length of database files.
constexpr int32_t DB_FILE_BLOCK = 1000;
// Block length of memory images, the unit link and the backup and staging files.
constexpr int32_t DB_LINK_BLOCK = 528;
// Characters of a database file's description.
constexpr int32_t DB_DESC_LEN = 30;
// Bytes of the unit title (30 characters and the terminator).
constexpr int32_t DB_UNIT_NAME_SIZE = 31;

// The byte handed to a stream reader as a short last block when a file ends just behind a full
// block while the reader still wants bytes.  The reader keeps the last bytes of a full block back
// until it knows whether more follow; this escape, which no stream can end on, makes the block
// before it the last one, so a stream that really ended there finishes and a cut one is refused.
constexpr unsigned char DB_STREAM_END_PROBE = 0x7F;
// The length to hand a stream reader for a block of `got` bytes read from a file into `block`
// (0 when the file has ended): `got`, or at the end of the file 1 with DB_STREAM_END_PROBE put
// into block[0].
int32_t Db_file_block_len(unsigned char* block, int32_t got);

// Re-encodes the stream of a file (positioned at its first block) into a memory image of at most
// *image_len bytes; *image_len becomes the image's length (0 on failure).  AOK; BUFLEN when the
// image is too small; LDFMT for a bad stream or one that ends before its end marker; FILE when
// the file cannot be read; a preparation's status.
int32_t Db_file_to_image(const DB_FILE_READER* file, unsigned char* image, int32_t* image_len, int32_t load_type);
// Saves the database (save type 1) behind its description into buf: the bytes written, 0 when
// the buffer is too small, the stop flag was set or the save could not start.  With a progress
// phrase id the block number is shown on the start-up progress line (id 1: the storing phrase).
int32_t Db_save_to_memory(unsigned char* buf, int32_t size, const volatile int32_t* stop, int32_t phrase_id,
                          const char* description);
// Records the name (8 characters) and description (30) of the last loaded database file in the
// stored header, double-byte safe, zero-padded.
void Db_set_file_name(const char* name, const char* description);
// "%02d%c%c%04d.S81" of the year in the century, the base-36 digits of the month and the day,
// and syst_current_time, for example "26C91405.S81"; returns out.
char* Db_default_file_name(char* out, size_t size);
// '0'-'9' for 0-9, 'A'-'Z' for 10-35, '_' above.
char Base36_digit(int32_t value);
// The unit's title from the store and unit names (see dbwrap.cpp), at most 30 characters.
void Get_unit_name(char* out);

// Phrase id of "Storing database block %d", shown with the block number on the start-up
// progress line (db_startup_services.progress_phrase).
constexpr int32_t DB_PHRASE_STORING_BLOCK = 3401;
