// Reads messages from the message-text file through the direct-access
// records of the file layer, one record at a time into the caller's buffer.
// The file is outside input: every offset is checked against the file
// before it is followed, and one that points outside it reads as a failed
// read, never as memory outside a buffer.
#include "engine/kernel/message_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/message_file_layout.h"
#include "engine/kernel/session_record.h"
#include "engine/kernel/text_utilities.h"
#include "zevo/files.h"

namespace zevo::kernel {

namespace layout = message_file;

namespace {

// The file's little-endian int32 at BYTES, whatever the host's order.
std::int32_t little_endian(const void* bytes) {
  unsigned char b[4];
  // Copying bytes puts no alignment demand on the source, which may be a char array such as the
  // count in message_text. The casts to unsigned keep a high top byte from being shifted into a
  // sign bit.
  std::memcpy(b, bytes, 4);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) |
                                   static_cast<std::uint32_t>(b[1]) << 8 |
                                   static_cast<std::uint32_t>(b[2]) << 16 |
                                   static_cast<std::uint32_t>(b[3]) << 24);
}

// Word INDEX (1-based) of a record buffer.
std::int32_t word_of(const std::int32_t* buffer, std::int32_t index) {
  return little_endian(buffer + (index - 1));
}

// Fills the buffer with one whole record, so it must have room for CMNERR.RECLEN words. Records
// count from 1. The file is the one in CMNERR.HANDLE, which is why attach_message_file sets that
// handle before reading.
bool read_record(std::int32_t* buffer, std::int64_t record) {
  if (record < 1 || record > INT32_MAX || CMNERR.RECLEN <= 0) return false;
  std::int32_t handle = CMNERR.HANDLE;
  std::int32_t size = 4;
  std::int32_t words = CMNERR.RECLEN;
  auto recno = static_cast<std::int32_t>(record);
  std::uint8_t eof = 0;
  FDREAD(&handle, buffer, &size, &words, &recno, &eof);
  return eof == 0;
}

// Reads the two words at OFFSET and OFFSET + 1, reading records into BUFFER
// as needed; HELD is the record BUFFER holds (0: unknown).
bool read_pair(std::int32_t* buffer, std::int64_t offset, std::int64_t& held,
               std::int32_t& first, std::int32_t& second) {
  if (offset < 0) return false;
  const std::int64_t reclen = CMNERR.RECLEN;
  // Each word finds its own record because a pair may straddle two: with 112-word records, offset
  // 111 is word 112 of record 1 and offset 112 is word 1 of record 2.
  for (int k = 0; k < 2; ++k) {
    std::int64_t at = offset + k;
    std::int64_t record = at / reclen + 1;
    if (record != held) {
      if (!read_record(buffer, record)) {
        // After a failed read the buffer's contents are unknown, so no record may be taken as
        // held.
        held = 0;
        return false;
      }
      held = record;
    }
    (k == 0 ? first : second) = word_of(buffer, static_cast<std::int32_t>(at % reclen + 1));
  }
  return true;
}

std::string_view trimmed(std::string_view s) {
  std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

}  // namespace

// Follows three steps: the group index gives the item table and its highest item, the table gives
// the text offset and line count, and then the text's record is loaded. Message 1234 is item 34 of
// group 12, so its pairs lie at INDEX + 24 and at the table's offset + 68.
MessageLocation locate_message(std::int32_t number, std::int32_t* record_buffer) {
  MessageLocation location;
  if (CMNERR.RECLEN <= 0) {
    location.io_error = true;
    return location;
  }
  // A number outside the index is an undefined message, not a read error, so io_error is left
  // alone.
  if (number < 0 || number / layout::kItemsPerGroup > CMNERR.NGROUP) return location;
  const std::int64_t group = number / layout::kItemsPerGroup;
  const std::int64_t item = number % layout::kItemsPerGroup;
  std::int64_t held = 0;
  std::int32_t table = 0, limit = 0;
  if (!read_pair(record_buffer, std::int64_t{CMNERR.INDEX} + 2 * group, held, table, limit)) {
    location.io_error = true;
    return location;
  }
  // A zero offset marks a group without a table. The limit is itself a valid item number, hence
  // the strict comparison.
  if (table == 0 || item > limit) return location;
  std::int32_t text = 0, lines = 0;
  // A negative offset or line count cannot come from a sound file.
  if (table < 0 || !read_pair(record_buffer, std::int64_t{table} + 2 * item, held, text, lines) ||
      text < 0 || lines < 0) {
    location.io_error = true;
    return location;
  }
  if (text == 0) return location;
  const std::int64_t text_record = text / CMNERR.RECLEN + 1;
  // The buffer must end up with the record where the text starts, because move_message_words
  // copies from it before reading anything.
  if (text_record != held && !read_record(record_buffer, text_record)) {
    location.io_error = true;
    return location;
  }
  location.text_offset = text;
  location.lines = lines;
  location.found = true;
  return location;
}

// WORD counts the words already used in the held record, from 0 to the record length. The position
// is kept in the caller's variables, so successive calls carry on through the text.
bool move_message_words(std::int32_t* record_buffer, std::int32_t& word, std::int32_t& record,
                        char* text, std::int64_t nwords, std::int32_t nchars) {
  const std::int32_t reclen = CMNERR.RECLEN;
  if (reclen <= 0 || word < 0 || word > reclen) return false;
  for (std::int64_t k = 0; k < nwords; ++k) {
    // The next record is read only when another word is needed, so a text that ends exactly at a
    // record's end causes no further read. Record and word change only after a good read.
    if (word == reclen) {
      if (record == INT32_MAX || !read_record(record_buffer, std::int64_t{record} + 1)) {
        return false;
      }
      ++record;
      word = 0;
    }
    ++word;
    const std::int64_t first = k * layout::kCharactersPerWord;
    // Words past the character limit are not copied but still advance the position, which keeps
    // the next line's count word in step. A limit of 10 takes 4, 4 and 2 characters from three
    // words.
    if (first < nchars) {
      const auto n = static_cast<std::size_t>(
          std::min<std::int64_t>(layout::kCharactersPerWord, nchars - first));
      std::memcpy(text + first, record_buffer + (word - 1), n);
    }
  }
  return true;
}

MessageTextResult message_text(std::int32_t number, char* text, std::int32_t maxlen) {
  MessageTextResult result;
  maxlen = std::max(maxlen, 0);
  // At least one word is allocated; with no valid record length locate_message returns before it
  // reads.
  std::vector<std::int32_t> buffer(static_cast<std::size_t>(std::max(CMNERR.RECLEN, 1)));
  MessageLocation location = locate_message(number, buffer.data());
  // Undefined numbers and failed lookups both end here with the same substitute text, cut to
  // maxlen.
  if (!location.found) {
    std::memset(text, ' ', static_cast<std::size_t>(maxlen));
    std::memcpy(text, kUndefinedMessage.data(),
                std::min<std::size_t>(kUndefinedMessage.size(), static_cast<std::size_t>(maxlen)));
    result.length = significant_width(text, 1, maxlen, kBlank);
    return result;
  }
  std::memset(text, ' ', static_cast<std::size_t>(maxlen));
  // Turns the 0-based offset into a position: offset 250 with 112-word records is record 3 with 26
  // words used. locate_message has already loaded that record.
  std::int32_t record = location.text_offset / CMNERR.RECLEN + 1;
  std::int32_t word = location.text_offset % CMNERR.RECLEN;
  std::int64_t q = 1;
  bool read_ok = true;
  // Each line is stored as a count word followed by that many words of text. Q is the 1-based
  // column where the next line goes, and lines that would start past maxlen are not read.
  for (std::int32_t line = 0; line < location.lines && read_ok && q <= maxlen; ++line) {
    char count[4];
    read_ok = move_message_words(buffer.data(), word, record, count, 1, 4);
    if (!read_ok) break;
    const std::int32_t n = little_endian(count);
    if (n < 0) {  // a damaged count word
      read_ok = false;
      break;
    }
    const std::int64_t room = maxlen - q + 1;
    // All n words are passed over, but only as many characters as there is room for are stored.
    read_ok = move_message_words(buffer.data(), word, record, text + (q - 1), n,
                                 static_cast<std::int32_t>(room));
    if (!read_ok) break;
    const std::int64_t chars = std::int64_t{n} * layout::kCharactersPerWord;
    if (chars >= room) {
      q = maxlen + 1;
    } else {
      // The next line starts two columns after the last significant one, which leaves a single
      // blank between them: a width of 8 puts it at column 10.
      q = significant_width(text, 1, static_cast<std::int32_t>(q - 1 + chars), kBlank) + 2;
    }
  }
  // A read that fails partway clears found but leaves the text gathered so far, and the length is
  // still measured.
  result.found = read_ok;
  result.length = significant_width(text, 1, maxlen, kBlank);
  return result;
}

// Works in two passes: the first counts the literal characters, the second writes them and fits
// arguments into what is left. With maxlen 0 or less nothing is stored and the result is the full
// length.
std::int32_t fill_template(std::string_view source, TemplateArguments args, char* text,
                           std::int32_t maxlen) {
  const std::string_view tmpl = trimmed(source);
  // A placeholder has one digit, so nine arguments are the most it can name.
  const std::int32_t nargs = std::clamp(args.count, 0, 9);
  auto placeholder = [&](std::size_t i) -> int {  // argument number at I, 0 none
    if (tmpl[i] != ')' || i + 1 >= tmpl.size()) return 0;
    int k = tmpl[i + 1] - '0';
    // A digit above the argument count makes no placeholder: with one argument, ")2" is printed as
    // it stands.
    return k >= 1 && k <= nargs ? k : 0;
  };
  auto doubled = [&](std::size_t i) {
    return tmpl[i] == ')' && i + 1 < tmpl.size() && tmpl[i + 1] == ')';
  };

  // Characters the template gives by itself: all but its placeholders, "))"
  // counting one.
  std::int64_t fixed_left = 0;
  for (std::size_t i = 0; i < tmpl.size();) {
    // Both passes must test for "))" before a placeholder, or the count would not match the
    // output; "))1" gives ")1".
    if (doubled(i)) {
      fixed_left += 1;
      i += 2;
    } else if (placeholder(i) != 0) {
      i += 2;
    } else {
      fixed_left += 1;
      i += 1;
    }
  }

  std::int64_t written = 0;  // characters stored in TEXT
  std::int64_t counted = 0;  // LEN
  bool cut = false;
  auto emit = [&](char c) {
    // Literals past maxlen are counted though not stored, so the returned length can exceed maxlen
    // when the template's own text is too long.
    if (written < maxlen) text[written++] = c;
    ++counted;
    --fixed_left;
  };
  for (std::size_t i = 0; i < tmpl.size();) {
    if (doubled(i)) {
      emit(')');
      i += 2;
      continue;
    }
    const int k = placeholder(i);
    if (k == 0) {
      emit(tmpl[i]);
      i += 1;
      continue;
    }
    i += 2;
    std::string_view arg;
    if (args.texts && args.length > 0) {
      arg = trimmed(std::string_view(args.texts + static_cast<std::ptrdiff_t>(k - 1) * args.length,
                                     static_cast<std::size_t>(args.length)));
    }
    const auto size = static_cast<std::int64_t>(arg.size());
    // Once one argument has been cut, later ones are left out; when only measuring, their full
    // size is still added.
    if (cut) {
      if (maxlen <= 0) counted += size;
      continue;
    }
    // Room is held back for the literals still to come. With maxlen 12 and "File )1 bad", 5
    // characters are written and 4 remain, so "DATA1" is cut to 3 and the result is "File DAT
    // bad".
    const std::int64_t room = maxlen - written - fixed_left;
    if (size > room) {
      cut = true;
      if (maxlen <= 0) {
        counted += size;
        continue;
      }
      // The room is negative when the literals alone overrun the field; the argument then becomes
      // empty.
      arg = arg.substr(0, static_cast<std::size_t>(std::max<std::int64_t>(room, 0)));
      while (!arg.empty() && arg.back() == ' ') arg.remove_suffix(1);
    }
    if (!arg.empty()) std::memcpy(text + written, arg.data(), arg.size());
    written += static_cast<std::int64_t>(arg.size());
    counted += static_cast<std::int64_t>(arg.size());
  }
  if (maxlen > 0) {
    std::memset(text + written, ' ', static_cast<std::size_t>(maxlen - written));
    upper_case(text, 1, 1);
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(counted, INT32_MAX));
}

// The cache keeps the template before its arguments are filled in, so one entry serves calls with
// the same number and different arguments.
std::int32_t cached_message(std::int32_t number, TemplateArguments args, char* text,
                            std::int32_t maxlen) {
  MessageCache& cache = session().message_cache;
  bool found = true;
  if (number != cache.number) {
    MessageTextResult read = message_text(number, cache.text, MessageCache::kCharacters);
    cache.length = read.length;
    found = read.found;
  }
  if (!found) {
    // The failed read has already overwritten the cached text, so the old number must go too;
    // otherwise the next request for it would return the wrong template. The caller gets blanks
    // and length 0, not the substitute text.
    cache.number = -1;
    if (maxlen > 0) std::memset(text, ' ', static_cast<std::size_t>(maxlen));
    return 0;
  }
  cache.number = number;
  return fill_template(
      std::string_view(cache.text, static_cast<std::size_t>(
                                       std::min(cache.length, MessageCache::kCharacters))),
      args, text, maxlen);
}

MessageFileHeader attach_message_file(std::int32_t handle) {
  MessageFileHeader header;
  const std::int32_t reclen = CMNERR.RECLEN;
  if (reclen <= 0) return header;
  // Rounds up so the whole header is covered: 112-word records need one, 50-word records need
  // three.
  const std::int32_t records = (layout::kHeaderWords + reclen - 1) / reclen;
  std::vector<std::int32_t> words(static_cast<std::size_t>(records) * reclen);
  const std::int32_t saved_handle = CMNERR.HANDLE;
  CMNERR.HANDLE = handle;
  bool read_ok = true;
  for (std::int32_t r = 0; r < records && read_ok; ++r) {
    read_ok = read_record(words.data() + static_cast<std::size_t>(r) * reclen, r + 1);
  }
  // Restored whether or not the reads worked, so a rejected file leaves the earlier one in use.
  CMNERR.HANDLE = saved_handle;
  if (!read_ok) return header;
  std::memcpy(header.bytes.data(), words.data(), header.bytes.size());
  const std::int32_t* w = words.data();
  const std::int32_t index = word_of(w, layout::kIndexOffsetWord);
  const std::int32_t groups = word_of(w, layout::kHighestGroupWord);
  header.version = word_of(w, layout::kVersionWord);
  // Recorded before the checks, so MSGVER also shows the version of a file that is then refused.
  CMNSYS.MSGVER = header.version;
  if (index <= 0 || groups < 0) return header;
  if (header.version < layout::kLowestFileVersion ||
      word_of(w, layout::kOldestEngineWord) > CMNSYS.ENGVER) {
    header.status = MessageFileStatus::kIncompatible;
    return header;
  }
  header.status = MessageFileStatus::kUsable;
  // Handle, group count and index change together, because locate_message combines them; a mix
  // from two files would send it to wrong offsets.
  CMNERR.HANDLE = handle;
  CMNERR.NGROUP = groups;
  CMNERR.INDEX = index;
  CMNHLP.HELP1 = word_of(w, layout::kHelpWord1);
  CMNHLP.HELP2 = word_of(w, layout::kHelpWord2);
  return header;
}

}  // namespace zevo::kernel
