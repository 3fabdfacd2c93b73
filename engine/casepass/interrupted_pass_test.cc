// Passes given up in whole sessions of the scripted front end: for a few
// jobs, an interrupt at every poll in turn, and a failed read, write or
// flush of the work files at every call in turn, from the moment the job's
// command is read until the next command is asked for. Each run must go on
// to its later commands, find the working file as its last completed pass
// left it, and leave no scratch file behind; the sanitizers of the test
// build end the run on any bad read. The sweep stops at the first run that
// no fault reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/program_test_support.h"
#include "engine/files/binary_records.h"
#include "engine/files/file_layer_test_support.h"
#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"

namespace zevo::casepass {
namespace {

using frontend::Message;
using frontend::ScriptedFrontEnd;

struct Job {
  const char* what;
  std::vector<std::string> setup;   // runs first, unharmed
  std::vector<std::string> tried;   // the command whose passes are hit
  std::vector<std::string> check;   // what the session does next, unharmed
  // The session whose working file a hit before any pass of TRIED
  // completed must leave: SETUP, or nothing where TRIED defines new data
  // (a data definition discards the working file).
  bool before_is_setup = true;
};

std::vector<std::string> join(std::initializer_list<const std::vector<std::string>*> parts) {
  std::vector<std::string> out;
  for (const auto* part : parts) out.insert(out.end(), part->begin(), part->end());
  return out;
}

enum class Fault { kNone, kInterrupt, kRecordCall };

struct Outcome {
  bool hit = false;             // the fault was injected
  bool dropped = false;         // an interrupt at the main prompt, which drops it
  bool after_a_pass = false;    // a pass of TRIED had replaced the working file when it failed
  std::vector<std::string> checked;  // the listing of CHECK, headers and empty lines left out
  std::vector<std::string> window;   // every console line while TRIED ran
  bool failed = false;               // TRIED told the front end it failed
  std::vector<Message> messages;
  std::int32_t line_gets = 0;
  bool scratch_left = false;
};

bool is_header(const std::string& line) { return line.find("ZEVO for MS WINDOWS") != std::string::npos; }
bool is_empty(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

class InterruptedPass : public testing::ScratchDirectoryTest {
 protected:
  void TearDown() override {
    files::set_record_fault_hook({});
    ScratchDirectoryTest::TearDown();
  }

  // Runs FIRST, then TRIED with FAULT at its N-th chance, then CHECK.
  Outcome run(const std::vector<std::string>& first, const std::vector<std::string>& tried,
              const std::vector<std::string>& check, Fault fault, int n) {
    ScriptedFrontEnd fe;
    for (const std::string& line : join({&first, &tried, &check})) fe.queue_line(line);
    const auto tried_from = static_cast<std::int32_t>(first.size()) + 1;
    const auto check_from = tried_from + static_cast<std::int32_t>(tried.size());
    Outcome result;
    bool armed = false;
    bool synced = false;
    int chances = 0;
    std::size_t window_from = 0, check_at = 0;
    auto take_chance = [&] {
      if (!armed || result.hit || ++chances != n) return false;
      result.hit = true;
      return true;
    };
    // What is collected while the main prompt is shown, by the polls before
    // the line read and the one after it, is dropped, so that an interrupt
    // pressed at an idle prompt does not abort the next command.
    enum { kIdle, kPromptShown, kLineRead, kPollAfterRead } prompt = kIdle;
    fe.on_get = [&](std::int32_t type) {
      if (type == IPCT_LINE) prompt = prompt == kPromptShown ? kLineRead : kIdle;
      if (type == IPCT_STOP && prompt != kPromptShown) prompt = prompt == kLineRead ? kPollAfterRead : kIdle;
      if (type == IPCT_LINE) {
        ++result.line_gets;
        if (result.line_gets == tried_from) {
          armed = true;
          window_from = fe.messages.size();
        }
        if (result.line_gets == check_from) {
          armed = false;
          check_at = fe.messages.size();
        }
      }
      if (fault == Fault::kInterrupt && type == IPCT_ATTN && take_chance()) {
        result.dropped = prompt == kPromptShown || prompt == kPollAfterRead;
        fe.queue_answer(IPCT_ATTN, {0, {}});
      }
    };
    fe.on_put = [&](const Message& m) {
      if (m.type == IPCT_STATUS && m.text() == "ZEVO> ")
        prompt = kPromptShown;
      else if (m.type != IPCT_CONSOLE && prompt != kPromptShown)
        prompt = kIdle;
      // A pass that rewrote the working file swaps the work files, and the
      // swap asks the front end to synchronise first.
      if (m.type == IPCT_SYNC) {
        if (armed) synced = true;
        fe.queue_answer(IPCT_SYNCACK, {0, {}});
      }
      // The listing is held back while an interrupt is pending, and a pass
      // may end before the interrupt is acted on: what counts is whether a
      // pass had completed when the command failed.
      if (m.type == IPCT_FAILED && armed && !result.failed) {
        result.failed = true;
        result.after_a_pass = synced;
      }
    };
    if (fault == Fault::kRecordCall) {
      files::set_record_fault_hook([&](files::RecordCall call, std::int32_t handle) {
        const bool work_file = handle == CMNSYS.INHDL || handle == CMNSYS.OUTHDL;
        if (!work_file || !take_chance()) return 0;
        return call == files::RecordCall::kRead ? EIO : ENOSPC;
      });
    }
    fe.run();
    files::set_record_fault_hook({});
    result.messages = fe.messages;
    for (std::size_t i = 0; i < fe.messages.size(); ++i) {
      if (fe.messages[i].type != IPCT_CONSOLE) continue;
      const std::string line(fe.messages[i].text());
      if (i >= window_from && i < check_at) result.window.push_back(line);
      if (check_at == 0 || i < check_at || is_header(line) || is_empty(line)) continue;
      if (line.starts_with("End of job:")) break;
      result.checked.push_back(line);
    }
    result.scratch_left = !std::filesystem::is_empty(dir);
    return result;
  }

  // Sweeps FAULT over every chance of JOB in turn.
  void sweep(const Job& job, Fault fault) {
    const std::vector<std::string> none;
    const Outcome before = run(job.before_is_setup ? job.setup : none, none, job.check, Fault::kNone, 0);
    const Outcome after = run(job.setup, job.tried, job.check, Fault::kNone, 0);
    ASSERT_FALSE(before.checked.empty()) << job.what;
    ASSERT_NE(before.checked, after.checked) << job.what << ": the command under test changes nothing";
    const auto total_lines = static_cast<std::int32_t>(job.setup.size() + job.tried.size() + job.check.size());
    int hits = 0, dropped = 0, between = 0;
    // The first failing chance says enough; the rest would repeat it.
    for (int n = 1; !::testing::Test::HasFailure(); ++n) {
      const Outcome r = run(job.setup, job.tried, job.check, fault, n);
      const std::string at = std::string(job.what) + ", chance " + std::to_string(n);
      EXPECT_FALSE(r.scratch_left) << at << ": scratch files were left";
      EXPECT_EQ(r.messages.back().type, IPCT_END) << at;
      for (const Message& m : r.messages) EXPECT_NE(m.type, IPCT_FATAL) << at << ": " << m.text();
      EXPECT_GT(r.line_gets, total_lines) << at << ": every command was read";
      if (!r.hit) {
        EXPECT_EQ(r.checked, after.checked) << at;
        break;
      }
      const bool interrupted = std::find(r.window.begin(), r.window.end(), "Interrupted..") != r.window.end();
      if (r.dropped) {
        ++dropped;
        EXPECT_FALSE(interrupted) << at << ": dropped at the main prompt";
        EXPECT_EQ(r.checked, after.checked) << at << ": dropped at the main prompt";
        continue;
      }
      if (fault == Fault::kInterrupt) {
        EXPECT_TRUE(interrupted) << at;
        if (!r.failed) {
          // Collected where no command ran, the interrupt only ends the
          // nested command levels: nothing is undone.
          ++between;
          EXPECT_EQ(r.checked, after.checked) << at << ": between commands";
          continue;
        }
      }
      ++hits;
      EXPECT_TRUE(r.failed) << at;
      const Outcome& expected = r.after_a_pass ? after : before;
      EXPECT_EQ(r.checked, expected.checked) << at << (r.after_a_pass ? " (after a completed pass)" : "");
      if (fault == Fault::kRecordCall) {
        const bool reported = std::find_if(r.window.begin(), r.window.end(), [](const std::string& l) {
                                return l.starts_with(">Error # 1209") || l.starts_with(">Error # 1276");
                              }) != r.window.end();
        EXPECT_TRUE(reported) << at << ": the failed call is reported";
      }
    }
    EXPECT_GT(hits, 0) << job.what << ": no fault reached the command";
    if (fault == Fault::kInterrupt) {
      EXPECT_GT(dropped, 0) << job.what << ": its commands are read at the main prompt";
      EXPECT_GT(between, 0) << job.what << ": the job loop polls between commands";
    }
  }

  // Data for the jobs: NUMBER values in lines of five, then END DATA.
  static std::vector<std::string> data(int number) {
    std::vector<std::string> lines{"BEGIN DATA."};
    std::string line;
    for (int k = 1; k <= number; ++k) {
      line += std::to_string(k) + " ";
      if (k % 5 == 0 || k == number) {
        lines.push_back(line);
        line.clear();
      }
    }
    lines.push_back("END DATA");
    return lines;
  }

  static std::vector<Job> jobs() {
    std::vector<std::string> file = {"DATA LIST FREE / X."};
    for (const std::string& line : data(4)) file.push_back(line);
    std::vector<std::string> long_file = {"DATA LIST FREE / X."};
    // More than 20 cases: the poll of a later case and the case counter's
    // own poll are reached too.
    for (const std::string& line : data(22)) long_file.push_back(line);
    const std::vector<std::string> check = {"DUMP.", "COMPUTE Z = X + 10.", "EXECUTE.", "DUMP."};
    std::vector<std::string> new_data = {"DATA LIST FREE / A B."};
    for (const std::string& line : data(6)) new_data.push_back(line);
    // After in-line data given up, the next in-line data are read in full.
    std::vector<std::string> later_data = {"DUMP.", "DATA LIST FREE / Z."};
    for (const std::string& line : data(3)) later_data.push_back(line);
    later_data.push_back("DUMP.");
    // The session's first pass, a DUMP that reads the in-line data after it
    // (in a session the data may follow a procedure at once): however far
    // it got, the next pass finds every case or none (more than 20 cases:
    // the case counter polls too).
    std::vector<std::string> first_pass = {"DATA LIST FREE / X.", "DUMP."};
    for (int k = 1; k <= 40; ++k) first_pass.push_back(std::to_string(k));
    first_pass.push_back("END DATA.");
    return {
        {"the first pass, a DUMP of in-line data", {}, first_pass, {"DUMP."}, false},
        {"EXECUTE with a pending COMPUTE", file, {"COMPUTE Y = X * 2.", "EXECUTE."}, check},
        {"DUMP 3 with a pending COMPUTE", file, {"COMPUTE Y = X * 2.", "DUMP 3."}, check},
        {"SELECT IF with LAG", long_file, {"COMPUTE L = LAG(X).", "SELECT IF (X > 3).", "EXECUTE."}, check},
        {"in-line data", {}, new_data, later_data, false},
        // The pass rewrites the file with X and Y; T lasts the one procedure.
        {"TEMPORARY after a permanent COMPUTE", file,
         {"COMPUTE Y = X * 2.", "TEMPORARY.", "COMPUTE T = Y + 1.", "EXECUTE."}, check},
    };
  }

  // The sessions leave their blocks as they ended; the tests after these
  // find the blocks as they were.
  testing::SavedRunTimeBlocks saved_;
};

TEST_F(InterruptedPass, AnInterruptAtEveryPollLeavesTheLastCompletedPass) {
  for (const Job& job : jobs()) sweep(job, Fault::kInterrupt);
}

TEST_F(InterruptedPass, AFailedWorkFileCallLeavesTheLastCompletedPass) {
  for (const Job& job : jobs()) sweep(job, Fault::kRecordCall);
}

}  // namespace
}  // namespace zevo::casepass
