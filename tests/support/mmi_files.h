// The MMI's file services as the program installs them (win/mmiservices.cpp), built on the file
// interface, for the suites, benchmarks and fuzz targets that link Mmi and flash: text files read
// line by line, file time, size and status, directory listings and deletes.
#pragma once
#include <cstdint>

#include "Mmi/mmisvc.h"
#include "flash/dirent.h"
#include "flash/fileio.h"
#include "flash/filetime.h"
#include "flash/textread.h"

inline int32_t Qz_text_file_lines(const char* path, MMI_LINE_FN fn, void* context)
{
    static TEXT_READER reader;
    const FILE_HANDLE h = File_open_mode(path, 0);
    if (h < 0)
        return -1;
    Text_reader_init(&reader, h, nullptr);
    while (Text_read_line(&reader) > 0 && fn(context, reader.line)) {
    }
    File_close(h);
    return 0;
}

// The file entries of the services record (the others stay null).
inline MMI_SERVICES Qz_mmi_file_services()
{
    MMI_SERVICES s{};
    s.text_file_lines = Qz_text_file_lines;
    s.file_time_unit = [](const char* p) { return File_time_unit(p); };
    s.file_size = [](const char* p) { return File_size(p); };
    s.file_stat = [](const char* p, uint32_t* t, int32_t* size) { return File_stat_info(p, t, size); };
    s.file_unlink = [](const char* p) { return File_unlink(p); };
    s.dir_open = [](const char* p) -> void* { return Dir_open(p); };
    s.dir_read = [](void* d) -> const char* {
        const DIR_ENTRY* e = Dir_read(static_cast<DIR_STREAM*>(d));
        return e ? e->d_name : nullptr;
    };
    s.dir_close = [](void* d) { Dir_close(static_cast<DIR_STREAM*>(d)); };
    return s;
}
