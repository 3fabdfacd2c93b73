// Name checks and name forming for the command compilers and procedures
// (see variable_names.h).
#include "engine/dictionary/variable_names.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/dictionary/dictionary_store.h"
#include "engine/memory/workspace_memory.h"
#include "zevo/conversion.h"
#include "zevo/listing.h"

namespace zevo::dict {

namespace {

// Class 2 may begin a name; 3, 20 and 26 may also stand after the first.
constexpr std::int32_t kInitialClass = 2;
bool may_follow(std::int32_t cls) { return cls == 2 || cls == 3 || cls == 20 || cls == 26; }

// Compared byte for byte, so only the upper-case spelling is reserved.
constexpr std::array<std::string_view, 13> kReservedWords = {
    "ALL", "AND", "BY", "EQ", "GE", "GT", "LE", "LT", "NE", "NOT", "OR", "TO", "WITH"};

// Without the cast a character above 127 could be negative where char is signed and index before
// the table.
std::int32_t class_of(char c) { return CMNCHT.CLASS[static_cast<unsigned char>(c)]; }

std::string digits_of(std::int32_t value) { return std::to_string(value); }

Name8 blank_name() {
  Name8 name;
  name.fill(' ');
  return name;
}

}  // namespace

// Trailing blanks are dropped first, so an all-blank name has length 0 and is a bad length. The
// characters are checked before the reserved words, and a leading # or $ matters only in a name
// that passed both checks.
std::int32_t name_class(std::string_view name) {
  std::size_t len = name.size();
  while (len > 0 && name[len - 1] == ' ') --len;
  if (len < 1 || len > 8) return kBadLength;
  for (std::size_t i = 0; i < len; ++i) {
    const std::int32_t cls = class_of(name[i]);
    if (i == 0 && cls != kInitialClass) return kBadFirstCharacter;
    if (i > 0 && !may_follow(cls)) return kBadCharacter;
  }
  const std::string_view word = name.substr(0, len);
  if (std::find(kReservedWords.begin(), kReservedWords.end(), word) != kReservedWords.end()) return kReservedWord;
  if (word[0] == '#') return kScratchName;
  if (word[0] == '$') return kSystemName;
  return kValidName;
}

// The word is type * 65536 + width * 256 + decimals. For 329730 the type is 5, the width 1288 - 5
// * 256 = 8 and the decimals 329730 - 1288 * 256 = 2.
FormatParts decode_format(std::int32_t word) {
  const std::int32_t type = word / 65536;
  const std::int32_t width = word / 256 - type * 256;
  const std::int32_t decimals = word - (word / 256) * 256;
  return {type, width, decimals};
}

namespace {

// The widest print format of TYPE: the type's own widest, or the widest
// that a valid input format's print format of that type has.
std::int32_t widest_print_width(std::int32_t type) {
  // Worked out once, on the first call, so the format tables in CMNTFR must be filled before then
  // and later changes to them are not seen.
  static const std::array<std::int32_t, blocks::kFormatCodes> widest = [] {
    std::array<std::int32_t, blocks::kFormatCodes> out{};
    for (std::int32_t t = 1; t <= std::min(CMNTFR.NFMT, blocks::kFormatCodes); ++t) {
      out[static_cast<std::size_t>(t - 1)] = std::max(out[static_cast<std::size_t>(t - 1)], CMNTFR.MAXWID[t - 1]);
      std::int32_t w = CMNTFR.MAXWID[t - 1];
      for (std::int32_t d = 0; d <= std::min(CMNTFR.MAXDEC[t - 1], 16); ++d) {
        std::uint8_t input = 1;
        std::int32_t error = 0, decimals = d;
        VALFMT(&t, &w, &decimals, &input, &error);
        if (error != 0) continue;
        // ADJFMT turns the input format into its print format, which may be of another type; the
        // width found is credited to that type.
        const FormatParts p = decode_format(ADJFMT(&t, &w, &decimals));
        if (p.type >= 1 && p.type <= blocks::kFormatCodes)
          out[static_cast<std::size_t>(p.type - 1)] = std::max(out[static_cast<std::size_t>(p.type - 1)], p.width);
      }
    }
    return out;
  }();
  return widest[static_cast<std::size_t>(type - 1)];
}

}  // namespace

// A width of 0 stands for a numeric variable and 1 to 255 for a string. The type is checked before
// it is used as an index, and the parts must pack back into the same word.
bool format_fits_variable(std::int32_t word, std::int32_t width) {
  if (word < 0 || width < 0 || width > 255) return false;
  FormatParts f = decode_format(word);
  if (f.type < 1 || f.type > CMNTFR.NFMT || DIFENC(&f.type, &f.width, &f.decimals) != word) return false;
  // T and X place fields in a format list; they hold no value.
  if (CMNTFR.DECCLS[f.type - 1] == 2) return false;
  // The print format made for a wide input format may pass the type's
  // widest (a COMMA40 field prints as COMMA53): the width is held to the
  // widest such format, the rest of the rules to the widest the type takes.
  if (f.width > widest_print_width(f.type)) return false;
  // A copy is cut, so that f.width keeps the real width for the comparisons with the string's
  // width below.
  std::int32_t checked_width = std::min(f.width, CMNTFR.MAXWID[f.type - 1]);
  std::uint8_t input = 0;
  std::int32_t error = 0;
  VALFMT(&f.type, &checked_width, &f.decimals, &input, &error);
  if (error != 0) return false;
  const bool text = (CMNTFR.ISTEXT[f.type - 1] & 0xFF) != 0;
  if (width == 0) return !text;
  if (f.type == static_cast<std::int32_t>(blocks::FormatCode::A)) return f.width == width;
  // Two hexadecimal digits stand for each character: a string of width 4 needs AHEX8.
  if (f.type == static_cast<std::int32_t>(blocks::FormatCode::AHEX)) return f.width == 2 * width;
  return false;
}

std::int32_t default_variable_format(std::int32_t width) {
  if (width == 0) {
    const std::int32_t* f = CMNSYS.DEFFMT;
    if (format_fits_variable(DIFENC(&f[0], &f[1], &f[2]), 0)) return DIFENC(&f[0], &f[1], &f[2]);
    std::int32_t type = static_cast<std::int32_t>(blocks::FormatCode::F), eight = 8, two = 2;
    return DIFENC(&type, &eight, &two);
  }
  std::int32_t type = static_cast<std::int32_t>(blocks::FormatCode::A), zero = 0;
  return DIFENC(&type, &width, &zero);
}

// Shortens the root by one character at a time until everything fits into 8: ABCDEFGH with 12 and
// 3 ends as ABCD12_3. An n1 of 0 or less and a negative n2 are left out. Flag 1 means that n1 does
// not fit even after a root of one character, flag 2 that the suffix does not; the name is then
// incomplete.
FormedName form_name(std::string_view root, std::int32_t n1, std::int32_t n2) {
  FormedName out{blank_name(), 0};
  std::int32_t r = static_cast<std::int32_t>(std::min<std::size_t>(root.size(), 8));
  for (;;) {
    // Blanked again on each round, or characters of the longer attempt could remain behind the
    // shorter one.
    out.name = blank_name();
    std::memcpy(out.name.data(), root.data(), static_cast<std::size_t>(std::max(r, 0)));
    std::int32_t next = std::max(r, 0);
    if (n1 > 0) {
      const std::string d = digits_of(n1);
      if (static_cast<std::int32_t>(d.size()) > 8 - next) {
        if (--r >= 1) continue;
        out.flag = 1;
        return out;
      }
      std::memcpy(out.name.data() + next, d.data(), d.size());
      next += static_cast<std::int32_t>(d.size());
    }
    if (n2 < 0) return out;
    std::string d = "_";
    d += digits_of(n2);
    if (static_cast<std::int32_t>(d.size()) <= 8 - next) {
      std::memcpy(out.name.data() + next, d.data(), d.size());
      return out;
    }
    if (--r >= 1) continue;
    out.flag = 2;
    return out;
  }
}

// Unlike form_name, this does not shorten the root but fails, and an n1 of 0 is written as a
// digit. After a failure the name holds only the parts that fitted.
PlainName form_plain_name(std::string_view root, std::int32_t n1, std::int32_t n2) {
  PlainName out{blank_name(), false};
  if (root.size() > 8) {
    out.fail = true;
    return out;
  }
  std::memcpy(out.name.data(), root.data(), root.size());
  std::size_t next = root.size();
  auto append = [&](const std::string& piece) {
    // next is at most 8, because longer roots were refused above, so the unsigned subtraction
    // cannot wrap.
    if (piece.size() > 8 - next) return false;
    std::memcpy(out.name.data() + next, piece.data(), piece.size());
    next += piece.size();
    return true;
  };
  if (n1 >= 0 && !append(digits_of(n1))) {
    out.fail = true;
    return out;
  }
  if (n2 >= 0) {
    std::string d = "_";
    d += digits_of(n2);
    if (!append(d)) out.fail = true;
  }
  return out;
}

// Builds names from the first three characters of each entry and tries one suffix for the whole
// list: AGE, AGE, SEX become AGE1_1, AGE2_1, SEX_1, and if one of them is taken, all are formed
// again with _2. Returns 0 on success, form_name's flag when a name no longer fits, or 3 without
// workspace.
std::int32_t unique_names(memory::Workspace w, std::span<Name8> names, std::span<const std::int32_t> dicts,
                          std::span<const Name8> others, bool number_single) {
  const auto n = static_cast<std::int32_t>(names.size());
  if (n <= 0) return 0;
  const std::int32_t remembered = CMNDIC.HANDLE;
  // The roots are kept in workspace cells, one per name.
  const std::int32_t roots = memory::allocate_exactly(w, 4, n, 4);
  if (roots == 0) return 3;
  // The search below points HANDLE at other dictionaries, so every return from here on must
  // restore it and release the cells.
  struct Restore {
    memory::Workspace w;
    std::int32_t roots, n, handle;
    ~Restore() {
      memory::release(w, roots, 4, 4, n);
      CMNDIC.HANDLE = handle;
    }
  } restore{w, roots, n, remembered};
  // The roots are copied because names is overwritten during each attempt, and a later suffix must
  // start from the original characters.
  for (std::int32_t i = 0; i < n; ++i) std::memcpy(w.address(roots + i), names[static_cast<std::size_t>(i)].data(), 3);
  auto root = [&](std::int32_t i) { return std::string(reinterpret_cast<const char*>(w.address(roots + i)), 3); };

  // A root that occurs more than once anywhere in the list is numbered
  // through the whole list, so that equal roots never give equal names.
  std::map<std::string, std::int32_t> occurrences;
  for (std::int32_t i = 0; i < n; ++i) ++occurrences[root(i)];

  for (std::int32_t suffix = 1;; ++suffix) {
    // Made anew for each suffix, so that numbering within a root starts at 1 again.
    std::map<std::string, std::int32_t> counters;
    std::vector<Name8> formed;
    bool clash = false;
    for (std::int32_t i = 0; i < n && !clash; ++i) {
      const std::string r = root(i);
      const std::int32_t k =
          (occurrences[r] > 1 || number_single) ? ++counters[r] : 0;
      const FormedName f = form_name(r, k, suffix);
      if (f.flag != 0) return f.flag;
      for (const std::int32_t d : dicts) {
        CMNDIC.HANDLE = d;
        if (d != 0 && search_name(w, f.name.data()) != 0) clash = true;
        if (clash) break;
      }
      for (const Name8& other : others) clash = clash || other == f.name;
      // Different roots can meet once they are shortened: ABC and ABD with suffix 10000 both
      // become AB_10000.
      for (const Name8& earlier : formed) clash = clash || earlier == f.name;
      if (clash) break;
      formed.push_back(f.name);
      // Written before the rest of the list is known to be free; after a clash the next suffix
      // overwrites it, but a return with a flag leaves the list partly changed.
      names[static_cast<std::size_t>(i)] = f.name;
    }
    if (!clash) return 0;
  }
}

}  // namespace zevo::dict
