// Test support for the data pass: an active file of cases written to an
// engine work file, a program emitted with TRGENO and closed as the compiler
// closes it, and the deliveries of OBSERV recorded call by call.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/casepass/program_test_support.h"
#include "engine/transform/transform_test_support.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"

namespace zevo::testing {


// What one OBSERV call gave: a case (its slots), a group end or the end.
struct Delivery {
  enum Kind { kCase, kGroupEnd, kEnd } kind;
  std::vector<double> values;
  double casenum = 0;
};

class DataPassTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    saved_tim_ = CMNTIM;
    saved_mcs_ = CMNMCS;
    fresh_program(0, 4);
    describe(path("data1.wrk"), 2);
    data1_ = define("DATA1");
    describe(path("data2.wrk"), 2);
    data2_ = define("DATA2");
    CMNSYS.INHDL = CMNSYS.SPRHDL = data2_;
    CMNSYS.OUTHDL = data1_;
    CMNSYS.EXTPOS = 0;
    describe("", 3, 0, 0, 1);
    CMNGLB.LABFIL = define("LABELS");
    std::int32_t write = 2, rc = -1;
    FOPEN2(&CMNGLB.LABFIL, &write, &rc);
    CMNSYS.ATTACH.set(false);
    CMNSYS.PSEHDL = 0;
    CMNSYS.CMPOUT.set(true);
    CMNSYS.CMPWRK.set(true);
    CMNSYS.CASPRG.set(true);
    CMNGLB.NOPASS.set(false);
    CMNGLB.WGTVAR = 0;
    CMNGLB.NSPLIT = 0;
    CMNGLB.NCASLM = -1;
    CMNGLB.KEEPBW.set(false);
    CMNGLB.ANOTHR.set(false);
    CMNGLB.FORCRW.set(false);
    CMNGLB.NPCRT = 0;
    blocks::set_text(CMASYS.CMDWRD, "FREQUENCIES");
    blocks::set_text(CMASYS.CMDNAM, "FREQUENCIES");
    CMNTIM = {};
  }
  void TearDown() override {
    CMNTIM = saved_tim_;
    CMNMCS = saved_mcs_;
    ProgramTest::TearDown();
  }

  void variable(const std::string& name, std::int32_t width = 0) { transform::define_test_variable(w(), name, width); }

  // A variable X and no work file: the cases are to come from an input
  // program.
  void input_program_of_x() {
    variable("X");
    active_file({});
    CMNSYS.WRKFIL.set(false);
    CMNOBV.NOCASE.set(false);
  }

  // X = 1, 2, 3 on the work file, COMPUTE Y = X * 2 in End Case, the
  // program closed and the procedure started.
  void start_doubling_procedure() {
    variable("X");
    variable("Y");
    active_file({{1}, {2}, {3}});
    compute_product(2, 1, 2);
    close_program();
    OBINIT(w());
  }

  // COMPUTE case slot TARGET = slot SOURCE * FACTOR in End Case.
  void compute_product(std::int32_t target, std::int32_t source, double factor,
                       std::int32_t section = blocks::kEndCaseSection) {
    emit(section, op_codes::LDDA, {1, target});
    emit(section, op_codes::LDDV, {1, source});
    emit(section, op_codes::LDCN, {constant(factor)});
    emit(section, op_codes::MULT);
    emit(section, op_codes::ASGN);
  }

  // The active file: CASES of as many slots as the dictionary has entries,
  // written to the input work file, compressed unless COMPRESSED is false.
  void active_file(const std::vector<std::vector<double>>& cases, bool compressed = true) {
    DICGNV(w());
    const std::int32_t slots = CMNDIC.NENTRY;
    std::int32_t handle = CMNSYS.INHDL, mode = 2, rc = -1;
    CMNIO.KIND = 2;
    FOPEN2(&handle, &mode, &rc);
    ASSERT_EQ(rc, 0);
    for (const auto& c : cases) {
      std::vector<double> record(c);
      record.resize(static_cast<std::size_t>(slots), 0.0);
      std::int32_t count = slots, size = 8;
      std::uint8_t coded = compressed ? 1 : 0;
      ASSERT_EQ(FBWRTR(&handle, record.data(), &count, &size, &coded), 0);
    }
    ASSERT_EQ(FBFLSH(&handle), 0);
    FRWIND(&handle);
    CMNSYS.DATDEF.set(true);
    CMNSYS.WRKFIL.set(true);
    CMNSYS.NVPC = CMNSYS.NVDICT = CMNSYS.RECLEN = slots;
    CMNSYS.NCASES = static_cast<std::int32_t>(cases.size());
    CMNSYS.CMPWRK.set(compressed);
    CMNOBV.NOCASE.set(cases.empty());
  }

  // Closes the program (sections present as a closed program marks them).
  void close_program() {
    store();
    CMNOBV.READY.set(true);
    CMNOBV.HASMAI.set(CMNOBV.FILPOS[blocks::kMainSection - 1] != 0);
    CMNOBV.HASECS.set(CMNOBV.FILPOS[blocks::kEndCaseSection - 1] != 0);
    CMNOBV.HASEFL.set(CMNOBV.FILPOS[blocks::kEndFileSection - 1] != 0);
    CMNGLB.ENDDAT.set(false);
  }

  Delivery observe() {
    OBSERV(w());
    Delivery d{Delivery::kCase, {}, 0};
    if (CMNGLB.ENDDAT) d.kind = Delivery::kEnd;
    else if (CMNGLB.NEWSPL) d.kind = Delivery::kGroupEnd;
    if (d.kind == Delivery::kCase) {
      for (std::int32_t k = 1; k <= CMNSYS.NVPC; ++k) d.values.push_back(case_slot(k));
      d.casenum = slot(3, 1);
    }
    return d;
  }

  double case_slot(std::int32_t k) const {
    double v;
    std::memcpy(&v, reinterpret_cast<const std::byte*>(cells()) + (std::int64_t{CMNGLB.CASVEC} + k - 2) * 8, 8);
    return v;
  }
  const std::int32_t* cells() const { return const_cast<DataPassTest*>(this)->w(); }

  // One whole pass: the deliveries up to and including the end. STARTED
  // runs after the pass has started, before its first case. With OBSERVED
  // (0 or more) the consumer stops after that many deliveries and OBPEND
  // reads on through the rest of the cases.
  std::vector<Delivery> pass(const std::function<void()>& started = {}, int observed = -1) {
    OBPINI(w());
    if (started) started();
    std::vector<Delivery> out;
    for (int guard = 0; guard < 100000 && observed != 0; ++guard, --observed) {
      out.push_back(observe());
      if (out.back().kind == Delivery::kEnd) break;
    }
    OBPEND(w());
    return out;
  }

  // The slot-1 values of the delivered cases.
  static std::vector<double> firsts(const std::vector<Delivery>& ds) {
    std::vector<double> out;
    for (const auto& d : ds)
      if (d.kind == Delivery::kCase) out.push_back(d.values.at(0));
    return out;
  }

  std::int32_t data1_ = 0, data2_ = 0;
  blocks::CmnTim saved_tim_;
  blocks::CmnMcs saved_mcs_;
};

}  // namespace zevo::testing
