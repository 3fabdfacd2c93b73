// The data manager's pieces by their tables: the one-byte codes, the packed
// records of the temporary file, the case map, the change log, the data
// supply's chunks and results, and the case selection.
#include "dataeditor/manager/data_manager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/toolkit/toolkit.h"
#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid::manager {
namespace {

// Comparisons in these tests go through the bit pattern, so 0.0 and -0.0 count as different values
// and the system-missing value is matched exactly.
std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, 8);
  return b;
}

const double kSysmis = -std::numeric_limits<double>::max();

std::vector<std::string> box_log;
// Keeps a box as its kind, a colon and its text, with a null text kept as an empty one. Tests read
// both the number of entries and their wording.
void observe_box(const char* kind, const char*, const char* text) {
  box_log.push_back(std::string(kind) + ": " + (text ? text : ""));
}

// Opens a stream over an empty temporary file, as a view's compressed
// source does, so that the codes 254 and 255 have their values.
void open_a_stream() {
  std::FILE* f = std::tmpfile();
  CaseStream s;
  cmp_stream_init(f, 0, bits(kSysmis), s, 0);
  std::fclose(f);
}

TEST(OneByteCodes, ValuesAndTheirCodes) {
  // Starts from reset state, so a stream opened by an earlier test cannot already have given codes
  // 254 and 255 their values.
  fdm_reset();
  EXPECT_EQ(cmp_code_of(bits(0.0)), 255) << "before any stream both values are zero bytes";
  EXPECT_EQ(cmp_code_value(255), 0u);
  open_a_stream();
  // A whole number from -99 to 151 is coded as itself plus 100, so -99 gives 1 and 151 gives 251.
  // The next number, 152, has no code of its own and gets 253, as do fractions, -100 and -0.0,
  // whose bits differ from 0.0. Eight blanks give 254 and the system-missing value 255.
  const struct {
    std::uint64_t value;
    int code;
  } cases[] = {
      {bits(0.0), 100},     {bits(151.0), 251},  {bits(152.0), 253}, {bits(-100.0), 253},
      {bits(2.5), 253},     {bits(-0.0), 253},   {bits(-99.0), 1},   {bits(kSysmis), 255},
      {0x2020202020202020ull, 254}, {bits(1e300), 253}, {bits(0.5), 253},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cmp_code_of(c.value), c.code) << std::hex << c.value;
    // Code 253 stands for no particular value, so there is nothing to turn it back into. The other
    // codes must give back the exact bits.
    if (c.code != 253) {
      EXPECT_EQ(cmp_code_value(c.code), c.value);
    }
  }
  fdm_reset();
}

TEST(TemporaryFile, RecordsPackAsBlocksOfCodesAndRawWords) {
  open_a_stream();
  auto words = [](std::vector<double> v) {
    std::vector<std::uint64_t> w;
    for (double d : v) w.push_back(bits(d));
    return w;
  };
  std::vector<double> one_to_twenty;
  for (int i = 1; i <= 20; ++i) one_to_twenty.push_back(i);
  std::vector<double> sixteen_raw(16, 0.125);
  // A header byte holds the number of one-byte codes in its high four bits and the number of raw
  // 8-byte words in its low four, at most 15 of each here. Twenty codes therefore need blocks of
  // 15 and 5, 2 + 20 = 22 bytes. A code that follows a raw word starts a new block: 1.5 fills the
  // first block alone (0x01), then 7 and 2.5 share the second (0x11).
  const struct {
    std::vector<std::uint64_t> words;
    std::vector<int> headers;  // header bytes in order
    std::size_t bytes;
  } cases[] = {
      {words(one_to_twenty), {0xF0, 0x50}, 22},
      {words({1.5, 7, 2.5}), {0x01, 0x11}, (1 + 8) + (1 + 1 + 8)},
      {words(sixteen_raw), {0x0F, 0x01}, 2 + 16 * 8},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> packed = tmp_pack_bytes(c.words.data(), static_cast<std::int32_t>(c.words.size()));
    EXPECT_EQ(packed.size(), c.bytes);
    std::vector<int> headers;
    // Steps from header to header by the counts in the header itself: 0x11 skips 1 + 1 + 8 = 10
    // bytes. A wrong count would make the walk land on a code or a raw word and take it for a
    // header.
    for (std::size_t at = 0; at < packed.size();) {
      headers.push_back(packed[at]);
      at += 1 + (packed[at] >> 4) + 8 * (packed[at] & 15);
    }
    EXPECT_EQ(headers, c.headers);
  }
  // The record of 1..20 takes 28 bytes in the file and reads back.
  char dir[] = "/tmp/fdmtestXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  auto file = TempCaseFile::open(dir);
  ASSERT_TRUE(file);
  CaseBuffer b;
  ASSERT_TRUE(b.grow(20));
  b.words = 20;
  std::memcpy(b.memory.data(), cases[0].words.data(), 160);
  b.sequence = 3;
  std::int64_t at = -1;
  ASSERT_EQ(file->write_case(b, at), 0);
  EXPECT_EQ(at, 0);
  // The 22 packed bytes of the first table row plus 6 more that the record carries besides them.
  EXPECT_EQ(file->end(), 28);
  CaseBuffer back;
  ASSERT_EQ(file->read_case(back, 0), 0);
  EXPECT_EQ(back.words, 20);
  EXPECT_EQ(back.sequence, 3);
  EXPECT_EQ(std::memcmp(back.memory.data(), b.memory.data(), 160), 0);
  // The file has no name in the directory: nothing can reach it there.
  EXPECT_EQ(rmdir(dir), 0);
  fdm_reset();
}

// Records read back in a pass, backwards and after a write between reads
// give the words written: the reads cross the file's large blocks.
TEST(TemporaryFile, RecordsReadBackInAnyOrderAcrossBlocks) {
  char dir[] = "/tmp/fdmtestXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  auto file = TempCaseFile::open(dir);
  ASSERT_TRUE(file);
  constexpr int kRecords = 4000, kWords = 100;
  // Mixes words that fit a one-byte code with words stored raw. For record 0, word 0 is -50, which
  // has a code, and word 1 is 0.375, which has none.
  auto word = [](int r, int w) {
    const double v = (r * 7 + w) % 3 == 0 ? static_cast<double>((r + w) % 200 - 50) : r + w / 8.0 + 0.25;
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return bits;
  };
  CaseBuffer b;
  ASSERT_TRUE(b.grow(kWords));
  // One place more than the first loop fills, for the record written between the reads further
  // down.
  std::vector<std::int64_t> at(kRecords + 1);
  auto write = [&](int r) {
    b.words = kWords;
    b.sequence = r % 1000;
    for (int w = 0; w < kWords; ++w) b.memory[static_cast<std::size_t>(w)] = word(r, w);
    return file->write_case(b, at[static_cast<std::size_t>(r)]);
  };
  for (int r = 0; r < kRecords; ++r) ASSERT_EQ(write(r), 0);
  // 4 << 18 is 1,048,576 bytes. More than 50 of a record's 100 words have no code and take 8
  // bytes, so 4,000 records pass 1.6 million bytes.
  ASSERT_GT(file->end(), 4 << 18) << "the records must span several blocks";
  // Reads into a fresh buffer, so words left from an earlier record cannot make a failed read look
  // right. The sequence is compared too, as it decides which dictionary changes a loaded case
  // replays.
  auto same = [&](int r) {
    CaseBuffer back;
    if (file->read_case(back, at[static_cast<std::size_t>(r)]) != 0 || back.words != kWords ||
        back.sequence != r % 1000)
      return false;
    for (int w = 0; w < kWords; ++w)
      if (back.memory[static_cast<std::size_t>(w)] != word(r, w)) return false;
    return true;
  };
  for (int r = 0; r < kRecords; ++r) ASSERT_TRUE(same(r)) << "in order: " << r;
  // Steps of 37 go from 3999 down to 3, so the reads jump backwards instead of visiting
  // neighbours.
  for (int r = kRecords - 1; r >= 0; r -= 37) ASSERT_TRUE(same(r)) << "backwards: " << r;
  // The write falls between reads of the neighbouring records 10 and 11, and the new record is
  // read first. Bytes held from an earlier read must neither hide the new record nor be spoiled by
  // it.
  ASSERT_TRUE(same(10));
  ASSERT_EQ(write(kRecords), 0) << "a write between reads";
  ASSERT_TRUE(same(kRecords));
  ASSERT_TRUE(same(11));
  // rmdir fails on a directory that still has an entry, so this also checks that the temporary
  // file left no name there.
  EXPECT_EQ(rmdir(dir), 0);
  fdm_reset();
}

struct MapCase {
  const char* name;
  void (*edit)(CaseMap&);
  std::vector<std::pair<std::int64_t, std::int64_t>> sources;  // view case, source case (or -record)
  // What fdm_case_count adds to the source's own count: an insertion adds 1 and deleting ten cases
  // takes away 10.
  std::int64_t adjustment;
};

// Folds the two answers of lookup into one number. A record in the temporary file at 77 becomes
// -1077, while a source case keeps its positive number, so the two kinds cannot be confused in the
// table.
std::int64_t where(CaseMap& m, std::int64_t n) {
  std::int64_t w = 0;
  return m.lookup(n, w) ? -1000 - w : w;
}

TEST(CaseMapTable, EditsMapViewCasesToTheirValues) {
  const MapCase cases[] = {
      {"unedited", [](CaseMap&) {}, {{1, 1}, {500, 500}}, 0},
      {"stored 5", [](CaseMap& m) { m.store(5, 77); }, {{5, -1077}, {6, 6}, {4, 4}}, 0},
      {"insert at 3", [](CaseMap& m) { m.insert(3, 40); }, {{2, 2}, {3, -1040}, {4, 3}, {10, 9}}, 1},
      {"delete 10-19", [](CaseMap& m) { m.remove(10, 19); }, {{9, 9}, {10, 20}, {11, 21}}, -10},
      {"store 12, delete 10-19",
       [](CaseMap& m) {
         // The stored case lies inside the deleted range, so its record drops out of the map. View
         // case 12 is then source case 22, like the unedited cases after the gap.
         m.store(12, 50);
         m.remove(10, 19);
       },
       {{9, 9}, {10, 20}, {12, 22}},
       -10},
      {"store 20, delete 10-19",
       [](CaseMap& m) {
         // The stored case lies just after the deleted range and must move down with its
         // neighbours: 20 - 10 = 10. View case 10 still finds record 60, and 11 is source case 21.
         m.store(20, 60);
         m.remove(10, 19);
       },
       {{9, 9}, {10, -1060}, {11, 21}},
       -10},
      {"delete 10-19, insert at 10",
       [](CaseMap& m) {
         // The new case goes in exactly at the deletion point. It takes number 10 and pushes
         // source case 20 to view case 11, and the adjustment is -10 + 1 = -9.
         m.remove(10, 19);
         m.insert(10, 70);
       },
       {{9, 9}, {10, -1070}, {11, 20}},
       -9},
  };
  for (const auto& c : cases) {
    CaseMap m;
    c.edit(m);
    for (const auto& [view, source] : c.sources) EXPECT_EQ(where(m, view), source) << c.name << " case " << view;
    EXPECT_EQ(m.adjustment(), c.adjustment) << c.name;
  }
}

// A case buffer of the given words.
CaseBuffer buffer_of(std::vector<std::uint64_t> w) {
  // Room is made before the word count is set, as the copy below fills 8 bytes a word. The
  // sequence is left as a new buffer has it, so log_replay runs the whole log on it.
  CaseBuffer b;
  b.grow(static_cast<std::int32_t>(w.size()));
  b.words = static_cast<std::int32_t>(w.size());
  std::memcpy(b.memory.data(), w.data(), 8 * w.size());
  return b;
}

// Takes exactly eight bytes and does not stop at a zero byte, so a word may hold zero bytes within
// the text.
std::uint64_t text_word(const char* eight) {
  std::uint64_t w;
  std::memcpy(&w, eight, 8);
  return w;
}

// The engine's conversions stand in here by what they write for F8.2 and
// read from a text of digits.
void output_f(const double* value, std::int32_t*, std::int32_t* width, std::int32_t* decimals, char* text,
              std::int32_t size, std::int32_t* ierr) {
  // The width pads on the left, so 12.5 at width 8 with 2 decimals is three blanks and 12.50. The
  // size limits what is written, whatever the width asks for.
  std::snprintf(text, static_cast<std::size_t>(size), "%*.*f", *width, *decimals, *value);
  *ierr = 0;
}
void input_f(const char* text, std::int32_t*, std::int32_t* width, std::int32_t*, double* value, std::int32_t* ierr) {
  // Copies just the field's width, since the text need not end in a zero byte. Trailing blanks are
  // accepted, but text without a number, blanks alone included, gives 1102, which the replay must
  // turn into the system-missing value.
  std::string t(text, static_cast<std::size_t>(*width));
  char* end = nullptr;
  *value = std::strtod(t.c_str(), &end);
  while (end && *end == ' ') ++end;
  *ierr = end && *end == '\0' && end != t.c_str() ? 0 : 1102;
}

TEST(ChangeLogTable, EntriesReplayOnTheCasesTheyReach) {
  set_conversions(output_f, input_f);
  // An inserted number and a failed conversion both take this value, so it must be set before the
  // first replay.
  fdm_sysmis = kSysmis;
  const std::uint64_t m = bits(kSysmis);
  const struct {
    const char* name;
    // As the rows use them, the fields are the word position, the change in words, the kind, the
    // old width and the new width, then a format's type, width and decimals. Width 0 is a number.
    // Kind 1 inserts, 2 deletes, 3 turns a number into a string, 4 a string into a number and 5
    // changes a string's width.
    std::vector<ChangeEntry> log;
    // A string fills whole words padded with blanks, so one of 10 characters takes two words.
    // Widening from 3 to 9 adds a word and blanks the bytes after the third character: abcxxxxx
    // becomes abc and blanks, then a blank word. Going back to 3 removes that word again.
    std::vector<std::uint64_t> before, after;
  } cases[] = {
      {"numeric insert at 3 of 5", {{3, 1, 1, 0, 0}}, {bits(1), bits(2), bits(3), bits(4), bits(5)},
       {bits(1), bits(2), m, bits(3), bits(4), bits(5)}},
      {"string 10 at 2", {{2, 2, 1, 0, 10}}, {bits(1), bits(2)},
       {bits(1), text_word("        "), text_word("        "), bits(2)}},
      {"delete 4-6 of 8", {{4, -3, 2}},
       {bits(1), bits(2), bits(3), bits(4), bits(5), bits(6), bits(7), bits(8)},
       {bits(1), bits(2), bits(3), bits(7), bits(8)}},
      {"12.5 as F8.2 to a string of 8", {{1, 0, 3, 0, 8, 5, 8, 2}}, {bits(12.5), bits(9)},
       {text_word("   12.50"), bits(9)}},
      {"missing to a string of 8", {{1, 0, 3, 0, 8, 5, 8, 2}}, {m}, {text_word("        ")}},
      {"30 as F8.2 to a string of 4: written in 4", {{1, 0, 3, 0, 4, 5, 8, 2}}, {bits(30)},
       {text_word("30.0    ")}},
      {"string of 12 to a number", {{1, -1, 4, 12, 0, 5, 8, 2}},
       {text_word("  42.5  "), text_word("    \0\0\0\0"), bits(3)}, {bits(42.5), bits(3)}},
      {"string of 12 that is no number", {{1, -1, 4, 12, 0, 5, 8, 2}},
       {text_word("abc     "), text_word("        "), bits(3)}, {m, bits(3)}},
      {"3 to 9 to 3", {{1, 1, 5, 3, 9}, {1, -1, 5, 9, 3}}, {text_word("abcxxxxx"), bits(7)},
       {text_word("abc     "), bits(7)}},
      {"3 to 9", {{1, 1, 5, 3, 9}}, {text_word("abcxxxxx"), bits(7)},
       {text_word("abc     "), text_word("        "), bits(7)}},
  };
  for (const auto& c : cases) {
    CaseBuffer b = buffer_of(c.before);
    ASSERT_EQ(log_replay(b, c.log), 0) << c.name;
    // A replayed case carries the log's length as its sequence, which keeps a later load from
    // running the same entries twice.
    EXPECT_EQ(b.sequence, static_cast<std::int32_t>(c.log.size())) << c.name;
    ASSERT_EQ(b.words, static_cast<std::int32_t>(c.after.size())) << c.name;
    for (std::size_t i = 0; i < c.after.size(); ++i)
      EXPECT_EQ(b.memory[i], c.after[i]) << c.name << " word " << i + 1;
  }
  // A case written after two of three entries replays only the third.
  CaseBuffer b = buffer_of({bits(1), bits(2)});
  // The sequence says two entries are already in the words. Replaying only the third takes the
  // case from 2 words to 3; replaying them all would give 5.
  b.sequence = 2;
  ASSERT_EQ(log_replay(b, {{1, 1, 1}, {1, 1, 1}, {3, 1, 1}}), 0);
  EXPECT_EQ(b.words, 3);
  EXPECT_EQ(b.memory[2], m);
  set_conversions(nullptr, nullptr);
  fdm_reset();
}

// ---- the data supply ------------------------------------------------------

std::vector<std::int32_t> chunks;
// The results handed to successive puts. Puts beyond the end of the list succeed with 0, so an
// empty list means that nothing fails.
std::vector<std::int32_t> answers;
// Stands in for the channel's put. It notes the size of each chunk and answers with the result at
// the same place in the answers list.
std::int32_t record_put(const std::int32_t* type, const std::int32_t*, const std::int32_t* bytes, const void*,
                        const std::int32_t*) {
  EXPECT_EQ(*type, 28);
  chunks.push_back(*bytes);
  const std::size_t k = chunks.size() - 1;
  return k < answers.size() ? answers[k] : 0;
}

// The channel's dictionary 1 of one variable of WIDTH (a string) or a
// number at position 1, then numbers up to WORDS words.
void dictionary_of_words(std::int32_t words) {
  link::reset();
  link::dictionary_void(1);
  for (std::int32_t p = 1; p <= words; ++p) {
    // The name goes in from byte 1 and the word position at byte 12. The bytes left at 0 make the
    // variable a number, so words and variables have the same numbers in these tests.
    std::vector<std::uint8_t> d(57, 0);
    d[0] = 1;
    const std::string name = "V" + std::to_string(p);
    std::memcpy(&d[1], name.data(), name.size());
    std::memcpy(&d[12], &p, 4);
    link::dictionary_record(1, d.data(), d.size(), false);
  }
}

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tk_start("headless"), 0);
    link::reset();
    fdm_reset();
    // Must be in place before a case is inserted, as fill_new_case copies it into the numbers of a
    // new case.
    fdm_sysmis = kSysmis;
    // Without this the first change to a view would submit a real _DEDATA. command. Here it only
    // counts.
    set_dedata_queue([] { ++queued; });
    queued = 0;
    chunks.clear();
    answers.clear();
    set_put_data(record_put);
    box_log.clear();
    tk_set_box_observer(observe_box);
  }
  void TearDown() override {
    tk_set_box_observer(nullptr);
    set_put_data(nullptr);
    set_dedata_queue(nullptr);
    link::reset();
    fdm_reset();
    tk_stop();
  }
  // An empty view with N inserted cases of WORDS numbers each.
  DataView* view_of(std::int32_t words, std::int64_t n) {
    // The dictionary comes first because an inserted case takes its length and its starting values
    // from it.
    dictionary_of_words(words);
    int status = 0;
    DataView* v = fdm_open_empty(status);
    EXPECT_EQ(status, 0);
    // Inserting at k means one past the current last case, the highest number allowed. Each
    // insertion first stores the case before it, so the last case stays in memory, new and
    // changed, and tests that move away from it cause a write.
    for (std::int64_t k = 1; k <= n; ++k) EXPECT_EQ(fdm_insert_case(v, k), 0);
    return v;
  }
  // Static, because the queue hook is a plain function pointer and its lambda can capture nothing.
  static inline int queued = 0;
};

TEST_F(ViewTest, TheSupplySendsEachCaseInChunksOfAtMost250Values) {
  // 600 values go as 250 + 250 + 100, at 8 bytes each 2000, 2000 and 800. The case of exactly 250
  // values checks that a full chunk is not followed by an empty one.
  DataView* v = view_of(600, 1);
  EXPECT_EQ(fdm_supply_data(v), 0);
  EXPECT_EQ(chunks, (std::vector<std::int32_t>{2000, 2000, 800}));
  fdm_close(v);
  chunks.clear();
  v = view_of(250, 2);
  EXPECT_EQ(fdm_supply_data(v), 0);
  EXPECT_EQ(chunks, (std::vector<std::int32_t>{2000, 2000}));
  fdm_close(v);
}

TEST_F(ViewTest, PutResultsEndTheSupply) {
  const std::size_t boxes = box_log.size();
  DataView* v = view_of(600, 2);
  // Two cases of 600 would need six chunks. Result 11 on the third stops the supply before the
  // second case, with status 0 and no box, while result 1 further down gives status 3 and one box.
  answers = {0, 0, 11};
  EXPECT_EQ(fdm_supply_data(v), 0) << "the engine takes no more: a quiet end";
  EXPECT_EQ(chunks.size(), 3u);
  EXPECT_EQ(box_log.size(), boxes);
  chunks.clear();
  answers = {0, 1};
  EXPECT_EQ(fdm_supply_data(v), 3);
  EXPECT_EQ(chunks.size(), 2u);
  ASSERT_EQ(box_log.size(), boxes + 1);
  EXPECT_NE(box_log.back().find("Ipcput failed with code 1."), std::string::npos) << box_log.back();
  fdm_close(v);
  chunks.clear();
  answers.clear();
  v = view_of(3, 0);
  EXPECT_EQ(fdm_supply_data(v), 0) << "0 cases only begin and end the data";
  EXPECT_TRUE(chunks.empty());
  fdm_close(v);
}

TEST_F(ViewTest, PutsAndInsertsGoToTheTemporaryFileAndTheFirstQueuesTheData) {
  DataView* v = view_of(2, 3);
  // Three insertions queue the command once: fdm_mark_modified does nothing when the view is
  // already marked.
  EXPECT_EQ(queued, 1);
  int status = 0;
  EXPECT_EQ(fdm_case_count(v, status), 3);
  const double a = 5.5, b = 7.0;
  EXPECT_EQ(fdm_put(v, 2, 2, 8, &a), 0);
  EXPECT_EQ(fdm_put(v, 3, 1, 8, &b), 0);
  // A put after the last case without an insert is refused; the view stays.
  EXPECT_EQ(fdm_put(v, 4, 1, 8, &b), kOutOfRange);
  double got = 0;
  EXPECT_EQ(fdm_get(v, 2, 2, 8, &got), 0);
  EXPECT_EQ(got, 5.5);
  EXPECT_EQ(fdm_get(v, 2, 1, 8, &got), 0);
  EXPECT_EQ(bits(got), bits(kSysmis));
  EXPECT_EQ(fdm_get(v, 3, 1, 8, &got), 0);
  EXPECT_EQ(got, 7.0);
  // The view holds case 3 at this point, so the deletion must also renumber the case in memory to
  // 2. Old case 2 becomes case 1 and keeps its 5.5.
  EXPECT_EQ(fdm_delete_cases(v, 1, 1), 0);
  EXPECT_EQ(fdm_case_count(v, status), 2);
  EXPECT_EQ(fdm_get(v, 1, 2, 8, &got), 0);
  EXPECT_EQ(got, 5.5);
  EXPECT_EQ(fdm_get(v, 3, 1, 8, &got), kOutOfRange);
  EXPECT_EQ(fdm_get(v, 1, 3, 8, &got), kBadState) << "a position past the case";
  EXPECT_EQ(queued, 1);
  // Refused positions and case numbers are errors of the call alone. Only an I/O failure marks the
  // view failed, and after that it answers nothing more.
  EXPECT_FALSE(v->failed);
  // An insert or a deletion outside the cases is refused and changes nothing.
  for (std::int64_t n : {0, -1, 4}) EXPECT_EQ(fdm_insert_case(v, n), kOutOfRange) << n;
  // The view has two cases here, so these ranges start below 1, lie wholly below it, run past the
  // last case, or are reversed.
  const struct {
    std::int64_t first, last;
  } outside[] = {{0, 1}, {-3, -1}, {2, 3}, {2, 1}};
  for (const auto& r : outside) EXPECT_EQ(fdm_delete_cases(v, r.first, r.last), kOutOfRange) << r.first;
  EXPECT_EQ(fdm_case_count(v, status), 2);
  EXPECT_EQ(fdm_get(v, 1, 2, 8, &got), 0);
  EXPECT_EQ(got, 5.5);
  // With two cases, 3 is count + 1, the one number past the end where an insertion is allowed.
  EXPECT_EQ(fdm_insert_case(v, 3), 0) << "after the last";
  EXPECT_EQ(fdm_case_count(v, status), 3);
  fdm_close(v);
}

// A description whose cases the file cannot hold: no room is made for a
// case of its width, and its cases read as a damaged file, once boxed.
TEST_F(ViewTest, ADescriptionBeyondItsFileMakesNoRoomForItsCases) {
  const std::string name = testing::TempDir() + "short_source.bin";
  const double words[2] = {1, 2};
  std::FILE* f = std::fopen(name.c_str(), "wb");
  std::fwrite(words, 8, 2, f);
  std::fclose(f);
  dictionary_of_words(2);
  for (std::int32_t compressed : {0, 1}) {
    SCOPED_TRACE(compressed);
    box_log.clear();
    WorkFileDescription d;
    d.name = name;
    d.words_per_case = 1 << 29;  // a case of 4 GiB
    d.case_count = 3;
    d.compressed = compressed;
    int status = 0;
    DataView* v = fdm_open(&d, status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(v && v->source);
    // With no readable words the view makes room for its minimum of 20 words, not for the width
    // the description claims.
    EXPECT_EQ(v->source->readable_words(), 0);
    EXPECT_LT(v->current->capacity(), 1000);
    double got = 0;
    EXPECT_EQ(fdm_get(v, 1, 1, 8, &got), kReadError);
    std::vector<double> range(3);
    // The failed read above has marked the view failed, so the range is refused before anything is
    // read. That is why one box is expected for two failing calls.
    EXPECT_NE(fdm_get_range(v, 1, 3, 1, 8, range.data()), 0);
    EXPECT_LT(v->current->capacity(), 1000);
    EXPECT_EQ(box_log.size(), 1u);
    fdm_close(v);
  }
  std::remove(name.c_str());
}

// A dictionary record placing a variable far beyond what its variables can
// fill gives it no place in a new case, which stays as long as the others.
TEST_F(ViewTest, AVariablePlacedBeyondTheCaseHasNoPlaceInANewCase) {
  dictionary_of_words(2);
  std::vector<std::uint8_t> d(57, 0);
  d[0] = 1;
  std::memcpy(&d[1], "FAR", 3);
  // With three variables a case is taken to reach at most 3 * 32 = 96 words. A variable at word 1
  // << 30 is left out of the length and skipped when the case is filled, so the case keeps 2
  // words.
  const std::int32_t far = 1 << 30;
  std::memcpy(&d[12], &far, 4);
  link::dictionary_record(1, d.data(), d.size(), false);
  int status = 0;
  DataView* v = fdm_open_empty(status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(fdm_insert_case(v, 1), 0);
  EXPECT_EQ(v->current->words, 2);
  double got = 0;
  EXPECT_EQ(fdm_get(v, 1, 2, 8, &got), 0);
  EXPECT_EQ(bits(got), bits(kSysmis));
  EXPECT_EQ(fdm_get(v, 1, far, 8, &got), kBadState);
  fdm_close(v);
}

// ---- selection -------------------------------------------------------------

std::vector<std::uint8_t> int32_payload(std::int32_t v) {
  std::vector<std::uint8_t> d(4);
  std::memcpy(d.data(), &v, 4);
  return d;
}

TEST_F(ViewTest, TheFilterAndTheUseRangeSelectCases) {
  DataView* v = view_of(2, 12);
  // Cases 1 to 3 get the three values that matter in the filter variable: zero, system-missing and
  // another number. The first two leave a case out.
  const double values[] = {0.0, kSysmis, 3.0};
  for (int k = 0; k < 3; ++k) ASSERT_EQ(fdm_put(v, k + 1, 2, 8, &values[k]), 0);
  auto filter = int32_payload(2);
  fdm_event(v, 37, filter.data(), filter.size());
  EXPECT_TRUE(fdm_selection_active());
  EXPECT_FALSE(fdm_case_selected(v, 1)) << "filter value 0";
  EXPECT_FALSE(fdm_case_selected(v, 2)) << "system-missing";
  EXPECT_TRUE(fdm_case_selected(v, 3));
  // The cases have only two variables, so a filter on 9 cannot be read. Such a case counts as
  // selected instead of vanishing.
  auto far = int32_payload(9);
  fdm_event(v, 37, far.data(), far.size());
  EXPECT_TRUE(fdm_case_selected(v, 1)) << "a read failure selects";
  auto none = int32_payload(0);
  fdm_event(v, 37, none.data(), none.size());
  // USE from case 10, no end; 11 entries given, 10 taken.
  std::vector<std::uint8_t> use(17 + 24 * 11, 0);
  // The count stands at byte 0 and the first case at byte 6, which the offsets below must match.
  const std::int32_t eleven = 11, ten = 10;
  std::memcpy(use.data(), &eleven, 4);
  use[4] = 1;
  std::memcpy(use.data() + 6, &ten, 4);
  fdm_event(v, 67, use.data(), use.size());
  for (std::int64_t n = 1; n <= 12; ++n) EXPECT_EQ(fdm_case_selected(v, n), n >= 10) << n;
  fdm_close(v);
}

TEST_F(ViewTest, TheDictionaryLockFreezesTheVariableCount) {
  DataView* v = view_of(3, 0);
  EXPECT_EQ(fdm_variable_count(v), 3);
  // Event 25 locks with 1 and unlocks with 2. While locked, fdm_variable_count returns the count
  // kept in the view, so a variable arriving on the channel shows there only after the unlock.
  auto lock = int32_payload(1);
  fdm_event(v, 25, lock.data(), lock.size());
  std::vector<std::uint8_t> d(57, 0);
  d[0] = 1;
  d[1] = 'W';
  const std::int32_t p = 4;
  std::memcpy(&d[12], &p, 4);
  link::dictionary_record(1, d.data(), d.size(), false);
  EXPECT_EQ(link_dict_count(1, 0), 4);
  EXPECT_EQ(fdm_variable_count(v), 3);
  auto unlock = int32_payload(2);
  fdm_event(v, 25, unlock.data(), unlock.size());
  EXPECT_EQ(fdm_variable_count(v), 4);
  fdm_close(v);
}

TEST_F(ViewTest, AWorkFileThatCannotBeOpenedLeavesTheViewWithoutASource) {
  WorkFileDescription d;
  d.name = "/nonexistent/zevo/work.tmp";
  d.words_per_case = 3;
  d.case_count = 10;
  int status = 0;
  auto source = SourceFile::open(&d, status);
  EXPECT_FALSE(source);
  EXPECT_EQ(status, kCannotOpen);
  // fdm_open drops the source's own status and still returns a view. Without a source it has 0
  // cases, so reading case 1 is out of range, not an I/O error, and no box appears.
  DataView* v = fdm_open(&d, status);
  ASSERT_TRUE(v);
  EXPECT_FALSE(v->source);
  EXPECT_EQ(fdm_case_count(v, status), 0);
  double x = 0;
  EXPECT_EQ(fdm_get(v, 1, 1, 8, &x), kOutOfRange);
  fdm_close(v);
  // A record whose name length is 0 describes no file.
  std::vector<std::uint8_t> record(29 + 4, 0);
  EXPECT_FALSE(parse_work_file(record.data(), record.size(), d));
  // The length is read at byte 24 of a 33-byte record, so a name of 40 cannot fit. The parser must
  // refuse it before it copies anything.
  const std::int32_t too_long = 40;
  std::memcpy(record.data() + 24, &too_long, 4);
  EXPECT_FALSE(parse_work_file(record.data(), record.size(), d)) << "a name past the record";
  EXPECT_TRUE(box_log.empty());
}

TEST_F(ViewTest, TheTraceGoesToThePrivateDirectoryOnlyWhenAsked) {
  link::keep_settings_in_memory();
  char dir[4096] = {};
  ASSERT_GT(link_temp_dir(dir, sizeof dir), 0);
  const std::string path = std::string(dir) + "/fdmdump.out";
  std::remove(path.c_str());
  auto lock = int32_payload(1);
  fdm_event(nullptr, 25, lock.data(), lock.size());
  EXPECT_EQ(fdm_trace_level(), 0);
  EXPECT_NE(access(path.c_str(), F_OK), 0) << "no trace without the setting";
  fdm_reset();
  link::put_setting(100, "FdmDebug", "16");
  fdm_event(nullptr, 25, lock.data(), lock.size());
  fdm_event(nullptr, 26, nullptr, 0);
  fdm_event(nullptr, 99, nullptr, 0);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_TRUE(f);
  char text[512] = {};
  text[std::fread(text, 1, sizeof text - 1, f)] = '\0';
  std::fclose(f);
  EXPECT_STREQ(text,
               "<fdevent> event: 25 (INTRADLOCK) LOCK_DICT\n<fdevent> event: 26 (INTRAPRINI)\n"
               "<fdevent> event: 99 (unknown)\n");
  std::remove(path.c_str());
}

TEST_F(ViewTest, ADiskFullAsksToRetryAndFailsTheEditWhenGivenUp) {
  DataView* v = view_of(2, 2);  // case 2 is new and not yet stored
  // The real file already holds case 1 and is kept aside, so that the view can go on with it after
  // the failure.
  std::unique_ptr<TempCaseFile> kept = std::move(v->temporary);
  // /dev/full is a Linux device on which writes fail for lack of space.
  std::FILE* full = std::fopen("/dev/full", "r+b");
  ASSERT_TRUE(full);
  v->temporary = TempCaseFile::over(full, "/var/tmp/zevo-private");
  tk_queue_ask(1);  // retry
  tk_queue_ask(0);  // give up
  const double a = 1.5;
  EXPECT_EQ(fdm_put(v, 1, 1, 8, &a), kDiskFull) << "moving to case 1 must store case 2 first";
  ASSERT_EQ(box_log.size(), 2u) << "asked twice, no I/O error box";
  EXPECT_NE(box_log[0].find("/var/tmp/zevo-private"), std::string::npos) << box_log[0];
  EXPECT_EQ(box_log[0], box_log[1]);
  // fdm_flush leaves a full disk out of the errors that mark the view failed. Case 2 therefore
  // stays new and changed in memory, ready for another try.
  EXPECT_FALSE(v->failed);
  // With room again nothing was lost: case 2 is stored, case 1 takes the value.
  v->temporary = std::move(kept);
  EXPECT_EQ(fdm_put(v, 1, 1, 8, &a), 0);
  int status = 0;
  // The failed try must not have counted case 2 already: it enters the map only after a successful
  // write.
  EXPECT_EQ(fdm_case_count(v, status), 2);
  double got = 0;
  EXPECT_EQ(fdm_get(v, 2, 1, 8, &got), 0);
  EXPECT_EQ(bits(got), bits(kSysmis));
  EXPECT_EQ(fdm_get(v, 1, 1, 8, &got), 0);
  EXPECT_EQ(got, 1.5);
  fdm_close(v);
}

TEST_F(ViewTest, RoomIsReservedAtTheEndWithoutMovingIt) {
  DataView* v = view_of(10, 1);
  const std::int64_t end = v->temporary->end();
  // Asking for 0 cases still reserves one, because the current case is changed and has yet to be
  // stored. A negative number is refused outright.
  EXPECT_EQ(fdm_room_for(v, 0), 1);
  EXPECT_EQ(fdm_room_for(v, -1), 0);
  // 1,000 cases of 10 words (and the changed current case): 86 bytes each.
  EXPECT_EQ(fdm_room_for(v, 999), 1);
  EXPECT_EQ(v->temporary->end(), end);
  double x = 2;
  EXPECT_EQ(fdm_put(v, 1, 3, 8, &x), 0);
  EXPECT_EQ(fdm_get(v, 1, 3, 8, &x), 0);
  EXPECT_EQ(x, 2);
  fdm_close(v);
}

TEST_F(ViewTest, DictionaryChangesReachStoredAndSourceCasesWhenTheyLoad) {
  DataView* v = view_of(3, 2);
  const double one = 1, two = 2, three = 3;
  ASSERT_EQ(fdm_put(v, 1, 1, 8, &one), 0);
  ASSERT_EQ(fdm_put(v, 1, 3, 8, &three), 0);
  // A number inserted at 2, then the old third word deleted: case 1 was
  // stored before either and replays both when it loads.
  ASSERT_EQ(fdm_log_insert_variable(v, 2, 0), 0);
  ASSERT_EQ(v->current->case_number, 0) << "the view holds no case after a change";
  ASSERT_EQ(fdm_log_delete_variables(v, 4, 4), 0);
  double got = 0;
  ASSERT_EQ(fdm_get(v, 1, 1, 8, &got), 0);
  EXPECT_EQ(got, 1);
  ASSERT_EQ(fdm_get(v, 1, 2, 8, &got), 0);
  EXPECT_EQ(bits(got), bits(kSysmis)) << "the inserted number is missing";
  EXPECT_EQ(v->current->words, 3);
  // Both log entries have been replayed, so the case is marked with the log's length.
  EXPECT_EQ(v->current->sequence, 2);
  ASSERT_EQ(fdm_put(v, 2, 2, 8, &two), 0);
  // Moving to case 1 stores case 2 with sequence 2, and the next line loads it again. A second
  // replay would push its value to word 3 and leave word 2 missing.
  ASSERT_EQ(fdm_get(v, 1, 1, 8, &got), 0);
  ASSERT_EQ(fdm_get(v, 2, 2, 8, &got), 0);
  EXPECT_EQ(got, 2) << "a case stored after the changes replays none";
  fdm_close(v);
}

// A fixed-length source of CASES cases of three numbers, case k holding
// 10k + 1, 10k + 2, 10k + 3; the view over it sees the channel's three
// numbers.
DataView* view_over_source(const std::string& name, std::int64_t cases) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  for (std::int64_t k = 1; k <= cases; ++k) {
    const double words[3] = {10.0 * k + 1, 10.0 * k + 2, 10.0 * k + 3};
    std::fwrite(words, 8, 3, f);
  }
  std::fclose(f);
  dictionary_of_words(3);
  WorkFileDescription d;
  d.name = name;
  d.words_per_case = 3;
  d.case_count = static_cast<std::int32_t>(cases);
  int status = 0;
  DataView* v = fdm_open(&d, status);
  EXPECT_EQ(status, 0);
  return v;
}

TEST_F(ViewTest, ARangeReadGivesWhatEachCaseGives) {
  const std::string name = testing::TempDir() + "range_source.bin";
  DataView* v = view_over_source(name, 10000);
  ASSERT_TRUE(v && v->source);
  // Each range read against one fdm_get a case, for every word; the range
  // reads come first, as they leave the current case where it was.
  auto same_as_gets = [&](std::int64_t first, std::int64_t last, const char* what) {
    for (std::int32_t p = 1; p <= 3; ++p) {
      // The range starts at -7 and the single value at -9, so an element that a read left
      // untouched shows as a difference.
      std::vector<double> range(static_cast<std::size_t>(last - first + 1), -7);
      ASSERT_EQ(fdm_get_range(v, first, last, p, 8, range.data()), 0) << what;
      for (std::int64_t k = first; k <= last; ++k) {
        double one = -9;
        ASSERT_EQ(fdm_get(v, k, p, 8, &one), 0) << what << " case " << k;
        ASSERT_EQ(bits(range[static_cast<std::size_t>(k - first)]), bits(one)) << what << " case " << k << " word " << p;
      }
    }
  };
  same_as_gets(1, 10000, "the untouched source");
  const double a = -1, b = -2, c = -3;
  ASSERT_EQ(fdm_put(v, 5, 2, 8, &a), 0);
  ASSERT_EQ(fdm_insert_case(v, 100), 0);
  ASSERT_EQ(fdm_put(v, 100, 1, 8, &b), 0);
  // After the insertion at 100, view case 211 is source case 210. The deletion makes it view case
  // 200, so a range over this point has to break its run of source cases and start another.
  ASSERT_EQ(fdm_delete_cases(v, 200, 210), 0);
  ASSERT_EQ(fdm_put(v, 4000, 3, 8, &c), 0);
  ASSERT_TRUE(v->current->changed) << "case 4000 is held changed in memory";
  int status = 0;
  const std::int64_t count = fdm_case_count(v, status);
  ASSERT_EQ(count, 10000 + 1 - 11);
  same_as_gets(1, count, "stored, inserted and deleted cases and a changed current case");
  // The reads above left the view on the last case, so this put makes 3999 the current case, held
  // changed. The range has to store it first and still include its new value.
  ASSERT_EQ(fdm_put(v, 3999, 1, 8, &c), 0);
  same_as_gets(3990, 4010, "a range around the current case");
  // A dictionary change: every case replays it, stored or from the source.
  ASSERT_EQ(fdm_log_insert_variable(v, 2, 0), 0);
  dictionary_of_words(4);
  same_as_gets(1, count, "after an inserted variable");
  double x[2];
  EXPECT_EQ(fdm_get_range(v, 0, 1, 1, 8, x), kOutOfRange);
  EXPECT_EQ(fdm_get_range(v, count, count + 1, 1, 8, x), kOutOfRange);
  EXPECT_EQ(fdm_get_range(v, 2, 1, 1, 8, x), kOutOfRange);
  // 16 bytes from word 4 would need a fifth word, which a case of four does not have.
  EXPECT_NE(fdm_get_range(v, 1, 2, 4, 16, x), 0) << "a field past the case's words";
  fdm_close(v);
  std::remove(name.c_str());
}

TEST(UseCompare, MissingComponentsAreSkipped) {
  fdm_sysmis = kSysmis;
  // A component missing on either side is passed over and the next one decides: a against b
  // compares 3 with 4 and gives -1, and a against c finds 3 and 3 equal. With nothing missing, b
  // against c ties on 1990 and 4 against 3 gives 1.
  const double a[] = {kSysmis, 3}, b[] = {1990, 4}, c[] = {1990, 3};
  EXPECT_EQ(use_compare(2, a, b), -1);
  EXPECT_EQ(use_compare(2, a, c), 0);
  EXPECT_EQ(use_compare(2, b, c), 1);
  fdm_reset();
}

}  // namespace
}  // namespace zevo::grid::manager
