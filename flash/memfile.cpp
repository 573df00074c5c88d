#include "flash/memfile.h"

#include <cstring>

namespace {
MEM_FILE* mem_files[MEM_FILE_MAX] = {};

bool Name_ok(const MEM_FILE* mf)
{
    return std::memchr(mf->name, '\0', sizeof mf->name) != nullptr && Is_mem_file_path(mf->name);
}
}

bool Is_mem_file_path(const char* path) { return path && path[0] == '&' && path[1] == ':'; }

int Mem_file_register(MEM_FILE* mf)
{
    if (!mf || !Name_ok(mf))
        return -1;
    int free_slot = -1;
    for (int i = 0; i < MEM_FILE_MAX; ++i) {
        if (mem_files[i] == mf)
            return 0;
        if (!mem_files[i] && free_slot < 0)
            free_slot = i;
    }
    if (free_slot < 0)
        return -1;
    mem_files[free_slot] = mf;
    return 0;
}

void Mem_file_unregister(MEM_FILE* mf)
{
    for (auto& slot : mem_files)
        if (slot == mf)
            slot = nullptr;
}

MEM_FILE* Mem_file_find(const char* path)
{
    if (!Is_mem_file_path(path))
        return nullptr;
    for (MEM_FILE* mf : mem_files)
        if (mf && std::strncmp(mf->name, path, sizeof mf->name) == 0)
            return mf;
    return nullptr;
}

void Mem_file_reset()
{
    for (auto& slot : mem_files)
        slot = nullptr;
}
