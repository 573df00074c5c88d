// One XML request through the web's request cycle in process, without the network: what the
// web benchmarks time and check their worlds with.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include <benchmark/benchmark.h>

#include "http/webconn.h"
#include "http/xmlreq.h"

namespace bench_xml {

// The request answered and its reply released: the reply's length, and its text when asked.
inline size_t Ask(const std::string& xml, std::string* reply = nullptr)
{
    WEB_CONN conn{};
    conn.xml = xml.data();
    conn.xml_len = xml.size();
    get_xml_data(&conn);
    const size_t n = conn.out_len;
    if (reply)
        reply->assign(conn.out ? conn.out : "", conn.out_len);
    Web_conn_release(&conn);
    return n;
}

// The request timed over the benchmark's iterations; the length of the last reply.
inline size_t Time_request(benchmark::State& state, const std::string& xml)
{
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = Ask(xml);
        benchmark::DoNotOptimize(bytes);
    }
    return bytes;
}

// The guard that a faster request answers the same: an FNV-1a checksum of the replies (headers
// and body, as sent) to the requests, asked once each, shown as the run's label.  With
// QZ_BENCH_REPLY_CHECKSUM set (the hex figure of a run before a change) other replies fail the run;
// with QZ_BENCH_REPLY_FILE set the replies are also written to that file, to compare their texts.
inline bool Check_replies(benchmark::State& state, std::initializer_list<const std::string*> requests)
{
    constexpr uint32_t FNV_OFFSET = 2166136261u, FNV_PRIME = 16777619u;
    uint32_t h = FNV_OFFSET;
    std::string reply;
    const char* file = std::getenv("QZ_BENCH_REPLY_FILE");
    FILE* out = file ? std::fopen(file, "wb") : nullptr;
    for (const std::string* request : requests) {
        Ask(*request, &reply);
        for (const char c : reply)
            h = (h ^ static_cast<unsigned char>(c)) * FNV_PRIME;
        if (out)
            std::fwrite(reply.data(), 1, reply.size(), out);
    }
    if (out)
        std::fclose(out);
    char text[24];
    std::snprintf(text, sizeof text, "replies=%08x", h);
    state.SetLabel(text);
    const char* want = std::getenv("QZ_BENCH_REPLY_CHECKSUM");
    if (want && std::strtoul(want, nullptr, 16) != h) {
        state.SkipWithError("the replies differ from the checksum given");
        return false;
    }
    return true;
}

}  // namespace bench_xml
