// The in-memory XML document of the web front end: a non-validating parser that turns a text into
// a tree of elements (working in place on the document's own copy of the text), the operations
// with which request handlers read a request, append elements, set texts and attributes, and
// release the document, and the writer that turns a document back into text, byte for byte.
//
// A document's own memory (its record, elements, attribute lists and texts, the parser's copies)
// is taken from regions that belong to the document, one bump pointer each, and is given back all
// at once by Xml_free: a request cycle then costs no allocation per element.  The first region of
// one document at a time is a shared one that lives as long as the program; further regions come
// from the counting allocator (Malloc_32_unfilled, Free_32 with tag 2), so the request cycle can
// compare the allocation count before and after a request.  A document holds at most
// XML_DOC_MEMORY_MAX bytes: past that, what asks for more is refused as when memory runs out, and
// the document says so (XML_ARENA::exhausted and its error text).  Texts that callers hand over
// with the ownership flags and marks below are blocks of the counting allocator, released with
// the element.
//
// Outside input is bounded: the parser never reads past its text, stops at circular entity
// declarations, caps entity expansion, nesting depth and the number of declarations, and takes
// UTF-16 text that starts with a byte-order mark.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint8_t XML_MEM_TAG = 2;

// Element flags.
constexpr uint16_t XML_NAMEM = 0x80;   // the name belongs to the element
constexpr uint16_t XML_TXTM = 0x40;    // the text belongs to the element
constexpr uint16_t XML_DUP = 0x20;     // the next Xml_set_attr hands over its name and value
// (Names, texts and values that the document's own memory holds carry none of these: they go
// with the document.)
// The attribute list and its ownership string are one block (lists the parser makes).
constexpr uint16_t XML_ATTR_BLOCK = 0x100;
// Every attribute name of the element differs from the others, so the writer need not look for
// repeats.  Set by Xml_set_value_attr, which never adds a name twice; kept by Xml_set_attr, which
// replaces a name it finds; cleared by Xml_append_attrs, whose pairs nobody checked.
constexpr uint16_t XML_ATTR_DISTINCT = 0x200;
// The element's text is markup written as it stands in place of the whole element (its tags,
// attributes and content, escaped beforehand); its own attributes and children are not written.
// For a long run of rows written straight to text (Xml_write_markup, Xml_write_attr).
constexpr uint16_t XML_RAW = 0x400;

// Marks of the attribute ownership string (one byte per pair, a blank plus these bits).
constexpr char XML_OWN_NONE = ' ';
constexpr uint8_t XML_OWN_NAME = 0x80;
constexpr uint8_t XML_OWN_VALUE = 0x40;

struct XML_NODE {
    char* name;
    // Pairs of name and value, a null, then the ownership string.  An element without attributes
    // points at a shared empty list (one null) that is never written nor released.
    char** attr;
    char* txt;          // never null: an element without text points at a shared empty text
    uint32_t off;       // position in the parent's text at which the element sits
    XML_NODE* next;     // the following element of the same name under the same parent
    XML_NODE* sibling;  // the first element of the next different name under the same parent
    XML_NODE* ordered;  // the following element under the same parent in document order
    XML_NODE* child;    // the first child in document order
    XML_NODE* last;     // the last child in document order (appends need no walk)
    XML_NODE* parent;   // none for the root
    uint16_t flags;
};

constexpr int XML_ERR_SIZE = 128;

// The most memory one document may hold, its first region included: room for a request of the
// largest size the server takes in every usual shape (about 100 bytes per element, entity
// expansion up to its budget) and for the longest replies; a request of that size made of
// nothing but tiny elements passes it and is refused.
constexpr size_t XML_DOC_MEMORY_MAX = 16 * 1024 * 1024;

// The document's memory: the region being filled, from `at` to `end`; the block handed out last
// (it grows and shrinks in place); the further regions, newest first, each starting with the link
// to the one before and its size.
struct XML_ARENA {
    char* at;
    char* end;
    char* last;
    char* regions;
    size_t taken;      // bytes of all the document's regions, the first included
    bool shared;       // the first region is the shared one
    bool exhausted;    // something was refused: the document's memory reached its bound or ran out
};
// Deepest nesting of elements the parser opens; a deeper start tag stops the parse.
constexpr int XML_DEPTH_MAX = 256;

struct XML_DOC {
    XML_NODE root;
    XML_NODE* cur;        // the element the parser adds to; none once the root is closed
    char* m;              // the text buffer
    int32_t len;          // XML_DOC_OWNS_TEXT: the document releases m
    char* u;              // the text converted from UTF-16, or none
    char* s;              // start of the text being parsed
    char* e;              // its last position (the terminator written over the last character)
    char** ent;           // general entities: pairs of name (with its ";") and replacement
    char*** attr;         // default-attribute lists, one per element name; none when empty
    char*** pi;           // processing-instruction lists, one per target; none when empty
    int16_t standalone;   // set by a standalone declaration
    char err[XML_ERR_SIZE];   // err[0] != 0: an error was recorded
    XML_ARENA arena;      // the memory of the document, the record itself included
    bool foreign;         // some element owns a text of the counting allocator (flags or marks)
    // Parse bookkeeping.
    int32_t expansion_left;   // bytes of entity replacement text the decoder may still insert
    int32_t depth;            // open elements below the root
    uint32_t txt_len[XML_DEPTH_MAX + 1];   // text length of each open element
    uint32_t txt_cap[XML_DEPTH_MAX + 1];   // room of its owned text (0: the text is borrowed)
    XML_NODE* last_child[XML_DEPTH_MAX + 1];   // last child of each open element
};

constexpr int32_t XML_DOC_OWNS_TEXT = -1;

// A copy of the text (its length plus one) parsed and owned by the document; none when memory
// runs out.  The _n form takes a length (the text may then hold zero bytes, as UTF-16 does).
XML_DOC* Xml_parse_text(const char* text);
XML_DOC* Xml_parse_text_n(const char* text, size_t length);
// Parses the text in place: terminators are written into it and names and values point into it.
// A parse that stops early records its error and returns the tree built so far; none only when
// memory runs out.
XML_DOC* Xml_parse_str(char* text, size_t length);
// An empty document whose root has the given name (none for the parser's own use).
XML_DOC* Xml_new(const char* name);
// A copy of the n bytes of text and a terminator, kept by the document of x until it is released;
// none when x is none or the document's memory is spent.
char* Xml_doc_copy(XML_NODE* x, const char* text, size_t n);

// The first child named `name`, or none.
XML_NODE* Xml_child(XML_NODE* x, const char* name);
// The n-th element of the same-name chain that starts at x (0: x itself), or none.
XML_NODE* Xml_idx(XML_NODE* x, int n);
// The element's own attribute, else the declared default for its element name, else none.
const char* Xml_attr(const XML_NODE* x, const char* name);

// One step of a walk: the named child, then the index-th of its name (below 0: the named child
// itself, and the walk ends there).
struct XML_STEP {
    const char* name;
    int index;
};
// Walks from x through the steps; an empty or null name ends the walk early.
XML_NODE* Xml_vget(XML_NODE* x, const XML_STEP* steps, int count);
// The same walk over pairs of child name and index: Xml_get(x, "a", 0, "b", -1).
inline XML_NODE* Xml_get(XML_NODE* x) { return x; }
template <class... A>
XML_NODE* Xml_get(XML_NODE* x, const char* name, int index, A... rest)
{
    static_assert(sizeof...(A) % 2 == 0, "Xml_get takes pairs of name and index");
    if (!name || !*name)
        return x;
    const XML_STEP step{name, index};
    XML_NODE* found = Xml_vget(x, &step, 1);
    if (!found || index < 0)
        return found;
    return Xml_get(found, rest...);
}

// A new element (name not owned, no attributes, empty text) under parent at offset; none when
// the parent is none or memory runs out.
XML_NODE* Xml_add_child(XML_NODE* parent, const char* name, uint32_t off);
// Links x under parent at offset off (document order, same-name chain and name heads).
XML_NODE* Xml_insert(XML_NODE* x, XML_NODE* parent, uint32_t off);
// Releases an owned old text, clears XML_TXTM and points at the new text (not owned).
XML_NODE* Xml_set_txt(XML_NODE* x, char* txt);
// Adds, replaces or (value none) removes an attribute; none when memory runs out.
XML_NODE* Xml_set_attr(XML_NODE* x, char* name, char* value);
XML_NODE* Xml_set_flag(XML_NODE* x, uint16_t flags);
// The element's own attribute called name (declared defaults aside), or none.
const char* Xml_own_attr(const XML_NODE* x, const char* name);
// A block of `size` bytes (not cleared) for attribute texts, kept by the element's document;
// none when the element is none or memory runs out.
char* Xml_node_texts(XML_NODE* x, size_t size);
// Appends `count` pairs of name and value whose names the element does not have yet (the caller
// checked with Xml_own_attr), growing the list and its ownership string once; marks[k] is the
// ownership mark of pair k (XML_OWN_NONE plus XML_OWN_NAME, XML_OWN_VALUE).  On success the
// element owns what the marks say; none when memory runs out (the element is then unchanged and
// the caller still owns the texts).
XML_NODE* Xml_append_attrs(XML_NODE* x, char* const* pairs, const char* marks, size_t count);
// Releases the texts that the element, its children and every element that follows it in
// document order own; for a root, the whole document and its memory.  Only whole documents are
// released.
void Xml_free(XML_NODE* x);
inline void Xml_free(XML_DOC* doc) { Xml_free(doc ? &doc->root : nullptr); }

// The document (or element) as text: the declaration, the instructions before the root (for the
// root), the element, and the instructions after it.  A new text to give back with Free_32; none
// when memory runs out; an empty text for an element without a name.
char* Xml_toxml(XML_NODE* x);
// The same text appended to a buffer of the C heap (*dst, with *len bytes written and room *max;
// none with no room), grown with realloc and terminated; false when memory runs out (the buffer
// is then still valid, what was written of the text in it).
bool Xml_write(XML_NODE* x, char** dst, size_t* len, size_t* max);

// Escaping modes of Xml_ampencode.
constexpr int XML_ESC_TEXT = 0;
constexpr int XML_ESC_ATTR = 1;
// Appends s (len bytes, or up to its terminator when len is -1) escaped for `mode` to the output
// buffer *dst of *dlen bytes and *max room, growing it; returns the buffer, none when memory runs
// out (the buffer is then still valid).
char* Xml_ampencode(const char* s, ptrdiff_t len, char** dst, size_t* dlen, size_t* max, int mode);
// Appends n bytes of markup as they stand, and one attribute ` name="value"` (the value escaped)
// as the writer writes it, to the same kind of buffer; false when memory runs out.
bool Xml_write_markup(const char* s, size_t n, char** dst, size_t* dlen, size_t* max);
bool Xml_write_attr(const char* name, const char* value, char** dst, size_t* dlen, size_t* max);
// Writes x, its subtree and the parent's text that follows it (from start), and the elements
// that follow x.  Returns the buffer, none when memory runs out.
char* Xml_write_element(XML_NODE* x, char** dst, size_t* dlen, size_t* max, size_t start,
                        char*** defaults);

// Whether `length` bytes are UTF-8: whole sequences in their shortest form, no surrogates,
// nothing beyond U+10FFFF.
bool Xml_utf8_valid(const char* text, size_t length);

// The recorded error text of a document ("" when none).
const char* Xml_error(const XML_DOC* doc);
