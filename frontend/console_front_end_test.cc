// The console front end over a real session: what reaches standard output
// and standard error, the code-page conversion at its boundary, how it
// tells a session that could not start or ended badly, the start options it
// reads and writes, and the requests its signals and a lost output make.
#include "frontend/console_front_end.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/front_end_texts.h"
#include "zevo/frontend_link.h"
#include "zevo/session.h"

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
  EXPECT_FALSE(fe.session_failed());
  EXPECT_TRUE(input.eof());
  EXPECT_EQ(contents(s.err), "");
}

// The fault mended: zevo exited with status 0 after a catastrophic error.
// An attached session hears of it from IPCT_FATAL, a batch job only from the
// job status the engine ends with.
TEST(ConsoleFrontEnd, ACatastrophicEndIsASessionFailure) {
  struct Case {
    const char* what;
    const char* options;
    const char* scratch;  // ZEVOTMP
  };
  const Case cases[] = {
      {"attached, no scratch directory can be made", nullptr, "/nonexistent/zevo"},
      {"batch, its command file is missing", "-nw -c/nonexistent/job.zvs", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Streams s;
    if (c.scratch) setenv("ZEVOTMP", c.scratch, 1);
    std::istringstream input("LIST.\n");
    ConsoleFrontEnd fe(&input, false, s.out, s.err);
    fe.run_session(c.options, kFrontEndVersion, "zevo", front_end_texts());
    unsetenv("ZEVOTMP");
    EXPECT_FALSE(fe.start_failed());
    EXPECT_TRUE(fe.session_failed());
  }
}

struct KindCase {
  const char* options;
  bool batch;
  bool listing;
};

TEST(ConsoleFrontEnd, TheSessionKindFollowsTheStartOptions) {
  const KindCase cases[] = {
      {"", false, false},
      {"-nw", false, false},  // commands from standard input
      {"-nw -cjob.zvs", true, false},
      {"-nw -c'my job.zvs' -l", true, true},
      {"/NW /Cjob /L", true, true},
      {"-cjob -l", false, false},  // attached: the c option is not used
      {"-nw -cjob -l -nl", true, false},
      {"-nw -cjob -w", false, false},
      {"-nw -c -l", false, false},  // c without a value
  };
  for (const KindCase& c : cases) {
    const SessionKind kind = session_kind(c.options);
    EXPECT_EQ(kind.batch, c.batch) << c.options;
    EXPECT_EQ(kind.listing_to_standard_output, c.listing) << c.options;
  }
}

// zevo FILE: the user's options, then a batch job of FILE whose listing goes
// to standard output; the engine reads FILE back as it was named.
TEST(ConsoleFrontEnd, BatchOptionsNameTheFileAsTheEngineReadsIt) {
  for (const char* file : {"job.zvs", "it's my job.zvs", "''"}) {
    const std::string options = batch_options("-s2m", file);
    EXPECT_EQ(options.rfind("-s2m -nw -c'", 0), 0u) << options;
    const SessionKind kind = session_kind(options);
    EXPECT_TRUE(kind.batch) << options;
    EXPECT_TRUE(kind.listing_to_standard_output) << options;
    const std::int32_t pass = 0;
    MSOPTS(options.data(), static_cast<std::int32_t>(options.size()), &pass);
    char value[40];
    ASSERT_EQ(MSOPTC(value, sizeof value), 0) << options;
    EXPECT_EQ(std::string(value, sizeof value), std::string(file).append(40 - std::strlen(file), ' '));
  }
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
  EXPECT_EQ(ConsoleFrontEnd::stop_signal, SIGINT) << "the program ends as the signal ended it";
  ConsoleFrontEnd::interrupt_requested = false;
  ConsoleFrontEnd::stop_requested = false;
  ConsoleFrontEnd::stop_signal = 0;
}

// Ctrl-C interrupts an interactive session's command but ends a batch job;
// SIGTERM and SIGHUP end either. A signal that finds its stop not yet taken
// takes its default action.
TEST(ConsoleFrontEnd, SignalsAskForInterruptsAndStops) {
  struct Step {
    const char* what;
    bool batch;
    int signal;          // 0: none
    bool handled;        // what the signal action returns
    std::int32_t type;   // then this get
    std::int32_t result;
    int stop_signal;     // afterwards
  };
  const Step steps[] = {
      {"interactive: Ctrl-C is an interrupt", false, SIGINT, true, IPCT_ATTN, 0, 0},
      {"and not a stop", false, 0, true, IPCT_STOP, 1, 0},
      {"a Ctrl-C the engine has not taken yet", false, SIGINT, true, IPCT_STOP, 1, 0},
      {"and a second one: a stop, as the signal ends the program", false, SIGINT, true,
       IPCT_STOP, 0, SIGINT},
      {"the interrupt went with the stop", false, 0, true, IPCT_ATTN, 1, SIGINT},
      {"SIGTERM is a stop", false, SIGTERM, true, IPCT_STOP, 0, SIGTERM},
      {"taken once", false, 0, true, IPCT_STOP, 1, SIGTERM},
      {"SIGHUP while it waits", false, SIGHUP, true, IPCT_LINE, 1, SIGHUP},
      {"a second one before it is taken ends the program", false, SIGHUP, false, IPCT_STOP, 0,
       SIGHUP},
      {"batch: Ctrl-C is an interrupt, which ends the job in order", true, SIGINT, true,
       IPCT_ATTN, 0, SIGINT},
      {"and not a stop", true, 0, true, IPCT_STOP, 1, SIGINT},
      {"a Ctrl-C the engine has not taken yet", true, SIGINT, true, IPCT_STOP, 1, SIGINT},
      {"and a second one: a stop", true, SIGINT, true, IPCT_STOP, 0, SIGINT},
  };
  Streams s;
  std::istringstream input("LIST.\n");
  ConsoleFrontEnd fe(&input, false, s.out, s.err);
  std::uint8_t buffer[2000];
  std::int32_t length = 0;
  std::int32_t extra = 0;
  for (const Step& step : steps) {
    ConsoleFrontEnd::interrupt_stops = step.batch;
    if (step.signal != 0) {
      EXPECT_EQ(ConsoleFrontEnd::signal_request(step.signal), step.handled) << step.what;
    }
    EXPECT_EQ(fe.get(step.type, buffer, length, extra), step.result) << step.what;
    EXPECT_EQ(ConsoleFrontEnd::stop_signal, step.stop_signal) << step.what;
  }
  ConsoleFrontEnd::interrupt_stops = false;
  ConsoleFrontEnd::interrupt_requested = false;
  ConsoleFrontEnd::stop_requested = false;
  ConsoleFrontEnd::stop_signal = 0;
}

// Ctrl-C while a line is typed at the terminal throws the line away, however
// often it is pressed: it is neither an interrupt nor a stop.
TEST(ConsoleFrontEnd, CtrlCWhileALineIsTypedThrowsTheLineAway) {
  Streams s;
  std::istringstream input("LIST.\n");
  ConsoleFrontEnd fe(&input, false, s.out, s.err);
  std::int32_t length = 0;
  std::int32_t extra = 0;
  ConsoleFrontEnd::line_typed = true;
  for (int i = 0; i < 3; ++i) {
    ConsoleFrontEnd::line_interrupted = false;
    EXPECT_TRUE(ConsoleFrontEnd::signal_request(SIGINT));
    EXPECT_TRUE(ConsoleFrontEnd::line_interrupted);
    EXPECT_EQ(fe.get(IPCT_ATTN, {}, length, extra), 1);
    EXPECT_EQ(fe.get(IPCT_STOP, {}, length, extra), 1);
    EXPECT_EQ(ConsoleFrontEnd::stop_signal, 0);
  }
  ConsoleFrontEnd::line_typed = false;
  ConsoleFrontEnd::line_interrupted = false;
}

// The fault mended: `zevo job.zvs | head` was killed by SIGPIPE and left
// its scratch directory. A console whose reader has gone asks for a stop:
// the session ends at its next poll, in order, its scratch files removed.
TEST(ConsoleFrontEnd, AConsoleNobodyReadsEndsTheSessionInOrder) {
  std::signal(SIGPIPE, SIG_IGN);
  char pattern[] = "/tmp/zevo-console-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  setenv("ZEVOTMP", pattern, 1);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  close(pipe_ends[0]);
  std::FILE* gone = fdopen(pipe_ends[1], "w");
  Streams s;
  std::string commands = "DATA LIST / X 1-6.\nBEGIN DATA.\n";
  for (int i = 0; i < 5000; ++i) commands += "     1\n";
  commands += "END DATA.\nDUMP.\nDUMP.\n";
  std::istringstream input(commands);
  ConsoleFrontEnd fe(&input, false, gone, s.err);
  fe.run_session(nullptr, kFrontEndVersion, "zevo", front_end_texts());
  unsetenv("ZEVOTMP");
  std::fclose(gone);
  EXPECT_TRUE(fe.output_lost());
  EXPECT_TRUE(fe.session_failed());
  EXPECT_FALSE(input.eof()) << "the session stopped before the end of its input";
  EXPECT_TRUE(std::filesystem::is_empty(pattern)) << "no scratch directory is left";
  std::filesystem::remove_all(pattern);
  ConsoleFrontEnd::stop_requested = false;
}

// The fault mended: after a catastrophic error the system error was printed
// in the middle of a console line ("...secondsThe ZEVO Processor is
// terminating..."), where standard output's buffer happened to end. Each
// message starts on a line of its own, in the order the engine sent them.
TEST(ConsoleFrontEnd, EachMessageStartsOnALineOfItsOwn) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // Standard output and standard error on one file, as at a terminal or
  // with 2>&1: the first buffered, the second not.
  std::FILE* out = fdopen(dup(fileno(file)), "w");
  std::FILE* err = fdopen(dup(fileno(file)), "w");
  std::setvbuf(out, nullptr, _IOFBF, 4096);
  std::setvbuf(err, nullptr, _IONBF, 0);
  ConsoleFrontEnd fe(nullptr, false, out, err);
  std::vector<std::string> expected;
  auto put = [&](std::int32_t type, std::string text, bool zero = false) {
    Message m;
    m.type = type;
    m.data.assign(text.begin(), text.end());
    if (zero) m.data.push_back(0);
    fe.put(m);
    expected.push_back(text);
  };
  for (int i = 0; i < 100; ++i) put(IPCT_CONSOLE, "Line " + std::to_string(i) + std::string(50, '.'));
  put(IPCT_CONSOLE, "End of job:  1 command lines  1 errors  0 warnings  0 seconds");
  put(IPCT_FATAL, "The ZEVO Processor is terminating due to a catastrophic error.", true);
  put(IPCT_CONSOLE, "after");
  Message end;
  end.type = IPCT_END;
  fe.put(end);
  std::fclose(out);
  std::fclose(err);
  std::string written = contents(file);
  std::fclose(file);
  std::vector<std::string> lines;
  std::istringstream in(written);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, expected);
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
