// Compiles the message catalogue into the layout of the message-text file;
// see engine/kernel/message_file_layout.h for the layout it writes.
#include "messages/message_catalogue.h"

#include <algorithm>
#include <cstring>

#include "engine/kernel/message_file_layout.h"

namespace zevo::messages {

namespace layout = kernel::message_file;
namespace install = kernel::message_file::install;

namespace {

// Turns catalogue text into file bytes in two steps. parse_catalogue walks the text line by line,
// gathers texts under their numbers and carries on after a fault, so one run can report several.
// build_message_file then lays out header, group index, item tables and texts in one WordImage, in
// that order, linked by word offsets from the start of the file. Room is grown before it is
// written. The builder does not check numbers or lines itself and relies on numbers not being
// negative.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Dropping the carriage return lets files with CR LF line ends parse like those with LF.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// A zero-filled byte buffer addressed in words of four bytes. The put methods do not enlarge it,
// so the caller must grow it first; words that are never written stay zero.
class WordImage {
 public:
  explicit WordImage(std::size_t words) : bytes_(4 * words, 0) {}
  std::size_t words() const { return bytes_.size() / 4; }
  void grow(std::size_t words) { bytes_.resize(4 * words, 0); }
  void put_word(std::size_t offset, std::int32_t value) {
    // Unsigned, so that shifting a negative value is well defined. The low byte goes first
    // whatever the host's byte order: 60002 (hex EA62) is stored as 62 EA 00 00.
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes_[4 * offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  // Word W of the header, 1-based.
  void put_header_word(int w, std::int32_t value) { put_word(static_cast<std::size_t>(w - 1), value); }
  // Takes a byte offset, unlike put_word; it must be a multiple of 4, since the division drops any
  // remainder.
  void put_record_int(int byte_offset, std::int32_t value) {
    put_word(static_cast<std::size_t>(byte_offset / 4), value);
  }
  // Fills the whole field: short text is padded with blanks and long text is cut at WIDTH, so ""
  // gives an all-blank field rather than zeros.
  void put_record_text(int byte_offset, std::string_view text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
      bytes_[static_cast<std::size_t>(byte_offset) + i] =
          static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
    }
  }
  void put_characters(std::size_t offset, std::string_view text, std::size_t words) {
    for (std::size_t i = 0; i < 4 * words; ++i) {
      bytes_[4 * offset + i] = static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
    }
  }
  // Moves the bytes out, so it must be the last call on the image.
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Writes into space that must already exist; the offsets count bytes from the start of the file,
// not from a record of its own.
void write_installation_record(WordImage& file) {
  file.put_record_int(install::kInstA, install::kDefaultInstA);
  file.put_record_int(install::kInstB, install::kDefaultInstB);
  file.put_record_int(install::kLowerCase, install::kDefaultLowerCase);
  file.put_record_int(install::kCompress, install::kDefaultCompress);
  file.put_record_int(install::kPageLength, install::kDefaultPageLength);
  file.put_record_int(install::kBatchWidth, install::kDefaultWidth);
  file.put_record_text(install::kBoxCharacters, install::kDefaultBoxCharacters, 11);
  file.put_record_text(install::kInstallText2, "", 30);
  file.put_record_text(install::kInstallText1, "", 16);
  file.put_record_text(install::kInstallText3, "", 12);
  file.put_record_int(install::kErrorLimit, install::kDefaultErrorLimit);
  file.put_record_int(install::kWarningLimit, install::kDefaultWarningLimit);
  file.put_record_int(install::kInstD, install::kDefaultInstD);
  file.put_record_text(install::kTableText1, "", 11);
  file.put_record_text(install::kTableText2, "", 11);
  file.put_record_text(install::kTableText3, "", 4);
  file.put_record_int(install::kInteractiveWidth, install::kDefaultWidth);
  // Every custom currency starts as a minus sign before negative values.
  for (int i = 0; i < install::kCurrencyFormats; ++i) {
    // The 4 is the length of "-,,,", whose field is then blank-filled to 16 characters.
    file.put_record_int(install::kCurrencyLength + install::kCurrencyStride * i, 4);
    file.put_record_text(install::kCurrencyText + install::kCurrencyStride * i, "-,,,", 16);
  }
  file.put_record_int(install::kSettingWord1, install::kDefaultSettingWord);
  file.put_record_int(install::kSettingWord2, install::kDefaultSettingWord);
  file.put_record_int(install::kNumericSetting1, install::kDefaultNumericSetting1);
  file.put_record_int(install::kNumericSetting2, install::kDefaultNumericSetting2);
}

// Rounds up to whole words: at four characters a word, 7 characters take 2 words and 8 also take
// 2.
std::size_t words_for(std::string_view line) {
  return (line.size() + layout::kCharactersPerWord - 1) / layout::kCharactersPerWord;
}

}  // namespace

ParseResult parse_catalogue(std::string_view text) {
  ParseResult result;
  // -1 means that no message is open for continuation lines.
  std::int32_t current = -1;
  int line_number = 0;
  auto fail = [&](std::string what) {
    result.errors.push_back("line " + std::to_string(line_number) + ": " + what);
  };
  auto add_line = [&](std::string_view line) {
    if (line.size() > static_cast<std::size_t>(layout::kLongestLine)) {
      fail("text line longer than " + std::to_string(layout::kLongestLine) + " characters");
    } else if (line.empty()) {
      fail("empty text");
    } else {
      // The entry is created by its first accepted line, so no message in the catalogue has an
      // empty list of lines.
      result.catalogue[current].emplace_back(line);
    }
  };
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    // A last line without a line end leaves nothing behind, which ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Counted before blank and comment lines are skipped, so faults name the line an editor shows.
    ++line_number;
    std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#') continue;
    // The indent has to be looked for in the raw line, because trim has removed it from the other
    // one. Skipped lines leave the open message alone, so a comment may stand between a message
    // and its continuation.
    if (raw.front() == ' ' || raw.front() == '\t') {
      if (current < 0) {
        fail("continuation line before any message");
      } else {
        add_line(line);
      }
      continue;
    }
    std::size_t digits = 0;
    std::int64_t number = 0;
    // Stopping once the number passes INT32_MAX keeps the 64-bit value from overflowing:
    // 99999999999 stops after ten digits, at 9999999999, and is refused below.
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9' &&
           number <= INT32_MAX) {
      number = 10 * number + (line[digits] - '0');
      ++digits;
    }
    if (digits == 0 || number > INT32_MAX ||
        (digits < line.size() && line[digits] != ' ' && line[digits] != '\t')) {
      fail("a message line starts with its number");
      // Closes the message before, so that continuation lines under a bad line are reported and
      // not added to the wrong message.
      current = -1;
      continue;
    }
    current = static_cast<std::int32_t>(number);
    if (result.catalogue.contains(current)) {
      fail("message " + std::to_string(current) + " appears twice");
      current = -1;
      continue;
    }
    add_line(trim(line.substr(digits)));
  }
  return result;
}

std::vector<std::uint8_t> build_message_file(const Catalogue& catalogue,
                                             std::int32_t record_words) {
  // The map is sorted, so its last key has the highest group; with 100 items a group, 19192 gives
  // group 191.
  const std::int32_t highest_group =
      catalogue.empty() ? 0 : catalogue.rbegin()->first / layout::kItemsPerGroup;
  // Groups and their highest items, in order.
  std::map<std::int32_t, std::int32_t> highest_item;
  for (const auto& [number, lines] : catalogue) {
    std::int32_t& item = highest_item[number / layout::kItemsPerGroup];
    item = std::max(item, number % layout::kItemsPerGroup);
  }

  WordImage file(layout::kHeaderWords);
  const std::size_t index_offset = layout::kHeaderWords;
  // One pair of words for each group from 0 to the highest. A group without messages keeps zeros,
  // and 0 cannot be a real table offset because the header lies there.
  file.grow(index_offset + 2 * static_cast<std::size_t>(highest_group + 1));
  std::map<std::int32_t, std::size_t> item_table;
  for (const auto& [group, item] : highest_item) {
    std::size_t table = file.words();
    item_table[group] = table;
    // Items count from 0, so a highest item of 92 needs 93 pairs; unused numbers keep zero pairs.
    file.grow(table + 2 * static_cast<std::size_t>(item + 1));
    file.put_word(index_offset + 2 * static_cast<std::size_t>(group),
                  static_cast<std::int32_t>(table));
    file.put_word(index_offset + 2 * static_cast<std::size_t>(group) + 1, item);
  }
  // All item tables exist by now, so texts can be appended without moving them.
  for (const auto& [number, lines] : catalogue) {
    std::size_t text = file.words();
    std::size_t entry = item_table[number / layout::kItemsPerGroup] +
                        2 * static_cast<std::size_t>(number % layout::kItemsPerGroup);
    file.put_word(entry, static_cast<std::int32_t>(text));
    file.put_word(entry + 1, static_cast<std::int32_t>(lines.size()));
    for (const std::string& line : lines) {
      // Taken before growing, this is where the line's word count goes, with its characters right
      // behind it.
      std::size_t at = file.words();
      std::size_t words = words_for(line);
      file.grow(at + 1 + words);
      file.put_word(at, static_cast<std::int32_t>(words));
      file.put_characters(at + 1, line, words);
    }
  }
  const std::size_t record =
      static_cast<std::size_t>(record_words > 0 ? record_words : layout::kRecordWords);
  // Rounds up to whole records: with 16 words a record, 17 words become 32, while 32 stay 32.
  file.grow((file.words() + record - 1) / record * record);

  file.put_header_word(layout::kIndexOffsetWord, static_cast<std::int32_t>(index_offset));
  file.put_header_word(layout::kHighestGroupWord, highest_group);
  file.put_header_word(layout::kVersionWord, layout::kFileVersion);
  file.put_header_word(layout::kOldestEngineWord, layout::kOldestEngine);
  write_installation_record(file);
  return file.take();
}

}  // namespace zevo::messages
