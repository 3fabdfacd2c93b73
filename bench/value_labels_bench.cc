// ADD VALUE LABELS in a whole attached session of the scripted front end: a
// variable holding N labels (the even values) gets N more (the odd values),
// so that every new label falls between two old ones and the merge walks
// both lists whole. Only the ADD command is timed, from the get of its first
// line to the get after its last; the items are the labels added, so the
// rate reads as time per label, which is to stay flat from 1,000 to 10,000.
// The run checks that the listing then shows all 2N labels.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"

namespace {

// The lines of COMMAND over VARIABLE with the labels of values FIRST,
// FIRST + 2, ...: N of them, four to a line (a line holds 80 characters).
std::vector<std::string> label_lines(const std::string& command, std::int32_t first, std::int32_t n) {
  std::vector<std::string> lines = {command + " V"};
  for (std::int32_t k = 0; k < n; ++k) {
    if (k % 4 == 0) lines.emplace_back(" ");
    const std::int32_t value = first + 2 * k;
    const std::string number = std::to_string(value);
    lines.back().append(" ").append(number).append(" 'v").append(number).append("'");
  }
  lines.back() += ".";
  return lines;
}

void AddValueLabels(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  char pattern[] = "/tmp/zevo-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  setenv("ZEVOTMP", dir.c_str(), 1);
  std::vector<std::string> lines = {"DATA LIST FREE / V."};
  const std::vector<std::string> old = label_lines("VALUE LABELS", 0, n);
  lines.insert(lines.end(), old.begin(), old.end());
  const std::size_t first_add = lines.size();
  const std::vector<std::string> added = label_lines("ADD VALUE LABELS", 1, n);
  lines.insert(lines.end(), added.begin(), added.end());
  const std::size_t after_add = lines.size();
  lines.emplace_back("DISPLAY DICTIONARY.");

  for (auto _ : state) {
    zevo::frontend::ScriptedFrontEnd fe;
    for (const std::string& line : lines) fe.queue_line(line);
    std::size_t read = 0;
    std::chrono::steady_clock::time_point start, stop;
    fe.on_get = [&](std::int32_t type) {
      if (type != IPCT_LINE) return;
      if (read == first_add) start = std::chrono::steady_clock::now();
      if (read == after_add) stop = std::chrono::steady_clock::now();
      ++read;
    };
    fe.run("-s8m");
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    // Every label is listed once, at column 20: the old and the new.
    bool warned = false;
    std::int32_t listed = 0;
    for (const auto& m : fe.messages) {
      if (m.type != IPCT_CONSOLE) continue;
      const std::string_view text = m.text();
      warned = warned || text.find("Warning #") != std::string_view::npos;
      listed += text.size() > 20 && text.substr(19, 1) == "v";
    }
    if (warned || listed != 2 * n) state.SkipWithError("ADD VALUE LABELS did not run cleanly");
  }
  state.SetItemsProcessed(state.iterations() * n);
  unsetenv("ZEVOTMP");
  std::filesystem::remove_all(dir);
}
BENCHMARK(AddValueLabels)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
