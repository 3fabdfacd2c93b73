// SEAMS: the support routines of the compiler that the expression compiler
// and the assignment commands need before the compiler's own ones land:
// variable lookup and creation (TRVFND, TRVGET, TRTARG), anonymous scratch
// variables (TRSCRN) and conditions (TRCOND), each in the least form the
// expression compiler's tests rely on. Replaced by the real routines.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/transform/compiler_services.h"
#include "engine/transform/expression_compiler.h"
#include "engine/transform/program_sections.h"
#include "zevo/dictionary.h"

namespace zevo::transform::expression {
namespace {

// Resolves variable names to an area and an entry number, creates variables and compiles
// conditions. The first character of a name picks the area: system variables come from a fixed
// table, the others from the active or the scratch dictionary. Everything passes through one
// shared current variable in CMNDIC and CMADIC: loading fills it, and new_current prepares it
// before append stores it. Scratch work runs inside on_area, which switches dictionaries and puts
// the active one back.
constexpr std::int32_t kActiveArea = 1, kScratchArea = 2, kSystemArea = 3;

// Packs the three parts into one word, so width and decimals must each stay below 256. Type 5,
// width 8, decimals 2 gives 327680 + 2048 + 2 = 329730.
std::int32_t format_word(std::int32_t type, std::int32_t width, std::int32_t decimals) {
  return type * 65536 + width * 256 + decimals;
}

std::int32_t area_of(const char* name8) {
  return name8[0] == '$' ? kSystemArea : name8[0] == '#' ? kScratchArea : kActiveArea;
}

// The system variable NAME: its table row, -1 when none.
std::int32_t system_row(const char* name8) {
  for (std::int32_t i = 0; i < blocks::kSystemVariables; ++i)
    if (std::memcmp(CMATLC.SYSNAM[i], name8, 8) == 0) return i;
  return -1;
}

void load_system_variable(std::int32_t row) {
  std::memcpy(CMADIC.NAME, CMATLC.SYSNAM[row], 8);
  const std::int32_t* f = CMNTLC.SYSFMT[row];
  CMNDIC.PRTFMT = CMNDIC.WRTFMT = format_word(f[0], f[1], f[2]);
  CMNDIC.WIDTH = f[0] == 1 ? f[1] : 0;
  CMNDIC.MISCOD = 0;
  CMNTLC.CURARE = kSystemArea;
}

// Runs BODY on the dictionary of AREA (1 or 2); the active one afterwards.
template <typename Body>
void on_area(std::int32_t area, Body body) {
  if (area == kActiveArea) {
    body();
    return;
  }
  // Only the handle and the two counts are put back. The other fields keep what BODY loaded, which
  // is how load_entry delivers a scratch variable.
  const std::int32_t saved = CMNDIC.HANDLE, entries = CMNDIC.NENTRY, variables = CMNDIC.NVARS;
  CMNDIC.HANDLE = CMNOBV.AREA[kScratchArea - 1];
  body();
  // Stored back because BODY can change the handle, as when the first scratch variable is
  // appended.
  CMNOBV.AREA[kScratchArea - 1] = CMNDIC.HANDLE;
  CMNDIC.HANDLE = saved;
  CMNDIC.NENTRY = entries;
  CMNDIC.NVARS = variables;
}

// Appends the current variable to AREA's dictionary; its entry number.
std::int32_t append(std::int32_t* w, std::int32_t area) {
  std::int32_t n = 0, expected = 0, entry = 0;
  on_area(area, [&] {
    DICPUT(&n, &expected, w);
    DICGNV(w);
    // Taken inside the body, since on_area restores the active dictionary's count on return. The
    // new entry is the last, so the count is its number.
    entry = CMNDIC.NENTRY;
  });
  if (area == kActiveArea) CMNOBV.AREA[0] = CMNDIC.HANDLE;
  return entry;
}

// Clears missing values and label links too, so that nothing of the previously loaded variable
// passes to the new one.
void new_current(const char* name8, std::int32_t width, std::int32_t format) {
  std::memcpy(CMADIC.NAME, name8, 8);
  CMNDIC.WIDTH = width;
  CMNDIC.PRTFMT = CMNDIC.WRTFMT = format;
  CMNDIC.MISCOD = 0;
  CMNDIC.VRLPOS = 0;
  CMNDIC.VLSNUM = 0;
  CMNDIC.MISVAL[0] = CMNDIC.MISVAL[1] = CMNDIC.MISVAL[2] = 0;
}

}  // namespace

// SEAM (TRVFND).
std::int32_t look_up(std::int32_t* w, const char* name8, std::int32_t& area) {
  // The area is set even when the name is not found; find_target relies on it to decide where to
  // create the variable.
  area = area_of(name8);
  CMNTLC.CURARE = area;
  if (area == kSystemArea) {
    const std::int32_t row = system_row(name8);
    if (row < 0) return 0;
    load_system_variable(row);
    return CMNTLC.SYSCEL[row];
  }
  if (area == kScratchArea && CMNOBV.AREA[kScratchArea - 1] == 0) return 0;
  std::int32_t n = 0;
  on_area(area, [&] { DICSCH(&n, name8, 8, w); });
  return n;
}

// SEAM (TRVGET).
void load_entry(std::int32_t* w, std::int32_t area, std::int32_t n) {
  if (area == kSystemArea) {
    // For a system variable N is its cell and not a table row, so the row is found by searching
    // the cells.
    for (std::int32_t i = 0; i < blocks::kSystemVariables; ++i)
      if (CMNTLC.SYSCEL[i] == n) load_system_variable(i);
    return;
  }
  on_area(area, [&] { DICGET(&n, w); });
}

// SEAM (TRTARG).
std::int32_t find_target(std::int32_t* w, bool must_exist, std::int32_t& area) {
  // Cleared first, so each error return leaves 0 for callers that read RESULT instead of the
  // return value.
  CMNTLC.RESULT = 0;
  std::array<char, 8> name;
  name.fill(' ');
  const std::int32_t length = std::clamp(CMNSYM.LENGTH, 0, 255);
  const std::int32_t kind = DIVART(&length, CMASYM.TEXT, length);
  if (CMNSYM.TYPE != blocks::kName || CMNSYM.CODE != 0 || kind > 2) {
    report(4285, 3, 3);
    return 0;
  }
  std::memcpy(name.data(), CMASYM.TEXT, static_cast<std::size_t>(std::min(length, 8)));
  std::int32_t n = look_up(w, name.data(), area);
  if (n == 0) {
    if (must_exist) {
      report(4285, 3, 3);
      return 0;
    }
    if (area == kSystemArea) {
      report(4455, 3, 3);
      return 0;
    }
    // A new variable is numeric, with the default format. It is read back after the append so that
    // it is the current variable, just as an existing one would be.
    new_current(name.data(), 0, format_word(CMNSYS.DEFFMT[0], CMNSYS.DEFFMT[1], CMNSYS.DEFFMT[2]));
    n = append(w, area);
    on_area(area, [&] { DICGET(&n, w); });
  }
  CMNTLC.RESULT = n;
  CMNTLC.CURARE = area;
  return n;
}

std::int32_t find_operand(std::int32_t* w, std::int32_t& area) { return find_target(w, true, area); }

// SEAM (TRSCRN): COUNT anonymous scratch variables "# n".
std::int32_t new_scratch_variables(std::int32_t* w, std::int32_t count, std::int32_t type,
                                   std::int32_t width, std::int32_t decimals) {
  std::int32_t entries = 0;
  if (CMNOBV.AREA[kScratchArea - 1] != 0) on_area(kScratchArea, [&] {
      DICGNV(w);
      entries = CMNDIC.NENTRY;
    });
  const bool text = type == 1 || type == 2;
  // Type 2 has two digits per character: width 20 means 10 characters, which take (10 + 7) / 8 = 2
  // entries of eight bytes.
  const std::int32_t string_width = type == 2 ? width / 2 : width;
  const std::int32_t slots = text ? (string_width + 7) / 8 : 1;
  std::int32_t first = 0;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::string label = "# " + std::to_string(entries + 1);
    std::array<char, 8> name;
    name.fill(' ');
    std::memcpy(name.data(), label.data(), std::min<std::size_t>(8, label.size()));
    new_current(name.data(), text ? string_width : 0, format_word(type, width, decimals));
    const std::int32_t n = append(w, kScratchArea);
    if (first == 0) first = n;
    for (std::int32_t c = 1; c < slots; ++c) {
      std::array<char, 8> blank;
      blank.fill(' ');
      // Width -1 marks a continuation entry of the string before it.
      new_current(blank.data(), -1, 0);
      append(w, kScratchArea);
    }
    if (text) {
      // The blanking op belongs in section 1 whichever section is being compiled, so the current
      // one is saved and selected again afterwards.
      const std::int32_t section = current_section();
      select_section(1);
      emit_op(w, Op::BLNK, {kScratchArea, n, n + slots - 1});
      select_section(section);
    }
    // Continuation entries count too, which keeps the number in the next name equal to its entry
    // number.
    entries += slots;
  }
  return first;
}

// SEAM (TRCOND).
bool compile_condition(std::int32_t* w, std::int32_t stream) {
  const std::int32_t result = compile_expression(w, stream, false);
  // Tested before the type, so an expression that has already failed does not get a second
  // message.
  if (command_failed()) return false;
  if (result != kNumericValue) {
    report(4205, 2, 3);
    return false;
  }
  emit_op(w, Op::LGCL, {});
  move_depth(-1);
  return true;
}

}  // namespace zevo::transform::expression
