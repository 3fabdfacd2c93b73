// Test support for the transformation run time: a workspace with a
// listing, a program emitted with TRGENO and the constant pools (operands as
// compiled: cells within their area, constants by number, labels within the
// section), stored section by section on the program's virtual record file
// as closing the program stores it, loaded with OBREPL and run with OBEXEC,
// with the blocks restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/listing_test_support.h"
#include "engine/memory/workspace.h"
#include "engine/transform/operations.h"
#include "engine/transform/program_sections.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/transform.h"
#include "zevo/workspace.h"

namespace zevo::testing {

inline constexpr double kSysmis = -DBL_MAX;

// The opcodes by symbol, from the one table: op_codes::LDDA is 83.
namespace op_codes {
#define ZEVO_OP_CONSTANT(n, sym, name, count, sections, load, synopsis) inline constexpr std::int32_t sym = n;
ZEVO_TRANSFORM_OPERATIONS(ZEVO_OP_CONSTANT)
#undef ZEVO_OP_CONSTANT
}  // namespace op_codes

// Closes the program in W as the compiler does (each section stored on the
// program file HANDLE block after block, its blocks freed, its label
// counter kept) and lays out the pass areas with OBREPL (unless LAY_OUT is
// false: the data pass lays them out); returns its RC.
inline std::int32_t store_and_load(std::int32_t* w, std::int32_t handle, bool lay_out = true) {
  CMNGLB.PRGHDL = handle;
  const memory::Workspace ws(w);
  for (int k = 1; k <= blocks::kProgramSections; ++k) {
    if (k == blocks::kInitListSection) continue;
    const std::int32_t unit = k == blocks::kNumericConstantSection ? 8 : 4;
    std::vector<std::byte> bytes;
    for (std::int32_t b = CMNOBV.FSTBLK[k - 1]; b != 0;) {
      const std::byte* block = reinterpret_cast<const std::byte*>(w) + static_cast<std::int64_t>(b - 1) * unit;
      std::int32_t link, used;
      if (unit == 8) {
        double d;
        std::memcpy(&d, block, 8);
        link = static_cast<std::int32_t>(d);
        std::memcpy(&d, block + 8, 8);
        used = static_cast<std::int32_t>(d);
      } else {
        std::memcpy(&link, block, 4);
        std::memcpy(&used, block + 4, 4);
      }
      bytes.insert(bytes.end(), block + 3 * unit, block + 3 * unit + static_cast<std::int64_t>(used) * unit);
      b = link;
    }
    const std::int32_t labels = CMNOBV.LABCNT[k - 1];
    transform::free_section(ws, k);
    std::int32_t count = static_cast<std::int32_t>(bytes.size()) / unit, size = unit, pos = 0;
    if (count > 0) FVLODN(&handle, bytes.data(), &count, &size, &pos);
    CMNOBV.FILPOS[k - 1] = pos;
    CMNOBV.LABCNT[k - 1] = count > 0 ? labels : 1;
    EXPECT_EQ(CMNOBV.LABCNT[k - 1], count + 1) << "section " << k;
  }
  std::int32_t rc = 0;
  if (lay_out) OBREPL(w, &rc);
  return rc;
}

// The blocks a run-time test changes, put back when it ends.
class SavedRunTimeBlocks {
 public:
  SavedRunTimeBlocks()
      : obv_(CMNOBV), olc_(CMNOLC), glb_(CMNGLB), sys_(CMNSYS), tpm_(CMNTPM), tlc_(CMNTLC) {}
  ~SavedRunTimeBlocks() {
    CMNOBV = obv_;
    CMNOLC = olc_;
    CMNGLB = glb_;
    CMNSYS = sys_;
    CMNTPM = tpm_;
    CMNTLC = tlc_;
  }
  SavedRunTimeBlocks(const SavedRunTimeBlocks&) = delete;
  SavedRunTimeBlocks& operator=(const SavedRunTimeBlocks&) = delete;

 private:
  blocks::CmnObv obv_;
  blocks::CmnOlc olc_;
  blocks::CmnGlb glb_;
  blocks::CmnSys sys_;
  blocks::CmnTpm tpm_;
  blocks::CmnTlc tlc_;
};

class ProgramTest : public ListingTest {
 protected:
  static constexpr std::int32_t kCells = 200000;

  void SetUp() override {
    ListingTest::SetUp();
    saved_ = std::make_unique<SavedRunTimeBlocks>();
    capture_ = std::make_unique<kernel::ErrorCapture>();
    cells_.assign(kCells, 0);
    std::int32_t n = kCells;
    INMEM(&n, w());
    DIINIT();
    CMNGLB.PRGHDL = open_program_file();
    fresh_program();
  }
  // A virtual record file for the closed program; its handle.
  static std::int32_t open_program_file() {
    describe("", 3, 0, 0, 1);
    std::int32_t handle = define("PROGRAM");
    std::int32_t mode = 2, rc = -1;
    FOPEN2(&handle, &mode, &rc);
    EXPECT_EQ(rc, 0);
    return handle;
  }
  void TearDown() override {
    capture_.reset();
    saved_.reset();
    ListingTest::TearDown();
  }

  // Forgets the program and its areas; the next emits start a new one.
  void fresh_program(std::int32_t extra_slots = 20, std::int32_t scratch = 10) {
    if (loaded_) {
      std::uint8_t keep_program = 0, keep_areas = 0;
      OBPFRE(w(), &keep_program, &keep_areas);
    }
    loaded_ = false;
    positions_.clear();
    CMNOBV = {};
    for (std::int32_t& label : CMNOBV.LABCNT) label = 1;
    CMNTPM = {};
    CMNTPM.CURSEC = 2;
    CMNTPM.INPSTA = 1;
    CMNTLC = {};
    CMNOLC = {};
    CMNGLB.NEXTRA = extra_slots;
    CMNGLB.ENDDAT.set(false);
    CMNOBV.NSCRAR = scratch;
    CMNOBV.MAXSTK = 16;
    CMNOBV.NCREAD = 1;
    CMNOBV.SPLGRP = 1;
  }

  // Appends an operation to SECTION with TRGENO; returns its label. An
  // opcode that no compiler may emit is written over placeholder cells.
  std::int32_t emit(int section, std::int32_t opcode, std::initializer_list<std::int32_t> operands = {}) {
    CMNTPM.CURSEC = section;
    std::int32_t label = 0;
    if (transform::operation(opcode).valid()) {
      CMNTLC.NXTOPC = opcode;
      std::fill(std::begin(CMNTLC.NXTOPR), std::end(CMNTLC.NXTOPR), 0);
      std::copy(operands.begin(), operands.end(), CMNTLC.NXTOPR);
      TRGENO(w());
      label = CMNTLC.LSTLAB;
      positions_[{section, label}] = CMNTLC.LSTPOS;
    } else {
      std::vector<std::int32_t> cells{opcode};
      cells.insert(cells.end(), operands);
      for (std::size_t i = 0; i < cells.size(); ++i) {
        CMNTLC.NXTOPC = transform::code(transform::Op::NOOP);
        TRGENO(w());
        if (i == 0) label = CMNTLC.LSTLAB;
        w()[CMNTLC.LSTPOS - 1] = cells[i];
        positions_[{section, CMNTLC.LSTLAB}] = CMNTLC.LSTPOS;
      }
    }
    EXPECT_NE(label, 0) << "emitting " << opcode;
    return label;
  }
  std::int32_t next_label(int section) {
    CMNTPM.CURSEC = section;
    return TRGLAB();
  }
  // Operand K of the operation with label LABEL of SECTION becomes VALUE.
  void patch(int section, std::int32_t label, int k, std::int32_t value) {
    transform::fix_operand(ws(), positions_.at({section, label}), k, value);
  }
  // A numeric constant; its number in the pool.
  std::int32_t constant(double value) { return transform::numeric_constant(ws(), value); }
  // A string constant; its label in the string pool.
  std::int32_t literal(std::string_view text) { return transform::string_constant(ws(), text); }

  // Makes SLOT (2 or more) the output slot of the text file HANDLE, COLUMNS
  // wide, that WRITE writes, as the compiler leaves it; laying out the pass
  // areas opens the file.
  static void write_file_slot(std::int32_t slot, std::int32_t handle, std::int32_t columns) {
    constexpr std::int32_t kWriteAccess = 2, kTextFile = 1, kWriteCommand = 2;
    CMNOBV.NFILES = std::max(CMNOBV.NFILES, slot);
    const auto i = static_cast<std::size_t>(slot - 1);
    CMNOBV.FHANDL[i] = handle;
    CMNOBV.FACCES[i] = kWriteAccess;
    CMNOBV.FKIND[i] = kTextFile;
    CMNOBV.FRECLN[i] = columns;
    CMNOBV.FOUTCM[i] = kWriteCommand;
  }

  // Closes the program as the compiler does and lays out the pass areas.
  std::int32_t load() {
    loaded_ = true;
    return store_and_load(w(), CMNGLB.PRGHDL);
  }
  // Closes the program without laying out the areas (OBINIT does).
  void store() { store_and_load(w(), CMNGLB.PRGHDL, false); }

  void run(std::int32_t section) { OBEXEC(reinterpret_cast<double*>(w()), w(), w(), &section); }

  // Value slot K of data area AREA (after loading).
  double slot(int area, std::int32_t k) const {
    double v;
    std::memcpy(&v, byte_at(value_position(area, k)), 8);
    return v;
  }
  void set_slot(int area, std::int32_t k, double v) { std::memcpy(byte_at(value_position(area, k)), &v, 8); }
  std::string text(int area, std::int32_t k, std::size_t length) const {
    return std::string(reinterpret_cast<const char*>(byte_at(value_position(area, k))), length);
  }
  void set_text(int area, std::int32_t k, std::string_view t) {
    std::memcpy(byte_at(value_position(area, k)), t.data(), t.size());
  }

  std::vector<std::int32_t> numbers() const {
    std::vector<std::int32_t> out;
    for (const auto& e : capture_->errors) out.push_back(e.number);
    return out;
  }
  std::vector<kernel::ReportedError>& reported() { return capture_->errors; }

  std::int32_t* w() { return cells_.data(); }
  memory::Workspace ws() { return memory::Workspace(cells_.data()); }

 private:
  static std::int64_t value_position(int area, std::int32_t k) {
    return static_cast<std::int64_t>(CMNOBV.AREA[area - 1]) + k - 1;
  }
  std::byte* byte_at(std::int64_t value_position) const {
    return reinterpret_cast<std::byte*>(const_cast<std::int32_t*>(cells_.data())) + (value_position - 1) * 8;
  }

  std::vector<std::int32_t> cells_;
  std::map<std::pair<int, std::int32_t>, std::int32_t> positions_;  // (section, label) -> position
  bool loaded_ = false;
  std::unique_ptr<kernel::ErrorCapture> capture_;
  std::unique_ptr<SavedRunTimeBlocks> saved_;
};

}  // namespace zevo::testing
