// qz817_varnexpeer: the stand-in field-reference tool as a program, for the program's tests.
// It listens at "Field Reference Dialog" and prints one line "code high size" per message it
// gets.  Commands on standard input, one a line:
//   link                  sends code 1 (the simulator answers and then sends its burst)
//   track 0|1             sends code 21 with that high word
//   goto SCREEN KIND N    sends code 41 with 4 bytes (screen id, kind character, index)
//   raw CODE BYTES        sends CODE with BYTES zero bytes
//   quit                  ends the program
// Each request prints "answer N" or "no answer".
//
// usage: qz817_varnexpeer [--target LCD81|LCD46] [--refuse N] [--hang N]
#include "host/host_copydata.h"
#include "tools/varnex_peer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <set>
#include <unistd.h>
#include <vector>

namespace {
std::set<int> watched;
void Watch(int fd, bool on)
{
    if (on)
        watched.insert(fd);
    else
        watched.erase(fd);
}

// Takes the answer by address: it is read only after the request returned.
void Report(bool ok, const uint32_t* answer)
{
    if (ok)
        std::printf("answer %u\n", *answer);
    else
        std::printf("no answer\n");
    std::fflush(stdout);
}

// Runs one command line; false at "quit".
bool Command(const char* target, char* line)
{
    char word[16] = "";
    if (std::sscanf(line, "%15s", word) != 1)
        return true;
    uint32_t answer = 0;
    if (std::strcmp(word, "quit") == 0)
        return false;
    if (std::strcmp(word, "link") == 0)
        Report(Varnex_peer_request(target, 1, 0, nullptr, 0, &answer), &answer);
    else if (std::strcmp(word, "track") == 0) {
        unsigned on = 0;
        std::sscanf(line, "%*s %u", &on);
        Report(Varnex_peer_request(target, 21, static_cast<uint16_t>(on), nullptr, 0, &answer), &answer);
    } else if (std::strcmp(word, "goto") == 0) {
        unsigned screen = 0, index = 0;
        char kind = 's';
        std::sscanf(line, "%*s %u %c %u", &screen, &kind, &index);
        const uint8_t b[4] = {static_cast<uint8_t>(screen), static_cast<uint8_t>(screen >> 8),
                              static_cast<uint8_t>(kind), static_cast<uint8_t>(index)};
        Report(Varnex_peer_request(target, 41, 0, b, sizeof b, &answer), &answer);
    } else if (std::strcmp(word, "raw") == 0) {
        unsigned code = 0, size = 0;
        std::sscanf(line, "%*s %u %u", &code, &size);
        if (size > 4096)
            size = 4096;
        const std::vector<uint8_t> b(size);
        Report(Varnex_peer_request(target, static_cast<uint16_t>(code), static_cast<uint16_t>(code >> 16), b.data(),
                                   size, &answer),
               &answer);
    } else {
        std::printf("unknown command %s\n", word);
        std::fflush(stdout);
    }
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    static VARNEX_PEER peer;
    const char* target = "LCD81";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--target") == 0 && i + 1 < argc)
            target = argv[++i];
        else if (std::strcmp(argv[i], "--refuse") == 0 && i + 1 < argc)
            peer.refuse_at = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--hang") == 0 && i + 1 < argc)
            peer.hang_at = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: qz817_varnexpeer [--target LCD81|LCD46] [--refuse N] [--hang N]\n");
            return 2;
        }
    }
    peer.print = true;
    Copydata_set_watcher(Watch);
    if (!Varnex_peer_start(&peer)) {
        std::fprintf(stderr, "qz817_varnexpeer: cannot listen as \"%s\"\n", VARNEX_PEER_NAME);
        return 1;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    char line[256];
    size_t have = 0;
    for (;;) {
        std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
        for (int fd : watched)
            fds.push_back({fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;
        for (size_t i = 1; i < fds.size(); ++i)
            if (fds[i].revents)
                Copydata_readable(fds[i].fd);
        if (!fds[0].revents)
            continue;
        const ssize_t n = ::read(STDIN_FILENO, line + have, sizeof line - 1 - have);
        if (n <= 0)
            break;
        have += static_cast<size_t>(n);
        line[have] = '\0';
        char* nl;
        while ((nl = std::strchr(line, '\n')) != nullptr) {
            *nl = '\0';
            if (!Command(target, line)) {
                Varnex_peer_stop();
                return 0;
            }
            have -= static_cast<size_t>(nl + 1 - line);
            std::memmove(line, nl + 1, have + 1);
        }
        if (have == sizeof line - 1)
            have = 0;   // an overlong line is dropped
    }
    Varnex_peer_stop();
    return 0;
}
