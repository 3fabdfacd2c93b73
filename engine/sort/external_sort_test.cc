// The external sort of cases through its exported interface (SRTFIL,
// SRTFMC) inside a session, so that the work file, the interrupt poll and
// the case counter are the engine's own: the memory plan's figures, the
// boundary between sorting in memory and through the work file, a known
// order, random cases checked bit for bit against a stable sort at the
// least work size and in memory, plain and compact, and every failure.
// The compact coding is checked on the records themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/files/file_handles.h"
#include "engine/files/file_layer_test_support.h"
#include "engine/sort/sort_keys.h"
#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"
#include "zevo/session.h"
#include "zevo/sort.h"
#include "zevo/text.h"

namespace {

using Case = std::vector<double>;
using zevo::testing::inside_session;

// Copies the eight characters byte for byte into a slot, with no numeric conversion, which is how
// a string value sits in a case. The argument must have at least eight bytes.
double text_value(const char* eight) {
  double v = 0;
  std::memcpy(&v, eight, 8);
  return v;
}

// The context behind both callbacks: the cases to hand out, a cursor into them, and the cases
// received. A read_answer of 0 or more arms the failure at the 0-based position read_at, so
// read_at = 1500 lets 1500 cases through first. The exception needs read_answer armed too,
// whatever its value.
struct Feed {
  std::vector<Case> in;
  std::size_t next = 0;
  std::vector<Case> out;
  std::int32_t read_answer = -1;   // answered instead of the case at READ_AT
  std::size_t read_at = 0;
  bool throw_at_read = false;
};

// The armed answer is tested before the end of the input, and next does not advance on it, so a
// repeated call would answer the same. Status 1 is the end of the input, which the sort takes as
// normal; other nonzero answers abort it and come back as its status.
int32_t read_case(void* context, double* values, int32_t* w) {
  auto* feed = static_cast<Feed*>(context);
  if (feed->read_answer >= 0 && feed->next == feed->read_at) {
    if (feed->throw_at_read) throw std::runtime_error("pass abandoned");
    return feed->read_answer;
  }
  if (feed->next == feed->in.size()) return 1;
  std::memcpy(values, feed->in[feed->next++].data(), static_cast<std::size_t>(*w) * 8);
  return 0;
}

// The values are copied because the pointer leads into a record slot or the case buffer of the
// sort, which the next record overwrites.
int32_t write_case(void* context, double* values, int32_t* w) {
  auto* feed = static_cast<Feed*>(context);
  feed->out.emplace_back(values, values + *w);
  return 0;
}

// Key specification columns: positions, directions, lengths.
std::vector<int32_t> spec(const std::vector<int32_t>& positions, const std::vector<int32_t>& directions,
                          const std::vector<int32_t>& lengths) {
  // The three columns are stored one after the other, not interleaved: for two keys the array is
  // p1 p2 d1 d2 l1 l2. The key count is therefore always the size divided by three.
  std::vector<int32_t> s(positions);
  s.insert(s.end(), directions.begin(), directions.end());
  s.insert(s.end(), lengths.begin(), lengths.end());
  return s;
}

// The status starts at -1 so that a result never filled in cannot pass for success.
struct Sorted {
  int32_t rc = -1;
  bool in_order = false;
};

Sorted run_sort(Feed& feed, int32_t w, std::vector<int32_t> keys, bool compact, int32_t size, bool check = false) {
  // Doubles put the area on an 8-byte boundary, so sort_cases does not give up a word to alignment
  // and the size passed is the size used. The exact limits tested below, such as 3104 against
  // 3103, depend on this.
  std::vector<double> area(static_cast<std::size_t>(size) / 2 + 1);
  int32_t nk = static_cast<int32_t>(keys.size() / 3);
  uint8_t packed = compact, test = check, flag = 9;
  // With no key the array is not read: a row that would start at slot 1.
  if (keys.empty()) keys = {1, 1, 0};
  Sorted result;
  result.rc = SRTFIL(&feed, read_case, write_case, &w, keys.data(), &nk, &packed, &test, &flag,
                     reinterpret_cast<int32_t*>(area.data()), &size);
  result.in_order = flag != 0;
  return result;
}

// With n left at 0, SRTFMC turns n into 2147483647 and the minimum is returned; with a positive n
// the result is the size that sorts that many cases in memory.
int32_t least(int32_t w, bool compact, std::vector<int32_t> keys, int32_t n = 0) {
  int32_t nk = static_cast<int32_t>(keys.size() / 3), minimum = 0, full = 0;
  uint8_t packed = compact;
  // An empty vector may have a null data pointer, so one unused element is added; nk was taken
  // before and stays 0.
  if (keys.empty()) keys.push_back(0);
  SRTFMC(&w, &packed, &nk, keys.data(), &n, &minimum, &full);
  return n == 2147483647 ? minimum : full;
}

// The work file's path, empty while it was never opened.
std::string work_file_path() {
  int32_t handle = CMNSYS.SCRW1;
  char name[8];
  FINFO2(&handle, name);
  std::string path(CMNIO.FNAME, sizeof CMNIO.FNAME);
  // The name field has a fixed length: the text is cut at the first null character, if there is
  // one, and then stripped of trailing blanks. For an all-blank name find_last_not_of gives npos,
  // npos + 1 wraps to 0, and the path becomes empty.
  path.erase(std::min(path.find('\0'), path.size()));
  path.erase(path.find_last_not_of(' ') + 1);
  return path;
}

// The messages pile up over the whole session, so a test that counts them for one sort has to note
// the size beforehand.
std::vector<std::string> cases_counter(const zevo::frontend::ScriptedFrontEnd& fe) {
  std::vector<std::string> texts;
  for (const auto& m : fe.of_type(IPCT_CASES)) texts.emplace_back(m.text());
  return texts;
}

class ExternalSortTest : public zevo::testing::ScratchDirectoryTest {
 protected:
  zevo::frontend::ScriptedFrontEnd fe;
};

TEST(SortMemory, Figures) {
  const std::vector<int32_t> keys = spec({1, 2}, {1, -1}, {0, 0});
  int32_t w = 3, nk = 2, n = 0, minimum = 0, full = 0;
  uint8_t compact = 0;
  std::vector<int32_t> k = keys;
  // A record takes 2 + 2 x 3 = 8 words and BPR is 1027 / 1021 + 1 = 2. The fixed part is 1024 for
  // the output block plus 3 x 3 for the key list, 1033. Adding two records (16), 2 x 2 table words
  // and 2051 for a two-way merge gives 3104.
  EXPECT_EQ(SRTFMC(&w, &compact, &nk, k.data(), &n, &minimum, &full), 3104);
  EXPECT_EQ(n, 2147483647);
  EXPECT_EQ(minimum, 3104);
  EXPECT_EQ(full, -1);
  n = 1000;
  // 1033 + 9 x 1002 = 10051, where 9 is a record and its index word. Two slots beyond the 1000
  // cases are needed: the spare one, and one more so that run formation reads the end of the input
  // before its leaves are full.
  EXPECT_EQ(SRTFMC(&w, &compact, &nk, k.data(), &n, &minimum, &full), 10051);
  EXPECT_EQ(full, 10051);
  EXPECT_EQ(n, 1000);
  // (RW + 1)(n + 2) beyond 32 bits is capped, not wrapped.
  w = 1000;
  n = 2000000000;
  EXPECT_EQ(SRTFMC(&w, &compact, &nk, k.data(), &n, &minimum, &full), 2147483647);
  EXPECT_EQ(full, 2147483647);
}

TEST(SortKeys, CompactCoding) {
  // compact_case is not handed the system-missing value, so the global is set here to the same
  // value the cases use.
  CMNGLB.SYSMIS = -DBL_MAX;
  const std::vector<int32_t> keys = spec({1}, {1}, {0});
  zevo::sort::KeyCounts counts;
  std::vector<int32_t> list(6), map(8);
  ASSERT_EQ(zevo::sort::build_key_list(1, keys.data(), list.data(), map.data(), counts, 4, true, true), 0);
  EXPECT_EQ(counts.nkseg, 1);
  EXPECT_EQ(counts.nkv, 1);
  EXPECT_EQ(counts.nmap, 2);
  const Case in = {7.0, 0.0, -DBL_MAX, text_value("        ")};
  std::vector<int32_t> record(32, -1);
  zevo::sort::compact_case(in.data(), record.data(), 5, map.data(), counts);
  // Two header words, two for the key stored in full and two for the eight code bytes make 6. The
  // three other slots all have codes of their own, so no further values follow. The codes start at
  // word 4, behind header and key.
  EXPECT_EQ(record[0], 6);
  EXPECT_EQ(record[1], 5);
  unsigned char codes[8];
  std::memcpy(codes, &record[4], 8);
  EXPECT_EQ(std::vector<int>(codes, codes + 8), (std::vector<int>{100, 255, 254, 0, 0, 0, 0, 0}));
  Case back(4, 1.0);
  zevo::sort::expand_record(record.data(), back.data(), map.data(), counts);
  EXPECT_EQ(std::memcmp(back.data(), in.data(), 32), 0);

  // Whole numbers from -99 to 151 are coded as value + 100, giving 1 to 251. The rows on either
  // side of these limits give 253, as do fractions. Negative zero must give 253 as well: coded as
  // 100 it would come back as plain zero and fail the bitwise comparison.
  const struct {
    double value;
    int code;
  } table[] = {{0.0, 100}, {-99.0, 1}, {151.0, 251}, {152.0, 253}, {-100.0, 253},
               {0.5, 253},  {-0.0, 253}, {-DBL_MAX, 255}, {text_value("        "), 254}};
  const double sysmis = -DBL_MAX;
  for (const auto& c : table) {
    EXPECT_EQ(zevo::sort::value_code(&c.value, &sysmis), c.code) << c.value;
    const Case one = {1.0, c.value, c.value, c.value};
    zevo::sort::compact_case(one.data(), record.data(), 1, map.data(), counts);
    Case again(4, 9.0);
    zevo::sort::expand_record(record.data(), again.data(), map.data(), counts);
    EXPECT_EQ(std::memcmp(again.data(), one.data(), 32), 0) << c.value;
  }
}

// nmap counts the pieces into which the key segments cut the case, gaps included. Keys on slots 3
// and 5 of 6 give gap 1-2, key 3, gap 4, key 5, gap 6: five pieces and two segments. nkv counts
// distinct key slots, so a slot named twice counts once.
TEST(SortKeys, SegmentsAndMap) {
  const struct {
    std::vector<int32_t> positions, lengths;
    int32_t w, nmap, nkseg, nkv;
  } table[] = {
      {{3, 3}, {0, 0}, 6, 3, 1, 1},           // the same slot twice: one segment
      {{3, 4}, {0, 0}, 6, 3, 1, 2},           // adjacent slots: one segment
      {{3, 5}, {0, 0}, 6, 5, 2, 2},           // a gap of one slot between
      {{1}, {12}, 4, 2, 1, 2},                // a 12-character key spans 2 slots
      {{1, 2, 3}, {0, 0, 0}, 3, 1, 1, 3},     // keys cover the case
      {{}, {}, 3, 1, 0, 0},                   // no key: one gap
  };
  for (const auto& c : table) {
    const auto nk = static_cast<int32_t>(c.positions.size());
    std::vector<int32_t> s = spec(c.positions, std::vector<int32_t>(c.positions.size(), 1), c.lengths);
    // Keeps the array non-empty for the row without keys.
    s.push_back(0);
    zevo::sort::KeyCounts counts;
    std::vector<int32_t> list(3 * static_cast<std::size_t>(nk) + 3), map(2 * static_cast<std::size_t>(c.w) + 2);
    ASSERT_EQ(zevo::sort::build_key_list(nk, s.data(), list.data(), map.data(), counts, c.w, true, true), 0);
    EXPECT_EQ(counts.nmap, c.nmap) << c.w;
    EXPECT_EQ(counts.nkseg, c.nkseg) << c.w;
    EXPECT_EQ(counts.nkv, c.nkv) << c.w;
  }
}

TEST_F(ExternalSortTest, KnownOrderAndEmptyInput) {
  inside_session(fe, [&] {
    for (const bool compact : {false, true}) {
      Feed feed;
      // The second value numbers the cases in input order. Equal keys must keep that order, so key
      // 1 gives 2, 5, key 2 gives 4, 6 and key 3 gives 1, 3.
      feed.in = {{3, 1}, {1, 2}, {3, 3}, {2, 4}, {1, 5}, {2, 6}};
      const Sorted s = run_sort(feed, 2, spec({1}, {1}, {0}), compact, 20000);
      EXPECT_EQ(s.rc, 0);
      std::vector<double> ids;
      for (const Case& c : feed.out) ids.push_back(c[1]);
      EXPECT_EQ(ids, (std::vector<double>{2, 5, 4, 6, 1, 3})) << compact;
      Feed none;
      EXPECT_EQ(run_sort(none, 2, spec({1}, {1}, {0}), compact, 20000).rc, 0);
      EXPECT_TRUE(none.out.empty());
    }
    EXPECT_EQ(work_file_path(), "") << "nothing went to the work file";
  });
}

TEST_F(ExternalSortTest, MemoryBoundary) {
  const std::vector<int32_t> keys = spec({1, 2}, {1, -1}, {0, 0});
  inside_session(fe, [&] {
    Feed small;
    small.in.assign(10, Case{1, 2, 3});
    // One word short leaves 2070 words after the fixed part, and (2070 - 1) / 1035 allows only one
    // merge way where two are required.
    EXPECT_EQ(run_sort(small, 3, keys, false, 3103).rc, 11);
    EXPECT_TRUE(small.out.empty());
    Feed fits;
    // 3104 words give 2071 / 9 = 230 slots, one of them the spare, so up to 229 cases are read
    // before anything is written. With 228 cases the 229th read finds the end of the input and the
    // work file is not needed.
    for (int i = 0; i < 228; ++i) fits.in.push_back({static_cast<double>(i % 7), 0, static_cast<double>(i)});
    EXPECT_EQ(run_sort(fits, 3, keys, false, 3104).rc, 0);
    EXPECT_EQ(fits.out.size(), 228u);
    EXPECT_EQ(work_file_path(), "");
    Feed spills;
    // The 229th case fills the last leaf before the end of the input has been seen, so the work
    // file is opened although every case is in memory.
    for (int i = 0; i < 229; ++i) spills.in.push_back({static_cast<double>(i % 7), 0, static_cast<double>(i)});
    EXPECT_EQ(run_sort(spills, 3, keys, false, 3104).rc, 0);
    EXPECT_EQ(spills.out.size(), 229u);
    const std::string path = work_file_path();
    ASSERT_NE(path, "");
    EXPECT_EQ(std::filesystem::file_size(path), 4096u) << "released: one block left";
  });
}

TEST_F(ExternalSortTest, DescendingInputFormsRunsOfTheSpareSlotsLess) {
  inside_session(fe, [&] {
    Feed feed;
    // Each case read sorts before the one just written and is put off to the next run, so a run
    // never grows past the 229 leaves. This is the worst input for replacement selection.
    for (int i = 1000; i >= 1; --i) feed.in.push_back({static_cast<double>(i), 0, static_cast<double>(i)});
    const std::size_t before = cases_counter(fe).size();
    EXPECT_EQ(run_sort(feed, 3, spec({1, 2}, {1, -1}, {0, 0}), false, 3104).rc, 0);
    ASSERT_EQ(feed.out.size(), 1000u);
    for (std::size_t i = 0; i < 1000; ++i) EXPECT_EQ(feed.out[i][0], static_cast<double>(i + 1));
    const std::vector<std::string> counter = cases_counter(fe);
    // Five runs (4 x 229 + 84) take four two-way merges.
    EXPECT_EQ(std::count(counter.begin() + static_cast<std::ptrdiff_t>(before), counter.end(), "-1"), 4);
  });
}

// 100,000 cases of 6 slots: a number (descending key: small integers, reals,
// missing values), a 12-character string (ascending key), a small integer,
// a missing value or a real, blanks or text.
std::vector<Case> random_cases(std::size_t n) {
  // The fixed seed gives the same cases on every run, so a failure can be repeated.
  std::mt19937 rng(20261228);
  const char* words[] = {"alpha       ", "Alpha       ", "beta        ", "Beta        ", "gamma ray   ",
                         "            ", "delta-12345 "};
  std::vector<Case> cases;
  cases.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    Case c(6);
    const unsigned r = rng() % 10;
    // A fifth of the values are missing and half are whole numbers from -10 to 29, so many cases
    // tie on the first key and the second key and the input order have to decide.
    c[0] = r < 2 ? -DBL_MAX : r < 7 ? static_cast<double>(static_cast<int>(rng() % 40) - 10) : (rng() % 1000) / 7.0;
    char text[16];
    std::memset(text, ' ', 16);
    // The string key covers 12 of the 16 bytes in slots 2 and 3, ending in the middle of a slot;
    // the last four bytes stay blank.
    std::memcpy(text, words[rng() % 7], 12);
    std::memcpy(&c[1], text, 16);
    c[3] = static_cast<double>(rng() % 200) - 50;
    c[4] = rng() % 3 == 0 ? -DBL_MAX : rng() / 3.0;
    c[5] = rng() % 2 ? text_value("        ") : text_value("xy  z   ");
    cases.push_back(c);
  }
  return cases;
}

TEST_F(ExternalSortTest, RandomCasesSortStablyBitForBit) {
  const std::vector<int32_t> keys = spec({1, 2}, {-1, 1}, {0, 12});
  std::vector<Case> in = random_cases(100000);
  std::vector<std::size_t> order(in.size());
  std::iota(order.begin(), order.end(), 0);
  // The reference sorts indices, so order[i] names the input case expected at output position i.
  // The system-missing value is the lowest number and comes last under the descending key.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (in[a][0] != in[b][0]) return in[a][0] > in[b][0];
    const int32_t one = 1, n = 12;
    return ICMPNN(&in[a][1], &one, &in[b][1], &one, &n) < 0;
  });
  inside_session(fe, [&] {
    for (const bool compact : {false, true}) {
      // The first size forces run formation and merging through the work file, the second holds
      // all 100,000 cases in memory; both must give the same output.
      const int32_t sizes[] = {least(6, compact, keys), least(6, compact, keys, 100000)};
      for (const int32_t size : sizes) {
        Feed feed;
        feed.in = in;
        EXPECT_EQ(run_sort(feed, 6, keys, compact, size).rc, 0) << compact << " " << size;
        ASSERT_EQ(feed.out.size(), in.size());
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < in.size(); ++i)
          wrong += std::memcmp(feed.out[i].data(), in[order[i]].data(), 48) != 0;
        EXPECT_EQ(wrong, 0u) << compact << " " << size;
      }
    }
  });
}

TEST_F(ExternalSortTest, InOrderInputIsFlagged) {
  inside_session(fe, [&] {
    for (const int n : {100, 1000}) {
      Feed feed;
      // Keys come in groups of three equal ones. A tie is no breach of order, since the input
      // position breaks it in favour of the earlier case.
      for (int i = 0; i < n; ++i) feed.in.push_back({static_cast<double>(i / 3), 0, 0});
      const Sorted s = run_sort(feed, 3, spec({1}, {1}, {0}), false, 3104, true);
      EXPECT_EQ(s.rc, 0);
      // With 1000 cases the sort stops after run formation and skips the merge, so the caller has
      // to go on using its own input.
      EXPECT_TRUE(s.in_order);
      // In memory the write routine got every case; beyond it none.
      EXPECT_EQ(feed.out.size(), n == 100 ? 100u : 0u);
    }
    Feed unsorted;
    unsorted.in = {{2, 0, 0}, {1, 0, 0}};
    const Sorted s = run_sort(unsorted, 3, spec({1}, {1}, {0}), false, 3104, true);
    EXPECT_FALSE(s.in_order);
    EXPECT_EQ(unsorted.out.size(), 2u);
  });
}

TEST_F(ExternalSortTest, InvalidKeysBeforeAnyRead) {
  // In turn: directions 0 and 2, positions 0 and 3 outside the two slots, a 9-character string at
  // slot 2 that would reach into slot 3, and a negative length.
  const struct {
    std::vector<int32_t> keys;
    bool compact;
  } table[] = {
      {spec({1}, {0}, {0}), false},  {spec({1}, {2}, {0}), false}, {spec({0}, {1}, {0}), false},
      {spec({3}, {1}, {0}), false},  {spec({2}, {1}, {9}), false}, {spec({1}, {1}, {-1}), true},
  };
  inside_session(fe, [&] {
    for (const auto& c : table) {
      Feed feed;
      feed.in = {{1, 2}};
      EXPECT_EQ(run_sort(feed, 2, c.keys, c.compact, 20000).rc, 10);
      EXPECT_EQ(feed.next, 0u);
    }
    // More than 64 compact keys are refused; plain records take them.
    std::vector<int32_t> many = spec(std::vector<int32_t>(65, 1), std::vector<int32_t>(65, 1),
                                     std::vector<int32_t>(65, 0));
    Feed feed;
    feed.in = {{2, 1}, {1, 2}};
    // The refusal comes before any read, so the same feed still has both cases for the plain sort
    // that follows.
    EXPECT_EQ(run_sort(feed, 2, many, true, 20000).rc, 10);
    EXPECT_EQ(run_sort(feed, 2, many, false, 20000).rc, 0);
  });
}

TEST_F(ExternalSortTest, FarKeysAndCompactWithoutKeys) {
  inside_session(fe, [&] {
    // A key on slot 40,000 of a wide case.
    const int32_t w = 40000;
    for (const bool compact : {false, true}) {
      Feed feed;
      for (double v : {3.0, 1.0, 2.0}) {
        Case c(w, 0.0);
        c[w - 1] = v;
        // The first slot holds the negated key, so the output shows that whole cases moved and not
        // just the key slot.
        c[0] = -v;
        feed.in.push_back(c);
      }
      EXPECT_EQ(run_sort(feed, w, spec({w}, {1}, {0}), compact, least(w, compact, spec({w}, {1}, {0}), 3)).rc, 0);
      ASSERT_EQ(feed.out.size(), 3u);
      EXPECT_EQ(feed.out[0][0], -1.0);
      EXPECT_EQ(feed.out[2][0], -3.0);
    }
    // Compact records without a key keep the input order.
    Feed feed;
    feed.in = {{3, 1}, {1, 2}, {2, 3}};
    EXPECT_EQ(run_sort(feed, 2, {}, true, 20000).rc, 0);
    ASSERT_EQ(feed.out.size(), 3u);
    EXPECT_EQ(feed.out[0][1], 1.0);
    EXPECT_EQ(feed.out[2][1], 3.0);
  });
}

TEST_F(ExternalSortTest, ReadFailureReleasesTheWorkFile) {
  inside_session(fe, [&] {
    // Falling keys and more than 229 cases make sure that runs are already in the work file when
    // the read fails at case 1501.
    Feed feed;
    for (int i = 0; i < 2000; ++i) feed.in.push_back({static_cast<double>(-i), 0, 0});
    feed.read_answer = 3;
    feed.read_at = 1500;
    EXPECT_EQ(run_sort(feed, 3, spec({1}, {1}, {0}), false, 3104).rc, 3);
    EXPECT_TRUE(feed.out.empty());
    ASSERT_NE(work_file_path(), "");
    EXPECT_EQ(std::filesystem::file_size(work_file_path()), 4096u);
    // An exception out of the read routine crosses SRTFIL, which gives the
    // work file up on its way.
    Feed thrown;
    thrown.in = feed.in;
    // Any answer from 0 up arms the failure; the exception is thrown before this value could be
    // returned.
    thrown.read_answer = 0;
    thrown.read_at = 1700;
    thrown.throw_at_read = true;
    EXPECT_THROW(run_sort(thrown, 3, spec({1}, {1}, {0}), false, 3104), std::runtime_error);
    EXPECT_EQ(std::filesystem::file_size(work_file_path()), 4096u);
  });
}

TEST_F(ExternalSortTest, FullDiskGivesFiveAndReleasesTheWorkFile) {
  zevo::kernel::ErrorCapture capture;
  inside_session(fe, [&] {
    for (const int failing : {3, 12}) {  // while runs are written; in the merge
      int writes = 0;
      // The count goes up only for writes to the work file, because the conditions before it
      // short-circuit; other files neither fail nor shift the position of the fault.
      zevo::files::file_layer().record_fault = [&](zevo::files::RecordCall call, std::int32_t handle) {
        return call == zevo::files::RecordCall::kWrite && handle == CMNSYS.SCRW1 && ++writes == failing ? ENOSPC : 0;
      };
      Feed feed;
      for (int i = 0; i < 1000; ++i) feed.in.push_back({static_cast<double>(-i), 0, 0});
      EXPECT_EQ(run_sort(feed, 3, spec({1}, {1}, {0}), false, 3104).rc, 5) << failing;
      // The hook refers to locals of this iteration and must be removed before they go out of
      // scope.
      zevo::files::file_layer().record_fault = nullptr;
      EXPECT_TRUE(feed.out.empty());
      EXPECT_EQ(std::filesystem::file_size(work_file_path()), 4096u);
    }
  });
}

TEST_F(ExternalSortTest, InterruptAtTheFifthBlockTransfer) {
  // Every poll asks for a stop request first; the fifth finds an interrupt.
  int polls = 0;
  // The sort runs inside the front end's own request handler, and its polls come back through that
  // handler. Setting started first keeps the nested requests from beginning a second sort, and
  // counting limits the tally to polls made during the sort.
  bool counting = false, started = false;
  fe.on_get = [&](std::int32_t type) {
    if (!started) {
      started = true;
      ATNSET();
      counting = true;
      CMNSYS.INTRPT.store_word(0);
      Feed feed;
      for (int i = 0; i < 3000; ++i) feed.in.push_back({static_cast<double>(-i), 0, 0});
      EXPECT_EQ(run_sort(feed, 3, spec({1}, {1}, {0}), false, 3104).rc, 14);
      counting = false;
      // The count stays at 5, so the sort gave up at the poll that found the interrupt and did not
      // poll again.
      EXPECT_EQ(polls, 5);
      EXPECT_TRUE(feed.out.empty());
      CMNSYS.INTRPT.store_word(0);
      MSEXIT(nullptr);
    }
    if (counting && type == IPCT_STOP && ++polls == 5) fe.queue_answer(IPCT_ATTN, {});
  };
  fe.run();
  EXPECT_TRUE(started);
}

}  // namespace
