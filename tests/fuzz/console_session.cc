// The console session harness: each input becomes a batch job written to a
// command file of the private job directory and run with "-nw -c", or an
// attached session fed the text line by line as `zevo` feeds standard input.
// The engine keeps its state in the global blocks and sets them afresh at
// each entry, so one process runs session after session; the replay of the
// corpus runs every input twice to hold that.
#include "tests/fuzz/console_session.h"

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string_view>

#include "frontend/console_front_end.h"
#include "frontend/front_end_texts.h"
#include "tests/fuzz/fuzz_input.h"
#include "zevo/frontend_link.h"

namespace zevo::fuzz {
namespace {

namespace fs = std::filesystem;

struct Harness {
  fs::path root;
  fs::path scratch;  // ZEVOTMP: the sessions' private directories go here
  fs::path jobs;     // batch command files, their listings and the files jobs write; the working directory
  std::FILE* out = nullptr;
  std::FILE* err = nullptr;
  std::set<int> known_catastrophic;
  bool show = false;
};

Harness harness;

void remove_root() {
  std::error_code ignored;
  if (!harness.root.empty()) fs::remove_all(harness.root, ignored);
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "zevo-fuzz: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// A listing or work file that grows past the file-size limit of the run:
// the writer's stack says which pass does not end.
void on_file_too_large(int) {
  static const char text[] = "zevo-fuzz: a file passed the size limit: a pass without end?\n";
  [[maybe_unused]] ssize_t n = write(STDERR_FILENO, text, sizeof text - 1);
  std::abort();
}

std::set<int> numbers_in(const char* text) {
  std::set<int> numbers;
  if (!text) return numbers;
  for (const char* p = text; *p;) {
    char* end = nullptr;
    const long n = std::strtol(p, &end, 10);
    if (end == p) {
      ++p;
    } else {
      numbers.insert(static_cast<int>(n));
      p = end;
    }
  }
  return numbers;
}

int open_descriptors() {
  int n = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++n;
    closedir(dir);
  }
  return n;
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

std::string masked(std::string text) {
  for (char& c : text) {
    if (c >= '0' && c <= '9') c = '#';
  }
  return text;
}

// The console front end as `zevo` has it, watching what the engine sends.
class WatchedFrontEnd : public frontend::ConsoleFrontEnd {
 public:
  WatchedFrontEnd(std::istream* input, bool keep_transcript)
      : ConsoleFrontEnd(input, false, harness.out, harness.err), keep_(keep_transcript) {}

  std::int32_t put(const frontend::Message& message) override {
    if (message.type == IPCT_CONSOLE || message.type == IPCT_NOTE ||
        message.type == IPCT_ECHO) {
      watch(message.text());
    }
    return ConsoleFrontEnd::put(message);
  }

  std::string transcript;

 private:
  void watch(std::string_view line) {
    // Without its message file no session starts, and every input would
    // "pass" having run nothing: stop the whole run at once instead.
    if (line.starts_with("The ZEVO error message text file cannot be accessed."))
      fail("the engine found no message file ZEVO.ERR, so no session can start");
    bytes_ += line.size() + 1;
    if (bytes_ > kOutputLimit) fail("the console output passed the limit: a pass without end?");
    if (keep_) {
      transcript.append(line);
      transcript += '\n';
    }
    recent_.emplace_back(line);
    if (recent_.size() > 12) recent_.pop_front();
    constexpr std::string_view kError = ">Error # ";
    if (line.substr(0, kError.size()) == kError) {
      last_error_ = std::atoi(std::string(line.substr(kError.size(), 8)).c_str());
    }
    // The reporter's own line, not the same words echoed from the job's text.
    if (line.starts_with(">This is an error from which ZEVO cannot recover.") &&
        !harness.known_catastrophic.contains(last_error_)) {
      std::string what = "catastrophic error " + std::to_string(last_error_) + "; the console showed:";
      for (const std::string& l : recent_) what += "\n  " + l;
      fail(what);
    }
  }

  bool keep_;
  std::size_t bytes_ = 0;
  int last_error_ = 0;
  std::deque<std::string> recent_;
};

// Quotes VALUE for a start option, a quote inside doubled.
std::string quoted(const std::string& value) {
  std::string out = "'";
  for (char c : value) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

std::string file_contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

void prepare_harness() {
  const char* base = std::getenv("ZEVO_FUZZ_DIR");
  if (!base || !*base) base = std::getenv("TMPDIR");
  if (!base || !*base) base = "/tmp";
  std::error_code ignored;
  fs::create_directories(base, ignored);
  std::string pattern = std::string(base) + "/zevo-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) fail("cannot make a private directory under " + std::string(base));
  harness.root = pattern;
  harness.scratch = harness.root / "scratch";
  harness.jobs = harness.root / "jobs";
  fs::create_directory(harness.scratch);
  fs::create_directory(harness.jobs);
  std::atexit(remove_root);
  // Files a job names by a relative path land beside its command file and
  // go with it after the session, not in the directory the fuzzer ran from.
  fs::current_path(harness.jobs);
  setenv("ZEVOTMP", harness.scratch.c_str(), 1);

  harness.show = std::getenv("ZEVO_FUZZ_SHOW") != nullptr;
  harness.out = harness.show ? stdout : std::fopen("/dev/null", "w");
  harness.err = harness.show ? stderr : harness.out;
  harness.known_catastrophic = numbers_in(std::getenv("ZEVO_FUZZ_KNOWN"));

  struct sigaction action {};
  action.sa_handler = on_file_too_large;
  sigemptyset(&action.sa_mask);
  sigaction(SIGXFSZ, &action, nullptr);
}

std::string run_console_session(std::span<const std::uint8_t> input, bool keep_transcript) {
  const FuzzJob job = decode_fuzz_input(input);
  const int descriptors = open_descriptors();
  frontend::ConsoleFrontEnd::interrupt_requested = false;
  frontend::ConsoleFrontEnd::stop_requested = false;

  std::string options = job.options;
  const fs::path command_file = harness.jobs / "job.zvs";
  const fs::path listing_file = harness.jobs / "job.lst";
  if (job.batch) {
    std::ofstream(command_file, std::ios::binary) << job.text;
    options = "-nw -c" + quoted(command_file) + (options.empty() ? "" : " " + options);
  }

  rlimit file_size{};
  getrlimit(RLIMIT_FSIZE, &file_size);
  rlimit bounded = file_size;
  bounded.rlim_cur = std::min<rlim_t>(file_size.rlim_max, kOutputLimit);
  setrlimit(RLIMIT_FSIZE, &bounded);

  std::istringstream lines(job.batch ? std::string() : job.text);
  WatchedFrontEnd front_end(&lines, keep_transcript);
  front_end.run_session(options.empty() ? nullptr : options.c_str(), frontend::kFrontEndVersion,
                        "zevo", frontend::front_end_texts());
  std::fflush(harness.out);
  setrlimit(RLIMIT_FSIZE, &file_size);

  std::string transcript = std::move(front_end.transcript);
  if (job.batch && (keep_transcript || harness.show)) {
    const std::string listing = file_contents(listing_file);
    if (keep_transcript) transcript += listing;
    if (harness.show) std::fwrite(listing.data(), 1, listing.size(), stdout);
  }

  if (const auto left = entries(harness.scratch); !left.empty()) {
    std::string what = "the session left scratch files:";
    for (const std::string& name : left) what += " " + name;
    fail(what);
  }
  for (const auto& entry : fs::directory_iterator(harness.jobs)) fs::remove_all(entry.path());
  if (const int now = open_descriptors(); now != descriptors) {
    fail("the session left " + std::to_string(now - descriptors) + " file descriptors open");
  }
  return keep_transcript ? masked(std::move(transcript)) : std::string();
}

}  // namespace zevo::fuzz
