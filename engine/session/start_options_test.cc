// Start options: the rules of each letter through MSOPTS and the accessors,
// and a session started through WINBASEM with options, which must ask for
// the workspace size they give and report the invalid ones as notes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/session_record.h"
#include "engine/memory/workspace_state.h"
#include "frontend/scripted_front_end.h"
#include "platform/win/global_memory.h"
#include "zevo/frontend_link.h"
#include "zevo/session.h"

namespace zevo::session {
namespace {

using frontend::Message;
using frontend::ScriptedFrontEnd;

// The options live in the one session record, so they are reset before and after each test;
// otherwise a value stored by one test would show up in the next.
class StartOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { kernel::session().options = kernel::StartOptionValues{}; }
  void TearDown() override {
    kernel::session().options = kernel::StartOptionValues{};
    // The hook set by the workspace test captures that test's locals, so it must not outlive the
    // test.
    win::set_global_alloc_hook({});
  }
  static void msopts(const std::string& text, std::int32_t pass = 0) {
    MSOPTS(text.data(), static_cast<std::int32_t>(text.size()), &pass);
  }
  static std::string option(std::int32_t (*accessor)(char*, std::int32_t)) {
    char field[12];
    std::memset(field, '#', sizeof field);
    if (accessor(field, sizeof field) != 0) return "<none>";
    return std::string(field, sizeof field);
  }
  static std::string padded(std::string s) {
    s.resize(12, ' ');
    return s;
  }
};

TEST_F(StartOptionsTest, EachLetterTakesItsValue) {
  struct Case {
    const char* options;
    std::string command, temp, sets;
    std::int32_t bytes;
    bool attached, journal, append;
  };
  const std::string none = "<none>";
  // Sizes without a suffix count in units of 1024, so -s512 expects 512 * 1024 = 524288. Rows with
  // no s option, or with the rejected -s8, expect the 262144 a fresh record holds. The
  // 15-character name is cut to the 12 of the field.
  const Case cases[] = {
      {"-cjob.zvc", padded("job.zvc"), none, none, 262144, true, true, false},
      {"/Cjob.zvc", padded("job.zvc"), none, none, 262144, true, true, false},
      {"-c'my job.zvc'", padded("my job.zvc"), none, none, 262144, true, true, false},
      {"-c'it''s'", padded("it's"), none, none, 262144, true, true, false},
      {"-t/tmp/x -vsets.zvv", none, padded("/tmp/x"), padded("sets.zvv"), 262144, true, true,
       false},
      {"-c123456789012345", "123456789012", none, none, 262144, true, true, false},
      {"-s512", none, none, none, 524288, true, true, false},
      {"-s2m", none, none, none, 2097152, true, true, false},
      {"-s1.5M", none, none, none, 1572864, true, true, false},
      {"-s64k", none, none, none, 65536, true, true, false},
      {"-s16", none, none, none, 32768, true, true, false},       // clamped, reported
      {"-s32m", none, none, none, 16777216, true, true, false},   // clamped, reported
      {"-s8", none, none, none, 262144, true, true, false},       // one character: invalid
      {"-nw -nj -a", none, none, none, 262144, false, false, true},
      {"-w -na", none, none, none, 262144, true, true, false},
  };
  for (const Case& c : cases) {
    // A token changes only its own option, so without this reset a row would inherit values from
    // the row before.
    kernel::session().options = kernel::StartOptionValues{};
    msopts(c.options);
    EXPECT_EQ(option(MSOPTC), c.command) << c.options;
    EXPECT_EQ(option(MSOPTT), c.temp) << c.options;
    EXPECT_EQ(option(MSOPTV), c.sets) << c.options;
    EXPECT_EQ(kernel::session().options.workspace_bytes, c.bytes) << c.options;
    EXPECT_EQ(kernel::session().options.attached, c.attached) << c.options;
    // The starting values -1 and 9 are none that MSOPTJ writes, so an output it left alone fails
    // the checks below. No row names a journal file, hence GIVEN is 0 throughout.
    std::int32_t given = -1;
    std::uint8_t jflag = 9, aflag = 9;
    char field[4] = {'#', '#', '#', '#'};
    MSOPTJ(&given, &jflag, &aflag, field, 4);
    EXPECT_EQ(given, 0) << c.options;
    EXPECT_EQ(jflag, c.journal ? 1 : 0) << c.options;
    EXPECT_EQ(aflag, c.append ? 1 : 0) << c.options;
  }
}

// Option l sends a batch job's listing to the standard output.
TEST_F(StartOptionsTest, ListingToStandardOutput) {
  struct Case {
    const char* options;
    bool listing;
  };
  // In -l -nl the later token wins. The rejected -lx leaves the flag at its initial false.
  const Case cases[] = {
      {"", false},   {"-l", true},          {"/L", true},
      {"-l -nl", false}, {"-nw -cjob -l", true}, {"-lx", false},  // a value: invalid
  };
  for (const Case& c : cases) {
    kernel::session().options = kernel::StartOptionValues{};
    msopts(c.options);
    EXPECT_EQ(kernel::session().options.listing_to_standard_output, c.listing) << c.options;
  }
}

TEST_F(StartOptionsTest, JournalFileAndCallerVersion) {
  // CALLER lies outside the options record, so the fixture does not reset it; the test saves it
  // here and puts it back at the end.
  const std::int32_t caller = CMNSYS.CALLER;
  msopts("-j'log file.jnl' -w60002");
  std::int32_t given = 0;
  std::uint8_t jflag = 0, aflag = 9;
  // The name has 12 characters, so a field of 14 shows that the quotes are gone and two blanks
  // follow.
  char field[14];
  MSOPTJ(&given, &jflag, &aflag, field, sizeof field);
  EXPECT_EQ(given, 1);
  EXPECT_EQ(jflag, 1);
  EXPECT_EQ(aflag, 0);
  EXPECT_EQ(std::string(field, sizeof field), "log file.jnl  ");
  EXPECT_EQ(CMNSYS.CALLER, 60002);
  EXPECT_TRUE(kernel::session().options.attached);
  // A value different from both 60002 and 60003 tells a kept CALLER from one written by either
  // string.
  CMNSYS.CALLER = 123;
  msopts("-nw60003");
  EXPECT_EQ(CMNSYS.CALLER, 123) << "a negated w keeps the caller's version";
  EXPECT_FALSE(kernel::session().options.attached);
  CMNSYS.CALLER = caller;
}

TEST_F(StartOptionsTest, InvalidTokensAreReportedInPassOneOnly) {
  struct Case {
    const char* options;
    std::vector<std::string> notes;
  };
  // Each row expects its notes in token order, with the token as written, quotes included, and one
  // blank at the end. The last row is valid throughout and expects none.
  const Case cases[] = {
      {"-x", {"Invalid option:  -x "}},
      {"c", {"Invalid option:  c "}},
      {"-", {"Invalid option:  - "}},
      {"-n", {"Invalid option:  -n "}},
      {"-c", {"Invalid option:  -c "}},            // value required
      {"-nc'f'", {"Invalid option:  -nc'f' "}},    // not negated
      {"-ax", {"Invalid option:  -ax "}},          // a takes no value
      {"-lx", {"Invalid option:  -lx "}},          // nor does l
      {"-c'f'x", {"Invalid option:  -c'f'x "}},    // more after the closing quote
      {"-c'f", {"Invalid option:  -c'f "}},        // quote left open
      {"-cf'g'", {"Invalid option:  -cf'g' "}},    // quotes not at the value's start
      {"-s8 -sxy -s123456789012", {"Invalid option:  -s8 ", "Invalid option:  -sxy ",
                                   "Invalid option:  -s123456789012 "}},
      {"-w6000x -w12345678901", {"Invalid option:  -w6000x ", "Invalid option:  -w12345678901 "}},
      {"-nvsets", {"Invalid option:  -nvsets "}},
      {"-cjob -s512 -nw", {}},
  };
  for (const Case& c : cases) {
    ScriptedFrontEnd fe;
    // The options are parsed from inside a running session, at a get, since pass 1 needs a front
    // end to send to. Pass 0 goes first so that a note it sent would be caught before pass 1 adds
    // its own.
    fe.on_get = [&](std::int32_t) {
      msopts(c.options, 0);
      EXPECT_TRUE(fe.of_type(IPCT_NOTE).empty()) << c.options << ": pass 0 reports nothing";
      msopts(c.options, 1);
      MSEXIT(nullptr);  // the job must not go on reading
    };
    // The session itself starts without options, so the notes collected below come from the body's
    // calls.
    fe.run();
    std::vector<std::string> notes;
    for (const Message& m : fe.of_type(IPCT_NOTE)) notes.emplace_back(m.text());
    EXPECT_EQ(notes, c.notes) << c.options;
  }
}

TEST_F(StartOptionsTest, LongTokenIsCutToEightyCharactersAndABlank) {
  ScriptedFrontEnd fe;
  // The token has 102 characters. After the 17 of the prefix, 63 still fit: -x and 61 of the y's.
  // With the closing blank the note is 81 long.
  const std::string token = "-x" + std::string(100, 'y');
  fe.on_get = [&](std::int32_t) {
    msopts(token, 1);
    MSEXIT(nullptr);  // the job must not go on reading
  };
  fe.run();
  ASSERT_EQ(fe.of_type(IPCT_NOTE).size(), 1u);
  const std::string note(fe.of_type(IPCT_NOTE)[0].text());
  EXPECT_EQ(note, "Invalid option:  " + token.substr(0, 80 - 17) + " ");
}

TEST_F(StartOptionsTest, SessionAsksForTheOptionsWorkspaceAndReportsInvalidOnes) {
  struct Case {
    const char* options;
    std::size_t bytes;
    std::vector<std::string> notes;
  };
  // -s16 asks for 16384 bytes, so the session must request the clamped 32768 and still report the
  // option: clamping and reporting go together. -s2m is in range and gives no note.
  const Case cases[] = {
      {"-x -s16", 32768, {"Invalid option:  -x ", "Invalid option:  -s16 "}},
      {"-s2m", 2097152, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::size_t> sizes;  // of the workspace block; then the pooled heap's
    // The hook records sizes only while the workspace block is not yet held, and returns each
    // request unchanged.
    win::set_global_alloc_hook([&](std::size_t requested) {
      // Blocks asked for once the workspace is held are the file layer's.
      if (!memory::workspace_state().block.held()) sizes.push_back(requested);
      return requested;
    });
    ScriptedFrontEnd fe;
    fe.run(c.options);
    // Comparing the whole list also proves that there was a single request before the block was
    // held, not just that the right size occurred.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{c.bytes})) << c.options;
    std::vector<std::string> notes;
    for (const Message& m : fe.of_type(IPCT_NOTE)) notes.emplace_back(m.text());
    EXPECT_EQ(notes, c.notes) << c.options;
    // Invalid options do not stop the session: it still runs through to its end message.
    EXPECT_EQ(fe.messages.back().type, IPCT_END);
  }
}

TEST_F(StartOptionsTest, FrontEndTextStartsTheNote) {
  ScriptedFrontEnd fe;
  // Text 200 from the front end replaces the built-in prefix, and its own trailing blank is what
  // separates it from the token. q is not an option letter, so -q is reported.
  fe.texts = {{200, "Bad option: "}};
  fe.run("-q");
  ASSERT_EQ(fe.of_type(IPCT_NOTE).size(), 1u);
  EXPECT_EQ(fe.of_type(IPCT_NOTE)[0].text(), "Bad option: -q ");
}

}  // namespace
}  // namespace zevo::session
