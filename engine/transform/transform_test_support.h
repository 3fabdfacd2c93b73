// Test set-up of the transformation compiler: a fresh workspace and an
// empty program (every section reset, section 2 current, no constant index).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/blocks/command_blocks.h"
#include "engine/memory/workspace.h"
#include "engine/transform/command_entry.h"
#include "engine/transform/program_sections.h"
#include "zevo/dictionary.h"
#include "zevo/parsing.h"
#include "zevo/transform.h"
#include "zevo/workspace.h"

namespace zevo::transform {

// An empty program: every section reset, section 2 current, no constant
// index; the work state empty but for the system-variable table, which is
// data of its block; interactive error handling on, no error scan.
inline void reset_program_state() {
  CMNOBV = blocks::CmnObv{};
  for (std::int32_t& label : CMNOBV.LABCNT) label = 1;
  CMNTPM = blocks::CmnTpm{};
  CMNTPM.CURSEC = 2;
  CMNTPM.INPSTA = 1;
  const blocks::CmnTlc table = CMNTLC;
  CMNTLC = blocks::CmnTlc{};
  std::copy(std::begin(table.SYSCEL), std::end(table.SYSCEL), CMNTLC.SYSCEL);
  std::copy(&table.SYSFMT[0][0], &table.SYSFMT[0][0] + 3 * blocks::kSystemVariables, &CMNTLC.SYSFMT[0][0]);
  CMNPDE.DATCHG = 0;
  CMNGLB.NOPASS.set(false);
  CMNGLB.EDMODE.set(true);
}

// A new workspace of COUNT cells in CELLS with an empty dictionary and an
// empty program; new numeric variables get F8.2.
inline void fresh_compiler_workspace(std::vector<std::int32_t>& cells, std::int32_t count) {
  cells.assign(static_cast<std::size_t>(count), 0);
  INMEM(&count, cells.data());
  DIINIT();
  reset_program_state();
  CMNSYS.DEFFMT[0] = 5;
  CMNSYS.DEFFMT[1] = 8;
  CMNSYS.DEFFMT[2] = 2;
}

// Defines variable NAME in the active dictionary: numeric F8.2 when WIDTH
// is 0, else a string of WIDTH with its continuation entries.
inline void define_test_variable(std::int32_t* w, std::string_view name, std::int32_t width) {
  constexpr std::int32_t kF8_2 = (5 << 16) + (8 << 8) + 2;
  blocks::set_text(CMADIC.NAME, name);
  CMNDIC.WIDTH = width;
  CMNDIC.PRTFMT = CMNDIC.WRTFMT = width > 0 ? (1 << 16) + (width << 8) : kF8_2;
  CMNDIC.MISCOD = 0;
  CMNDIC.VRLPOS = 0;
  CMNDIC.VLSNUM = 0;
  std::int32_t n = 0, expected = 0;
  DICPUT(&n, &expected, w);
  for (std::int32_t k = 1; k < (width + 7) / 8; ++k) {
    blocks::set_text(CMADIC.NAME, "");
    CMNDIC.WIDTH = -1;
    CMNDIC.PRTFMT = CMNDIC.WRTFMT = 0;
    DICPUT(&n, &expected, w);
  }
}

// Compiles the command that SSCONC has just assembled, whose name has WORDS
// words, as the command entry would: stacks the rest of it as a token
// stream, hands the stream to COMPILER from its first token and frees it.
// False when the stream could not be stored.
inline bool compile_assembled_command(std::int32_t* w, CommandCompiler compiler, int words) {
  CMNSYS.CMDRDY.set(false);
  std::uint8_t list = 0;
  for (int k = 1; k < words; ++k) SSNXT2(&list, w);
  std::int32_t stream = 0;
  std::uint8_t fail = 0;
  SSTACK(w, &stream, &list, &fail);
  if (fail != 0) return false;
  std::int32_t one = 1;
  SSETPT(w, &stream, &one);
  CMNTPM.CMDERR = 0;
  compiler(memory::Workspace(w), stream, 0);
  SSDELS(w, &stream);
  return true;
}

// CMNSYS, CMNGLB and CMNOBV as they were when it was made, put back when it
// goes: the commands a test compiles set flags of the session, and the next
// test must not find them.
class SavedCommandBlocks {
 public:
  SavedCommandBlocks() : sys_(CMNSYS), glb_(CMNGLB), obv_(CMNOBV) {}
  ~SavedCommandBlocks() {
    CMNSYS = sys_;
    CMNGLB = glb_;
    CMNOBV = obv_;
  }
  SavedCommandBlocks(const SavedCommandBlocks&) = delete;
  SavedCommandBlocks& operator=(const SavedCommandBlocks&) = delete;

 private:
  const blocks::CmnSys sys_;
  const blocks::CmnGlb glb_;
  const blocks::CmnObv obv_;
};

// Hands the command that SSCONC has just assembled, whose name has WORDS
// words, to the command entry as code CODE, as the job driver does: the
// rest of the name is read first.
inline void enter_assembled_command(std::int32_t* w, std::int32_t code, int words) {
  CMNSYS.CMDRDY.set(false);
  std::uint8_t list = 0;
  for (int k = 1; k < words; ++k) SSNXT2(&list, w);
  CMNSYS.TRCODE = code;
  TRNSFM(w);
}

// Section S of the program as listed, less its CARD ops, which carry the
// commands' line numbers.
inline std::string section_without_cards(memory::Workspace w, std::int32_t s = blocks::kMainSection) {
  std::string out, all = list_section(w, s);
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find('\n', at) + 1;
    if (all.compare(at, 5, "CARD ") != 0) out += all.substr(at, end - at);
    at = end;
  }
  return out;
}

class ProgramTest : public ::testing::Test {
 protected:
  explicit ProgramTest(std::int32_t cells = 200000) : cells_(static_cast<std::size_t>(cells), 0) { reset(); }
  // A fresh workspace and an empty program.
  void reset() {
    std::int32_t n = static_cast<std::int32_t>(cells_.size());
    INMEM(&n, cells_.data());
    reset_program_state();
  }
  memory::Workspace w() { return memory::Workspace(cells_.data()); }
  std::int32_t* raw() { return cells_.data(); }
  std::int32_t cell(std::int32_t i) const { return cells_[static_cast<std::size_t>(i - 1)]; }

  std::vector<std::int32_t> cells_;
};

}  // namespace zevo::transform
