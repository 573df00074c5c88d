/*
 * Serves file operations on records whose bytes lie in buffers supplied by their users, with a
 * name table for lookup by path and a handle table for open records. An open puts the record in a
 * handle slot, and the handle maps back to it by its offset from a base number. Position, mode and
 * length live in the record itself, so its openers share them. Reads and writes bring a stray
 * length back within the capacity first, then move bytes, translating line ends in text mode.
 * Failures of the operations on records come back as -1 with errno set.
 */
#include "flash/memfile.h"
#include "host/host_reset.h"

#include <cerrno>
#include <cstring>

#include "flash/fileio.h"

namespace {
MEM_FILE* mem_files[MEM_FILE_MAX] = {};     // the name table
MEM_FILE* mem_handles[MEM_HANDLE_MAX] = {}; // the handle table
int32_t mem_opens[MEM_HANDLE_MAX] = {};     // opens of each slot not yet closed

bool Name_ok(const MEM_FILE* mf)
{
    // The terminator is looked for within the field first, so a name accepted here can be handled
    // as a string without running past the record.
    return std::memchr(mf->name, '\0', sizeof mf->name) != nullptr && Is_mem_file_path(mf->name);
}

bool Same_name(const MEM_FILE* mf, const char* path)
{
    return std::strncmp(mf->name, path, sizeof mf->name) == 0;
}

int32_t Fail(int code)
{
    errno = code;
    return -1;
}

// A length its user set outside 0..capacity is taken within it, so no access leaves the buffer.
void Clamp_length(MEM_FILE* mf)
{
    if (mf->length < 0)
        mf->length = 0;
    // A negative capacity counts as none and leaves the length at 0.
    if (mf->length > mf->capacity)
        mf->length = mf->capacity < 0 ? 0 : mf->capacity;
}
}

bool Is_mem_file_path(const char* path) { return path && path[0] == '&' && path[1] == ':'; }

void Mem_file_init(MEM_FILE* mf, const char* name, uint8_t* buffer, int32_t capacity,
                   int32_t length, uint8_t overflow)
{
    if (!mf)
        return;
    std::memset(mf, 0, sizeof *mf);
    mf->name[0] = '&';
    mf->name[1] = ':';
    // At most 279 characters go to offsets 2 to 280 of the 282-byte field; the last byte keeps the
    // zero from the memset and ends the name even when it was cut.
    if (name)
        std::strncpy(mf->name + 2, name, sizeof mf->name - 3);
    mf->buffer = buffer;
    mf->capacity = capacity < 0 ? 0 : capacity;
    mf->length = length < 0 ? 0 : (length > mf->capacity ? mf->capacity : length);
    mf->overflow = overflow;
}

int Mem_file_register(MEM_FILE* mf)
{
    if (!mf || !Name_ok(mf))
        return -1;
    int free_slot = -1;
    // The scan goes on past the first free slot, because the record may already stand in a later
    // one and must not be entered twice.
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
    // The slot is freed however many opens are still outstanding; their handle then finds no
    // record until the slot is used again.
    for (int i = 0; i < MEM_HANDLE_MAX; ++i)
        if (mem_handles[i] == mf) {
            mem_handles[i] = nullptr;
            mem_opens[i] = 0;
        }
}

MEM_FILE* Mem_file_find(const char* path)
{
    if (!Is_mem_file_path(path))
        return nullptr;
    // This compares addresses, not text: when two records carry the same name, passing one
    // record's own name field finds that very record. Only when both tables hold no such address
    // are the names compared, registered records before open ones.
    for (MEM_FILE* mf : mem_files)
        if (mf && mf->name == path)
            return mf;
    for (MEM_FILE* mf : mem_handles)
        if (mf && mf->name == path)
            return mf;
    for (MEM_FILE* mf : mem_files)
        if (mf && Same_name(mf, path))
            return mf;
    for (MEM_FILE* mf : mem_handles)
        if (mf && Same_name(mf, path))
            return mf;
    return nullptr;
}

int32_t Mem_file_open(MEM_FILE* mf, int32_t flags)
{
    if (!mf || !Name_ok(mf))
        return Fail(EINVAL);
    int slot = -1;
    for (int i = 0; i < MEM_HANDLE_MAX && slot < 0; ++i)
        if (mem_handles[i] == mf)
            slot = i;
    // A free slot is taken only when the first loop found none holding the record, so a record has
    // at most one slot and one handle.
    for (int i = 0; i < MEM_HANDLE_MAX && slot < 0; ++i)
        if (!mem_handles[i])
            slot = i;
    if (slot < 0)
        return Fail(EMFILE);
    mem_handles[slot] = mf;
    ++mem_opens[slot];
    // The position belongs to the record, so opening it again also rewinds it for whoever opened
    // it earlier.
    mf->position = 0;
    mf->binary = (flags & FILE_BINARY) ? 1 : 0;
    if (flags & FILE_TRUNC)
        mf->length = 0;
    return MEM_HANDLE_BASE + slot;
}

MEM_FILE* Mem_file_of_handle(int32_t handle)
{
    if (handle < MEM_HANDLE_BASE || handle >= MEM_HANDLE_BASE + MEM_HANDLE_MAX)
        return nullptr;
    return mem_handles[handle - MEM_HANDLE_BASE];
}

int32_t Mem_file_read(MEM_FILE* mf, void* dst, int32_t count)
{
    if (!mf || !mf->buffer || !dst || mf->position < 0 || count < 0)
        return Fail(EINVAL);
    char* out = static_cast<char*>(dst);
    Clamp_length(mf);
    for (;;) {
        if (mf->position >= mf->length || count == 0)
            return 0;
        const int32_t start = mf->position;
        int32_t n = mf->length - start;
        if (count < n)
            n = count;
        // The raw bytes are copied before any translation, so dst needs room for count bytes even
        // when fewer are returned.
        std::memcpy(out, mf->buffer + start, static_cast<size_t>(n));
        mf->position += n;
        if (mf->binary)
            return n;
        // A ^Z ends the text: the position stays on it, so every later read gives 0.
        const void* z = std::memchr(out, FILE_CTRL_Z, static_cast<size_t>(n));
        if (z) {
            // With a start of 10 and ^Z as the fifth byte copied, the position becomes 14 and n
            // becomes 4, the bytes before the mark.
            mf->position = start + static_cast<int32_t>(static_cast<const char*>(z) - out);
            n = mf->position - start;
        }
        // The byte after this piece is only looked at, not consumed, so that a CR at the very end
        // can be matched with an LF that the next read will fetch.
        const char following =
            !z && mf->position < mf->length ? static_cast<char>(mf->buffer[mf->position]) : 0;
        const int32_t kept = Text_crlf_to_lf(out, out + n, following);
        // Only a lone CR before its LF can leave nothing: the LF is read next instead of 0 being
        // taken for the end.
        if (kept > 0 || z)
            return kept;
    }
}

int32_t Mem_file_write(MEM_FILE* mf, const void* src, int32_t count)
{
    if (!mf)
        return Fail(EINVAL);
    // This case must come before the general check, which would refuse the missing buffer.
    if (!mf->buffer && mf->overflow != MEM_STRICT && mf->capacity == 0) {
        mf->overflow = MEM_CUT_DONE;   // a sink that only records that output was lost
        return 0;
    }
    if (!mf->buffer || !src || count < 0 || mf->position < 0 || mf->position > mf->capacity)
        return Fail(EINVAL);
    Clamp_length(mf);
    // A seek may have left the position beyond the valid bytes. With length 10 and position 14,
    // bytes 10 to 13 become zero, so old buffer contents do not show up in the gap.
    while (mf->length < mf->position && mf->length < mf->capacity)
        mf->buffer[mf->length++] = 0;
    const uint8_t* in = static_cast<const uint8_t*>(src);
    int32_t i = 0;
    if (mf->binary) {
        int32_t n = mf->capacity - mf->position;
        if (count < n)
            n = count;
        std::memcpy(mf->buffer + mf->position, in, static_cast<size_t>(n));
        mf->position += n;
        i = n;
    } else {
        // i counts source bytes while the position counts stored ones: "a\nb" stores four bytes
        // but returns 3.
        while (i < count && mf->position < mf->capacity) {
            if (in[i] == '\n') {
                mf->buffer[mf->position++] = '\r';
                if (mf->position >= mf->capacity)
                    break;   // the LF neither stored nor counted
            }
            mf->buffer[mf->position++] = in[i++];
        }
    }
    // The length only grows here; overwriting the middle keeps the bytes behind it.
    if (mf->length < mf->position)
        mf->length = mf->position;
    if (i < count) {
        if (mf->overflow != MEM_STRICT) {
            mf->overflow = MEM_CUT_DONE;
            return i;
        }
        return Fail(ENOSPC);
    }
    return i;
}

int32_t Mem_file_seek(MEM_FILE* mf, int32_t offset, int32_t origin)
{
    if (!mf)
        return Fail(EINVAL);
    int64_t base;
    switch (origin) {
    case FILE_SEEK_SET: base = 0; break;
    case FILE_SEEK_CUR: base = mf->position; break;
    case FILE_SEEK_END: Clamp_length(mf); base = mf->length; break;
    default: return Fail(EINVAL);
    }
    // The sum is made in 64 bits and then held to the 32-bit range, so a large offset cannot wrap
    // round into a valid position.
    int64_t p = base + offset;
    if (p < INT32_MIN)
        p = INT32_MIN;
    if (p > INT32_MAX)
        p = INT32_MAX;
    // The position is stored even when the seek is then refused, which is why reads and writes
    // check it again.
    mf->position = static_cast<int32_t>(p);
    if (p < 0 || p > mf->capacity)
        return Fail(EINVAL);
    return mf->position;
}

int32_t Mem_file_seek_extend(MEM_FILE* mf, int32_t position)
{
    if (!mf)
        return Fail(EINVAL);
    mf->position = position;
    if (position < 0 || position > mf->capacity || (!mf->buffer && position > 0))
        return Fail(EINVAL);
    Clamp_length(mf);
    // The check above keeps position within the capacity, so the zero fill ends inside the buffer.
    // A position below the length changes no bytes and does not shorten the file.
    while (mf->length < position)
        mf->buffer[mf->length++] = 0;
    return position;
}

int32_t Mem_file_close(MEM_FILE* mf)
{
    if (!mf)
        return Fail(EBADF);
    Clamp_length(mf);
    // The count drops only in the record's own slot; closing a record that is not open changes
    // neither table and still returns 0.
    for (int i = 0; i < MEM_HANDLE_MAX; ++i)
        if (mem_handles[i] == mf && --mem_opens[i] <= 0) {
            mem_handles[i] = nullptr;
            mem_opens[i] = 0;
        }
    return 0;
}

void Mem_file_reset()
{
    for (auto& slot : mem_files)
        slot = nullptr;
    for (int i = 0; i < MEM_HANDLE_MAX; ++i) {
        mem_handles[i] = nullptr;
        mem_opens[i] = 0;
    }
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "flash/memfile", Mem_file_reset};
}
