// SEAM: the TO convention for new names until the command input's list
// parsers supply TOCHCK; see format_list_seams.h.
#include "engine/transform/format_list_seams.h"

#include <algorithm>

namespace zevo::transform::seam {
namespace {

// Checks a pair of names such as VAR1 and VAR12 by cutting each into a root and a trailing number,
// then comparing the parts to return either a message number or the range's limits.
struct Split {
  std::string root;
  std::int64_t number = 0;
  std::int32_t numpos = 1, digits = 0;
};

// The trailing digits of an 8-character name and the root before them.
Split split(std::string_view name) {
  std::string eight(name.substr(0, std::min<std::size_t>(name.size(), 8)));
  eight.resize(8, ' ');
  Split out;
  std::int32_t end = 8;
  while (end > 0 && eight[static_cast<std::size_t>(end - 1)] == ' ') --end;
  std::int32_t start = end;
  while (start > 0 && eight[static_cast<std::size_t>(start - 1)] >= '0' && eight[static_cast<std::size_t>(start - 1)] <= '9')
    --start;
  // At most eight digits are read, so the value stays below 100000000 and the later narrowing to
  // int32 loses nothing.
  for (std::int32_t i = start; i < end; ++i) out.number = out.number * 10 + (eight[static_cast<std::size_t>(i)] - '0');
  out.digits = end - start;
  // Counted from 1: VAR12 gives numpos 4 and digits 2.
  out.numpos = start + 1;
  out.root = eight.substr(0, static_cast<std::size_t>(start));
  out.root.resize(8, ' ');
  return out;
}

}  // namespace

NewNameRange check_new_name_range(std::string_view first, std::string_view second) {
  NewNameRange out;
  const Split a = split(first), b = split(second);
  // The first failing test decides the result. A longer second number must have no leading zeros:
  // VAR8 to VAR12 passes, VAR8 to VAR012 gives 726, as does VAR001 to VAR10.
  if (a.digits == 0) out.result = 721;
  else if (a.root != b.root) out.result = 723;
  else if (a.number >= b.number) out.result = 725;
  else if (a.digits > b.digits) out.result = 726;
  else if (a.digits < b.digits && b.digits != static_cast<std::int32_t>(std::to_string(b.number).size()))
    out.result = 726;
  if (out.result != 0) return out;
  out.root = a.root;
  out.first = static_cast<std::int32_t>(a.number);
  out.second = static_cast<std::int32_t>(b.number);
  out.numpos = a.numpos;
  out.digits = a.digits;
  return out;
}

}  // namespace zevo::transform::seam
