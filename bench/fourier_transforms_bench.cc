// The chirp transform (CHIRPT) and the real transform (CROFFT) against
// FFTW's complex and real-to-complex transforms of the same lengths, FFTW
// planned with FFTW_ESTIMATE outside the timing, our weights made by
// CROFFW outside it too. Each reports its relative 2-norm distance to
// FFTW's result divided by N, and the heap allocations per call (counted by
// this program's operator new; the transforms make none).
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/memory/heap_allocations_test_support.h"
#include "zevo/timeseries.h"

namespace {

// A linear congruential generator whose unsigned product wraps modulo 2^32. The weak low 8 bits
// are dropped and the 24 above them map to [-1, 1): 0 gives -1 and 0xFFFFFF gives just under 1.
// Equal seeds repeat the sequence, which is how a transform and its FFTW counterpart get the same
// data.
std::vector<double> random_values(std::int32_t n, unsigned seed) {
  std::vector<double> x(static_cast<std::size_t>(n));
  for (double& v : x) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<double>((seed >> 8) & 0xFFFFFF) / 8388608.0 - 1.0;
  }
  return x;
}

// Smallest power of two that is at least 8 and not below 2N: 1000 gives 2048, 65536 gives 131072,
// and 524287 gives 1048576. N must not exceed 2^29, or the 32-bit doubling overflows.
std::int32_t transform_length(std::int32_t n) {
  std::int32_t l = 8;
  while (l < 2 * n) l *= 2;
  return l;
}

// Computes sqrt(sum |x - scale*ref|^2 / sum |scale*ref|^2). The sums run in long double so that
// their own rounding stays small beside the error being measured. A reference of all zeros would
// divide by zero.
double distance(const double* re, const double* im, const fftw_complex* ref, std::int32_t n, double scale) {
  long double d = 0, s = 0;
  for (std::int32_t k = 0; k < n; ++k) {
    const long double rr = ref[k][0] * scale, ri = ref[k][1] * scale;
    d += (re[k] - rr) * (re[k] - rr) + (im[k] - ri) * (im[k] - ri);
    s += rr * rr + ri * ri;
  }
  return static_cast<double>(std::sqrt(d / s));
}

// The weights depend on N and L but not on the data, so one CROFFW call before the loop serves all
// iterations.
void BM_Chirp(benchmark::State& state) {
  std::int32_t n = static_cast<std::int32_t>(state.range(0)), l = transform_length(n), ierr = 0, dir = 1;
  const std::vector<double> xr = random_values(n, 3), xi = random_values(n, 5);
  std::vector<double> wre(static_cast<std::size_t>(l)), wim(wre.size()), re(wre.size()), im(wre.size());
  CROFFW(wre.data(), wim.data(), &n, &l, &ierr);
  std::int64_t allocated = 0;
  for (auto _ : state) {
    // CHIRPT leaves its result in the arrays it reads, so the input has to be restored for every
    // call. This copy is part of the measured time.
    std::copy(xr.begin(), xr.end(), re.begin());
    std::copy(xi.begin(), xi.end(), im.begin());
    // The counter is read right beside the call, so allocations made elsewhere in the loop are not
    // charged to CHIRPT.
    const std::int64_t before = heap_allocations;
    CHIRPT(re.data(), im.data(), wre.data(), wim.data(), &n, &l, &dir, &ierr);
    allocated += heap_allocations - before;
    benchmark::DoNotOptimize(re.data());
  }
  fftw_complex* in = fftw_alloc_complex(static_cast<std::size_t>(n));
  fftw_complex* out = fftw_alloc_complex(static_cast<std::size_t>(n));
  fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
  // Filled after planning, so the values would survive even a planner flag such as FFTW_MEASURE,
  // which overwrites the arrays.
  for (std::int32_t i = 0; i < n; ++i) in[i][0] = xr[static_cast<std::size_t>(i)], in[i][1] = xi[static_cast<std::size_t>(i)];
  fftw_execute(plan);
  state.counters["L"] = l;
  // FFTW's forward transform is unnormalised, hence the factor 1/N on its side. Of the L cells,
  // the first N are compared.
  state.counters["error"] = distance(re.data(), im.data(), out, n, 1.0 / n);
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
}

// Seeds 3 and 5 repeat BM_Chirp's input. An out-of-place complex transform keeps its input, so no
// copy is needed inside the loop.
void BM_FftwComplex(benchmark::State& state) {
  const std::int32_t n = static_cast<std::int32_t>(state.range(0));
  fftw_complex* in = fftw_alloc_complex(static_cast<std::size_t>(n));
  fftw_complex* out = fftw_alloc_complex(static_cast<std::size_t>(n));
  fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
  const std::vector<double> xr = random_values(n, 3), xi = random_values(n, 5);
  for (std::int32_t i = 0; i < n; ++i) in[i][0] = xr[static_cast<std::size_t>(i)], in[i][1] = xi[static_cast<std::size_t>(i)];
  for (auto _ : state) {
    fftw_execute(plan);
    benchmark::DoNotOptimize(out);
  }
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
}

// The chirp lengths come from the half length M, so N must be even. For N = 1048574, M is 524287,
// H is 1048576 and L is 2097152.
void BM_RealTransform(benchmark::State& state) {
  std::int32_t n = static_cast<std::int32_t>(state.range(0)), m = n / 2, h = transform_length(m), l = 2 * h;
  std::int32_t ierr = 0;
  const std::vector<double> x0 = random_values(n, 7);
  std::vector<double> x(static_cast<std::size_t>(l)), wre(static_cast<std::size_t>(h)), wim(wre.size());
  CROFFW(wre.data(), wim.data(), &m, &h, &ierr);
  std::int64_t allocated = 0;
  for (auto _ : state) {
    std::copy(x0.begin(), x0.end(), x.begin());
    const std::int64_t before = heap_allocations;
    CROFFT(x.data(), wre.data(), wim.data(), &n, &l, &h, &ierr);
    allocated += heap_allocations - before;
    benchmark::DoNotOptimize(x.data());
  }
  std::vector<double> in(x0);
  fftw_complex* out = fftw_alloc_complex(static_cast<std::size_t>(m + 1));
  fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), out, FFTW_ESTIMATE);
  std::copy(x0.begin(), x0.end(), in.begin());
  fftw_execute(plan);
  // The layout's real and imaginary halves beside FFTW's F(0..M).
  std::vector<double> re(static_cast<std::size_t>(m + 1)), im(re.size());
  // With N = 8 and M = 4, x[0..4] are the real parts of F(0..4) and x[5..7] the imaginary parts of
  // F(1..3). The imaginary parts at 0 and M are zero for real input and have no cell: x[M] already
  // holds a real part.
  for (std::int32_t k = 0; k <= m; ++k) {
    re[static_cast<std::size_t>(k)] = x[static_cast<std::size_t>(k)];
    im[static_cast<std::size_t>(k)] = k == 0 || k == m ? 0 : x[static_cast<std::size_t>(m + k)];
  }
  state.counters["L"] = l;
  // The scale is 1/N, the full real length, although M + 1 points are compared.
  state.counters["error"] = distance(re.data(), im.data(), out, m + 1, 1.0 / n);
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
  fftw_destroy_plan(plan);
  fftw_free(out);
}

void BM_FftwRealToComplex(benchmark::State& state) {
  const std::int32_t n = static_cast<std::int32_t>(state.range(0));
  std::vector<double> in = random_values(n, 7);
  fftw_complex* out = fftw_alloc_complex(static_cast<std::size_t>(n / 2 + 1));
  fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), out, FFTW_ESTIMATE);
  // The same seed yields the same values again, put back in case planning changed the input.
  std::vector<double> x0 = random_values(n, 7);
  std::copy(x0.begin(), x0.end(), in.begin());
  for (auto _ : state) {
    fftw_execute(plan);
    benchmark::DoNotOptimize(out);
  }
  fftw_destroy_plan(plan);
  fftw_free(out);
}

}  // namespace

BENCHMARK(BM_Chirp)->Arg(1000)->Arg(65536)->Arg(524287)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftwComplex)->Arg(1000)->Arg(65536)->Arg(524287)->Unit(benchmark::kMillisecond);
// 1048574 is 2 * 524287, so the half length equals the longest chirp case above.
BENCHMARK(BM_RealTransform)->Arg(1048574)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftwRealToComplex)->Arg(1048574)->Unit(benchmark::kMillisecond);
