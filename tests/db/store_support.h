// Fixture and helpers of the stored-database suites: a database of defaults with an empty heap
// and the build's layout, open for use; streams written record by record through the chained
// writer and read back through the chained reader.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "db/startup/dbstream.h"
#include "tests/support/db_fixture.h"

class StoreTest : public QzDbTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// One parameter record as the chained writer takes it: numbers for bytes and integers and
// tenths, texts, or records (as bytes in host order).
struct STREAM_REC {
    uint16_t pnum;
    uint8_t vtype;             // DB_BYTE, DB_WORD, DB_INT, DB_FLOAT, DB_STRING, DB_ARRAY
    uint8_t esize;             // texts and records
    std::vector<uint16_t> dims;
    std::vector<int32_t> nums;
    std::vector<std::string> texts;
    std::vector<std::vector<uint8_t>> arrays;
};

// The 13 header bytes of a stream of save type 2 of this build written on 2026-03-01 12:00.
std::vector<uint8_t> Stream_header(uint16_t count = 0);
// The stream of the records (header included), written in blocks of blen bytes.
std::vector<uint8_t> Write_records(const std::vector<STREAM_REC>& recs, int32_t blen = 4000);
// The records a chained reader of load type 2 delivers from a stream fed in blocks of blen
// bytes; *status gets the reader's last result.
std::vector<STREAM_REC> Read_records(const std::vector<uint8_t>& stream, int32_t blen = 1000, int32_t* status = nullptr);
// A whole stream of the database: prepare, then every block until the end.
std::vector<uint8_t> Save_stream(int32_t save_type, int32_t blen, const void* arg = nullptr);
// Loads a stream in blocks of blen bytes: the result of the last Db_load.
int32_t Load_stream(const std::vector<uint8_t>& stream, int32_t load_type, int32_t blen = 1000, void* arg = nullptr);
// Every stored byte of the database memory.
std::vector<uint8_t> Memory_image();
