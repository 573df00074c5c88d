// One XML request through the web's request cycle in process, without the network: what the
// web benchmarks time and check their worlds with.
#pragma once
#include <cstddef>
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

}  // namespace bench_xml
