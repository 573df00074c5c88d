// The web front end's hot paths: parsing and writing a 10 KB XML document (target: 50 us or less
// for both together), and one read_webversion request through the whole request cycle without
// the network, with its version file in place (target: 2 us or less).
#include "http/webconn.h"
#include "http/webstart.h"
#include "http/xmldoc.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "kernel/util.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {
// A request of the size a supervisory client sends when it writes many values: 10 KB of val
// elements with attributes, texts and a few references.
std::string Ten_kb_document()
{
    std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<cmd action=\"write_val\" lang=\"e\" "
                    "units=\"SI\" acct=\"admin\" auth=\"1234\">\n";
    for (int k = 0; s.size() < 10 * 1024 - 40; ++k) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "  <val pnum=\"%d\" index=\"%d\" name=\"Case &amp; room %d\" set=\"%d.5\">"
                      "%d.25</val>\n",
                      1000 + k, k % 40 + 1, k, k, k * 3);
        s += line;
    }
    s += "</cmd>";
    return s;
}

void BM_xml_parse_and_write_10kb(benchmark::State& state)
{
    const std::string doc_text = Ten_kb_document();
    for (auto _ : state) {
        XML_DOC* doc = Xml_parse_text_n(doc_text.data(), doc_text.size());
        char* out = Xml_toxml(&doc->root);
        benchmark::DoNotOptimize(out);
        Free_32(XML_MEM_TAG, out);
        Xml_free(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc_text.size()));
    state.counters["bytes"] = static_cast<double>(doc_text.size());
}
BENCHMARK(BM_xml_parse_and_write_10kb)->Unit(benchmark::kMicrosecond);

void BM_xml_parse_10kb(benchmark::State& state)
{
    const std::string doc_text = Ten_kb_document();
    for (auto _ : state) {
        XML_DOC* doc = Xml_parse_text_n(doc_text.data(), doc_text.size());
        benchmark::DoNotOptimize(doc);
        Xml_free(doc);
    }
}
BENCHMARK(BM_xml_parse_10kb)->Unit(benchmark::kMicrosecond);

// A scratch web root whose web folder holds a version file, as the program's has.
bool Scratch_web_root()
{
    char dir[] = "/tmp/bench_web.XXXXXX";
    if (!mkdtemp(dir))
        return false;
    std::snprintf(web_root_dir, sizeof web_root_dir, "%s", dir);
    const std::string folder = std::string(dir) + "/html";
    if (mkdir(folder.c_str(), 0755) != 0)
        return false;
    FILE* f = std::fopen((folder + "/webver.xml").c_str(), "wb");
    if (!f)
        return false;
    std::fputs("<webver webversion=\"1.0\" epoch=\"1293840000\"/>", f);
    return std::fclose(f) == 0;
}

void Remove_scratch_web_root()
{
    const std::string folder = std::string(web_root_dir) + "/html";
    std::remove((folder + "/webver.xml").c_str());
    rmdir(folder.c_str());
    rmdir(web_root_dir);
}

void BM_request_cycle_read_webversion(benchmark::State& state)
{
    Xml_keywords_init();
    if (!Scratch_web_root()) {
        state.SkipWithError("no scratch web folder");
        return;
    }
    const std::string xml = "<cmd action=\"read_webversion\"/>";
    {
        WEB_CONN conn{};
        conn.xml = xml.data();
        conn.xml_len = xml.size();
        get_xml_data(&conn);
        const bool success = conn.out && std::string(conn.out, conn.out_len).find("<version>1.0</version>") !=
                                             std::string::npos;
        Web_conn_release(&conn);
        if (!success) {
            Remove_scratch_web_root();
            state.SkipWithError("read_webversion gives no version");
            return;
        }
    }
    for (auto _ : state) {
        WEB_CONN conn{};
        conn.xml = xml.data();
        conn.xml_len = xml.size();
        get_xml_data(&conn);
        benchmark::DoNotOptimize(conn.out);
        Web_conn_release(&conn);
    }
    Remove_scratch_web_root();
}
BENCHMARK(BM_request_cycle_read_webversion)->Unit(benchmark::kMicrosecond);
}
