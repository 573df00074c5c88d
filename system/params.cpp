#include "system/params.h"

#include "db/startup/dbload.h"
#include "db/startup/dbstream.h"
#include "db/startup/dbwrap.h"
#include "db_gen/pv.h"
#include "flash/fileio.h"
#include "host/host_console.h"
#include "host/host_paths.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/util.h"
#include "link/globalput.h"
#include "link/xfer.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr int32_t STATUS_FILE = DB_FILE;      // file trouble
constexpr int32_t STATUS_CUT = DB_LDFMT;      // a stream that does not end
constexpr int32_t MARK_EVERY = 10;
constexpr int32_t MARK_LINE = 40;
// Bytes of the parameter in transit while a load is checked.
constexpr uint32_t CHECK_DATA_MAX = 0x100000;

DB_STREAM params_stream;
unsigned char params_block[PARAMS_BLOCK_LEN];
uint16_t params_list[XFER_LIST_MAX + 1];
unsigned char check_data[CHECK_DATA_MAX];

// The stream, its block and the list are scratch of one call; cleared all the same.
void Params_reset()
{
    std::memset(&params_stream, 0, sizeof params_stream);
    std::memset(params_block, 0, sizeof params_block);
    std::memset(params_list, 0, sizeof params_list);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "system/params", Params_reset};

void Path(char* out, size_t size) { std::snprintf(out, size, "%s%s", szDbPath, PARAMS_FILE_NAME); }

// The progress mark of block k.
void Mark(int32_t k)
{
    PcPrintf("%s", k % MARK_LINE == 0 ? "|\n" : k % MARK_EVERY == 0 ? "|" : ".");
}

int32_t Answer(MSG_BUF* m, int32_t status, const char* text)
{
    const size_t n = strnlen(text, MSG_PAYLOAD_MAX - 1);
    std::memcpy(m->payload, text, n);
    m->payload[n] = '\0';
    m->length = static_cast<uint16_t>(n + 1);
    m->command = static_cast<uint8_t>(status);
    return static_cast<int32_t>(n);
}

// The file's stream: after the description and its NUL.  False for a file that cannot be read
// or whose description is longer than PARAMS_DESC_MAX.
bool Read_file(std::vector<unsigned char>* data, size_t* stream_at)
{
    char path[FILE_PATH_MAX + 16];
    Path(path, sizeof path);
    const FILE_HANDLE h = File_open_mode(path, FILE_RDONLY | FILE_BINARY);
    if (h < 0)
        return false;
    unsigned char buf[4096];
    int32_t n;
    while ((n = File_read(h, buf, sizeof buf)) > 0)
        data->insert(data->end(), buf, buf + n);
    File_close(h);
    if (n < 0 || data->empty())
        return false;
    const size_t scan = data->size() < PARAMS_DESC_MAX + 1 ? data->size() : PARAMS_DESC_MAX + 1;
    const void* nul = std::memchr(data->data(), 0, scan);
    if (!nul)
        return false;
    *stream_at = static_cast<size_t>(static_cast<const unsigned char*>(nul) - data->data()) + 1;
    return true;
}

// Runs the stream through a reader, a block at a time; `check` reads it into a chain record
// and stores nothing.  The status (1 complete), and the blocks read.
int32_t Run_stream(const std::vector<unsigned char>& data, size_t at, bool check, int32_t* blocks)
{
    DB_CHAIN_REC chain{};
    chain.data = check_data;
    chain.data_size = CHECK_DATA_MAX;
    int32_t st = Db_prepare_to_load(&params_stream, params_block, PARAMS_BLOCK_LEN, DB_LOAD_TRANSFER,
                                    check ? &chain : nullptr);
    if (st != DB_AOK)
        return st;
    *blocks = 0;
    st = DB_STREAM_MORE;
    while (st == DB_STREAM_MORE && at < data.size()) {
        const size_t n = data.size() - at < PARAMS_BLOCK_LEN ? data.size() - at : PARAMS_BLOCK_LEN;
        std::memset(params_block, 0, sizeof params_block);
        std::memcpy(params_block, data.data() + at, n);
        at += n;
        params_stream.data_len = static_cast<int32_t>(n);
        ++*blocks;
        while ((st = Db_load(&params_stream)) == DB_STREAM_CHAINED) {
        }
        if (!check)
            Mark(*blocks);
    }
    return st;
}
}  // namespace

int32_t Params_save(MSG_BUF* m)
{
    char text[120];
    uint16_t words[MSG_PAYLOAD_MAX / 2];
    const int count = Xfer_list_words(m, (m->destination >> 8) != this_unit_addr, words);
    const int n = Xfer_param_list(words, count, params_list + 1, XFER_LIST_MAX, nullptr);
    params_list[0] = static_cast<uint16_t>(n);
    if (n == 0)
        return Answer(m, CMD_UNIT, "Error: No valid parameters in DB_SAVE_PARAMS request list");
    DB_LOCK lock;
    int32_t st = Db_prepare_to_save(&params_stream, params_block, PARAMS_BLOCK_LEN, DB_SAVE_LIST, params_list);
    if (st != DB_AOK) {
        lock.Release();
        std::snprintf(text, sizeof text, "Error %d attempting DB_SAVE_PARAMS Db_prepare_to_save", st);
        return Answer(m, st, text);
    }
    PcPrintf("Saving %d parameter(s) to params.p81 (%d..%d):\n", n, params_list[1], params_list[n]);
    // The whole file is built first and written at once: a failed save keeps the old file.
    std::vector<unsigned char> file;
    char desc[PARAMS_DESC_MAX + 8] = {};
    Get_unit_name(desc);
    desc[PARAMS_DESC_MAX] = '\0';
    file.insert(file.end(), desc, desc + std::strlen(desc) + 1);
    int32_t blocks = 0;
    do {
        std::memset(params_block, 0, sizeof params_block);
        st = Db_save(&params_stream);
        if (st != DB_STREAM_MORE && st != DB_STREAM_DONE)
            break;
        // The last block's tail beyond the stream stays zero.
        file.insert(file.end(), params_block, params_block + PARAMS_BLOCK_LEN);
        Mark(++blocks);
    } while (st == DB_STREAM_MORE);
    PcPrintf("\n");
    lock.Release();
    if (st == DB_STREAM_DONE) {
        char path[FILE_PATH_MAX + 16];
        Path(path, sizeof path);
        st = File_replace(path, file.data(), static_cast<int32_t>(file.size())) ==
                     static_cast<int32_t>(file.size())
                 ? DB_AOK
                 : STATUS_FILE;
    }
    if (st == DB_AOK)
        std::snprintf(text, sizeof text, "params.p81 saved; blocks=%d\n", blocks);
    else
        std::snprintf(text, sizeof text, "Error %d attempting DB_SAVE_PARAMS", st);
    return Answer(m, st, text);
}

int32_t Params_load(MSG_BUF* m)
{
    char text[120];
    PcPrintf("Loading param(s) from params.p81:\n");
    std::vector<unsigned char> data;
    size_t at = 0;
    int32_t blocks = 0;
    int32_t st = DB_AOK;
    if (!Read_file(&data, &at)) {
        st = STATUS_FILE;
    } else {
        DB_LOCK lock;
        // Checked whole before anything is stored.
        st = Run_stream(data, at, true, &blocks);
        if (st == DB_STREAM_DONE)
            st = Run_stream(data, at, false, &blocks);
        lock.Release();
        if (st == DB_STREAM_MORE)
            st = STATUS_CUT;
        else if (st == DB_STREAM_DONE)
            st = DB_AOK;
    }
    PcPrintf("\n");
    if (st == DB_AOK && pv::syst_num_of_connected_units() >= 2) {
        // The other units get the loaded rows as global puts.
        for (int32_t r = 0; r < PARM_DEF_COUNT; ++r)
            if (db_load_mark[r])
                Glput_queue_row(r);
        Global_put_flush();
    }
    if (st == DB_AOK)
        std::snprintf(text, sizeof text, "params.p81 loaded; blocks=%d\n", blocks);
    else
        std::snprintf(text, sizeof text, "Error %d attempting DB_LOAD_PARAMS", st);
    return Answer(m, st, text);
}
