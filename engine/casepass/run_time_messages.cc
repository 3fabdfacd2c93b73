// Context lines, warning limiter and the warning and error paths of the
// transformation run time (see run_time_messages.h).
#include "engine/casepass/run_time_messages.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/error_report.h"
#include "zevo/errors.h"
#include "zevo/listing.h"
#include "zevo/output.h"

namespace zevo::casepass {
namespace {

// Composes the context lines of a pass and issues its run-time warnings and errors. A context line
// is built in the fixed buffer of a local Line and handed to the listing in one call. Warnings go
// through warning_allowed, which keeps its count in CMNOLC, and print their case context after the
// message. Errors print the context first, because ERROR at level 5 normally ends the session.
constexpr std::int32_t kContextUnit = 2;
constexpr std::int32_t kLimitReached = 92;

// A context line composed in place; no allocation while a pass runs.
class Line {
 public:
  // Characters beyond the 255th are dropped, so a long text is cut rather than written outside the
  // buffer.
  void text(std::string_view s) {
    for (char c : s) {
      if (used_ < buffer_.size()) buffer_[used_++] = c;
    }
  }
  void number(std::int32_t value) {
    const auto size = static_cast<std::int32_t>(buffer_.size());
    // ENCODL takes a position counted from 1: after the 15 characters of ">Command line: " the
    // number starts at 16.
    const std::int32_t pos = static_cast<std::int32_t>(used_) + 1;
    std::int32_t len = 0;
    ENCODL(&value, buffer_.data(), &size, &pos, &len);
    used_ += static_cast<std::size_t>(len);
  }
  void write(std::int32_t cc) const {
    const auto len = static_cast<std::int32_t>(used_);
    DSPLST(&kContextUnit, &cc, buffer_.data(), static_cast<std::int32_t>(buffer_.size()), &len);
  }

 private:
  std::array<char, 255> buffer_{};
  std::size_t used_ = 0;
};

void empty_line_after(std::int32_t advance) {
  if (advance == 0) return;
  DSPLCK(&kContextUnit, &advance);
  const std::int32_t none = 0;
  DSPLST(&kContextUnit, &advance, "", 0, &none);
}

}  // namespace

bool warning_allowed() {
  if (!CMNGLB.EDMODE) return true;
  // The equality holds for one call only, as the count then moves past the limit. With a limit of
  // 2 and a count starting at 0, two calls return true, the third reports 92 and returns false,
  // and the fourth just returns false.
  if (CMNOLC.WRNCNT == CMNSYS.WRNLIM) {
    std::int32_t number = kLimitReached, kind = 1, level = 2;
    ERROR(&number, &kind, &level);
  }
  ++CMNOLC.WRNCNT;
  return CMNOLC.WRNCNT <= CMNSYS.WRNLIM;
}

void write_case_context(std::int32_t advance) {
  Line line;
  line.text(">Command line: ");
  line.number(CMNOLC.CMDLIN);
  line.text("  Current case: ");
  line.number(CMNOBV.NCREAD);
  line.text("  Current splitfile group: ");
  line.number(CMNOBV.SPLGRP);
  line.write(0);
  empty_line_after(advance);
}

void write_record_context(std::int32_t column, std::int32_t length, std::int32_t advance) {
  const std::int32_t one = 1;
  DSPLCK(&kContextUnit, &one);
  const std::int32_t slot = CMNOLC.CURSLT;
  // CURSLT counts from 1, so slot 3 reads FNREAD[2]; a slot out of range shows record number 0
  // instead of indexing outside the array.
  const std::int32_t records =
      slot >= 1 && slot <= blocks::kInputSlots ? CMNOBV.FNREAD[slot - 1] : 0;
  Line line;
  line.text(">Record number: ");
  line.number(records);
  line.text("  Starting column: ");
  line.number(column);
  line.text("  Record length: ");
  line.number(length);
  line.write(1);
  empty_line_after(advance);
}

void run_time_warning(std::int32_t number) {
  // Ask once for each warning, as asking also advances the count.
  if (!warning_allowed()) return;
  std::int32_t kind = 1, level = 2;
  ERROR(&number, &kind, &level);
  write_case_context(1);
}

void report_short_file(std::int32_t count, std::int32_t read) {
  constexpr std::int32_t kShortFile = 5212;
  // Once a pass, at the file's end: the texts may be made here.
  kernel::report_error(kShortFile, 1, 2, {std::to_string(count), std::to_string(read)});
}

void run_time_error(std::int32_t number) {
  const std::int32_t three = 3, two = 2, none = 0;
  DSPLCK(&kContextUnit, &three);
  DSPLST(&kContextUnit, &two, "", 0, &none);
  write_case_context(1);
  std::int32_t kind = 1, level = 5;
  ERROR(&number, &kind, &level);
}

}  // namespace zevo::casepass
