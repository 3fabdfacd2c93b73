// Files a user named, given up in whole sessions of the scripted front end:
// SAVE, XSAVE and WRITE over an existing file, with an interrupt or a stop
// request at every poll in turn, and a failed write or flush of the file at
// every call in turn. Each run must leave the file either as it was before
// the command or whole (as a run without the fault writes it), nothing
// beside it and no private directory; the session goes on after an
// interrupt or a failed write and ends in order after a stop; the command
// is reported failed exactly when the file was not written, and the
// listing never says a file was not written that was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/program_test_support.h"
#include "engine/files/binary_records.h"
#include "engine/files/file_handles.h"
#include "engine/files/file_layer_test_support.h"
#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"

namespace zevo::casepass {
namespace {

using frontend::Message;
using frontend::ScriptedFrontEnd;

enum class Fault { kNone, kInterrupt, kStop, kFileCall };

struct Job {
  const char* what;
  std::vector<std::string> tried;  // "@" stands for the quoted target
  bool system_file;                // the target is a system file (its header has a time stamp)
};

struct Outcome {
  bool hit = false;
  bool failed = false;       // the front end was told a command of TRIED failed
  bool not_written = false;  // the listing says a file was not written
  bool write_reported = false;
  bool ended = false;        // the last message is the end of the session
  bool fatal = false;
  std::int32_t line_gets = 0;
  std::string file;          // the target's bytes afterwards
  std::vector<std::string> left;  // entries of the folder but the target and the private one
  bool scratch_left = false;
};

class InterruptedOutput : public testing::ScratchDirectoryTest {
 protected:
  InterruptedOutput() : ScratchDirectoryTest("scratch") {}
  void TearDown() override {
    files::set_record_fault_hook({});
    ScratchDirectoryTest::TearDown();
  }

  static constexpr const char* kOld = "the old file\n";

  std::string target() const { return path("t.out"); }
  std::string read_target() const {
    std::ifstream in(target(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  std::vector<std::string> lines(const Job& job) const {
    std::vector<std::string> out = {"DATA LIST FREE / X.", "BEGIN DATA."};
    // More than 20 cases: the case counter's polls are reached too.
    std::string line;
    for (int k = 1; k <= 24; ++k) {
      line += std::to_string(k) + " ";
      if (k % 6 == 0) {
        out.push_back(line);
        line.clear();
      }
    }
    out.push_back("END DATA.");
    out.push_back("EXECUTE.");
    for (std::string command : job.tried) {
      const std::size_t at = command.find('@');
      if (at != std::string::npos) command.replace(at, 1, "'" + target() + "'");
      out.push_back(command);
    }
    out.push_back("DISPLAY.");
    return out;
  }

  // Runs the job with FAULT at its N-th chance, from the first line of
  // TRIED until the line after it is asked for.
  Outcome run(const Job& job, Fault fault, int n) {
    std::ofstream(target(), std::ios::binary) << kOld;
    ScriptedFrontEnd fe;
    const std::vector<std::string> all = lines(job);
    for (const std::string& line : all) fe.queue_line(line);
    const auto tried_from = static_cast<std::int32_t>(all.size() - job.tried.size());
    const auto check_from = static_cast<std::int32_t>(all.size());
    Outcome result;
    bool armed = false;
    int chances = 0;
    auto take_chance = [&] {
      if (!armed || result.hit || ++chances != n) return false;
      result.hit = true;
      return true;
    };
    fe.on_get = [&](std::int32_t type) {
      if (type == IPCT_LINE) {
        ++result.line_gets;
        if (result.line_gets == tried_from) armed = true;
        if (result.line_gets == check_from) armed = false;
      }
      const bool asked = (fault == Fault::kInterrupt && type == IPCT_ATTN) ||
                         (fault == Fault::kStop && type == IPCT_STOP);
      if (asked && take_chance()) fe.queue_answer(type, {0, {}});
    };
    fe.on_put = [&](const Message& m) {
      if (m.type == IPCT_SYNC) fe.queue_answer(IPCT_SYNCACK, {0, {}});
      if (m.type == IPCT_FAILED && armed) result.failed = true;
      if (m.type == IPCT_CONSOLE) {
        const std::string_view text = m.text();
        if (text.starts_with(">Note # 1291")) result.not_written = true;
        if (text.starts_with(">Error # 1209") || text.starts_with(">Error # 1276"))
          result.write_reported = true;
      }
    };
    if (fault == Fault::kFileCall) {
      files::set_record_fault_hook([&](files::RecordCall call, std::int32_t handle) {
        if (handle == CMNSYS.INHDL || handle == CMNSYS.OUTHDL || call == files::RecordCall::kRead) return 0;
        return take_chance() ? ENOSPC : 0;
      });
    }
    fe.run();
    files::set_record_fault_hook({});
    result.ended = !fe.messages.empty() && fe.messages.back().type == IPCT_END;
    for (const Message& m : fe.messages) result.fatal = result.fatal || m.type == IPCT_FATAL;
    result.file = read_target();
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string leaf = entry.path().filename();
      if (leaf != "t.out" && leaf != "scratch") result.left.push_back(leaf);
    }
    result.scratch_left = !std::filesystem::is_empty(path("scratch"));
    return result;
  }

  // The bytes of a system file but its header's creation date and time.
  static std::string unstamped(std::string bytes, bool system_file) {
    constexpr std::size_t kStamp = 92, kStampEnd = 109;
    if (system_file && bytes.size() >= kStampEnd)
      std::fill(bytes.begin() + kStamp, bytes.begin() + kStampEnd, ' ');
    return bytes;
  }

  void sweep(const Job& job, Fault fault) {
    const Outcome clean = run(job, Fault::kNone, 0);
    ASSERT_TRUE(clean.ended) << job.what;
    ASSERT_FALSE(clean.failed) << job.what;
    ASSERT_NE(clean.file, kOld) << job.what << ": the command under test writes nothing";
    const std::string whole = unstamped(clean.file, job.system_file);
    const auto total_lines = static_cast<std::int32_t>(lines(job).size());
    int old_files = 0;
    for (int n = 1; !::testing::Test::HasFailure(); ++n) {
      const Outcome r = run(job, fault, n);
      const std::string at = std::string(job.what) + ", chance " + std::to_string(n);
      EXPECT_TRUE(r.ended) << at;
      EXPECT_FALSE(r.fatal) << at;
      EXPECT_FALSE(r.scratch_left) << at << ": scratch files were left";
      EXPECT_TRUE(r.left.empty()) << at << ": left beside the file: " << r.left.front();
      const bool old = r.file == kOld;
      EXPECT_TRUE(old || unstamped(r.file, job.system_file) == whole)
          << at << ": the file is neither old nor whole";
      if (!r.hit) break;
      if (old) ++old_files;
      // The listing never says that a file which was written was not.
      if (r.not_written) {
        EXPECT_TRUE(old) << at;
      }
      if (fault == Fault::kStop) {
        // The session stopped at once or after the command: it read no
        // command after the stop.
        EXPECT_LE(r.line_gets, total_lines + 1) << at;
        continue;
      }
      EXPECT_GT(r.line_gets, total_lines) << at << ": the session went on";
      // Told failed exactly when the file stayed as it was.
      EXPECT_EQ(r.failed, old) << at;
      if (fault == Fault::kFileCall) {
        EXPECT_TRUE(old) << at;
        EXPECT_TRUE(r.write_reported) << at << ": the failed call is reported";
        EXPECT_TRUE(r.not_written) << at << ": the listing says the file was not written";
      }
    }
    EXPECT_GT(old_files, 0) << job.what << ": no fault kept the old file";
  }

  static std::vector<Job> jobs() {
    return {
        {"SAVE", {"SAVE OUTFILE=@."}, true},
        {"SAVE with a pending COMPUTE", {"COMPUTE Y = X * 2.", "SAVE OUTFILE=@ /UNCOMPRESSED."}, true},
        {"XSAVE then EXECUTE", {"XSAVE OUTFILE=@.", "EXECUTE."}, true},
        {"WRITE then EXECUTE", {"WRITE OUTFILE=@ / X (F4.0).", "EXECUTE."}, false},
    };
  }

  testing::SavedRunTimeBlocks saved_;
};

TEST_F(InterruptedOutput, AnInterruptAtEveryPollLeavesTheFileOldOrWhole) {
  for (const Job& job : jobs()) sweep(job, Fault::kInterrupt);
}

TEST_F(InterruptedOutput, AStopAtEveryPollLeavesTheFileOldOrWhole) {
  for (const Job& job : jobs()) sweep(job, Fault::kStop);
}

TEST_F(InterruptedOutput, AFailedWriteAtEveryCallLeavesTheOldFile) {
  for (const Job& job : jobs()) {
    if (job.system_file) sweep(job, Fault::kFileCall);
  }
}

}  // namespace
}  // namespace zevo::casepass
