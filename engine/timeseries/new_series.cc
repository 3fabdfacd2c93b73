// Model names (TGMDLN) and the model lines of the listing (TGPMDI), and
// the new series a time-series procedure adds: the check of how many it
// may create (TGSVAR), their labels (TGBVRL) and their dictionary entries
// (TGDICP). The series' case values are written by the series pass.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/timeseries/series_pass.h"
#include "engine/timeseries/time_series.h"
#include "zevo/dictionary.h"
#include "zevo/output.h"

namespace zevo::ts {
namespace {

// Names a model, prints its heading lines and turns the flagged kinds of new series into labels
// and dictionary entries. The functions share their state through the common blocks: name_model
// settles MODEL_NAME, which the heading and the labels then use. build_series_labels and
// append_new_series walk NEW_KIND_FLAG in the same order, so label number l belongs to the l-th
// flagged kind. The labels must therefore be built first, and the flags must not change in
// between.
constexpr std::int32_t kNamesWrapped = 15013, kSuffixTooLarge = 15029;
constexpr std::int32_t kListing = 1;
constexpr std::int32_t kLabelColumns = 60;
constexpr std::int32_t kLargestSuffix = 9999;

std::string_view significant(const char* field, std::size_t size) {
  std::string_view s(field, size);
  const std::size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

void print(const std::string& line, std::int32_t carriage) {
  const std::int32_t length = static_cast<std::int32_t>(std::min<std::size_t>(line.size(), 255));
  PRTLCC(&kListing, &carriage, line.data(), length, &length);
}

void count_line() {
  const std::int32_t one = 1;
  LINECT(&one);
}

void make_room(std::int32_t lines) { LINECK(&lines); }

// Indexed by kind number from 1, so entry 0 is unused. Kinds 3 and 4 begin with the percent sign
// because build_series_labels puts the number before it.
constexpr std::string_view kKindTexts[10] = {"",           "Fit for",          "Error for",        "% LCL for",
                                             "% UCL for",  "Weight for",       "Seas adj ser for", "Seas factors for",
                                             "Trend-cycle for", "SE of fit for"};

// The upper limit of 9 keeps the kind number within the ten entries of kKindTexts.
std::int32_t prefix_count() { return std::clamp(CMNTGT.NEW_PREFIX_COUNT, 0, 9); }

}  // namespace

void name_model() {
  std::memset(CMATGT.MODEL_NAME, ' ', 8);
  if (!significant(CMATIM.NEXT_MODEL_NAME, 8).empty()) {
    std::memcpy(CMATGT.MODEL_NAME, CMATIM.NEXT_MODEL_NAME, 8);
    std::memset(CMATIM.NEXT_MODEL_NAME, ' ', 8);
    return;
  }
  ++CMNTIM.MODEL_NUMBER;
  // After 9999 the numbering starts again at 1 with a message, so a generated name can then repeat
  // an earlier one.
  if (CMNTIM.MODEL_NUMBER > kLargestSuffix || CMNTIM.MODEL_NUMBER < 1) {
    CMNTIM.MODEL_NUMBER = 1;
    report(kNamesWrapped, 1, 2);
  }
  const std::string name = "MOD_" + std::to_string(CMNTIM.MODEL_NUMBER);
  // MOD_9999 is exactly 8 characters, so the limit on the number keeps this copy within the field;
  // shorter names keep the blanks set at the top.
  std::memcpy(CMATGT.MODEL_NAME, name.data(), name.size());
}

void print_model_lines() {
  const std::string_view name = significant(CMATGT.MODEL_NAME, 8);
  std::string line = "MODEL:  " + std::string(name) + ".";
  // The label is still the waiting one, so this has to run before the part-1 begin record is
  // written, which blanks it.
  const std::string_view label = significant(CMATIM.NEXT_MODEL_LABEL, sizeof CMATIM.NEXT_MODEL_LABEL);
  if (!label.empty()) line += " " + std::string(label);
  make_room(2);
  print(line, 2);
  const std::uint8_t* flags = CMNTGT.MODEL_KEY_FLAG;
  if (!flags[1] && !flags[2] && !flags[3]) return;
  static constexpr std::string_view kItems[] = {"SPECIFICATIONS", "INITIAL estimates", "FITTED values"};
  line = "Applying ";
  bool first = true;
  // With flags 1 and 3 set and the model MOD_2 the line reads: Applying SPECIFICATIONS, FITTED
  // values from MOD_2.
  for (int k = 1; k <= 3; ++k) {
    if (!flags[k]) continue;
    if (!first) line += ", ";
    line += kItems[k - 1];
    first = false;
  }
  line += " from " + std::string(significant(CMATGT.REQ_MODEL_NAME, 8)) + ".";
  make_room(1);
  print(line, 1);
}

std::int32_t check_new_variables(std::int32_t nnew, std::int32_t level, bool check) {
  if (nnew <= 0) return 0;
  std::int32_t nout = nnew;
  const std::int32_t offset = level >= 3 ? 3 : 0;
  std::int32_t code = 0;
  if (CMNOBV.TEMPON || CMNOBV.MODLON) code = 50;
  // Overrides code 50 when both conditions hold. From level 3 on the offset turns 15049 into 15052
  // and 15050 into 15053.
  if (check && nnew > CMXTIM.MAX_NEW_VARS) code = 49;
  if (code != 0) {
    report(15000 + code + offset, 1, level);
    print("The procedure specifications would create " + std::to_string(nnew) + " new variables.", 1);
    count_line();
    nout = 0;
  }
  if (nout > 0 && CMNTGT.SERIES_PER_SUFFIX > 0) {
    // With MAX_SUFFIX 9998, six new series and three per suffix the result is 9998 + 2 = 10000,
    // which is refused. The 64-bit sum cannot overflow.
    const std::int64_t largest = std::int64_t{CMNTGT.MAX_SUFFIX} + nnew / CMNTGT.SERIES_PER_SUFFIX;
    if (largest > kLargestSuffix) {
      report(kSuffixTooLarge, 1, level);
      print("Largest variable suffix: " + std::to_string(CMNTGT.MAX_SUFFIX), 1);
      count_line();
      nout = 0;
    }
  }
  return nout;
}

void build_series_labels(const char* name, char* labels, std::int32_t* lens) {
  const std::string_view series = significant(name, 8);
  const std::string_view model = significant(CMATGT.MODEL_NAME, 8);
  const std::string_view proc(CMATGT.PROC_NAME,
                              static_cast<std::size_t>(std::clamp(CMNTGT.PROC_NAME_LEN, 0, 12)));
  std::int32_t l = 0;
  for (std::int32_t k = 1; k <= prefix_count(); ++k) {
    if (!CMNTGT.NEW_KIND_FLAG[k - 1]) continue;
    std::string text;
    if (k == 3 || k == 4) {
      char percent[2] = {' ', ' '};
      double value = CMNTIM.CI_PERCENT;
      const std::int32_t width = 2, decimals = 1, pos = 1, size = 2;
      const double threshold = 0;
      ENCDCC(&value, percent, &size, &pos, &width, &decimals, &threshold);
      text.assign(percent, 2);
    }
    text += kKindTexts[k];
    text += " " + std::string(series) + " from " + std::string(proc) + ", " + std::string(model);
    // l advances for flagged kinds only, so the labels are packed without gaps; labels and lens
    // need room for as many entries as there are flags set.
    char* label = labels + static_cast<std::ptrdiff_t>(kLabelColumns) * l;
    std::memset(label, ' ', kLabelColumns);
    // Longer texts are cut at 60 columns, and shorter ones keep the blanks set above.
    std::memcpy(label, text.data(), std::min<std::size_t>(text.size(), kLabelColumns));
    lens[l] = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), kLabelColumns));
    ++l;
  }
}

void append_new_series(const char* labels, std::int32_t* w, bool list) {
  std::int32_t l = 0;
  for (std::int32_t k = 1; k <= prefix_count(); ++k) {
    if (!CMNTGT.NEW_KIND_FLAG[k - 1]) continue;
    char root[8];
    std::memset(root, ' ', 8);
    // NEW_PREFIX is indexed by the kind number itself, while NEW_KIND_FLAG starts at 0 for kind 1.
    std::memcpy(root, CMATGT.NEW_PREFIX[k], 4);
    if (CMNTIM.TSET_INT_5 == 2) root[3] = '#';
    // Four characters of prefix plus the suffix: ABC_ and 12 give ABC_12. A suffix of up to four
    // digits fits the 8-character name; anything longer is cut below.
    const std::string name = std::string(root, 4) + std::to_string(std::max(CMNTGT.CUR_SUFFIX, 0));
    std::memset(CMADIC.NAME, ' ', 8);
    std::memcpy(CMADIC.NAME, name.data(), std::min<std::size_t>(name.size(), 8));
    const char* label = labels + static_cast<std::ptrdiff_t>(kLabelColumns) * l;
    std::int32_t length = static_cast<std::int32_t>(significant(label, kLabelColumns).size());
    std::int32_t pos = 0;
    // Stores the label first, because the dictionary entry refers to it by the position returned
    // here.
    VRLBLC(label, kLabelColumns, &length, &pos);
    CMNDIC.VRLPOS = pos;
    ++l;
    CMNDIC.WIDTH = 0;
    CMNDIC.PRTFMT = CMNDIC.WRTFMT = 5 * 65536 + 11 * 256 + 5;
    CMNDIC.MISCOD = 0;
    // A new series has no value labels of its own, whatever entry was
    // loaded last.
    CMNDIC.VLSNUM = 0;
    CMNDIC.VLSPOS = CMNDIC.VLSCNT = CMNDIC.VLSHSH = 0;
    std::int32_t append = 0, expected = 0;
    // The entry is made up of the CMNDIC and CMADIC fields, so they must all be set before this
    // call.
    DICPUT(&append, &expected, w);
    if (list) {
      std::string line(74, ' ');
      // The name takes columns 3 to 10 and the label columns 15 to 74, the full width of the line.
      line.replace(2, 8, std::string(CMADIC.NAME, 8));
      line.replace(14, 60, std::string(label, kLabelColumns));
      print(line, 1);
      count_line();
    }
  }
}

}  // namespace zevo::ts
