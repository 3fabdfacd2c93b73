// FILE TYPE GROUPED against DATA LIST over the same 10^6 records: two record
// types (ID in column 1, case ID in 2-7, a value in 9-10) in 5 x 10^5
// cases, read by one EXECUTE pass of a batch job through the console front
// end, against DATA LIST reading each record as a plain case. The items are
// records, so the rates compare per record; the FILE TYPE pass must stay
// within 3 times the plain one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kCases = 500000;
constexpr int kRecords = 2 * kCases;

std::filesystem::path front_end() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zevo";
}

// The data file and the two jobs in a private directory.
struct Jobs {
  std::filesystem::path dir;
  Jobs() {
    char pattern[] = "/tmp/zevo-file-type-bench-XXXXXX";
    dir = mkdtemp(pattern);
    std::FILE* data = std::fopen((dir / "records.dat").c_str(), "w");
    for (int c = 1; c <= kCases; ++c) std::fprintf(data, "1%06d %02d\n2%06d %02d\n", c, c % 100, c, (c + 7) % 100);
    std::fclose(data);
    std::ofstream(dir / "grouped.zvs") << "FILE TYPE GROUPED FILE='records.dat' RECORD=1 CASE=ID 2-7.\n"
                                          "RECORD TYPE 1.\nDATA LIST NOTABLE / A 9-10.\n"
                                          "RECORD TYPE 2.\nDATA LIST NOTABLE / B 9-10.\n"
                                          "END FILE TYPE.\nEXECUTE.\n";
    std::ofstream(dir / "plain.zvs") << "DATA LIST FILE='records.dat' NOTABLE / R 1 ID 2-7 A 9-10.\nEXECUTE.\n";
  }
  ~Jobs() { std::filesystem::remove_all(dir); }
  void run(const char* job) const {
    const std::string command = "cd '" + dir.string() + "' && '" + front_end().string() + "' -o \"-nw -c'" + job +
                                "'\" > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) std::abort();
  }
};

const Jobs& jobs() {
  static const Jobs instance;
  return instance;
}

void BM_FileTypeGrouped(benchmark::State& state) {
  for (auto _ : state) jobs().run("grouped.zvs");
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_FileTypeGrouped)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainDataList(benchmark::State& state) {
  for (auto _ : state) jobs().run("plain.zvs");
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_PlainDataList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
