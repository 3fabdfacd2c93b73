// A system file of 1,000,000 cases of 20 numeric values written (SVDICR,
// FBWRTR per case, SVNCAS) and read back (SFDICR, FBREAD per case), each
// against a raw fwrite/fread of the same bytes. Compressed and not.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "zevo/system_files.h"

namespace {

constexpr int kCases = 1000000;
constexpr int kValues = 20;

// The base session is constructed before the members and the constructor body, so its directory
// and file layer exist by the time files are defined here.
struct Fixture : zevo::bench::FileLayerSession {
  // The workspace is handed to INMEM by address, so this vector must not be resized while the
  // engine uses it.
  std::vector<std::int32_t> cells = std::vector<std::int32_t>(200000, 0);
  // Case after case without gaps, 20 values each: 20,000,000 doubles, or 160 MB, prepared once so
  // that generating them is not timed.
  std::vector<double> cases;
  Fixture() {
    std::int32_t n = static_cast<std::int32_t>(cells.size());
    INMEM(&n, cells.data());
    DIINIT();
    CMNGLB.LABFIL = zevo::bench::define_file("LABELS", "", 3);
    std::int32_t mode = 2, rc = 0;
    FOPEN2(&CMNGLB.LABFIL, &mode, &rc);
    for (int v = 0; v < kValues; ++v) {
      // Appended, not "V" + ...: GCC 12 gives a false -Wrestrict for that form.
      std::string name = "V";
      name += std::to_string(v + 1);
      zevo::bench::define_numeric_variable(cells.data(), name.c_str());
    }
    // Mostly small integers: one byte each when compressed.
    cases = zevo::bench::sample_values(static_cast<std::size_t>(kCases) * kValues);
  }
  std::int32_t* w() { return cells.data(); }
  // The cast widens the product before it is formed; case 2 starts at element 40.
  const double* at(int c) const { return cases.data() + static_cast<std::size_t>(c) * kValues; }
};

// Built on the first call and then shared. Every benchmark here makes that call before its timed
// loop, so the set-up stays out of the results.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// The order is fixed: dictionary, cases, flush, then the case count, which is given only once all
// cases are written, and last the release of the handle.
void write_system_file(const std::string& file, std::uint8_t compress) {
  Fixture& f = fixture();
  std::int32_t handle = zevo::bench::define_file("OUT", file, 2);
  std::int32_t mode = 2, rc = 0;
  FOPEN2(&handle, &mode, &rc);
  std::uint8_t nodocs = 1, sets = 0, date = 0;
  SVDICR(&handle, &compress, &nodocs, &sets, &date, &rc, f.w());
  std::int32_t count = kValues, size = 8;
  for (int c = 0; c < kCases; ++c) FBWRTR(&handle, f.at(c), &count, &size, &compress);
  FBFLSH(&handle);
  std::int32_t n = kCases;
  SVNCAS(f.w(), &handle, &n);
  FUNDEF(&handle);
}

void BM_SystemFileWrite(benchmark::State& state) {
  const std::string file = fixture().dir + "/s.sav";
  const auto compress = static_cast<std::uint8_t>(state.range(0));
  for (auto _ : state) write_system_file(file, compress);
  // The 64-bit iteration count comes first, which keeps the product out of int: at 160,000,000
  // bytes a pass, int would overflow at the 14th. Compressed runs are also credited with the
  // uncompressed size, so the rates compare directly.
  state.SetBytesProcessed(state.iterations() * kCases * kValues * 8);
}

void BM_SystemFileRead(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string file = f.dir + "/s.sav";
  auto compress = static_cast<std::uint8_t>(state.range(0));
  // Written here, untimed, so that the file matches this run's compress setting whatever ran
  // before.
  write_system_file(file, compress);
  std::vector<double> buf(kValues);
  for (auto _ : state) {
    std::int32_t none = 0;
    // The first pass drops the fixture's dictionary and later passes drop the one read before, so
    // each starts from a new dictionary.
    if (CMNDIC.HANDLE != 0) DICTRU(&none, f.w());
    std::uint8_t fail = 0;
    DICNEW(f.w(), &fail);
    std::int32_t handle = zevo::bench::define_file("IN", file, 2);
    std::int32_t mode = 1, rc = 0, spare = 0, hdr[7];
    FOPEN2(&handle, &mode, &rc);
    std::uint8_t store = 1, fresh = 0, issys = 0, eof = 0;
    char texts[84];
    SFDICR(&handle, &store, &fresh, &spare, &issys, hdr, texts, &rc, f.w());
    std::int32_t count = kValues, size = 8;
    for (int c = 0; c < kCases; ++c) FBREAD(&handle, buf.data(), &count, &size, &compress, &eof);
    benchmark::DoNotOptimize(buf.data());
    FUNDEF(&handle);
  }
  state.SetBytesProcessed(state.iterations() * kCases * kValues * 8);
}

void BM_RawWrite(benchmark::State& state) {
  const std::string file = fixture().dir + "/r.bin";
  for (auto _ : state) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    // One call per case, matching the FBWRTR loop call for call.
    for (int c = 0; c < kCases; ++c) std::fwrite(fixture().at(c), 8, kValues, out);
    // Closing inside the loop charges the flush of stdio's last buffer to the measured time.
    std::fclose(out);
  }
  state.SetBytesProcessed(state.iterations() * kCases * kValues * 8);
}

void BM_RawRead(benchmark::State& state) {
  const std::string file = fixture().dir + "/r.bin";
  {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    // A single call is enough because the cases are contiguous; this set-up is not timed.
    std::fwrite(fixture().cases.data(), 8, fixture().cases.size(), out);
    std::fclose(out);
  }
  std::vector<double> buf(kValues);
  for (auto _ : state) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    for (int c = 0; c < kCases; ++c) std::fread(buf.data(), 8, kValues, in);
    benchmark::DoNotOptimize(buf.data());
    std::fclose(in);
  }
  state.SetBytesProcessed(state.iterations() * kCases * kValues * 8);
}

BENCHMARK(BM_SystemFileWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SystemFileRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

}  // namespace
