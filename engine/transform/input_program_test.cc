// The input-program and record-structure compilers tested by what they emit:
// INPUT PROGRAM with END CASE, REREAD, REPEATING DATA, FILE TYPE with its
// RECORD TYPEs and END FILE TYPE, and KEYED DATA LIST. Each command is read
// from a command file and entered as the job driver enters it; the program
// is compared by the listing of its sections, the CARD ops left out.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/command_test_support.h"
#include "engine/kernel/error_report.h"
#include "engine/transform/command_entry.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/transform_test_support.h"
#include "zevo/parsing.h"

namespace zevo::transform {
namespace {

// Command words and codes of the commands the tests compile.
struct Word {
  std::string_view text;
  std::int32_t code;
  int words;
};
constexpr Word kWords[] = {
    {"INPUT PROGRAM", 49, 2},  {"END INPUT PROGRAM", 1, 3}, {"DATA LIST", 6, 2},
    {"REREAD", 27, 1},         {"REPEATING DATA", 26, 2},   {"FILE TYPE", 15, 2},
    {"RECORD TYPE", 19, 2},    {"END FILE TYPE", 38, 3},    {"END CASE", 11, 2},
    {"KEYED DATA LIST", 52, 3}, {"COMPUTE", 4, 1},
};

class InputProgramCompiler : public testing::CommandInputTest {
 protected:
  void SetUp() override {
    CommandInputTest::SetUp();
    previous_hook_ = kernel::set_error_hook(
        [this](std::int32_t number, std::int32_t, std::int32_t) { reported_.push_back(number); });
    fresh_compiler_workspace(cells_, 400000);
    CMNSYS.DATDEF.set(false);
    CMNGLB.PAGWID = 80;
    CMNOBV.AREA[0] = CMNDIC.HANDLE;
    // Slot 1 is the in-line data, as start-up leaves it.
    CMNOBV.NFILES = 1;
    CMNOBV.FHANDL[0] = -2;
    CMNOBV.FACCES[0] = CMNOBV.FKIND[0] = 1;
    CMNOBV.FRECLN[0] = 80;
  }
  void TearDown() override {
    kernel::set_error_hook(previous_hook_);
    CommandInputTest::TearDown();
  }

  // Enters each command of TEXTS as the job driver does.
  void compile(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
      const Word* word = nullptr;
      for (const Word& w : kWords)
        if (text.compare(0, w.text.size(), w.text) == 0 && (word == nullptr || w.text.size() > word->text.size()))
          word = &w;
      ASSERT_NE(word, nullptr) << text;
      batch_input(text + "\n");
      SSCONC(cells_.data());
      enter_assembled_command(cells_.data(), word->code, word->words);
    }
  }

  // Section S without its CARD ops.
  std::string program(std::int32_t s = blocks::kMainSection) {
    return section_without_cards(memory::Workspace(cells_.data()), s);
  }

  std::vector<std::int32_t> cells_;
  std::vector<std::int32_t> reported_;
  kernel::ErrorHook previous_hook_;
};

struct ProgramCase {
  std::string name;
  std::vector<std::string> commands;
  std::string main, end_file, end_case;  // sections 2, 4 and 3
};

// Each structure's program, by its sections; every one leaves section 3
// (End Case) current for the commands after it.
TEST_F(InputProgramCompiler, StructuresEmitTheirPrograms) {
  const ProgramCase cases[] = {
      // The case ends where END CASE stands.
      {"input program with END CASE",
       {"INPUT PROGRAM.", "DATA LIST NOTABLE / N 1.", "END CASE.", "END INPUT PROGRAM."},
       "READ 1\nCONV 16 17\nT 1 1\nF 1 1 0\nRTPR\nSNGD 1 1\nENDC\n", "", ""},
      // REREAD alone: column 1.0; with COLUMN its expression comes first.
      {"REREAD",
       {"INPUT PROGRAM.", "DATA LIST NOTABLE / T 1.", "REREAD.", "REREAD COLUMN=3.", "DATA LIST NOTABLE / X 1-2.",
        "END INPUT PROGRAM."},
       "READ 1\nCONV 16 17\nT 1 1\nF 1 1 0\nRTPR\nSNGD 1 1\n"
       "RERD 1\nLDCN 1\nSETC 1 0\n"
       "LDCN 2\nRERD 1\nSETC 1 0\n"
       "READ 1\nCONV 55 56\nT 1 1\nF 1 2 0\nRTPR\nSNGD 1 2\n",
       "", ""},
      // S0 := 3, S1 := N (checked, to L_end = 103), L_top = 40: reread from
      // S0, the fields, ENDC; S0 += 2, S1 -= 1, back to L_top unless S1 = 0.
      {"REPEATING DATA",
       {"INPUT PROGRAM.", "DATA LIST NOTABLE / N 1.", "REPEATING DATA STARTS=3 OCCURS=N NOTABLE DATA=A 1-2.",
        "END INPUT PROGRAM."},
       "READ 1\nCONV 16 17\nT 1 1\nF 1 1 0\nRTPR\nSNGD 1 1\n"
       "LDDA 2 1\nLDCN 2\nASGN\n"
       "LDDA 2 2\nLDDV 1 1\nCKMV 103 2 2\nASGN\n"
       "TRGT 1 1 26\nRERD 1\nLDDV 2 1\nSETC 1 0\nREAD 1\n"
       "CONV 64 65\nT 1 1\nF 1 2 0\nRTPR\nSNGD 1 2\nENDC\n"
       "TRGT 2 1 26\nLDDA 2 1\nLDDV 2 1\nLDCN 3\nADD\nASGN\n"
       "LDDA 2 2\nLDDV 2 2\nLDCN 1\nSUB\nASGN\n"
       "LDDV 2 2\nLDCN 4\n.EQ.\nLGCL\nCNGO 0 40\nTRGT 3 1 26\n",
       "", ""},
      // The loop head reads the record ID into ####RECD and leaves the record
      // to be reread; each type tests the ID, reads its fields and ends the
      // case; an unknown record is read past at U0 (no SIER without WILD).
      {"FILE TYPE MIXED",
       {"FILE TYPE MIXED RECORD=1.", "RECORD TYPE 1.", "DATA LIST NOTABLE / A 3-4.", "RECORD TYPE 2.",
        "DATA LIST NOTABLE / B 3-4.", "END FILE TYPE."},
       "TRGT 1 1 15\nREAD 1\nCONV 20 21\nT 1 1\nF 1 1 0\nRTPR\nSNGD 2 1\nRERD 1\n"
       "CLCN 5 2 1 1\nCNGO 0 62\nREAD 1\nCONV 52 53\nT 1 3\nF 1 2 0\nRTPR\nSNGD 1 1\nENDC\nGOTO 105\n"
       "TRGT 2 1 19\nCLCN 5 2 1 3\nCNGO 0 99\nREAD 1\nCONV 89 90\nT 1 3\nF 1 2 0\nRTPR\nSNGD 1 2\n"
       "ENDC\nGOTO 105\n"
       "TRGT 3 1 38\nREAD 1\n"
       "TRGT 4 1 38\nGOTO 4\n",
       "", ""},
      // Each type reads the case ID, ends the case when it changes (a new
      // case takes it), reports a duplicate and a misordered type, counts
      // itself and reads its fields; End File ends the last case, End Case
      // reports the missing types; WILD=WARN (GROUPED's default) gives SIER.
      {"FILE TYPE GROUPED",
       {"FILE TYPE GROUPED RECORD=1 CASE=ID 2-3.", "RECORD TYPE 1.", "DATA LIST NOTABLE / A 5-6.", "RECORD TYPE 2.",
        "DATA LIST NOTABLE / B 5-6.", "END FILE TYPE."},
       "TRGT 1 1 15\nREAD 1\nCONV 20 21\nT 1 1\nF 1 1 0\nRTPR\nSNGD 2 3\nRERD 1\n"
       "CLCN 5 2 3 1\nCNGO 0 195\nRDNE 1\nCONV 49 50\nT 1 2\nF 1 2 0\nRTPR\nSNGD 2 2\n"
       "RERD 1\nLDDV 2 5\nLGCL\nCNGO 0 74\nLDDA 1 1\nLDDV 2 2\nASGN\nSETZ 2 5\nGOTO 90\n"
       "TRGT 3 1 19\nLDDV 1 1\nLDDV 2 2\n.NE.\nLGCL\nCNGO 0 90\nENDC\nTRGT 4 1 19\n"
       "LDCN 1\nLDDV 2 6\n.EQ.\nLGCL\nCNGO 0 114\nDUPE 1 5 1 0 1 1 5 2 0\nTRGT 5 1 19\n"
       "LDDV 2 6\nLDCN 1\n.NE.\nLGCL\nCNGO 0 148\nLDDV 2 4\nLDCN 1\n.GT.\nLGCL\n"
       "CNGO 0 148\nSQER 1 5 1 0 1 1 5 2 0\nTRGT 6 1 19\nLDDA 2 6\nLDCN 1\nASGN\n"
       "LDDA 2 4\nLDCN 1\nASGN\nLDDA 2 1\nLDDV 2 3\nASGN\nREAD 1\nCONV 186 187\nT 1 5\n"
       "F 1 2 0\nRTPR\nSNGD 1 2\nGOTO 377\n"
       "TRGT 8 1 19\nCLCN 5 2 3 3\nCNGO 0 365\n"
       "RDNE 1\nCONV 219 220\nT 1 2\nF 1 2 0\nRTPR\nSNGD 2 2\nRERD 1\nLDDV 2 5\nLGCL\n"
       "CNGO 0 244\nLDDA 1 1\nLDDV 2 2\nASGN\nSETZ 2 5\nGOTO 260\nTRGT 9 1 19\n"
       "LDDV 1 1\nLDDV 2 2\n.NE.\nLGCL\nCNGO 0 260\nENDC\nTRGT 10 1 19\nLDCN 1\n"
       "LDDV 2 7\n.EQ.\nLGCL\nCNGO 0 284\nDUPE 3 5 1 0 1 1 5 2 0\nTRGT 11 1 19\n"
       "LDDV 2 7\nLDCN 1\n.NE.\nLGCL\nCNGO 0 318\nLDDV 2 4\nLDCN 3\n.GT.\nLGCL\n"
       "CNGO 0 318\nSQER 3 5 1 0 1 1 5 2 0\nTRGT 12 1 19\nLDDA 2 7\nLDCN 1\nASGN\n"
       "LDDA 2 4\nLDCN 3\nASGN\nLDDA 2 1\nLDDV 2 3\nASGN\nREAD 1\nCONV 356 357\nT 1 5\n"
       "F 1 2 0\nRTPR\nSNGD 1 3\nGOTO 377\n"
       "TRGT 14 1 38\nSIER 2 3 5 1 0\nREAD 1\n"
       "TRGT 15 1 38\nGOTO 4\n",
       "LDDV 2 4\nLDCN 2\n.NE.\nLGCL\nCNGO 0 12\nENDC\nTRGT 2 1 15\n",
       "LDCN 1\nLDDV 2 6\n.NE.\nLGCL\nCNGO 0 21\nMISE 1 5 1 0 1 1 5 2 0\nTRGT 7 1 19\n"
       "LDCN 1\nLDDV 2 7\n.NE.\nLGCL\nCNGO 0 45\nMISE 3 5 1 0 1 1 5 2 0\nTRGT 13 1 19\n"},
      // Only the last level ends a case; after it the levels' variables are
      // re-initialised.
      {"FILE TYPE NESTED",
       {"FILE TYPE NESTED RECORD=1.", "RECORD TYPE 1.", "DATA LIST NOTABLE / H 3-4.", "RECORD TYPE 2.",
        "DATA LIST NOTABLE / L 3-4.", "END FILE TYPE."},
       "TRGT 1 1 15\nREAD 1\nCONV 20 21\nT 1 1\nF 1 1 0\nRTPR\nSNGD 2 2\nRERD 1\n"
       "CLCN 5 2 2 1\nCNGO 0 80\nLDDA 2 3\nLDCN 1\nASGN\nLDDA 2 4\nLDCN 1\nASGN\n"
       "LDDA 2 1\nLDDV 2 2\nASGN\nREAD 1\nCONV 71 72\nT 1 3\nF 1 2 0\nRTPR\nSNGD 1 1\nGOTO 136\n"
       "TRGT 2 1 19\nCLCN 5 2 2 3\nCNGO 0 149\nLDDA 2 3\nLDCN 3\nASGN\n"
       "LDDA 2 5\nLDCN 1\nASGN\nLDDA 2 1\nLDDV 2 2\nASGN\nREAD 1\nCONV 126 127\nT 1 3\n"
       "F 1 2 0\nRTPR\nSNGD 1 2\nENDC\nGOTO 155\n"
       "TRGT 3 1 38\nSETM 1 2 2\nSETZ 2 5\nGOTO 155\n"
       "TRGT 4 1 38\nREAD 1\n"
       "TRGT 5 1 38\nGOTO 4\n",
       "", ""},
  };
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case from a fresh session; the fixture's own TearDown ends the last.
    TearDown();
    SetUp();
    compile(c.commands);
    EXPECT_EQ(reported_, std::vector<std::int32_t>{});
    EXPECT_EQ(program(blocks::kMainSection), c.main);
    EXPECT_EQ(program(4), c.end_file);
    EXPECT_EQ(program(blocks::kEndCaseSection), c.end_case);
    EXPECT_EQ(CMNTPM.CURSEC, blocks::kEndCaseSection);
  }
}

// KEYED DATA LIST: the key (user-missing as missing) and the IN variable
// go on the stack, RDRR reads the record and jumps past the fields to the
// target after them when there is none; the keyed file becomes the current
// slot, opened for direct access with access kind 8.
TEST_F(InputProgramCompiler, KeyedDataListReadsTheNumberedRecord) {
  const std::string path = ::testing::TempDir() + "kr" + std::to_string(::getpid()) + ".dat";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("  11\n  22\n", file);
  std::fclose(file);
  compile({"DATA LIST NOTABLE / K 1-2.", "KEYED DATA LIST FILE='" + path + "' KEY=K IN=FOUND NOTABLE / B 1-4."});
  EXPECT_EQ(reported_, std::vector<std::int32_t>{});
  EXPECT_EQ(program(),
            "READ 1\nCONV 16 17\nT 1 1\nF 1 2 0\nRTPR\nSNGD 1 1\n"
            "LDDM 1 1 0\nLDDA 1 2\nRDRR 2 47\n"
            "CONV 43 44\nT 1 1\nF 1 4 0\nRTPR\nSNGD 1 3\nTRGT 1 1 52\n");
  EXPECT_EQ(CMNTPM.INSLOT, 2);
  EXPECT_EQ(CMNOBV.FACCES[1], 8);
  EXPECT_TRUE(static_cast<bool>(CMNSYS.DATDEF));
  std::remove(path.c_str());
}

}  // namespace
}  // namespace zevo::transform
