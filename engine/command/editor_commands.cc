// _DIC_MOD and _DEDATA, the data editor's own commands. Every number they
// take is an entry of the active dictionary; after an edit the settings that
// hold entries (weight, filters, split-file lists, current and permanent
// copies) are renumbered by one rule per edit, a setting whose variable the
// edit removed is dropped with its warning, and the front end hears of the
// changed entries and of every changed weight, filter and split list. No
// edit is made while the dictionary is locked by pending transformations.
#include "engine/command/editor_commands.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "engine/blocks/block_types.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/current_token.h"
#include "engine/kernel/error_report.h"
#include "zevo/dictionary.h"
#include "zevo/listing.h"
#include "zevo/notices.h"
#include "zevo/parsing.h"
#include "zevo/text.h"
#include "zevo/transform.h"

namespace zevo::command {
namespace {

constexpr std::int32_t kSlashCode = 11;
constexpr std::int32_t kDefaultLevel = -4;
constexpr std::int32_t kNoActiveFile = 1;  // program state of CMNSYS
constexpr std::int32_t kStringType = 1;    // format type A

// Messages of the two commands.
constexpr std::int32_t kNotStored = 2100, kNoSlash = 2101, kNoSubcommand = 2102, kUnknownSubcommand = 2103,
                       kTextAfterDelete = 2104, kNotANumber = 2105, kNotAnInteger = 2106, kOutOfRange = 2107,
                       kNoName = 2108, kBadName = 2109, kNameExists = 2110, kTextAfterInsert = 2111,
                       kTargetInsideRun = 2112, kTextAfterMove = 2113, kTextAfterModtype = 2114;
constexpr std::int32_t kTransformationsPending = 104;  // the dictionary is locked
// Warnings of a dropped setting.
constexpr std::int32_t kDeletedWeight = 2115, kDeletedPermanentWeight = 2116, kDeletedSplit = 2117,
                       kDeletedPermanentSplit = 2118, kRetypedWeight = 2119, kRetypedPermanentWeight = 2120,
                       kDeletedPassFilter = 2121, kDeletedPermanentFilter = 2122, kRetypedPassFilter = 2123,
                       kRetypedPermanentFilter = 2124;

// The command kept as a token stream, freed when the command is done.
struct Stream {
  std::int32_t* w;
  std::int32_t s = 0;
  Stream(std::int32_t* workspace, std::int32_t s_) : w(workspace), s(s_) {
    std::int32_t start = 0;
    if (s != 0) SSETPT(w, &s, &start);
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ~Stream() {
    if (s != 0) SSDELS(w, &s);
  }
  void next() { SSNXT1(w, &s); }
};

bool at_name() { return CMNSYM.TYPE == blocks::kName; }
bool at_slash() { return CMNSYM.TYPE == blocks::kSpecial && CMNSYM.CODE == kSlashCode; }
bool abbreviates(const char* word) {
  const std::string_view text = token_text();
  return QABEQL(text.data(), static_cast<std::int32_t>(text.size()), word,
                static_cast<std::int32_t>(std::strlen(word))) != 0;
}

void warn(std::int32_t number) { kernel::report_error(number, 1, 2); }

std::int32_t entry_count(std::int32_t* w) {
  DICGNV(w);
  return CMNDIC.NENTRY;
}

constexpr std::int32_t cells_of(std::int32_t width) { return std::max(1, (width + 7) / 8); }

// DMDINT: the next token as a whole number in MIN..MAX; 0 or the message.
std::int32_t read_integer(Stream& in, std::int32_t min, std::int32_t max, std::int32_t& value) {
  in.next();
  if (CMNSYM.TYPE != blocks::kNumber) return kNotANumber;
  const double v = CMNSYM.VALUE;
  if (QDINT(&v) == 0) return kNotAnInteger;
  if (v < min || v > max) return kOutOfRange;
  value = static_cast<std::int32_t>(v);
  return 0;
}

// The format of a variable of WIDTH: A for a string, the default numeric
// format (SET FORMAT) for a number; none for a continuation entry.
std::int32_t format_for(std::int32_t width) {
  if (width < 0) return 0;
  if (width == 0) return DIFENC(&CMNSYS.DEFFMT[0], &CMNSYS.DEFFMT[1], &CMNSYS.DEFFMT[2]);
  std::int32_t type = kStringType, decimals = 0;
  return DIFENC(&type, &width, &decimals);
}

// The current variable describes a new entry of WIDTH (-1 a continuation)
// named NAME: no labels, no missing values.
void describe_entry(std::string_view name, std::int32_t width) {
  blocks::set_text(CMADIC.NAME, name);
  CMNDIC.PRTFMT = CMNDIC.WRTFMT = format_for(width);
  CMNDIC.WIDTH = width;
  CMNDIC.VRLPOS = 0;
  CMNDIC.VLSNUM = 0;
  CMNDIC.MISCOD = 0;
  for (double& value : CMNDIC.MISVAL) value = 0.0;
}

// Stores the current variable at POSITION and CELLS - 1 continuation entries
// after it; the room is there already, or POSITION is the end.
void store_variable_cells(std::int32_t* w, std::int32_t position, std::int32_t cells, std::int32_t expected) {
  std::int32_t n = position;
  DICPUT(&n, &expected, w);
  for (std::int32_t k = 1; k < cells; ++k) {
    describe_entry("", -1);
    n = position + k;
    DICPUT(&n, &expected, w);
  }
}

void report(std::int32_t* w, std::int32_t action, std::int32_t first, std::int32_t last, std::int32_t target = 0) {
  std::int32_t dict = 1;
  DICRPT(w, &action, &dict, &first, &last, &target);
}

// What an edit does to the settings that hold entries: the new number of
// an entry, 0 when the edit removed its variable, and the warnings a
// dropped setting gives (0: an edit that removes nothing).
struct Renumbering {
  std::function<std::int32_t(std::int32_t)> renumber;
  std::int32_t weight = 0, permanent_weight = 0, pass_filter = 0, permanent_filter = 0;
  // The permanent weight's warning also when the current weight was
  // dropped with it (a deletion); a retyping warns only when the two
  // differed.
  bool permanent_weight_always = false;
};

// Renumbers one setting; true when it was dropped.
bool renumber(std::int32_t& setting, const Renumbering& r) {
  if (setting == 0) return false;
  setting = r.renumber(setting);
  return setting == 0;
}

// Renumbers a split list in order; the first entry whose variable went
// ends the list. True when the list was ended.
bool renumber_split(std::int32_t& count, std::int32_t* list, const Renumbering& r) {
  for (std::int32_t k = 0; k < std::clamp(count, 0, 8); ++k) {
    list[k] = r.renumber(list[k]);
    if (list[k] == 0) {
      count = 0;
      return true;
    }
  }
  return false;
}

void keep_settings_in_step(const Renumbering& r) {
  const std::int32_t weight = CMNGLB.WGTVAR;
  if (renumber(CMNGLB.WGTVAR, r)) warn(r.weight);
  if (CMNGLB.WGTVAR != weight) IPCWGT(&CMNGLB.WGTVAR);
  if (renumber(CMNGLB.WGTCOM, r) && (r.permanent_weight_always || CMNGLB.WGTVAR != 0)) warn(r.permanent_weight);
  if (renumber(CMNOBV.PASFLT, r)) warn(r.pass_filter);
  const std::int32_t filter = CMNOBV.PRMFLT;
  // A pass filter on the same variable has been warned of already.
  if (renumber(CMNOBV.PRMFLT, r) && CMNOBV.PASFLT != 0) warn(r.permanent_filter);
  if (CMNOBV.PRMFLT != filter) IPCFLT();
  std::int32_t split[8];
  std::copy(std::begin(CMNGLB.SPLVAR), std::end(CMNGLB.SPLVAR), split);
  const std::int32_t count = CMNGLB.NSPLIT;
  if (renumber_split(CMNGLB.NSPLIT, CMNGLB.SPLVAR, r)) warn(kDeletedSplit);
  if (CMNGLB.NSPLIT != count || !std::equal(split, split + 8, CMNGLB.SPLVAR)) IPCSPL(&CMNGLB.NSPLIT, CMNGLB.SPLVAR);
  if (renumber_split(CMNGLB.NSPLCM, CMNGLB.SPLCOM, r) && CMNOBV.TEMPON) warn(kDeletedPermanentSplit);
}

void edit_done(std::int32_t* w) {
  CMNOBV.NVINPT = entry_count(w);
  // While the input is the data editor's case file, its cases follow the
  // dictionary as edited: the record grows and shrinks with every edit.
  if (CMNSYS.WRKFIL && CMNSYS.PSEHDL != 0 && CMNSYS.INHDL == CMNSYS.PSEHDL) CMNSYS.RECLEN = entry_count(w);
}

// DMDINS: /INSERT position name width.
std::int32_t insert_variable(std::int32_t* w, Stream& in) {
  const std::int32_t count = entry_count(w);
  std::int32_t position = 0, width = 0;
  if (std::int32_t rc = read_integer(in, 1, count + 1, position)) return rc;
  in.next();
  if (!at_name()) return kNoName;
  const std::string_view text = token_text();
  const auto length = static_cast<std::int32_t>(text.size());
  if (DIVART(&length, text.data(), length) != 0) return kBadName;
  std::int32_t found = 0;
  if (count > 0) DICSCH(&found, text.data(), length, w);
  if (found != 0) return kNameExists;
  char name[8];
  std::memset(name, ' ', sizeof name);
  std::memcpy(name, text.data(), std::min<std::size_t>(text.size(), sizeof name));
  if (std::int32_t rc = read_integer(in, 0, 255, width)) return rc;
  in.next();
  if (!at_end()) return kTextAfterInsert;
  std::int32_t cells = cells_of(width);
  if (std::int32_t rc = DICINS(&position, &cells, w)) return rc;
  CMNSYS.DATDEF.set(true);
  describe_entry({name, sizeof name}, width);
  store_variable_cells(w, position, cells, count + cells);
  edit_done(w);
  report(w, 2, position, position + cells - 1);
  keep_settings_in_step({[&](std::int32_t p) { return p >= position ? p + cells : p; }});
  return 0;
}

// DMDDEL: /DELETE first last.
std::int32_t delete_variables(std::int32_t* w, Stream& in) {
  const std::int32_t count = entry_count(w);
  std::int32_t first = 0, last = 0;
  if (std::int32_t rc = read_integer(in, 1, count, first)) return rc;
  if (std::int32_t rc = read_integer(in, first, count, last)) return rc;
  in.next();
  if (!at_end()) return kTextAfterDelete;
  const std::int32_t n = last - first + 1;
  report(w, 3, first, last);
  DICDEL(&first, &last, w);
  edit_done(w);
  keep_settings_in_step({[&](std::int32_t p) { return p < first ? p : p > last ? p - n : 0; }, kDeletedWeight,
                         kDeletedPermanentWeight, kDeletedPassFilter, kDeletedPermanentFilter, true});
  if (entry_count(w) == 0) {
    TRNEWF(w);
    CMNSYS.PSTATE = kNoActiveFile;
  }
  return 0;
}

// DMDMOV: /MOVE first last target.
std::int32_t move_variables(std::int32_t* w, Stream& in) {
  const std::int32_t count = entry_count(w);
  std::int32_t first = 0, last = 0, target = 0;
  if (std::int32_t rc = read_integer(in, 1, count, first)) return rc;
  if (std::int32_t rc = read_integer(in, first, count, last)) return rc;
  if (std::int32_t rc = read_integer(in, 1, count + 1, target)) return rc;
  if (target >= first && target <= last) return kTargetInsideRun;
  in.next();
  if (!at_end()) return kTextAfterMove;
  std::int32_t n = last - first + 1;
  if (std::int32_t rc = DICINS(&target, &n, w)) return rc;
  report(w, 5, first, last, target);
  keep_settings_in_step({[&](std::int32_t p) { return position_after_move(first, last, target, p); }});
  if (first > target) first += n, last += n;
  for (std::int32_t k = 0; k < n; ++k) {
    std::int32_t from = first + k, to = target + k, expected = 0;
    DICGET(&from, w);
    DICPUT(&to, &expected, w);
  }
  DICDEL(&first, &last, w);
  edit_done(w);
  return 0;
}

// DMDTYP: /MODTYPE position width.
std::int32_t retype_variable(std::int32_t* w, Stream& in) {
  const std::int32_t count = entry_count(w);
  std::int32_t position = 0, width = 0;
  if (std::int32_t rc = read_integer(in, 1, count, position)) return rc;
  if (std::int32_t rc = read_integer(in, 0, 255, width)) return rc;
  in.next();
  if (!at_end()) return kTextAfterModtype;
  DICGET(&position, w);
  const std::int32_t old_width = CMNDIC.WIDTH;
  if (width == old_width) return 0;
  std::int32_t old_cells = cells_of(old_width), new_cells = cells_of(width);
  const std::int32_t format = format_for(width);
  if (old_width != 0 && width != 0 && old_cells == new_cells) {
    CMNDIC.WIDTH = width;
    CMNDIC.PRTFMT = CMNDIC.WRTFMT = format;
    std::int32_t expected = 0;
    DICPUT(&position, &expected, w);
  } else {
    // The new cells go in after the old ones before those are deleted: a
    // failed insertion leaves the variable as it was.
    std::int32_t room = position + old_cells;
    if (std::int32_t rc = DICINS(&room, &new_cells, w)) return rc;
    DICGET(&position, w);
    if (new_cells > 1) {
      CMNDIC.VLSNUM = 0;
      CMNDIC.MISCOD = 0;
      for (double& value : CMNDIC.MISVAL) value = 0.0;
    }
    CMNDIC.WIDTH = width;
    CMNDIC.PRTFMT = CMNDIC.WRTFMT = format;
    store_variable_cells(w, room, new_cells, count + new_cells);
    std::int32_t last = position + old_cells - 1;
    DICDEL(&position, &last, w);
  }
  edit_done(w);
  report(w, 4, position, position);
  const std::int32_t shift = new_cells - old_cells;
  keep_settings_in_step({[&](std::int32_t p) { return p == position ? 0 : p > position ? p + shift : p; },
                         kRetypedWeight, kRetypedPermanentWeight, kRetypedPassFilter, kRetypedPermanentFilter,
                         false});
  return 0;
}

}  // namespace

std::int32_t position_after_move(std::int32_t first, std::int32_t last, std::int32_t target,
                                 std::int32_t position) {
  const std::int32_t n = last - first + 1;
  if (position >= first && position <= last)
    return target < first ? position + target - first : position + target - first - n;
  if (target < first && position >= target && position < first) return position + n;
  if (target > last && position > last && position < target) return position - n;
  return position;
}

void edit_dictionary(std::int32_t* w) {
  std::uint8_t list = 1, fail = 0;
  std::int32_t s = 0;
  SSTACK(w, &s, &list, &fail);
  if (fail != 0 || s == 0) {
    kernel::report_error(kNotStored, 3, kDefaultLevel);
    return;
  }
  Stream in(w, s);
  in.next();  // the command name
  in.next();
  std::int32_t rc = 0;
  if (!at_slash()) {
    rc = kNoSlash;
  } else {
    in.next();
    std::int32_t (*edit)(std::int32_t*, Stream&) = nullptr;
    if (!at_name()) rc = kNoSubcommand;
    else if (abbreviates("INSERT")) edit = insert_variable;
    else if (abbreviates("DELETE")) edit = delete_variables;
    else if (abbreviates("MOVE")) edit = move_variables;
    else if (abbreviates("MODTYPE")) edit = retype_variable;
    else rc = kUnknownSubcommand;
    // While the dictionary is locked the pending ops refer to entries by
    // number: an edit would leave them storing into other variables or
    // beyond the case, so nothing is changed.
    if (edit != nullptr) rc = CMNDLK.LOCKED != 0 ? kTransformationsPending : edit(w, in);
  }
  if (rc != 0) kernel::report_error(rc, 3, kDefaultLevel);
}

void take_editor_data(std::int32_t* w) {
  std::uint8_t list = 1;
  std::int32_t level = kDefaultLevel, s = 0;
  if (!QSTACK(w, &s, &list, &level)) {
    if (s != 0) SSDELS(w, &s);
    return;
  }
  Stream in(w, s);
  in.next();  // the command name
  in.next();
  bool compress = false;
  std::int32_t rc = 0;
  if (!at_end()) {
    if (!at_slash()) {
      rc = kNoSlash;
    } else {
      in.next();
      if (!at_name()) rc = kNoSubcommand;
      else if (!abbreviates("COMPRESS")) rc = kUnknownSubcommand;
      else compress = true;
    }
  }
  if (rc != 0) {
    kernel::report_error(rc, 3, kDefaultLevel);
    return;
  }
  std::int32_t handle = CMNSYS.PSEHDL, position = 0;
  WFSWAP(&handle, &position);
  CMNSYS.NCASES = -1;
  // The editor's cases hold the values of the dictionary as edited, not the
  // record of the work file that the edits left behind.
  CMNSYS.RECLEN = entry_count(w);
  CMNOBV.NOCASE.set(false);
  CMNSYS.CMPWRK.set(compress);
  CMNSYS.WRKFIL.set(true);
}

}  // namespace zevo::command
