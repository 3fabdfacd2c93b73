// The message catalogue and its compiler: reads the catalogue's text form
// (one "number text" line per message, indented lines continuing it) and
// builds the bytes of the message-text file ZEVO.ERR with its header and
// default installation record. The build tool and the tests that need a
// small message file of their own both use it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zevo::messages {

// Message number -> its text lines.
using Catalogue = std::map<std::int32_t, std::vector<std::string>>;

struct ParseResult {
  Catalogue catalogue;
  std::vector<std::string> errors;  // "line N: what", empty when sound
};

// Catalogue text: "#" starts a comment line; blank lines are skipped; a line
// that starts with a digit is "NUMBER TEXT"; a line that starts with a blank
// continues the message above it as its next text line. Each text line is
// trimmed and must hold 1 to 74 characters; numbers are 0..2147483647 and
// appear once.
ParseResult parse_catalogue(std::string_view text);

// The file's bytes: header record, group index, item tables and texts,
// padded with zero words to whole records of RECORD_WORDS words (0 or less:
// the engine's record length).
std::vector<std::uint8_t> build_message_file(const Catalogue& catalogue,
                                             std::int32_t record_words);

}  // namespace zevo::messages
