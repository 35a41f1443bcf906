// Decoding a large reply and splitting it down to its leaf records.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "wire/form.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace {

// A habit-style reply: a few small fields and one big value of records ("¦") made of
// fields ("|") whose names carry an English and a Thai form ("¯"), about 200 KB encoded.
std::string makeReply() {
  const std::string thai =
      "\xE0\xB8\x99\xE0\xB8\xB2\xE0\xB8\xA2\xE0\xB8\xAA\xE0\xB8\xA1\xE0\xB8\x8A\xE0\xB8\xB2\xE0\xB8\xA2";
  std::string val;
  for (int i = 0; val.size() < 104'000; ++i) {
    if (i > 0) val += wire::kRecord;
    val += std::to_string(10'000 + i);
    val += wire::kField;
    val += "Somchai " + std::to_string(i);
    val += wire::kSub;
    val += thai + " " + std::to_string(i);
    val += wire::kField;
    val += std::to_string(1'700'000'000 + i * 37);
    val += wire::kField;
    val += std::to_string(i % 7);
    val += wire::kField;
    val += "Helped a friend";
    val += wire::kSub;
    val += thai;
    val += wire::kField;
    val += "https://school.example/pic/" + std::to_string(i) + ".jpg";
  }
  const std::string body = wire::encodeForm({{"ret", "1"},
                                             {"mode", "5"},
                                             {"t1", "1,234"},
                                             {"name", "Somchai" + std::string(wire::kSub) + thai},
                                             {"val", val},
                                             {"graph", "1|2|3|4|5"}});
  return body;
}

const std::string& reply() {
  static const std::string body = makeReply();
  return body;
}

// The reply read as a careful screen would: views into the decoded value, vectors reused.
void BM_DecodeAndSplitReplyViews(benchmark::State& state) {
  const std::string& body = reply();
  std::vector<std::string_view> records, fields, subs;
  for (auto _ : state) {
    const auto form = wire::decodeForm(body);
    size_t leaves = 0;
    wire::splitViews(form->get("val"), wire::kRecord, records);
    for (std::string_view record : records) {
      wire::splitViews(record, wire::kField, fields);
      for (std::string_view field : fields) {
        wire::splitViews(field, wire::kSub, subs);
        leaves += subs.size();
      }
    }
    benchmark::DoNotOptimize(leaves);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
  state.counters["reply_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_DecodeAndSplitReplyViews)->Unit(benchmark::kMicrosecond);

// The same with an owned string per piece, as lists of texts are kept.
void BM_DecodeAndSplitReplyStrings(benchmark::State& state) {
  const std::string& body = reply();
  for (auto _ : state) {
    const auto form = wire::decodeForm(body);
    size_t leaves = 0;
    for (const std::string& record : wire::split(form->get("val"), wire::kRecord)) {
      for (const std::string& field : wire::split(record, wire::kField))
        leaves += wire::split(field, wire::kSub).size();
    }
    benchmark::DoNotOptimize(leaves);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_DecodeAndSplitReplyStrings)->Unit(benchmark::kMicrosecond);

void BM_DecodeForm(benchmark::State& state) {
  const std::string& body = reply();
  for (auto _ : state) benchmark::DoNotOptimize(wire::decodeForm(body));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_DecodeForm)->Unit(benchmark::kMicrosecond);

// A broken reply of 200,000 pieces repeating 50,000 names: decoding must stay linear.
void BM_DecodeFormManyRepeatedNames(benchmark::State& state) {
  std::string body;
  for (int i = 0; i < 200'000; ++i) body += "n" + std::to_string(i % 50'000) + "=" + std::to_string(i) + "&";
  for (auto _ : state) benchmark::DoNotOptimize(wire::decodeForm(body));
}
BENCHMARK(BM_DecodeFormManyRepeatedNames)->Unit(benchmark::kMillisecond);

void BM_UrlDecode(benchmark::State& state) {
  const std::string& body = reply();
  for (auto _ : state) benchmark::DoNotOptimize(wire::urlDecode(body));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_UrlDecode)->Unit(benchmark::kMicrosecond);

void BM_EncodeForm(benchmark::State& state) {
  const auto form = wire::decodeForm(reply());
  for (auto _ : state) benchmark::DoNotOptimize(wire::encodeForm(form->fields()));
}
BENCHMARK(BM_EncodeForm)->Unit(benchmark::kMicrosecond);

}  // namespace
