// The stand-in SORT CASES (SORTCA of ZEVOWSOR.DLL), built on the engine's
// exports as a real procedure library is: it reads the active file, as its
// pending transformations leave it, through one data pass, sorts the cases
// with SRTFIL in the largest free workspace block, writes them to the output
// work file and makes that the working file. A sort that fails, or an input
// already in order, leaves the working file as it was. Used by tests,
// examples and the benchmark only.
#include <stdint.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"
#include "zevo/errors.h"
#include "zevo/export.h"
#include "zevo/files.h"
#include "zevo/parsing.h"
#include "zevo/procedures.h"
#include "zevo/session.h"
#include "zevo/sort.h"
#include "zevo/transform.h"
#include "zevo/workspace.h"
#include "platform/proclibs/command_tokens.h"
#include "platform/proclibs/every_case.h"

using zevo::proclibs::at_end;
using zevo::proclibs::EveryCase;
using zevo::proclibs::is_name;
using zevo::proclibs::is_special;
using zevo::proclibs::token;
using zevo::proclibs::Tokens;

namespace {

constexpr int32_t kNoKeys = 13801, kBadDirection = 13802, kNoWorkspace = 13803, kWorkFileFailed = 13804,
                  kCasesLost = 13805, kAfterTemporary = 13806, kAfterModelProgram = 13807;
constexpr int32_t kOpenCode = 13, kCloseCode = 14;
constexpr int32_t kMaxCompactKeys = 64;

// Message NUMBER of KIND as an error that fails the command only.
void report(int32_t number, int32_t kind) {
  int32_t level = 3;
  ERROR(&number, &kind, &level);
}

// A name token that is WORD or abbreviates it to at least three characters.
bool is_keyword(std::string_view word) {
  const std::string_view t = token();
  if (!is_name() || t.size() > word.size() || word.substr(0, t.size()) != t) return false;
  return t.size() >= 3 || t.size() == word.size();
}

struct Key {
  int32_t variable;
  int32_t direction;
  int32_t length;
};

// Room for every variable the command's lists can name: one for each token
// and the whole dictionary for each TO or ALL, so that a variable named
// more than once still fits. Reads the stream from its start and sets it
// back there.
int32_t list_room(Tokens& in, int32_t entries) {
  const int32_t last = SSIZE(in.w, &in.s);
  int64_t room = last;
  for (int32_t p = 1; p <= last; ++p) {
    SSDIRS(in.w, &in.s, &p);
    if (token() == "TO" || token() == "ALL") room += entries;
  }
  int32_t first = 1;
  SSETPT(in.w, &in.s, &first);
  return static_cast<int32_t>(std::clamp<int64_t>(room, 1, INT32_MAX));
}

// The keys of "[BY] varlist [(A)|(D)] [varlist [(A)|(D)]]...": a direction
// covers the variables named since the previous one. False after an error,
// which is reported.
bool parse_keys(int32_t* w, std::vector<Key>& keys) {
  Tokens in(w);
  if (!in.s) return false;
  DICGNV(w);
  std::vector<int32_t> variables(static_cast<size_t>(list_room(in, CMNDIC.NENTRY)));
  in.next();
  if (is_keyword("CASES")) in.next();
  if (is_keyword("BY")) in.next();
  if (at_end()) {
    report(kNoKeys, 3);
    return false;
  }
  size_t covered = 0;
  while (!at_end()) {
    int32_t count = 0, capacity = static_cast<int32_t>(variables.size()), mode = 3, ends = 1;
    const int32_t end_codes[1] = {kOpenCode};
    uint8_t live = 0, error = 0;
    PRVRLT(w, &in.s, &live, &mode, end_codes, &ends, variables.data(), &capacity, &count, &error);
    if (error) return false;
    for (int32_t i = 0; i < std::min(count, capacity); ++i) keys.push_back({variables[static_cast<size_t>(i)], 1, 0});
    if (!is_special(kOpenCode)) continue;
    in.next();
    const std::string_view t = token();
    const int32_t direction = is_name() && t == "A" ? 1 : is_name() && t == "D" ? -1 : 0;
    if (direction != 0) in.next();
    if (direction == 0 || !is_special(kCloseCode) || covered == keys.size()) {
      report(kBadDirection, 3);
      return false;
    }
    for (; covered < keys.size(); ++covered) keys[covered].direction = direction;
    in.next();
  }
  for (Key& key : keys) {
    DICGET(&key.variable, w);
    key.length = std::max(CMNDIC.WIDTH, 0);
  }
  return true;
}

// The pass the sort reads and the output work file it writes.
struct Transfer {
  int32_t* w;
  int32_t slots;
  bool ended = false;
  bool opened = false;
  uint8_t compress = 0;
  int32_t written = 0;
};

// The next case of the data pass; at its end the pass is closed, so that
// nothing is written before every case has been read.
int32_t read_case(void* context, double* values, int32_t* /*w*/) {
  auto* t = static_cast<Transfer*>(context);
  if (t->ended) return 1;
  for (;;) {
    OBSERV(t->w);
    if (CMNGLB.ENDDAT) {
      t->ended = true;
      OBPEND(t->w);
      return 1;
    }
    if (!CMNGLB.NEWSPL) break;
  }
  const double* from = reinterpret_cast<const double*>(t->w) + (CMNGLB.CASVEC - 1);
  std::memcpy(values, from, static_cast<size_t>(t->slots) * 8);
  return 0;
}

// Opens the output work file as a pass does, compressed like the working
// file.
int32_t open_output(Transfer& t) {
  t.compress = CMNSYS.CMPWRK ? 1 : 0;
  CMNIO.KIND = 2;
  CMNIO.LRECL = 0;
  CMNIO.ASA = 0;
  CMNIO.MODE = 0;
  CMNIO.SCRTCH = 0;
  int32_t handle = CMNSYS.OUTHDL, mode = 2, rc = 0;
  FOPEN2(&handle, &mode, &rc);
  t.opened = rc == 0;
  return rc;
}

int32_t write_case(void* context, double* values, int32_t* w) {
  auto* t = static_cast<Transfer*>(context);
  if (!t->opened)
    if (int32_t rc = open_output(*t)) return rc;
  int32_t handle = CMNSYS.OUTHDL, size = 8;
  if (int32_t rc = FBWRTR(&handle, values, w, &size, &t->compress)) return rc;
  ++t->written;
  return 0;
}

// The sorted cases become the working file; its weight, split, filter and
// header texts stay as they were.
void take_sorted_file(int32_t* w, const Transfer& t) {
  const int32_t weight = CMNGLB.WGTVAR, committed_weight = CMNGLB.WGTCOM, split = CMNGLB.NSPLIT,
                committed_split = CMNGLB.NSPLCM, filter = CMNOBV.PRMFLT;
  int32_t split_vars[8], committed_vars[8];
  std::memcpy(split_vars, CMNGLB.SPLVAR, sizeof split_vars);
  std::memcpy(committed_vars, CMNGLB.SPLCOM, sizeof committed_vars);
  char date[9], time[8], label[64];
  std::memcpy(date, CMAFIL.DATE, 9);
  std::memcpy(time, CMAFIL.TIME, 8);
  std::memcpy(label, CMAFIL.LABEL, 64);
  int32_t dictionary = CMNDIC.HANDLE, file = 0, mode = 0, count = t.written;
  uint8_t compressed = t.compress, notify = 1;
  OBNEWF(w, &dictionary, &file, &mode, &compressed, &count, &notify);
  CMNGLB.WGTVAR = weight;
  CMNGLB.WGTCOM = committed_weight;
  CMNGLB.NSPLIT = split;
  CMNGLB.NSPLCM = committed_split;
  std::memcpy(CMNGLB.SPLVAR, split_vars, sizeof split_vars);
  std::memcpy(CMNGLB.SPLCOM, committed_vars, sizeof committed_vars);
  CMNOBV.PRMFLT = filter;
  std::memcpy(CMAFIL.DATE, date, 9);
  std::memcpy(CMAFIL.TIME, time, 8);
  std::memcpy(CMAFIL.LABEL, label, 64);
}

void sort_cases(int32_t* w) {
  std::vector<Key> keys;
  if (!parse_keys(w, keys)) return;
  // The cases of the pass carry the temporary changes and lack the cases
  // they select out; sorted, they would replace the file for good.
  if (CMNOBV.TEMPON) {
    report(kAfterTemporary, 2);
    return;
  }
  // So would the parameters and variables of a model program, which end
  // with the next procedure.
  if (CMNOBV.MODLON) {
    report(kAfterModelProgram, 2);
    return;
  }
  EveryCase every_case;
  OBINIT(w);
  if (CMNGLB.NOPASS || CMNGLB.SYNCHK || !CMNOBV.AREADY) return;
  EveryCase::lift_use_period();
  DICGNV(w);
  Transfer t{w, CMNDIC.NENTRY};
  auto nk = static_cast<int32_t>(keys.size());
  std::vector<int32_t> spec(3 * keys.size());
  std::vector<bool> key_slot(static_cast<size_t>(t.slots) + 1, false);
  for (size_t k = 0; k < keys.size(); ++k) {
    spec[k] = keys[k].variable;
    spec[keys.size() + k] = keys[k].direction;
    spec[2 * keys.size() + k] = keys[k].length;
    const int32_t span = keys[k].length > 0 ? (keys[k].length - 1) / 8 + 1 : 1;
    for (int32_t s = 0; s < span && keys[k].variable + s <= t.slots; ++s)
      key_slot[static_cast<size_t>(keys[k].variable + s)] = true;
  }
  // Compact records pay when slots beyond the keys can be coded.
  uint8_t compact = std::count(key_slot.begin() + 1, key_slot.end(), true) < t.slots && nk <= kMaxCompactKeys;
  int32_t cases = CMNSYS.NCASES, minimum = 0, full = 0;
  SRTFMC(&t.slots, &compact, &nk, spec.data(), &cases, &minimum, &full);
  int32_t index = 0, unit = 4, wanted = full > 0 ? full : -1, size = 4, got = 0;
  GETMEM(&index, &unit, &wanted, &size, &got, w);
  if (got < minimum) {
    if (index != 0) FREMEM(&index, &unit, &size, &got, w);
    report(kNoWorkspace, 3);
    return;
  }
  // Cases of bad weight are cases of the file all the same.
  CMNGLB.KEEPBW.set(true);
  OBPINI(w);
  if (!CMNOBV.PASOPN) {
    FREMEM(&index, &unit, &size, &got, w);
    return;
  }
  uint8_t check = 1, in_order = 0;
  const int32_t rc = SRTFIL(&t, read_case, write_case, &t.slots, spec.data(), &nk, &compact, &check, &in_order,
                            w + index - 1, &got);
  FREMEM(&index, &unit, &size, &got, w);
  // No case of bad weight was left out, so none is warned of.
  CMNOBV.BADWGT.set(false);
  int32_t status = rc;
  if (status == 0 && !in_order && t.opened) {
    int32_t handle = CMNSYS.OUTHDL;
    status = FBFLSH(&handle);
  }
  if (status == 0) {
    if (!in_order) take_sorted_file(w, t);
    return;
  }
  int32_t level = 3;
  switch (status) {
    case 14: ATNJMP(w); break;  // does not return
    case 11: report(kNoWorkspace, 3); break;
    case 2: report(kCasesLost, 3); break;
    case 5: case 6: case 7: case 8: case 9: report(kWorkFileFailed, 3); break;
    default: {
      int32_t handle = CMNSYS.OUTHDL;
      FIOER1(&handle, &status, &level);
    }
  }
}

}  // namespace

// Current version, oldest engine version it works with, build, build date.
extern "C" ZEVO_API const zevo_engine_version SOR_VERSION = {60002, 60002, 1, "stand-in SORT CASES"};

extern "C" ZEVO_API void SORTCA(int32_t* w) { sort_cases(w); }
