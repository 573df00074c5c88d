/*
 * Gives each flash test its own directory and removes it afterwards, and wraps a byte vector as an
 * in-memory file. SetUp must succeed before Path is of use, since it fills dir. TearDown deletes
 * the directory and resets the in-memory file tables before the base class finishes.
 */
#include "tests/flash/flash_test.h"

#include "flash/unzipx.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

void FlashTest::SetUp()
{
    QzTest::SetUp();
    char tmpl[] = "/tmp/qz_flash_XXXXXX";
    // mkdtemp writes the final name into tmpl, so this must be a writable array and is copied to
    // dir only afterwards.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
}

void FlashTest::TearDown()
{
    std::error_code ec;
    // Read-only files and directories inside are removed too.
    for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir, ec);
    Mem_file_reset();
    QzTest::TearDown();
}

void FlashTest::Write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

std::string FlashTest::Read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool FlashTest::Exists(const std::string& path)
{
    std::error_code ec;
    // Does not follow links, so a link whose target is gone still exists.
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found &&
           !ec;
}

std::string FlashTest::Fixture(const std::string& name)
{
    return Read_file(std::string(QZ_FLASH_DATA) + "/" + name);
}

MemBuf::MemBuf(const std::string& bytes, int32_t capacity, uint8_t overflow, const char* name)
{
    // A negative capacity means an exact fit; longer input is cut to the capacity.
    const size_t cap = capacity < 0 ? bytes.size() : static_cast<size_t>(capacity);
    data.assign(cap + 1, 0xEE);   // one guard byte beyond the capacity
    std::copy(bytes.begin(), bytes.begin() + std::min(bytes.size(), cap), data.begin());
    Mem_file_init(&mf, name, data.data(), static_cast<int32_t>(cap),
                  static_cast<int32_t>(std::min(bytes.size(), cap)), overflow);
}

// Unregisters the record while its buffer is still alive.
MemBuf::~MemBuf() { Mem_file_unregister(&mf); }

std::string MemBuf::Contents() const
{
    return std::string(reinterpret_cast<const char*>(data.data()),
                       static_cast<size_t>(std::max(mf.length, 0)));
}
