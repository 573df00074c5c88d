// The MMI's real phrase and list tables, built from the phrase archive of the build, for suites
// and programs that check texts made of them (the tables install the text services the code
// below the MMI reads).  Needs the Mmi and flash libraries.
#pragma once
#include <cstdint>

#include "Mmi/mmistart.h"
#include "Mmi/phrases.h"
#include "flash/memfile.h"
#include "flash/unzipx.h"

inline int32_t Qz_read_lng_member(const uint8_t* archive, int32_t archive_size, const char* member,
                                  char* area, int32_t capacity)
{
    MEM_FILE zip, out;
    Mem_file_init(&zip, "lng.zip", const_cast<uint8_t*>(archive), archive_size, archive_size, MEM_STRICT);
    Mem_file_init(&out, "", reinterpret_cast<uint8_t*>(area), capacity, 0, MEM_CUT);
    int32_t files = 0;
    const int32_t rc = Unzip_extract(&zip, member, &out, 0, nullptr, &files, 0);
    return rc == ZIP_OK && files == 1 ? out.length : 0;
}

// Builds the MMI tables from the built-in archive.
inline void Qz_install_phrases()
{
    Mmi_set_lng_reader(Qz_read_lng_member);
    Mmi_build_tables();
}
