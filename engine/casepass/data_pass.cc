// The data pass (OBINIT, OBPINI, OBSERV, OBPEND): lays out the pass, reads
// each case from the work file or builds it with the input program, runs
// the program sections on it, writes it to the new work file when the file
// is rebuilt and delivers it with its weight. All state lives in CMNGLB,
// CMNOBV and CMNSYS; no case allocates anything.
#include "engine/casepass/data_pass.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "zevo/clock.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/executor.h"
#include "engine/casepass/split_file_heading.h"
#include "engine/casepass/pass_areas.h"
#include "engine/casepass/run_time_messages.h"
#include "engine/files/binary_records.h"
#include "engine/files/earlier_product_records.h"
#include "engine/files/file_handles.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/pass_plan.h"
#include "engine/kernel/session_record.h"
#include "engine/kernel/time_series_hooks.h"
#include "engine/memory/workspace.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"
#include "zevo/notices.h"
#include "zevo/parsing.h"
#include "zevo/session.h"
#include "zevo/transform.h"
#include "zevo/workspace.h"

namespace zevo::casepass {
namespace {

using kernel::PassPlan;

using blocks::kEndCaseSection;
using blocks::kEndFileSection;
using blocks::kMainSection;

constexpr std::int32_t kPassInitSection = 1;
constexpr std::int32_t kCaseInitSection = 5;
constexpr std::int32_t kEndPassSection = 6;
constexpr std::int32_t kTemporarySection = 12;

// Cases between two polls of the front end for an interrupt. A poll at
// every case would put front-end calls on the hot path (a sixth more time
// per case in the data pass benchmark); 1,024 cases of a work-file pass
// take well under a millisecond, so a pass still stops at once. An
// interrupt already collected (by the case counter's poll) is acted on at
// the next case.
constexpr std::int32_t kCasesPerPoll = 1 << 10;

// The first words of the commands that replace the active file.
constexpr std::array<std::string_view, 4> kReplacingCommands = {"FINISH  ", "GET     ", "DATA    ", "INPUT   "};

// A program section holds operations. Main, End Case and End File count
// only in the transformation pass: later passes read the rewritten file.
bool present(std::int32_t section) {
  if (CMNOBV.FSTBLK[section - 1] == 0) return false;
  if (section == kMainSection) return static_cast<bool>(CMNOBV.HASMAI);
  if (section == kEndCaseSection) return static_cast<bool>(CMNOBV.HASECS);
  if (section == kEndFileSection) return static_cast<bool>(CMNOBV.HASEFL);
  return true;
}

void run(std::int32_t* w, std::int32_t section) { execute_section(reinterpret_cast<std::byte*>(w), section); }

// The blocks of the input and output work files as a plain pass's copies
// found them (plain_case_block), kept from one case to the next while
// nothing can have worked on a file or let the front end run since: only
// the copies themselves (while their yields at the file layer's every tenth
// call find nothing to run), and sections that keep to the workspace.
// Anything else forgets them, and the next copy looks its block up again. The pass's start found the blocks plain; so the copy
// from a kept block is the copy read_buffered_case (write_buffered_case)
// would make.
struct PlainFiles {
  files::FileInfoBlock* in = nullptr;
  files::FileInfoBlock* out = nullptr;
  files::FileLayerState& layer = files::file_layer();
  void forget() { in = out = nullptr; }
};

// Main or End Case for a case: a plain pass laid the section out at its
// start.
template <bool kPlain>
[[gnu::always_inline]] inline void run_section(std::int32_t* w, const PassPlan& plan, const kernel::SectionFrame& frame, std::int32_t section,
                 PlainFiles& kept) {
  if constexpr (kPlain) {
    execute_frame(reinterpret_cast<std::byte*>(w), frame);
    if (!plan.sections_keep_files) kept.forget();
  } else {
    run(w, section);
  }
}

// Case Init runs for every case; its usual code, one list of cells to set
// missing, is set without a section run. A plain pass found that list at its
// start.
template <bool kPlain>
[[gnu::always_inline]] inline void run_case_init(std::int32_t* w, const PassPlan& plan) {
  auto* ws = reinterpret_cast<std::byte*>(w);
  if constexpr (kPlain) {
    if (plan.reset_first != 0) run_resolved_reset(ws, plan, CMNGLB.SYSMIS);
  } else if (CMNOBV.RUNCIN && !reset_plain_section(ws, kCaseInitSection)) {
    run(w, kCaseInitSection);
  }
}

bool starts_with(const char* field, std::size_t size, std::string_view word) {
  return size >= word.size() && std::string_view(field, word.size()) == word;
}

// The date filter runs the per-case date step while a USE or PREDICT
// limit is set; only a USE limit rejects cases.
void recompute_filters() {
  CMNOBV.DATFLT.set(CMNTIM.USE_START_SET != 0 || CMNTIM.USE_END_SET != 0 || CMNTIM.PRD_START_SET != 0 ||
                    CMNTIM.PRD_END_SET != 0);
  CMNGLB.FLTDAT.set(CMNOBV.PASFLT != 0 || CMNOBV.DATFLT);
}

// Value index of slot K of the case vector.
std::int64_t slot(std::int32_t k) { return std::int64_t{CMNGLB.CASVEC} + k - 1; }

std::byte* slot_bytes(std::int32_t* w, std::int32_t k) {
  return reinterpret_cast<std::byte*>(w) + (slot(k) - 1) * 8;
}

// Lays out the store for split values held whole: a string split variable
// longer than 8 characters is compared over its full width, so its slots are
// saved beside the 8-byte values of CMNGLB.SPLVAL.
void lay_out_split_store(std::int32_t* w) {
  CMNOBV.SPLSAV = 0;
  std::int32_t total = 0;
  for (std::int32_t i = 0; i < 8; ++i) CMNOBV.SPLSLT[i] = 0;
  for (std::int32_t i = 0; i < std::min(CMNGLB.NSPLIT, 8); ++i) {
    std::int32_t n = CMNGLB.SPLVAR[i];
    if (n < 1 || n > CMNDIC.NENTRY) continue;
    DICGET(&n, w);
    if (CMNDIC.WIDTH > 0) CMNOBV.SPLSLT[i] = (CMNDIC.WIDTH + 7) / 8;
    total += CMNOBV.SPLSLT[i];
  }
  if (total == 0) return;
  std::int32_t unit = 8, index = 0;
  if (QNOMEM(&index, &unit, &total, &unit, w) == 0) CMNOBV.SPLSAV = index;
}

void free_split_store(std::int32_t* w) {
  std::int32_t total = 0;
  for (const std::int32_t slots : CMNOBV.SPLSLT) total += slots;
  if (CMNOBV.SPLSAV > 0 && total > 0) {
    std::int32_t unit = 8, size = 8;
    FREMEM(&CMNOBV.SPLSAV, &unit, &size, &total, w);
  }
  CMNOBV.SPLSAV = 0;
  for (std::int32_t& slots : CMNOBV.SPLSLT) slots = 0;
}

// Visits each split variable with its first slot and, for a string, the
// place of its whole value in the split store (null for a numeric one).
template <typename Visit>
void for_each_split(std::int32_t* w, Visit visit) {
  std::int64_t saved = CMNOBV.SPLSAV;
  for (std::int32_t i = 0; i < std::min(CMNGLB.NSPLIT, 8); ++i) {
    const std::int32_t slots = CMNOBV.SPLSLT[i];
    std::byte* whole = slots > 0 && CMNOBV.SPLSAV > 0 ? reinterpret_cast<std::byte*>(w) + (saved - 1) * 8 : nullptr;
    if (!visit(i, CMNGLB.SPLVAR[i], slots, whole)) return;
    if (slots > 0) saved += slots;
  }
}

void save_split_values(std::int32_t* w) {
  for_each_split(w, [&](std::int32_t i, std::int32_t var, std::int32_t slots, std::byte* whole) {
    std::memcpy(&CMNGLB.SPLVAL[i], slot_bytes(w, var), 8);
    if (whole) std::memcpy(whole, slot_bytes(w, var), static_cast<std::size_t>(slots) * 8);
    return true;
  });
}

bool split_values_differ(std::int32_t* w) {
  bool differ = false;
  for_each_split(w, [&](std::int32_t i, std::int32_t var, std::int32_t slots, std::byte* whole) {
    if (whole) {
      differ = std::memcmp(whole, slot_bytes(w, var), static_cast<std::size_t>(slots) * 8) != 0;
    } else if (slots > 0) {
      differ = std::memcmp(&CMNGLB.SPLVAL[i], slot_bytes(w, var), 8) != 0;
    } else {
      double value;
      std::memcpy(&value, slot_bytes(w, var), 8);
      differ = value != CMNGLB.SPLVAL[i];
    }
    return !differ;
  });
  return differ;
}

// A work file that cannot be read or written gives the pass up: the error is
// reported with the file layer's status and the working state goes back to
// the last completed pass; the session goes on.
void give_up_pass(std::int32_t* w, std::int32_t status, std::int32_t kind) {
  kernel::report_error(status, kind, -4);
  RESTRT(w);
}

// Reads COUNT slots from the active input through the file layer's record
// routines (a compressed file, a file of the earlier product, or a case
// that is not whole in the buffer).
[[gnu::noinline]] bool read_slots_by_record(std::int32_t* w, std::int32_t first, std::int32_t count) {
  bool eof = false;
  const bool compressed = static_cast<bool>(CMNSYS.CMPWRK);
  // A file of the earlier product is read in place with its own case
  // reader, which drops the system values at the start of a case only.
  std::byte* into = slot_bytes(w, first);
  const std::int32_t status =
      !CMNSYS.PCFILE ? files::read_binary_reported(CMNSYS.INHDL, into, count, 8, compressed, eof)
      : first == 1   ? files::read_earlier_case_reported(CMNSYS.INHDL, into, count, 8, compressed, eof)
                     : files::read_earlier_rest_reported(CMNSYS.INHDL, into, first - 1, count, compressed, eof);
  if (status != 0) give_up_pass(w, status, 2);
  // The data end before the count the file's header gives: the cases read
  // are the file's, and the user is told how many are missing.
  if (eof && first == 1 && CMNOBV.CASLFT > 0) {
    const std::int32_t header_count = kernel::session().pass_plan.input_cases;
    if (header_count >= CMNOBV.CASLFT) report_short_file(header_count, header_count - CMNOBV.CASLFT);
  }
  return eof;
}

// Reads COUNT slots from the active input into the vector at slot FIRST:
// from slot 1 the next case, from a later slot the rest of the case being
// read; true at the end of the file. A plain case whole in the buffer is
// copied in line.
bool read_slots(std::int32_t* w, std::int32_t first, std::int32_t count) {
  if (count <= 0) return false;
  if (!CMNSYS.CMPWRK && !CMNSYS.PCFILE &&
      files::read_buffered_case(CMNSYS.INHDL, slot_bytes(w, first), static_cast<std::size_t>(count) * 8))
    return false;
  return read_slots_by_record(w, first, count);
}

// Writes COUNT slots from slot FIRST through the file layer's record
// routine (a compressed file, or a buffer without room for the case).
[[gnu::noinline]] void write_slots_by_record(std::int32_t* w, std::int32_t first, std::int32_t count) {
  std::int32_t handle = CMNSYS.OUTHDL, size = 8;
  std::uint8_t compressed = CMNSYS.CMPOUT ? 1 : 0;
  const std::int32_t status = FBWRTR(&handle, slot_bytes(w, first), &count, &size, &compressed);
  if (status != 0) give_up_pass(w, status, 2);
}

// Writes COUNT slots from slot FIRST as the next record of the output work
// file.
void write_slots(std::int32_t* w, std::int32_t first, std::int32_t count) {
  if (count <= 0) return;
  if (!CMNSYS.CMPOUT &&
      files::write_buffered_case(CMNSYS.OUTHDL, slot_bytes(w, first), static_cast<std::size_t>(count) * 8))
    return;
  write_slots_by_record(w, first, count);
}

// Copies the slots behind the record length to or from the TEMPORARY save
// area.
void temporary_save(std::int32_t* w, bool to_save_area) {
  if (CMNOBV.TMPSAV == 0 || CMNOBV.NTMPSV <= 0) return;
  std::byte* saved = reinterpret_cast<std::byte*>(w) + (std::int64_t{CMNOBV.TMPSAV} - 1) * 8;
  std::byte* behind = slot_bytes(w, CMNSYS.RECLEN + 1);
  const auto bytes = static_cast<std::size_t>(CMNOBV.NTMPSV) * 8;
  if (to_save_area)
    std::memcpy(saved, behind, bytes);
  else
    std::memcpy(behind, saved, bytes);
}

bool value_missing(std::int32_t* w, std::int32_t var, double& value) {
  std::memcpy(&value, slot_bytes(w, var), 8);
  std::uint8_t sysonly = 0;
  return QAMISS(&value, &var, &sysonly, w) != 0;
}

// Reads the next case of COUNT slots from the active input into the vector;
// true at the end of the file. A plain pass knows the input is neither
// compressed nor the earlier product's.
template <bool kPlain>
[[gnu::always_inline]] inline bool read_case(std::int32_t* w, const PassPlan& plan, std::int32_t count, PlainFiles& kept) {
  if constexpr (kPlain) {
    if (!kept.in) kept.in = files::plain_case_block(CMNSYS.INHDL, files::kReading);
    if (kept.in && files::read_case_from(*kept.in, slot_bytes(w, 1), plan.read_bytes)) return false;
    kept.forget();
    return read_slots_by_record(w, 1, count);
  } else {
    return read_slots(w, 1, count);
  }
}

// Writes the case just read and transformed to the new work file: a plain
// pass copies it into the output's buffer while there is room.
template <bool kPlain>
[[gnu::always_inline]] inline void write_case(std::int32_t* w, const PassPlan& plan, PlainFiles& kept) {
  if constexpr (kPlain) {
    if (!kept.out) kept.out = files::plain_case_block(CMNSYS.OUTHDL, files::kWriting);
    if (kept.out && files::write_case_to(*kept.out, slot_bytes(w, 1), plan.write_bytes, kept.layer)) {
      // The copy counted a call of the file layer; at 0 it yielded, and the
      // blocks are looked up again when the front end ran.
      if (kept.layer.call_counter == 0 && kept.layer.yield_ran) kept.forget();
      return;
    }
    kept.forget();
  }
  write_slots(w, 1, CMNSYS.NVPC + CMNOBV.NSECND);
}

// The case from the active file, with Case Init run first (no program of
// transformations runs in this pass).
template <bool kPlain>
[[gnu::always_inline]] inline void read_work_file_case(std::int32_t* w, const PassPlan& plan, PlainFiles& kept) {
  CMNOBV.REJECT.set(false);
  run_case_init<kPlain>(w, plan);
  CMNGLB.ENDDAT.set(CMNOBV.CASLFT == 0);
  if (!CMNGLB.ENDDAT) {
    CMNGLB.ENDDAT.set(read_case<kPlain>(w, plan, CMNSYS.NVPC, kept));
    if (CMNOBV.CASLFT > 0) --CMNOBV.CASLFT;
  }
  if (!kPlain && CMNOBV.NSECND > 0 && !CMNGLB.ENDDAT && read_slots(w, CMNSYS.NVPC + 1, CMNOBV.NSECND))
    kernel::report_error(548, 1, 5);
}

// The case through the permanent transformations, repeated while the
// program rejects it. A plain pass reads a work file and has no TEMPORARY
// save and no use period.
template <bool kPlain>
[[gnu::always_inline]] inline void build_transformed_case(std::int32_t* w, const PassPlan& plan, PlainFiles& kept) {
  const bool has_main = kPlain ? plan.main : present(kMainSection);
  do {
    CMNOBV.REJECT.set(false);
    if constexpr (!kPlain) temporary_save(w, false);
    run_case_init<kPlain>(w, plan);
    if (kPlain || CMNSYS.WRKFIL) {
      CMNGLB.ENDDAT.set(CMNOBV.CASLFT == 0);
      if (!CMNGLB.ENDDAT) {
        CMNGLB.ENDDAT.set(read_case<kPlain>(w, plan, CMNSYS.RECLEN, kept));
        if (CMNOBV.CASLFT > 0) --CMNOBV.CASLFT;
      }
    } else if (!has_main) {
      // Neither a work file nor an input program: no case can come.
      CMNGLB.ENDDAT.set(true);
    }
    if (has_main && !CMNGLB.ENDDAT) {
      if (!CMNOBV.EFRUN) run_section<kPlain>(w, plan, plan.main_frame, kMainSection, kept);
      if (CMNSYS.CASPRG && CMNOBV.INLINE) {
        ATNJMP(w);
        kept.forget();
      }
      if (CMNGLB.ENDDAT && present(kEndFileSection)) {
        CMNOBV.EFRUN.set(true);
        CMNGLB.ENDDAT.set(false);
      }
      if (CMNOBV.EFRUN) {
        run(w, kEndFileSection);
        kept.forget();
      }
    }
    // End Case holds the transformations that follow the input program, or
    // all of them after an ordinary file definition: it runs either way.
    if ((kPlain ? plan.end_case : present(kEndCaseSection)) && !CMNOBV.REJECT && !CMNGLB.ENDDAT)
      run_section<kPlain>(w, plan, plan.end_case_frame, kEndCaseSection, kept);
    if constexpr (!kPlain) temporary_save(w, true);
  } while (CMNOBV.REJECT && !CMNGLB.ENDDAT);
}

void run_temporary_section(std::int32_t* w) {
  const std::int32_t permanent = CMNOBV.SEED;
  CMNOBV.SEED = CMNOBV.PSEED2;
  run(w, kTemporarySection);
  CMNOBV.PSEED2 = CMNOBV.SEED;
  CMNOBV.SEED = permanent;
}

void apply_weight(std::int32_t* w) {
  double weight = 0.0;
  const bool missing = value_missing(w, CMNGLB.WGTVAR, weight);
  CMNGLB.CASWGT = weight;
  const bool bad = weight <= 0.0 || missing;
  if (bad) CMNOBV.BADWGT.set(true);
  if (!CMNTGO.TS_PASS_ACTIVE) CMNOBV.REJECT.set(bad && !CMNGLB.KEEPBW);
}

void apply_filter(std::int32_t* w) {
  if (CMNOBV.PASFLT != 0) {
    double value = 0.0;
    const bool missing = value_missing(w, CMNOBV.PASFLT, value);
    CMNOBV.REJECT.set(value == 0.0 || missing);
  }
  if (!CMNOBV.REJECT && CMNOBV.DATFLT && !CMNTIM.USE_ONE_PASS && !kernel::case_in_use_period(w))
    CMNOBV.REJECT.set(true);
}

// N OF CASES bounds the pass (UNKNOWN gives the limit -1: no bound).
bool cases_bounded() { return CMNOBV.NCSPRM && CMNGLB.NCASLM >= 0; }

// The cases an OBSERV reads, up to the one it delivers or the end of the
// data; FIRST: no case was delivered before in this pass. A plain pass
// (kPlain) leaves out the steps its start found it does not need.
template <bool kPlain>
void take_case(std::int32_t* w, const PassPlan& plan, bool first, PlainFiles& kept);

// The steps of one OBSERV.
template <bool kPlain>
[[gnu::noinline]] void next_case_steps(std::int32_t* w, const PassPlan& plan) {
  const bool first = static_cast<bool>(CMNOBV.FIRSTC);
  if (CMNGLB.ENDDAT) {
    kernel::report_error(547, 1, 5);
    return;
  }
  if (CMNGLB.NEWSPL) {
    CMNGLB.NEWSPL.set(false);
    if (CMNOBV.ENDPND) {
      CMNOBV.ENDPND.set(false);
      CMNGLB.ENDDAT.set(true);
      return;
    }
    ++CMNOBV.SPLGRP;
    save_split_values(w);
    compose_split_heading(w, CMNGLB.PAGWID, CMNOBV.SPLGRP);
    return;
  }
  PlainFiles kept;
  take_case<kPlain>(w, plan, first, kept);
}

// A case built and kept: counted, written to the new work file when the
// file is rebuilt.
template <bool kPlain>
[[gnu::always_inline]] inline void pass_on_case(std::int32_t* w, const PassPlan& plan, PlainFiles& kept) {
  ++CMNGLB.NPASSD;
  if (CMNOBV.REBLD) {
    write_case<kPlain>(w, plan, kept);
    ++CMNSYS.NCASES;
  }
  CMNOBV.FIRSTC.set(false);
  if constexpr (kPlain) {
    if (plan.use_period && !kernel::case_in_use_period(w, plan.date_step)) CMNOBV.REJECT.set(true);
  }
}

// The end of an OBSERV: the case delivered, or the end of the data (or of
// a split-file group) marked.
template <bool kPlain>
void finish_case(std::int32_t* w, bool first, PlainFiles& kept);

template <bool kPlain>
[[gnu::always_inline]] inline void take_case(std::int32_t* w, const PassPlan& plan, bool first, PlainFiles& kept) {
  memory::Cells m(w);
  do {
    if (CMNSYS.CASPRG && (CMNSYS.INTRPT || CMNOBV.NCREAD % kCasesPerPoll == 0)) {
      ATNJMP(w);
      kept.forget();
    }
    if (!kPlain && CMNGLB.NPCRT > 0) {
      if (CMNOBV.REBLD && !CMNOBV.FIRSTC) write_slots(w, CMNOBV.PCRPOS, CMNGLB.NPCRT);
      for (std::int32_t k = CMNOBV.PCRPOS; k <= CMNOBV.PCRLST; ++k) m.set_real(slot(k), CMNGLB.SYSMIS);
    }
    ++CMNOBV.NCREAD;
    if (CMNOBV.AREA[2] != 0) m.set_real(CMNOBV.AREA[2], static_cast<double>(CMNOBV.NCREAD));
    if constexpr (!kPlain) {
      CMNGLB.ENDDAT.set(CMNOBV.NOCASE || (cases_bounded() && CMNOBV.NCREAD > CMNGLB.NCASLM));
      if (CMNGLB.ENDDAT) break;
    }
    // The case counter shows only in an attached front end.
    if (CMNSYS.CASPRG && CMNSYS.ATTACH) {
      std::int32_t n = CMNOBV.NCREAD;
      CASCTR(&n);
      kept.forget();
    }
    if (CMNOBV.READY)
      build_transformed_case<kPlain>(w, plan, kept);
    else
      read_work_file_case<kPlain>(w, plan, kept);
    if (CMNGLB.ENDDAT) break;
    pass_on_case<kPlain>(w, plan, kept);
    if constexpr (!kPlain) {
      if (CMNOBV.NCSTMP && CMNOBV.TMPNCS >= 0) CMNOBV.REJECT.set(CMNOBV.DELIVD >= CMNOBV.TMPNCS);
      // A USE period for this pass only: the case outside it has been
      // written to the new file, which keeps it; the procedure skips it.
      if (!CMNOBV.REJECT && CMNTIM.USE_ONE_PASS && !CMNTGO.TS_PASS_ACTIVE && !kernel::case_in_use_period(w))
        CMNOBV.REJECT.set(true);
      if (CMNOBV.TEMPON && !CMNOBV.REJECT) run_temporary_section(w);
      if (CMNGLB.WGTVAR != 0 && !CMNOBV.REJECT) apply_weight(w);
      if (CMNGLB.FLTDAT && !CMNOBV.REJECT && !CMNTGO.TS_PASS_ACTIVE) apply_filter(w);
    }
  } while (CMNOBV.REJECT && !CMNGLB.ENDDAT);
  finish_case<kPlain>(w, first, kept);
}

template <bool kPlain>
[[gnu::always_inline]] inline void finish_case(std::int32_t* w, bool first, PlainFiles& kept) {
  if (CMNGLB.ENDDAT) {
    // The consumer sees the end first as the end of a group.
    CMNGLB.ENDDAT.set(false);
    CMNOBV.ENDPND.set(true);
    CMNGLB.NEWSPL.set(true);
  } else {
    ++CMNOBV.DELIVD;
    if (!kPlain && CMNGLB.NSPLIT > 0) {
      if (first) {
        save_split_values(w);
        compose_split_heading(w, CMNGLB.PAGWID, CMNOBV.SPLGRP);
      } else {
        CMNGLB.NEWSPL.set(split_values_differ(w));
      }
    }
  }
  if (CMNGLB.NEWSPL) {
    std::int32_t reset = -1;
    CASCTR(&reset);
    kept.forget();
  }
}

// The rest of take_case<true> for a case that a plain pass built: passed on
// and delivered; false when it was rejected after all and take_case's loop
// would read on (the caller leaves that to take_case).
[[gnu::always_inline]] inline bool deliver_built_case(std::int32_t* w, const PassPlan& plan, PlainFiles& kept) {
  if (!CMNGLB.ENDDAT) {
    pass_on_case<true>(w, plan, kept);
    if (CMNOBV.REJECT && !CMNGLB.ENDDAT) return false;
  }
  finish_case<true>(w, false, kept);
  return true;
}

// A case that the first build rejected: built again and delivered as the
// full steps do it.
[[gnu::noinline]] void build_rejected_case(std::int32_t* w, const PassPlan& plan, PlainFiles& kept) {
  build_transformed_case<true>(w, plan, kept);
  deliver_built_case(w, plan, kept);
}

// A batch of take_quick_cases's cases (run_case_batch), and what the pass
// counted and where the files' buffers stood at its start: the counts and
// positions are set from them when the batch ends, and before anything
// outside the loop can look at them (a case going on in the cells, a yield).
struct QuickBatch {
  const PassPlan& plan;
  PlainFiles& kept;
  bool rebuild;
  CaseBatch run;
  std::int32_t ncread, caslft, npassd, ncases, delivd;
  std::size_t in_at, out_at;
  int calls;
  bool yield_ran = false;  // the batch ended after a yield that let the front end run
};

// What take_case<true> leaves after READ cases were read, PASSED of them
// passed on, WRITTEN written and COUNTED writes counted as calls of the file
// layer (the one under way counts before it copies).
void settle_batch(QuickBatch& b, std::int64_t read, std::int64_t passed, std::int64_t written, std::int64_t counted) {
  CMNOBV.NCREAD = b.ncread + static_cast<std::int32_t>(read);
  if (b.caslft > 0) CMNOBV.CASLFT = b.caslft - static_cast<std::int32_t>(read);
  b.kept.in->buf_cur = b.in_at + static_cast<std::size_t>(read) * b.run.read_bytes;
  b.kept.in->line_serial = 0;
  CMNGLB.NPASSD = b.npassd + static_cast<std::int32_t>(passed);
  const std::int64_t delivered = b.rebuild ? written : passed;
  if (b.rebuild) {
    files::FileInfoBlock& out = *b.kept.out;
    out.buf_cur = b.out_at + static_cast<std::size_t>(written) * b.run.write_bytes;
    if (written > 0) {
      out.line_serial = 0;
      out.trunc_pending = true;
    }
    b.kept.layer.call_counter = static_cast<int>((b.calls + counted) % files::kCallsPerYield);
    CMNSYS.NCASES = b.ncases + static_cast<std::int32_t>(written);
  }
  if (delivered > 0) CMNOBV.FIRSTC.set(false);
  CMNOBV.DELIVD = b.delivd + static_cast<std::int32_t>(delivered);
}

// The batch's case at INDEX goes on in the cells: the cases before it
// taken, it read and Case Init's counter and stack pointer left.
void catch_up_batch(void* context, std::int64_t index) {
  auto& b = *static_cast<QuickBatch*>(context);
  settle_batch(b, index + 1, index, index, index);
  if (b.plan.reset_first != 0) {
    CMNOLC.IPC = static_cast<std::int32_t>(b.plan.reset_end);
    CMNOLC.ISP = b.plan.reset_stack;
  }
}

// The write of the batch's case at INDEX is the file layer's call that
// yields: the pass as write_case_to leaves it there, and the yield. When the
// front end ran, the batch ends after the case.
bool yield_in_batch(void* context, std::int64_t index) {
  auto& b = *static_cast<QuickBatch*>(context);
  settle_batch(b, index + 1, index + 1, index, index + 1);
  b.kept.layer.yield_ran = kernel::yield_to_front_end();
  b.yield_ran = b.kept.layer.yield_ran;
  return b.yield_ran;
}

// What take_quick_cases does after a case's Main: false when it stops
// (the blocks forgotten at a yield do not stop it).
[[gnu::always_inline]] inline bool after_main(std::int32_t* w, const PassPlan& plan, PlainFiles& kept) {
  auto* ws = reinterpret_cast<std::byte*>(w);
  if (plan.end_case && !CMNOBV.REJECT && !CMNGLB.ENDDAT) execute_frame(ws, plan.end_case_frame);
  if (CMNOBV.REJECT && !CMNGLB.ENDDAT) [[unlikely]] {
    build_rejected_case(w, plan, kept);
    return false;
  }
  return deliver_built_case(w, plan, kept) && !CMNGLB.NEWSPL;
}

enum class Batched { kNone, kOn, kStop };

// As many of take_quick_cases's next cases as run without a step between
// them that a case must test for (a poll, the end of either buffer, the
// end of the data): taken in one loop through Main's decoded form, and the
// pass's counts brought up to them once. kNone when no batch serves (the
// case is taken on its own), kStop when take_quick_cases stops after it.
[[gnu::noinline]] Batched take_batch(std::int32_t* w, const PassPlan& plan, PlainFiles& kept, bool polled) {
  files::FileInfoBlock& in = *kept.in;
  std::int64_t n = static_cast<std::int64_t>((in.buf_end - in.buf_cur) / plan.read_bytes);
  if (polled) n = std::min<std::int64_t>(n, kCasesPerPoll - CMNOBV.NCREAD % kCasesPerPoll);
  if (CMNOBV.CASLFT > 0) n = std::min<std::int64_t>(n, CMNOBV.CASLFT);
  const bool rebuild = static_cast<bool>(CMNOBV.REBLD);
  if (rebuild) {
    if (!kept.out) kept.out = files::plain_case_block(CMNSYS.OUTHDL, files::kWriting);
    if (!kept.out || plan.write_bytes == 0) return Batched::kNone;
    const std::size_t size = kept.out->buffer.size(), at = kept.out->buf_cur;
    n = std::min<std::int64_t>(n, at < size ? static_cast<std::int64_t>((size - at) / plan.write_bytes) : 0);
  }
  if (n < 1) return Batched::kNone;
  QuickBatch b{plan, kept, rebuild, {}, CMNOBV.NCREAD, CMNOBV.CASLFT, CMNGLB.NPASSD, CMNSYS.NCASES,
               CMNOBV.DELIVD, in.buf_cur, rebuild ? kept.out->buf_cur : 0, kept.layer.call_counter};
  CaseBatch& run = b.run;
  run.input = reinterpret_cast<const std::byte*>(in.buffer.data() + in.buf_cur);
  run.read_bytes = plan.read_bytes;
  if (rebuild) {
    run.output = reinterpret_cast<std::byte*>(kept.out->buffer.data() + kept.out->buf_cur);
    run.writes_to_yield = files::kCallsPerYield - kept.layer.call_counter;
    run.writes_per_yield = files::kCallsPerYield;
  }
  run.write_bytes = plan.write_bytes;
  run.vector = slot_bytes(w, 1);
  run.cases = n;
  run.number_offset = CMNOBV.AREA[2] != 0 ? (std::int64_t{CMNOBV.AREA[2]} - 1) * 8 : -1;
  run.first_number = CMNOBV.NCREAD + 1;
  if (plan.reset_first != 0) {
    run.resets = plan.reset_cells.data();
    run.resets_end = run.resets + plan.reset_cells.size();
  }
  run.catch_up = catch_up_batch;
  run.yield = yield_in_batch;
  run.context = &b;
  CMNOBV.REJECT.set(false);
  CMNGLB.ENDDAT.set(false);
  auto* ws = reinterpret_cast<std::byte*>(w);
  if (!run_case_batch(ws, plan.main_frame, run)) return Batched::kNone;
  if (b.yield_ran) {
    // The rest of the write that yielded, as write_case_to and the steps
    // after it make it, on what the front end left; then the blocks are
    // looked up again.
    files::FileInfoBlock& out = *kept.out;
    out.buf_cur += plan.write_bytes;
    out.line_serial = 0;
    out.trunc_pending = true;
    ++CMNSYS.NCASES;
    CMNOBV.FIRSTC.set(false);
    ++CMNOBV.DELIVD;
    kept.forget();
    return Batched::kOn;
  }
  if (run.done < n) {
    // The cells finished the case at DONE: on as after any Main.
    return after_main(w, plan, kept) ? Batched::kOn : Batched::kStop;
  }
  settle_batch(b, n, n, rebuild ? n : 0, rebuild ? n : 0);
  return Batched::kOn;
}

// drain_plain_pass's cases while each is an ordinary one: take_case<true>'s
// steps with what only a call of the front end can change tested once, not
// at every case (the sections keep to the workspace, so nothing else runs
// between the steps). It stops before the case when that case needs a step
// taken the full way (a poll of the front end, a read that leaves its
// buffer), and after a case that was rejected or ended the data: false.
// After a case whose write's yield (at the file layer's every tenth call)
// let the front end run it stops too, with the blocks forgotten: true, and
// the caller calls it again, so that what the front end can change is
// tested again.
[[gnu::noinline]] bool take_quick_cases(std::int32_t* w, const PassPlan& plan, PlainFiles& kept) {
  if (plan.use_period || !plan.sections_keep_files || !CMNOBV.READY || CMNOBV.EFRUN || present(kEndFileSection) ||
      (CMNSYS.CASPRG && (CMNSYS.ATTACH || CMNOBV.INLINE)))
    return false;
  // The input's block as the plain read looks it up.
  if (!kept.in) kept.in = files::plain_case_block(CMNSYS.INHDL, files::kReading);
  if (!kept.in) return false;
  const bool polled = static_cast<bool>(CMNSYS.CASPRG);
  const std::int32_t counter_cell = CMNOBV.AREA[2];
  const double sysmis = CMNGLB.SYSMIS;
  const bool main = plan.main;
  // Cases in batches where only Main runs.
  const bool batched = main && !plan.end_case;
  const std::size_t read_bytes = plan.read_bytes;
  const bool reset = plan.reset_first != 0;
  auto* ws = reinterpret_cast<std::byte*>(w);
  std::byte* const vector = slot_bytes(w, 1);
  memory::Cells m(w);
  for (;;) {
    if (polled && (CMNSYS.INTRPT || CMNOBV.NCREAD % kCasesPerPoll == 0)) return false;
    files::FileInfoBlock* const in = kept.in;
    // Forgotten at a yield: the caller starts over.
    if (!in) return true;
    if (in->buf_end - in->buf_cur < read_bytes) return false;
    if (batched && CMNOBV.CASLFT != 0) {
      const Batched taken = take_batch(w, plan, kept, polled);
      if (taken == Batched::kStop) return false;
      if (taken == Batched::kOn) continue;
    }
    ++CMNOBV.NCREAD;
    if (counter_cell != 0) m.set_real(counter_cell, static_cast<double>(CMNOBV.NCREAD));
    // The first build as build_transformed_case<true> makes it.
    CMNOBV.REJECT.set(false);
    if (reset) run_resolved_reset(ws, plan, sysmis);
    const bool end = CMNOBV.CASLFT == 0;
    CMNGLB.ENDDAT.set(end);
    if (end) [[unlikely]] {
      finish_case<true>(w, false, kept);
      return false;
    }
    files::read_case_from(*in, vector, read_bytes);
    if (CMNOBV.CASLFT > 0) --CMNOBV.CASLFT;
    if (main) execute_frame(ws, plan.main_frame);
    if (!after_main(w, plan, kept)) return false;
  }
}

// end_pass's reading on to the end, where no consumer looks at the cases:
// a plain pass takes them in one loop, keeping its files' blocks from case
// to case, up to the end of the data (seen first as the end of a group).
[[gnu::noinline]] void drain_plain_pass(std::int32_t* w, const PassPlan& plan) {
  PlainFiles kept;
  while (!CMNGLB.ENDDAT && !CMNGLB.NEWSPL) {
    if (take_quick_cases(w, plan, kept)) continue;
    if (!CMNGLB.ENDDAT && !CMNGLB.NEWSPL) take_case<true>(w, plan, false, kept);
  }
}

// Whether the cases of the pass just started need only the usual steps, and
// what those steps read: made once so that no case tests for the others.
// Everything it tests is set before the pass and kept through it.
void make_plan(std::int32_t* w) {
  PassPlan& plan = kernel::session().pass_plan;
  plan = PassPlan{};
  plan.input_cases = CMNOBV.CASLFT;
  const bool transformed = static_cast<bool>(CMNOBV.READY);
  std::optional<PlainReset> reset;
  if (CMNOBV.RUNCIN) reset = plain_reset(reinterpret_cast<const std::byte*>(w), kCaseInitSection);
  // A date filter alone is a step of the plain road: the time-series pass
  // (which keeps every case) and a filter variable take the full one. The
  // time-series pass filters nothing here (it tests its filter itself), so
  // a filter is no step of its cases.
  const bool use_period = CMNOBV.DATFLT && CMNOBV.PASFLT == 0 && !CMNTGO.TS_PASS_ACTIVE;
  const bool filters = CMNGLB.FLTDAT && !use_period && !CMNTGO.TS_PASS_ACTIVE;
  const bool rare_steps =
      CMNOBV.NOCASE || cases_bounded() || CMNGLB.NPCRT != 0 || (CMNOBV.NCSTMP && CMNOBV.TMPNCS >= 0) ||
      CMNOBV.TEMPON || CMNGLB.WGTVAR != 0 || filters || CMNGLB.NSPLIT > 0 ||
      CMNTIM.USE_ONE_PASS ||
      (CMNOBV.TMPSAV != 0 && CMNOBV.NTMPSV > 0) || (CMNOBV.RUNCIN && !reset);
  const std::int32_t case_slots = transformed ? CMNSYS.RECLEN : CMNSYS.NVPC;
  const bool plain_input = CMNSYS.WRKFIL && !CMNSYS.CMPWRK && !CMNSYS.PCFILE && case_slots > 0 &&
                           (transformed || CMNOBV.NSECND <= 0);
  const bool plain_output = !CMNOBV.REBLD || !CMNSYS.CMPOUT;
  if (rare_steps || !plain_input || !plain_output) return;
  plan.workspace = w;
  plan.plain = true;
  plan.use_period = use_period;
  plan.main = transformed && present(kMainSection);
  plan.end_case = transformed && present(kEndCaseSection);
  const auto* ws = reinterpret_cast<const std::byte*>(w);
  if (plan.main) plan.main_frame = planned_frame(ws, kMainSection, plan.main_planned);
  if (plan.end_case) plan.end_case_frame = planned_frame(ws, kEndCaseSection, plan.end_case_planned);
  plan.sections_keep_files = (!plan.main || keeps_to_the_workspace(w, kMainSection)) &&
                             (!plan.end_case || keeps_to_the_workspace(w, kEndCaseSection));
  if (reset) {
    plan.reset_first = reset->first;
    plan.reset_end = reset->end;
    plan.reset_stack = reset->stack;
    for_each_listed_run(ws, reset->first, reset->end, [&plan](std::int64_t first, std::int64_t last) {
      for (std::int64_t at = first; at <= last; ++at) plan.reset_cells.push_back((at - 1) * 8);
    });
  }
  plan.read_bytes = static_cast<std::size_t>(case_slots) * 8;
  plan.write_bytes = static_cast<std::size_t>(std::max(CMNSYS.NVPC + CMNOBV.NSECND, 0)) * 8;
}

}  // namespace

void start_procedure(std::int32_t* w) {
  recompute_filters();
  CMNSYS.EDSRC.set(CMNSYS.WRKFIL && CMNSYS.PSEHDL != 0 && CMNSYS.INHDL == CMNSYS.PSEHDL);
  std::int32_t error = 0, level = 4;
  if (!CMNSYS.DATDEF && !CMNGLB.NOPASS) {
    error = 541;
  } else if (CMNOBV.AREADY) {
    error = 542;
    level = 5;
  } else if (work_file_outgrows_case(w)) {
    error = 556;
    level = -4;
  } else if (CMNOBV.INLINE && CMNGLB.NOPASS && CMNGLB.EDMODE &&
             !starts_with(CMASYS.CMDNAM, sizeof CMASYS.CMDNAM, "BEGIN")) {
    // A procedure refused attached reads no data: the lines that follow are
    // commands, a BEGIN DATA among them, and the program waits for them.
  } else if (CMNOBV.INLINE) {
    if (!starts_with(CMASYS.CMDNAM, sizeof CMASYS.CMDNAM, "BEGIN")) {
      if (CMNINC.DEPTH > 1 && CMNGLB.EDMODE) {
        kernel::report_error(554, 1, 2);
        SSSDIN(w);
      }
      if (CMNGLB.INTACT) {
        blocks::set_text(CMASYS.CMDNAM, "BEGIN DATA");
        std::uint8_t mark = 0;
        SSJWRT("BEGIN DATA", 10, &mark);
      } else {
        error = 543;
      }
    }
    CMNMCS.INDATA.set(true);
  }
  if (!CMNGLB.SYNCHK && !CMNGLB.NOPASS && error == 0) {
    // The case as the dictionary now holds it, and the part of it that
    // outlives TEMPORARY or a model program: the entries the last permanent
    // closing counted.
    DICGNV(w);
    CMNSYS.NVDICT = CMNDIC.NENTRY;
    CMNSYS.NVPC = CMNDIC.NENTRY;
    if ((CMNOBV.TEMPON || CMNOBV.MODLON) && CMNSYS.NVLAST > 0 && CMNSYS.NVLAST < CMNDIC.NENTRY) CMNSYS.NVPC = CMNSYS.NVLAST;
    CMNOBV.NSECND = 0;
    CMNOBV.PCRPOS = CMNSYS.NVPC + 1;
    CMNOBV.NVSLOT = CMNDIC.NENTRY + CMNGLB.NEXTRA;
    const std::int32_t rc = lay_out_pass_areas(w);
    CMNOBV.AREADY.set(true);
    // XSAVE writes the cases of the procedure's first pass only: a later
    // pass over the same program must not write them again.
    CMNOBV.XSVON.set(true);
    if (rc != 0) {
      // A program too big for the workspace fails its procedure, not the
      // session: level -4 is 3 in an interactive session.
      error = 545;
      level = -4;
    } else {
      lay_out_split_store(w);
    }
  }
  if (error != 0) kernel::report_error(error, 1, level);
  bool replaces = false;
  for (const std::string_view word : kReplacingCommands)
    replaces = replaces || std::string_view(CMASYS.CMDWRD, 8) == word;
  CMNOBV.CMDREP.set(replaces);
}

void start_pass(std::int32_t* w) {
  forget_pass_plan();
  std::int32_t error = 0, level = 4;
  if (CMNGLB.NOPASS || !CMNOBV.AREADY)
    error = 546;
  else if (!CMNSYS.DATDEF)
    error = 540;
  else if (!CMNOBV.READY && !CMNSYS.WRKFIL)
    error = 551;
  else if (CMNGLB.NPCRT > 0 && CMNOBV.PCRPOS + CMNGLB.NPCRT > CMNOBV.NVSLOT + 1)
    error = 550;
  if (error == 0) {
    // Without a work file the cases come from the input program in Main.
    // When Main holds nothing that reads or ends the input, or rereads one
    // record for every case (without N OF CASES to end it), no input ends
    // the cases: the pass ends at once instead of building cases without end.
    if (CMNOBV.READY && !CMNSYS.WRKFIL &&
        (!(present(kMainSection) && reads_or_ends_input(w, kMainSection)) ||
         (!cases_bounded() && rereads_one_record_for_ever(w, kMainSection))))
      CMNOBV.NOCASE.set(true);
    CMNOBV.RUNCIN.set(present(kCaseInitSection) && (CMNOBV.READY || CMNSYS.NVDICT > CMNSYS.NVPC));
    CMNOBV.PCRLST = CMNOBV.PCRPOS + CMNGLB.NPCRT - 1;
    const bool may_keep_file = !(CMNGLB.FORCRW || CMNGLB.ANOTHR || !CMNOBV.CMDREP);
    const bool changes_cases = present(kMainSection) || present(kEndCaseSection) || present(kPassInitSection) ||
                               CMNOBV.RUNCIN || CMNOBV.NCSPRM || CMNTIM.USE_ONE_PASS ||
                               (CMNSYS.WRKFIL && CMNSYS.NVPC + CMNOBV.NSECND + CMNGLB.NPCRT > CMNSYS.RECLEN);
    CMNOBV.REBLD.set((!may_keep_file && changes_cases) || CMNSYS.EDSRC);
    CMNOBV.CASLFT = CMNSYS.NCASES;
    if (CMNOBV.REBLD) {
      // The rewritten work file is compressed as SET COMPRESS says.
      CMNSYS.CMPOUT.set(static_cast<bool>(CMNSYS.CMPSET));
      CMNIO.KIND = 2;
      CMNIO.LRECL = 0;
      CMNIO.ASA = 0;
      CMNIO.MODE = 0;
      // The work file stays the scratch file it was defined as, whatever
      // file the info record described last: a file taken for a user's is
      // written beside its name and renamed over it at the end, and the
      // rename sends all its cases to the disk.
      CMNIO.SCRTCH = 0;
      std::int32_t handle = CMNSYS.OUTHDL, mode = 2, rc = 0;
      FOPEN2(&handle, &mode, &rc);
      if (rc != 0) {
        error = rc;
        level = -4;
      } else {
        CMNSYS.NCASES = 0;
      }
      std::int32_t type = IPCT_LOCK, flags = 0, length = 4, locked = 3, extra = -1;
      IPCPUT(&type, &flags, &length, &locked, &extra);
      send_changed(1);
    }
  }
  if (error == 0) {
    CMNGLB.NPASSD = 0;
    CMNGLB.CASWGT = 1.0;
    CMNOLC.WRNCNT = 0;
    CMNOBV.PSEED2 = CMNOBV.PSEED1;
    CMNOBV.NCREAD = 0;
    CMNOBV.DELIVD = 0;
    CMNOBV.SPLGRP = 1;
    std::fill(std::begin(CMNOBV.FENDED), std::end(CMNOBV.FENDED), 0);
    // Record numbers in data warnings count within the pass.
    std::fill(std::begin(CMNOBV.FNREAD), std::end(CMNOBV.FNREAD), 0);
    memory::Cells m(w);
    if (CMNOBV.AREA[2] != 0) m.set_real(CMNOBV.AREA[2], 0.0);
    CMNGLB.ENDDAT.set(false);
    CMNGLB.NEWSPL.set(false);
    CMNOBV.FIRSTC.set(true);
    CMNOBV.PASOPN.set(true);
    CMNOBV.PSTART.set(true);
    CMNOBV.PSEND.set(false);
    CMNOBV.ENDPND.set(false);
    CMNOBV.REJECT.set(false);
    CMNOBV.EFRUN.set(false);
    if (CMNGLB.CASVEC != 0 && CMNOBV.NVSLOT > 0)
      std::memset(slot_bytes(w, 1), 0, static_cast<std::size_t>(CMNOBV.NVSLOT) * 8);
    if (CMNOBV.AREA[1] != 0 && CMNOBV.NSCRAR > 0)
      std::memset(reinterpret_cast<std::byte*>(w) + (std::int64_t{CMNOBV.AREA[1]} - 1) * 8, 0,
                  static_cast<std::size_t>(CMNOBV.NSCRAR) * 8);
    std::fill(std::begin(CMNOBV.RESUME), std::end(CMNOBV.RESUME), 0);
    if (present(kPassInitSection)) run(w, kPassInitSection);
    temporary_save(w, true);
    MSINIT(w);
    make_plan(w);
  }
  kernel::reset_time_series_pass();
  if (error != 0) kernel::report_error(error, 1, level);
}

void forget_pass_plan() { kernel::session().pass_plan = PassPlan{}; }

void next_case(std::int32_t* w) {
  const PassPlan& plan = kernel::session().pass_plan;
  if (plan.plain && plan.workspace == w)
    next_case_steps<true>(w, plan);
  else
    next_case_steps<false>(w, plan);
}

std::int64_t ready_cases(std::int32_t* w, files::FileInfoBlock*& in) {
  const PassPlan& plan = kernel::session().pass_plan;
  in = nullptr;
  // The cases take_case<true> reads from the work file with nothing to
  // run: no Main or End Case, no Case Init, no rebuild, no poll or case
  // counter due, not the end of the data nor a group's.
  if (!plan.plain || plan.workspace != w || plan.use_period || plan.main || plan.end_case || plan.reset_first != 0 ||
      CMNOBV.RUNCIN || CMNOBV.REBLD || CMNGLB.ENDDAT || CMNGLB.NEWSPL || CMNGLB.NOPASS || CMNOBV.CASLFT == 0 ||
      plan.read_bytes == 0 || (CMNSYS.CASPRG && (CMNSYS.ATTACH || CMNSYS.INTRPT || CMNOBV.NCREAD % kCasesPerPoll == 0)))
    return 0;
  in = files::plain_case_block(CMNSYS.INHDL, files::kReading);
  if (!in) return 0;
  std::int64_t n = static_cast<std::int64_t>((in->buf_end - in->buf_cur) / plan.read_bytes);
  if (CMNOBV.CASLFT > 0) n = std::min<std::int64_t>(n, CMNOBV.CASLFT);
  if (CMNSYS.CASPRG) n = std::min<std::int64_t>(n, kCasesPerPoll - CMNOBV.NCREAD % kCasesPerPoll);
  return n;
}


namespace {

// The files of the program's output slots that are written aside, closed.
void keep_program_output_files() {
  for (int slot = 2; slot <= blocks::kInputSlots; ++slot) {
    std::int32_t handle = CMNOBV.FHANDL[slot - 1];
    if (files::written_aside(handle)) FICLOS(&handle);
  }
}

}  // namespace

void free_pass(std::int32_t* w, bool keep_program, bool keep_areas) {
  std::uint8_t program = keep_program ? 1 : 0, areas = keep_areas ? 1 : 0;
  OBPFRE(w, &program, &areas);
  if (!keep_areas) {
    free_split_store(w);
    CMNOBV.AREADY.set(false);
  }
}

void end_pass(std::int32_t* w) {
  // A pass that an error ended on its way (a merge file out of order, in
  // a batch job) is open still: it is closed without reading on.
  const bool open = CMNOBV.AREADY && CMNOBV.PASOPN;
  if (!open || (CMNGLB.NOPASS && !CMNGLB.ENDDAT)) {
    // A procedure library's misuse fails its command, not the session.
    kernel::report_error(549, 1, 3);
    return;
  }
  const PassPlan& plan = kernel::session().pass_plan;
  if (plan.plain && plan.workspace == w) drain_plain_pass(w, plan);
  while (!CMNGLB.ENDDAT) next_case(w);
  forget_pass_plan();
  CMNOBV.XSVON.set(false);
  CMNOBV.PSEND.set(true);
  if (CMNOBV.READY) {
    if (present(kEndPassSection)) run(w, kEndPassSection);
    CMNOBV.READY.set(false);
    CMNOBV.HASMAI.set(false);
    CMNOBV.HASECS.set(false);
    CMNOBV.HASEFL.set(false);
  }
  MSTERM();
  const bool keep_program = (CMNOBV.TEMPON && CMNGLB.ANOTHR) || CMNOBV.MODLON;
  const bool keep_areas = CMNGLB.ANOTHR || CMNOBV.MODLON;
  // The pass read its input to the end: the files its PRINT and WRITE
  // commands wrote are whole and go in place of the files of their names
  // (freeing the program lets go of those still open).
  if (!keep_program && !CMNGLB.NOPASS) keep_program_output_files();
  free_pass(w, keep_program, keep_areas);
  CMNOBV.NSECND += CMNGLB.NPCRT;
  CMNOBV.PCRPOS += CMNGLB.NPCRT;
  if (CMNSYS.WRKFIL) WFIREW();
  if (CMNOBV.REBLD) {
    std::int32_t handle = CMNSYS.OUTHDL;
    const std::int32_t status = FBFLSH(&handle);
    if (status != 0) give_up_pass(w, status, 1);
    FRWIND(&handle);
    std::int32_t none = 0;
    WFSWAP(&none, &none);
    CMNSYS.CMPWRK.set(static_cast<bool>(CMNSYS.CMPOUT));
    CMNOBV.NOCASE.set(CMNSYS.NCASES == 0);
    CMNOBV.REBLD.set(false);
    CMNSYS.WRKFIL.set(true);
    CMNSYS.RECLEN = CMNSYS.NVPC + CMNOBV.NSECND;
    // The rewritten file is new: its header's date and time are now's.
    CCLOCK(CMAFIL.DATE, sizeof CMAFIL.DATE, CMAFIL.TIME, sizeof CMAFIL.TIME);
    TRFLSV(w);
    CMNOBV.WRKCHG.set(true);
  }
  CMNSYS.EDSRC.set(false);
  CMNOBV.PASOPN.set(false);
  CMNSYS.CASPRG.set(true);
  CMNGLB.KEEPBW.set(false);
  CMNGLB.ANOTHR.set(false);
  CMNOBV.NCSPRM = 0;
  CMNGLB.NPCRT = 0;
  if (CMNTIM.USE_ONE_PASS) kernel::use_period_off();
  recompute_filters();
  if (CMNOBV.PSEED2 != CMNOBV.PSEED1) CMNOBV.SEED = CMNOBV.PSEED2;
}

void send_changed(std::int32_t flag) {
  std::int32_t type = IPCT_CHANGED, flags = 0, length = 4, extra = -1;
  IPCPUT(&type, &flags, &length, &flag, &extra);
}

}  // namespace zevo::casepass
