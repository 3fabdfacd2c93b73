// The variable definition commands in whole attached sessions of the
// scripted front end: the value-label sets that variables share (read from
// the running session's dictionary between commands), the change notices the
// front end gets for each changed variable (none for variables that existed
// when TEMPORARY took its dictionary copy), and ADD VALUE LABELS running out
// of workspace.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/memory/workspace_memory.h"
#include "engine/memory/workspace_state.h"
#include "frontend/scripted_front_end.h"
#include "zevo/dictionary.h"
#include "zevo/frontend_link.h"

namespace zevo::transform {
namespace {

using frontend::Message;
using frontend::ScriptedFrontEnd;

std::int32_t* session_cells() { return reinterpret_cast<std::int32_t*>(memory::workspace_state().block.area()); }
memory::Workspace session_workspace() { return memory::Workspace(session_cells()); }

// The value-label set of the variable NAME in the running session's
// dictionary, -1 when there is no such variable. The current variable is
// left as the session had it.
std::int32_t label_set(const std::string& name) {
  const blocks::CmnDic saved = CMNDIC;
  const blocks::CmaDic saved_name = CMADIC;
  std::string key = name;
  key.resize(8, ' ');
  std::int32_t n = 0;
  if (CMNDIC.HANDLE != 0) DICSCH(&n, key.data(), 8, session_cells());
  const std::int32_t set = n == 0 ? -1 : CMNDIC.VLSNUM;
  CMNDIC = saved;
  CMADIC = saved_name;
  return set;
}

// The largest free block of the running session's workspace, in cells.
std::int32_t largest_free_block() {
  const memory::Allocation a = memory::allocate(session_workspace(), 4, -1, 4);
  if (a.index != 0) memory::release(session_workspace(), a.index, 4, 4, a.got);
  return a.got;
}

// A changed variable as the front end got it (IPCT_VARCHG).
struct Change {
  std::int32_t dictionary = 0;
  std::string name;
  std::int32_t label_count = 0;
  std::int32_t label_position = 0;
  std::string label;  // the variable label, at most 120 characters
};

std::int32_t int32_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | b.at(at + static_cast<std::size_t>(i));
  return static_cast<std::int32_t>(v);
}

Change change_of(const Message& m) {
  Change c;
  c.dictionary = m.data.at(0);
  for (std::size_t i = 1; i <= 8 && m.data.at(i) != 0; ++i) c.name += static_cast<char>(m.data[i]);
  // Byte 1 dictionary, 9 name, width, pending, 4 number, 3 + 3 formats,
  // missing code, 3 values: the label count and position follow at 47.
  c.label_count = int32_at(m.data, 47);
  c.label_position = int32_at(m.data, 51);
  const std::size_t length = m.data.at(55);
  c.label.assign(m.data.begin() + 56, m.data.begin() + 56 + static_cast<std::ptrdiff_t>(length));
  return c;
}

// What one command line of the session did.
struct Step {
  std::vector<Change> changes;        // IPCT_VARCHG sent while it ran
  std::vector<std::int32_t> sets;     // the sets of the probed names after it
  std::vector<std::string> console;   // listing lines while it ran
  std::int32_t largest_free = 0;      // after it
};

struct Script {
  std::vector<std::string> lines;
  std::vector<std::string> probed;  // names whose sets each step reads
  const char* options = nullptr;
  // Runs before the line of that index (0-based) is read, and once more
  // after it ran.
  std::function<void(std::size_t line)> before;
  std::function<void(std::size_t line)> after;
};

// Runs the script's lines in an attached session; one step per line.
std::vector<Step> run(const Script& script) {
  ScriptedFrontEnd fe;
  for (const std::string& line : script.lines) fe.queue_line(line);
  std::vector<Step> steps;
  std::size_t read = 0;  // lines handed out
  fe.on_get = [&](std::int32_t type) {
    if (type != IPCT_LINE) return;
    if (read > 0 && read <= script.lines.size()) {
      if (script.after) script.after(read - 1);
      Step& done = steps.back();
      for (const std::string& name : script.probed) done.sets.push_back(label_set(name));
      done.largest_free = largest_free_block();
    }
    if (read < script.lines.size()) {
      if (script.before) script.before(read);
      steps.emplace_back();
    }
    ++read;
  };
  fe.on_put = [&](const Message& m) {
    // A pass that rewrote the work file asks the front end to synchronise.
    if (m.type == IPCT_SYNC) fe.queue_answer(IPCT_SYNCACK, {0, {}});
    if (steps.empty() || read > script.lines.size()) return;
    if (m.type == IPCT_VARCHG) steps.back().changes.push_back(change_of(m));
    if (m.type == IPCT_CONSOLE) steps.back().console.emplace_back(m.text());
  };
  fe.run(script.options);
  return steps;
}

std::vector<std::string> names_of(const Step& step) {
  std::vector<std::string> out;
  for (const Change& c : step.changes) out.push_back((c.dictionary == 2 ? "2:" : "") + c.name);
  return out;
}

bool reports(const Step& step, std::string_view number) {
  for (const std::string& line : step.console)
    if (line.find(number) != std::string::npos) return true;
  return false;
}

// One VALUE LABELS command gives all its variables one set; ADD VALUE LABELS
// merges each distinct old set once, so variables that shared a set still
// share the merged one and a variable added to alone leaves its partners'
// set as it was.
TEST(ValueLabelSets, VariablesShareTheSetOfOneCommand) {
  Script s;
  s.lines = {
      "DATA LIST FREE / A B C.",
      "VALUE LABELS A B 1 'one' 2 'two'.",      // 1: A and B share
      "ADD VALUE LABELS A 3 'three'.",          // 2: A alone gets a merged set
      "ADD VALUE LABELS B C 4 'four'.",         // 3: B merged, C (no labels) a new set of its own
      "VALUE LABELS A B C 1 'x'.",              // 4: all three share again
      "ADD VALUE LABELS A B C 2 'y'.",          // 5: one merge, shared by all
      "VALUE LABELS B.",                        // 6: B's labels removed
      "ADD VALUE LABELS B.",                    // 7: nothing changes
  };
  s.probed = {"A", "B", "C"};
  const std::vector<Step> steps = run(s);
  ASSERT_EQ(steps.size(), s.lines.size());
  const auto sets = [&](std::size_t k) { return steps[k].sets; };

  EXPECT_EQ(sets(0), (std::vector<std::int32_t>{0, 0, 0}));
  const std::int32_t shared = sets(1)[0];
  EXPECT_GT(shared, 0);
  EXPECT_EQ(sets(1), (std::vector<std::int32_t>{shared, shared, 0}));

  EXPECT_GT(sets(2)[0], 0);
  EXPECT_NE(sets(2)[0], shared) << "A gets a set of its own";
  EXPECT_EQ(sets(2)[1], shared) << "B keeps the set it had";

  EXPECT_EQ(sets(3)[0], sets(2)[0]) << "A untouched";
  EXPECT_NE(sets(3)[1], shared);
  EXPECT_GT(sets(3)[2], 0);
  EXPECT_NE(sets(3)[1], sets(3)[2]) << "B's and C's old sets differ: two merges";

  const std::int32_t again = sets(4)[0];
  EXPECT_EQ(sets(4), (std::vector<std::int32_t>{again, again, again}));
  const std::int32_t merged = sets(5)[0];
  EXPECT_NE(merged, again);
  EXPECT_EQ(sets(5), (std::vector<std::int32_t>{merged, merged, merged}));

  EXPECT_EQ(sets(6), (std::vector<std::int32_t>{merged, 0, merged}));
  EXPECT_EQ(sets(7), sets(6));

  // The front end sees the sharing: the records of one command name one
  // place in the label file.
  ASSERT_EQ(steps[1].changes.size(), 2u);
  EXPECT_EQ(steps[1].changes[0].label_count, 2);
  EXPECT_EQ(steps[1].changes[0].label_position, steps[1].changes[1].label_position);
  ASSERT_EQ(steps[5].changes.size(), 3u);
  for (const Change& c : steps[5].changes) {
    EXPECT_EQ(c.label_count, 2) << c.name;
    EXPECT_EQ(c.label_position, steps[5].changes[0].label_position) << c.name;
  }
}

// Each variable a definition command changes is reported at once, once;
// after TEMPORARY only the variables created since the copy are, and a
// scratch variable always is (dictionary 2). After the next procedure the
// copy is gone and changes are reported again.
TEST(DefinitionNotices, EachChangedVariableButThoseOfTheDictionaryCopy) {
  struct Case {
    const char* line;
    std::vector<std::string> reported;
  };
  const std::vector<Case> cases = {
      {"DATA LIST FREE / A B.", {}},
      {"STRING S (A4).", {}},
      {"NUMERIC N1 TO N3.", {}},
      {"COMPUTE #X = 1.", {}},
      {"VALUE LABELS A B 1 'x'.", {"A", "B"}},
      {"VALUE LABELS A S 1 'x'.", {"A"}},  // S: another width, skipped
      {"ADD VALUE LABELS B 2 'y'.", {"B"}},
      {"ADD VALUE LABELS B.", {}},
      {"FORMATS A TO B (F3).", {"A", "B"}},
      {"PRINT FORMATS N1 TO N3 (F4).", {"N1", "N2", "N3"}},
      {"WRITE FORMATS S (A4).", {"S"}},
      {"FORMATS S (F3).", {}},  // 4836
      {"FORMATS #X (F2).", {"2:#X"}},
      {"VARIABLE LABELS A 'x' / NOSUCH 'y' / B 'z'.", {"A", "B"}},
      {"MISSING VALUES A B (1) S ('x').", {"A", "B", "S"}},
      {"MISSING VALUES A S (1).", {}},  // 4811: nothing stored
      {"NUMERIC N4.", {}},
      {"TEMPORARY.", {}},
      {"NUMERIC T1.", {}},
      {"VALUE LABELS A T1 1 'x'.", {"T1"}},
      {"ADD VALUE LABELS A T1 2 'y'.", {"T1"}},
      {"FORMATS A T1 N4 (F5).", {"T1"}},
      {"VARIABLE LABELS A 'a' / T1 't'.", {"T1"}},
      {"MISSING VALUES A T1 (3).", {"T1"}},
      {"FORMATS #X (F3).", {"2:#X"}},
      {"BEGIN DATA.", {}},
      {"1 2", {}},
      {"END DATA.", {}},
      {"VALUE LABELS A 1 'x'.", {"A"}},
      {"MISSING VALUES N4 ().", {"N4"}},
  };
  Script s;
  for (const Case& c : cases) s.lines.emplace_back(c.line);
  const std::vector<Step> steps = run(s);
  ASSERT_EQ(steps.size(), cases.size());
  for (std::size_t k = 0; k < cases.size(); ++k)
    EXPECT_EQ(names_of(steps[k]), cases[k].reported) << cases[k].line;
}

// A variable label of 121 characters warns 4463 and keeps 120: the front
// end gets all of them.
TEST(DefinitionNotices, ALabelOf121CharactersKeeps120) {
  const std::string first(60, 'a'), second = std::string(60, 'b') + "c";
  Script s;
  s.lines = {"DATA LIST FREE / A.", "VARIABLE LABELS A '" + first + "'", " + '" + second + "'."};
  const std::vector<Step> steps = run(s);
  ASSERT_EQ(steps.size(), 3u);
  ASSERT_EQ(steps[2].changes.size(), 1u);
  EXPECT_EQ(steps[2].changes[0].label, first + std::string(60, 'b'));
  EXPECT_TRUE(reports(steps[2], "4463"));
}

// Commands that fail store nothing and give every work area back.
TEST(DefinitionNotices, FailedCommandsGiveTheirWorkAreasBack) {
  Script s;
  s.lines = {"DATA LIST FREE / A B.", "STRING S (A4) / L (A12)."};
  const std::size_t setup = s.lines.size();
  for (const char* bad : {"VALUE LABELS NOSUCH 1 'x'.", "VALUE LABELS L 1 'x'.", "VALUE LABELS #X 1 'x'.",
                          "ADD VALUE LABELS NOSUCH 1 'x'.",
                          "ADD VALUE LABELS S 1 'x'.", "MISSING VALUES A (1, 2, 3, 4).", "MISSING VALUES A S (1).",
                          "MISSING VALUES A (LO).", "MISSING VALUES L ('x').", "FORMATS NOSUCH (F3).",
                          "FORMATS A (A4).", "STRING T (F8.2).", "NUMERIC A.", "NUMERIC C (A4).",
                          "VARIABLE LABELS NOSUCH 'x'."})
    s.lines.emplace_back(bad);
  const std::vector<Step> steps = run(s);
  ASSERT_EQ(steps.size(), s.lines.size());
  for (std::size_t k = setup; k < steps.size(); ++k) {
    EXPECT_EQ(steps[k].largest_free, steps[setup - 1].largest_free) << s.lines[k];
    EXPECT_TRUE(steps[k].changes.empty()) << s.lines[k];
  }
}

// ADD VALUE LABELS that finds too little workspace reports 441 once per
// group; what it stored before stays and is reported, the variables it could
// not merge keep their sets and are not reported, and every work area goes
// back to the workspace.
TEST(ValueLabelSets, AddingWithoutRoomReports441AndKeepsTheOldSets) {
  // V gets fifty labels, five a line.
  std::vector<std::string> setup = {"DATA LIST FREE / V W X1 TO X100."};
  for (int i = 1; i <= 50; ++i) {
    if (i % 5 == 1) setup.emplace_back("ADD VALUE LABELS V");
    setup.back() += " " + std::to_string(i) + " 'l" + std::to_string(i) + "'";
    if (i % 5 == 0) setup.back() += ".";
  }
  setup.emplace_back("VALUE LABELS W 1 'one'.");
  struct Case {
    const char* what;
    const char* add;
    std::int32_t room;                      // cells left free while the line runs
    std::vector<std::string> reported;      // changes the front end gets
    std::vector<bool> changed;              // V, W, X1 got new sets
    bool insufficient_line;
  };
  const std::vector<Case> cases = {
      // V's fifty old labels (900 cells) do not fit; W's one label does.
      {"old labels", "ADD VALUE LABELS V W 99 'new'.", 600, {"W"}, {false, true, false}, true},
      // The per-variable arrays (a cell per variable each) do not fit.
      {"per-variable arrays", "ADD VALUE LABELS ALL 99 'new'.", 150, {}, {false, false, false}, false},
      // With room the same command reports no 441.
      {"room enough", "ADD VALUE LABELS V W 99 'new'.", 0, {"V", "W"}, {true, true, false}, false},
  };
  for (const Case& c : cases) {
    Script s;
    s.lines = setup;
    s.lines.emplace_back(c.add);
    s.probed = {"V", "W", "X1"};
    const std::size_t add_line = setup.size();
    s.before = [&](std::size_t line) {
      if (line == add_line && c.room > 0) memory::limit_workspace(session_workspace(), c.room, 4);
    };
    s.after = [&](std::size_t line) {
      if (line == add_line && c.room > 0) memory::limit_workspace(session_workspace(), 0, 4);
    };
    const std::vector<Step> steps = run(s);
    ASSERT_EQ(steps.size(), s.lines.size()) << c.what;
    const Step& before = steps[add_line - 1];
    const Step& add = steps[add_line];
    EXPECT_EQ(names_of(add), c.reported) << c.what;
    for (std::size_t v = 0; v < c.changed.size(); ++v)
      EXPECT_EQ(add.sets[v] != before.sets[v], c.changed[v]) << c.what << " variable " << s.probed[v];
    EXPECT_EQ(reports(add, "441"), c.room > 0) << c.what;
    bool line_seen = false;
    for (const std::string& l : add.console)
      line_seen = line_seen || l == "***Warning:  insufficent space to  add value labels for variable 'V'";
    EXPECT_EQ(line_seen, c.insufficient_line) << c.what;
    EXPECT_EQ(add.largest_free, before.largest_free) << c.what << ": work areas given back";
  }
}

}  // namespace
}  // namespace zevo::transform
