// XML arrives from web requests and from web data files: parse any bytes (UTF-8 or UTF-16 with a
// byte-order mark), walk the tree, write it back and release it; every block taken is given back.
#include "http/xmldoc.h"
#include "kernel/util.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int32_t before = memalloctimes;
    XML_DOC* doc = Xml_parse_text_n(reinterpret_cast<const char*>(data), size);
    if (!doc)
        return 0;
    // Read every element and attribute the way handlers do.
    for (XML_NODE* x = doc->root.child; x; x = x->ordered) {
        (void)Xml_child(x, "val");
        for (size_t k = 0; x->attr[k]; k += 2)
            (void)Xml_attr(x, x->attr[k]);
    }
    (void)Xml_attr(&doc->root, "action");
    char* text = Xml_toxml(&doc->root);
    if (text) {
        // What the writer wrote parses again.
        XML_DOC* again = Xml_parse_text(text);
        Xml_free(again);
    }
    Free_32(XML_MEM_TAG, text);
    Xml_free(doc);
    if (memalloctimes != before)
        std::abort();
    return 0;
}
