// What a full disk does to a write, for the suites of the programs' files: a file size limit
// that refuses every byte at or beyond it (the signal it raises ignored, so the write fails),
// and the names a folder holds (to see that nothing was left behind).
#pragma once
#include <algorithm>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

// Runs `work` with the process's files limited to `limit` bytes; returns what it returns.
template <class WORK>
auto With_disk_limit(size_t limit, WORK&& work)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit was{};
    getrlimit(RLIMIT_FSIZE, &was);
    rlimit lim = was;
    lim.rlim_cur = static_cast<rlim_t>(limit);
    setrlimit(RLIMIT_FSIZE, &lim);
    auto result = work();
    setrlimit(RLIMIT_FSIZE, &was);
    return result;
}

// The names in a folder, sorted.
inline std::vector<std::string> Folder_names(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
