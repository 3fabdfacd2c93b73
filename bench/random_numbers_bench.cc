// The random generators per draw against outside references: URAND against
// the standard library's Lehmer engine with the same multiplier and modulus
// (the limit of the exact 64-bit step), NRAND against R's norm_rand, and the
// binomial, Poisson and gamma variates against R's rbinom, rpois and rgamma
// (R's standalone math library, linked into this benchmark only).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/random_variates.h"
#include "zevo/distributions.h"

#include <Rmath.h>  // last: it defines macros of its own

namespace {

void seed() {
  CMNOBV.SEED = 2000000;
  set_seed(123, 456);
}

void BM_Urand(benchmark::State& state) {
  seed();
  const std::int32_t unused = 0;
  for (auto _ : state) benchmark::DoNotOptimize(URAND(&unused));
}
BENCHMARK(BM_Urand);

void BM_StdLehmer(benchmark::State& state) {
  std::linear_congruential_engine<std::uint32_t, 397204094, 0, 2147483647> engine(2000000);
  for (auto _ : state) benchmark::DoNotOptimize(static_cast<double>(engine()) / 2147483648.0);
}
BENCHMARK(BM_StdLehmer);

void BM_Nrand(benchmark::State& state) {
  seed();
  const double one = 1.0;
  for (auto _ : state) benchmark::DoNotOptimize(NRAND(&one));
}
BENCHMARK(BM_Nrand);

void BM_RNormRand(benchmark::State& state) {
  seed();
  for (auto _ : state) benchmark::DoNotOptimize(norm_rand());
}
BENCHMARK(BM_RNormRand);

void BM_RvBinom(benchmark::State& state) {
  seed();
  std::int32_t status = 0;
  for (auto _ : state) benchmark::DoNotOptimize(zevo::casepass::RVBIN(1000, 0.3, status));
}
BENCHMARK(BM_RvBinom);

void BM_RBinom(benchmark::State& state) {
  seed();
  for (auto _ : state) benchmark::DoNotOptimize(rbinom(1000, 0.3));
}
BENCHMARK(BM_RBinom);

void BM_RvPoisson(benchmark::State& state) {
  seed();
  std::int32_t status = 0;
  for (auto _ : state) benchmark::DoNotOptimize(zevo::casepass::RVPOI(50, status));
}
BENCHMARK(BM_RvPoisson);

void BM_RPois(benchmark::State& state) {
  seed();
  for (auto _ : state) benchmark::DoNotOptimize(rpois(50));
}
BENCHMARK(BM_RPois);

void BM_RvGamma(benchmark::State& state) {
  seed();
  std::int32_t status = 0;
  for (auto _ : state) benchmark::DoNotOptimize(zevo::casepass::RVGMA(2.5, 1, status));
}
BENCHMARK(BM_RvGamma);

void BM_RGamma(benchmark::State& state) {
  seed();
  for (auto _ : state) benchmark::DoNotOptimize(rgamma(2.5, 1.0));
}
BENCHMARK(BM_RGamma);

}  // namespace
