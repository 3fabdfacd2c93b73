// The pending-input stack's records, held in the session's byte store
// (kernel::SessionRecord::pending_input) in the record file's layout: four
// int32 words (text length, back link, line number, kind), the payload
// words of the kind, then the text. See pending_input.h.
#include "engine/command/pending_input.h"

#include <algorithm>
#include <cstring>

#include "engine/kernel/session_record.h"

namespace zevo::command {
namespace {

// Keeps variable-length records end to end in one byte vector used as a stack. append writes a
// record at the end and notes its start in CMNMCS.LASTPS; pop_record copies it out, takes LASTPS
// back from the back link and cuts the vector there. Positions count from 1, which leaves 0 free
// to mean that no record lies below. NREC counts the records, and those up to FLOOR are hidden
// from reading and popping.
constexpr std::int32_t kHeaderWords = 4;

std::vector<char>& store() { return kernel::session().pending_input; }

// Must agree with the word lists the push functions give to append, because pop_record uses it to
// find where the text starts.
std::int32_t payload_words(std::int32_t kind) {
  return kind == kTextRecord ? 1 : kind == kSymbolRecord ? 3 : 2;
}

// Copies bytes because records are not aligned: a text record of 5 characters takes 16 + 4 + 5 =
// 25 bytes, so the next one starts at position 26.
std::int32_t word_at(std::int32_t pos) {
  std::int32_t value = 0;
  std::memcpy(&value, store().data() + pos - 1, 4);
  return value;
}

// Appends one record; an empty stack starts again at position 1.
void append(std::int32_t kind, std::int32_t length, std::initializer_list<std::int32_t> words,
            std::string_view text) {
  auto& bytes = store();
  if (CMNMCS.NREC <= 0) {
    bytes.clear();
    CMNMCS.NREC = 0;
    CMNMCS.LASTPS = 0;
  }
  const auto at = static_cast<std::int32_t>(bytes.size()) + 1;
  const std::int32_t header[kHeaderWords] = {length, CMNMCS.LASTPS, CMNMCS.LINENO, kind};
  const std::size_t n = sizeof header + words.size() * 4 + text.size();
  const std::size_t old = bytes.size();
  bytes.resize(old + n);
  char* out = bytes.data() + old;
  std::memcpy(out, header, sizeof header);
  out += sizeof header;
  for (const std::int32_t w : words) {
    std::memcpy(out, &w, 4);
    out += 4;
  }
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  CMNMCS.LASTPS = at;
  ++CMNMCS.NREC;
}

}  // namespace

std::int32_t top_record_kind() {
  if (CMNMCS.LASTPS <= 0 || CMNMCS.NREC <= CMNMCS.FLOOR) return -1;
  return word_at(CMNMCS.LASTPS + 12);
}

bool pop_record(PoppedRecord& record) {
  const std::int32_t at = CMNMCS.LASTPS;
  if (at <= 0 || CMNMCS.NREC <= CMNMCS.FLOOR) return false;
  const std::int32_t length = word_at(at);
  record.kind = word_at(at + 12);
  record.line = word_at(at + 8);
  const std::int32_t words = payload_words(record.kind);
  for (std::int32_t i = 0; i < words; ++i) record.words[static_cast<std::size_t>(i)] = word_at(at + 16 + 4 * i);
  // The clamp keeps the copy below inside the fixed text array; a character record carries no
  // text.
  record.length = record.kind == kCharacterRecord ? 0 : std::clamp<std::int32_t>(length, 0, blocks::kSourceLineLength);
  record.text.fill(' ');
  if (record.length > 0)
    std::memcpy(record.text.data(), store().data() + at - 1 + 16 + 4 * words,
                static_cast<std::size_t>(record.length));
  // The back link must be read before the resize cuts this record off.
  CMNMCS.LASTPS = word_at(at + 4);
  store().resize(static_cast<std::size_t>(at - 1));
  --CMNMCS.NREC;
  return true;
}

void push_text_record(std::string_view text, std::int32_t pos) {
  text = text.substr(0, std::min<std::size_t>(text.size(), blocks::kSourceLineLength));
  append(kTextRecord, static_cast<std::int32_t>(text.size()), {pos}, text);
}

void push_current_line() {
  const std::int32_t pos = CMNMCS.LSTAT;
  if (pos < 0) return;
  const std::int32_t length = std::clamp<std::int32_t>(CMNMCS.LLEN, 0, blocks::kSourceLineLength);
  // Blanks the columns already consumed: with POS 5, columns 1 to 4. The minimum keeps the fill
  // within the line's length.
  if (pos > 1) std::fill_n(CMAMCS.LINE, std::min(pos - 1, length), ' ');
  push_text_record(std::string_view(CMAMCS.LINE, static_cast<std::size_t>(length)), pos);
  CMNMCS.LSTAT = -1;
  CMNMCS.LLEN = 0;
  std::fill_n(CMAMCS.LINE, 80, ' ');
}

void push_symbol(std::int32_t kind, std::int32_t code, std::string_view text) {
  // Parked first, the line lies under the symbol and is popped after it.
  if (CMNMCS.LSTAT >= 0) push_current_line();
  const auto length = static_cast<std::int32_t>(text.size());
  append(kSymbolRecord, length, {kind, code, length}, text);
}

void push_character(std::int32_t code, std::int32_t cls) { append(kCharacterRecord, 0, {code, cls}, {}); }

void push_line(std::string_view text) {
  if (CMNMCS.LSTAT >= 0) push_current_line();
  push_text_record(text, 1);
}

void clear_pending_input() {
  store().clear();
  CMNMCS.NREC = 0;
  CMNMCS.LASTPS = 0;
}

}  // namespace zevo::command
