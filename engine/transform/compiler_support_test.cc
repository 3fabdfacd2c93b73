// The compilers' support routines on a dictionary set up directly: lookup
// and creation in the three areas, targets, string and scratch variables,
// variable lists, initialisation lists, the control-structure stack, the
// input-file table and re-reading a command's ops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/compiler_support.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/transform_test_support.h"
#include "engine/transform/variables.h"
#include "zevo/dictionary.h"
#include "zevo/parsing.h"

namespace zevo::transform {
namespace {

using kernel::ErrorCapture;
using kernel::ReportedError;

// The helpers work through the same common blocks that the tested routines read: put() overwrites
// the current variable, token() the current token. A test therefore sets its token right before
// the call that uses it.
class Support : public ProgramTest {
 protected:
  Support() {
    DIINIT();
    // Both default format triples are the ones format_word(5, 8, 2) packs, so Targets can predict
    // the print format of a variable it creates.
    CMNSYS.DEFFMT[0] = 5;
    CMNSYS.DEFFMT[1] = 8;
    CMNSYS.DEFFMT[2] = 2;
    CMNTLC.NEWFMT[0] = 5;
    CMNTLC.NEWFMT[1] = 8;
    CMNTLC.NEWFMT[2] = 2;
  }
  // Stores NAME of WIDTH (with its continuation entries) in the active
  // dictionary.
  void put(const std::string& name, std::int32_t width = 0) {
    // A variable takes one entry per started 8 characters and at least one: width 0 gives 1, width
    // 12 gives (12 + 7) / 8 = 2. Entries after the first are marked by a blank name and width -1,
    // and they shift the numbers of the variables stored later.
    for (std::int32_t c = 0; c < std::max(1, (width + 7) / 8); ++c) {
      blocks::set_text(CMADIC.NAME, c == 0 ? name : "");
      CMNDIC.WIDTH = c == 0 ? width : -1;
      CMNDIC.PRTFMT = CMNDIC.WRTFMT = width > 0 ? format_word(1, width, 0) : format_word(5, 8, 2);
      CMNDIC.MISCOD = CMNDIC.VRLPOS = CMNDIC.VLSNUM = 0;
      std::int32_t n = 0, expected = 0;
      DICPUT(&n, &expected, raw());
    }
  }
  static void token(const std::string& text) {
    blocks::set_text(CMASYM.TEXT, text);
    CMNSYM.LENGTH = static_cast<std::int32_t>(text.size());
    // Words such as TO and ALL go in as plain names; only the comma and the empty text, which ends
    // the command, get another type.
    CMNSYM.TYPE = text.empty() ? blocks::kEndOfCommand
                  : text == "," ? blocks::kSpecial
                                : blocks::kName;
  }
  // A stream of the tokens of TEXT (words and commas), read up to its first.
  std::int32_t stream(const std::string& text) {
    std::int32_t s = 0;
    std::uint8_t fail = 0;
    // The order matters: the stream is opened, each token is made current before SSPUTS, the
    // stream is ended, and only then is its first token read.
    SSTART(raw(), &s, &fail);
    std::vector<std::string> words;
    std::string word;
    // The added blank flushes the last word, so "A, D E" gives A, the comma, D and E.
    for (char ch : text + " ") {
      if (ch == ' ' || ch == ',') {
        if (!word.empty()) words.push_back(word);
        if (ch == ',') words.push_back(",");
        word.clear();
      } else {
        word += ch;
      }
    }
    words.push_back("");
    for (const std::string& t : words) {
      token(t);
      SSPUTS(raw(), &s, &fail);
    }
    SSENDS(raw(), &s);
    SSNXT1(raw(), &s);
    return s;
  }
  // load_variable takes its area from CURARE, so that is set first and stays changed after the
  // call. The name field is a fixed 8 characters, hence the explicit length.
  std::string name_of(std::int32_t area, std::int32_t n) {
    CMNTLC.CURARE = area;
    load_variable(w(), n);
    return std::string(CMADIC.NAME, 8);
  }
};

// S may have at most 8 characters, as the subtraction is unsigned; "$CASENUM" has exactly 8 and
// gets no blanks.
std::string padded(const std::string& s) { return s + std::string(8 - s.size(), ' '); }

// A is entry 1, S takes 2 and 3, and B is 4. The rows run in order on one dictionary and build on
// each other: the third creates NEW as entry 5, which the fourth and the last then find.
TEST_F(Support, Targets) {
  put("A");
  put("S", 12);
  put("B");
  // The limit counts entries, not variables. In LEAVE mode A at 1 is within the four and refused,
  // while NEW at 5 lies past them.
  CMNOBV.NVINPT = 4;
  struct Case {
    std::string name;
    bool must_exist;
    bool leave;
    std::int32_t result;
    std::int32_t area;
    std::vector<ReportedError> errors;
  } cases[] = {
      {"A", true, false, 1, 1, {}},
      {"B", false, false, 4, 1, {}},
      {"NEW", false, false, 5, 1, {}},        // created numeric, appended
      {"NEW", true, false, 5, 1, {}},         // now it exists
      {"OTHER", true, false, 0, 1, {{4285, 3, 3}}},
      {"TOOLONGNM", false, false, 0, 1, {{4285, 3, 3}}},
      {"ALL", false, false, 0, 1, {{4285, 3, 3}}},
      {"$CASENUM", true, false, 1, 3, {}},
      {"$DATE", false, false, 7, 3, {}},
      {"$NEW", false, false, 0, 3, {{4605, 3, 3}}},
      {"#T", false, false, 1, 2, {}},         // the scratch dictionary's first entry
      {"#T", true, false, 1, 2, {}},
      {"A", false, true, 0, 1, {{4286, 3, 3}}},  // an input-file variable in LEAVE mode
      {"NEW", false, true, 5, 1, {}},            // created after the input file's variables
  };
  for (const Case& c : cases) {
    ErrorCapture capture;
    CMNTPM.LVSTAT = c.leave ? 1 : 0;
    token(c.name);
    find_target(w(), c.must_exist);
    EXPECT_EQ(CMNTLC.RESULT, c.result) << c.name;
    // The area is checked for refused names too: "$NEW" gives result 0 but still area 3, as its
    // first character decides the area.
    EXPECT_EQ(CMNTLC.CURARE, c.area) << c.name;
    EXPECT_EQ(capture.errors, c.errors) << c.name;
  }
  EXPECT_EQ(name_of(1, 5), padded("NEW"));
  CMNTLC.CURARE = 1;
  load_variable(w(), 5);
  EXPECT_EQ(CMNDIC.PRTFMT, format_word(5, 8, 2));
  EXPECT_EQ(name_of(2, 1), padded("#T"));
  EXPECT_TRUE(CMNSYS.TRDICH);
  // The scratch entry was read just before, yet CMNDIC must hold the active dictionary's handle
  // again. The scratch dictionary has a handle of its own.
  EXPECT_EQ(CMNOBV.AREA[0], CMNDIC.HANDLE);
  EXPECT_NE(CMNOBV.AREA[1], 0);
  EXPECT_NE(CMNOBV.AREA[1], CMNDIC.HANDLE);
}

// The cell numbers are fixed, and $DATE is the one string among the seven.
TEST_F(Support, SystemVariables) {
  struct Case {
    std::string name;
    std::int32_t cell;
    std::int32_t width;
  } cases[] = {{"$CASENUM", 1, 0}, {"$SYSMIS", 2, 0}, {"$LENGTH", 3, 0}, {"$WIDTH", 4, 0},
               {"$JDATE", 5, 0},   {"$TIME", 6, 0},   {"$DATE", 7, 9}};
  for (const Case& c : cases) {
    EXPECT_EQ(find_variable(w(), c.name), c.cell) << c.name;
    EXPECT_EQ(CMNDIC.WIDTH, c.width) << c.name;
    EXPECT_EQ(std::string(CMADIC.NAME, 8), padded(c.name));
    EXPECT_EQ(CMNDIC.MISCOD, 0);
  }
  // One capture spans both calls, so the errors are expected in call order: the number 9 is past
  // the seven cells, and a $ name cannot be stored.
  ErrorCapture capture;
  load_system_variable(9);
  blocks::set_text(CMADIC.NAME, "$CASENUM");
  EXPECT_EQ(store_variable(w(), 0, 0), 0);
  EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{4610, 2, 3}, {4455, 3, 3}}));
}

TEST_F(Support, OldScratchVariablesUnderTemporary) {
  token("#A");
  find_target(w(), false);
  token("#B");
  find_target(w(), false);
  // The scratch variables up to entry 1 count as old: #A at 1 is refused once TEMPORARY is on, #B
  // at 2 is still found.
  CMNOBV.NSCRCL = 1;
  CMNOBV.TEMPON.set(true);
  ErrorCapture capture;
  EXPECT_EQ(find_variable(w(), "#B"), 2);
  EXPECT_TRUE(capture.errors.empty());
  find_variable(w(), "#A");
  EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{4450, 2, 3}}));
  token("#A");
  find_target(w(), true);
  EXPECT_EQ(CMNTLC.RESULT, 0);
}

// X holds entry 1, so S20 takes (20 + 7) / 8 = 3 entries, 2 to 4, and H8 follows at 5. BLNK names
// area, first and last entry. The scratch string starts at 1 in its own area and gets no
// initialisation list.
TEST_F(Support, NewStringVariables) {
  put("X");
  struct Case {
    std::string name;
    std::int32_t type, width;
    std::int32_t first, entries;  // entries the variable takes
    std::string pass_init, init_list;
  } cases[] = {
      {"S20", 1, 20, 2, 3, "BLNK 1 2 4\n", "BLNK 1 2 4\n"},
      {"H8", 2, 8, 5, 1, "BLNK 1 5 5\n", "BLNK 1 5 5\n"},  // AHEX8 holds 4 characters
      {"#S", 1, 20, 1, 3, "BLNK 2 1 3\n", ""},
  };
  for (const Case& c : cases) {
    // Both sections are emptied so that each listing shows the code of its own row alone.
    free_section(w(), 1);
    free_section(w(), 14);
    CMNTLC.FMTTYP = c.type;
    CMNTLC.FMTWID = c.width;
    CMNTLC.FMTDEC = 0;
    token(c.name);
    new_string_variable(w());
    EXPECT_EQ(CMNTLC.RESULT, c.first) << c.name;
    const std::int32_t area = area_of(c.name);
    EXPECT_EQ(area_entries(w(), area), c.first + c.entries - 1) << c.name;
    CMNTLC.CURARE = area;
    load_variable(w(), c.first);
    EXPECT_EQ(CMNDIC.WIDTH, c.type == 2 ? c.width / 2 : c.width) << c.name;
    EXPECT_EQ(CMNDIC.PRTFMT, format_word(c.type, c.width, 0));
    EXPECT_EQ(list_section(w(), 1), c.pass_init) << c.name;
    EXPECT_EQ(list_section(w(), 14), c.init_list) << c.name;
    // The code went to sections 1 and 14, but section 2 must be current again afterwards.
    EXPECT_EQ(CMNTPM.CURSEC, 2);
  }
}

// The second row continues the numbering of the first. Its strings of width 16 take (16 + 7) / 8 =
// 2 entries each, so they are 4 and 6.
TEST_F(Support, AnonymousScratchVariables) {
  struct Case {
    std::int32_t type, width, count;
    std::vector<std::string> names;
  } cases[] = {
      {5, 8, 3, {"# 1", "# 2", "# 3"}},
      {1, 16, 2, {"# 4", "# 6"}},  // a string of two slots steps the number by two
  };
  // Any token will do here; it is checked after each row to show that creating variables does not
  // disturb the command being read.
  token("KEEP");
  for (const Case& c : cases) {
    CMNTLC.FMTTYP = c.type;
    CMNTLC.FMTWID = c.width;
    const std::int32_t first = new_scratch_variables(w(), c.count);
    std::int32_t n = first;
    for (const std::string& name : c.names) {
      EXPECT_EQ(name_of(2, n), padded(name));
      n += c.type == 1 ? (c.width + 7) / 8 : 1;
    }
    EXPECT_EQ(std::string(CMASYM.TEXT, 4), "KEEP") << "the token is put back";
    EXPECT_EQ(CMNSYM.LENGTH, 4);
  }
}

// A to E are entries 1 to 5 and B is the only string, so it splits a range: A TO C becomes a
// single, a string and a single, while C TO E stays one RNGD. The LEAVE forms RNGV and SNGV carry
// no area number, and a scratch variable is refused there. Code emitted before an error stays, as
// the A of "A NOSUCH" shows.
TEST_F(Support, VariableLists) {
  put("A");
  put("B", 8);
  put("C");
  put("D");
  put("E");
  token("#Z");
  find_target(w(), false);
  struct Case {
    std::string list;
    bool leave;
    std::string code;
    std::vector<ReportedError> errors;
  } cases[] = {
      {"A TO C", false, "SNGD 1 1\nDYST 1 2 8\nSNGD 1 3\n", {}},
      {"C TO E", false, "RNGD 1 3 5\n", {}},
      {"A, D E", false, "SNGD 1 1\nSNGD 1 4\nSNGD 1 5\n", {}},
      {"ALL", false, "SNGD 1 1\nDYST 1 2 8\nRNGD 1 3 5\n", {}},
      {"#Z A", false, "SNGD 2 1\nSNGD 1 1\n", {}},
      {"C TO E", true, "RNGV 3 5\n", {}},
      {"A", true, "SNGV 1\n", {}},
      {"#Z", true, "", {{4280, 3, 3}}},
      {"C TO A", false, "", {{4279, 3, 3}}},
      {"A TO", false, "", {{4277, 3, 3}}},
      {"A TO #Z", false, "", {{4281, 3, 3}}},
      {", A", false, "", {{4275, 3, 3}}},
      {"A NOSUCH", false, "SNGD 1 1\n", {{4285, 3, 3}}},
  };
  for (const Case& c : cases) {
    free_section(w(), 2);
    CMNTPM.LVSTAT = c.leave ? 1 : 0;
    // The failure flag is cleared so that a refused row does not affect the next one.
    CMNTPM.CMDERR = 0;
    ErrorCapture capture;
    std::int32_t s = stream(c.list);
    variable_list(w(), s);
    EXPECT_EQ(list_section(w(), 2), c.code) << c.list;
    EXPECT_EQ(capture.errors, c.errors) << c.list;
    SSDELS(raw(), &s);
  }
}

// With no variables stored, ALL is an error and not an empty list.
TEST_F(Support, AllOnAnEmptyDictionary) {
  ErrorCapture capture;
  std::int32_t s = stream("ALL");
  variable_list(w(), s);
  EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{4283, 3, 3}}));
}

// LEAV's operand is the list's length in cells, itself included: 2 for LEAV and 2 for each of
// three SNGV give 8, and 2 + 2 + 4 with a DYST give 8 again. S spans entries 4 and 5 but yields
// one op. A range whose last entry is before its first emits nothing, not even the LEAV.
TEST_F(Support, InitialisationLists) {
  put("A");
  put("B");
  put("C");
  put("S", 10);
  struct Case {
    std::int32_t first, last;
    std::string code;
  } cases[] = {
      {1, 3, "LEAV 8\nSNGV 1\nSNGV 2\nSNGV 3\n"},
      {3, 5, "LEAV 8\nSNGV 3\nDYST 1 4 10\n"},
      {3, 2, ""},
  };
  for (const Case& c : cases) {
    free_section(w(), 14);
    initialisation_list(w(), c.first, c.last);
    EXPECT_EQ(list_section(w(), 14), c.code) << c.first << ".." << c.last;
    EXPECT_EQ(CMNTPM.CURSEC, 2);
    EXPECT_EQ(CMNTLC.CURARE, 1);
  }
}

TEST_F(Support, LastVariable) {
  {
    ErrorCapture capture;
    last_variable_name(w());
    EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{4002, 1, 5}}));
  }
  put("A");
  put("LONG", 20);
  // LONG takes entries 2 to 4, and the last one has a blank name, so the result must come from the
  // entry where the variable starts.
  EXPECT_EQ(last_variable_name(w()), padded("LONG"));
}

TEST_F(Support, ControlStructures) {
  // Taken before the first push, so that the comparison after unwinding shows whether each entry
  // and list item was given back.
  const std::int32_t free_before = w().free_cells();
  const std::int32_t loop = push_structure(w(), kLoopCells, kLoopEntry);
  // Two break-list items on the loop.
  std::int32_t head = 0;
  for (int i = 0; i < 2; ++i) {
    const std::int32_t item = memory::allocate_exactly(w(), 4, 2, 4);
    w().set_cell(item, head);
    head = item;
  }
  // Cell 4 of a loop entry is the head of its break list. The items hang on the entry alone, so
  // unwinding has to free them with it.
  w().set_cell(loop + 4, head);
  const std::int32_t doif = push_structure(w(), kDoIfCells, kDoIfEntry);
  const std::int32_t file = push_structure(w(), kFileTypeCells, kFileTypeEntry);
  EXPECT_EQ(CMNTPM.CSTOP, file);
  // Cell 0 links to the entry below, 0 at the bottom, and cell 1 holds the kind.
  EXPECT_EQ(cell(file), doif);
  EXPECT_EQ(cell(doif), loop);
  EXPECT_EQ(cell(loop), 0);
  EXPECT_EQ(cell(doif + 1), kDoIfEntry);
  EXPECT_EQ(CMNSYS.CTLDEP, 3);
  // Unwinding stops at the given entry and keeps it, so the depth goes from 3 to 1; 0 empties the
  // stack.
  unwind_structures(w(), loop);
  EXPECT_EQ(CMNTPM.CSTOP, loop);
  EXPECT_EQ(CMNSYS.CTLDEP, 1);
  unwind_structures(w(), 0);
  EXPECT_EQ(CMNTPM.CSTOP, 0);
  EXPECT_EQ(CMNSYS.CTLDEP, 0);
  EXPECT_EQ(w().free_cells(), free_before) << "entries and lists freed";

  ErrorCapture capture;
  pop_structure(w(), kLoopCells);
  EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{4215, 2, 5}}));
  // Kind 9 is pushed without complaint and reported only when it is unwound. The capture still
  // holds the 4215 from above, so only the last error is compared.
  push_structure(w(), 6, 9);
  unwind_structures(w(), 0);
  EXPECT_EQ(capture.errors.back(), (ReportedError{4855, 1, 5}));
}

// The rows share one file table: the first enters INLINE, and the others meet that entry.
TEST_F(Support, InputFileSlots) {
  struct Case {
    std::int32_t kind, mode;
    std::int32_t slot;
    std::vector<ReportedError> errors;
  } cases[] = {
      {2, 1, 1, {}},
      {2, 1, 1, {}},              // INLINE again: the same slot
      {2, 2, 0, {{4782, 3, 3}}},  // for writing
      {7, 1, 0, {{4784, 3, 3}}},  // by another kind of command
  };
  for (const Case& c : cases) {
    ErrorCapture capture;
    token("INLINE");
    EXPECT_EQ(input_file_slot(w(), c.kind, c.mode, c.kind), c.slot);
    EXPECT_EQ(capture.errors, c.errors);
  }
  EXPECT_EQ(CMNOBV.NFILES, 1);
  EXPECT_EQ(CMNOBV.FHANDL[0], -2);
  EXPECT_EQ(CMNOBV.FRECLN[0], 80);
  // Ten slots in use: an eleventh file is refused.
  for (std::int32_t k = 1; k < 10; ++k) CMNOBV.FHANDL[k] = 100 + k;
  CMNOBV.NFILES = 10;
  // INLINE's handle is overwritten so that the name matches no slot and would need a new one.
  CMNOBV.FHANDL[0] = 99;
  ErrorCapture capture;
  token("INLINE");
  EXPECT_EQ(input_file_slot(w(), 2, 1, 2), 0);
  EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{4781, 3, 3}}));
}

TEST_F(Support, RecordTypeReinitialisation) {
  put("A");
  put("S", 8);
  const std::int32_t entry = push_structure(w(), kFileTypeCells, kFileTypeEntry);
  // Fields are counted from 1 after the link and kind cells, so field 28 is cell 29 of the entry.
  auto field = [&](std::int32_t f) { return entry + f + 1; };
  // The first record type's variables: missing in Pass Init, out of the
  // per-case initialisation.
  w().set_cell(field(28), 1);
  reinitialise_record_variables(w(), entry, 1);
  EXPECT_EQ(list_section(w(), 1), "SETM 1 1 1\n");
  EXPECT_EQ(list_section(w(), 14), "LEAV 8\nSNGV 1\nDYST 1 2 8\n");
  EXPECT_EQ(list_section(w(), 2), "");
  EXPECT_EQ(cell(field(28)), 3) << "the next record type's variables start after S";
  EXPECT_EQ(cell(field(29)), 1);

  // The next record type: its block is the target of the pending jumps.
  put("C");
  put("T", 10);
  // A target of 0 means not yet known. The jump's position goes into the first of two list items;
  // the second has no jump and is there to be freed.
  emit_jump(w(), 0);
  const std::int32_t pending = CMNTLC.LSTPOS;
  const std::int32_t item = memory::allocate_exactly(w(), 4, 3, 4);
  const std::int32_t second = memory::allocate_exactly(w(), 4, 3, 4);
  w().set_cell(item, second);
  w().set_cell(item + 1, pending);
  w().set_cell(second, 0);
  w().set_cell(second + 1, 0);
  w().set_cell(field(35), item);
  w().set_cell(field(31), 6);
  CMNTLC.CMDLIN = 9;
  CMNTLC.CMDCOD = 19;
  reinitialise_record_variables(w(), entry, 0);
  EXPECT_EQ(list_section(w(), 2),
            "GOTO 3\nTRGT 1 9 19\nSETM 1 3 3\nBLNK 1 4 5\nSETZ 2 6\nGOTO 0\n");
  EXPECT_EQ(cell(item), 0) << "the items after the first are freed";
  EXPECT_EQ(cell(item + 1), CMNTLC.LSTPOS) << "the new GOTO is the pending jump";
  EXPECT_EQ(cell(field(28)), 0);
  unwind_structures(w(), 0);
}

TEST_F(Support, CommandOpsReadAgainFromTheStart) {
  // The NOOP stands before the command's ops and must not be read. Clearing CMDPOS after it lets
  // the next emit mark the command's start.
  emit(w(), Op::NOOP);
  CMNTLC.CMDPOS = 0;
  emit(w(), Op::LDCN, {1});
  emit(w(), Op::LDCN, {2});
  emit(w(), Op::RTPR);
  CMNTLC.CMDLST = CMNTLC.LSTPOS;
  CMNTLC.RDNEXT = CMNTLC.CMDPOS;
  CMNTLC.RDBLK = CMNTLC.CMDBLK;
  CMNTLC.RDEND = 0;
  std::vector<std::string> got;
  // Seven reads of three ops go past the end twice, so the wrap is shown to work more than once.
  for (int i = 0; i < 7; ++i) {
    const std::int32_t op = read_command_op(w());
    got.push_back(std::string(operation(op).name) + " " + std::to_string(CMNTLC.NXTOPR[0]));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"LDCN 1", "LDCN 2", "RTPR 0", "LDCN 1", "LDCN 2", "RTPR 0",
                                           "LDCN 1"}));
}

}  // namespace
}  // namespace zevo::transform
