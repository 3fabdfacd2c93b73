// The output conversion against the C library's formatted output: one
// million values written by OBOCV as F8.2 and as DATE11, and by snprintf
// ("%8.2f", and "%02d-%s-%04d" after the same day arithmetic). Every
// listed value and every STRING() call goes through OBOCV.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "zevo/conversion.h"

namespace {

constexpr std::size_t kValues = 1'000'000;
constexpr double kDay = 86400;

std::vector<double> uniform_values(double low, double high, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> uniform(low, high);
  std::vector<double> out(kValues);
  for (double& x : out) x = uniform(random);
  return out;
}

// Numbers that F8.2 shows in fixed notation.
const std::vector<double>& numbers() {
  static const std::vector<double> v = uniform_values(-9999.99, 99999.99, 20240601);
  return v;
}

// Dates from 1900 to 2100, whole days.
const std::vector<double>& dates() {
  static const std::vector<double> v = [] {
    std::vector<double> out = uniform_values(115861, 188909, 20240602);
    for (double& x : out) x = static_cast<double>(static_cast<std::int64_t>(x)) * kDay;
    return out;
  }();
  return v;
}

void run_obocv(benchmark::State& state, const std::vector<double>& v, std::int32_t type,
               std::int32_t width, std::int32_t decimals) {
  char text[16];
  std::int32_t ierr = 0;
  for (auto _ : state) {
    unsigned sum = 0;
    for (const double& x : v) {
      OBOCV(&x, &type, &width, &decimals, text, sizeof text, &ierr);
      sum += static_cast<unsigned char>(text[width - 1]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * v.size()));
}

void BM_Obocv_F8_2(benchmark::State& state) { run_obocv(state, numbers(), 5, 8, 2); }
void BM_Obocv_Date11(benchmark::State& state) { run_obocv(state, dates(), 20, 11, 0); }

void BM_Snprintf_F8_2(benchmark::State& state) {
  char text[16];
  for (auto _ : state) {
    unsigned sum = 0;
    for (double x : numbers()) {
      std::snprintf(text, sizeof text, "%8.2f", x);
      sum += static_cast<unsigned char>(text[7]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers().size()));
}

// The same civil date from the day number (day 1 = 15 October 1582), then
// one snprintf.
void BM_Snprintf_Date11(benchmark::State& state) {
  static const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  char text[16];
  for (auto _ : state) {
    unsigned sum = 0;
    for (double x : dates()) {
      // Days from 1 March of year 0 of the proleptic calendar.
      const std::int64_t z = static_cast<std::int64_t>(x / kDay) + 578040;
      const std::int64_t era = z / 146097, doe = z - era * 146097;
      const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
      const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
      const std::int64_t mp = (5 * doy + 2) / 153;
      const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
      const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
      const int year = static_cast<int>(yoe + era * 400 + (month <= 2));
      std::snprintf(text, sizeof text, "%02d-%s-%04d", day, kMonths[month - 1], year);
      sum += static_cast<unsigned char>(text[10]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * dates().size()));
}

BENCHMARK(BM_Obocv_F8_2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snprintf_F8_2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Obocv_Date11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snprintf_Date11)->Unit(benchmark::kMillisecond);

}  // namespace
