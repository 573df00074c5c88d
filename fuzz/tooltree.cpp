/*
 * Holds one scratch folder per process, its path kept in tree_root. Fuzz_tree_start has to come
 * first, because writing and clearing build their paths from that string. Setup failures abort the
 * process.
 */
#include "fuzz/tooltree.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "Mmi/mmiboot.h"
#include "Mmi/mmistart.h"
#include "Mmi/phrases.h"
#include "flash/unzipx.h"
#include "host/host_msgbox.h"

namespace {
std::string tree_root;
constexpr const char* FOLDERS[] = {"DATABASE", "MMI", "WIN"};

int Quiet_box(HOST_WINDOW, uint32_t, const char*, const char*) { return IDOK; }

void Remove_tree() { std::filesystem::remove_all(tree_root); }
}  // namespace

const std::string& Fuzz_tree_start()
{
    if (!tree_root.empty())
        return tree_root;
    // mkdtemp replaces the X's in place, so this has to be a writable array.
    char dir[] = "/tmp/qz_fuzz_tools_XXXXXX";
    if (!mkdtemp(dir))
        std::abort();
    tree_root = dir;
    // Registered after tree_root is constructed, so it runs before that string is destroyed.
    std::atexit(Remove_tree);
    for (const char* f : FOLDERS)
        std::filesystem::create_directories(tree_root + "/" + f);
    if (chdir((tree_root + "/WIN").c_str()) != 0)
        std::abort();
    Host_set_message_box(Quiet_box);
    Mmi_set_lng_reader(Unzip_read_member);
    Mmi_build_tables();
    mmi_init_counter = 2;
    return tree_root;
}

void Fuzz_tree_write(const char* path, const unsigned char* data, size_t size)
{
    FILE* f = std::fopen((tree_root + "/" + path).c_str(), "wb");
    if (!f)
        std::abort();
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void Fuzz_tree_clear()
{
    // Deletes only what the folders hold; WIN itself must survive as the working directory.
    for (const char* folder : FOLDERS)
        for (const auto& entry : std::filesystem::directory_iterator(tree_root + "/" + folder))
            std::filesystem::remove_all(entry.path());
}
