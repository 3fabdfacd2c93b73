// The time-series pass (TGOBIN .. TGOBWC) and the case-pass interface of
// procedure libraries (DATINI .. DATEND) over it and the plain pass. Every
// case, rejected ones too, goes through the projection map to the output
// work file; the new file and its dictionary are installed only when the
// whole pass was written, so a refused or failed pass changes nothing.
#include "engine/timeseries/series_pass.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/data_pass.h"
#include "engine/files/binary_records.h"
#include "engine/kernel/session_record.h"
#include "engine/kernel/time_series_hooks.h"
#include "engine/timeseries/time_series.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"
#include "zevo/errors.h"
#include "zevo/files.h"
#include "zevo/session.h"
#include "zevo/transform.h"
#include "zevo/workspace.h"

namespace zevo::ts {
namespace {

constexpr std::int32_t kSeriesUnderTemporary = 562, kNoBufferSpace = 563, kNothingKept = 564,
                       kNoMapSpace = 565, kReadWithoutPass = 566, kAddOutsideGroupEnd = 567,
                       kEndWithoutPass = 568, kWeightLost = 569, kSplitLost = 570, kStartedTwice = 572;
constexpr std::int32_t kUseReentered = 15365;
constexpr char kNoName[] = " NO NAME";

bool refused() { return CMNGLB.NOPASS || CMNGLB.NOTIME; }
bool writes_file() { return CMNTGO.SERIES_WRITE || CMNTGO.DROPPED_VARS; }

double* case_vector(std::int32_t* w) { return reinterpret_cast<double*>(w) + (std::int64_t{CMNGLB.CASVEC} - 1); }

std::int32_t slots_of(std::int32_t width) { return width > 0 ? (width + 7) / 8 : 1; }

void give_back(std::int32_t& index, std::int32_t elsize, std::int32_t count, std::int32_t* w) {
  std::int32_t unit = elsize;
  if (index > 0 && count > 0) FREMEM(&index, &unit, &elsize, &count, w);
  index = 0;
}

// The forecast template of the group that ended: the new group's first
// case is held in the buffer; the vector keeps only the split values of the
// old group (and weight 1).
void make_forecast_template(std::int32_t* w) {
  double* cases = case_vector(w);
  double* buffer = reinterpret_cast<double*>(w) + (std::int64_t{CMNTGO.BUF_INDEX} - 1);
  std::memcpy(buffer, cases, static_cast<std::size_t>(CMNTGO.BUF_SLOTS) * 8);
  DICGNV(w);
  const std::int32_t entries = CMNDIC.HANDLE != 0 ? CMNDIC.NENTRY : 0;
  for (std::int32_t n = 1; n <= entries && n <= CMNTGO.BUF_SLOTS; ++n) {
    DICGET(&n, w);
    if (CMNDIC.WIDTH == 0)
      cases[n - 1] = CMNGLB.SYSMIS;
    else
      std::memset(&cases[n - 1], ' ', 8);
  }
  for (std::int32_t i = 0; i < std::clamp(CMNGLB.NSPLIT, 0, 8); ++i)
    if (CMNGLB.SPLVAR[i] >= 1 && CMNGLB.SPLVAR[i] <= CMNTGO.BUF_SLOTS) cases[CMNGLB.SPLVAR[i] - 1] = CMNGLB.SPLVAL[i];
  if (CMNGLB.WGTVAR >= 1 && CMNGLB.WGTVAR <= CMNTGO.BUF_SLOTS) cases[CMNGLB.WGTVAR - 1] = 1.0;
}

// A work file the layer cannot write gives the pass up: the failure is
// reported with the layer's status and the working file and dictionary go
// back to the last completed pass (RESTRT does not return).
void give_up(std::int32_t* w, std::int32_t status) {
  CMNTGO.WRITE_FAILED = 1;
  CMNTGO.TS_PASS_ACTIVE = 0;
  std::int32_t number = status, kind = 2, level = -4;
  ERROR(&number, &kind, &level);
  RESTRT(w);
}

// One record through the map; a file the layer cannot write gives the pass
// up as the plain pass does: the working file and dictionary go back to
// the last completed pass and the session goes on.
void write_through_map(std::int32_t* w) {
  std::int32_t status = 0;
  const std::int32_t* map = w + (CMNTGO.MAP_INDEX - 1);
  if (!write_record(case_vector(w), map, CMNTGO.MAP_RUNS, CMNSYS.OUTHDL, CMNSYS.CMPOUT ? 1 : 0, status)) {
    give_up(w, status);
  }
  ++CMNTGO.RECORDS_OUT;
}

std::string name_of(const char* field) {
  std::string s(field, 8);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::int32_t find_name(const std::string& name, std::int32_t* w) {
  std::int32_t num = 0;
  char field[8];
  std::memset(field, ' ', 8);
  std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), 8));
  DICSCH(&num, field, 8, w);
  return num;
}

// The dictionary without the " NO NAME" variables, last first so that the
// numbers of those before stay right.
void drop_unnamed_variables(std::int32_t* w) {
  DICGNV(w);
  std::int32_t entries = CMNDIC.HANDLE != 0 ? CMNDIC.NENTRY : 0;
  for (std::int32_t n = entries; n >= 1; --n) {
    DICGET(&n, w);
    if (CMNDIC.WIDTH < 0 || std::memcmp(CMADIC.NAME, kNoName, 8) != 0) continue;
    std::int32_t last = n + slots_of(CMNDIC.WIDTH) - 1;
    last = std::min(last, entries);
    std::int32_t first = n;
    DICDEL(&first, &last, w);
    DICGNV(w);
    entries = CMNDIC.NENTRY;
  }
}

void install_new_file(std::int32_t* w) {
  // What the case pass refers to by number, by name.
  std::vector<std::string> split_names;
  std::string weight, filter, committed_filter;
  auto name_at = [&](std::int32_t n) {
    if (n < 1) return std::string();
    DICGET(&n, w);
    return name_of(CMADIC.NAME);
  };
  DICGNV(w);
  weight = name_at(CMNGLB.WGTVAR);
  filter = name_at(CMNOBV.PASFLT);
  committed_filter = name_at(CMNOBV.PRMFLT);
  for (std::int32_t i = 0; i < std::clamp(CMNGLB.NSPLIT, 0, 8); ++i) {
    std::int32_t n = CMNGLB.SPLVAR[i];
    if (n < 1) continue;
    DICGET(&n, w);
    if (CMNDIC.WIDTH >= 0) split_names.push_back(name_of(CMADIC.NAME));
  }
  CMNOBV.PASFLT = CMNOBV.PRMFLT = 0;
  if (CMNTGO.DROPPED_VARS) drop_unnamed_variables(w);
  int32_t dictionary = CMNDIC.HANDLE, file = 0, mode = 0, count = CMNTGO.RECORDS_OUT;
  uint8_t compressed = CMNSYS.CMPOUT ? 1 : 0, notify = 1;
  char date[9], time[8], label[64];
  std::memcpy(date, CMAFIL.DATE, 9);
  std::memcpy(time, CMAFIL.TIME, 8);
  std::memcpy(label, CMAFIL.LABEL, 64);
  OBNEWF(w, &dictionary, &file, &mode, &compressed, &count, &notify);
  std::memcpy(CMAFIL.DATE, date, 9);
  std::memcpy(CMAFIL.TIME, time, 8);
  std::memcpy(CMAFIL.LABEL, label, 64);
  CMXTIM.DROP_DATES = 0;
  CMNOBV.WRKCHG.set(true);

  // Found again by name: the weight must be numeric, a filter quietly
  // goes when it is no longer a numeric variable.
  auto numeric = [&](const std::string& name) {
    if (name.empty()) return std::int32_t{0};
    const std::int32_t n = find_name(name, w);
    return n > 0 && CMNDIC.WIDTH == 0 ? n : 0;
  };
  CMNGLB.WGTVAR = CMNGLB.WGTCOM = numeric(weight);
  if (!weight.empty() && CMNGLB.WGTVAR == 0) report(kWeightLost, 1, 2);
  CMNOBV.PASFLT = numeric(filter);
  CMNOBV.PRMFLT = numeric(committed_filter);
  const bool use_set = CMNTIM.USE_START_SET || CMNTIM.USE_END_SET;
  CMNOBV.DATFLT.set(use_set);
  CMNGLB.FLTDAT.set(CMNOBV.PASFLT != 0 || use_set);
  std::int32_t nsplit = 0;
  std::int32_t vars[8];
  bool lost = false;
  for (const std::string& name : split_names) {
    const std::int32_t n = find_name(name, w);
    if (n <= 0) {
      lost = true;
      break;
    }
    for (std::int32_t s = 0; s < slots_of(CMNDIC.WIDTH); ++s) {
      if (nsplit == 8) {
        lost = true;
        break;
      }
      vars[nsplit++] = n + s;
    }
  }
  if (lost) {
    report(kSplitLost, 1, 2);
    nsplit = 0;
  }
  CMNGLB.NSPLIT = CMNGLB.NSPLCM = nsplit;
  for (std::int32_t i = 0; i < 8; ++i) CMNGLB.SPLVAR[i] = CMNGLB.SPLCOM[i] = i < nsplit ? vars[i] : 0;
}

// Each dropped variable's number and old name: three cells per entry.
constexpr std::int32_t kNameCells = 3;

void forget_dropped_names(std::int32_t* w) {
  give_back(CMNTGO.NAMES_INDEX, 4, kNameCells * CMNTGO.NAMES_COUNT, w);
  CMNTGO.NAMES_COUNT = 0;
}

void restore_dropped_names(std::int32_t* w) {
  for (std::int32_t i = 0; i < CMNTGO.NAMES_COUNT && CMNTGO.NAMES_INDEX != 0; ++i) {
    const std::int32_t* entry = w + (CMNTGO.NAMES_INDEX - 1) + kNameCells * i;
    std::int32_t n = entry[0], expected = 0;
    DICGET(&n, w);
    if (std::memcmp(CMADIC.NAME, kNoName, 8) != 0) continue;
    std::memcpy(CMADIC.NAME, entry + 1, 8);
    DICPUT(&n, &expected, w);
  }
  forget_dropped_names(w);
}

}  // namespace

void remember_dropped_name(std::int32_t varno, const char* name, std::int32_t* w) {
  std::int32_t index = 0, unit = 4, count = kNameCells * (CMNTGO.NAMES_COUNT + 1), size = 4;
  // Without room the name cannot be given back; the variable still goes
  // when the pass installs its file.
  if (QNOMEM(&index, &unit, &count, &size, w)) return;
  if (CMNTGO.NAMES_INDEX != 0)
    std::memcpy(w + (index - 1), w + (CMNTGO.NAMES_INDEX - 1),
                static_cast<std::size_t>(kNameCells * CMNTGO.NAMES_COUNT) * 4);
  std::int32_t* entry = w + (index - 1) + kNameCells * CMNTGO.NAMES_COUNT;
  entry[0] = varno;
  std::memcpy(entry + 1, name, 8);
  give_back(CMNTGO.NAMES_INDEX, 4, kNameCells * CMNTGO.NAMES_COUNT, w);
  CMNTGO.NAMES_INDEX = index;
  ++CMNTGO.NAMES_COUNT;
}

void prepare_series_pass(std::int32_t* w) {
  OBINIT(w);
  forget_dropped_names(w);
  CMNTGO.SERIES_WRITE = CMNTGO.DROPPED_VARS = CMNTGO.TS_PASS_ACTIVE = CMNTGO.TS_PASS_STARTED = 0;
  CMNTGO.MAP_CELLS = CMNTGO.BUF_SLOTS = CMNTGO.RECORDS_OUT = CMNTGO.MAP_RUNS = CMNTGO.KEPT_SLOTS = 0;
  CMNTGO.MAP_INDEX = CMNTGO.BUF_INDEX = 0;
  CMNTGO.CASE_READ = CMNTGO.OUTPUT_OPEN = CMNTGO.WRITE_FAILED = 0;
}

void start_series_pass(std::int32_t* w) {
  if (refused()) {
    CMNTGO.TS_PASS_ACTIVE = 1;
    return;
  }
  if (CMNTGO.TS_PASS_STARTED) {
    CMNTGO.TS_PASS_ACTIVE = 1;
    report(kStartedTwice, 2, 5);
    return;
  }
  // A series switch or dropped variables under TEMPORARY or a model program
  // would make the temporary cases the file: refused before anything is
  // opened, and the session goes on.
  if (writes_file() && (CMNOBV.TEMPON || CMNOBV.MODLON)) {
    report(kSeriesUnderTemporary, 2, 3);
    CMNTGO.TS_PASS_ACTIVE = 1;
    return;
  }
  // The plain pass plans its cases at its start: it must know that this
  // pass takes every case and runs the date step itself.
  CMNTGO.TS_PASS_ACTIVE = 1;
  OBPINI(w);
  if (refused()) return;
  std::int32_t late_error = 0;
  if (writes_file()) {
    if (!CMNOBV.REBLD) {
      CMNIO.KIND = 2;
      CMNIO.LRECL = 0;
      CMNIO.ASA = 0;
      CMNIO.MODE = 0;
      CMNIO.SCRTCH = 0;
      std::int32_t handle = CMNSYS.OUTHDL, mode = 2, rc = 0;
      FOPEN2(&handle, &mode, &rc);
      if (rc != 0) {
        std::int32_t level = 3;
        FIOER1(&handle, &rc, &level);
        CMNTGO.TS_PASS_ACTIVE = 1;
        return;
      }
      CMNTGO.OUTPUT_OPEN = 1;
    }
    CMNTGO.RECORDS_OUT = 0;
    CMNOBV.REBLD.set(false);
    DICGNV(w);
    const std::int32_t entries = CMNDIC.HANDLE != 0 ? CMNDIC.NENTRY : 0;
    if (CMNTGO.SERIES_WRITE) {
      CMNTGO.BUF_SLOTS = std::max(CMNOBV.NVSLOT, entries);
      std::int32_t unit = 8, count = CMNTGO.BUF_SLOTS, size = 8;
      if (count > 0 && QNOMEM(&CMNTGO.BUF_INDEX, &unit, &count, &size, w)) late_error = kNoBufferSpace;
    }
    std::int32_t runs = 0, kept = 0;
    projection_map(w, nullptr, runs, kept);
    if (late_error == 0 && kept == 0) late_error = kNothingKept;
    if (late_error == 0) {
      CMNTGO.MAP_RUNS = runs;
      CMNTGO.KEPT_SLOTS = kept;
      CMNTGO.MAP_CELLS = 3 * runs;
      std::int32_t unit = 4, count = CMNTGO.MAP_CELLS, size = 4;
      if (QNOMEM(&CMNTGO.MAP_INDEX, &unit, &count, &size, w))
        late_error = kNoMapSpace;
      else
        projection_map(w, w + (CMNTGO.MAP_INDEX - 1), runs, kept);
    }
    CMNTGO.TS_PASS_STARTED = 1;
  }
  CMNTGO.TS_PASS_ACTIVE = 1;
  if (late_error != 0) report(late_error, 2, 4);
}

void projection_map(std::int32_t* w, std::int32_t* map, std::int32_t& runs, std::int32_t& kept) {
  const bool counting = runs == 0;
  DICGNV(w);
  const std::int32_t entries = CMNDIC.HANDLE != 0 ? CMNDIC.NENTRY : 0;
  std::int32_t slot = 0, dropped = 0, nruns = 0, open_first = 0, open_out = 0;
  auto close_run = [&](std::int32_t end_slot) {
    if (open_first == 0) return;
    if (!counting) {
      map[3 * nruns] = open_first;
      map[3 * nruns + 1] = open_out;
      map[3 * nruns + 2] = end_slot - open_first + 1;
    }
    ++nruns;
    open_first = 0;
  };
  for (std::int32_t n = 1; n <= entries; ++n) {
    DICGET(&n, w);
    if (CMNDIC.WIDTH < 0) continue;
    const std::int32_t width = slots_of(CMNDIC.WIDTH);
    if (std::memcmp(CMADIC.NAME, kNoName, 8) == 0) {
      close_run(slot);
      dropped += width;
    } else if (open_first == 0) {
      open_first = slot + 1;
      open_out = slot + 1 - dropped;
    }
    slot += width;
  }
  close_run(slot);
  if (counting) {
    runs = nruns;
    kept = slot - dropped;
  }
}

bool write_record(const double* cases, const std::int32_t* map, std::int32_t runs, std::int32_t handle,
                  std::int32_t compress, std::int32_t& status) {
  std::uint8_t packed = compress ? 1 : 0;
  for (std::int32_t r = 0; r < runs; ++r) {
    std::int32_t count = map[3 * r + 2], size = 8;
    const double* run = cases + (map[3 * r] - 1);
    // A plain record whose run fits the buffer is copied in line, as the
    // plain pass writes its cases.
    if (!packed && files::write_buffered_case(handle, run, static_cast<std::size_t>(count) * 8)) continue;
    status = FBWRTR(&handle, run, &count, &size, &packed);
    if (status != 0) return false;
  }
  status = 0;
  return true;
}

namespace {

// The read half of TGOBSV: the next case, from the plain pass's quick steps
// where they serve, and the forecast template when it starts a new group.
void read_next_case(std::int32_t* w) {
  files::FileInfoBlock* in = nullptr;
  if (casepass::ready_cases(w, in) > 0)
    casepass::take_ready_case(w, *in, kernel::session().pass_plan);
  else
    OBSERV(w);
  CMNTGO.CASE_READ = 1;
  if (CMNGLB.NEWSPL && !CMNGLB.ENDDAT && CMNTGO.SERIES_WRITE && CMNTGO.BUF_INDEX != 0) make_forecast_template(w);
}

// TGOBSD's steps after the case was read: the weight and filter tests
// (a case they reject is written and the next read), then the date step.
void deliver_read_case(std::int32_t* w) {
  for (;;) {
    if (CMNGLB.NOPASS || CMNGLB.ENDDAT || CMNGLB.NEWSPL) break;
    const double* cases = case_vector(w);
    bool reject = false;
    if (CMNGLB.WGTVAR != 0) {
      double value = cases[CMNGLB.WGTVAR - 1];
      std::int32_t var = CMNGLB.WGTVAR;
      std::uint8_t sysonly = 0;
      reject = value <= 0.0 || QAMISS(&value, &var, &sysonly, w);
    }
    if (!reject && CMNGLB.FLTDAT && CMNOBV.PASFLT != 0) {
      double value = cases[CMNOBV.PASFLT - 1];
      std::int32_t var = CMNOBV.PASFLT;
      std::uint8_t sysonly = 0;
      reject = value == 0.0 || QAMISS(&value, &var, &sysonly, w);
    }
    if (!reject) break;
    write_and_read_case(w);
  }
  if (CMNGLB.NOPASS || CMNGLB.ENDDAT) return;
  // The plain pass leaves the date step to this pass while it runs; over a
  // plain pass its start turned the limits.
  const kernel::PassPlan& plan = kernel::session().pass_plan;
  if (plan.workspace == w)
    kernel::case_in_use_period(w, plan.date_step);
  else
    case_date_step(w);
  if (CMNTGT.USE_RESTART && !CMNTGT.USE_WARNED) {
    report(kUseReentered, 1, 2);
    CMNTGT.USE_WARNED = 1;
  }
}

// The batched road of TGOBSD: while the cases are usual ones (the plain
// pass reads them from the work file with nothing to run, no weight or
// filter variable tests them, the new file is not compressed, no group
// ends), a batch takes as many as both work files' buffers hold short of
// the next poll, with everything else tested, and the map read, once at
// its start. Each case of it writes the last one through the map into the
// output's buffer and copies the next from the input's, as the per-case
// road would; between its cases only the handles, buffer positions and
// the pass's end are tested, since the library may work on the files
// between its reads.
using SeriesBatch = kernel::PassPlan::SeriesBatch;

// The session record and the file layer, found once: every case of a batch
// reaches both, and their first-use guards cost more than the case's tests.
kernel::SessionRecord& batch_session = kernel::session();
files::FileLayerState& batch_layer = files::file_layer();

[[gnu::noinline]] bool start_batch(std::int32_t* w, SeriesBatch& b) {
  b = {};
  if (!CMNTGO.TS_PASS_ACTIVE || refused() || !CMNTGO.CASE_READ || CMNGLB.NEWSPL || CMNGLB.ENDDAT ||
      CMNGLB.WGTVAR != 0 || (CMNGLB.FLTDAT && CMNOBV.PASFLT != 0))
    return false;
  const bool write = writes_file() && CMNTGO.MAP_INDEX != 0;
  if (write && CMNSYS.CMPOUT) return false;
  files::FileInfoBlock* in = nullptr;
  std::int64_t n = casepass::ready_cases(w, in);
  if (n < 1) return false;
  files::FileInfoBlock* out = nullptr;
  if (write) {
    out = files::plain_case_block(CMNSYS.OUTHDL, files::kWriting);
    const std::int32_t* map = w + (CMNTGO.MAP_INDEX - 1);
    std::size_t bytes = 0;
    for (std::int32_t r = 0; r < CMNTGO.MAP_RUNS; ++r) bytes += static_cast<std::size_t>(map[3 * r + 2]) * 8;
    if (!out || bytes == 0) return false;
    const std::size_t size = out->buffer.size(), at = out->buf_cur;
    n = std::min<std::int64_t>(n, at < size ? static_cast<std::int64_t>((size - at) / bytes) : 0);
    if (n < 1) return false;
  }
  b = {in, out, in->buf_cur, out ? out->buf_cur : 0, n, CMNSYS.INHDL, out ? CMNSYS.OUTHDL : 0};
  if (out) {
    const std::int32_t* map = w + (CMNTGO.MAP_INDEX - 1);
    b.runs = CMNTGO.MAP_RUNS;
    for (std::int32_t r = 0; r < b.runs; ++r) {
      const std::size_t bytes = static_cast<std::size_t>(map[3 * r + 2]) * 8;
      if (r < 2) {
        b.run_from[r] = static_cast<std::size_t>(map[3 * r] - 1) * 8;
        b.run_bytes[r] = bytes;
      }
      b.bytes += bytes;
    }
  }
  return true;
}

// Whether the batch goes on: the handles still name its blocks, at the
// positions it left, and nothing ended or refused the pass.
[[gnu::always_inline]] inline bool batch_holds(const SeriesBatch& b, const files::FileLayerState& layer) {
  const auto* in = static_cast<const files::FileInfoBlock*>(b.in);
  if (CMNSYS.INHDL != b.in_handle || layer.handles[static_cast<std::size_t>(b.in_handle)].get() != in ||
      in->buf_cur != b.in_at)
    return false;
  if (const auto* out = static_cast<const files::FileInfoBlock*>(b.out)) {
    if (CMNSYS.OUTHDL != b.out_handle || layer.handles[static_cast<std::size_t>(b.out_handle)].get() != out ||
        out->buf_cur != b.out_at)
      return false;
  }
  return CMNTGO.TS_PASS_ACTIVE && !CMNGLB.NOPASS && !CMNGLB.NOTIME && !CMNGLB.NEWSPL && !CMNGLB.ENDDAT &&
         !layer.record_fault;
}

// The record's runs after the per-case road from run FROM on, when a
// yield let the front end run: that road looks the blocks up again.
[[gnu::noinline]] void finish_case_per_case(std::int32_t* w, const double* cases, const std::int32_t* map,
                                            std::int32_t from, std::int32_t runs) {
  std::int32_t status = 0;
  if (from < runs && !write_record(cases, map + 3 * from, runs - from, CMNSYS.OUTHDL, 0, status)) give_up(w, status);
  ++CMNTGO.RECORDS_OUT;
  read_next_case(w);
  deliver_read_case(w);
}

// The record's runs written one by one, as the per-case road counts them,
// when one of their writes is the file layer's call that yields; false
// when the rest of the case went the per-case way.
[[gnu::noinline]] bool write_runs_yielding(std::int32_t* w, files::FileInfoBlock& out, files::FileLayerState& layer,
                                           const double* cases, const std::int32_t* map, std::int32_t runs) {
  // The batch's start found room for the record: each run is counted as
  // its write would count it, then copied.
  std::byte* to = reinterpret_cast<std::byte*>(out.buffer.data()) + out.buf_cur;
  for (std::int32_t r = 0; r < runs; ++r) {
    const std::size_t bytes = static_cast<std::size_t>(map[3 * r + 2]) * 8;
    files::count_file_call(layer);
    files::copy_slots(to, cases + (map[3 * r] - 1), bytes);
    to += bytes;
    out.buf_cur += bytes;
    out.line_serial = 0;
    out.trunc_pending = true;
    if (layer.call_counter == 0 && layer.yield_ran) {
      finish_case_per_case(w, cases, map, r + 1, runs);
      return false;
    }
  }
  return true;
}

[[gnu::always_inline]] inline bool take_batched_case(kernel::PassPlan& plan, std::int32_t* w) {
  if (plan.workspace != w) [[unlikely]]
    return false;
  SeriesBatch& b = plan.series_batch;
  files::FileLayerState& layer = batch_layer;
  if ((b.left == 0 || !batch_holds(b, layer)) && !start_batch(w, b)) return false;
  --b.left;
  auto* in = static_cast<files::FileInfoBlock*>(const_cast<void*>(b.in));
  if (b.out) {
    auto* out = static_cast<files::FileInfoBlock*>(const_cast<void*>(b.out));
    const double* cases = case_vector(w);
    const std::int32_t runs = b.runs;
    if (layer.call_counter + runs < files::kCallsPerYield) [[likely]] {
      // No run's write is the file layer's call that yields: the record's
      // runs are counted together and copied (the batch's start found room).
      layer.call_counter += runs;
      std::byte* to = reinterpret_cast<std::byte*>(out->buffer.data()) + b.out_at;
      const auto* from = reinterpret_cast<const std::byte*>(cases);
      if (runs <= 2) [[likely]] {
        // The usual map: the kept variables and the new series.
        files::copy_slots(to, from + b.run_from[0], b.run_bytes[0]);
        if (runs == 2) files::copy_slots(to + b.run_bytes[0], from + b.run_from[1], b.run_bytes[1]);
      } else {
        const std::int32_t* map = w + (CMNTGO.MAP_INDEX - 1);
        for (std::int32_t r = 0; r < runs; ++r) {
          const std::size_t bytes = static_cast<std::size_t>(map[3 * r + 2]) * 8;
          files::copy_slots(to, cases + (map[3 * r] - 1), bytes);
          to += bytes;
        }
      }
      b.out_at = out->buf_cur = b.out_at + b.bytes;
      out->line_serial = 0;
      out->trunc_pending = true;
    } else {
      if (!write_runs_yielding(w, *out, layer, cases, w + (CMNTGO.MAP_INDEX - 1), runs)) {
        b.left = 0;
        return true;
      }
      b.out_at = out->buf_cur;
    }
    ++CMNTGO.RECORDS_OUT;
  }
  casepass::take_ready_case(w, *in, plan);
  b.in_at = in->buf_cur;
  CMNTGO.CASE_READ = 1;
  if (plan.date_step.ready) [[likely]]
    kernel::case_in_use_period(w, plan.date_step);
  else
    case_date_step(w);
  if (CMNTGT.USE_RESTART && !CMNTGT.USE_WARNED) [[unlikely]] {
    report(kUseReentered, 1, 2);
    CMNTGT.USE_WARNED = 1;
  }
  return true;
}

}  // namespace

void write_and_read_case(std::int32_t* w) {
  if (!CMNTGO.TS_PASS_ACTIVE || refused()) {
    report(kReadWithoutPass, 2, 5);
    return;
  }
  // After a group end the next read delivers the case the vector holds (or
  // the buffer held), which is written when it has been delivered: never
  // twice.
  if (CMNTGO.CASE_READ && writes_file() && CMNTGO.MAP_INDEX != 0) {
    if (CMNGLB.NEWSPL) {
      if (CMNTGO.SERIES_WRITE && CMNTGO.BUF_INDEX != 0) {
        const double* buffer = reinterpret_cast<const double*>(w) + (std::int64_t{CMNTGO.BUF_INDEX} - 1);
        std::memcpy(case_vector(w), buffer, static_cast<std::size_t>(CMNTGO.BUF_SLOTS) * 8);
      }
    } else {
      write_through_map(w);
    }
  }
  read_next_case(w);
}

void set_series_batches(bool on) { kernel::session().series_batches = on; }

namespace {

[[gnu::noinline]] void deliver_case_alone(std::int32_t* w) {
  write_and_read_case(w);
  deliver_read_case(w);
}

// TGOBSD in line for the pass's own reads: the batched road, else the
// per-case one out of line.
[[gnu::always_inline]] inline void deliver_case(std::int32_t* w) {
  if (batch_session.series_batches && take_batched_case(batch_session.pass_plan, w)) [[likely]]
    return;
  deliver_case_alone(w);
}

}  // namespace

void deliver_series_case(std::int32_t* w) { deliver_case(w); }

void write_added_case(std::int32_t* w) {
  if (!CMNTGO.SERIES_WRITE || !CMNGLB.NEWSPL || CMNTGO.MAP_INDEX == 0) {
    report(kAddOutsideGroupEnd, 2, 5);
    return;
  }
  write_through_map(w);
}

void end_series_pass(std::int32_t* w) {
  if (!CMNTGO.TS_PASS_ACTIVE) {
    report(kEndWithoutPass, 1, 5);
    return;
  }
  const bool ran = !refused() && CMNOBV.PASOPN;
  if (ran) {
    while (!CMNGLB.ENDDAT && !CMNGLB.NOPASS) write_and_read_case(w);
    OBPEND(w);
  }
  give_back(CMNTGO.BUF_INDEX, 8, CMNTGO.BUF_SLOTS, w);
  give_back(CMNTGO.MAP_INDEX, 4, CMNTGO.MAP_CELLS, w);
  if (writes_file()) {
    if (CMNTGO.OUTPUT_OPEN || ran) {
      std::int32_t handle = CMNSYS.OUTHDL;
      const std::int32_t status = ran ? FBFLSH(&handle) : 0;
      if (status != 0) give_up(w, status);
    }
    if (ran && !CMNGLB.NOPASS && CMNTGO.TS_PASS_STARTED) {
      install_new_file(w);
      forget_dropped_names(w);
    } else if (CMNTGO.DROPPED_VARS) {
      // Nothing is installed: the variables keep their names, so that the
      // dictionary still describes the working file.
      restore_dropped_names(w);
    }
  }
  CMNTGO.SERIES_WRITE = CMNTGO.DROPPED_VARS = CMNTGO.TS_PASS_ACTIVE = 0;
}

// The case-pass interface.

namespace {

constexpr std::int32_t kDone = 0, kAlreadyOpen = 2, kBadMode = 3, kRefusedBefore = 4, kFailed = 5,
                       kSeriesRefused = 6;

bool bad_mode(std::int32_t mode) { return mode != 1 && mode != 2; }

}  // namespace

std::int32_t pass_open(std::int32_t mode, std::int32_t& casevec, std::int32_t& nslots, std::int32_t* w) {
  if (casevec != 0) return kAlreadyOpen;
  nslots = 0;
  if (bad_mode(mode)) return kBadMode;
  if (CMNGLB.NOPASS) return kRefusedBefore;
  if (mode == 1)
    OBINIT(w);
  else
    prepare_series_pass(w);
  if (CMNGLB.NOPASS) return kFailed;
  casevec = CMNGLB.CASVEC;
  nslots = CMNOBV.NVSLOT;
  return kDone;
}

std::int32_t pass_rewind(std::int32_t mode, bool rewrite, bool series, std::int32_t addslots,
                         std::int32_t& nvars, std::int32_t* w) {
  if (bad_mode(mode)) return kBadMode;
  if (CMNGLB.NOPASS) return kRefusedBefore;
  // Only the time-series pass writes series back.
  if (series && mode == 1) return kSeriesRefused;
  DICGNV(w);
  nvars = CMNDIC.HANDLE != 0 ? CMNDIC.NENTRY : 0;
  CMNGLB.FORCRW.set(rewrite);
  CMNTGO.SERIES_WRITE = series ? 1 : 0;
  CMNGLB.NPCRT = addslots;
  if (mode == 1)
    OBPINI(w);
  else
    start_series_pass(w);
  return CMNGLB.NOPASS ? kFailed : kDone;
}

std::int32_t pass_next(std::int32_t mode, bool skipuse, double& weight, std::uint8_t& newsplit, std::uint8_t& eod,
                       std::int32_t* w) {
  newsplit = eod = 0;
  if (bad_mode(mode)) return kBadMode;
  if (CMNGLB.NOPASS) return kRefusedBefore;
  for (;;) {
    if (mode == 1)
      OBSERV(w);
    else
      deliver_case(w);
    if (CMNGLB.NOPASS) return kFailed;
    eod = CMNGLB.ENDDAT ? 1 : 0;
    if (eod) return kDone;
    newsplit = CMNGLB.NEWSPL ? 1 : 0;
    if (mode == 1 && newsplit) return kDone;
    if (mode == 2 && skipuse && !CMNTGT.IN_USE && !newsplit) continue;
    break;
  }
  weight = CMNGLB.CASWGT;
  return kDone;
}

std::int32_t pass_close(std::int32_t mode, std::int32_t* w) {
  if (bad_mode(mode)) return kBadMode;
  if (CMNGLB.NOPASS) {
    // A refused time-series pass still ends, so that the variables it was
    // to replace get their names back.
    if (mode == 2 && CMNTGO.TS_PASS_ACTIVE) end_series_pass(w);
    return kRefusedBefore;
  }
  if (mode == 1)
    OBPEND(w);
  else
    end_series_pass(w);
  return CMNGLB.NOPASS ? kFailed : kDone;
}

}  // namespace zevo::ts
