// A stand-in MEANS procedure (BRKDWN of ZEVOWBRK.DLL) that drives the keyed
// cell tables through the engine's exports alone: "MEANS [TABLES=] y BY g
// [BY h]." passes the active file once, accumulates y by the break
// variables into one specification run, and lists the mean, standard
// deviation, median and count of cases of every group in key order. It is
// not the breakdown procedure.
#include <stdint.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "platform/proclibs/command_tokens.h"
#include "zevo/casepass.h"
#include "zevo/conversion.h"
#include "zevo/dictionary.h"
#include "zevo/listing.h"
#include "zevo/procedures.h"
#include "zevo/session.h"
#include "zevo/tables.h"

extern "C" ZEVO_API const zevo_engine_version BRK_VERSION = {60001, 60001, 1, "stand-in MEANS"};

namespace {

using zevo::proclibs::at_end;
using zevo::proclibs::is_name;
using zevo::proclibs::is_special;
using zevo::proclibs::token;
using zevo::proclibs::Tokens;

constexpr int32_t kUndefinedVariable = 701;
constexpr int32_t kVariableExpected = 13921;
constexpr int32_t kNumericExpected = 13922;
constexpr int32_t kByExpected = 13923;
constexpr int32_t kEndExpected = 13924;
constexpr int32_t kNoWorkspace = 13925;
constexpr int32_t kEqualsCode = 3;
constexpr int32_t kColumn = 12;

void report(int32_t number) {
  int32_t kind = 2, level = 3;
  ERROR(&number, &kind, &level);
}

struct Variable {
  int32_t entry = 0;
  int32_t width = 0;   // 0 numeric
  int32_t slots = 1;   // 8-byte words of its value
  int32_t format = 0;  // print FormatWord
  char name[8];
};

// The current token as a variable of the active file; 0 (and 701 said)
// when it names none, -1 (13921) when it is no name.
int32_t variable(int32_t* w, Variable& v) {
  if (!is_name()) {
    report(kVariableExpected);
    return -1;
  }
  std::memset(v.name, ' ', 8);
  const std::string_view t = token();
  std::memcpy(v.name, t.data(), std::min<size_t>(8, t.size()));
  DICSCH(&v.entry, v.name, 8, w);
  if (v.entry <= 0) {
    report(kUndefinedVariable);
    return 0;
  }
  v.width = CMNDIC.WIDTH;
  v.format = CMNDIC.PRTFMT;
  v.slots = TMNOBS(w, &v.entry);
  return 1;
}

bool is_word(std::string_view word) { return is_name() && token() == word; }

// The command: the variable to summarise and one or two break variables.
bool parse(int32_t* w, Variable& y, std::vector<Variable>& by) {
  Tokens in(w);
  if (!in.s) return false;
  in.next();
  if (is_word("TABLES")) {
    in.next();
    if (is_special(kEqualsCode)) in.next();
  }
  if (variable(w, y) <= 0) return false;
  if (y.width != 0) {
    report(kNumericExpected);
    return false;
  }
  in.next();
  while (by.size() < 2 && is_word("BY")) {
    in.next();
    Variable g;
    if (variable(w, g) <= 0) return false;
    by.push_back(g);
    in.next();
  }
  if (by.empty()) {
    report(kByExpected);
    return false;
  }
  if (!at_end()) {
    report(kEndExpected);
    return false;
  }
  return true;
}

std::string right(std::string text) {
  if (text.size() < kColumn) text.insert(0, kColumn - text.size(), ' ');
  return text;
}

// A break value in its print format; a string as its text.
std::string break_value(const Variable& v, const double* words) {
  if (v.width > 0) {
    std::string text(reinterpret_cast<const char*>(words), static_cast<size_t>(v.width));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return right(text);
  }
  int32_t type = 0, width = 0, decimals = 0, ierr = 0;
  DIFDEC(&v.format, &type, &width, &decimals);
  char field[64];
  width = std::clamp(width, 1, 40);
  OBOCV(words, &type, &width, &decimals, field, static_cast<int32_t>(sizeof field), &ierr);
  std::string text(field, static_cast<size_t>(width));
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return right(text);
}

std::string statistic(double value) {
  if (value == CMNGLB.SYSMIS) return right(".");
  char text[64];
  std::snprintf(text, sizeof text, "%*.2f", kColumn, value);
  return text;
}

void list_line(const std::string& line) {
  int32_t unit = 1, carriage = 1, length = static_cast<int32_t>(line.size());
  DSPLST(&unit, &carriage, line.data(), length, &length);
}

double element(const int32_t* w, int32_t k) {
  double v;
  std::memcpy(&v, w + 2 * static_cast<int64_t>(k) - 2, 8);
  return v;
}

// The run: an entry keyed by the break variables with 109, 130 and 132 of
// y, and its auxiliary entry keyed by the break variables and y with 110.
struct Tables {
  int32_t run = 0, groups = 0, values = 0;
  bool ok = false;
};

Tables build(int32_t* w, const Variable& y, const std::vector<Variable>& by) {
  Tables t;
  int32_t key_slots = 0;
  for (const Variable& g : by) key_slots += g.slots;
  // The auxiliary entry finds the break variables' positions: only y's are new.
  int32_t positions = 2 + key_slots + y.slots, records = 1, values = 1, status = 1;
  TMGOPB(w, w, &positions, &records, &values, &t.run, &status);
  if (status != 0) return t;
  int32_t nkeys = static_cast<int32_t>(by.size()), nv = 2 + 3 + 2;
  TMGTPB(w, &nkeys, &key_slots, &nv, &t.run, &t.groups, &status);
  if (status != 0) return t;
  int32_t aux_keys = nkeys + 1, aux_slots = key_slots + y.slots, one = 1, aux = 0;
  TMGTPB(w, &aux_keys, &aux_slots, &one, &t.run, &aux, &status);
  if (status != 0) return t;
  for (const Variable& g : by) {
    TMSTKY(w, &g.entry, &t.run, &t.groups, &status);
    if (status != 0) return t;
  }
  for (const Variable& g : by) {
    TMSTKY(w, &g.entry, &t.run, &aux, &status);
    if (status != 0) return t;
  }
  TMSTKY(w, &y.entry, &t.run, &aux, &status);
  if (status != 0) return t;
  const uint8_t flagged = 1;
  const double none[2] = {0, 0};
  for (int32_t code : {109, 130, 132}) {
    TMSPEC(w, &y.entry, &code, &flagged, none, &t.run, &t.groups, &status);
    if (status != 0) return t;
  }
  int32_t median = 110, ld = 1;
  TMASPC(w, &nkeys, &one, &y.entry, &median, &ld, none, &t.run, &t.groups, &status);
  if (status != 0) return t;
  int32_t* list = w + w[t.run - 1] - 1;
  TMANL2(w, w, list, &t.run, &status);
  t.ok = status == 0;
  return t;
}

enum class Pass { kDone, kRefused, kShort };

// The pass: every case into the tables. A refused pass (in-line data
// expected, an earlier error, syntax checking) ends the procedure: OBINIT
// has said why.
Pass pass(int32_t* w, const Tables& t, const Variable& y, const std::vector<Variable>& by) {
  const double sysmis = CMNGLB.SYSMIS;
  const int32_t positions = w[t.run + 3 - 1], list = w[t.run - 1], head = w[t.run + 12 - 1];
  std::vector<double> values(static_cast<size_t>(positions));
  // The positions of the numeric variables, whose user-missing values are
  // left out as the system-missing value is.
  std::vector<bool> numeric(static_cast<size_t>(positions) + 1, false);
  for (int32_t p = 3; p <= positions; ++p) {
    const int32_t entry = w[list + p - 2];
    numeric[static_cast<size_t>(p)] = entry == y.entry;
    for (const Variable& g : by)
      if (g.width == 0 && entry == g.entry) numeric[static_cast<size_t>(p)] = true;
  }
  bool ok = true;
  OBINIT(w);
  if (CMNGLB.NOPASS || CMNGLB.SYNCHK || !CMNOBV.AREADY) return Pass::kRefused;
  OBPINI(w);
  if (!CMNOBV.PASOPN) return Pass::kRefused;
  for (;;) {
    OBSERV(w);
    if (CMNGLB.ENDDAT) break;
    if (CMNGLB.NEWSPL || !ok) continue;
    const int32_t weight = CMNGLB.WGTVAR;
    values[0] = weight > 0 ? element(w, CMNGLB.CASVEC + weight - 1) : 1.0;
    values[1] = 1.0;
    for (int32_t p = 3; p <= positions; ++p) {
      int32_t entry = w[list + p - 2];
      double& value = values[static_cast<size_t>(p) - 1];
      value = element(w, CMNGLB.CASVEC + entry - 1);
      uint8_t system_only = 0;
      if (numeric[static_cast<size_t>(p)] && value != sysmis && QAMISS(&value, &entry, &system_only, w)) value = sysmis;
    }
    int32_t mode = 1, status = 0;
    TMAPUL(w, w, &head, &sysmis, &mode, values.data(), &positions, &status);
    ok = status == 0;
  }
  OBPEND(w);
  return ok ? Pass::kDone : Pass::kShort;
}

void list_results(int32_t* w, const Tables& t, const Variable& y, const std::vector<Variable>& by) {
  int32_t status = 0;
  TMSRT2(w, &t.run, &status);
  int32_t codes[4] = {109, 130, 132, 110}, vars[4] = {y.entry, y.entry, y.entry, y.entry}, count = 4;
  int32_t offsets = 0, totals = 0, ntotals = 0;
  if (status == 0) TMGRWK(w, w, w, &t.run, codes, vars, &count, &offsets, &totals, &ntotals, &status);
  if (status != 0) {
    report(kNoWorkspace);
    return;
  }
  std::string heading;
  for (const Variable& g : by) heading += right(std::string(g.name, 8).substr(0, std::string(g.name, 8).find(' ')));
  for (const char* title : {"Mean", "Std Dev", "Median", "Cases"}) heading += right(title);
  list_line(heading);
  const int32_t table = w[t.groups + 16 - 1], array = w[t.groups + 18 - 1];
  const int32_t cells = array > 0 ? TMSIZE(w, &table) : 0;
  int32_t kl = TMKEYL(w, &table);
  for (int32_t k = 0; k < cells; ++k) {
    int32_t cell = w[array + k - 1], slot = kl, out = 0, ignored = 0;
    double results[4];
    const double argument = 0;
    for (int32_t i = 0; i < 4; ++i) {
      auto* total = reinterpret_cast<double*>(w + 2 * static_cast<int64_t>(w[offsets + i - 1]) - 2);
      TMCALC(w, w, results, total, &codes[i], &vars[i], &argument, &t.run, &ignored, &slot, &out, &cell, &status);
    }
    std::string line;
    int32_t word = cell;
    for (const Variable& g : by) {
      std::vector<double> key(static_cast<size_t>(g.slots));
      for (int32_t j = 0; j < g.slots; ++j) key[static_cast<size_t>(j)] = element(w, word + j);
      line += break_value(g, key.data());
      word += g.slots;
    }
    for (double v : {results[0], results[1], results[3], results[2]}) line += statistic(v);
    list_line(line);
  }
  TMDRWK(w, w, &t.run, &count, &offsets, &totals, &ntotals);
}

}  // namespace

extern "C" ZEVO_API void BRKDWN(int32_t* w) {
  Variable y;
  std::vector<Variable> by;
  const bool parsed = parse(w, y, by);
  SSKIPC(w);
  if (!parsed) return;
  TMOPEN();
  Tables t = build(w, y, by);
  if (!t.ok) {
    report(kNoWorkspace);
  } else {
    switch (pass(w, t, y, by)) {
      case Pass::kDone: list_results(w, t, y, by); break;
      case Pass::kShort: report(kNoWorkspace); break;
      case Pass::kRefused: break;
    }
  }
  int32_t ignored = 0;
  TMDETM(w, w, &ignored, &t.run);
  TMCLOS();
}
