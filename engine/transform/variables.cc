// Variable lookup and creation across the three data areas. The scratch
// dictionary is reached by making it the active dictionary for the length
// of one access (AreaAccess); area 1's handle in the area table follows the
// active dictionary after every store.
#include "engine/transform/variables.h"

#include <algorithm>
#include <string>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/section_state.h"
#include "engine/transform/token_access.h"
#include "zevo/dictionary.h"
#include "zevo/message_lines.h"

namespace zevo::transform {
namespace {

constexpr std::int32_t kOldScratchVariable = 4450;
constexpr std::int32_t kNoSystemVariableCreated = 4455;
constexpr std::int32_t kUnknownSystemVariable = 4605;
constexpr std::int32_t kUnknownSystemCell = 4610;
constexpr std::int32_t kNotATarget = 4285;
constexpr std::int32_t kInputVariableTarget = 4286;
constexpr std::int32_t kNoVariables = 4002;
// Field widths under this format code count two characters for each stored byte, so the width is
// halved wherever the size of the string itself is needed.
constexpr std::int32_t kAhex = 2;

// Makes the dictionary of AREA the active one while it lives; a dictionary
// the access created is recorded in the area table.
class AreaAccess {
 public:
  // For areas other than scratch the handle is left alone, so the access works on whatever
  // dictionary is already active.
  AreaAccess(Workspace w, std::int32_t area) : w_(w), area_(area), saved_(CMNDIC.HANDLE) {
    if (area_ == kScratchArea) CMNDIC.HANDLE = CMNOBV.AREA[kScratchArea - 1];
  }
  // The order matters: a store may have given the scratch dictionary a handle, so it goes back to
  // the area table before the saved handle replaces it. DICGNV then makes CMNDIC.NENTRY describe
  // the restored dictionary again.
  ~AreaAccess() {
    if (area_ != kScratchArea) return;
    CMNOBV.AREA[kScratchArea - 1] = CMNDIC.HANDLE;
    CMNDIC.HANDLE = saved_;
    DICGNV(cells(w_));
  }
  AreaAccess(const AreaAccess&) = delete;
  AreaAccess& operator=(const AreaAccess&) = delete;

 private:
  Workspace w_;
  std::int32_t area_;
  std::int32_t saved_;
};

// Names are compared and passed as eight characters without a terminator: "AGE" gains five blanks,
// and a longer name is cut.
std::string padded_name(std::string_view name) {
  std::string out(name.substr(0, std::min<std::size_t>(name.size(), 8)));
  out.resize(8, ' ');
  return out;
}

// A view into the common block, not a copy: the next load or describe_new changes what it shows.
std::string_view current_name() { return std::string_view(CMADIC.NAME, 8); }

// The current variable becomes a new one named NAME with format word FORMAT
// and string width WIDTH: no missing values, no labels.
void describe_new(std::string_view name, std::int32_t format, std::int32_t width) {
  blocks::set_text(CMADIC.NAME, name);
  CMNDIC.PRTFMT = format;
  CMNDIC.WRTFMT = format;
  CMNDIC.WIDTH = width;
  CMNDIC.MISCOD = 0;
  CMNDIC.VRLPOS = 0;
  CMNDIC.VLSNUM = 0;
  for (double& value : CMNDIC.MISVAL) value = 0;
}

// The merge area of a MATCH FILES, ADD FILES or UPDATE takes the scratch
// cells up to CMNOBV.MRGTOP: the scratch dictionary, active here, gets
// unnamed entries over them, so that a new scratch variable begins after
// it. The current variable's description is kept. Returns a store error.
std::int32_t skip_merge_area(Workspace w) {
  // The entry count must be that of the scratch dictionary just made active before it is compared
  // with the merge top.
  DICGNV(cells(w));
  if (CMNDIC.NENTRY >= CMNOBV.MRGTOP) return 0;
  // The filler entries are stored from the same common blocks that hold the variable about to be
  // created, so its description is put aside first.
  const blocks::CmaDic name = CMADIC;
  const std::int32_t print = CMNDIC.PRTFMT, write = CMNDIC.WRTFMT, width = CMNDIC.WIDTH, code = CMNDIC.MISCOD,
                     label = CMNDIC.VRLPOS, set = CMNDIC.VLSNUM;
  double missing[std::size(CMNDIC.MISVAL)];
  std::copy(std::begin(CMNDIC.MISVAL), std::end(CMNDIC.MISVAL), missing);
  std::int32_t err = 0;
  // Width -1 marks an entry that is no variable of its own; last_variable_name passes over such
  // entries.
  describe_new("", 0, -1);
  // With 3 entries and a merge top of 5, two fillers become entries 4 and 5 and the new variable
  // gets 6. The loop ends on CMNDIC.NENTRY, so the count is read again after each store.
  while (err == 0 && CMNDIC.NENTRY < CMNOBV.MRGTOP) {
    std::int32_t at = 0, expected = CMNOBV.MRGTOP + 1;
    DICPT2(&at, &expected, &err, cells(w));
    DICGNV(cells(w));
  }
  // This also runs after a store error, so the caller finds its description as it left it.
  CMADIC = name;
  CMNDIC.PRTFMT = print, CMNDIC.WRTFMT = write, CMNDIC.WIDTH = width, CMNDIC.MISCOD = code;
  CMNDIC.VRLPOS = label, CMNDIC.VLSNUM = set;
  std::copy(std::begin(missing), std::end(missing), std::begin(CMNDIC.MISVAL));
  return err;
}

}  // namespace

std::int32_t area_of(std::string_view name) {
  if (!name.empty() && name[0] == '$') return kSystemArea;
  if (!name.empty() && name[0] == '#') return kScratchArea;
  return kDictionaryArea;
}

bool string_format(std::int32_t type) { return type == 1 || type == kAhex; }

// A user's "#" is padded with blanks too: the third character tells.
bool anonymous_scratch(std::string_view name) {
  // "# 12", as new_scratch_variables builds it, qualifies; a lone "#" padded with blanks and "#A"
  // do not.
  return name.size() >= 3 && name[0] == '#' && name[1] == ' ' && name[2] != ' ';
}

std::int32_t area_entries(Workspace w, std::int32_t area) {
  if (area == kSystemArea) return blocks::kSystemVariables;
  // No scratch variable has been stored yet, and handle 0 must not be made the active dictionary
  // just to count its entries.
  if (area == kScratchArea && CMNOBV.AREA[kScratchArea - 1] == 0) return 0;
  AreaAccess access(w, area);
  DICGNV(cells(w));
  // The count is copied into the return value before the access ends and reloads the counts of the
  // previous dictionary.
  return CMNDIC.NENTRY;
}

// A match also loads the variable's description and returns its cell number, not its index in the
// table. An unknown name is reported and gives 0.
std::int32_t find_system_variable(std::string_view name) {
  const std::string key = padded_name(name);
  for (std::int32_t k = 0; k < blocks::kSystemVariables; ++k) {
    if (std::string_view(CMATLC.SYSNAM[k], 8) == key) {
      load_system_variable(CMNTLC.SYSCEL[k]);
      return CMNTLC.SYSCEL[k];
    }
  }
  report_compile_error(kUnknownSystemVariable, 3, 3);
  return 0;
}

void load_system_variable(std::int32_t cell) {
  for (std::int32_t k = 0; k < blocks::kSystemVariables; ++k) {
    if (CMNTLC.SYSCEL[k] != cell) continue;
    const std::int32_t* f = CMNTLC.SYSFMT[k];
    // The string width comes from the format when its type is 1; every other system variable gets
    // width 0, as a numeric one.
    describe_new(std::string_view(CMATLC.SYSNAM[k], 8), format_word(f[0], f[1], f[2]), f[0] == 1 ? f[1] : 0);
    CMNTLC.CURARE = kSystemArea;
    return;
  }
  report_compile_error(kUnknownSystemCell, 2, 3);
}

// Returns the entry number, or the cell for a system variable, and 0 when the name is not found.
// CMNTLC.CURARE is left at the name's area, which load_variable relies on.
std::int32_t find_variable(Workspace w, std::string_view name) {
  const std::string key = padded_name(name);
  const std::int32_t area = area_of(key);
  CMNTLC.CURARE = area;
  if (area == kSystemArea) {
    const std::int32_t n = find_system_variable(key);
    CMNTLC.CURARE = kSystemArea;
    return n;
  }
  std::int32_t n = 0;
  if (area == kScratchArea) {
    if (CMNOBV.AREA[kScratchArea - 1] == 0) return 0;
    AreaAccess access(w, area);
    DICSCH(&n, key.data(), 8, cells(w));
  } else {
    DICSCH(&n, key.data(), 8, cells(w));
  }
  // Scratch variables do not outlive the pass that defined them into a
  // TEMPORARY or model program.
  if (area == kScratchArea && n > 0 && n <= CMNOBV.NSCRCL && (CMNOBV.TEMPON || CMNOBV.MODLON))
    report_compile_error(kOldScratchVariable, 2, 3);
  // The number is returned even after the message above, so a caller must look at CMNTPM.CMDERR as
  // well, as find_target does.
  return n;
}

// N must belong to the area now in CMNTLC.CURARE, normally the one set by the lookup that gave N.
void load_variable(Workspace w, std::int32_t n) {
  if (CMNTLC.CURARE == kSystemArea) return load_system_variable(n);
  AreaAccess access(w, CMNTLC.CURARE);
  DICGET(&n, cells(w));
}

// Stores the current description as entry N, or as a new entry when N is 0, and returns the
// entry's number or 0 on failure. The area follows from the name in CMADIC, not from
// CMNTLC.CURARE.
std::int32_t store_variable(Workspace w, std::int32_t n, std::int32_t flag) {
  const std::int32_t area = area_of(current_name());
  if (area == kSystemArea) {
    report_compile_error(kNoSystemVariableCreated, 3, 3);
    return 0;
  }
  CMNTLC.CURARE = area;
  AreaAccess access(w, area);
  std::int32_t err = 0;
  if (area == kScratchArea && n == 0) err = skip_merge_area(w);
  if (err == 0) DICPT2(&n, &flag, &err, cells(w));
  if (err != 0) {
    // 403: the dictionary has no room for the entry.
    report_compile_error(err, 1, 3);
    CMNTPM.CMDERR = kFailedForRoom;
    return 0;
  }
  DICGNV(cells(w));
  // A new entry is the last one, so the count just read is its number. This must happen while
  // ACCESS still keeps the right dictionary active.
  const std::int32_t stored = n == 0 ? CMNDIC.NENTRY : n;
  // The destructor of AreaAccess records the handle for the scratch area alone; for the ordinary
  // dictionary it is recorded here.
  if (area == kDictionaryArea) {
    CMNSYS.TRDICH.set(true);
    CMNOBV.AREA[kDictionaryArea - 1] = CMNDIC.HANDLE;
  }
  return stored;
}

// The answer is left in CMNTLC.RESULT, which stays 0 on every path that reports an error.
void find_target(Workspace w, bool must_exist) {
  CMNTLC.RESULT = 0;
  const std::string_view text = token_text();
  const std::int32_t length = static_cast<std::int32_t>(text.size());
  const std::int32_t kind = CMNSYM.TYPE == blocks::kName ? DIVART(&length, text.data(), length) : 3;
  if (kind > 2) {
    report_compile_error(kNotATarget, 3, 3);
    return;
  }
  const std::uint8_t failed_before = CMNTPM.CMDERR;
  // Cleared so that a failure of this lookup can be told from an earlier one. The larger of the
  // two codes is put back afterwards: with 1 before and a clean lookup, CMDERR is 1 again and the
  // work goes on.
  CMNTPM.CMDERR = 0;
  const std::int32_t n = find_variable(w, text);
  const bool lookup_failed = CMNTPM.CMDERR != 0;
  CMNTPM.CMDERR = std::max(CMNTPM.CMDERR, failed_before);
  if (lookup_failed) return;
  if (n > 0) {
    // While LVSTAT is nonzero, the entries numbered up to NVINPT are refused as targets; scratch
    // variables are not affected.
    if (CMNTLC.CURARE == kDictionaryArea && CMNTPM.LVSTAT != 0 && n <= CMNOBV.NVINPT) {
      report_compile_error(kInputVariableTarget, 3, 3);
      return;
    }
    CMNTLC.RESULT = n;
    return;
  }
  if (must_exist || CMNTLC.CURARE == kSystemArea) {
    // A valid name that names nothing: the message says which.
    report_compile_error(kNotATarget, 3, 3, {text});
    return;
  }
  // A target that does not exist yet is created as numeric, with the default format and string
  // width 0.
  describe_new(text, format_word(CMNSYS.DEFFMT[0], CMNSYS.DEFFMT[1], CMNSYS.DEFFMT[2]), 0);
  CMNTLC.RESULT = store_variable(w, 0, 0);
}

void new_numeric_variable(Workspace w) {
  describe_new(token_text(), format_word(CMNTLC.NEWFMT[0], CMNTLC.NEWFMT[1], CMNTLC.NEWFMT[2]), 0);
  CMNTLC.RESULT = store_variable(w, 0, 0);
}

void new_string_variable(Workspace w) {
  const std::int32_t type = CMNTLC.FMTTYP;
  // A width of 20 under kAhex gives a string of 10 bytes, while the format word keeps the 20.
  const std::int32_t width = type == kAhex ? CMNTLC.FMTWID / 2 : CMNTLC.FMTWID;
  describe_new(token_text(), format_word(type, CMNTLC.FMTWID, CMNTLC.FMTDEC), width);
  const std::int32_t first = store_variable(w, 0, 0);
  CMNTLC.RESULT = first;
  if (first == 0) return;
  const std::int32_t area = CMNTLC.CURARE;
  // Each entry holds eight bytes: width 10 gives (10 + 7) / 8 = 2 slots, so one continuation entry
  // follows the named one.
  const std::int32_t slots = (width + 7) / 8;
  for (std::int32_t k = 1; k < slots; ++k) {
    describe_new("", 0, -1);
    blocks::set_text(CMADIC.NAME, "");
    // The continuation is stored directly because store_variable picks the area from the name, and
    // an empty name would send a scratch string's continuation to the ordinary dictionary.
    AreaAccess access(w, area);
    std::int32_t n = 0, expected = 0, err = 0;
    DICPT2(&n, &expected, &err, cells(w));
    if (err != 0) {
      report_compile_error(err, 1, 3);
      CMNTPM.CMDERR = kFailedForRoom;
      break;
    }
  }
  CMNTLC.CURARE = area;
  CMNTLC.RESULT = first;
  // New strings start blank in every pass, and per case unless scratch.
  const std::int32_t last = first + std::max(slots, 1) - 1;
  {
    SectionVisit visit(blocks::kPassInitSection);
    emit(w, Op::BLNK, {area, first, last});
  }
  if (area != kScratchArea) {
    SectionVisit visit(blocks::kInitListSection);
    emit(w, Op::BLNK, {area, first, last});
  }
  CMNTLC.RESULT = first;
}

// The creating routines take the name from the current token, so the token is replaced for the
// call and put back after it. The outcome comes back in CMNTLC.RESULT.
void new_named_variable(Workspace w, std::string_view name, bool string) {
  const blocks::CmnSym saved_token = CMNSYM;
  const blocks::CmaSym saved_text = CMASYM;
  blocks::set_text(CMASYM.TEXT, name);
  CMNSYM.LENGTH = static_cast<std::int32_t>(name.size());
  CMNSYM.TYPE = blocks::kName;
  if (string)
    new_string_variable(w);
  else
    new_numeric_variable(w);
  CMNSYM = saved_token;
  CMASYM = saved_text;
}

std::int32_t new_scratch_variables(Workspace w, std::int32_t count) {
  const bool strings = string_format(CMNTLC.FMTTYP);
  const std::int32_t width = CMNTLC.FMTTYP == kAhex ? CMNTLC.FMTWID / 2 : CMNTLC.FMTWID;
  // String names advance by the entries each string takes. With 4 entries present, no merge area
  // to skip and width 20, the step is 3 and the names are "# 5", "# 8" and so on.
  const std::int32_t step = strings ? std::max((width + 7) / 8, 1) : 1;
  std::int32_t number = area_entries(w, kScratchArea) + 1;
  std::int32_t first = 0;
  for (std::int32_t k = 0; k < count; ++k, number += step) {
    new_named_variable(w, "# " + std::to_string(number), strings);
    if (CMNTLC.RESULT == 0) {
      // The dictionary has reported why; the command cannot use a part of
      // what it asked for.
      CMNTPM.CMDERR = std::max<std::uint8_t>(CMNTPM.CMDERR, 1);
      // Variables already made stay in the dictionary, but the caller gets 0, as it also does for
      // a count of 0.
      first = 0;
      break;
    }
    if (first == 0) first = CMNTLC.RESULT;
  }
  return first;
}

std::vector<std::string> new_range_names(Workspace w, std::int32_t area, const command::NameRange& range,
                                         std::int32_t& existing) {
  std::int32_t dict = area == kScratchArea ? CMNOBV.AREA[kScratchArea - 1] : CMNDIC.HANDLE;
  // range.first lies one below the first number wanted: first 0 and second 3 stand for the numbers
  // 1, 2 and 3.
  std::int32_t high = range.second, low = range.first + 1, numpos = range.numpos, digits = range.digits;
  existing = 0;
  DICSC2(&dict, range.root.data(), 8, &high, &low, &numpos, &digits, &existing, cells(w));
  std::vector<std::string> names;
  // When a name of the range is already taken, the list comes back empty and EXISTING is nonzero,
  // so callers should test EXISTING.
  if (existing != 0) return names;
  for (std::int32_t k = range.first + 1; k <= range.second; ++k) {
    char joined[8];
    std::int32_t root_len = 8, number = k, pos = range.numpos, wanted = range.digits;
    JOIN(joined, range.root.data(), &root_len, &number, &pos, &wanted);
    std::string name(joined, 8);
    name.erase(name.find_last_not_of(' ') + 1);
    names.push_back(std::move(name));
  }
  return names;
}

// Walks back over continuation entries: if the last string fills entries 7 to 9, the name of 7 is
// returned. That entry stays loaded as the current variable, and the view lasts until the next
// load.
std::string_view last_variable_name(Workspace w) {
  DICGNV(cells(w));
  for (std::int32_t n = CMNDIC.NENTRY; n >= 1; --n) {
    DICGET(&n, cells(w));
    if (CMNDIC.WIDTH >= 0) return current_name();
  }
  report_compile_error(kNoVariables, 1, 5);
  return {};
}

}  // namespace zevo::transform
