#include "http/xmldoc.h"

#include "kernel/rawmem.h"
#include "kernel/util.h"
#include "host/host_reset.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <new>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {
char* xml_nil[] = {nullptr};   // the shared empty attribute list
char xml_empty[] = "";         // the shared empty text

// Texts of the five built-in entities and of the type markers.
char ent_lt[] = "lt;", ent_lt_r[] = "&#60;";
char ent_gt[] = "gt;", ent_gt_r[] = "&#62;";
char ent_quot[] = "quot;", ent_quot_r[] = "&#34;";
char ent_apos[] = "apos;", ent_apos_r[] = "&#39;";
char ent_amp[] = "amp;", ent_amp_r[] = "&#38;";
constexpr int BUILTIN_ENTITIES = 5;
char type_cdata[] = " ";
char type_other[] = "*";

// Decoding types.
constexpr char DEC_TEXT = '&';
constexpr char DEC_CDATA = 'c';
constexpr char DEC_ATTR = ' ';
constexpr char DEC_ATTR_OTHER = '*';
constexpr char DEC_ENTITY = '%';

// Bounds on what outside text may make the parser do.
constexpr int32_t EXPANSION_BUDGET = 4 * 1024 * 1024;   // replacement bytes per document
constexpr int EXPANSION_DEPTH = 32;                      // entities inside entities
constexpr int DECLARATIONS_MAX = 256;                    // entities, and default attributes
constexpr int INSTRUCTIONS_MAX = 1024;                   // processing instructions

// Output buffers of the writer and of the UTF-16 conversion grow in these steps.
constexpr size_t GROW_STEP = 81920;

// Code points of UTF-8 and UTF-16.
constexpr uint32_t UNICODE_LAST = 0x10FFFF;
constexpr uint32_t SURROGATE_FIRST = 0xD800;      // high surrogates up to the low ones
constexpr uint32_t LOW_SURROGATE_FIRST = 0xDC00;
constexpr uint32_t SURROGATE_LAST = 0xDFFF;
constexpr uint32_t REPLACEMENT_CHARACTER = 0xFFFD;
// Attributes of one start tag gathered on the parser's stack.
constexpr size_t LOCAL_PAIRS = 32;

const char XML_DECLARATION[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// Sets of bytes that stop a run of plain bytes.
struct BYTE_SET {
    bool has[256];
    bool operator()(char c) const { return has[static_cast<unsigned char>(c)]; }
};
constexpr BYTE_SET Byte_set(const char* chars)
{
    BYTE_SET set{};
    for (; *chars; ++chars)
        set.has[static_cast<unsigned char>(*chars)] = true;
    return set;
}
constexpr BYTE_SET DECODE_STOPS_CDATA = Byte_set("\r");
constexpr BYTE_SET DECODE_STOPS_TEXT = Byte_set("&\r");
constexpr BYTE_SET DECODE_STOPS_ATTR = Byte_set("&\t\n\r");
constexpr BYTE_SET DECODE_STOPS_ENTITY = Byte_set("&%\r");
constexpr BYTE_SET ESCAPE_TEXT = Byte_set("&<>\r");
constexpr BYTE_SET ESCAPE_ATTR = Byte_set("&<>\"\n\t\r");

bool Is_ws(char c) { return c == '\t' || c == '\r' || c == '\n' || c == ' '; }
bool Is_name_start(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 128;
}
// The skip after a construct passes white space and control characters; bytes of 128 and above
// are taken as printing characters.
bool Is_nonprinting(unsigned char c) { return c <= ' ' || c == 127; }

XML_DOC* Doc_of(const XML_NODE* x)
{
    while (x->parent)
        x = x->parent;
    return reinterpret_cast<XML_DOC*>(const_cast<XML_NODE*>(x));
}

void Record_error(XML_DOC* doc, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Record_error(XML_DOC* doc, const char* format, ...)
{
    if (doc->err[0])
        return;   // the first error is the one that counts
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(doc->err, sizeof doc->err, format, ap);
    va_end(ap);
    if (!doc->err[0])
        doc->err[0] = '?';
}

// ---- The document's memory ------------------------------------------------------------------------

// Blocks are 8-aligned (pointers are the widest fields) and start with their room, so that the
// block handed out last can grow in place and any block can be copied when it grows.
constexpr size_t BLOCK_ALIGN = 8;
constexpr size_t BLOCK_HEAD = sizeof(size_t);
// A region begins with the link to the region before and its own size.
constexpr size_t REGION_HEAD = 2 * sizeof(char*);
// The shared first region (the request being handled), and the first region of any other
// document that lives at the same time (the version file read during a request).
constexpr size_t SHARED_REGION_SIZE = 64 * 1024;
constexpr size_t OWN_REGION_SIZE = 8 * 1024;
// Each further region is at least as large as all before it together.
constexpr size_t REGION_MIN = 16 * 1024;
static_assert(sizeof(XML_DOC) + BLOCK_ALIGN <= OWN_REGION_SIZE, "a first region holds the record");
static_assert(alignof(XML_DOC) <= 16 && BLOCK_HEAD % BLOCK_ALIGN == 0 && REGION_HEAD % BLOCK_ALIGN == 0);

#if defined(__SANITIZE_ADDRESS__)
// Under the address checker the free part of a region and a gap after each block are marked
// unaddressable, so an element or text read or written past its end is caught as on the heap.
constexpr size_t RED_ZONE = 16;
void Poison(const void* p, size_t n) { __asan_poison_memory_region(p, n); }
void Unpoison(const void* p, size_t n) { __asan_unpoison_memory_region(p, n); }
#else
constexpr size_t RED_ZONE = 0;
void Poison(const void*, size_t) {}
void Unpoison(const void*, size_t) {}
#endif

alignas(16) char shared_region[SHARED_REGION_SIZE];
// Whether a document holds the shared region (taken and given back on whatever thread parses).
std::atomic<bool> shared_taken{false};

// A document still holding the shared region at a reset was dropped: the next one takes it.
void Xml_doc_reset() { shared_taken.store(false); }
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "http/xmldoc", Xml_doc_reset};

size_t Round_up(size_t n) { return (n + BLOCK_ALIGN - 1) & ~(BLOCK_ALIGN - 1); }

size_t Room_of(const char* p)
{
    size_t room;
    std::memcpy(&room, p - BLOCK_HEAD, sizeof room);
    return room;
}

// A further region with room for a step of `need` bytes; false (the document marked exhausted,
// the reason recorded) when the bound is reached or memory runs out.
bool Arena_grow(XML_DOC* doc, size_t need)
{
    XML_ARENA& a = doc->arena;
    const size_t left = XML_DOC_MEMORY_MAX - a.taken;
    if (need > left || REGION_HEAD > left - need) {
        a.exhausted = true;
        Record_error(doc, "document larger than %zu bytes", XML_DOC_MEMORY_MAX);
        return false;
    }
    size_t size = a.taken > REGION_MIN ? a.taken : REGION_MIN;
    if (size < REGION_HEAD + need)
        size = REGION_HEAD + need;
    if (size > left)
        size = left;
    auto* region = static_cast<char*>(Malloc_32_unfilled(XML_MEM_TAG, size));
    if (!region) {
        a.exhausted = true;
        Record_error(doc, "out of memory");
        return false;
    }
    std::memcpy(region, &a.regions, sizeof(char*));
    std::memcpy(region + sizeof(char*), &size, sizeof size);
    Poison(region + REGION_HEAD, size - REGION_HEAD);
    a.regions = region;
    a.at = region + REGION_HEAD;
    a.end = region + size;
    a.last = nullptr;
    a.taken += size;
    return true;
}

// n bytes of the document's memory, cleared when `clear`; none when it is spent.
void* Mem_take(XML_DOC* doc, size_t n, bool clear)
{
    XML_ARENA& a = doc->arena;
    if (n > XML_DOC_MEMORY_MAX) {
        a.exhausted = true;
        Record_error(doc, "document larger than %zu bytes", XML_DOC_MEMORY_MAX);
        return nullptr;
    }
    const size_t room = Round_up(n ? n : 1);
    const size_t step = BLOCK_HEAD + room + RED_ZONE;
    if (step > static_cast<size_t>(a.end - a.at) && !Arena_grow(doc, step))
        return nullptr;
    char* head = a.at;
    Unpoison(head, BLOCK_HEAD + room);
    std::memcpy(head, &room, sizeof room);
    char* p = head + BLOCK_HEAD;
    a.at += step;
    a.last = p;
    if (clear)
        std::memset(p, 0, room);
    return p;
}

void* Mem(XML_DOC* doc, size_t n) { return Mem_take(doc, n, true); }
// A block the caller writes whole: not cleared first.
void* Mem_unfilled(XML_DOC* doc, size_t n) { return Mem_take(doc, n, false); }

// Gives a block back: the block handed out last returns to the free part; others stay until
// the document is released.
void Mem_release(XML_DOC* doc, void* block)
{
    XML_ARENA& a = doc->arena;
    if (!block || block != a.last)
        return;
    char* head = static_cast<char*>(block) - BLOCK_HEAD;
    Poison(head, static_cast<size_t>(a.at - head));
    a.at = head;
    a.last = nullptr;
}

// The block with room for n bytes, its contents kept: the same block when it has the room or is
// the last one and the region has it, else a copy with room to grow again.  None when memory is
// spent (the block is then unchanged).
void* Mem_resize(XML_DOC* doc, void* block, size_t n)
{
    XML_ARENA& a = doc->arena;
    auto* p = static_cast<char*>(block);
    const size_t room = Room_of(p);
    const size_t want = Round_up(n ? n : 1);
    if (p == a.last && want + RED_ZONE <= static_cast<size_t>(a.end - p)) {
        // The last block grows or shrinks where it is.
        if (want > room)
            Unpoison(p + room, want - room);
        else
            Poison(p + want, room - want);
        std::memcpy(p - BLOCK_HEAD, &want, sizeof want);
        a.at = p + want + RED_ZONE;
        return p;
    }
    if (want <= room)
        return p;
    auto* copy = static_cast<char*>(Mem_unfilled(doc, n > 2 * room ? n : 2 * room));
    if (!copy)
        return nullptr;
    std::memcpy(copy, p, room);
    return copy;
}

// A new block (cleared) or a resized one.
void* Mem_grow(XML_DOC* doc, void* p, size_t n) { return p ? Mem_resize(doc, p, n) : Mem(doc, n); }

// Texts handed over by callers, and the writer's output: blocks of the counting allocator.
void Heap_release(void* p) { Free_32(XML_MEM_TAG, p); }
void* Heap_resize(void* p, size_t n) { return Realloc_32(XML_MEM_TAG, p, n); }
void* Heap_grow(void* p, size_t n) { return p ? Heap_resize(p, n) : Malloc_32_unfilled(XML_MEM_TAG, n); }

bool Starts(const char* p, const char* end, const char* word)
{
    const size_t n = std::strlen(word);
    return static_cast<size_t>(end - p) >= n && std::memcmp(p, word, n) == 0;
}

// Count of entries of a null-terminated pointer list.
template <class T>
size_t List_count(T** list)
{
    size_t n = 0;
    if (list)
        while (list[n])
            ++n;
    return n;
}

// Appends `add` pointers to a null-terminated list of pointers (grown in place); false when
// memory runs out.  `extra` keeps that many pointers after the terminator.
template <class T>
bool List_append(XML_DOC* doc, T*** list, T* const* add, size_t count, size_t extra = 0)
{
    const size_t n = List_count(*list);
    auto* grown = static_cast<T**>(Mem_grow(doc, *list, (n + count + 1 + extra) * sizeof(T*)));
    if (!grown)
        return false;
    if (!*list && extra)
        std::memset(grown, 0, (n + count + 1 + extra) * sizeof(T*));
    else if (extra)
        std::memmove(grown + n + count + 1, grown + n + 1, extra * sizeof(T*));
    for (size_t k = 0; k < count; ++k)
        grown[n + k] = add[k];
    grown[n + count] = nullptr;
    *list = grown;
    return true;
}

// ---- Decoding ---------------------------------------------------------------------------------

// The output of one decode: in place over the source run while it does not overtake the unread
// source, otherwise a heap copy.
struct DECODE_OUT {
    XML_DOC* doc;
    char* base;     // the source run, or the copy in the document's memory
    size_t len;
    size_t cap;     // 0 while in place
    bool failed;
};

// Appends n bytes.  In place the output may not pass `unread`, the first source byte not yet
// read; when it would, the output goes on in a heap copy.
bool Put_run(DECODE_OUT* o, const char* p, size_t n, const char* unread)
{
    if (o->cap == 0) {
        if (o->base + o->len + n <= unread) {
            if (o->base + o->len != p)
                std::memmove(o->base + o->len, p, n);
            o->len += n;
            return true;
        }
        const size_t cap = (o->len + n) * 2 + 64;
        auto* copy = static_cast<char*>(Mem_unfilled(o->doc, cap));
        if (!copy)
            return o->failed = true, false;
        std::memcpy(copy, o->base, o->len);
        o->base = copy;
        o->cap = cap;
    }
    if (o->len + n + 1 > o->cap) {
        size_t cap = o->cap * 2;
        while (cap < o->len + n + 1)
            cap *= 2;
        auto* grown = static_cast<char*>(Mem_resize(o->doc, o->base, cap));
        if (!grown)
            return o->failed = true, false;
        o->base = grown;
        o->cap = cap;
    }
    std::memcpy(o->base + o->len, p, n);
    o->len += n;
    return true;
}

bool Put_byte(DECODE_OUT* o, char c, const char* unread) { return Put_run(o, &c, 1, unread); }

// Whether a code point is a character UTF-8 may carry: not a surrogate, not beyond U+10FFFF.
bool Is_character(uint32_t v) { return v <= UNICODE_LAST && (v < SURROGATE_FIRST || v > SURROGATE_LAST); }

// A character reference at p ("&#" already seen at p[0..1]) within end: its value and the
// position after the ";".  False when it is not a complete reference, or its value is 0 or no
// character (a surrogate, beyond U+10FFFF): such a reference stays as it is written, so that no
// decoded text holds a byte sequence that is not UTF-8.
bool Char_ref(const char* p, const char* end, uint32_t* value, const char** after)
{
    const char* q = p + 2;
    const bool hex = q < end && *q == 'x';
    if (hex)
        ++q;
    uint32_t v = 0;
    const char* digits = q;
    for (; q < end; ++q) {
        int d;
        const char c = *q;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        const uint32_t base = hex ? 16 : 10;
        if (v > (0x7FFFFFFFu - static_cast<uint32_t>(d)) / base)
            return false;   // beyond what UTF-8 can carry
        v = v * base + static_cast<uint32_t>(d);
    }
    if (q == digits || q >= end || *q != ';' || v == 0 || !Is_character(v))
        return false;
    *value = v;
    *after = q + 1;
    return true;
}

// A code point as UTF-8: one byte below 128, else a lead byte and b continuation bytes, where b is
// (significant bits - 2) / 5.  Returns the byte count (at most 6).
int Utf8_encode(uint32_t v, char* out)
{
    if (v < 0x80) {
        out[0] = static_cast<char>(v);
        return 1;
    }
    int bits = 0;
    for (uint32_t t = v; t; t >>= 1)
        ++bits;
    const int b = (bits - 2) / 5;
    out[0] = static_cast<char>((0xFFu << (7 - b)) | (v >> (6 * b)));
    for (int k = 1; k <= b; ++k)
        out[k] = static_cast<char>(0x80 | ((v >> (6 * (b - k))) & 0x3F));
    return b + 1;
}

// The entity of `list` (pairs of name with ";" and replacement) named by the text at p, or -1.
int Find_entity(char** list, const char* p, const char* end)
{
    if (!list)
        return -1;
    for (int k = 0; list[k]; k += 2) {
        if (p >= end || list[k][0] != *p)
            continue;
        const size_t n = std::strlen(list[k]);
        if (static_cast<size_t>(end - p) >= n && std::memcmp(p, list[k], n) == 0)
            return k;
    }
    return -1;
}

// Decodes the terminated text s in place by type (see the header of the parser below).  Returns
// s, or a new text from the allocator when the result could not stay in place; none when memory
// runs out.  General entities come from the document, parameter entities from `pent`.
char* Decode(XML_DOC* doc, char* s, size_t n, char type, size_t* out_len, char** pent = nullptr)
{
    // The bytes that need work: line ends, references, and white space in attribute values.
    const bool blanks = type == DEC_ATTR || type == DEC_ATTR_OTHER;
    const BYTE_SET& stops = type == DEC_CDATA    ? DECODE_STOPS_CDATA
                          : type == DEC_ENTITY   ? DECODE_STOPS_ENTITY
                          : blanks               ? DECODE_STOPS_ATTR
                                                 : DECODE_STOPS_TEXT;
    size_t plain = 0;
    while (plain < n && !stops(s[plain]))
        ++plain;
    *out_len = n;
    if (plain == n && type != DEC_ATTR_OTHER)
        return s;   // nothing to decode

    // 1. Line ends: CR LF and a lone CR become LF.
    if (char* cr = static_cast<char*>(std::memchr(s + plain, '\r', n - plain))) {
        char* w = cr;
        for (const char* r = cr; *r; ++r) {
            if (*r == '\r') {
                *w++ = '\n';
                if (r[1] == '\n')
                    ++r;
            } else
                *w++ = *r;
        }
        *w = '\0';
        n = static_cast<size_t>(w - s);
        *out_len = n;
        while (plain < n && !stops(s[plain]))
            ++plain;
    }
    if (type == DEC_CDATA)
        return s;

    // 2. References and white space.  Frame 0 reads the source; each expanded entity pushes a
    // frame that reads its replacement, so references inside it are expanded in turn.
    struct FRAME {
        const char* r;
        const char* end;
    } frames[EXPANSION_DEPTH + 1];
    int depth = 0;
    frames[0] = FRAME{s + plain, s + n};
    DECODE_OUT o{doc, s, plain, 0, false};
    while (!o.failed) {
        FRAME& f = frames[depth];
        if (f.r >= f.end) {
            if (depth == 0)
                break;
            --depth;
            continue;
        }
        // A run of plain bytes.
        const char* r = f.r;
        while (r < f.end && !stops(*r))
            ++r;
        if (r > f.r) {
            const char* from = f.r;
            f.r = r;
            Put_run(&o, from, static_cast<size_t>(r - from), frames[0].r);
            continue;
        }
        const char c = *f.r;
        if (c == '&' && f.r + 1 < f.end && f.r[1] == '#') {
            uint32_t v;
            const char* after;
            if (Char_ref(f.r, f.end, &v, &after)) {
                f.r = after;
                char bytes[6];
                const int count = Utf8_encode(v, bytes);
                Put_run(&o, bytes, static_cast<size_t>(count), frames[0].r);
                continue;
            }
        } else if ((c == '&' && type != DEC_ENTITY) || (c == '%' && type == DEC_ENTITY)) {
            char** list = c == '&' ? doc->ent : pent;
            const int k = Find_entity(list, f.r + 1, f.end);
            if (k >= 0) {
                const size_t rlen = std::strlen(list[k + 1]);
                if (depth < EXPANSION_DEPTH && static_cast<int64_t>(rlen) <= doc->expansion_left) {
                    doc->expansion_left -= static_cast<int32_t>(rlen);
                    f.r += 1 + std::strlen(list[k]);
                    frames[++depth] = FRAME{list[k + 1], list[k + 1] + rlen};
                    continue;
                }
                Record_error(doc, "entity expansion limit reached at &%s", list[k]);
            }
        }
        ++f.r;
        Put_byte(&o, blanks && Is_ws(c) ? ' ' : c, frames[0].r);
    }
    if (o.failed) {
        if (o.cap)
            Mem_release(doc, o.base);
        return nullptr;
    }
    o.base[o.len] = '\0';   // in place the output never passes the source's end
    *out_len = o.len;

    // 3. Other declared attribute types: blanks normalised.
    if (type == DEC_ATTR_OTHER) {
        char* w = o.base;
        const char* rd = o.base;
        while (*rd == ' ')
            ++rd;
        for (; *rd; ++rd) {
            if (*rd == ' ' && (w == o.base || w[-1] == ' '))
                continue;
            *w++ = *rd;
        }
        if (w > o.base && w[-1] == ' ')
            --w;
        *w = '\0';
        *out_len = static_cast<size_t>(w - o.base);
    }
    return o.base;
}

// ---- Circular entities --------------------------------------------------------------------------

// True when the text refers (marker '&' or '%') to `name` directly or through the entities of
// `list`.  `seen` has one flag per pair of the list.
bool Refers_to(char** list, const char* text, char marker, const char* name, bool* seen)
{
    const size_t nlen = std::strlen(name);
    for (const char* p = std::strchr(text, marker); p; p = std::strchr(p + 1, marker)) {
        if (std::strncmp(p + 1, name, nlen) == 0)
            return true;
        const int k = Find_entity(list, p + 1, p + 1 + std::strlen(p + 1));
        if (k < 0 || seen[k / 2])
            continue;
        seen[k / 2] = true;
        if (Refers_to(list, list[k + 1], marker, name, seen))
            return true;
    }
    return false;
}

// ---- Elements -----------------------------------------------------------------------------------

XML_NODE* New_node(XML_DOC* doc, const char* name)
{
    void* block = Mem_unfilled(doc, sizeof(XML_NODE));
    if (!block)
        return nullptr;
    auto* x = new (block) XML_NODE{};
    x->name = const_cast<char*>(name);
    x->attr = xml_nil;
    x->txt = xml_empty;
    return x;
}

// Releases the names and values of an attribute list that its marks say the element owns
// (handed over by callers); the list itself is the document's.
void Release_owned_attrs(char** attr)
{
    if (!attr || attr == xml_nil)
        return;
    size_t n = 0;
    while (attr[n])
        n += 2;
    const char* own = attr[n + 1];
    for (size_t k = 0; own && k < n; k += 2) {
        const auto mark = static_cast<uint8_t>(own[k / 2]);
        if (mark & XML_OWN_NAME)
            Heap_release(attr[k]);
        if (mark & XML_OWN_VALUE)
            Heap_release(attr[k + 1]);
    }
}

void Release_node_fields(XML_NODE* x)
{
    Release_owned_attrs(x->attr);
    x->attr = xml_nil;
    if (x->flags & XML_TXTM)
        Heap_release(x->txt);
    if (x->flags & XML_NAMEM)
        Heap_release(x->name);
    x->flags &= static_cast<uint16_t>(~(XML_TXTM | XML_NAMEM));
}

// Releases what `first`, its descendants and the elements after it in document order (none of
// them a root) own, without recursion: a long sibling chain or a deep tree needs no stack.
void Release_chain(XML_NODE* first)
{
    if (!first)
        return;
    XML_NODE* const stop = first->parent;
    XML_NODE* n = first;
    while (n) {
        if (n->child) {
            XML_NODE* c = n->child;
            n->child = nullptr;
            n = c;
            continue;
        }
        XML_NODE* next = n->ordered ? n->ordered : (n->parent != stop ? n->parent : nullptr);
        Release_node_fields(n);
        n = next;
    }
}

// ---- Name chains ------------------------------------------------------------------------------

// Up to this many entries a plain scan beats a hash table.
constexpr size_t SCAN_LIMIT = 16;

// Whether two names are equal, inline: attribute names are short and compared often.
bool Same_name(const char* a, const char* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

uint32_t Name_hash(const char* name)
{
    uint32_t h = 2166136261u;
    for (; *name; ++name)
        h = (h ^ static_cast<uint8_t>(*name)) * 16777619u;
    return h;
}

size_t Table_size(size_t entries)
{
    size_t n = 32;
    while (n < 2 * entries)
        n *= 2;
    return n;
}

struct NAME_SLOT {
    XML_NODE* head;
    XML_NODE* last;
};

// Links the same-name chains and the chain of name heads of a parent whose children are in
// document order at offsets that never decrease: what inserting them one after another would
// give.  False when memory runs out.
bool Link_names_of(XML_NODE* parent)
{
    size_t n = 0;
    for (XML_NODE* c = parent->child; c; c = c->ordered)
        ++n;
    if (n <= SCAN_LIMIT) {
        XML_NODE* last_head = nullptr;
        for (XML_NODE* c = parent->child; c; c = c->ordered) {
            XML_NODE* h = parent->child;
            while (h && h != c && std::strcmp(h->name, c->name) != 0)
                h = h->sibling;
            if (h && h != c) {
                while (h->next)
                    h = h->next;
                h->next = c;
            } else {
                if (last_head)
                    last_head->sibling = c;
                last_head = c;
            }
        }
        return true;
    }
    const size_t size = Table_size(n);
    // A passing table of a parent of many children: from the heap, so that it takes none of the
    // document's memory.
    auto* table = static_cast<NAME_SLOT*>(Malloc_32(XML_MEM_TAG, size * sizeof(NAME_SLOT)));
    if (!table)
        return false;
    XML_NODE* last_head = nullptr;
    for (XML_NODE* c = parent->child; c; c = c->ordered) {
        size_t k = Name_hash(c->name) & (size - 1);
        while (table[k].head && std::strcmp(table[k].head->name, c->name) != 0)
            k = (k + 1) & (size - 1);
        if (table[k].head) {
            table[k].last->next = c;
            table[k].last = c;
        } else {
            table[k] = NAME_SLOT{c, c};
            if (last_head)
                last_head->sibling = c;
            last_head = c;
        }
    }
    Heap_release(table);
    return true;
}

// Every element of a parsed tree: its children's name chains.
bool Link_names(XML_DOC* doc)
{
    XML_NODE* const root = &doc->root;
    XML_NODE* n = root;
    while (n) {
        if (n->child) {
            if (!Link_names_of(n))
                return false;
            n = n->child;
            continue;
        }
        while (n != root && !n->ordered)
            n = n->parent;
        if (n == root)
            break;
        n = n->ordered;
    }
    return true;
}

// ---- Parser -------------------------------------------------------------------------------------

// Adds a run of text to the current element (types '&' and 'c').  False when memory runs out.
bool Add_text(XML_DOC* doc, char* run, size_t len, char type)
{
    XML_NODE* x = doc->cur;
    if (!doc->root.name || !x || len == 0)
        return true;
    size_t dlen = 0;
    char* dec = Decode(doc, run, len, type, &dlen);
    if (!dec)
        return false;
    const bool copied = dec != run;
    uint32_t& tlen = doc->txt_len[doc->depth];
    uint32_t& tcap = doc->txt_cap[doc->depth];
    if (x->txt == xml_empty) {
        x->txt = dec;
        tlen = static_cast<uint32_t>(dlen);
        tcap = copied ? static_cast<uint32_t>(dlen + 1) : 0;
        return true;
    }
    const size_t need = tlen + dlen + 1;
    if (need > 0xFFFFFFFFu)
        return false;
    if (tcap < need) {
        size_t cap = tcap ? tcap * 2u : need * 2u;
        if (cap < need)
            cap = need;
        char* grown;
        if (tcap)
            grown = static_cast<char*>(Mem_resize(doc, x->txt, cap));
        else {
            grown = static_cast<char*>(Mem_unfilled(doc, cap));
            if (grown)
                std::memcpy(grown, x->txt, tlen);
        }
        if (!grown)
            return false;
        x->txt = grown;
        tcap = static_cast<uint32_t>(cap);
    }
    std::memcpy(x->txt + tlen, dec, dlen + 1);
    tlen += static_cast<uint32_t>(dlen);
    return true;
}

// The type marker of the declared default of attribute `name` of element `elem` (" " when none).
char Attr_type(const XML_DOC* doc, const char* elem, const char* name)
{
    if (!doc->attr)
        return DEC_ATTR;
    for (size_t i = 0; doc->attr[i]; ++i) {
        char** list = doc->attr[i];
        if (std::strcmp(list[0], elem) != 0)
            continue;
        for (size_t j = 1; list[j]; j += 3)
            if (std::strcmp(list[j], name) == 0)
                return list[j + 2][0];
    }
    return DEC_ATTR;
}

// Opens an element with its attribute list (already built, or xml_nil).  False when memory runs
// out (the list is then released).
bool Open_element(XML_DOC* doc, char* name, char** attr)
{
    XML_NODE* x = doc->cur;
    if (x->name) {
        XML_NODE* c = New_node(doc, name);
        if (!c)
            return false;
        // Children arrive in document order at offsets that never decrease, so the parser
        // appends them; the same-name chains are linked once the parse is over (Link_names).
        c->parent = x;
        c->off = doc->txt_len[doc->depth];
        if (doc->last_child[doc->depth])
            doc->last_child[doc->depth]->ordered = c;
        else
            x->child = c;
        x->last = c;
        doc->last_child[doc->depth] = c;
        ++doc->depth;
        doc->last_child[doc->depth] = nullptr;
        doc->txt_len[doc->depth] = 0;
        doc->txt_cap[doc->depth] = 0;
        x = c;
    } else {
        x->name = name;
        doc->depth = 0;
        doc->last_child[0] = nullptr;
        doc->txt_len[0] = 0;
        doc->txt_cap[0] = 0;
    }
    x->attr = attr;
    if (attr != xml_nil)
        x->flags |= XML_ATTR_BLOCK;
    doc->cur = x;
    return true;
}

void Close_element(XML_DOC* doc)
{
    doc->cur = doc->cur->parent;
    if (doc->depth > 0)
        --doc->depth;
}

// Processing instruction text (terminated): the target, white space, the instruction.
bool Proc_inst(XML_DOC* doc, char* s)
{
    char* target = s;
    while (*s && !Is_ws(*s))
        ++s;
    if (*s) {
        *s++ = '\0';
        while (Is_ws(*s))
            ++s;
    }
    if (std::strcmp(target, "xml") == 0) {
        const char* p = std::strstr(s, "standalone");
        if (p) {
            p += std::strlen("standalone");
            while (Is_ws(*p) || *p == '=' || *p == '"' || *p == '\'')
                ++p;
            if (std::strncmp(p, "yes", 3) == 0)
                doc->standalone = 1;
        }
        return true;
    }
    if (!*target)
        return true;
    size_t total = 0;
    size_t i = 0;
    for (size_t k = 0; doc->pi && doc->pi[k]; ++k) {
        total += List_count(doc->pi[k]) - 1;
        if (std::strcmp(target, doc->pi[k][0]) == 0)
            i = k + 1;
    }
    if (total >= INSTRUCTIONS_MAX) {
        Record_error(doc, "too many processing instructions");
        return true;
    }
    i = i ? i - 1 : List_count(doc->pi);   // the target's list, or a new one at the end
    const char pos = doc->root.name ? '>' : '<';
    if (!doc->pi || !doc->pi[i]) {
        // A new target: [target, null, positions].
        auto** list = static_cast<char**>(Mem(doc, 3 * sizeof(char*)));
        auto* positions = static_cast<char*>(Mem(doc, 1));
        char** lists_add[] = {list};
        if (!list || !positions || !List_append(doc, &doc->pi, lists_add, 1))
            return false;
        list[0] = target;
        list[1] = nullptr;
        list[2] = positions;
    }
    char**& list = doc->pi[i];
    const size_t n = List_count(list);   // target and instructions so far
    char* positions = list[n + 1];
    auto* grown_pos = static_cast<char*>(Mem_grow(doc, positions, n + 1));
    if (!grown_pos)
        return false;
    list[n + 1] = grown_pos;
    char* add[] = {s};
    if (!List_append(doc, &list, add, 1, 1))
        return false;
    grown_pos[n - 1] = pos;
    grown_pos[n] = '\0';
    return true;
}

// Processes the internal subset [s, end) of a document type (end holds a terminator).  False
// when the parse must stop (an error was recorded, or memory ran out: *oom then set).
bool Internal_subset(XML_DOC* doc, char* s, char* end, bool* oom)
{
    char** pent = nullptr;   // parameter entities, only while the subset is processed
    int declarations = 0;
    bool ok = true;
    auto fail = [&](const char* what) {
        Record_error(doc, "%s", what);
        ok = false;
    };
    while (ok && s < end) {
        while (s < end && *s != '<' && *s != '%')
            ++s;
        if (s >= end)
            break;
        if (*s == '%') {
            if (!doc->standalone)
                break;   // an outside declaration may follow: stop processing the subset
            ++s;
            continue;
        }
        if (Starts(s, end, "<!ENTITY")) {
            s += 8;
            while (s < end && Is_ws(*s))
                ++s;
            const bool param = s < end && *s == '%';
            if (param) {
                ++s;
                while (s < end && Is_ws(*s))
                    ++s;
            }
            char* name = s;
            while (s < end && !Is_ws(*s))
                ++s;
            if (s >= end || s == name) {
                fail("malformed <!ENTITY");
                break;
            }
            // The name carries its ";" for the look-up and ends after it: the ";" goes over the
            // white space after the name, the terminator over the next character (white space or
            // the value's opening quote, which is remembered).
            *s++ = ';';
            char quote = s < end ? *s : '\0';
            if (s < end && (Is_ws(quote) || quote == '"' || quote == '\''))
                *s++ = '\0';
            if (Is_ws(quote)) {
                while (s < end && Is_ws(*s))
                    ++s;
                quote = s < end ? *s++ : '\0';
            }
            if (quote != '"' && quote != '\'') {
                s = static_cast<char*>(std::memchr(s, '>', static_cast<size_t>(end - s)));
                if (!s)
                    break;
                continue;
            }
            char* value = s;
            char* close = static_cast<char*>(std::memchr(s, quote, static_cast<size_t>(end - s)));
            if (!close) {
                fail("unclosed entity value");
                break;
            }
            *close = '\0';
            s = close + 1;
            if (++declarations > DECLARATIONS_MAX) {
                fail("too many declarations");
                break;
            }
            size_t dlen = 0;
            char* dec = Decode(doc, value, static_cast<size_t>(close - value), DEC_ENTITY, &dlen, pent);
            if (!dec) {
                *oom = true;
                ok = false;
                break;
            }
            char**& list = param ? pent : doc->ent;
            const size_t pairs = List_count(list) / 2;
            bool* seen = static_cast<bool*>(Mem(doc, pairs + 1));
            if (!seen) {
                *oom = true;
                ok = false;
                break;
            }
            const bool circular = Refers_to(list, dec, param ? '%' : '&', name, seen);
            Mem_release(doc, seen);
            if (circular) {
                Record_error(doc, "circular entity declaration %c%s", param ? '%' : '&', name);
                ok = false;
                break;
            }
            char* pair[] = {name, dec};
            if (!List_append(doc, &list, pair, 2)) {
                *oom = true;
                ok = false;
                break;
            }
        } else if (Starts(s, end, "<!ATTLIST")) {
            s += 9;
            while (s < end && Is_ws(*s))
                ++s;
            char* elem = s;
            while (s < end && !Is_ws(*s) && *s != '>')
                ++s;
            if (s >= end || s == elem) {
                fail("missing element name in <!ATTLIST");
                break;
            }
            const bool closed = *s == '>';
            *s++ = '\0';
            if (closed)
                continue;
            for (;;) {
                while (s < end && Is_ws(*s))
                    ++s;
                if (s >= end) {
                    fail("unclosed <!ATTLIST");
                    break;
                }
                if (*s == '>') {
                    ++s;
                    break;
                }
                char* an = s;
                while (s < end && !Is_ws(*s))
                    ++s;
                if (s >= end) {
                    fail("malformed <!ATTLIST");
                    break;
                }
                *s++ = '\0';
                while (s < end && Is_ws(*s))
                    ++s;
                if (s >= end) {
                    fail("missing attribute type in <!ATTLIST");
                    break;
                }
                char* type = type_other;
                if (Starts(s, end, "CDATA")) {
                    type = type_cdata;
                    s += 5;
                } else if (Starts(s, end, "NOTATION")) {
                    s += 8;
                    while (s < end && Is_ws(*s))
                        ++s;
                }
                if (s < end && *s == '(') {
                    s = static_cast<char*>(std::memchr(s, ')', static_cast<size_t>(end - s)));
                    if (!s) {
                        fail("unclosed enumeration in <!ATTLIST");
                        break;
                    }
                    ++s;
                } else
                    while (s < end && !Is_ws(*s) && *s != '>')
                        ++s;
                while (s < end && Is_ws(*s))
                    ++s;
                if (Starts(s, end, "#FIXED")) {
                    s += 6;
                    while (s < end && Is_ws(*s))
                        ++s;
                }
                char* def = nullptr;
                if (s < end && *s == '#') {
                    while (s < end && !Is_ws(*s) && *s != '>')
                        ++s;
                    if (type == type_cdata)
                        continue;   // no default: nothing to record for plain text
                } else if (s < end && (*s == '"' || *s == '\'')) {
                    const char quote = *s++;
                    char* close = static_cast<char*>(std::memchr(s, quote, static_cast<size_t>(end - s)));
                    if (!close) {
                        fail("unclosed default in <!ATTLIST");
                        break;
                    }
                    *close = '\0';
                    size_t dlen = 0;
                    def = Decode(doc, s, static_cast<size_t>(close - s), type[0], &dlen);
                    if (!def) {
                        *oom = true;
                        ok = false;
                        break;
                    }
                    s = close + 1;
                } else {
                    fail("missing default in <!ATTLIST");
                    break;
                }
                if (++declarations > DECLARATIONS_MAX) {
                    fail("too many declarations");
                    break;
                }
                size_t i = 0;
                if (doc->attr)
                    while (doc->attr[i] && std::strcmp(doc->attr[i][0], elem) != 0)
                        ++i;
                if (!doc->attr || !doc->attr[i]) {
                    auto** list = static_cast<char**>(Mem(doc, 2 * sizeof(char*)));
                    char** add[] = {list};
                    if (!list || !List_append(doc, &doc->attr, add, 1)) {
                        *oom = true;
                        ok = false;
                        break;
                    }
                    list[0] = elem;
                    list[1] = nullptr;
                }
                // Triples after the element name; the list is null-terminated after them.
                char** list = doc->attr[i];
                size_t n = 1;
                while (list[n])
                    n += 3;
                auto** grown = static_cast<char**>(Mem_resize(doc, list, (n + 4) * sizeof(char*)));
                if (!grown) {
                    *oom = true;
                    ok = false;
                    break;
                }
                grown[n] = an;
                grown[n + 1] = def;
                grown[n + 2] = type;
                grown[n + 3] = nullptr;
                doc->attr[i] = grown;
            }
        } else if (Starts(s, end, "<!--")) {
            char* close = nullptr;
            for (char* q = s + 4; q + 3 <= end; ++q)
                if (q[0] == '-' && q[1] == '-' && q[2] == '>') {
                    close = q;
                    break;
                }
            if (!close)
                break;
            s = close + 3;
        } else if (Starts(s, end, "<?")) {
            char* close = nullptr;
            for (char* q = s + 2; q + 2 <= end; ++q)
                if (q[0] == '?' && q[1] == '>') {
                    close = q;
                    break;
                }
            if (!close)
                break;
            *close = '\0';
            if (!Proc_inst(doc, s + 2)) {
                *oom = true;
                ok = false;
                break;
            }
            s = close + 2;
        } else {
            s = static_cast<char*>(std::memchr(s, '>', static_cast<size_t>(end - s)));
            if (!s)
                break;
        }
    }
    return ok;   // the parameter entities stay in the document's memory until it goes
}

// UTF-16 with a byte-order mark (text[0] is 0xFE or 0xFF) into a new UTF-8 text; none when
// memory runs out.  *out_len receives its length.
char* Utf16_to_utf8(XML_DOC* doc, const char* text, size_t length, size_t* out_len)
{
    const bool big = static_cast<unsigned char>(text[0]) == 0xFE;
    size_t cap = length + 1;
    auto* out = static_cast<char*>(Mem_unfilled(doc, cap));
    if (!out)
        return nullptr;
    size_t n = 0;
    auto unit = [&](size_t at) {
        const auto a = static_cast<unsigned char>(text[at]);
        const auto b = static_cast<unsigned char>(text[at + 1]);
        return big ? static_cast<uint32_t>(a << 8 | b) : static_cast<uint32_t>(b << 8 | a);
    };
    for (size_t at = 2; at + 1 < length; at += 2) {
        uint32_t c = unit(at);
        // A pair of surrogates is one character; a surrogate outside a pair is none and becomes
        // the replacement character, so the text stays UTF-8.
        if (c >= SURROGATE_FIRST && c < LOW_SURROGATE_FIRST && at + 3 < length &&
            unit(at + 2) >= LOW_SURROGATE_FIRST && unit(at + 2) <= SURROGATE_LAST) {
            c = (((c & 0x3FF) << 10) | (unit(at + 2) & 0x3FF)) + 0x10000;
            at += 2;
        } else if (c >= SURROGATE_FIRST && c <= SURROGATE_LAST) {
            c = REPLACEMENT_CHARACTER;
        }
        if (cap - n < 7) {
            auto* grown = static_cast<char*>(Mem_resize(doc, out, cap + GROW_STEP));
            if (!grown)
                return nullptr;
            out = grown;
            cap += GROW_STEP;
        }
        n += static_cast<size_t>(Utf8_encode(c, out + n));
    }
    out[n] = '\0';
    auto* shrunk = static_cast<char*>(Mem_resize(doc, out, n + 1));
    *out_len = n;
    return shrunk ? shrunk : out;
}

// Builds the attribute list of pairs collected in `pairs`, list and ownership string in one block
// (XML_ATTR_BLOCK); the element owns none of the texts (they are the document's).
char** Make_attr_list(XML_DOC* doc, char** pairs, size_t count)
{
    if (count == 0)
        return xml_nil;
    const size_t pointers = 2 * count + 2;
    auto** list = static_cast<char**>(Mem(doc, pointers * sizeof(char*) + count + 1));
    if (!list)
        return nullptr;
    auto* own = reinterpret_cast<char*>(list + pointers);
    std::memcpy(list, pairs, 2 * count * sizeof(char*));
    std::memset(own, XML_OWN_NONE, count);
    list[2 * count] = nullptr;
    list[2 * count + 1] = own;
    return list;
}

// The parse proper over [s, e] where *e is the terminator written over the last character.
// Returns false when memory ran out.
bool Parse(XML_DOC* doc, char last)
{
    char* const e = doc->e;
    const bool end_ok = last == '>';   // the end of the text stands for a final ">"
    char* p = static_cast<char*>(std::memchr(doc->s, '<', static_cast<size_t>(e - doc->s)));
    if (!p) {
        Record_error(doc, "root tag missing");
        return true;
    }
    // Attributes of the start tag being read, before they become the element's list: a start tag
    // with more of them than the stack holds gathers them in the document's memory.
    char* local_pairs[2 * LOCAL_PAIRS];
    char** pairs = local_pairs;
    size_t pairs_cap = LOCAL_PAIRS;
    bool memory_ok = true;

    for (;;) {
        char* q = p + 1;   // the construct after "<"
        char* close = nullptr;   // its ">" (e: the end of the text stands for it)
        if (q >= e) {
            Record_error(doc, "unexpected end after <");
            break;
        }
        if (Is_name_start(static_cast<unsigned char>(*q))) {
            if (doc->root.name && !doc->cur) {
                Record_error(doc, "markup outside of root element");
                break;
            }
            if (doc->depth >= XML_DEPTH_MAX && doc->root.name) {
                Record_error(doc, "elements nested too deeply");
                break;
            }
            char* name = q;
            while (q < e && !Is_ws(*q) && *q != '/' && *q != '>')
                ++q;
            while (q < e && Is_ws(*q))
                *q++ = '\0';
            size_t count = 0;
            bool bad = false;
            while (q < e && *q != '/' && *q != '>') {
                char* an = q;
                while (q < e && !Is_ws(*q) && *q != '=' && *q != '/' && *q != '>')
                    ++q;
                char* value = xml_empty;
                if (q < e && (*q == '=' || Is_ws(*q))) {
                    *q++ = '\0';
                    while (q < e && (Is_ws(*q) || *q == '='))
                        ++q;
                    if (q < e && (*q == '"' || *q == '\'')) {
                        const char quote = *q++;
                        char* vclose = static_cast<char*>(std::memchr(q, quote, static_cast<size_t>(e - q)));
                        if (!vclose) {
                            Record_error(doc, "missing %c", quote);
                            bad = true;
                            break;
                        }
                        *vclose = '\0';
                        size_t dlen = 0;
                        char* dec = Decode(doc, q, static_cast<size_t>(vclose - q),
                                           Attr_type(doc, name, an), &dlen);
                        if (!dec) {
                            memory_ok = false;
                            bad = true;
                            break;
                        }
                        value = dec;
                        q = vclose + 1;
                    }
                }
                if (count == pairs_cap) {
                    const size_t cap = pairs_cap * 2;
                    auto** gp = static_cast<char**>(pairs == local_pairs
                                                        ? Mem_unfilled(doc, 2 * cap * sizeof(char*))
                                                        : Mem_resize(doc, pairs, 2 * cap * sizeof(char*)));
                    if (!gp) {
                        memory_ok = false;
                        bad = true;
                        break;
                    }
                    if (pairs == local_pairs)
                        std::memcpy(gp, local_pairs, sizeof local_pairs);
                    pairs = gp;
                    pairs_cap = cap;
                }
                pairs[2 * count] = an;
                pairs[2 * count + 1] = value;
                ++count;
                while (q < e && Is_ws(*q))
                    *q++ = '\0';
            }
            if (!bad) {
                bool self_close = false;
                if (q < e && *q == '/') {
                    *q++ = '\0';
                    self_close = true;
                    if (q < e && *q == '>')
                        close = q;
                    else if (q >= e && end_ok)
                        close = e;
                    else {
                        Record_error(doc, "missing > after /");
                        bad = true;
                    }
                } else if (q < e && *q == '>')
                    close = q;
                else if (q >= e && end_ok)
                    close = e;
                else {
                    Record_error(doc, "missing >");
                    bad = true;
                }
                if (!bad) {
                    // The name ends here at the latest.
                    if (close < e)
                        *close = '\0';
                    char** list = Make_attr_list(doc, pairs, count);
                    if (!list || !Open_element(doc, name, list)) {
                        memory_ok = false;
                        bad = true;
                    } else if (self_close)
                        Close_element(doc);
                }
            }
            if (bad)
                break;
        } else if (*q == '/') {
            char* name = ++q;
            while (q < e && !Is_ws(*q) && *q != '>')
                ++q;
            const size_t nlen = static_cast<size_t>(q - name);
            char* after = q;
            while (after < e && Is_ws(*after))
                ++after;
            if (after < e && *after == '>')
                close = after;
            else if (after >= e && end_ok)
                close = e;
            XML_NODE* cur = doc->cur;
            if (!close || !cur || !cur->name || std::strlen(cur->name) != nlen ||
                std::memcmp(cur->name, name, nlen) != 0) {
                Record_error(doc, "unexpected closing tag </%.*s>", static_cast<int>(nlen < 64 ? nlen : 64), name);
                break;
            }
            if (q < e)
                *q = '\0';
            Close_element(doc);
        } else if (Starts(q, e, "!--")) {
            for (char* d = q + 3; d + 1 < e; ++d)
                if (d[0] == '-' && d[1] == '-') {
                    if (d + 2 < e && d[2] == '>')
                        close = d + 2;
                    else if (d + 2 >= e && end_ok)
                        close = e;
                    break;
                }
            if (!close) {
                Record_error(doc, "unclosed <!--");
                break;
            }
        } else if (Starts(q, e, "![CDATA[")) {
            char* body = q + 8;
            char* d = body;
            for (; d + 1 < e; ++d)
                if (d[0] == ']' && d[1] == ']') {
                    if (d + 2 < e && d[2] == '>')
                        close = d + 2;
                    else if (d + 2 >= e && end_ok)
                        close = e;
                    if (close)
                        break;
                }
            if (!close) {
                Record_error(doc, "unclosed <![CDATA[");
                break;
            }
            *d = '\0';
            if (!Add_text(doc, body, static_cast<size_t>(d - body), DEC_CDATA)) {
                memory_ok = false;
                break;
            }
        } else if (Starts(q, e, "!DOCTYPE")) {
            char* d = q + 8;
            while (d < e && *d != '[' && *d != '>')
                ++d;
            if (d < e && *d == '[') {
                char* subset = d + 1;
                char* r = subset;
                for (;;) {
                    r = static_cast<char*>(std::memchr(r, ']', static_cast<size_t>(e - r)));
                    if (!r)
                        break;
                    char* t = r + 1;
                    while (t < e && Is_ws(*t))
                        ++t;
                    if (t < e && *t == '>') {
                        close = t;
                        break;
                    }
                    if (t >= e && end_ok) {
                        close = e;
                        break;
                    }
                    ++r;
                }
                if (!close) {
                    Record_error(doc, "unclosed <!DOCTYPE");
                    break;
                }
                *r = '\0';
                bool oom = false;
                if (!Internal_subset(doc, subset, r, &oom)) {
                    memory_ok = !oom;
                    break;
                }
            } else if (d < e)
                close = d;
            else if (end_ok)
                close = e;
            else {
                Record_error(doc, "unclosed <!DOCTYPE");
                break;
            }
        } else if (*q == '?') {
            char* d = q + 1;
            for (; d < e; ++d)
                if (d[0] == '?') {
                    if (d + 1 < e && d[1] == '>') {
                        close = d + 1;
                        break;
                    }
                    if (d + 1 >= e && end_ok) {
                        close = e;
                        break;
                    }
                }
            if (!close) {
                Record_error(doc, "unclosed <?");
                break;
            }
            *d = '\0';
            if (!Proc_inst(doc, q + 1)) {
                memory_ok = false;
                break;
            }
        } else {
            Record_error(doc, "unexpected <");
            break;
        }

        // After the construct: the next construct, or a run of text up to it.
        if (close >= e)
            break;
        *close = '\0';
        char* t = close + 1;
        while (t < e && Is_nonprinting(static_cast<unsigned char>(*t)))
            ++t;
        if (t < e && *t == '<') {
            p = t;
            continue;
        }
        char* lt = t < e ? static_cast<char*>(std::memchr(t, '<', static_cast<size_t>(e - t))) : nullptr;
        if (!lt)
            break;
        *lt = '\0';
        if (!Add_text(doc, close + 1, static_cast<size_t>(lt - (close + 1)), DEC_TEXT)) {
            memory_ok = false;
            break;
        }
        p = lt;
    }
    if (!memory_ok)
        return false;
    if (!doc->root.name)
        Record_error(doc, "root tag missing");
    else if (doc->cur)
        Record_error(doc, "unclosed tag <%.64s>", doc->cur->name);
    return true;
}

// ---- Writer -------------------------------------------------------------------------------------

struct OUT {
    char** dst;
    size_t* len;
    size_t* max;
};

bool Grow_until(OUT o, size_t need)
{
    while (*o.len + need > *o.max) {
        // At least a step, else half as much again: a long text is not copied step by step.
        const size_t more = *o.max / 2 > GROW_STEP ? *o.max / 2 : GROW_STEP;
        auto* grown = static_cast<char*>(Heap_resize(*o.dst, *o.max + more));
        if (!grown)
            return false;
        *o.dst = grown;
        *o.max += more;
    }
    return true;
}

// Appends n bytes (room made beforehand); the text is terminated when a write is complete.
bool Put_text(OUT o, const char* s, size_t n)
{
    std::memcpy(*o.dst + *o.len, s, n);
    *o.len += n;
    return true;
}

bool Escaped(OUT o, const char* s, ptrdiff_t n, int mode)
{
    return Xml_ampencode(s, n, o.dst, o.len, o.max, mode) != nullptr;
}

bool Write_attr(OUT o, const char* name, const char* value)
{
    const size_t nlen = std::strlen(name);
    // The leading run that needs no escaping goes out with the name in one step.
    const char* special = value;
    while (*special && !ESCAPE_ATTR(*special))
        ++special;
    const auto run = static_cast<size_t>(special - value);
    if (!Grow_until(o, nlen + run + 7))
        return false;
    char* p = *o.dst + *o.len;
    *p++ = ' ';
    std::memcpy(p, name, nlen);
    p += nlen;
    *p++ = '=';
    *p++ = '"';
    std::memcpy(p, value, run);
    *o.len += nlen + run + 3;
    // Without escaping, the room made above still holds the quote and a terminator.
    if (*special && (!Escaped(o, special, -1, XML_ESC_ATTR) || !Grow_until(o, 2)))
        return false;
    return Put_text(o, "\"", 1);
}

// True when attribute k of x repeats the name of an earlier one (the first occurrence is the
// element's value).  `seen` is a hash table of names for long lists, none for short ones.
bool Repeated_name(const XML_NODE* x, size_t k, const char** seen, size_t size)
{
    if (!seen) {
        for (size_t j = 0; j < k; j += 2)
            if (Same_name(x->attr[j], x->attr[k]))
                return true;
        return false;
    }
    size_t h = Name_hash(x->attr[k]) & (size - 1);
    while (seen[h]) {
        if (std::strcmp(seen[h], x->attr[k]) == 0)
            return true;
        h = (h + 1) & (size - 1);
    }
    seen[h] = x->attr[k];
    return false;
}

// Name slots of a start tag's table of attribute names kept on the stack.
constexpr size_t LOCAL_NAME_TABLE = 128;

// The start tag of x with its attributes and the declared defaults it lacks.
bool Start_tag(OUT o, const XML_NODE* x, char*** defaults)
{
    const size_t nlen = std::strlen(x->name);
    if (!Grow_until(o, nlen + 4))
        return false;
    Put_text(o, "<", 1);
    Put_text(o, x->name, nlen);
    bool ok = true;
    if (x->flags & XML_ATTR_DISTINCT) {
        // No name repeats: every pair goes out as it stands.
        for (size_t k = 0; ok && x->attr[k]; k += 2)
            ok = Write_attr(o, x->attr[k], x->attr[k + 1]);
    } else {
        size_t pairs = 0;
        while (x->attr[2 * pairs])
            ++pairs;
        const char** seen = nullptr;
        size_t size = 0;
        // The table of a row of a few dozen attributes stays on the stack.
        const char* local[LOCAL_NAME_TABLE];
        if (pairs > SCAN_LIMIT) {
            size = Table_size(pairs);
            seen = size <= LOCAL_NAME_TABLE ? local : static_cast<const char**>(Malloc_32_unfilled(XML_MEM_TAG, size * sizeof(char*)));
            if (!seen)
                return false;
            std::memset(seen, 0, size * sizeof(char*));
        }
        for (size_t k = 0; ok && x->attr[k]; k += 2)
            if (!Repeated_name(x, k, seen, size))
                ok = Write_attr(o, x->attr[k], x->attr[k + 1]);
        if (seen != local)
            Heap_release(seen);
    }
    if (!ok)
        return false;
    if (defaults) {
        size_t i = 0;
        while (defaults[i] && std::strcmp(defaults[i][0], x->name) != 0)
            ++i;
        if (defaults[i])
            for (size_t j = 1; defaults[i][j]; j += 3) {
                if (!defaults[i][j + 1])
                    continue;
                bool present = false;
                for (size_t k = 0; x->attr[k] && !present; k += 2)
                    present = std::strcmp(x->attr[k], defaults[i][j]) == 0;
                if (!present && !Write_attr(o, defaults[i][j], defaults[i][j + 1]))
                    return false;
            }
    }
    if (!Grow_until(o, 2))
        return false;
    return Put_text(o, ">", 1);
}

bool End_tag(OUT o, const XML_NODE* x)
{
    const size_t nlen = std::strlen(x->name);
    if (!Grow_until(o, nlen + 4))
        return false;
    Put_text(o, "</", 2);
    Put_text(o, x->name, nlen);
    return Put_text(o, ">", 1);
}

bool Write_instructions(OUT o, const XML_DOC* doc, char where)
{
    if (!doc->pi)
        return true;
    for (size_t i = 0; doc->pi[i]; ++i) {
        char** list = doc->pi[i];
        const size_t n = List_count(list);
        const char* positions = list[n + 1];
        for (size_t k = 1; k < n; ++k) {
            if (positions[k - 1] != where)
                continue;
            const size_t tlen = std::strlen(list[0]);
            const size_t ilen = std::strlen(list[k]);
            if (!Grow_until(o, tlen + ilen + 7))
                return false;
            if (where == '>')
                Put_text(o, "\n", 1);
            Put_text(o, "<?", 2);
            Put_text(o, list[0], tlen);
            if (ilen)
                Put_text(o, " ", 1);
            Put_text(o, list[k], ilen);
            Put_text(o, "?>", 2);
            if (where == '<')
                Put_text(o, "\n", 1);
        }
    }
    return true;
}
}

// ---- Public operations ----------------------------------------------------------------------------

// The parser's per-level arrays close the document record: Xml_new clears only what lies before
// them, since each level's entries are written when the parser opens that level.
static_assert(offsetof(XML_DOC, txt_len) < offsetof(XML_DOC, txt_cap) &&
                  offsetof(XML_DOC, txt_cap) < offsetof(XML_DOC, last_child) &&
                  offsetof(XML_DOC, last_child) + sizeof(XML_DOC::last_child) == sizeof(XML_DOC),
              "the per-level arrays end the document record");

namespace {
// Gives back the document's regions; the record lives in the first, so nothing of it is read
// after.
void Release_memory(XML_DOC* doc)
{
    const XML_ARENA a = doc->arena;
    char* region = a.regions;
    while (region) {
        char* before;
        size_t size;
        std::memcpy(&before, region, sizeof before);
        std::memcpy(&size, region + sizeof(char*), sizeof size);
        Unpoison(region, size);
        Free_32(XML_MEM_TAG, region);
        region = before;
    }
    auto* first = reinterpret_cast<char*>(doc);
    if (a.shared) {
        Poison(first, SHARED_REGION_SIZE);
        shared_taken.store(false, std::memory_order_release);
    } else {
        Unpoison(first, OWN_REGION_SIZE);
        Free_32(XML_MEM_TAG, first);
    }
}

// Parses text (length bytes, a terminator after them) in place into a new document.
XML_DOC* Parse_text(XML_DOC* doc, char* text, size_t length)
{
    doc->m = text;
    doc->len = static_cast<int32_t>(length > 0x7FFFFFFF ? 0x7FFFFFFF : length);
    if (length == 0 || !text) {
        Record_error(doc, "root tag missing");
        return doc;
    }
    char* s = text;
    size_t n = length;
    const auto first = static_cast<unsigned char>(text[0]);
    if (first == 0xFE || first == 0xFF) {
        size_t ulen = 0;
        doc->u = Utf16_to_utf8(doc, text, length, &ulen);
        if (!doc->u) {
            Xml_free(doc);
            return nullptr;
        }
        s = doc->u;
        n = ulen;
    }
    // A zero byte inside the text ends it there.
    if (const void* z = std::memchr(s, '\0', n))
        n = static_cast<size_t>(static_cast<const char*>(z) - s);
    if (n == 0) {
        Record_error(doc, "root tag missing");
        return doc;
    }
    doc->s = s;
    doc->e = s + n - 1;
    const char last = *doc->e;
    *doc->e = '\0';
    if (!Parse(doc, last) || !Link_names(doc)) {
        Xml_free(doc);
        return nullptr;
    }
    return doc;
}
}

XML_DOC* Xml_new(const char* name)
{
    // The shared region when no other document holds it, else a region of the document's own.
    const bool shared = !shared_taken.exchange(true, std::memory_order_acquire);
    char* region = shared_region;
    size_t size = SHARED_REGION_SIZE;
    if (!shared) {
        size = OWN_REGION_SIZE;
        region = static_cast<char*>(Malloc_32_unfilled(XML_MEM_TAG, size));
        if (!region)
            return nullptr;
    }
    Unpoison(region, sizeof(XML_DOC));
    Poison(region + sizeof(XML_DOC), size - sizeof(XML_DOC));
    // Four kilobytes of per-level arrays are not cleared for every document.
    auto* doc = new (region) XML_DOC;
    std::memset(static_cast<void*>(doc), 0, offsetof(XML_DOC, txt_len));
    doc->arena.at = region + Round_up(sizeof(XML_DOC));
    doc->arena.end = region + size;
    doc->arena.taken = size;
    doc->arena.shared = shared;
    doc->txt_len[0] = 0;
    doc->txt_cap[0] = 0;
    doc->last_child[0] = nullptr;
    doc->root.name = const_cast<char*>(name);
    doc->root.attr = xml_nil;
    doc->root.txt = xml_empty;
    doc->cur = &doc->root;
    doc->expansion_left = EXPANSION_BUDGET;
    char* builtins[] = {ent_lt, ent_lt_r, ent_gt, ent_gt_r, ent_quot, ent_quot_r,
                        ent_apos, ent_apos_r, ent_amp, ent_amp_r};
    if (!List_append(doc, &doc->ent, builtins, 2 * BUILTIN_ENTITIES)) {
        Release_memory(doc);
        return nullptr;
    }
    return doc;
}

XML_DOC* Xml_parse_str(char* text, size_t length)
{
    XML_DOC* doc = Xml_new(nullptr);
    return doc ? Parse_text(doc, text, length) : nullptr;
}

XML_DOC* Xml_parse_text_n(const char* text, size_t length)
{
    XML_DOC* doc = Xml_new(nullptr);
    if (!doc)
        return nullptr;
    // The copy is written whole: the text, then a terminator behind it.
    auto* copy = static_cast<char*>(Mem_unfilled(doc, length + 1));
    if (!copy) {
        Xml_free(doc);
        return nullptr;
    }
    if (length)
        std::memcpy(copy, text, length);
    copy[length] = '\0';
    doc = Parse_text(doc, copy, length);
    if (doc)
        doc->len = XML_DOC_OWNS_TEXT;
    return doc;
}

char* Xml_doc_copy(XML_NODE* x, const char* text, size_t n)
{
    if (!x)
        return nullptr;
    auto* copy = static_cast<char*>(Mem_unfilled(Doc_of(x), n + 1));
    if (!copy)
        return nullptr;
    if (n)
        std::memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

XML_DOC* Xml_parse_text(const char* text)
{
    return Xml_parse_text_n(text ? text : "", text ? std::strlen(text) : 0);
}

XML_NODE* Xml_child(XML_NODE* x, const char* name)
{
    if (!x || !name)
        return nullptr;
    for (x = x->child; x; x = x->sibling)
        if (x->name && std::strcmp(name, x->name) == 0)
            return x;
    return nullptr;
}

XML_NODE* Xml_idx(XML_NODE* x, int n)
{
    for (; x && n > 0; --n)
        x = x->next;
    return n < 0 ? nullptr : x;
}

const char* Xml_attr(const XML_NODE* x, const char* name)
{
    if (!x || !x->attr || !name)
        return nullptr;
    size_t k = 0;
    while (x->attr[k] && std::strcmp(name, x->attr[k]) != 0)
        k += 2;
    if (x->attr[k])
        return x->attr[k + 1];
    if (!x->name)
        return nullptr;
    const XML_DOC* doc = Doc_of(x);
    if (!doc->attr)
        return nullptr;
    size_t i = 0;
    while (doc->attr[i] && std::strcmp(x->name, doc->attr[i][0]) != 0)
        ++i;
    if (!doc->attr[i])
        return nullptr;
    size_t j = 1;
    while (doc->attr[i][j] && std::strcmp(name, doc->attr[i][j]) != 0)
        j += 3;
    return doc->attr[i][j] ? doc->attr[i][j + 1] : nullptr;
}

XML_NODE* Xml_vget(XML_NODE* x, const XML_STEP* steps, int count)
{
    for (int k = 0; k < count && x; ++k) {
        if (!steps[k].name || !*steps[k].name)
            break;
        x = Xml_child(x, steps[k].name);
        if (steps[k].index < 0)
            return x;
        x = Xml_idx(x, steps[k].index);
    }
    return x;
}

XML_NODE* Xml_insert(XML_NODE* x, XML_NODE* dest, uint32_t off)
{
    x->next = x->sibling = x->ordered = nullptr;
    x->off = off;
    x->parent = dest;
    XML_NODE* head = dest->child;
    if (!head) {
        dest->child = x;
        dest->last = x;
        return x;
    }
    // Document order: after the last child whose offset is not greater.  Appends (no child
    // further on) go straight after the last child.
    XML_NODE* last = dest->last;
    if (last && last->off <= off) {
        last->ordered = x;
        dest->last = x;
        // The last child ends its same-name chain too.
        if (std::strcmp(last->name, x->name) == 0) {
            last->next = x;
            return x;
        }
    } else if (head->off <= off) {
        XML_NODE* cur = head;
        while (cur->ordered && cur->ordered->off <= off)
            cur = cur->ordered;
        x->ordered = cur->ordered;
        cur->ordered = x;
        if (!x->ordered)
            dest->last = x;
    } else {
        x->ordered = head;
        dest->child = x;
    }
    // Same-name chain, or a new head in the chain of distinct names.
    XML_NODE* prev = nullptr;
    XML_NODE* cur = head;
    while (cur && std::strcmp(cur->name, x->name) != 0) {
        prev = cur;
        cur = cur->sibling;
    }
    if (cur && cur->off <= off) {
        while (cur->next && cur->next->off <= off)
            cur = cur->next;
        x->next = cur->next;
        cur->next = x;
        return x;
    }
    XML_NODE* first = head;
    if (cur) {
        // The old head of this name follows x and leaves the chain of heads.
        if (prev)
            prev->sibling = cur->sibling;
        else
            first = cur->sibling;
        cur->sibling = nullptr;
        x->next = cur;
    }
    prev = nullptr;
    for (XML_NODE* h = first; h && h->off <= off; h = h->sibling)
        prev = h;
    if (prev) {
        x->sibling = prev->sibling;
        prev->sibling = x;
    } else
        x->sibling = first;
    return x;
}

XML_NODE* Xml_add_child(XML_NODE* parent, const char* name, uint32_t off)
{
    if (!parent || !name)
        return nullptr;
    XML_NODE* x = New_node(Doc_of(parent), name);
    if (!x)
        return nullptr;
    return Xml_insert(x, parent, off);
}

XML_NODE* Xml_set_txt(XML_NODE* x, char* txt)
{
    if (!x)
        return nullptr;
    if (x->flags & XML_TXTM)
        Heap_release(x->txt);
    x->flags &= static_cast<uint16_t>(~XML_TXTM);
    x->txt = txt ? txt : xml_empty;
    return x;
}

namespace {
// A list the parser made as one block becomes a list and an ownership string of their own, so
// that they can grow and shrink apart.  False when memory runs out.
bool Split_attr_block(XML_DOC* doc, XML_NODE* x)
{
    size_t n = 0;
    while (x->attr[n])
        n += 2;
    auto** list = static_cast<char**>(Mem(doc, (n + 2) * sizeof(char*)));
    auto* own = static_cast<char*>(Mem(doc, n / 2 + 1));
    if (!list || !own)
        return false;
    std::memcpy(list, x->attr, n * sizeof(char*));
    std::memcpy(own, x->attr[n + 1], n / 2);
    list[n + 1] = own;
    x->attr = list;
    x->flags &= static_cast<uint16_t>(~XML_ATTR_BLOCK);
    return true;
}
}

XML_NODE* Xml_set_attr(XML_NODE* x, char* name, char* value)
{
    if (!x || !name)
        return nullptr;
    const bool dup = x->flags & XML_DUP;
    x->flags &= static_cast<uint16_t>(~XML_DUP);
    XML_DOC* doc = Doc_of(x);
    if ((x->flags & XML_ATTR_BLOCK) && !Split_attr_block(doc, x)) {
        if (dup)
            Heap_release(name);
        return nullptr;
    }
    size_t n = 0;   // pointers before the terminator
    size_t k = SIZE_MAX;
    while (x->attr[n]) {
        if (k == SIZE_MAX && std::strcmp(x->attr[n], name) == 0)
            k = n;
        n += 2;
    }
    if (k == SIZE_MAX) {
        if (!value) {
            if (dup)
                Heap_release(name);   // handed over, and nothing keeps it
            return x;
        }
        // One pair more: a new list (the shared empty list is never written).
        auto** list = static_cast<char**>(Mem_grow(doc, x->attr == xml_nil ? nullptr : x->attr,
                                                   (n + 4) * sizeof(char*)));
        if (!list)
            return nullptr;
        char* own = x->attr == xml_nil ? nullptr : list[n + 1];
        auto* grown = static_cast<char*>(Mem_grow(doc, own, n / 2 + 2));
        if (!grown) {
            // Keep the list consistent: the terminator and the old ownership string.
            list[n] = nullptr;
            list[n + 1] = own;
            x->attr = list;
            return nullptr;
        }
        grown[n / 2] = static_cast<char>(XML_OWN_NONE | (dup ? XML_OWN_NAME : 0));
        grown[n / 2 + 1] = '\0';
        list[n] = name;
        list[n + 1] = nullptr;
        list[n + 2] = nullptr;
        list[n + 3] = grown;
        x->attr = list;
        k = n;
        n += 2;
    } else if (dup)
        Heap_release(name);   // the element keeps the name it has
    char* own = x->attr[n + 1];
    auto mark = static_cast<uint8_t>(own[k / 2]);
    if (mark & XML_OWN_VALUE) {
        Heap_release(x->attr[k + 1]);
        x->attr[k + 1] = nullptr;
    }
    mark = static_cast<uint8_t>(dup ? (mark | XML_OWN_VALUE) : (mark & ~XML_OWN_VALUE));
    own[k / 2] = static_cast<char>(mark);
    if (value) {
        x->attr[k + 1] = value;
        return x;
    }
    // Remove the pair: release an owned name, close the gap in the list and the marks.
    if (mark & XML_OWN_NAME)
        Heap_release(x->attr[k]);
    std::memmove(x->attr + k, x->attr + k + 2, (n - k) * sizeof(char*));   // pairs, null, own
    std::memmove(own + k / 2, own + k / 2 + 1, n / 2 - k / 2);
    if (n == 2) {
        // The last pair is gone: back to the shared empty list.
        Mem_release(doc, own);
        Mem_release(doc, x->attr);
        x->attr = xml_nil;
    }
    return x;
}

const char* Xml_own_attr(const XML_NODE* x, const char* name)
{
    if (!x || !name)
        return nullptr;
    for (size_t k = 0; x->attr[k]; k += 2)
        if (Same_name(x->attr[k], name))
            return x->attr[k + 1];
    return nullptr;
}

char* Xml_node_texts(XML_NODE* x, size_t size)
{
    if (!x)
        return nullptr;
    return static_cast<char*>(Mem_unfilled(Doc_of(x), size));
}

XML_NODE* Xml_append_attrs(XML_NODE* x, char* const* pairs, const char* marks, size_t count)
{
    if (!x || (count > 0 && (!pairs || !marks)))
        return nullptr;
    if (count == 0)
        return x;
    size_t n = 0;   // pointers before the terminator
    while (x->attr[n])
        n += 2;
    // The longer list and its ownership string as one block, as the parser makes them; an
    // Xml_set_attr that follows splits it.
    const size_t total = n + 2 * count;
    const size_t list_bytes = (total + 2) * sizeof(char*);
    // Every byte of the block is written below.
    XML_DOC* doc = Doc_of(x);
    auto* block = static_cast<char*>(Mem_unfilled(doc, list_bytes + total / 2 + 1));
    if (!block)
        return nullptr;
    auto** list = reinterpret_cast<char**>(block);
    char* own = block + list_bytes;
    const bool empty = x->attr == xml_nil;
    // The shared empty list has no pairs to copy.
    if (!empty) {
        std::memcpy(list, x->attr, n * sizeof(char*));
        const char* old_own = x->attr[n + 1];
        if (old_own)
            std::memcpy(own, old_own, n / 2);
        else
            std::memset(own, XML_OWN_NONE, n / 2);
    }
    std::memcpy(list + n, pairs, 2 * count * sizeof(char*));
    std::memcpy(own + n / 2, marks, count);
    own[total / 2] = '\0';
    list[total] = nullptr;
    list[total + 1] = own;
    x->attr = list;
    for (size_t k = 0; k < count && !doc->foreign; ++k)
        doc->foreign = marks[k] != XML_OWN_NONE;
    x->flags = static_cast<uint16_t>((x->flags | XML_ATTR_BLOCK) & ~XML_ATTR_DISTINCT);
    return x;
}

XML_NODE* Xml_set_flag(XML_NODE* x, uint16_t flags)
{
    if (!x)
        return x;
    x->flags |= flags;
    if (flags & (XML_NAMEM | XML_TXTM | XML_DUP))
        Doc_of(x)->foreign = true;
    return x;
}

void Xml_free(XML_NODE* x)
{
    if (!x)
        return;
    if (x->parent) {
        Release_chain(x);
        return;
    }
    XML_DOC* doc = reinterpret_cast<XML_DOC*>(x);
    // Only texts that callers handed over are released one by one; the rest goes with the
    // document's memory.
    if (doc->foreign) {
        Release_chain(x->child);
        Release_node_fields(x);
    }
    Release_memory(doc);
}

char* Xml_ampencode(const char* s, ptrdiff_t len, char** dst, size_t* dlen, size_t* max, int mode)
{
    const char* end = len < 0 ? nullptr : s + len;
    OUT o{dst, dlen, max};
    // Runs of bytes that stay as they are are copied whole; the output is what escaping one byte
    // at a time gives.
    const BYTE_SET& specials = mode == XML_ESC_ATTR ? ESCAPE_ATTR : ESCAPE_TEXT;
    while (s && (end ? s < end : true) && *s) {
        const char* r = s;
        if (end)
            while (r < end && *r && !specials(*r))
                ++r;
        else
            while (*r && !specials(*r))
                ++r;
        const size_t run = static_cast<size_t>(r - s);
        if (!Grow_until(o, run + 10))
            return nullptr;
        std::memcpy(*dst + *dlen, s, run);
        *dlen += run;
        s = r;
        if ((end && s >= end) || !*s)
            break;
        const char* rep = nullptr;
        switch (*s) {
        case '&': rep = "&amp;"; break;
        case '<': rep = "&lt;"; break;
        case '>': rep = "&gt;"; break;
        case '"': rep = "&quot;"; break;
        case '\n': rep = "&#xA;"; break;
        case '\t': rep = "&#x9;"; break;
        default: rep = "&#xD;"; break;
        }
        const size_t n = std::strlen(rep);
        std::memcpy(*dst + *dlen, rep, n);
        *dlen += n;
        ++s;
    }
    if (*dlen < *max)
        (*dst)[*dlen] = '\0';
    return *dst;
}

bool Xml_write_markup(const char* s, size_t n, char** dst, size_t* dlen, size_t* max)
{
    OUT o{dst, dlen, max};
    return Grow_until(o, n + 1) && Put_text(o, s, n);
}

bool Xml_write_attr(const char* name, const char* value, char** dst, size_t* dlen, size_t* max)
{
    return Write_attr(OUT{dst, dlen, max}, name, value);
}

char* Xml_write_element(XML_NODE* top, char** dst, size_t* dlen, size_t* max, size_t start,
                        char*** defaults)
{
    if (!top)
        return *dst;
    OUT o{dst, dlen, max};
    // Each element: the parent's text from `start` up to its offset (cut to the text's length),
    // its start tag, its content (children, or its own text), its end tag; then the element that
    // follows it in document order from there, or the rest of the parent's text.  Written with a
    // loop: `upto` keeps, per level, where the current element sits in its parent's text.
    constexpr size_t LOCAL_LEVELS = 64;
    size_t local[LOCAL_LEVELS];
    size_t* upto = local;
    size_t levels = LOCAL_LEVELS;
    size_t depth = 0;
    bool ok = true;
    XML_NODE* x = top;
    size_t s = start;
    for (;;) {
        size_t at = s;
        if (x->parent) {
            const char* ptxt = x->parent->txt;
            // Positions inside the loop are already within the text; only the caller's start
            // may lie beyond it.
            const size_t from = x == top ? strnlen(ptxt, s) : s;
            at = x->off > from ? from + strnlen(ptxt + from, x->off - from) : from;
            if (at > from && !Escaped(o, ptxt + from, static_cast<ptrdiff_t>(at - from), XML_ESC_TEXT)) {
                ok = false;
                break;
            }
        }
        upto[depth] = at;
        if (x->flags & XML_RAW) {
            const size_t n = std::strlen(x->txt);
            if (!Grow_until(o, n + 1)) {
                ok = false;
                break;
            }
            Put_text(o, x->txt, n);
        } else if (!Start_tag(o, x, defaults)) {
            ok = false;
            break;
        } else if (x->child) {
            if (depth + 1 == levels) {
                auto* grown = static_cast<size_t*>(Heap_grow(upto == local ? nullptr : upto,
                                                            2 * levels * sizeof(size_t)));
                if (!grown) {
                    ok = false;
                    break;
                }
                if (upto == local)
                    std::memcpy(grown, local, sizeof local);
                upto = grown;
                levels *= 2;
            }
            ++depth;
            x = x->child;
            s = 0;
            continue;
        }
        if (!(x->flags & XML_RAW) && *x->txt && !Escaped(o, x->txt, -1, XML_ESC_TEXT)) {
            ok = false;
            break;
        }
        bool more = false;
        while (ok && !more) {
            if (!(x->flags & XML_RAW) && !End_tag(o, x)) {
                ok = false;
                break;
            }
            if (x->ordered) {
                s = upto[depth];
                x = x->ordered;
                more = true;
                break;
            }
            if (x->parent && x->parent->txt[upto[depth]] &&
                !Escaped(o, x->parent->txt + upto[depth], -1, XML_ESC_TEXT)) {
                ok = false;
                break;
            }
            if (depth == 0)
                break;
            --depth;
            x = x->parent;
        }
        if (!ok || !more)
            break;
    }
    if (upto != local)
        Heap_release(upto);
    if (ok && *dlen < *max)
        (*dst)[*dlen] = '\0';
    return ok ? *dst : nullptr;
}

bool Xml_write(XML_NODE* x, char** dst, size_t* dlen, size_t* max)
{
    OUT o{dst, dlen, max};
    if (!x || !x->name)
        return Grow_until(o, 1) && ((*dst)[*dlen] = '\0', true);
    XML_DOC* doc = Doc_of(x);
    const bool is_root = x == &doc->root;
    const size_t decl = sizeof XML_DECLARATION - 1;
    bool ok = Grow_until(o, decl + 1) && Put_text(o, XML_DECLARATION, decl);
    if (ok && is_root)
        ok = Write_instructions(o, doc, '<');
    if (ok) {
        XML_NODE* parent = x->parent;
        XML_NODE* ordered = x->ordered;
        x->parent = nullptr;
        x->ordered = nullptr;
        ok = Xml_write_element(x, dst, dlen, max, 0, doc->attr) != nullptr;
        x->parent = parent;
        x->ordered = ordered;
    }
    if (ok && is_root)
        ok = Write_instructions(o, doc, '>');
    if (ok)
        ok = Grow_until(o, 1);
    if (ok)
        (*dst)[*dlen] = '\0';
    return ok;
}

char* Xml_toxml(XML_NODE* x)
{
    size_t len = 0;
    size_t max = x && x->name ? GROW_STEP : 1;
    // The output buffer is written before it is read: it needs no clearing.
    auto* out = static_cast<char*>(Malloc_32_unfilled(XML_MEM_TAG, max));
    if (!out)
        return nullptr;
    if (!Xml_write(x, &out, &len, &max)) {
        Heap_release(out);
        return nullptr;
    }
    auto* shrunk = static_cast<char*>(Heap_resize(out, len + 1));
    return shrunk ? shrunk : out;
}

const char* Xml_error(const XML_DOC* doc) { return doc ? doc->err : ""; }

bool Xml_utf8_valid(const char* text, size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length) {
        // Eight bytes of ASCII at a time: a request is mostly ASCII.
        constexpr uint64_t HIGH_BITS = 0x8080808080808080u;
        uint64_t eight;
        if (length - i >= sizeof eight && (std::memcpy(&eight, p + i, sizeof eight), (eight & HIGH_BITS) == 0)) {
            i += sizeof eight;
            continue;
        }
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // A lead byte: the continuation bytes it announces, its value bits and the least value
        // that needs that many bytes (a longer form is refused).
        size_t more;
        uint32_t v, least;
        if ((c & 0xE0) == 0xC0) {
            more = 1, v = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, v = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, v = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (length - i <= more)
            return false;
        for (size_t k = 1; k <= more; ++k) {
            const unsigned t = p[i + k];
            if ((t & 0xC0) != 0x80)
                return false;
            v = v << 6 | (t & 0x3F);
        }
        if (v < least || !Is_character(v))
            return false;
        i += more + 1;
    }
    return true;
}
