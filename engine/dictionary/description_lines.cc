// The readers' description lines; see description_lines.h.
#include "engine/dictionary/description_lines.h"

#include "zevo/listing.h"
#include "zevo/output.h"

namespace zevo::dict {

// Prints finished lines through DSPLST, giving the full length as the shown length too so that
// nothing is cut here, and turns integers into text for building such lines.
void list_line(std::int32_t unit, const std::string& line) {
  const std::int32_t cc = 1;
  std::int32_t length = static_cast<std::int32_t>(line.size());
  DSPLST(&unit, &cc, line.data(), length, &length);
}

std::string number_text(std::int32_t value) {
  char text[16];
  const std::int32_t room = sizeof text, first = 1;
  std::int32_t len = 0;
  ENCDLC(&value, text, &room, &first, &len);
  // Only the part ENCDLC reports as filled is taken.
  return std::string(text, static_cast<std::size_t>(len));
}

}  // namespace zevo::dict
