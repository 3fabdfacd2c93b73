// The console front end over a real session: what reaches standard output
// and standard error, the code-page conversion at its boundary, and how it
// tells a session that could not start.
#include "frontend/console_front_end.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "frontend/front_end_texts.h"
#include "zevo/frontend_link.h"

namespace zevo::frontend {
namespace {

std::string contents(std::FILE* stream) {
  std::fflush(stream);
  std::rewind(stream);
  std::string text;
  char buffer[512];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, n);
  return text;
}

struct Streams {
  Streams() : out(std::tmpfile()), err(std::tmpfile()) {}
  ~Streams() {
    std::fclose(out);
    std::fclose(err);
  }
  std::FILE* out;
  std::FILE* err;
};

TEST(ConsoleFrontEnd, VersionSkewGoesToStandardErrorAndMarksTheStartFailed) {
  Streams s;
  std::istringstream input("LIST.\n");
  ConsoleFrontEnd fe(&input, false, s.out, s.err);
  fe.run_session(nullptr, {60001, 60001}, "zevo", front_end_texts());
  EXPECT_TRUE(fe.start_failed());
  EXPECT_EQ(contents(s.out), "");
  EXPECT_EQ(contents(s.err),
            "Central system version skew: ZEVOKERN.DLL 06.00.02 needs version 06.00.02 of zevo, "
            "which is at 06.00.01. Install a matching zevo.\n");
}

TEST(ConsoleFrontEnd, SessionReadsEveryLineAndEnds) {
  Streams s;
  std::istringstream input("TITLE 'one'.\r\nFINISH.\n");
  ConsoleFrontEnd fe(&input, false, s.out, s.err);
  fe.run_session(nullptr, kFrontEndVersion, "zevo", front_end_texts());
  EXPECT_FALSE(fe.start_failed());
  EXPECT_TRUE(input.eof());
  EXPECT_EQ(contents(s.err), "");
}

TEST(ConsoleFrontEnd, TextIsConvertedAtTheBoundary) {
  Streams s;
  std::istringstream input("caf\xC3\xA9 \xE2\x82\xAC\n");
  ConsoleFrontEnd fe(&input, false, s.out, s.err);
  std::uint8_t buffer[2000];
  std::int32_t length = 0;
  std::int32_t extra = 0;
  ASSERT_EQ(fe.get(IPCT_LINE, buffer, length, extra), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(length)),
            "caf\xE9 \x80");
  EXPECT_EQ(fe.get(IPCT_LINE, buffer, length, extra), 1) << "end of input";

  Message line;
  line.type = IPCT_CONSOLE;
  line.data = {'1', '0', '0', 0xB0};  // degree sign
  fe.put(line);
  Message note;
  note.type = IPCT_NOTE;
  note.data = {'n'};
  fe.put(note);
  Message fatal;
  fatal.type = IPCT_FATAL;
  fatal.data = {'f', 0};
  fe.put(fatal);
  EXPECT_EQ(contents(s.out), "100\xC2\xB0\nn\n");
  EXPECT_EQ(contents(s.err), "f\n");
  EXPECT_FALSE(fe.start_failed()) << "only a start-up failure counts";
}

TEST(ConsoleFrontEnd, LongLinesAreCutToTheEngineBuffer) {
  Streams s;
  std::istringstream input(std::string(2500, 'x') + "\n");
  ConsoleFrontEnd fe(&input, false, s.out, s.err);
  std::uint8_t buffer[2000];
  std::int32_t length = 0;
  std::int32_t extra = 0;
  ASSERT_EQ(fe.get(IPCT_LINE, buffer, length, extra), 0);
  EXPECT_EQ(length, 2000);
}

TEST(ConsoleFrontEnd, InterruptRequestIsReportedOnce) {
  Streams s;
  ConsoleFrontEnd fe(nullptr, false, s.out, s.err);
  std::int32_t length = 0;
  std::int32_t extra = 0;
  EXPECT_EQ(fe.get(IPCT_ATTN, {}, length, extra), 1);
  ConsoleFrontEnd::interrupt_requested = true;
  EXPECT_EQ(fe.get(IPCT_ATTN, {}, length, extra), 0);
  EXPECT_EQ(fe.get(IPCT_ATTN, {}, length, extra), 1);
  EXPECT_EQ(fe.get(IPCT_STOP, {}, length, extra), 1);
  EXPECT_EQ(fe.get(IPCT_SYNCACK, {}, length, extra), 0);
}

TEST(ConsoleFrontEnd, SecondInterruptIsAStopAnsweredAtTheNextStopPoll) {
  Streams s;
  std::istringstream input("LIST.\n");
  ConsoleFrontEnd fe(&input, false, s.out, s.err);
  ConsoleFrontEnd::interrupt_requested = false;
  ConsoleFrontEnd::stop_requested = false;
  std::uint8_t buffer[2000];
  std::int32_t length = 0;
  std::int32_t extra = 0;
  struct Step {
    const char* what;
    bool signal;           // an interrupt signal arrives first
    bool signal_handled;   // what the signal action returns
    std::int32_t type;     // then this get
    std::int32_t result;
  };
  const Step steps[] = {
      {"no request yet", false, true, IPCT_STOP, 1},
      {"first signal: an interrupt", true, true, IPCT_STOP, 1},
      {"second signal: a stop", true, true, IPCT_LINE, 1},
      {"a further signal before the stop is taken ends the program", true, false, IPCT_STOP, 0},
      {"the stop is taken once", false, true, IPCT_STOP, 1},
      {"the interrupt went with it", false, true, IPCT_ATTN, 1},
  };
  for (const Step& step : steps) {
    if (step.signal) {
      EXPECT_EQ(ConsoleFrontEnd::signal_request(), step.signal_handled) << step.what;
    }
    EXPECT_EQ(fe.get(step.type, buffer, length, extra), step.result) << step.what;
  }
  EXPECT_FALSE(input.eof()) << "no line was taken while the stop was pending";
  ConsoleFrontEnd::interrupt_requested = false;
  ConsoleFrontEnd::stop_requested = false;
}

// The end of a command file is the end of the job, which the engine finishes
// with its end-of-job lines; only the end of a terminal session asks to stop.
TEST(ConsoleFrontEnd, EndOfACommandFileIsNotAStopRequest) {
  Streams s;
  std::istringstream input("LIST.\n");
  ConsoleFrontEnd fe(&input, false, s.out, s.err);
  std::uint8_t buffer[2000];
  std::int32_t length = 0;
  std::int32_t extra = 0;
  EXPECT_EQ(fe.get(IPCT_LINE, buffer, length, extra), 0);
  EXPECT_EQ(fe.get(IPCT_STOP, {}, length, extra), 1) << "input has not ended yet";
  EXPECT_EQ(fe.get(IPCT_LINE, buffer, length, extra), 1);
  EXPECT_EQ(fe.get(IPCT_STOP, {}, length, extra), 1);
}

}  // namespace
}  // namespace zevo::frontend
