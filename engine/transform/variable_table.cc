// The lines of the variable table that the record-description commands list:
// name, record, start and end column (or column:row for column-binary
// fields) and the format, under the heading that DATA LIST writes.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/listing_display.h"
#include "engine/transform/format_lists.h"

namespace zevo::transform {
namespace {

constexpr std::int32_t kTableUnit = 3;

// Puts TEXT right-aligned so that it ends in column LAST (1-based).
void put_right(std::string& line, std::size_t last, const std::string& text) {
  if (text.size() > last) return;
  line.replace(last - text.size(), text.size(), text);
}

void put_left(std::string& line, std::size_t first, const std::string& text) {
  if (line.size() < first - 1 + text.size()) line.resize(first - 1 + text.size(), ' ');
  line.replace(first - 1, text.size(), text);
}

// The format's name with all but its first letter in lower case.
std::string format_name(std::int32_t code) {
  std::string name(CMATFR.NAME[code - 1], 8);
  name.erase(name.find_last_not_of(' ') + 1);
  for (std::size_t i = 1; i < name.size(); ++i)
    name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return name;
}

}  // namespace

void write_table_line(std::string_view name, std::int32_t record, std::int32_t column, std::int32_t code,
                      std::int32_t width, std::int32_t decimals, bool no_record) {
  kernel::page_check(kTableUnit, 1);
  const auto room = static_cast<std::size_t>(std::clamp(CMNGLB.PAGWID, 1, kernel::kListingWidth));
  std::string line(std::max<std::size_t>(room, 60), ' ');
  put_left(line, 1, std::string(name.substr(0, std::min<std::size_t>(name.size(), 8))));
  if (!no_record) put_right(line, 14, std::to_string(record));
  const std::size_t shift = no_record ? 6 : 0;
  const bool known = code >= 1 && code <= blocks::kFormatCodes;
  if (known && (code == kCodeCB || code == kCodeUPIB)) {
    const std::int32_t per = code == kCodeCB ? 12 : 8;
    auto position = [&](std::int32_t r) {
      return std::to_string(CMNTLC.GFSCOL + (r - 1) / per) + ":" + std::to_string((r - 1) % per + 1);
    };
    put_right(line, 22 - shift, position(CMNTLC.GFROW));
    put_right(line, 30 - shift, position(CMNTLC.GFROW + CMNTLC.GFROWS - 1));
    std::string kind = code == kCodeCB ? "Multipunch - " : "Binary - ";
    kind += std::to_string(CMNTLC.GFROWS);
    kind += code == kCodeCB ? " row" : " bit";
    if (CMNTLC.GFROWS != 1) kind += 's';
    put_left(line, 40 - shift, kind);
  } else {
    put_right(line, 22 - shift, std::to_string(column));
    put_right(line, 30 - shift, std::to_string(std::int64_t{column} + width - 1));
    std::string format = known ? format_name(code) : std::string();
    format += std::to_string(width);
    if (known && CMNTFR.DECCLS[code - 1] == 0) {
      format += '.';
      format += std::to_string(decimals);
    }
    put_left(line, 40 - shift, format);
  }
  line.erase(line.find_last_not_of(' ') + 1);
  if (line.size() > room) line.resize(room);
  kernel::display_line(kTableUnit, 1, line);
}

}  // namespace zevo::transform
