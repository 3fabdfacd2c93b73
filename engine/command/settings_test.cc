// SET and SHOW through WINBASEM with the scripted front end (an attached
// session): the setting notices with their bytes, the attached full report,
// the system variables' columns, and the currency parser's C interface.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"
#include "zevo/parsing.h"

namespace zevo::command {
namespace {

using frontend::Message;
using frontend::ScriptedFrontEnd;
using Bytes = std::vector<std::uint8_t>;

struct Session {
  std::vector<std::pair<std::int16_t, std::string>> offered;  // setting callback calls
  std::vector<Message> notices;                                // types 27 and 34, in order
  std::vector<std::string> console;                            // listing lines
};

// Runs LINES in an attached session; what the first START_AT lines caused is
// left out, so that start-up's own currency notices do not count.
Session run(const std::vector<std::string>& lines, std::int16_t answer = 1) {
  ScriptedFrontEnd fe;
  fe.setting_answer = answer;
  for (const std::string& line : lines) fe.queue_line(line);
  std::size_t first_message = 0;
  bool started = false;
  fe.on_get = [&](std::int32_t) {
    if (started) return;
    started = true;
    first_message = fe.messages.size();
  };
  fe.run();
  Session s;
  s.offered = fe.settings;
  for (std::size_t i = first_message; i < fe.messages.size(); ++i) {
    const Message& m = fe.messages[i];
    if (m.type == IPCT_CURRENCY || m.type == IPCT_SETTING) s.notices.push_back(m);
    if (m.type == IPCT_CONSOLE) s.console.emplace_back(m.text());
  }
  return s;
}

Bytes setting_payload(std::int32_t code, std::string_view key) {
  Bytes b;
  for (std::int32_t word : {code, static_cast<std::int32_t>(key.size())})
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(word) >> (8 * i)));
  b.insert(b.end(), key.begin(), key.end());
  return b;
}

TEST(SettingNotices, OnlyWithTheProfileSwitchOn) {
  const Session off = run({"SET WIDTH=132."});
  EXPECT_TRUE(off.offered.empty());
  EXPECT_TRUE(off.notices.empty());

  const Session on = run({"SET _PFILE=YES.", "SET WIDTH=132."});
  ASSERT_EQ(on.offered.size(), 1u);
  EXPECT_EQ(on.offered[0], (std::pair<std::int16_t, std::string>{250, "WIDTH=132"}));
  ASSERT_EQ(on.notices.size(), 1u);
  EXPECT_EQ(on.notices[0].type, IPCT_SETTING);
  EXPECT_EQ(on.notices[0].data, setting_payload(250, "WIDTH"));
  EXPECT_EQ(on.notices[0].data.size(), 13u);
  EXPECT_EQ(on.notices[0].extra, -1);

  // A front end that declines gets the callback but no message.
  const Session declined = run({"SET _PFILE=YES.", "SET WIDTH=132."}, 0);
  EXPECT_EQ(declined.offered.size(), 1u);
  EXPECT_TRUE(declined.notices.empty());
}

TEST(SettingNotices, ValueTextsOfTheNotifiedOptions) {
  struct Case {
    std::vector<std::string> commands;
    std::vector<std::string> offered;  // KEY=VALUE, in order
  } cases[] = {
      // The attached echo starts routed nowhere: NONE changes nothing at first.
      {{"SET PRINTBACK=NONE.", "SET PRINTBACK=BOTH.", "SET PRINTBACK=NONE."}, {"PRINTBACK=ON", "PRINTBACK=OFF"}},
      {{"SET HEADER=SIMPLE."}, {"HEADER=BLANK"}},
      {{"SET ERRORS=TERMINAL."}, {"ERRORS=LISTING"}},
      {{"SET LENGTH=NONE.", "SET LENGTH=66."}, {"LENGTH=NONE", "LENGTH=66"}},
      {{"SET BLOCK='#'."}, {"BLOCK=X'23'"}},
      {{"SET BOX='-----------'."}, {"BOX=X'2D2D2D2D2D2D2D2D2D2D2D'"}},
      // The profile's numbers keep the period whatever SET DECIMAL says.
      {{"SET DECIMAL=COMMA FORMAT=F10.3."}, {"FORMAT=F10.3"}},
      {{"SET CCA='-,$,,'."}, {"CCA='-,$,,'"}},
      // An apostrophe in the specification is doubled.
      {{"SET CCB=\"'-,,,\"."}, {"CCB='''-,,,'"}},
      {{"SET HIGHRES=NO LOWRES=YES RESULTS=LISTING MXWARNS=5."}, {}},
      // The width goes out once, at the end of the command.
      {{"SET MESSAGES=LISTING HISTOGRAM='+' WIDTH=100 WIDTH=90."}, {"MESSAGES=LISTING", "HISTOGRAM=X'2B'", "WIDTH=90"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = {"SET _PFILE=ON."};
    lines.insert(lines.end(), c.commands.begin(), c.commands.end());
    const Session s = run(lines);
    std::vector<std::string> offered;
    for (const auto& [code, text] : s.offered) {
      EXPECT_EQ(code, 250) << c.commands[0];
      offered.push_back(text);
    }
    EXPECT_EQ(offered, c.offered) << c.commands[0];
  }
}

TEST(SettingNotices, CurrencyFormatGoesOutWhateverTheProfileSwitch) {
  const Session s = run({"SET CCA='-,$,,'.", "SET CCB='-,,'."});
  ASSERT_EQ(s.notices.size(), 1u) << "the refused CCB sends nothing";
  EXPECT_EQ(s.notices[0].type, IPCT_CURRENCY);
  EXPECT_EQ(s.notices[0].data, (Bytes{1, 5, '-', ',', '$', ',', ','}));
  EXPECT_EQ(s.notices[0].extra, -1);
  EXPECT_TRUE(s.offered.empty());
}

// RESTORE offers the settings it changed back, in the notice order, and
// nothing for those it leaves as they were.
TEST(SettingNotices, RestoreAnnouncesTheChangedSettingsOnly) {
  const Session width = run({"SET _PFILE=ON.", "SET WIDTH=132.", "PRESERVE.", "SET WIDTH=100 SEED=5 MEXPAND=OFF.",
                             "RESTORE."});
  std::vector<std::string> offered;
  for (const auto& [code, text] : width.offered) offered.push_back(text);
  EXPECT_EQ(offered, (std::vector<std::string>{"WIDTH=132", "WIDTH=100", "WIDTH=132"}));
  ASSERT_EQ(width.notices.size(), 3u);
  for (const Message& m : width.notices) {
    EXPECT_EQ(m.type, IPCT_SETTING);
    EXPECT_EQ(m.data, setting_payload(250, "WIDTH"));
  }

  const Session several = run({"SET _PFILE=ON.", "PRESERVE.",
                               "SET WIDTH=100 HISTOGRAM='+' BLOCK='#' HEADER=SIMPLE CCA='-,$,,' SEED=5.",
                               "RESTORE."});
  offered.clear();
  for (const auto& [code, text] : several.offered) offered.push_back(text);
  ASSERT_EQ(offered.size(), 10u) << "five from SET, five from RESTORE";
  EXPECT_EQ(std::vector<std::string>(offered.end() - 5, offered.end()),
            (std::vector<std::string>{"BLOCK=X'2A'", "CCA='-,,,'", "HEADER=ON", "HISTOGRAM=X'2A'", "WIDTH=80"}));
}

bool has_line_starting(const Session& s, std::string_view head) {
  for (const std::string& line : s.console)
    if (line.starts_with(head)) return true;
  return false;
}

// The listing from the WHICH-th line starting with FROM to the next line
// starting with TO, without blank lines and page headings.
std::vector<std::string> between(const Session& s, std::string_view from, std::string_view to, int which) {
  std::vector<std::string> out;
  int seen = 0;
  bool in = false;
  for (const std::string& line : s.console) {
    if (line.find_first_not_of(' ') == std::string::npos || line.starts_with('\f')) continue;
    if (line.starts_with(from) && ++seen == which) in = true;
    if (in) out.push_back(line);
    if (in && line.starts_with(to)) break;
  }
  return out;
}

TEST(ShowAttached, AloneEqualsAllWithoutTheBatchItems) {
  const Session s = run({"SHOW.", "SHOW ALL."});
  const std::vector<std::string> alone = between(s, "BLANKS = ", "WIDTH = ", 1);
  const std::vector<std::string> all = between(s, "BLANKS = ", "WIDTH = ", 2);
  ASSERT_FALSE(alone.empty());
  EXPECT_EQ(alone, all);
  for (const char* absent : {"MXERRS", "ENDCMD", "NULLINE", "TB2", "XSORT", "DUMP"})
    EXPECT_FALSE(has_line_starting(s, absent)) << absent;
  EXPECT_TRUE(has_line_starting(s, "HIGHRES = YES"));
  EXPECT_TRUE(has_line_starting(s, "MXWARNS = 80")) << "only the limit while errors are handled interactively";
  EXPECT_FALSE(has_line_starting(s, "MXWARNS = 80  ("));
  EXPECT_EQ(alone.back(), "WIDTH = 80");
  // The version table ends with the message file's line.
  const std::vector<std::string> versions = between(s, "Component      Version     Date", "ZEVO.ERR", 1);
  ASSERT_GE(versions.size(), 4u);
  EXPECT_EQ(versions.back(), "ZEVO.ERR      06.00.02");
}

TEST(ShowAttached, SystemVariablesInTwoColumns) {
  const Session s = run({"SHOW $VARS STACK."});
  const std::vector<std::string> stack = between(s, "STACK = ", "STACK = ", 1);
  ASSERT_EQ(stack.size(), 1u);
  EXPECT_TRUE(stack[0].ends_with(" bytes used"));
  EXPECT_GT(std::stol(stack[0].substr(8)), 0) << "the stack used since the session began";
  const std::vector<std::string> vars = between(s, "$CASENUM", "$WIDTH", 1);
  ASSERT_EQ(vars.size(), 4u);
  EXPECT_TRUE(vars[0].starts_with("$CASENUM =   INAPPLICABLE     $DATE    =    '")) << vars[0];
  EXPECT_EQ(vars[0].size(), 55u);
  EXPECT_TRUE(vars[1].starts_with("$JDATE   = "));
  EXPECT_EQ(vars[1].substr(30), "$LENGTH  =             60");
  EXPECT_TRUE(vars[2].starts_with("$SYSMIS  = -1.7976931+308     $TIME    = "));
  EXPECT_EQ(vars[3], "$WIDTH   =             80");
}

TEST(CurrencyParser, ThroughItsCInterface) {
  struct Case {
    const char* text;
    std::int32_t err;
    std::int32_t lengths[4];
    char separator;
  } cases[] = {
      {"-,$,,", 0, {1, 1, 0, 0}, ','},
      {"(.DM .).", 0, {1, 3, 1, 0}, '.'},
      {",,,", 0, {0, 0, 0, 0}, ','},
      {"-,,", 24, {}, 0},
      {"-,,,,", 24, {}, 0},
      {"12345678901234,,,", 23, {}, 0},
      {"1234567890123456,", 24, {}, 0},  // 17 characters, wrong separators: 24 first
      {"", 24, {}, 0},
  };
  for (const Case& c : cases) {
    std::int32_t record[5] = {7, 7, 7, 7, 7}, err = -1;
    const std::int32_t len = static_cast<std::int32_t>(std::string_view(c.text).size());
    CFSPRS(record, &len, c.text, &err);
    EXPECT_EQ(err, c.err) << c.text;
    if (c.err != 0) {
      EXPECT_EQ(record[0], 7) << "not written: " << c.text;
      continue;
    }
    const char other = c.separator == ',' ? '.' : ',';
    const std::int32_t pair = c.separator | other << 8 | ' ' << 16 | ' ' << 24;
    EXPECT_EQ(record[0], pair) << c.text;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(record[i + 1], c.lengths[i]) << c.text << " part " << i;
  }
}

}  // namespace
}  // namespace zevo::command
