// APPLY DICTIONARY (apply_dictionary.h): the file's dictionary is read with
// FIVISF into a second dictionary that shares the working file's label and
// missing-value store, so that label sets are taken over by number; then
// each working variable with a namesake in it gets the file's attributes
// where they fit. The second dictionary, the command's stream and CMNDIC's
// handle are given back on every path.
#include "engine/command/apply_dictionary.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/current_token.h"
#include "engine/command/list_parsers.h"
#include "engine/command/stacked_command.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/text_utilities.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/listing.h"
#include "zevo/notices.h"
#include "zevo/system_files.h"
#include "zevo/text.h"

namespace zevo::command {
namespace {

using kernel::report_error;

constexpr std::int32_t kListingUnit = 1;
constexpr std::int32_t kEquals = 3;
constexpr std::int32_t kFromExpected = 2201, kNoFile = 2202, kNoCommonName = 39, kNoWorkspace = 18,
                         kNoRoomForCommand = 6, kNoActiveFile = 100;
constexpr std::int32_t kLongString = 8;  // the widest string with value labels and missing values
constexpr std::int32_t kChanged = 4, kWorkingFile = 1;

constexpr std::string_view kLabelsTooLong = ": Value labels not applied: some labeled values are too long.";
constexpr std::string_view kMissingTooLong = ": Missing values not applied: some missing values are too long.";
constexpr std::string_view kLongMissing = ": Missing values cannot be applied to a long string variable.";
constexpr std::string_view kLongLabels = ": Value labels cannot be applied to a long string variable.";
constexpr std::string_view kLabelOnly = ": Only the variable label is applied: numeric in one file only.";
constexpr std::string_view kNowWeight = "is now the case weighting variable.";

// APDMSG: the current variable's name in 8 columns, then TEXT.
void write_note(std::string_view text) {
  std::array<char, 8 + 80> line;
  line.fill(' ');
  std::memcpy(line.data(), CMADIC.NAME, 8);
  const std::size_t n = std::min(text.size(), line.size() - 8);
  std::memcpy(line.data() + 8, text.data(), n);
  const std::int32_t unit = kListingUnit, one = 1, len = static_cast<std::int32_t>(8 + n);
  DSPLCK(&unit, &one);
  DSPLST(&unit, &one, line.data(), static_cast<std::int32_t>(line.size()), &len);
}

void make_current(std::int32_t* w, std::int32_t handle) {
  CMNDIC.HANDLE = handle;
  DICGNV(w);
}

// A working variable's attributes, as DICGET left them in CMNDIC.
struct Attributes {
  std::int32_t width, value_labels, label, missing_code, print, write;
  double missing[3];
};

Attributes current_attributes() {
  Attributes a{CMNDIC.WIDTH, CMNDIC.VLSNUM, CMNDIC.VRLPOS, CMNDIC.MISCOD, CMNDIC.PRTFMT, CMNDIC.WRTFMT, {}};
  std::copy(CMNDIC.MISVAL, CMNDIC.MISVAL + 3, a.missing);
  return a;
}

// The file's format FORMAT for a working string WORKING_WIDTH wide whose
// namesake is FILE_WIDTH wide: its width scaled by the working format's
// width over the file variable's (AHEX16 of an A8 over an A4 is AHEX8).
std::int32_t scaled_format(std::int32_t format, std::int32_t working_format, std::int32_t file_width) {
  std::int32_t type = 0, width = 0, decimals = 0, wtype = 0, wwidth = 0, wdecimals = 0;
  DIFDEC(&format, &type, &width, &decimals);
  DIFDEC(&working_format, &wtype, &wwidth, &wdecimals);
  return type * 65536 + (width * wwidth / file_width) * 256 + decimals;
}

void store_and_report(std::int32_t* w, std::int32_t active, std::int32_t entry) {
  make_current(w, active);
  std::int32_t n = entry, expected = 0;
  DICPUT(&n, &expected, w);
  std::int32_t kind = kChanged, dict = kWorkingFile, first = entry, last = entry, newpos = 0;
  DICRPT(w, &kind, &dict, &first, &last, &newpos);
}

// The entry CMNDIC now holds (the file's namesake) merged with the working
// variable's attributes A; the result stays in CMNDIC.
void merge_attributes(std::int32_t* w, const Attributes& a) {
  const std::int32_t file_width = CMNDIC.WIDTH;
  const bool wider = file_width > a.width;
  if (CMNDIC.VLSNUM == 0 || (wider && labels_too_long(w, a.width))) {
    if (CMNDIC.VLSNUM != 0) write_note(kLabelsTooLong);
    CMNDIC.VLSNUM = a.value_labels;
  }
  if (CMNDIC.VRLPOS == 0) CMNDIC.VRLPOS = a.label;
  if (CMNDIC.MISCOD == 0 || (wider && missing_values_too_long(a.width))) {
    if (CMNDIC.MISCOD != 0) write_note(kMissingTooLong);
    CMNDIC.MISCOD = a.missing_code;
    std::copy(a.missing, a.missing + 3, CMNDIC.MISVAL);
  }
  if (file_width != a.width) {
    CMNDIC.PRTFMT = scaled_format(CMNDIC.PRTFMT, a.print, file_width);
    CMNDIC.WRTFMT = scaled_format(CMNDIC.WRTFMT, a.write, file_width);
  }
  if (a.width > kLongString) {
    if (CMNDIC.MISCOD != 0) {
      write_note(kLongMissing);
      CMNDIC.MISCOD = 0;
    }
    if (CMNDIC.VLSNUM != 0) {
      write_note(kLongLabels);
      CMNDIC.VLSNUM = 0;
    }
  }
  CMNDIC.WIDTH = a.width;
}

void run_apply(std::int32_t* w, std::int32_t stream) {
  const TokenSource in{w, stream, false};
  in.next();  // the command name
  in.next();
  if (CMNSYM.TYPE != blocks::kName ||
      !(kernel::abbreviation_equal(token_text(), "FROM") || kernel::abbreviation_equal(token_text(), "FILE")))
    return report_error(kFromExpected, 3, -4);
  in.next();
  if (CMNSYM.TYPE == blocks::kSpecial && CMNSYM.CODE == kEquals) in.next();
  if (at_end()) return report_error(kNoFile, 3, -4);

  const std::int32_t active = CMNDIC.HANDLE, weight = CMNGLB.WGTVAR;
  // A working file whose definition failed has no dictionary to share.
  if (active == 0) return report_error(kNoActiveFile, 2, -4);
  // The reader describes the file it reads in CMNFIL and CMAFIL; they
  // describe the working file's source and stay as they were.
  const blocks::CmnFil source = CMNFIL;
  const blocks::CmaFil source_texts = CMAFIL;
  VSSNEW();
  std::int32_t other = 0;
  DICRDI(&other, w);
  if (other == 0) {
    VSSFRE();
    return report_error(kNoWorkspace, 1, -4);
  }
  // The second dictionary goes back to the workspace on every path; the
  // label sets and missing values its entries share stay with the store.
  struct Release {
    std::int32_t* w;
    std::int32_t other;
    std::int32_t active;
    ~Release() {
      CMNDIC.HANDLE = other;
      std::int32_t none = 0;
      DICTRU(&none, w);
      CMNDIC.HANDLE = active;
      DICGNV(w);
    }
  } release{w, other, active};
  make_current(w, other);
  std::uint8_t newset = 0, issys = 0, failed = 0;
  std::int32_t spare = 0;
  FIVISF(w, &newset, &spare, &issys, &failed);
  if (!failed) {
    const std::int32_t file_weight = CMNGLB.WGTVAR;
    std::int32_t file = CMNFIL.HANDLE;
    FICLOS(&file);
    apply_variables(w, active, other);
    apply_weight(w, active, other, weight, file_weight);
    std::int32_t rc = VSSLLF();
    if (rc == 0) rc = VSSPUT();
    if (rc != 0) report_error(rc, 2, 2);
    std::int32_t changed = 1;
    IPCSAV(&changed);
  } else {
    CMNGLB.WGTVAR = weight;
  }
  CMNFIL = source;
  CMAFIL = source_texts;
  VSSFRE();
}

}  // namespace

bool labels_too_long(std::int32_t* w, std::int32_t width) {
  if (CMNDIC.VLSNUM == 0) return false;
  VLBGDE(w);
  FVPNT(&CMNGLB.LABFIL, &CMNDIC.VLSPOS);
  const std::int32_t pos = width + 1, n = 8 - width;
  for (std::int32_t i = 0, count = CMNDIC.VLSCNT; i < count; ++i) {
    double value = 0;
    std::int32_t start = 0, chars = 0, len = 0;
    VLBGNN(&value, nullptr, &start, &chars, &len);
    if (!QBLNKN(&value, &pos, &n)) return true;
  }
  return false;
}

bool missing_values_too_long(std::int32_t width) {
  const std::int32_t pos = width + 1, n = 8 - width;
  const std::int32_t count = std::min(std::abs(CMNDIC.MISCOD), 3);
  for (std::int32_t i = 0; i < count; ++i)
    if (!QBLNKN(&CMNDIC.MISVAL[i], &pos, &n)) return true;
  return false;
}

void apply_variables(std::int32_t* w, std::int32_t active, std::int32_t other) {
  make_current(w, active);
  const std::int32_t entries = CMNDIC.NENTRY;
  std::int32_t matched = 0;
  for (std::int32_t j = 1; j <= entries; ++j) {
    make_current(w, active);
    DICGET(&j, w);
    if (CMNDIC.WIDTH < 0) continue;
    const Attributes working = current_attributes();
    char name[8];
    std::memcpy(name, CMADIC.NAME, 8);
    make_current(w, other);
    std::int32_t found = 0;
    DICSCH(&found, name, 8, w);
    if (found == 0) continue;
    ++matched;
    const bool same_type = CMNDIC.WIDTH == working.width || (CMNDIC.WIDTH != 0 && working.width != 0);
    if (same_type) {
      merge_attributes(w, working);
      store_and_report(w, active, j);
    } else if (CMNDIC.VRLPOS != 0) {
      write_note(kLabelOnly);
      const std::int32_t label = CMNDIC.VRLPOS;
      make_current(w, active);
      DICGET(&j, w);
      CMNDIC.VRLPOS = label;
      store_and_report(w, active, j);
    }
  }
  make_current(w, active);
  if (matched == 0) report_error(kNoCommonName, 2, 2);
}

void apply_weight(std::int32_t* w, std::int32_t active, std::int32_t other, std::int32_t weight,
                  std::int32_t file_weight) {
  CMNGLB.WGTVAR = weight;
  if (file_weight == 0) return;
  make_current(w, other);
  std::int32_t n = file_weight;
  if (n < 1 || n > CMNDIC.NENTRY) return make_current(w, active);
  DICGET(&n, w);
  char name[8];
  std::memcpy(name, CMADIC.NAME, 8);
  make_current(w, active);
  std::int32_t found = 0;
  DICSCH(&found, name, 8, w);
  if (found == 0 || CMNDIC.WIDTH != 0 || found == weight) return;
  CMNGLB.WGTVAR = found;
  write_note(kNowWeight);
  if (!CMNOBV.TEMPON && !CMNOBV.MODLON) CMNGLB.WGTCOM = found;
  IPCWGT(&CMNGLB.WGTVAR);
}

void apply_dictionary(std::int32_t* w) {
  if (!run_stacked_command(w, run_apply)) report_error(kNoRoomForCommand, 1, -4);
}

}  // namespace zevo::command
