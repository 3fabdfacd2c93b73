// The solver's hooks inside the engine (npsol_hooks.h): machine constants
// from CMNMCH, kernel argument errors as error 16626, and the iteration
// listing, assembled in a print-string buffer and counted with LINECT.
#include "engine/stats/npsol_hooks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/memory/workspace.h"
#include "engine/output/print_string_buffer.h"
#include "zevo/dictionary.h"
#include "zevo/output.h"

namespace {

constexpr std::int32_t kKernelArgumentError = 16626;

// The iteration listing's layout: a 23-column lead (the iteration and the
// objective), then 12 columns per item.
constexpr std::int32_t kLead = 23;
constexpr std::int32_t kItemWidth = 12;
constexpr std::int32_t kBufferSize = 255;

// The name of dictionary entry NUMBER, or PREFIX and ITEM when the
// dictionary has no such entry (no model program, a stale number).
std::string entry_name(std::int32_t* wsp, std::int32_t number, std::int32_t entries, char prefix,
                       std::int32_t item) {
  if (number < 1 || number > entries) {
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%c%d", prefix, item);
    return {text, static_cast<std::size_t>(std::clamp(length, 0, 15))};
  }
  DICGET(&number, wsp);
  return {CMADIC.NAME, sizeof CMADIC.NAME};
}

}  // namespace

extern "C" {

void NPMACH(double* wmach) {
  // NEGLIG is the block's smallest positive (normalised) double.
  const double eps = CMNMCH.EPS, smallest = CMNMCH.NEGLIG, largest = CMNMCH.HIGHST;
  const double values[11] = {2.0, 53.0, eps, std::sqrt(eps), smallest, std::sqrt(smallest),
                             largest, std::sqrt(largest), 1.0, 99.0, 0.0};
  std::copy(values, values + 11, wmach);
}

void NPBLER(const char* rname, const std::int32_t* pos) {
  // The expected pair of the solver's kernels, which nothing in the system
  // sets.
  constexpr std::int32_t expected_position = 0;
  constexpr char expected_name[6] = {0, 0, 0, 0, 0, 0};
  if (*pos != expected_position) zevo::kernel::report_error(kKernelArgumentError, 1, 3);
  if (std::memcmp(rname, expected_name, 6) != 0) zevo::kernel::report_error(kKernelArgumentError, 1, 3);
}

void NPITLS(std::int32_t* wsp, const std::int32_t* iter, const std::int32_t* minor,
            const std::int32_t* n, const std::int32_t* nclin, const std::int32_t* ncnln,
            const double* objf, const double* x, const std::int32_t* /*istate*/, const double* lincon,
            const double* cval, const std::int32_t* varpos, const std::int32_t* lossflag,
            const std::int32_t* printflag) {
  if (*printflag != 1) return;
  const std::int32_t total = std::max(*n, 0) + std::max(*nclin, 0) + std::max(*ncnln, 0);
  if (total == 0) return;
  const std::int32_t width = std::clamp(CMNGLB.PAGWID, 80, kBufferSize);
  const std::int32_t per = (width - kLead) / kItemWidth;
  const std::int32_t lines = (total + per - 1) / per;
  const std::int32_t unit = CMNGLB.LSTHDL;

  char text[kBufferSize];
  std::int32_t position = 0;
  zevo::output::PrintStringBuffer line({text, sizeof text}, position);
  line.reset();
  std::int32_t cc = 1;

  if (*iter == 0 || CMNGLB.LINREM < lines) {
    if (3 * lines + 2 > CMNGLB.LINREM) {
      const std::int32_t eject = 0;
      LINECT(&eject);
    }
    DICGNV(wsp);
    const std::int32_t entries = CMNDIC.NENTRY;
    const std::int32_t first = CMNMDL.FSTPAR;
    // The constraints' numbers, as 32-bit cells from the 8-byte cell
    // VARPOS on; a list the workspace does not hold names none.
    const zevo::memory::Workspace workspace(wsp);
    const std::int64_t names = 2 * (static_cast<std::int64_t>(*varpos) - 1) + 1;
    const bool named = *ncnln > 0 && *varpos >= 1 && workspace.holds(names, *ncnln);
    const std::string_view lead = *lossflag != 0 ? "  Iteration  Loss funct>" : "  Iteration Residual SS>";
    for (std::int32_t l = 0; l < lines; ++l) {
      if (l == 0) line.append_text(lead, kLead);
      else line.append_blanks(kLead);
      for (std::int32_t j = l * per + 1; j <= std::min(total, (l + 1) * per); ++j) {
        if (j <= *n) {
          line.append_blanks(4);
          const std::int32_t number = first > 0 ? first + j - 1 : 0;
          line.append_right(entry_name(wsp, number, entries, 'P', j), 8);
        } else if (j <= *n + *nclin) {
          line.append_text("  Lin Con>", 9);
          line.append_integer_field(j - *n, 3);
        } else {
          const std::int32_t i = j - *n - *nclin;
          const std::int32_t number = named ? workspace.cell(names + i - 1) : 0;
          line.append_blanks(4);
          line.append_right(entry_name(wsp, number, entries, 'C', i), 8);
        }
      }
      line.print(unit, l == 0 ? 2 : 1);
    }
    const std::int32_t counted = lines + 2;
    LINECT(&counted);
    cc = 2;
  }

  for (std::int32_t l = 0; l < lines; ++l) {
    if (l == 0) {
      line.append_integer_field(*iter, 6);
      if (*minor != 0) {
        line.append_text(".", 1);
        line.append_integer(*minor);
      }
      line.tab_to(13);
      line.append_real_field(*objf, 11, 11, 1e-7);
    } else {
      line.tab_to(kLead + 1);
    }
    for (std::int32_t j = l * per + 1; j <= std::min(total, (l + 1) * per); ++j) {
      const double value = j <= *n           ? x[j - 1]
                           : j <= *n + *nclin ? lincon[j - *n - 1]
                                              : cval[j - *n - *nclin - 1];
      line.append_blanks(2);
      line.append_real_field(value, 10, 10, 1e-6);
    }
    line.print(unit, cc);
    cc = 1;
  }
  LINECT(&lines);
}

}  // extern "C"
