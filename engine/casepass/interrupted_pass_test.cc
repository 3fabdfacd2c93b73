// Passes given up in whole sessions of the scripted front end: for a few
// jobs, an interrupt at every poll in turn, and a failed read, write or
// flush of the work files (and of the files a merge or GET reads) at every
// call in turn, from the moment the job's command is read until the next
// command is asked for. Each run must go on to its later commands, find the
// working file as its last completed pass left it, the files the user named
// as they were, and leave no scratch file behind and no file beside the
// user's; the sanitizers of the test build end the run on any bad read. The
// sweep stops at the first run that no fault reached. A batch job of GET
// and merges is swept the same way with a stop at every poll: it ends in
// order, at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/program_test_support.h"
#include "engine/dictionary/earlier_product_fixtures.h"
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
  // TRIED reads files of the user's (GET, merges): their reads fail too.
  bool reads_user_files = false;
  // TRIED is a merge over the engine's own work file: a hit after it made
  // the new file returns to the old file, which stays to be returned to:
  // the file SETUP and then KEPT leave (KEPT, a pass TRIED runs first).
  bool keeps_old_file = false;
  std::vector<std::string> kept = {};
};

std::vector<std::string> join(std::initializer_list<const std::vector<std::string>*> parts) {
  std::vector<std::string> out;
  for (const auto* part : parts) out.insert(out.end(), part->begin(), part->end());
  return out;
}

// kRecordCall: a call on a work file, or a case read of a user's file in a
// pass; kDictionaryRead: a read of a user's file outside a pass (a GET
// reading its dictionary).
enum class Fault { kNone, kInterrupt, kRecordCall, kDictionaryRead };

struct Outcome {
  bool hit = false;             // the fault was injected
  bool dropped = false;         // an interrupt at the main prompt, which drops it
  bool after_a_pass = false;    // a pass of TRIED had replaced the working file when it failed
  bool discarded = false;       // TRIED had defined a new file (a merge, a data definition) since its last pass
  std::vector<std::string> checked;  // the listing of CHECK, headers and empty lines left out
  std::vector<std::string> window;   // every console line while TRIED ran
  bool failed = false;               // TRIED told the front end it failed
  std::vector<Message> messages;
  std::int32_t line_gets = 0;
  bool scratch_left = false;
  std::vector<std::string> strays;   // files left beside the user's
  bool user_files_changed = false;   // a file that TRIED only reads was changed
};

bool is_header(const std::string& line) { return line.find("ZEVO for MS WINDOWS") != std::string::npos; }
bool is_empty(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

// The files of the user's folder DIR but its scratch folder, with their bytes.
std::map<std::string, std::string> folder_files(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename() == "scratch") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

class InterruptedPass : public testing::ScratchDirectoryTest {
 protected:
  // The session's private directory in "scratch", apart from the user's files.
  InterruptedPass() : ScratchDirectoryTest("scratch") {}

  void TearDown() override {
    files::set_record_fault_hook({});
    ScratchDirectoryTest::TearDown();
  }

  // Runs FIRST, then TRIED with FAULT at its N-th chance, then CHECK.
  Outcome run(const std::vector<std::string>& first, const std::vector<std::string>& tried,
              const std::vector<std::string>& check, Fault fault, int n, bool reads_user_files = false) {
    ScriptedFrontEnd fe;
    for (const std::string& line : join({&first, &tried, &check})) fe.queue_line(line);
    const auto tried_from = static_cast<std::int32_t>(first.size()) + 1;
    const auto check_from = tried_from + static_cast<std::int32_t>(tried.size());
    Outcome result;
    bool armed = false;
    bool synced = false, new_file = false;
    std::int32_t last_notice = 0;
    int chances = 0;
    std::size_t window_from = 0, check_at = 0;
    std::map<std::string, std::string> user_files;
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
          user_files = folder_files(dir);
        }
        if (result.line_gets == check_from) {
          armed = false;
          check_at = fe.messages.size();
          // TRIED wrote nothing under the user's names and nothing beside them.
          const auto now = folder_files(dir);
          for (const auto& [name, bytes] : now)
            if (!user_files.contains(name)) result.strays.push_back(name);
          for (const auto& [name, bytes] : user_files)
            if (!now.contains(name) || now.at(name) != bytes) result.user_files_changed = true;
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
        if (armed && !result.failed) {
          synced = true;
          new_file = false;
        }
        fe.queue_answer(IPCT_SYNCACK, {0, {}});
      }
      // The listing is held back while an interrupt is pending, and a pass
      // may end before the interrupt is acted on: what counts is whether a
      // pass had completed when the command failed, and whether a new file
      // was defined after it.
      // A new file defined discards the working file; the notice right
      // after a swap (GET's) announces the file the swap made active.
      if (m.type == IPCT_NEWFILE && armed && !result.failed && last_notice != IPCT_SYNC) new_file = true;
      if (m.type != IPCT_CONSOLE) last_notice = m.type;
      if (m.type == IPCT_FAILED && armed && !result.failed) {
        result.failed = true;
        result.after_a_pass = synced && !new_file;
        result.discarded = new_file;
      }
    };
    if (fault == Fault::kRecordCall || fault == Fault::kDictionaryRead) {
      files::set_record_fault_hook([&](files::RecordCall call, std::int32_t handle) {
        const bool work_file = handle == CMNSYS.INHDL || handle == CMNSYS.OUTHDL;
        const bool user_file = reads_user_files && call == files::RecordCall::kRead && !work_file;
        const bool in_pass = static_cast<bool>(CMNOBV.PASOPN);
        const bool target = fault == Fault::kRecordCall ? work_file || (user_file && in_pass) : user_file && !in_pass;
        if (!target || !take_chance()) return 0;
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
    result.scratch_left = !std::filesystem::is_empty(path("scratch"));
    return result;
  }

  // Sweeps FAULT over every chance of JOB in turn.
  void sweep(const Job& job, Fault fault) {
    const std::vector<std::string> none;
    const Outcome before = run(job.before_is_setup ? job.setup : none, none, job.check, Fault::kNone, 0);
    const Outcome after = run(job.setup, job.tried, job.check, Fault::kNone, 0);
    // What a failure leaves after TRIED defined a new file (a merge, a data
    // definition) and before its first pass completed: no working file.
    const Outcome nothing = run(none, none, job.check, Fault::kNone, 0);
    const Outcome old_file = job.keeps_old_file ? run(job.setup, job.kept, job.check, Fault::kNone, 0) : nothing;
    ASSERT_TRUE(after.strays.empty()) << job.what << ": " << after.strays.front();
    ASSERT_FALSE(before.checked.empty()) << job.what;
    ASSERT_NE(before.checked, after.checked) << job.what << ": the command under test changes nothing";
    const auto total_lines = static_cast<std::int32_t>(job.setup.size() + job.tried.size() + job.check.size());
    int hits = 0, dropped = 0, between = 0;
    // The first failing chance says enough; the rest would repeat it.
    for (int n = 1; !::testing::Test::HasFailure(); ++n) {
      const Outcome r = run(job.setup, job.tried, job.check, fault, n, job.reads_user_files);
      const std::string at = std::string(job.what) + ", chance " + std::to_string(n);
      EXPECT_FALSE(r.scratch_left) << at << ": scratch files were left";
      EXPECT_TRUE(r.strays.empty()) << at << ": left " << (r.strays.empty() ? "" : r.strays.front());
      EXPECT_FALSE(r.user_files_changed) << at << ": a file the command only reads was changed";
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
      const Outcome& expected = r.after_a_pass ? after : r.discarded ? old_file : before;
      EXPECT_EQ(r.checked, expected.checked)
          << at << (r.after_a_pass ? " (after a completed pass)" : r.discarded ? " (after a new file)" : "");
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

  // The user's two system files: M holds X and A for keys 1, 3 .. 43 of X
  // (A = X + 1), O holds X and B for keys 3, 6 .. 66 (B = X * 10): more
  // than 20 cases each, so that a merge's pass reaches the case counter's
  // poll too.
  std::vector<std::string> saved_files() const {
    std::vector<std::string> lines = {"DATA LIST FREE / X A."};
    for (const std::string& line : data(44)) lines.push_back(line);
    lines.push_back("SAVE OUTFILE='" + path("m.sys") + "'.");
    lines.push_back("DATA LIST FREE / X B.");
    lines.push_back("BEGIN DATA.");
    for (int k = 1; k <= 22; ++k) lines.push_back(std::to_string(3 * k) + " " + std::to_string(30 * k));
    lines.push_back("END DATA");
    lines.push_back("SAVE OUTFILE='" + path("o.sys") + "'.");
    return lines;
  }

  // The earlier product's data file E, beside them: X and C for keys 2, 4
  // .. 36 of X (C = X + 50).
  void write_earlier_file() const {
    using namespace dict::testing;
    std::vector<std::vector<int>> codes;
    for (int k = 1; k <= 18; ++k) codes.push_back({105 + 2 * k, 155 + 2 * k});
    std::ofstream(path("e.dat"), std::ios::binary)
        << data_file({{"X", 5, 8, 2}, {"C", 5, 8, 2}}, "", cases_stream(codes, {}), 18);
  }

  std::vector<Job> merge_jobs() const {
    write_earlier_file();
    const std::string m = "'" + path("m.sys") + "'", o = "'" + path("o.sys") + "'", e = "'" + path("e.dat") + "'";
    const std::vector<std::string> files = saved_files();
    std::vector<std::string> after_get = files;
    after_get.push_back("GET FILE=" + m + ".");
    const std::vector<std::string> check = {"DUMP.", "COMPUTE Z = X + 10.", "EXECUTE.", "DUMP."};
    return {
        {"GET", files, {"GET FILE=" + m + ".", "DUMP 3."}, check, true, true},
        {"MATCH FILES FILE=* after GET", after_get, {"MATCH FILES FILE=*", "/FILE=" + o, "/BY X.", "EXECUTE."},
         check, true, true},
        {"ADD FILES of two files by X", files, {"ADD FILES FILE=" + m, "/FILE=" + o, "/BY X.", "EXECUTE."},
         check, true, true, true},
        {"MATCH FILES of two files side by side", files, {"MATCH FILES FILE=" + o, "/FILE=" + m + ".", "DUMP 5."},
         check, true, true, true},
        {"GET of the earlier product's file", files, {"GET FILE=" + e + ".", "DUMP 3."}, check, true, true},
        {"MATCH FILES of the earlier product's file by X", files,
         {"MATCH FILES FILE=" + e, "/FILE=" + m, "/BY X.", "EXECUTE."}, check, true, true, true},
        {"ADD FILES of the earlier product's file", files, {"ADD FILES FILE=" + m, "/FILE=" + e + ".", "EXECUTE."},
         check, true, true, true},
        // The COMPUTE runs in a pass of its own first, then the merge's pass.
        {"MATCH FILES FILE=* with a COMPUTE pending", after_get,
         {"COMPUTE Y = A * 3.", "MATCH FILES FILE=*", "/FILE=" + o, "/BY X.", "EXECUTE."}, check, true, true, true,
         {"COMPUTE Y = A * 3.", "EXECUTE."}},
    };
  }

  static std::vector<Job> jobs() {
    std::vector<std::string> file = {"DATA LIST FREE / X."};
    for (const std::string& line : data(4)) file.push_back(line);
    std::vector<std::string> long_file = {"DATA LIST FREE / X."};
    // More than 20 cases: the poll of a later case and the case counter's
    // own poll are reached too.
    for (const std::string& line : data(22)) long_file.push_back(line);
    const std::vector<std::string> check = {"DUMP.", "COMPUTE Z = X + 10.", "EXECUTE.", "DUMP."};
    std::vector<std::string> dated_file = long_file;
    dated_file.push_back("DATE YEAR 1990 MONTH 1 12.");
    std::vector<std::string> smoothed_file = dated_file;
    smoothed_file.push_back("EXSMOOTH X.");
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
        // The time-series pass writes the new file itself: dates, then
        // series with forecast cases, then series that replace old ones.
        {"DATE making date variables", long_file, {"DATE YEAR 1990 MONTH 1 12."}, check},
        {"EXSMOOTH with forecast cases", dated_file, {"PREDICT THRU 25.", "EXSMOOTH X."}, check},
        {"EXSMOOTH replacing its series", smoothed_file, {"EXSMOOTH X /ALPHA=0.5."}, check},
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

TEST_F(InterruptedPass, AnInterruptAtEveryPollOfAGetOrMergeLeavesTheLastCompletedPass) {
  for (const Job& job : merge_jobs()) sweep(job, Fault::kInterrupt);
}

TEST_F(InterruptedPass, AFailedReadOfAGetOrMergeLeavesTheLastCompletedPass) {
  for (const Job& job : merge_jobs()) sweep(job, Fault::kRecordCall);
}

// A failed read of a system file's dictionary refuses the GET or the merge
// by number, and the session goes on to its later commands.
TEST_F(InterruptedPass, AFailedDictionaryReadRefusesTheCommand) {
  for (const Job& job : merge_jobs()) {
    const auto total_lines = static_cast<std::int32_t>(job.setup.size() + job.tried.size() + job.check.size());
    int hits = 0;
    for (int n = 1; !::testing::Test::HasFailure(); ++n) {
      const Outcome r = run(job.setup, job.tried, job.check, Fault::kDictionaryRead, n, true);
      const std::string at = std::string(job.what) + ", read " + std::to_string(n);
      if (!r.hit) break;
      ++hits;
      for (const Message& m : r.messages) EXPECT_NE(m.type, IPCT_FATAL) << at << ": " << m.text();
      EXPECT_GT(r.line_gets, total_lines) << at << ": every command was read";
      EXPECT_TRUE(r.failed) << at;
      EXPECT_TRUE(std::any_of(r.window.begin(), r.window.end(),
                              [](const std::string& l) { return l.starts_with(">Error # 1209"); }))
          << at << ": the failed read is reported";
      EXPECT_FALSE(r.scratch_left) << at << ": scratch files were left";
      EXPECT_TRUE(r.strays.empty()) << at;
      EXPECT_FALSE(r.user_files_changed) << at;
    }
    EXPECT_GT(hits, 0) << job.what;
  }
}

// A batch job of GET and merges over the user's files, one of them after a
// pending COMPUTE: a stop at every poll
// in turn ends the session at that poll, and a failed read of a work file or
// of a user's file at every call in turn gives its command up with the
// error on the listing, whose end counts it. Either way the job ends in
// order: no catastrophic error, the user's files as they were, no scratch
// file left and nothing written beside the user's files but the listing.
class StoppedBatchJob : public InterruptedPass {
 protected:
  struct Run {
    bool hit = false;
    bool polled_after_stop = false;
    std::vector<Message> messages;
    std::string listing;
  };

  // Runs the job with FAULT at its N-th chance (a poll for kInterrupt,
  // which stands for a stop in batch; a record call for kRecordCall).
  Run run_job(Fault fault, int n) {
    ScriptedFrontEnd fe;
    Run result;
    int chances = 0;
    fe.on_get = [&](std::int32_t type) {
      if (type != IPCT_STOP) return;
      if (result.hit && fault == Fault::kInterrupt) result.polled_after_stop = true;
      if (fault == Fault::kInterrupt && !result.hit && ++chances == n) {
        result.hit = true;
        fe.queue_answer(IPCT_STOP, {0, {}});
      }
    };
    fe.on_put = [&](const Message& m) {
      if (m.type == IPCT_SYNC) fe.queue_answer(IPCT_SYNCACK, {0, {}});
    };
    if (fault == Fault::kRecordCall) {
      files::set_record_fault_hook([&](files::RecordCall call, std::int32_t handle) {
        const bool work_file = handle == CMNSYS.INHDL || handle == CMNSYS.OUTHDL;
        if (!(work_file || call == files::RecordCall::kRead) || result.hit || ++chances != n) return 0;
        result.hit = true;
        return call == files::RecordCall::kRead ? EIO : ENOSPC;
      });
    }
    const std::string options = "-nw -c" + path("job.zvs");
    fe.run(options.c_str());
    files::set_record_fault_hook({});
    result.messages = fe.messages;
    std::ifstream in(path("job.lst"), std::ios::binary);
    result.listing.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(path("job.lst"));
    return result;
  }

  void sweep_job(Fault fault) {
    // The user's files, from an unharmed attached session.
    ScriptedFrontEnd maker;
    maker.on_put = [&](const Message& m) {
      if (m.type == IPCT_SYNC) maker.queue_answer(IPCT_SYNCACK, {0, {}});
    };
    for (const std::string& line : saved_files()) maker.queue_line(line);
    maker.run();
    const std::string m = "'" + path("m.sys") + "'", o = "'" + path("o.sys") + "'";
    // A batch command starts in column 1 and ends in column 80: the long
    // names go on continuation lines of their own.
    // The COMPUTE pending before FILE=* runs in a pass of its own first.
    std::ofstream(path("job.zvs")) << "GET FILE=\n  " << m << ".\nCOMPUTE C = X * 2.\nMATCH FILES FILE=*\n  /FILE=\n  " << o
                                   << "\n  /BY X.\nDUMP 2.\nADD FILES FILE=\n  " << m << "\n  /FILE=\n  " << o
                                   << ".\nEXECUTE.\nDUMP 2.\n";
    const auto user_files = folder_files(dir);
    const Run clean = run_job(Fault::kNone, 0);
    ASSERT_NE(clean.listing.find(" 0 errors detected."), std::string::npos) << clean.listing;
    ASSERT_NE(clean.listing.find("End of dump"), std::string::npos) << clean.listing;
    int hits = 0;
    for (int n = 1; !::testing::Test::HasFailure(); ++n) {
      const Run r = run_job(fault, n);
      if (!r.hit) break;
      ++hits;
      const std::string at = std::string(fault == Fault::kInterrupt ? "stop at poll " : "failed call ") +
                             std::to_string(n);
      ASSERT_FALSE(r.messages.empty()) << at;
      EXPECT_EQ(r.messages.back().type, IPCT_END) << at;
      for (const Message& msg : r.messages) EXPECT_NE(msg.type, IPCT_FATAL) << at << ": " << msg.text();
      EXPECT_TRUE(std::filesystem::is_empty(path("scratch"))) << at << ": scratch files were left";
      EXPECT_EQ(folder_files(dir), user_files) << at << ": the user's folder changed";
      if (fault == Fault::kInterrupt) {
        EXPECT_FALSE(r.polled_after_stop) << at << ": the session went on after the stop";
      } else {
        const bool reported = r.listing.find(">Error # 1209") != std::string::npos ||
                              r.listing.find(">Error # 1276") != std::string::npos;
        EXPECT_TRUE(reported) << at << ": the failed call is reported\n" << r.listing;
        EXPECT_EQ(r.listing.find(" 0 errors detected."), std::string::npos) << at << ": the job claims no errors";
        EXPECT_NE(r.listing.find("End of job."), std::string::npos) << at << ": the job ended in order";
      }
    }
    EXPECT_GT(hits, 1) << "the faults reached the job";
  }
};

TEST_F(StoppedBatchJob, AStopAtEveryPollEndsTheJobInOrder) { sweep_job(Fault::kInterrupt); }

TEST_F(StoppedBatchJob, AFailedReadAtEveryCallEndsTheJobInOrder) { sweep_job(Fault::kRecordCall); }

}  // namespace
}  // namespace zevo::casepass
