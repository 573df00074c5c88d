// What the build tools that make the built-in archives share: the archive written through the
// firmware's ZIP writer (flash/zipwrite.h) with one fixed time for every member, so that the same
// sources give the same bytes, and the archive as a C++ byte array.
#pragma once
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "flash/unzip.h"
#include "flash/zipwrite.h"

namespace zip_tool {

using MEMBERS = std::vector<std::pair<std::string, std::string>>;

inline bool Read_file(const std::string& path, std::string* out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out->append(buf, n);
    std::fclose(f);
    return true;
}

// Leaves an unchanged file alone, so that what depends on it is not rebuilt.
inline bool Write_file(const std::string& path, const std::string& data)
{
    std::string old;
    if (Read_file(path, &old) && old == data)
        return true;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

// The members deflated at `level` into a new archive at path, each dated `stamp` (seconds since
// 1970, taken as calendar time in UTC); the archive's bytes into *zip.  False on any failure.
inline bool Zip_members(const std::string& path, const MEMBERS& members, long stamp, int32_t level, std::string* zip)
{
    const std::string work = path + ".part";
    ZIP_WRITER* w = Zip_open2(work.c_str(), ZIP_OPEN_CREATE);
    if (!w)
        return false;
    std::time_t t = static_cast<std::time_t>(stamp);
    std::tm tm{};
    gmtime_r(&t, &tm);
    ZIP_FILE_INFO info{};
    info.date.year = static_cast<uint16_t>(tm.tm_year + 1900);
    info.date.month = static_cast<uint8_t>(tm.tm_mon + 1);
    info.date.day = static_cast<uint8_t>(tm.tm_mday);
    info.date.hour = static_cast<uint8_t>(tm.tm_hour);
    info.date.minute = static_cast<uint8_t>(tm.tm_min);
    info.date.second = static_cast<uint8_t>(tm.tm_sec);
    bool ok = true;
    for (const auto& [name, data] : members) {
        ok = ok && Zip_open_new_file_plain(w, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                           static_cast<int32_t>(ZIP_DEFLATED), level) == ZIP_OK;
        ok = ok && Zip_write(w, data.data(), static_cast<uint32_t>(data.size())) == ZIP_OK;
        ok = ok && Zip_close_file(w) == ZIP_OK;
    }
    ok = Zip_close(w, nullptr) == ZIP_OK && ok;
    zip->clear();
    ok = ok && Read_file(work, zip);
    std::remove(work.c_str());
    return ok && Write_file(path, *zip);
}

// The archive as a source: `const uint8_t NAME_data[]` and `const int32_t NAME_size`, after the
// header line and the include.
inline std::string Byte_array_source(const std::string& zip, const std::string& name, const std::string& header,
                                     const std::string& include)
{
    std::string out = header + "\n#include \"" + include + "\"\n\n" + "alignas(4) const uint8_t " + name + "_data[" +
                      std::to_string(zip.size()) + "] = {\n";
    char cell[8];
    for (size_t i = 0; i < zip.size(); ++i) {
        std::snprintf(cell, sizeof cell, "%u,", static_cast<unsigned char>(zip[i]));
        out += cell;
        if (i % 24 == 23)
            out += '\n';
    }
    out += "\n};\nconst int32_t " + name + "_size = " + std::to_string(zip.size()) + ";\n";
    return out;
}

}  // namespace zip_tool
