// The stand-in RENAME VARIABLES (RENAMV of ZEVOWFIL.DLL), built on the
// engine's exports as a real procedure library is:
//   RENAME VARIABLES (old=new) [(old=new)]...
// renames variables of the active file and reports the changed entries to
// the front end. Every pair is checked before anything is renamed, so a
// refused command leaves every name as it was. Used by tests and the data
// editor's Define Variable dialog.
#include <stdint.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "zevo/dictionary.h"
#include "zevo/export.h"
#include "zevo/notices.h"
#include "platform/proclibs/command_tokens.h"

using zevo::proclibs::at_end;
using zevo::proclibs::is_name;
using zevo::proclibs::is_special;
using zevo::proclibs::report;
using zevo::proclibs::token;
using zevo::proclibs::Tokens;

namespace {

constexpr int32_t kPairExpected = 2140;
constexpr int32_t kUnknownVariable = 2141;
constexpr int32_t kInvalidName = 2142;
constexpr int32_t kNameInUse = 2143;
constexpr int32_t kRenamedTwice = 2144;
constexpr int32_t kEqualsCode = 3, kOpenCode = 13, kCloseCode = 14;

struct Pair {
  std::string from, to;
  int32_t entry = 0;
};

std::string upper(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

int32_t find(const std::string& name, int32_t* w) {
  int32_t number = 0;
  DICSCH(&number, name.c_str(), static_cast<int32_t>(name.size()), w);
  return number;
}

// Reads the pairs; false (after the report) on the first fault.
bool read_pairs(Tokens& in, std::vector<Pair>& pairs) {
  for (;;) {
    if (at_end() && !pairs.empty()) return true;
    Pair p;
    if (!is_special(kOpenCode)) return report(kPairExpected, 3), false;
    in.next();
    if (!is_name()) return report(kPairExpected, 3), false;
    p.from = upper(token());
    in.next();
    if (!is_special(kEqualsCode)) return report(kPairExpected, 3), false;
    in.next();
    if (!is_name()) return report(kInvalidName, 3), false;
    p.to = upper(token());
    const int32_t length = static_cast<int32_t>(p.to.size());
    if (DIVART(&length, p.to.c_str(), length) != 0) return report(kInvalidName, 3), false;
    in.next();
    if (!is_special(kCloseCode)) return report(kPairExpected, 3), false;
    in.next();
    pairs.push_back(std::move(p));
  }
}

void rename_variables(int32_t* w) {
  Tokens in(w);
  if (!in.s) return;
  in.next();
  std::vector<Pair> pairs;
  if (!read_pairs(in, pairs)) return;
  // Each old name must exist and be renamed once; each new name must be
  // free once the renames are done (a name renamed away may be taken).
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    Pair& p = pairs[i];
    p.entry = find(p.from, w);
    if (p.entry <= 0) return report(kUnknownVariable, 1);
    for (std::size_t j = 0; j < i; ++j)
      if (pairs[j].entry == p.entry) return report(kRenamedTwice, 1);
  }
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const Pair& p = pairs[i];
    for (std::size_t j = 0; j < i; ++j)
      if (pairs[j].to == p.to) return report(kNameInUse, 1);
    const int32_t holder = find(p.to, w);
    if (holder <= 0 || holder == p.entry) continue;
    bool freed = false;
    for (const Pair& q : pairs) freed = freed || q.entry == holder;
    if (!freed) return report(kNameInUse, 1);
  }
  for (const Pair& p : pairs) {
    int32_t entry = p.entry;
    DICGET(&entry, w);
    std::memset(CMADIC.NAME, ' ', sizeof CMADIC.NAME);
    std::memcpy(CMADIC.NAME, p.to.data(), p.to.size());
    int32_t expected = 0;
    DICPUT(&entry, &expected, w);
  }
  DICGNV(w);
  for (const Pair& p : pairs) {
    int32_t kind = 4, dict = 1, first = p.entry, last = p.entry, newpos = 0;
    DICRPT(w, &kind, &dict, &first, &last, &newpos);
  }
}

}  // namespace

extern "C" ZEVO_API void RENAMV(int32_t* w) { rename_variables(w); }
