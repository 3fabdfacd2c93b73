// The editor's cases sent back to the engine: 10^5 cases of 100 values,
// every case changed by the editor (one value each, so that every case is
// read from the editor's temporary file), handed over by "_DEDATA." and
// read by a COMPUTE and EXECUTE, against GET FILE of the same cases as a compressed system
// file plus the same COMPUTE and EXECUTE, in one session of this process (target: within 2x).
// Each command is timed from the moment its line is handed to the engine to
// the engine's next request for a line. bench/editor_supply.sh runs it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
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
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kCases = 100000;

// Records when each line went to the engine; after the line "SHOW N." has
// gone once the editor changes every case at the next request.
class TimingFrontEnd : public zevo::editor::EditorFrontEnd {
 public:
  explicit TimingFrontEnd(std::FILE* out) : EditorFrontEnd(nullptr, false, out, out) {}
  std::int32_t get(std::int32_t type, std::span<std::uint8_t> buffer, std::int32_t& length,
                   std::int32_t& extra) override {
    if (type != IPCT_LINE) return EditorFrontEnd::get(type, buffer, length, extra);
    const Clock::time_point asked = Clock::now();
    if (!lines.empty() && lines.back().answered == Clock::time_point{}) lines.back().answered = asked;
    if (armed && !edited) {
      edited = true;
      fdm::DataView* view = zevo::grid::matrix::the_view();
      int status = 0;
      const std::int64_t n = view ? fdm::fdm_case_count(view, status) : 0;
      for (std::int64_t k = 1; k <= n; ++k) {
        const double v = static_cast<double>(k) + 0.5;
        if (fdm::fdm_put(view, k, 1, 8, &v) != 0) break;
        ++changed;
      }
    }
    const std::int32_t r = EditorFrontEnd::get(type, buffer, length, extra);
    if (r == 0) {
      lines.push_back({std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(length)),
                       Clock::now(), {}});
      if (lines.back().text == "SHOW N.") armed = true;
    }
    return r;
  }
  struct Line {
    std::string text;
    Clock::time_point handed, answered;
  };
  std::vector<Line> lines;
  bool armed = false, edited = false;
  std::int64_t changed = 0;
};

// Seconds from handing the line FIRST (from index FROM on) to the request
// after the line LAST that follows it.
double span(const std::vector<TimingFrontEnd::Line>& lines, const std::string& first, const std::string& last,
            std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i].text != first) continue;
    for (std::size_t j = i; j < lines.size(); ++j)
      if (lines[j].text == last && lines[j].answered != Clock::time_point{})
        return std::chrono::duration<double>(lines[j].answered - lines[i].handed).count();
  }
  return -1;
}

void SupplyAgainstGetFile(benchmark::State& state) {
  char pattern[] = "/tmp/zevo-supply-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  setenv("ZEVOTMP", dir.c_str(), 1);
  const std::string sav = dir + "/cases.sav";
  double dedata = 0, get_file = 0;
  std::int64_t changed = 0;
  for (auto _ : state) {
    tk_start("headless");
    zevo::editor::register_resources();
    zevo::link::reset();
    zevo::link::keep_settings_in_memory();
    std::FILE* out = std::fopen("/dev/null", "w");
    {
      TimingFrontEnd fe(out);
      std::vector<std::string> script = {
          "> SET COMPRESS ON.", "> INPUT PROGRAM.", "> LOOP #I = 1 TO 100000.",
          "> DO REPEAT V = V1 TO V100 / K = 1 TO 100.", "> COMPUTE V = MOD(#I * K, 1000) / 8.", "> END REPEAT.",
          "> END CASE.", "> END LOOP.", "> END FILE.", "> END INPUT PROGRAM.", "> EXECUTE.",
          "> SAVE OUTFILE='" + sav + "' /COMPRESSED.", "> GET FILE='" + sav + "'.", "> COMPUTE V2 = V2 + 1.", "> EXECUTE.",
          "> SHOW N.", "> COMPUTE V2 = V2 + 1.", "> EXECUTE.", "> SHOW N."};
      zevo::editor::Script s(fe, "bench.zes", script);
      fe.set_script(&s);
      fe.open_window(640, 480);
      fe.run_session(nullptr, zevo::frontend::kFrontEndVersion, "zevo", zevo::frontend::front_end_texts());
      get_file = span(fe.lines, "GET FILE='" + sav + "'.", "EXECUTE.");
      dedata = span(fe.lines, "_DEDATA.", "EXECUTE.");
      changed = fe.changed;
    }
    std::fclose(out);
    tk_stop();
    state.SetIterationTime(dedata);
  }
  std::filesystem::remove_all(dir);
  if (changed != kCases || dedata <= 0 || get_file <= 0) state.SkipWithError("the session did not run as planned");
  state.counters["dedata_s"] = dedata;
  state.counters["get_file_s"] = get_file;
  state.counters["ratio"] = dedata / get_file;
}
BENCHMARK(SupplyAgainstGetFile)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
