// Test support for the transformation run time: a workspace with a
// listing, a program written section by section as the compiler stores it
// (operands as compiled: cells within their area, constants by number,
// labels within the section) on the program's virtual record file, loaded
// with OBREPL and run with OBEXEC, with the blocks restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/listing_test_support.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/workspace.h"

namespace zevo::testing {

inline constexpr double kSysmis = -DBL_MAX;

class ProgramTest : public ListingTest {
 protected:
  static constexpr std::int32_t kCells = 200000;

  void SetUp() override {
    ListingTest::SetUp();
    saved_obv_ = CMNOBV;
    saved_olc_ = CMNOLC;
    saved_glb_ = CMNGLB;
    saved_sys_ = CMNSYS;
    capture_ = std::make_unique<kernel::ErrorCapture>();
    cells_.assign(kCells, 0);
    std::int32_t n = kCells;
    INMEM(&n, w());
    DIINIT();
    describe("", 3, 0, 0, 1);
    CMNGLB.PRGHDL = define("PROGRAM");
    std::int32_t mode = 2, rc = -1;
    FOPEN2(&CMNGLB.PRGHDL, &mode, &rc);
    ASSERT_EQ(rc, 0);
    fresh_program();
  }
  void TearDown() override {
    capture_.reset();
    CMNOBV = saved_obv_;
    CMNOLC = saved_olc_;
    CMNGLB = saved_glb_;
    CMNSYS = saved_sys_;
    ListingTest::TearDown();
  }

  // Forgets the program and its areas; the next emits start a new one.
  void fresh_program(std::int32_t extra_slots = 20, std::int32_t scratch = 10) {
    if (loaded_) {
      std::uint8_t keep_program = 0, keep_areas = 0;
      OBPFRE(w(), &keep_program, &keep_areas);
    }
    loaded_ = false;
    for (auto& s : sections_) s.clear();
    CMNOBV = {};
    CMNOLC = {};
    CMNGLB.NEXTRA = extra_slots;
    CMNGLB.ENDDAT.set(false);
    CMNOBV.NSCRAT = scratch;
    CMNOBV.MAXSTK = 16;
    CMNOBV.NCREAD = 1;
    CMNOBV.SPLGRP = 1;
    for (int k = 0; k < blocks::kProgramSections; ++k) CMNOBV.LABCNT[k] = 1;
  }

  // Appends an operation to SECTION; returns its label.
  std::int32_t emit(int section, std::int32_t code, std::initializer_list<std::int32_t> operands = {}) {
    auto& s = sections_[static_cast<std::size_t>(section - 1)];
    const auto label = static_cast<std::int32_t>(s.size()) + 1;
    s.push_back(code);
    s.insert(s.end(), operands);
    return label;
  }
  std::int32_t next_label(int section) const {
    return static_cast<std::int32_t>(sections_[static_cast<std::size_t>(section - 1)].size()) + 1;
  }
  // Writes operand K of the operation with label LABEL of SECTION.
  void patch(int section, std::int32_t label, int k, std::int32_t value) {
    sections_[static_cast<std::size_t>(section - 1)][static_cast<std::size_t>(label - 1 + k)] = value;
  }
  // A numeric constant; its number in the pool.
  std::int32_t constant(double value) {
    constants_.push_back(value);
    return static_cast<std::int32_t>(constants_.size());
  }
  // A string constant; its label in the string pool.
  std::int32_t literal(std::string_view text) {
    auto& s = sections_[12];
    const auto label = static_cast<std::int32_t>(s.size()) + 1;
    s.push_back(static_cast<std::int32_t>(text.size()));
    std::string padded(text);
    padded.resize((text.size() + 3) / 4 * 4, ' ');
    for (std::size_t i = 0; i < padded.size(); i += 4) {
      std::int32_t cell;
      std::memcpy(&cell, padded.data() + i, 4);
      s.push_back(cell);
    }
    return label;
  }

  // Stores the sections on the program file as the compiler closes them
  // and lays out the pass areas.
  std::int32_t load() {
    std::int32_t handle = CMNGLB.PRGHDL;
    for (int k = 1; k <= blocks::kProgramSections; ++k) {
      auto& s = sections_[static_cast<std::size_t>(k - 1)];
      std::int32_t count = static_cast<std::int32_t>(s.size()), size = 4, pos = 0;
      if (k == 15) {
        count = static_cast<std::int32_t>(constants_.size());
        size = 8;
        if (count > 0) FVLODN(&handle, constants_.data(), &count, &size, &pos);
      } else if (count > 0) {
        FVLODN(&handle, s.data(), &count, &size, &pos);
      }
      CMNOBV.FILPOS[k - 1] = count > 0 ? pos : 0;
      CMNOBV.LABCNT[k - 1] = count + 1;
    }
    constants_.clear();
    std::int32_t rc = -1;
    OBREPL(w(), &rc);
    loaded_ = true;
    return rc;
  }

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

 private:
  static std::int64_t value_position(int area, std::int32_t k) {
    return static_cast<std::int64_t>(CMNOBV.AREA[area - 1]) + k - 1;
  }
  std::byte* byte_at(std::int64_t value_position) const {
    return reinterpret_cast<std::byte*>(const_cast<std::int32_t*>(cells_.data())) + (value_position - 1) * 8;
  }

  std::vector<std::int32_t> cells_;
  std::array<std::vector<std::int32_t>, blocks::kProgramSections> sections_;
  std::vector<double> constants_;
  bool loaded_ = false;
  std::unique_ptr<kernel::ErrorCapture> capture_;
  blocks::CmnObv saved_obv_{};
  blocks::CmnOlc saved_olc_{};
  blocks::CmnGlb saved_glb_{};
  blocks::CmnSys saved_sys_{};
};

}  // namespace zevo::testing
