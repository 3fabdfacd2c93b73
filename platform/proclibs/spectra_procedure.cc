// The stand-in SPECTRA (SPCTRA of ZEVOWSPC.DLL, for tests and examples):
// "SPECTRA var." reads one series through the plain pass, takes the
// Fourier transform of each split group's cases with CROFFW and CROFFT,
// and lists for k = 0 .. N/2 the frequency k/N and the real and imaginary
// parts of F(k) = (1/N) sum x(n) exp(-2 pi i n k / N); where the transform
// refuses the series (N odd, N < 6, too long) its error word is listed
// instead. It is not the SPECTRA procedure.
#include <stdint.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "platform/proclibs/time_series_tokens.h"
#include "zevo/dictionary.h"
#include "zevo/output.h"
#include "zevo/procedures.h"
#include "zevo/session.h"

using namespace zevo::proclibs::ts;

extern "C" ZEVO_API const zevo_engine_version SPC_VERSION = {60002, 60001, 1, "stand-in SPECTRA"};

namespace {

constexpr int32_t kNotKeyword = 15014, kNoSuchVariable = 15012, kStringSeries = 15097, kMissingInSeries = 15098;
constexpr int32_t kPlainPass = 1;
constexpr int32_t kShortestTransform = 16, kLongestTransform = 1 << 21;

void put_line(const std::string& text) {
  const int32_t len = static_cast<int32_t>(text.size());
  PUTSTR(text.data(), len, &len);
}

// The shortest transform length the real transform of N values takes: a
// power of two of at least 16 and 2N, or the longest when none is.
int32_t transform_length(size_t n) {
  int32_t l = kShortestTransform;
  while (l < kLongestTransform && static_cast<size_t>(l) < 2 * n) l *= 2;
  return l;
}

// Transforms X (N values, room for the transform length) and lists it.
void list_transform(std::vector<double>& x, size_t count, std::vector<double>& wre, std::vector<double>& wim) {
  int32_t n = count > static_cast<size_t>(kLongestTransform) ? kLongestTransform + 1 : static_cast<int32_t>(count);
  int32_t l = transform_length(count), h = l / 2, m = n / 2, ierr = 0;
  x.resize(std::max(static_cast<size_t>(l), count), 0.0);
  wre.assign(static_cast<size_t>(h), 0.0);
  wim.assign(static_cast<size_t>(h), 0.0);
  CROFFW(wre.data(), wim.data(), &m, &h, &ierr);
  // The real transform checks all that the weights need; with any error
  // it computes nothing.
  int32_t word = 0;
  CROFFT(x.data(), wre.data(), wim.data(), &n, &l, &h, &word);
  if (word == 0) word = ierr;
  put_line(" ");
  put_line("Fourier transform of " + std::to_string(count) + " values");
  if (word != 0) {
    put_line("Transform error word: " + std::to_string(word));
    return;
  }
  put_line("     K   FREQUENCY        REAL   IMAGINARY");
  char line[80];
  for (int32_t k = 0; k <= m; ++k) {
    const double re = k == 0 ? x[0] : k == m ? x[static_cast<size_t>(m)] : x[static_cast<size_t>(k)];
    const double im = k == 0 || k == m ? 0.0 : x[static_cast<size_t>(m + k)];
    std::snprintf(line, sizeof line, "%6d  %10.6f  %10.6f  %10.6f", k, static_cast<double>(k) / n, re, im);
    put_line(line);
  }
}

}  // namespace

extern "C" ZEVO_API void SPCTRA(int32_t* w) {
  next(w);
  if (CMNSYM.TYPE != zevo::blocks::kName) {
    refuse(kNoSuchVariable, w);
    return;
  }
  char name[8];
  std::memset(name, ' ', 8);
  const auto text = word();
  std::memcpy(name, text.data(), text.size() < 8 ? text.size() : 8);
  int32_t variable = 0;
  DICSCH(&variable, name, 8, w);
  if (variable <= 0) {
    refuse(kNoSuchVariable, w);
    return;
  }
  if (CMNDIC.WIDTH != 0) {
    refuse(kStringSeries, w);
    return;
  }
  next(w);
  if (!at_end()) {
    refuse(kNotKeyword, w);
    return;
  }
  int32_t mode = kPlainPass, casevec = 0, nslots = 0, status = 0;
  DATINI(&mode, &casevec, &nslots, w, &status);
  if (status != 0) return;
  uint8_t rewrite = CMNGLB.FORCRW ? 1 : 0, series = 0;
  int32_t addslots = 0, nvars = 0;
  DATREW(&mode, &rewrite, &series, &addslots, &nvars, w, &status);
  if (status != 0) {
    DATEND(&mode, w, &status);
    return;
  }
  const auto* cases = reinterpret_cast<const double*>(w) + (casevec - 1);
  std::vector<double> x, wre, wim;
  bool missing = false;
  auto end_group = [&] {
    if (missing) {
      int32_t number = kMissingInSeries, kind = 1, level = 2;
      TERROR(&number, &kind, &level);
    } else if (!x.empty()) {
      const size_t count = x.size();
      list_transform(x, count, wre, wim);
    }
    x.clear();
    missing = false;
  };
  for (;;) {
    uint8_t skipuse = 0, newsplit = 0, eod = 0;
    int32_t unused = 0;
    double weight = 1.0;
    DATNXT(&mode, &skipuse, &unused, &weight, w, &newsplit, &eod, &status);
    if (status != 0) break;
    if (eod || newsplit) {
      end_group();
      if (eod) break;
      continue;
    }
    double value = cases[variable - 1];
    uint8_t sysonly = 0;
    if (QAMISS(&value, &variable, &sysonly, w)) missing = true;
    if (!missing) x.push_back(value);
  }
  DATEND(&mode, w, &status);
}
