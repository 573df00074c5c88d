// Shared fixture of the flash tests: a fresh temporary directory per test, the in-memory file
// tables emptied, and small helpers for disk files and the committed ZIP fixtures.
#pragma once
#include "flash/fileio.h"
#include "flash/memfile.h"
#include "tests/support/fixture.h"

#include <cstdint>
#include <string>
#include <vector>

class FlashTest : public QzTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The path of a name inside the test's directory ("" for the directory itself, with "/").
    std::string Path(const std::string& name = "") const { return dir + "/" + name; }
    static void Write_file(const std::string& path, const std::string& bytes);
    static std::string Read_file(const std::string& path);
    static bool Exists(const std::string& path);
    // A committed fixture from tests/flash/data.
    static std::string Fixture(const std::string& name);

    std::string dir;
};

// An in-memory file over its own buffer (the record and the bytes live together).
struct MemBuf {
    explicit MemBuf(const std::string& bytes, int32_t capacity = -1, uint8_t overflow = MEM_STRICT,
                    const char* name = "mem");
    MemBuf(const MemBuf&) = delete;
    MemBuf& operator=(const MemBuf&) = delete;
    ~MemBuf();
    std::string Contents() const;   // the bytes in use
    std::vector<uint8_t> data;
    MEM_FILE mf;
};
