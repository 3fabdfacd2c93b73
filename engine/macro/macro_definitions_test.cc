// The definition compiler tested by what it stores: each DEFINE is read
// from a batch command file as the dispatcher hands it over, and the stored
// macro code, string pool and parameter table are compared with what the
// body must compile to. Also the direct definitions, the release of an
// expansion record, the chain's order and its round trip through the
// scratch file, and a workspace too small for a body.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/command_test_support.h"
#include "engine/kernel/error_report.h"
#include "engine/macro/macro_code.h"
#include "engine/macro/macro_definitions.h"
#include "engine/macro/macro_records.h"
#include "engine/memory/workspace_memory.h"
#include "engine/memory/workspace_state.h"
#include "zevo/macro.h"
#include "zevo/workspace.h"

namespace zevo::macro {
namespace {

using testing::CommandInputTest;

// Runs command text through a session and turns what it leaves in the workspace into strings and
// numbers that can be compared. run_definitions drives the command loop and hands the workspace to
// two callbacks, one before the first command and one after the last. Block indexes mean something
// only while that session's workspace stands, so each test copies what it needs inside the second
// callback, through stored_definition, definition_names or chain_dump, and checks the copies
// afterwards. Reported errors gather in capture.errors across runs, which is why the tests that
// loop over cases clear it each time round.
std::int32_t* session_workspace() {
  return reinterpret_cast<std::int32_t*>(memory::workspace_state().block.area());
}

// A definition as stored: its instructions and constants in order, and its
// parameter entries ("name class number default expand delimiting tokens").
struct Stored {
  // One entry per instruction: the opcode's name, then its operands in decimal, as in "BRFLS 17
  // 17". The opcode and length cells are not shown as numbers.
  std::vector<std::string> code;
  std::vector<std::string> pool;
  // The fields follow the name in the order class, number, default, expand, delimiting, tokens, so
  // "!LONGKEY 2 2 0 1 1 2" is class 2, number 2, no default, expanded, delimiting kind 1, two
  // tokens.
  std::vector<std::string> parameters;
};

// Decodes the definition record at block index D by walking its code block, its pool block and its
// parameter chain. Everything is copied into strings, so the result stays usable after the session
// and its workspace are gone.
Stored stored_definition(std::int32_t* raw, std::int32_t d) {
  Workspace w(raw);
  // Cells of a block count from 1, so cell C of a block lies at workspace index block + C - 1.
  auto at = [&](std::int32_t block, std::int32_t c) { return w.cell(block + c - 1); };
  Stored out;
  const std::int32_t code = at(d, definition::kCode);
  // Code position 1 is cell 5 of the code block. An instruction is an opcode cell, a length cell
  // that counts both of these too, and then its operands. LDCON 1 therefore takes three cells, and
  // an instruction after it at position 1 starts at position 4. Branch operands are positions on
  // this same scale.
  for (std::int32_t a = 1; a <= at(d, definition::kCodeLength);) {
    const std::int32_t op = w.cell(code + 3 + a), length = w.cell(code + 4 + a);
    std::string text(opcode_name(op));
    for (std::int32_t i = 2; i < length; ++i) text += " " + std::to_string(w.cell(code + 3 + a + i));
    out.code.push_back(text);
    // A length of zero would keep the position where it is, and the loop would never end on a
    // damaged block.
    if (length <= 0) break;
    a += length;
  }
  const std::int32_t pool = at(d, definition::kPool);
  // A constant is a length cell followed by its text, four bytes to a cell, rounded up. COMPUTE
  // has 7 bytes and takes 1 + 2 cells, so the constant after it is at position 4; the one-byte "="
  // there takes two cells, and the next one is at 6. These positions are what LDCON names.
  for (std::int32_t o = 1; o <= at(d, definition::kPoolSize);) {
    const std::int32_t length = w.cell(pool + 3 + o);
    out.pool.push_back(cell_text(w, pool, o + 5, length));
    o += (length + 3) / 4 + 1;
  }
  for (std::int32_t e = at(d, definition::kParameters); e != 0; e = at(e, kLinkCell)) {
    std::string name = record_name(w, e, parameter::kName);
    // Takes off the trailing blanks. A name of blanks alone gives npos, and npos + 1 wraps to 0,
    // which leaves an empty string.
    name = name.substr(0, name.find_last_not_of(' ') + 1);
    std::ostringstream line;
    line << name << " " << at(e, parameter::kClass) << " " << at(e, parameter::kNumber) << " "
         << at(e, parameter::kDefault) << " " << at(e, parameter::kExpand) << " "
         << at(e, parameter::kDelimiting) << " " << at(e, parameter::kTokens);
    out.parameters.push_back(line.str());
  }
  return out;
}

class MacroDefinitionTest : public CommandInputTest {
 protected:
  // Reads the commands of TEXT as the dispatcher does and runs every DEFINE
  // among them; BEFORE runs first, AFTER once they are all read.
  void run_definitions(std::string_view text, const std::function<void(std::int32_t*)>& before,
                       const std::function<void(std::int32_t*)>& after) {
    frontend::ScriptedFrontEnd fe;
    // Both callbacks and the whole command loop run inside the session; the session's blocks must
    // not be used once this call returns.
    testing::inside_session(fe, [&] {
      batch_input(text);
      std::int32_t* w = session_workspace();
      // What ERROR does for the command beside reporting: an error fails it.
      const kernel::ErrorHook hook = kernel::set_error_hook(
          [&](std::int32_t number, std::int32_t kind, std::int32_t level) {
            capture.errors.push_back({number, kind, level});
            if (level >= 3) CMNGLB.ERRCMD.set(true);
          });
      if (before) before(w);
      SSCONC(w);
      // The bound of 100 keeps a text whose FINISH is not reached from looping here for good.
      // Commands inside a DEFINE body are read by MCDEFN and do not count against it.
      for (int n = 0; n < 100; ++n) {
        while (testing::command_word().empty()) SSCONC(w);
        const std::string word = testing::command_word();
        if (word == "FINISH") break;
        PRCARD();
        // Both flags are cleared for each command, so that neither the last command's error nor
        // its read-ahead is taken for this one's. CMDRDY is tested again below: if it is still
        // off, the next command has not been brought up and SSKIPC must do it.
        CMNSYS.CMDRDY.set(false);
        CMNGLB.ERRCMD.set(false);
        if (word == "DEFINE") MCDEFN(w);
        else SSKIPC(w);
        if (!CMNSYS.CMDRDY) SSKIPC(w);
      }
      if (after) after(w);
      kernel::set_error_hook(hook);
    });
  }

  // The one definition TEXT stores (none: empty code).
  Stored define_one(std::string_view text) {
    Stored out;
    run_definitions(text, {}, [&](std::int32_t* w) {
      // Decodes the head of the chain alone. The chain is in name order, so with several
      // definitions in TEXT this is the one whose name sorts first, not the one defined first.
      if (CMNMAC.CHAIN != 0) out = stored_definition(w, CMNMAC.CHAIN);
    });
    return out;
  }
};

// Each case gives the exact instructions and constants, so a change in instruction lengths, in the
// sharing of constants or in the order of emission shows up here. ICAT takes the number of pieces
// before it: the !inc body loads three constants and two references, hence ICAT 5.
TEST_F(MacroDefinitionTest, BodiesCompileToTheirMacroCode) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::string> code;
    std::vector<std::string> pool;
  };
  // To check a branch by hand, add up the instruction lengths. In the case without !ELSE, LDVAR is
  // at 1, LDCON at 5, EQ at 8, BRFLS at 10, LDCON at 14 and TARGT at 17, so both operands of BRFLS
  // are 17. With !ELSE, the first operand, 19, is the TARGT that opens the !ELSE part, and the
  // second, 24, is the one behind the whole !IF.
  const std::vector<Case> cases = {
      {"two equal commands share one constant; the last NWCMD goes",
       "DEFINE !two () COMPUTE A = 1.\nCOMPUTE A = 1.\n!ENDDEFINE.\n",
       {"LDCON 1", "NWCMD", "LDCON 1", "FINIS"}, {"COMPUTE A = 1"}},
      {"references split the text into pieces",
       "DEFINE !inc (!POSITIONAL !TOKENS(1)) COMPUTE !1 = !1 + 1.\n!ENDDEFINE.\n",
       {"LDCON 1", "LDVAR 1 1", "LDCON 4", "LDVAR 1 1", "LDCON 6", "ICAT 5", "FINIS"},
       {"COMPUTE", "=", "+ 1"}},
      {"an empty body", "DEFINE !e ()\n!ENDDEFINE.\n", {"FINIS"}, {}},
      {"a lone reference", "DEFINE !r (!POSITIONAL !CMDEND) !1\n!ENDDEFINE.\n",
       {"LDVAR 1 1", "ICAT 1", "FINIS"}, {}},
      {"blanks kept on a line, one for a new line; strings requoted",
       "DEFINE !b () TITLE   \"It's\"\n   x.\n!ENDDEFINE.\n", {"LDCON 1", "FINIS"},
       {"TITLE   'It''s' X"}},
      {"NOT binds looser than a comparison", "DEFINE !m () !LET !x = (!NOT !a !EQ !b) !ENDDEFINE.\n",
       {"LDCON 1", "LDCON 3", "EQ", "NOT", "STORE 3 1", "FINIS"}, {"!A", "!B"}},
      {"AND before OR", "DEFINE !m () !LET !x = (!a !AND !b !OR !z) !ENDDEFINE.\n",
       {"LDCON 1", "LDCON 3", "AND", "LDCON 5", "OR", "STORE 3 1", "FINIS"}, {"!A", "!B", "!Z"}},
      {"unary minus", "DEFINE !m () !LET !x = (- 1) !ENDDEFINE.\n",
       {"LDCON 1", "UMINS", "STORE 3 1", "FINIS"}, {"1"}},
      {"unary plus is dropped", "DEFINE !m () !LET !x = (+ 1) !ENDDEFINE.\n",
       {"LDCON 1", "STORE 3 1", "FINIS"}, {"1"}},
      {"a function in the text", "DEFINE !m () !CONCAT(w, x, y, z) !ENDDEFINE.\n",
       {"LDCON 1", "LDCON 3", "LDCON 5", "LDCON 7", "FCAT 4", "FINIS"}, {"W", "X", "Y", "Z"}},
      {"!NULL", "DEFINE !m () !LET !x = !NULL !ENDDEFINE.\n", {"LDCON 1", "STORE 3 1", "FINIS"}, {""}},
      {"!NULL()", "DEFINE !m () !LET !x = !NULL() !ENDDEFINE.\n", {"LDCON 1", "STORE 3 1", "FINIS"}, {""}},
      {"a !LET value is one operand", "DEFINE !m () !LET !x = abc !ENDDEFINE.\n",
       {"LDCON 1", "STORE 3 1", "FINIS"}, {"ABC"}},
      {"!IF without !ELSE patches both operands",
       "DEFINE !m (!POSITIONAL !TOKENS(1)) !IF (!1 !EQ a) !THEN x. !IFEND\n!ENDDEFINE.\n",
       {"LDVAR 1 1", "LDCON 1", "EQ", "BRFLS 17 17", "LDCON 3", "TARGT", "FINIS"}, {"A", "X."}},
      {"!IF with !ELSE",
       "DEFINE !m () !IF (a !EQ b) !THEN x !ELSE y !IFEND !ENDDEFINE.\n",
       {"LDCON 1", "LDCON 3", "EQ", "BRFLS 19 24", "LDCON 5", "GOTO 24", "TARGT", "LDCON 7", "TARGT",
        "FINIS"},
       {"A", "B", "X", "Y"}},
      {"a !TO loop with the step 1 and a !BREAK in an !IF",
       "DEFINE !m () !DO !i = 1 !TO 3\n !IF (!i !EQ 2) !THEN !BREAK !IFEND x !DOEND !ENDDEFINE.\n",
       {"LDCON 1", "STORE 3 2", "LDCON 3", "STORE 3 3", "LDCON 1", "STORE 3 4", "DTOHD 1 2",
        "BRFLS 61 61", "TARGT", "LDVAR 3 1", "LDCON 5", "EQ", "BRFLS 48 48", "GOTO 61", "TARGT",
        "LDCON 7", "DTOLP 1 2", "BRTRU 30 61", "TARGT", "DTOXT 1 2", "FINIS"},
       {"1", "3", "2", "X"}},
      {"an !IN loop",
       "DEFINE !m () !DO !v !IN (a) x !DOEND !ENDDEFINE.\n",
       {"LDCON 1", "STORE 3 2", "DINHD 1 2", "TARGT", "DINLP 1 2", "BRFLS 28 28", "LDCON 3", "GOTO 12",
        "TARGT", "DINXT 1 2", "FINIS"},
       {"A", "X"}},
  };
  for (const Case& c : cases) {
    // An error left over from the previous case would otherwise be counted against this one.
    capture.errors.clear();
    const Stored s = define_one(c.text);
    EXPECT_EQ(s.code, c.code) << c.what;
    EXPECT_EQ(s.pool, c.pool) << c.what;
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{}) << c.what;
  }
}

TEST_F(MacroDefinitionTest, ParameterDeclarations) {
  // Three things are mixed here on purpose of comparison: a keyword ahead of positionals, a name
  // longer than the record keeps, and each way of delimiting an argument.
  const Stored s = define_one(
      "DEFINE !p (key = !DEFAULT(dflt) !NOEXPAND, !CHAREND('/')\n"
      "  / !POSITIONAL !ENCLOSE('(', ')')\n"
      "  / longkeyword !TOKENS(2) / !POSITIONAL !CMDEND) !key !2\n!ENDDEFINE.\n");
  // Positionals come first in the chain although !key is declared before them, and each class is
  // numbered from 1 on its own. "longkeyword" is stored as !LONGKEY, eight characters with the
  // "!".
  EXPECT_EQ(s.parameters, (std::vector<std::string>{"!1 1 1 0 1 3 0", "!2 1 2 0 1 4 0", "!KEY 2 1 1 0 2 0",
                                                    "!LONGKEY 2 2 0 1 1 2"}));
  // 6813 is reported, yet the definition is stored, unlike the faults in the next test.
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{6813});
}

// Each fault is reported with its number, and the definition is not stored.
TEST_F(MacroDefinitionTest, FaultsAreReportedAndNothingIsStored) {
  struct Case {
    const char* text;
    std::vector<std::int32_t> errors;
  };
  // Some faults bring a second number with them, so the whole list is compared, in order. Several
  // cases end in the expression compiler: !SUBSTRING(x) has one argument where two are the fewest
  // (6842), the outer !EQ gets the logical result of the inner one (6848), and "+" has no opcode
  // (6838).
  const std::vector<Case> cases = {
      {"DEFINE !m (a = !DEFAULT(x)) x !ENDDEFINE.\n", {6823}},
      {"DEFINE !m () !SUBSTRING(x) !ENDDEFINE.\n", {6842}},
      {"DEFINE !m () !* !ENDDEFINE.\n", {6865}},
      {"DEFINE !m () !DOEND !ENDDEFINE.\n", {6861}},
      {"DEFINE !m () !IF ((!a !EQ !b) !EQ !z) !THEN x !IFEND !ENDDEFINE.\n", {6848}},
      {"DEFINE !m () !LET !x = (!a + !b) !ENDDEFINE.\n", {6838}},
      {"DEFINE !m text !ENDDEFINE.\n", {6807}},
      {"DEFINE !m (a !TOKENS(0)) x !ENDDEFINE.\n", {6816, 6823}},
      {"DEFINE !m (a !TOKENS(1.5)) x !ENDDEFINE.\n", {6816, 6823}},
      {"DEFINE !m (a !CHAREND('ab')) x !ENDDEFINE.\n", {6818, 6823}},
      {"DEFINE !m (tokens !CMDEND) x !ENDDEFINE.\n", {6810}},
      {"DEFINE !m (a !CMDEND / a !CMDEND) x !ENDDEFINE.\n", {6812}},
      {"DEFINE !m (a !CMDEND !TOKENS(1)) x !ENDDEFINE.\n", {6815}},
      {"DEFINE !if () x !ENDDEFINE.\n", {6864}},
      {"DEFINE 1x () x !ENDDEFINE.\n", {6802, 6807}},
      {"DEFINE !m () !IF (a) !THEN x !ENDDEFINE.\n", {6832}},
      {"DEFINE !m () x.\nDEFINE !n () y.\n!ENDDEFINE.\nz.\n!ENDDEFINE.\n", {6805}},
      {"DEFINE !m () !2 !ENDDEFINE.\n", {6846}},
  };
  for (const Case& c : cases) {
    capture.errors.clear();
    const Stored s = define_one(c.text);
    // Empty code is a sure sign that nothing was stored, since even an empty body compiles to
    // FINIS.
    EXPECT_TRUE(s.code.empty()) << c.text;
    EXPECT_EQ(numbers(), c.errors) << c.text;
  }
}

TEST_F(MacroDefinitionTest, TextAfterEndDefineIsPassedOverWithAWarning) {
  // The second definition closes with !ENDDEF, the short spelling, and has no text behind it, so
  // the one warning belongs to !m.
  const Stored s = define_one("DEFINE !m () a !ENDDEFINE x y.\nDEFINE !n () b !ENDDEF.\n");
  EXPECT_EQ(s.code, (std::vector<std::string>{"LDCON 1", "FINIS"}));
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{6870});
}

TEST_F(MacroDefinitionTest, FinishEndsTheDefinitionAndTheCommandsGoOn) {
  std::vector<std::string> names;
  // The FINISH here is met while !m is still open, so MCDEFN consumes it and the loop in
  // run_definitions does not see it as its own end. That is why the DEFINE of !n is still read and
  // stored.
  run_definitions("DEFINE !m () a.\nFINISH.\nDEFINE !n () b !ENDDEFINE.\n", {},
                  [&](std::int32_t* w) { names = definition_names(w); });
  EXPECT_EQ(names, std::vector<std::string>{"!N"});
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{6806});
}

TEST_F(MacroDefinitionTest, ChainIsInNameOrderAndARedefinitionTakesItsPlace) {
  std::vector<std::string> names;
  Stored b;
  // The names are defined out of order, and !b twice, so that insertion in front, at the end and
  // in place of an old entry are all exercised.
  run_definitions("DEFINE !b () 1 !ENDDEFINE.\nDEFINE !a () 2 !ENDDEFINE.\nDEFINE !c () 3 !ENDDEFINE.\n"
                  "DEFINE !b () 4 !ENDDEFINE.\n",
                  {}, [&](std::int32_t* w) {
                    names = definition_names(w);
                    b = stored_definition(w, find_definition(Workspace(w), "!B"));
                  });
  EXPECT_EQ(names, (std::vector<std::string>{"!A", "!B", "!C"}));
  EXPECT_EQ(b.pool, std::vector<std::string>{"4"});
  // Replacing a definition reports 6804, and the new body is stored all the same.
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{6804});
}

TEST_F(MacroDefinitionTest, DirectDefinitions) {
  struct Case {
    const char* name;
    std::int32_t status;
  };
  // The order matters: the second !QND gets 6881 because the first one is already stored. !IF,
  // !ENDDEF and !AND are reserved words, while !EQX merely begins like one and is accepted. PLAIN
  // shows that a direct definition needs no "!".
  const std::vector<Case> cases = {{"!QND", 0}, {"!QND", 6881}, {"!IF", 6878}, {"!ENDDEF", 6878},
                                   {"!A-B", 6879}, {"!AND", 6878}, {"PLAIN", 0}, {"1PLAIN", 6880},
                                   {"!EQX", 0}};
  std::vector<std::int32_t> statuses;
  std::vector<std::string> names;
  Stored qnd;
  run_definitions("", {}, [&](std::int32_t* w) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      const std::string text = "TEXT " + std::to_string(i);
      const auto length = static_cast<std::int32_t>(text.size());
      // Starts at a value that is not a status, so a call that failed to set it would not pass for
      // success.
      std::int32_t status = -1;
      MCDQND(w, c.name, static_cast<std::int32_t>(std::strlen(c.name)), text.data(), length, &length, &status);
      statuses.push_back(status);
    }
    names = definition_names(w);
    qnd = stored_definition(w, find_definition(Workspace(w), "!QND"));
  });
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(statuses[i], cases[i].status) << cases[i].name;
  EXPECT_EQ(names, (std::vector<std::string>{"!EQX", "!QND", "PLAIN"}));
  EXPECT_EQ(qnd.code, (std::vector<std::string>{"LDCON 1", "FINIS"}));
  // The second !QND changed nothing: the first one's text is kept.
  EXPECT_EQ(qnd.pool, std::vector<std::string>{"TEXT 0"});
  // Direct definitions answer through the status alone; nothing goes to the error report, even for
  // the refused names.
  EXPECT_TRUE(capture.errors.empty());
}

// Every cell of every block of the chain but the links and the block
// indexes, one line per block, in chain order.
std::vector<std::string> chain_dump(std::int32_t* raw) {
  Workspace w(raw);
  std::vector<std::string> out;
  auto dump = [&](std::int32_t block, bool definition_record) {
    std::ostringstream line;
    // Cell 3 of a block holds its size in cells, so the header is compared along with the
    // contents.
    for (std::int32_t c = 1; c <= w.cell(block + 2); ++c) {
      const bool link = c == kLinkCell || (definition_record && c >= definition::kParameters && c <= definition::kPool);
      line << (link ? std::string("-") : std::to_string(w.cell(block + c - 1))) << " ";
    }
    out.push_back(line.str());
  };
  // Cell 2 is the link. For each definition the dump gives the record, then its parameters, its
  // code and its pool, each followed along its own links.
  for (std::int32_t d = CMNMAC.CHAIN; d != 0; d = w.cell(d + 1)) {
    dump(d, true);
    for (const std::int32_t c : {definition::kParameters, definition::kCode, definition::kPool})
      for (std::int32_t b = w.cell(d + c - 1); b != 0; b = w.cell(b + 1)) dump(b, false);
  }
  return out;
}

TEST_F(MacroDefinitionTest, ChainSurvivesAWorkspaceClearThroughTheScratchFile) {
  std::vector<std::string> before, after;
  std::int32_t empty_position = -1, empty_head = -1, position = 0;
  // The first callback saves and restores an empty chain: it must give position 0 and come back as
  // head 0. The second saves a real chain, whose position must then differ from 0 to be told apart
  // from that.
  run_definitions(
      "DEFINE !b (!POSITIONAL !TOKENS(1) / k = !DEFAULT(z) !CMDEND)\n"
      " x !1 !k. y !DO !i = 1 !TO 2 z !DOEND\n"
      "!ENDDEFINE.\nDEFINE !a () a b c !ENDDEFINE.\n",
      [&](std::int32_t* w) {
        ASSERT_NO_FATAL_FAILURE(open_virtual_file("macro", CMNMAC.MACFIL));
        const std::int32_t none = 0;
        MCDSAV(w, &none, &empty_position);
        MCDRST(w, &empty_position, &empty_head);
      },
      [&](std::int32_t* w) {
        std::int32_t status = -1, length = 3;
        MCDQND(w, "!QND", 4, "abc", 3, &length, &status);
        // A failed ASSERT leaves the callback only, not the test. The dumps then stay empty, and
        // the size check below fails as well.
        ASSERT_EQ(status, 0);
        before = chain_dump(w);
        MCDSAV(w, &CMNMAC.CHAIN, &position);
        MEMCLR(w);
        // MEMCLR has emptied the workspace, so the old head is an index to nothing and must not be
        // followed. The dump has to be taken before this, and MCDRST then sets the new head.
        CMNMAC.CHAIN = 0;
        MCDRST(w, &position, &CMNMAC.CHAIN);
        after = chain_dump(w);
      });
  EXPECT_EQ(empty_position, 0);
  EXPECT_EQ(empty_head, 0);
  EXPECT_NE(position, 0);
  // Three definitions, the six entries of !B (two parameters, the loop's
  // local and its three hidden ones), and a code and a pool block each.
  EXPECT_EQ(before.size(), 3u + 6u + 3u + 3u);
  EXPECT_EQ(after, before);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
}

TEST_F(MacroDefinitionTest, ReleaseOfAnExpansionRecordFreesItsTableAndItself) {
  std::int32_t free_before = 0, free_after = -1, record = -1;
  run_definitions("", {}, [&](std::int32_t* w) {
    // The record is built by hand, with a table for three positionals in one block, so that no
    // macro call is needed to get one.
    Workspace ws(w);
    free_before = ws.free_cells();
    record = new_block(ws, kDefinitionBlock, kRecordCells);
    const std::int32_t table = memory::allocate_exactly(ws, 4, 3 * kRecordCells, 4);
    ws.set_cell(record + definition::kParameters - 1, table);
    ws.set_cell(record + definition::kPositionals - 1, 3);
    // Takes the record's address because the release also sets the caller's index to 0.
    MCDDEF(&record, w);
    free_after = ws.free_cells();
  });
  EXPECT_EQ(record, 0);
  EXPECT_EQ(free_after, free_before);
}

// A body that does not fit: 6833, nothing stored, and every block the
// definition took is free again.
TEST_F(MacroDefinitionTest, ABodyThatDoesNotFitFreesEverythingItTook) {
  // Every COMPUTE names another variable, so the constants cannot be shared and the pool grows
  // with the code. The !IF is still open when space runs out, so its pending state has to be freed
  // too.
  std::string text = "DEFINE !big (!POSITIONAL !TOKENS(1))";
  text += " !IF (!1 !EQ v) !THEN\n";
  for (int i = 0; i < 200; ++i) text += "COMPUTE x" + std::to_string(i) + " = !1.\n";
  text += "!IFEND\n";
  text += "!ENDDEFINE.\n";
  // Several sizes, so that space runs out at different points of the definition.
  for (const std::int32_t room : {60, 200, 600, 2000}) {
    capture.errors.clear();
    std::int32_t free_before = 0, free_after = -1, chain = -1;
    run_definitions(text,
                    [&](std::int32_t* w) {
                      // The command stream and one command's tokens fit; the body does not.
                      memory::limit_workspace(Workspace(w), 3000 + room, 4);
                      // Counted after the limit is set, since the limit itself changes the number
                      // of free cells.
                      free_before = Workspace(w).free_cells();
                    },
                    [&](std::int32_t* w) {
                      free_after = Workspace(w).free_cells();
                      chain = CMNMAC.CHAIN;
                    });
    EXPECT_EQ(chain, 0) << room;
    EXPECT_EQ(free_after, free_before) << room;
    const std::vector<std::int32_t> got = numbers();
    // Other errors may come along with 6833, so it is looked for in the list instead of being
    // compared with the whole of it.
    EXPECT_NE(std::find(got.begin(), got.end(), 6833), got.end()) << room << ::testing::PrintToString(got);
  }
}

}  // namespace
}  // namespace zevo::macro
