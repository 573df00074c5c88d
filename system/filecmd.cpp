#include "system/filecmd.h"

#include "flash/dirent.h"
#include "flash/fileio.h"
#include "flash/filetime.h"
#include "flash/unzipx.h"
#include "host/host_beneath.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "kernel/util.h"
#include "link/dbif.h"
#include "link/linkmsg.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int PATH_SIZE = 600;
constexpr int32_t MESSAGE_SECONDS = 5;
constexpr char TEMP_SUFFIX[] = ".fc~";

struct FCMD_OP {
    bool open;
    FILE_HANDLE fh;
    char path[PATH_SIZE];      // the target (a read's local file, a write's controller file)
    char temp[PATH_SIZE];      // written into until complete, then renamed over path
    DIR_STREAM* dir;
    bool writing;              // temp is being written
    bool set_time;
    uint32_t time;
    char carried[DIR_NAME_MAX + 1];   // a listing entry that did not fit the last part
    bool carry;
    int32_t blocks;
    uint32_t sent;             // data bytes sent or received so far
    uint16_t opener;           // the controller: the front end's address word and port
    int opener_port;
    bool peer;                 // the controller's side: the files are a peer's, in the device folder
};
FCMD_OP op;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
void Put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The record's first name, cut at its NUL or at the data's end.
void Name_in(const MSG_BUF* m, uint16_t length, int at, char* out, size_t size)
{
    size_t n = 0;
    while (FCMD_HEADER + at + static_cast<int>(n) < length && n + 1 < size &&
           m->payload[FCMD_HEADER + at + n] != '\0') {
        out[n] = static_cast<char>(m->payload[FCMD_HEADER + at + n]);
        ++n;
    }
    out[n] = '\0';
}

// A peer's name in the device-file folder: false when it is empty, would leave the folder or
// does not fit.  (Its levels are reached from the folder's descriptor: see Fcmd_server.)
bool Peer_path(const char* name, char* out)
{
    char clean[PATH_SIZE];
    std::snprintf(clean, sizeof clean, "%s", name);
    for (char* p = clean; *p; ++p)
        if (*p == '\\')
            *p = '/';
    if (!clean[0] || Name_escapes(clean))
        return false;
    const int n = std::snprintf(out, PATH_SIZE, "%s%s", device_file_dir, clean);
    return n > 0 && n < PATH_SIZE;
}

// The device-file folder, in which every file a peer names is reached from the folder's
// descriptor, never through a symbolic link (on its way or at its end), however the folder
// changes while an operation runs: 0, or -1 when the folder cannot be opened.
int Peer_folder(HOST_BENEATH* below)
{
    return Host_beneath_begin(below, device_file_dir[0] ? device_file_dir : ".");
}

void Message_phrase(MMI_ID id)
{
    Show_message_phrase(id);
    Set_message_timeout(MESSAGE_SECONDS);
}

// Opens an operation: 0, or FCE_BUSY when one is open (which is left as it is).
uint8_t Open(const char* trace, uint8_t state, MSG_BUF* m)
{
    Debug_print("%s\n", trace);
    m->payload[0] = state;
    if (op.open) {
        m->payload[1] = FCE_BUSY;
        return FCE_BUSY;
    }
    Fcmd_reset();
    op.open = true;
    return 0;
}

// Starts writing the target through a temporary file of its folder; false when the temporary
// file's name does not fit (nothing is touched then).
bool Begin_write(const char* path)
{
    std::snprintf(op.path, sizeof op.path, "%s", path);
    const int n = std::snprintf(op.temp, sizeof op.temp, "%s%s", path, TEMP_SUFFIX);
    if (n < 0 || n >= static_cast<int>(sizeof op.temp)) {
        op.temp[0] = '\0';
        return false;
    }
    File_unlink(op.temp);
    op.fh = File_create_trunc(op.temp, FILE_RDWR | FILE_BINARY);
    op.writing = op.fh >= 0;
    op.set_time = op.writing;
    return op.writing;
}

// Writes a received data block: the time first in the first block.  False on a bad length or a
// short write.
bool Write_block(const MSG_BUF* m, uint16_t length, bool* last)
{
    const uint32_t n = Get16(m->payload + 2);
    if (n > FCMD_DATA_MAX || FCMD_HEADER + n > length || op.fh < 0)
        return false;
    const uint8_t* data = m->payload + FCMD_HEADER;
    uint32_t skip = 0;
    if (op.blocks == 0) {
        if (n < FCMD_TIME_BYTES)
            return false;
        op.time = Get32(data);
        skip = FCMD_TIME_BYTES;
    }
    const int32_t count = static_cast<int32_t>(n - skip);
    if (count > 0 && File_write(op.fh, data + skip, count) != count)
        return false;
    ++op.blocks;
    *last = n < FCMD_DATA_MAX;
    return true;
}

// Reads the next block into the record: the time first in the first block.  n, or -1.
int32_t Read_block(MSG_BUF* m)
{
    uint8_t* data = m->payload + FCMD_HEADER;
    int32_t n = 0;
    if (op.blocks == 0) {
        Put32(data, op.time);
        n = FCMD_TIME_BYTES;
    }
    const int32_t got = op.fh >= 0 ? File_read(op.fh, data + n, FCMD_DATA_MAX - n) : -1;
    if (got < 0)
        return -1;
    n += got;
    ++op.blocks;
    Put16(m->payload + 2, static_cast<uint32_t>(n));
    m->length = static_cast<uint16_t>(FCMD_HEADER + n);
    return n;
}

const char* Base_name(const char* path)
{
    const char* b = std::strrchr(path, '/');
    return b ? b + 1 : path;
}

void Block_message(MMI_ID phrase, const char* name)
{
    char line[120];
    Format_text(line, sizeof line, "%s %d (%s)", Phrase_text(phrase), static_cast<int>(op.blocks), name);
    Show_message_line(line);
}

// Fills a listing part: the carried entry first, then entries while they fit.
void List_part(MSG_BUF* m)
{
    uint8_t* data = m->payload + FCMD_HEADER;
    uint32_t n = 0;
    bool full = false;
    if (op.carry) {
        const size_t len = std::strlen(op.carried) + 1;
        std::memcpy(data, op.carried, len);
        n = static_cast<uint32_t>(len);
        op.carry = false;
    }
    while (!full && op.dir) {
        DIR_ENTRY* e = Dir_read(op.dir);
        if (!e) {
            Dir_close(op.dir);
            op.dir = nullptr;
            break;
        }
        if ((e->attrib & FILE_ATTR_DIRECTORY) || std::strstr(e->d_name, TEMP_SUFFIX))
            continue;
        const size_t len = std::strlen(e->d_name) + 1;
        if (n + len > FCMD_DATA_MAX) {
            std::snprintf(op.carried, sizeof op.carried, "%s", e->d_name);
            op.carry = true;
            full = true;
            break;
        }
        std::memcpy(data + n, e->d_name, len);
        n += static_cast<uint32_t>(len);
    }
    m->payload[0] = op.carry || op.dir ? FC_DIR_PART : FC_DIR_LAST;
    Put16(m->payload + 2, n);
    m->length = static_cast<uint16_t>(FCMD_HEADER + n);
}

bool Final_state(uint8_t s)
{
    return s == FC_WRITE_DONE || s == FC_READ_LAST || s == FC_DIR_LAST || s == FC_DELETE_DONE ||
           s == FC_RENAME_DONE;
}
}  // namespace

void (*fcmd_file_sent_hook)() = nullptr;

bool Fcmd_busy() { return op.open; }

void Fcmd_reset()
{
    std::memset(&op, 0, sizeof op);
    op.fh = FILE_NO_HANDLE;
}

void Fcmd_close(uint8_t error)
{
    // A peer's file takes its place below the device-file folder only: while that folder cannot
    // be opened nothing there is renamed or removed.
    HOST_BENEATH below;
    const bool reachable = !(op.open && op.peer) || Peer_folder(&below) == 0;
    if (!reachable)
        error = FCE_CREATE;
    if (error != 0)
        PcPrintf("ERROR File operation terminated.\n");
    Dbif_sched_disarm(DBIF_SLOT_FILE);
    if (op.open) {
        if (op.fh >= 0)
            File_close(op.fh);
        if (op.dir)
            Dir_close(op.dir);
        if (op.writing && reachable) {
            if (error == 0 && File_rename_over(op.temp, op.path) == 0) {
                if (op.set_time && op.time != 0)
                    Set_file_time_unit(op.path, op.time);
            } else {
                File_unlink(op.temp);   // the old file stays as it was
            }
        }
    }
    Fcmd_reset();
    if (error != 0)
        Message_phrase(MPH_Operation_Failed);
}

void Fcmd_timeout()
{
    if (!op.open)
        return;
    Fcmd_close(FCE_TIMEOUT);
    PcPrintf("Operation failed   code %d\n", FCE_TIMEOUT);
}

int32_t Fcmd_client(MSG_BUF* m)
{
    Dbif_sched_arm(DBIF_SLOT_FILE);
    const uint16_t received = m->length;
    const bool start = (m->destination >> 8) == this_unit_addr;   // turned round: the sender
    m->length = 2;
    m->code = UMSG_FILECMD;
    uint8_t& state = m->payload[0];
    uint8_t& error = m->payload[1];
    const bool read = m->command == CMD_READ;
    const uint8_t s = state;
    bool send = false;
    auto To_controller = [&](uint16_t length) {
        m->destination = static_cast<uint16_t>(this_81_addr << 8 | DBIF_ID);
        m->source = static_cast<uint16_t>(this_unit_addr << 8 | DBIF_ID);
        Msg_set_port_mode(m, this_81_connport, 1);
        m->length = length;
        send = true;
    };
    // Start states come from this unit only, the others from the controller of an open operation.
    const bool start_state = s == FC_WRITE_46 || s == FC_READ_46 || s == FC_DIR_46 || s == FC_DELETE_46 ||
                             s == FC_RENAME_46;
    if (start_state != start)
        return 0;
    if (!start_state && !op.open)
        return 0;
    const bool listed = read ? (s == FC_IDLE_CLIENT || s == FC_READ_46 || s == FC_READ_DATA || s == FC_READ_LAST ||
                                s == FC_DIR_46 || s == FC_DIR_PART || s == FC_DIR_LAST)
                             : (m->command == CMD_WRITE || m->command == CMD_UNIT) &&
                                   (s == FC_IDLE_CLIENT || s == FC_WRITE_46 || s == FC_WRITE_NEXT ||
                                    s == FC_WRITE_DONE || s == FC_DELETE_46 || s == FC_DELETE_DONE ||
                                    s == FC_RENAME_46 || s == FC_RENAME_DONE);
    if (!listed) {
        state = FC_IDLE_CLIENT;
        error = FCE_STATE;
    } else if (s == FC_IDLE_CLIENT) {
        return 0;
    } else if (start_state) {
        char name[PATH_SIZE];
        Name_in(m, received, 0, name, sizeof name);
        static constexpr struct {
            uint8_t from, to;
            const char* trace;
        } STARTS[] = {{FC_WRITE_46, FC_WRITE_START, "FWRITE_46"}, {FC_READ_46, FC_READ_START, "FREAD_46"},
                      {FC_DIR_46, FC_DIR_START, "FDIR_46"}, {FC_DELETE_46, FC_DELETE_START, "FDELETE_46"},
                      {FC_RENAME_46, FC_RENAME_START, "FRENAME_46"}};
        for (const auto& st : STARTS) {
            if (st.from != s)
                continue;
            if (Open(st.trace, st.to, m) != 0) {
                // Refused without touching the open operation.
                PcPrintf("Operation failed   code %d\n", FCE_BUSY);
                Message_phrase(MPH_Operation_Failed);
                return 0;
            }
        }
        if (s == FC_WRITE_46 || s == FC_READ_46) {
            // A name with a folder part is a local path; the controller gets its last component.
            char local[PATH_SIZE];
            const bool has_dir = std::strpbrk(name, "/\\:") != nullptr;
            const int n = has_dir ? std::snprintf(local, sizeof local, "%s", name)
                                  : std::snprintf(local, sizeof local, "%s%s", device_file_dir, name);
            const bool fits = n > 0 && n < static_cast<int>(sizeof local);
            const char* last = name;
            for (const char* p = name; *p; ++p)
                if (*p == '/' || *p == '\\' || *p == ':')
                    last = p + 1;
            const size_t len = std::strlen(last);
            std::memmove(m->payload + FCMD_HEADER, last, len + 1);
            Put16(m->payload + 2, static_cast<uint32_t>(len + 1));
            To_controller(static_cast<uint16_t>(FCMD_HEADER + len + 1));
            if (!fits) {
                error = s == FC_WRITE_46 ? FCE_OPEN_LOCAL : FCE_CREATE;
            } else if (s == FC_WRITE_46) {
                PcPrintf("attempting to open %s\n", local);
                op.fh = File_open_mode(local, FILE_RDONLY | FILE_BINARY);
                if (op.fh < 0) {
                    error = FCE_OPEN_LOCAL;
                } else {
                    op.time = File_time_unit(local);
                    std::snprintf(op.path, sizeof op.path, "%s", local);
                    PcPrintf("open %s \n", local);
                }
            } else if (!Begin_write(local)) {
                error = FCE_CREATE;
            }
        } else {
            Put16(m->payload + 2, received > FCMD_HEADER ? received - FCMD_HEADER : 0u);
            To_controller(received);
        }
    } else if (s == FC_WRITE_NEXT) {
        state = FC_WRITE_DATA;
        if (error == 0) {
            if (Read_block(m) < 0) {
                Message_phrase(FPH_File_Error);
                error = FCE_READ_LOCAL;
            } else {
                Block_message(FPH_Writing_block, Base_name(op.path));
                To_controller(m->length);
            }
        }
    } else if (s == FC_READ_DATA || s == FC_READ_LAST) {
        if (error == 0) {
            bool last = false;
            const uint32_t n = Get16(m->payload + 2);
            if (s == FC_READ_LAST && n == 0 && op.blocks > 0) {
                last = true;
            } else if (!Write_block(m, received, &last)) {
                error = FCE_LENGTH;
            } else {
                Block_message(FPH_Reading_block, Base_name(op.path));
            }
            if (error == 0 && !last && s == FC_READ_DATA) {
                state = FC_READ_NEXT;
                m->payload[2] = m->payload[3] = 0;
                To_controller(FCMD_HEADER);
            } else if (error == 0 && s != FC_READ_LAST) {
                error = FCE_LENGTH;   // a short block that does not say it is the last
            }
        }
    } else if (s == FC_DIR_PART || s == FC_DIR_LAST) {
        if (error == 0) {
            const uint32_t n = Get16(m->payload + 2);
            PcPrintf("\nFiles\n");
            for (uint32_t i = 0; i < n && FCMD_HEADER + i < received;) {
                const char* name = reinterpret_cast<const char*>(m->payload + FCMD_HEADER + i);
                const size_t len = strnlen(name, n - i);
                PcPrintf("%.*s\n", static_cast<int>(len), name);
                i += static_cast<uint32_t>(len) + 1;
            }
            PcPrintf("\n");
            if (s == FC_DIR_PART) {
                state = FC_DIR_NEXT;
                m->payload[2] = m->payload[3] = 0;
                To_controller(FCMD_HEADER);
            }
        }
    }
    if (error != 0 || (!send && Final_state(state))) {
        // The files are in place before the result is told.
        if (error == 0) {
            Fcmd_close(0);
            PcPrintf("Operation successful\n");
            Message_phrase(FPH_Operation_Successful);
            if (s == FC_WRITE_DONE && fcmd_file_sent_hook)
                fcmd_file_sent_hook();
        } else {
            Fcmd_close(error);
            PcPrintf("Operation failed   code %d\n", error);
            state = FC_IDLE_SERVER;
        }
        return 0;
    }
    return send ? 1 : 0;
}

int32_t Fcmd_server(MSG_BUF* m)
{
    Dbif_sched_arm(DBIF_SLOT_FILE);
    HOST_BENEATH below;
    const bool in_folder = Peer_folder(&below) == 0;
    const uint16_t received = m->length;
    const uint16_t requester = m->destination;   // turned round: the front end's DBIF
    const int port = Msg_port(m);
    m->length = 2;
    m->code = UMSG_FILECMD_REPLY;
    uint8_t& state = m->payload[0];
    uint8_t& error = m->payload[1];
    const uint8_t s = state;
    const bool read = m->command == CMD_READ;
    const bool start_state = s == FC_WRITE_START || s == FC_READ_START || s == FC_DIR_START ||
                             s == FC_DELETE_START || s == FC_RENAME_START;
    // An open operation belongs to its opener.
    if (!start_state && (!op.open || op.opener != requester || op.opener_port != port))
        return 0;
    const bool listed = read ? (s == FC_IDLE_SERVER || s == FC_READ_START || s == FC_READ_NEXT ||
                                s == FC_DIR_START || s == FC_DIR_NEXT)
                             : m->command == CMD_WRITE &&
                                   (s == FC_IDLE_SERVER || s == FC_WRITE_START || s == FC_WRITE_DATA ||
                                    s == FC_DELETE_START || s == FC_RENAME_START);
    if (!listed) {
        state = FC_IDLE_SERVER;
        error = FCE_STATE;
    } else if (s == FC_IDLE_SERVER) {
        return 0;
    } else if (start_state) {
        static constexpr struct {
            uint8_t from, to;
            const char* trace;
        } STARTS[] = {{FC_WRITE_START, FC_WRITE_NEXT, "FWRITE_START"}, {FC_READ_START, FC_READ_DATA, "FREAD_START"},
                      {FC_DIR_START, FC_DIR_PART, "FDIR_START"}, {FC_DELETE_START, FC_DELETE_DONE, "FDELETE_START"},
                      {FC_RENAME_START, FC_RENAME_DONE, "FRENAME_START"}};
        for (const auto& st : STARTS)
            if (st.from == s && Open(st.trace, st.to, m) != 0) {
                // Another operation is open: refused, the open one runs on.
                Debug_print("Operation Failed   code %d\n", FCE_BUSY);
                m->payload[2] = m->payload[3] = 0;
                m->length = FCMD_HEADER;
                return 1;
            }
        op.opener = requester;
        op.opener_port = port;
        op.peer = true;
        char name[PATH_SIZE], path[PATH_SIZE];
        Name_in(m, received, 0, name, sizeof name);
        const bool ok = in_folder && Peer_path(name, path);
        if (s == FC_WRITE_START) {
            PcPrintf("Write file to %s \n", path);
            if (ok && Begin_write(path))
                PcPrintf("File created and opened\n");
            m->length = FCMD_HEADER;
        } else if (s == FC_READ_START) {
            op.fh = ok ? File_open_mode(path, FILE_RDONLY | FILE_BINARY) : FILE_NO_HANDLE;
            if (op.fh >= 0)
                op.time = File_time_unit(path);
            std::snprintf(op.path, sizeof op.path, "%s", path);
            const int32_t n = Read_block(m);
            if (n < 0)
                error = FCE_SOURCE;
            else if (n < FCMD_DATA_MAX)
                state = FC_READ_LAST;
        } else if (s == FC_DIR_START) {
            op.dir = in_folder ? Dir_open(device_file_dir[0] ? device_file_dir : ".") : nullptr;
            List_part(m);
        } else if (s == FC_DELETE_START) {
            if (ok)
                File_unlink(path);   // a missing file ends the same way
            m->length = FCMD_HEADER;
        } else {
            char name2[PATH_SIZE], path2[PATH_SIZE];
            Name_in(m, received, static_cast<int>(std::strlen(name)) + 1, name2, sizeof name2);
            if (ok && Peer_path(name2, path2)) {
                PcPrintf("Attempting to rename %s to %s\n", path, path2);
                File_rename(path, path2);
            }
            m->length = FCMD_HEADER;
        }
    } else if (s == FC_WRITE_DATA) {
        state = FC_WRITE_NEXT;
        bool last = false;
        if (!op.writing || !Write_block(m, received, &last))
            error = FCE_LENGTH;
        else if (last)
            state = FC_WRITE_DONE;
        m->payload[2] = m->payload[3] = 0;
        m->length = FCMD_HEADER;
    } else if (s == FC_READ_NEXT) {
        state = FC_READ_DATA;
        const int32_t n = Read_block(m);
        if (n < 0)
            error = FCE_SOURCE;
        else if (n < FCMD_DATA_MAX)
            state = FC_READ_LAST;
    } else if (s == FC_DIR_NEXT) {
        List_part(m);
    }
    if (error != 0) {
        PcPrintf("Operation Failed   code %d\n", error);
        Fcmd_close(error);
        state = FC_IDLE_CLIENT;
        return 0;
    }
    if (Final_state(state)) {
        PcPrintf("Operation succesful\n");
        Fcmd_close(0);
    }
    Debug_print("Sent msg %d\n", state);
    return 1;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "system/filecmd", Fcmd_reset};
}  // namespace
