// The editor's random access to a compressed work file of 10^6 cases of 20
// values, written by the engine in a session of this process (SET COMPRESS
// ON, an input program, EXECUTE) and copied aside when the editor's view
// opened on it. The first jump (a fresh source: case 1, then case 900,000)
// is to stay within 1.5 times a plain sequential decode of the first
// 900,000 cases of the same file; each of the jump's 1,000 neighbours
// (500 before and 500 after) under 20 microseconds.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dataeditor/editor_instance.h"
#include "dataeditor/matrix/data_matrix.h"
#include "dataeditor/manager/data_manager.h"
#include "frontend/editor/editor_front_end.h"
#include "frontend/editor/editor_resources.h"
#include "frontend/editor/editor_script.h"
#include "frontend/front_end_texts.h"
#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevolink/zevolink.h"
#include "zevo/frontend_link.h"

namespace {

namespace fdm = zevo::grid::manager;

// The jump leaves 100,000 cases behind it, so the 500 neighbours after it exist.
constexpr std::int64_t kCases = 1000000;
constexpr std::int32_t kValues = 20;
constexpr std::int64_t kJump = 900000;

// Watches the requests for command lines and hands the editor's view to the hook once, at the
// first such request where the view holds all the cases. Every request still goes on to the base
// class.
class CopyingFrontEnd : public zevo::editor::EditorFrontEnd {
 public:
  CopyingFrontEnd(std::FILE* out, std::function<void(fdm::DataView*)> hook)
      : EditorFrontEnd(nullptr, false, out, out), hook_(std::move(hook)) {}
  std::int32_t get(std::int32_t type, std::span<std::uint8_t> buffer, std::int32_t& length,
                   std::int32_t& extra) override {
    if (type == IPCT_LINE && hook_) {
      fdm::DataView* view = zevo::grid::matrix::the_view();
      int status = 0;
      // A view may exist before the data does, hence the tests of its source and count. The
      // exchange empties hook_ before the call, so neither a later request nor one made from
      // within the hook copies the file again.
      if (view && view->source && fdm::fdm_case_count(view, status) >= kCases) std::exchange(hook_, nullptr)(view);
    }
    return EditorFrontEnd::get(type, buffer, length, extra);
  }

 private:
  std::function<void(fdm::DataView*)> hook_;
};

// Runs a whole engine session in its constructor and keeps what the benchmarks need of it: a copy
// of the work file, its description and the missing value.
struct WorkFile {
  std::string dir;
  fdm::WorkFileDescription description;
  double sysmis = 0;
  WorkFile() {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/zevo-fdm-bench-XXXXXX";
    dir = mkdtemp(pattern);
    // Set before the toolkit and the session start, so that they find it in the environment.
    setenv("ZEVOTMP", dir.c_str(), 1);
    tk_start("headless");
    zevo::editor::register_resources();
    zevo::link::reset();
    zevo::link::keep_settings_in_memory();
    std::FILE* out = std::fopen("/dev/null", "w");
    {
      // The inner block destroys the script and the front end, which writes to out, before out is
      // closed. The hook runs inside run_session, while the locals it captures by reference are
      // alive.
      CopyingFrontEnd fe(out, [&](fdm::DataView* view) {
        description = view->source->description();
        // Only the name changes; the other fields, data_start among them, hold for the copy
        // because it is byte for byte the same file.
        description.name = dir + "/work.bin";
        std::filesystem::copy_file(view->source->name(), description.name);
        sysmis = fdm::fdm_sysmis;
      });
      // The literals 1000000 and 20 must agree with kCases and kValues: with fewer cases the hook
      // would not fire and the description would stay empty. For #I = 7 and K = 3 the value is 21
      // / 4 = 5.25.
      std::vector<std::string> lines = {"> SET COMPRESS ON.", "> INPUT PROGRAM.", "> LOOP #I = 1 TO 1000000.",
                                        "> DO REPEAT V = V1 TO V20 / K = 1 TO 20.",
                                        "> COMPUTE V = MOD(#I * K, 1000) / 4.", "> END REPEAT.", "> END CASE.",
                                        "> END LOOP.", "> END FILE.", "> END INPUT PROGRAM.", "> EXECUTE.",
                                        "> SHOW N."};
      zevo::editor::Script script(fe, "bench.zes", lines);
      fe.set_script(&script);
      fe.open_window(640, 480);
      fe.run_session(nullptr, zevo::frontend::kFrontEndVersion, "zevo", zevo::frontend::front_end_texts());
    }
    std::fclose(out);
    // Puts back the value seen while the view was open, whatever the end of the session did to the
    // global.
    fdm::fdm_sysmis = sysmis;
  }
  ~WorkFile() { std::filesystem::remove_all(dir); }
};

// The first benchmark to ask pays for the session; each asks before its loop, so it is not timed.
const WorkFile& work_file() {
  static const WorkFile w;
  return w;
}

void SequentialDecode(benchmark::State& state) {
  const WorkFile& w = work_file();
  std::vector<std::uint64_t> values(kValues);
  std::uint64_t sysmis;
  // The decoder takes the missing value as a 64-bit pattern, so the bits are copied, not
  // converted.
  std::memcpy(&sysmis, &w.sysmis, 8);
  for (auto _ : state) {
    std::FILE* f = std::fopen(w.description.name.c_str(), "rb");
    // Must come before the first read of the stream; the library then reads through a buffer of
    // 4,096 bytes.
    std::setvbuf(f, nullptr, _IOFBF, 4096);
    fdm::CaseStream s;
    fdm::cmp_stream_init(f, w.description.data_start, sysmis, s, 0);
    // Decodes up to and including the case FirstJump asks for, 18 million values in all, without a
    // seek.
    for (std::int64_t c = 0; c < kJump; ++c) {
      if (fdm::cmp_case_decode(s, values.data(), kValues) != 0) state.SkipWithError("decode failed");
      benchmark::DoNotOptimize(values.data());
    }
    std::fclose(f);
  }
}
BENCHMARK(SequentialDecode)->Unit(benchmark::kMillisecond)->Iterations(5);

void FirstJump(benchmark::State& state) {
  const WorkFile& w = work_file();
  double value = 0;
  for (auto _ : state) {
    int status = 0;
    // A new view in each iteration, so that no position or case kept by an earlier one shortens
    // the jump.
    fdm::DataView* view = fdm::fdm_open(&w.description, status);
    if (!view || !view->source) state.SkipWithError("no view");
    if (fdm::fdm_get(view, 1, 1, 8, &value) != 0 || fdm::fdm_get(view, kJump, 1, 8, &value) != 0)
      state.SkipWithError("read failed");
    benchmark::DoNotOptimize(value);
    // Only opening and the two reads are timed, not closing.
    state.PauseTiming();
    fdm::fdm_close(view);
    state.ResumeTiming();
  }
}
BENCHMARK(FirstJump)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each neighbour of the jump, 500 before and 500 after, in the order a
// grid scrolling up and then down would ask; time per case.
void Neighbours(benchmark::State& state) {
  const WorkFile& w = work_file();
  int status = 0;
  fdm::DataView* view = fdm::fdm_open(&w.description, status);
  double value = 0;
  // The same two reads as in FirstJump, made before the loop so that the jump itself is not
  // charged to the neighbours.
  fdm::fdm_get(view, 1, 1, 8, &value);
  fdm::fdm_get(view, kJump, 1, 8, &value);
  // Runs on over all iterations, since the counter below is set against their total time: 1,000
  // reads in 5 ms show as 5e-6 seconds.
  std::int64_t reads = 0;
  for (auto _ : state) {
    // Cases 899,999 down to 899,500.
    for (std::int64_t d = 1; d <= 500; ++d, ++reads)
      if (fdm::fdm_get(view, kJump - d, 1, 8, &value) != 0) state.SkipWithError("read failed");
    // Cases 900,001 up to 900,500.
    for (std::int64_t d = 1; d <= 500; ++d, ++reads)
      if (fdm::fdm_get(view, kJump + d, 1, 8, &value) != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(value);
  }
  // Seconds per neighbour read.
  state.counters["per_case"] =
      benchmark::Counter(static_cast<double>(reads), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  fdm::fdm_close(view);
}
// The time column is for an iteration of 1,000 reads, so 5,000 microseconds there mean 5 per case.
BENCHMARK(Neighbours)->Unit(benchmark::kMicrosecond);

}  // namespace
