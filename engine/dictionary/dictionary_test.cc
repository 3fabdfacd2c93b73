// The dictionary through its exported interface: entries and long strings,
// the identity check, blocks as entries are appended, inserted and deleted,
// the pool of missing values, searches, sharing of extensions, and the
// rebuilt name index.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/kernel/error_report.h"
#include "zevo/dictionary.h"
#include "zevo/workspace.h"

namespace zevo::dict {
namespace {

using kernel::ErrorCapture;
using kernel::ReportedError;

class Dictionary : public ::testing::Test {
 protected:
  explicit Dictionary(std::int32_t cells = 40000) : cells_(static_cast<std::size_t>(cells), 0) {
    std::int32_t n = cells;
    INMEM(&n, w());
    DIINIT();
  }
  std::int32_t* w() { return cells_.data(); }
  std::int32_t& cell(std::int32_t i) { return cells_[static_cast<std::size_t>(i - 1)]; }

  // Stores a variable NAME of WIDTH (with its continuation entries) at N.
  void put(const std::string& name, std::int32_t width = 0, std::int32_t n = 0, std::int32_t expected = 0) {
    set_current(name, width);
    DICPUT(&n, &expected, w());
    for (std::int32_t c = 1; c < (width + 7) / 8; ++c) {
      set_current("", -1);
      std::int32_t next = n == 0 ? 0 : n + c;
      DICPUT(&next, &expected, w());
    }
  }
  static void set_current(const std::string& name, std::int32_t width) {
    zevo::blocks::set_text(CMADIC.NAME, name);
    CMNDIC.WIDTH = width;
    CMNDIC.PRTFMT = width > 0 ? (1 << 16) + (width << 8) : width < 0 ? 0 : (5 << 16) + (8 << 8) + 2;
    CMNDIC.WRTFMT = CMNDIC.PRTFMT;
    CMNDIC.MISCOD = 0;
    CMNDIC.VRLPOS = 0;
    CMNDIC.VLSNUM = 0;
  }
  std::string name_of(std::int32_t n) {
    DICGET(&n, w());
    return std::string(CMADIC.NAME, 8);
  }
  std::int32_t search(const std::string& name) {
    std::int32_t num = -1;
    DICSCH(&num, name.data(), static_cast<std::int32_t>(name.size()), w());
    return num;
  }
  // Capacities and last-entry numbers of the active dictionary's blocks.
  std::vector<std::pair<std::int32_t, std::int32_t>> blocks() {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (std::int32_t b = cell(CMNDIC.HANDLE); b != 0; b = cell(b)) out.push_back({cell(b + 2), cell(b + 1)});
    return out;
  }
  std::int32_t handle() {
    handle_ = CMNDIC.HANDLE;
    return handle_;
  }
  std::int32_t handle_ = 0;
  std::int32_t extension() { return cell(handle() + 1); }

  std::vector<std::int32_t> cells_;
};

std::string padded(const std::string& s) { return s + std::string(8 - s.size(), ' '); }

TEST_F(Dictionary, EntriesAndVariablesCountLongStrings) {
  struct Case {
    std::int32_t width;
    std::int32_t entries;
  } cases[] = {{0, 1}, {1, 1}, {8, 1}, {9, 2}, {20, 3}, {255, 32}};
  std::int32_t entries = 0, vars = 0;
  for (const Case& c : cases) {
    const std::int32_t first = entries + 1;
    put("V" + std::to_string(c.width), c.width);
    entries += c.entries;
    ++vars;
    SCOPED_TRACE(c.width);
    DICGNV(w());
    EXPECT_EQ(CMNDIC.NENTRY, entries);
    EXPECT_EQ(CMNDIC.NVARS, vars);
    std::int32_t n = first;
    DICGET(&n, w());
    EXPECT_EQ(CMNDIC.WIDTH, c.width);
    for (std::int32_t k = first + 1; k < first + c.entries; ++k) {
      DICGET(&k, w());
      EXPECT_EQ(CMNDIC.WIDTH, -1);
      EXPECT_EQ(std::string(CMADIC.NAME, 8), padded(""));
      EXPECT_EQ(CMNDIC.PRTFMT, 0);
    }
  }
}

TEST_F(Dictionary, AfterInitCountsAreZeroAndNothingIsReported) {
  ErrorCapture capture;
  CMNDIC.NENTRY = 5;
  DICGNV(w());
  EXPECT_EQ(CMNDIC.NENTRY, 0);
  EXPECT_EQ(CMNDIC.NVARS, 0);
  EXPECT_TRUE(capture.errors.empty());
}

TEST_F(Dictionary, DamagedControlBlocksAreRejectedByEveryRoutine) {
  put("A");
  const std::int32_t id_cell = extension() + 9;
  struct Case {
    const char* what;
    std::int32_t identity;
  } identities[] = {{"high half wrong", 28086 + (1 << 16)}, {"zero", 0}, {"sign bit", 28086 | INT32_MIN}};
  for (const Case& id : identities) {
    SCOPED_TRACE(id.what);
    cell(id_cell) = id.identity;
    struct Call {
      const char* routine;
      std::function<void()> call;
      std::int32_t message;
    } calls[] = {
        {"DICGNV", [&] { DICGNV(w()); }, 435},
        {"DICGET", [&] { std::int32_t n = 1; DICGET(&n, w()); }, 405},
        {"DICPUT", [&] { std::int32_t n = 0, e = 0; DICPUT(&n, &e, w()); }, 404},
        {"DICSCH", [&] { search("A"); }, 409},
        {"DICTRU", [&] { std::int32_t n = 0; DICTRU(&n, w()); }, 410},
        {"DICDEL", [&] { std::int32_t f = 1, l = 1; DICDEL(&f, &l, w()); }, 91},
        {"DICRDI", [&] { std::int32_t h; DICRDI(&h, w()); }, 430},
    };
    for (const Call& c : calls) {
      SCOPED_TRACE(c.routine);
      ErrorCapture capture;
      c.call();
      ASSERT_EQ(capture.errors.size(), 1u);
      EXPECT_EQ(capture.errors[0], (ReportedError{c.message, 1, 5}));
    }
    std::int32_t n = 1, k = 1;
    EXPECT_EQ(DICINS(&n, &k, w()), 451);
  }
  // A handle outside the workspace is damaged too, and nothing is touched.
  CMNDIC.HANDLE = static_cast<std::int32_t>(cells_.size()) + 100;
  ErrorCapture capture;
  DICGNV(w());
  EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{435, 1, 5}}));
}

TEST_F(Dictionary, DamagedBlockChainsAreFatalNotFollowed) {
  for (std::int32_t i = 1; i <= 40; ++i) put("V" + std::to_string(i));
  const std::int32_t first = cell(handle());
  struct Case {
    const char* what;
    std::int32_t cell_offset, value;
  } cases[] = {
      {"next block outside the workspace", 0, 1 << 30},
      {"next block before the workspace", 0, -8},
      {"last entry below the previous block's", 1, -5},
      {"capacity beyond the workspace", 2, 1 << 28},
      {"a block that names itself", 0, first},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t saved = cell(first + c.cell_offset);
    cell(first + c.cell_offset) = c.value;
    DIINIT();  // the index is built again from the damaged chain
    ErrorCapture capture;
    std::int32_t n = 35;
    CMNDIC.HANDLE = handle_;
    DICGET(&n, w());
    EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{405, 1, 5}}));
    EXPECT_EQ(search("V1"), 0);
    cell(first + c.cell_offset) = saved;
  }
}

TEST_F(Dictionary, NumbersOutOfRangeAreFatal) {
  put("A");
  put("B");
  struct Case {
    std::function<void()> call;
    std::int32_t message;
  } cases[] = {
      {[&] { std::int32_t n = 0; DICGET(&n, w()); }, 411},
      {[&] { std::int32_t n = 3; DICGET(&n, w()); }, 411},
      {[&] { std::int32_t n = 4, e = 0; set_current("C", 0); DICPUT(&n, &e, w()); }, 412},
      {[&] { std::int32_t n = -1, e = 0; set_current("C", 0); DICPUT(&n, &e, w()); }, 412},
      {[&] { std::int32_t f = 2, l = 1; DICDEL(&f, &l, w()); }, 91},
      {[&] { std::int32_t f = 1, l = 3; DICDEL(&f, &l, w()); }, 91},
  };
  for (const Case& c : cases) {
    ErrorCapture capture;
    c.call();
    EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{c.message, 1, 5}}));
    DICGNV(w());
    EXPECT_EQ(CMNDIC.NENTRY, 2);
  }
  std::int32_t n = 4, k = 1;
  EXPECT_EQ(DICINS(&n, &k, w()), 452);
  n = 0;
  EXPECT_EQ(DICINS(&n, &k, w()), 452);
}

TEST_F(Dictionary, AppendingOpensBlocksAsNeeded) {
  struct Case {
    std::int32_t count, expected;
    std::vector<std::pair<std::int32_t, std::int32_t>> blocks;
  } cases[] = {
      {32, 0, {{32, 32}}},
      {33, 0, {{32, 32}, {32, 33}}},
      {65, 0, {{32, 32}, {32, 64}, {32, 65}}},
      {100, 100, {{100, 100}}},
      {40, 10, {{32, 32}, {32, 40}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::int32_t zero = 0;
    DICTRU(&zero, w());
    for (std::int32_t i = 1; i <= c.count; ++i) put("V" + std::to_string(i), 0, 0, c.expected);
    EXPECT_EQ(blocks(), c.blocks);
    for (std::int32_t i = 1; i <= c.count; i += 7) {
      EXPECT_EQ(name_of(i), padded("V" + std::to_string(i)));
      const std::int32_t p = DICPOS(&i, w());
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(&cell(p)), 8), padded("V" + std::to_string(i)));
    }
  }
}

TEST_F(Dictionary, PutAtEndAppendsAndReplacingKeepsCounts) {
  put("A");
  put("B", 0, 2);
  put("C", 9);
  put("BB", 0, 2);  // replaces B
  DICGNV(w());
  EXPECT_EQ(CMNDIC.NENTRY, 4);
  EXPECT_EQ(CMNDIC.NVARS, 3);
  EXPECT_EQ(name_of(2), padded("BB"));
  EXPECT_EQ(search("B"), 0);
  EXPECT_EQ(search("BB"), 2);
  EXPECT_EQ(search("C"), 3);
  EXPECT_EQ(search(""), 4);  // a blank name finds the first continuation
  EXPECT_EQ(search("AXXXXXXXXX"), 0);
  EXPECT_EQ(CMNDIC.CHGFLG, 1);
  EXPECT_EQ(CMNPDE.DICCHG, 1);
  EXPECT_EQ(CMNPDE.FILCHG, 1);
}

TEST_F(Dictionary, MissingValuesShareSlotsOfThePool) {
  struct Case {
    std::int32_t code;
    std::vector<double> values;
    std::int32_t stored_code;
    std::int32_t pool_used;
  } cases[] = {
      {1, {9.0}, 1, 1}, {1, {9.0}, 1, 1}, {1, {1.0}, 1, 2}, {3, {1.0, 2.0, 3.0}, 3, 4},
      {-2, {2.0, 5.0}, -2, 5}, {5, {7.0}, 0, 5}, {-1, {9.0}, -1, 5},
  };
  std::int32_t i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(++i);
    set_current("M" + std::to_string(i), 0);
    CMNDIC.MISCOD = c.code;
    for (std::size_t k = 0; k < 3; ++k) CMNDIC.MISVAL[k] = k < c.values.size() ? c.values[k] : 99.0;
    std::int32_t n = 0, e = 0;
    DICPUT(&n, &e, w());
    EXPECT_EQ(CMNDIC.MISCOD, c.stored_code);
    EXPECT_EQ(cell(extension() + 3), c.pool_used);
    DICGET(&i, w());
    EXPECT_EQ(CMNDIC.MISCOD, c.stored_code);
    for (std::int32_t k = 0; k < 3; ++k)
      EXPECT_EQ(CMNDIC.MISVAL[k], k < std::abs(c.stored_code) ? c.values[static_cast<std::size_t>(k)] : 0.0);
  }
}

TEST_F(Dictionary, InsertOpensGaps) {
  struct Case {
    std::int32_t count, n, k;
    std::vector<std::pair<std::int32_t, std::int32_t>> blocks;
  } cases[] = {
      {32, 5, 3, {{32, 32}, {3, 35}}},
      {32, 32, 1, {{32, 32}, {1, 33}}},
      {20, 1, 4, {{32, 24}}},
      {40, 3, 2, {{32, 32}, {2, 34}, {32, 42}}},
      {40, 35, 2, {{32, 32}, {32, 42}}},
      {32, 33, 3, {{32, 32}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count * 100 + c.n);
    std::int32_t zero = 0;
    DICTRU(&zero, w());
    for (std::int32_t i = 1; i <= c.count; ++i) put("V" + std::to_string(i));
    std::int32_t n = c.n, k = c.k;
    EXPECT_EQ(DICINS(&n, &k, w()), 0);
    EXPECT_EQ(blocks(), c.blocks);
    const bool inserted = c.n <= c.count;
    DICGNV(w());
    EXPECT_EQ(CMNDIC.NENTRY, c.count + (inserted ? c.k : 0));
    EXPECT_EQ(CMNDIC.NVARS, c.count);
    if (!inserted) continue;
    for (std::int32_t g = c.n; g < c.n + c.k; ++g) {
      DICGET(&g, w());
      EXPECT_EQ(CMNDIC.WIDTH, -1);
    }
    for (std::int32_t i = 1; i <= c.count; ++i) {
      const std::int32_t now = i < c.n ? i : i + c.k;
      EXPECT_EQ(name_of(now), padded("V" + std::to_string(i)));
      EXPECT_EQ(search("V" + std::to_string(i)), now);
    }
    // Filling the gap counts the new variables.
    for (std::int32_t g = 0; g < c.k; ++g) put("G" + std::to_string(g), 0, c.n + g);
    DICGNV(w());
    EXPECT_EQ(CMNDIC.NVARS, c.count + c.k);
    EXPECT_EQ(search("G0"), c.n);
  }
}

TEST_F(Dictionary, DeleteRemovesEntriesAndEmptyBlocks) {
  struct Case {
    std::int32_t first, last;
    std::vector<std::pair<std::int32_t, std::int32_t>> blocks;
  } cases[] = {
      {33, 64, {{32, 32}, {32, 36}}},
      {1, 10, {{32, 22}, {32, 54}, {32, 58}}},
      {30, 40, {{32, 29}, {32, 53}, {32, 57}}},
      {40, 50, {{32, 32}, {32, 53}, {32, 57}}},
      {1, 68, {}},
      {68, 68, {{32, 32}, {32, 64}, {32, 67}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first * 100 + c.last);
    std::int32_t zero = 0;
    DICTRU(&zero, w());
    for (std::int32_t i = 1; i <= 68; ++i) put("V" + std::to_string(i));
    std::int32_t f = c.first, l = c.last;
    DICDEL(&f, &l, w());
    EXPECT_EQ(blocks(), c.blocks);
    const std::int32_t d = c.last - c.first + 1;
    DICGNV(w());
    EXPECT_EQ(CMNDIC.NENTRY, 68 - d);
    EXPECT_EQ(CMNDIC.NVARS, 68 - d);
    for (std::int32_t i = 1; i <= 68; ++i) {
      const std::string name = "V" + std::to_string(i);
      const std::int32_t expect = i < c.first ? i : i > c.last ? i - d : 0;
      EXPECT_EQ(search(name), expect) << name;
      if (expect != 0) {
        EXPECT_EQ(name_of(expect), padded(name));
      }
    }
  }
}

TEST_F(Dictionary, TruncateKeepsTheFirstEntries) {
  for (std::int32_t i = 1; i <= 40; ++i) put("V" + std::to_string(i));
  std::int32_t n = 50;
  DICTRU(&n, w());
  EXPECT_EQ(blocks().size(), 2u);
  n = 10;
  DICTRU(&n, w());
  EXPECT_EQ(blocks(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{32, 10}}));
  EXPECT_EQ(search("V11"), 0);
  EXPECT_EQ(search("V10"), 10);
  DICGNV(w());
  EXPECT_EQ(CMNDIC.NVARS, 10);
  n = 0;
  DICTRU(&n, w());
  EXPECT_EQ(handle(), 0);
  EXPECT_EQ(search("V1"), 0);
}

TEST_F(Dictionary, DefiningManyVariablesStaysLinear) {
  // Each name is searched before it is stored, as a command compiler does.
  const std::int32_t count = 3000;
  for (std::int32_t i = 1; i <= count; ++i) {
    const std::string name = "X" + std::to_string(i);
    ASSERT_EQ(search(name), 0);
    put(name, 0, 0, count);
  }
  EXPECT_EQ(blocks().size(), 1u);
  for (std::int32_t i = 1; i <= count; i += 97) EXPECT_EQ(search("X" + std::to_string(i)), i);
}

TEST_F(Dictionary, SharedExtensionsLiveUntilTheLastHeader) {
  set_current("A", 0);
  CMNDIC.MISCOD = 1;
  CMNDIC.MISVAL[0] = 9.0;
  std::int32_t zero = 0, e = 0;
  DICPUT(&zero, &e, w());
  const std::int32_t h1 = handle(), ext1 = extension();
  std::int32_t h2 = 0;
  DICRDI(&h2, w());
  ASSERT_NE(h2, 0);
  EXPECT_EQ(cell(h2 + 1), ext1);
  EXPECT_EQ(cell(ext1 + 8), 2);  // reference count

  // A third dictionary with its own extension, shared with nobody, is
  // attached to H1's extension: its own is freed.
  CMNDIC.HANDLE = 0;
  put("B");
  std::int32_t h3 = handle();
  const std::int32_t ext3 = extension();
  const std::int32_t free_before = cell(2);
  DICTRL(const_cast<std::int32_t*>(&h1), &h3, w());
  EXPECT_EQ(cell(2), free_before + 10) << "H3's own extension went back to the workspace";
  EXPECT_EQ(cell(h3 + 1), ext1);
  EXPECT_EQ(cell(ext1 + 8), 3);

  // A dictionary whose extension another header still shares keeps it.
  CMNDIC.HANDLE = 0;
  put("C");
  std::int32_t h4 = handle(), ext4 = extension();
  std::int32_t h5 = 0;
  DICRDI(&h5, w());
  EXPECT_EQ(cell(ext4 + 8), 2);
  DICTRL(const_cast<std::int32_t*>(&h1), &h4, w());
  EXPECT_EQ(cell(ext4 + 8), 1);
  EXPECT_EQ(cell(ext4 + 9), 28086);
  CMNDIC.HANDLE = h5;
  DICGNV(w());
  EXPECT_EQ(CMNDIC.NENTRY, 0);
  (void)ext3;

  // Discarding a header that shares an extension frees only the header.
  CMNDIC.HANDLE = h2;
  DICTRU(&zero, w());
  EXPECT_EQ(cell(ext1 + 8), 3);
  EXPECT_EQ(cell(ext1 + 9), 28086);
  CMNDIC.HANDLE = h1;
  std::int32_t one = 1;
  DICGET(&one, w());
  EXPECT_EQ(CMNDIC.MISVAL[0], 9.0);
}

}  // namespace
}  // namespace zevo::dict

namespace zevo::dict {
namespace {

// The name index after replacing entries: a name that several entries bear
// is found at its lowest entry, also after that entry was renamed.
class NameSearches : public Dictionary {};

TEST_F(NameSearches, FindTheLowestEntryOfANameThroughRenames) {
  struct Put {
    std::string name;
    std::int32_t width, at;  // at 0: appended
  };
  struct Case {
    const char* what;
    std::vector<Put> puts;
    std::vector<std::pair<std::string, std::int32_t>> found;
  };
  const Case cases[] = {
      {"a name twice", {{"A", 0, 0}, {"B", 0, 0}, {"A", 0, 0}}, {{"A", 1}, {"B", 2}}},
      {"the lowest renamed: the next is found", {{"A", 0, 0}, {"B", 0, 0}, {"A", 0, 0}, {"C", 0, 1}},
       {{"A", 3}, {"C", 1}, {"B", 2}}},
      {"both renamed: none", {{"A", 0, 0}, {"A", 0, 0}, {"C", 0, 1}, {"D", 0, 2}}, {{"A", 0}, {"C", 1}, {"D", 2}}},
      {"a rename below the lowest", {{"X", 0, 0}, {"B", 0, 0}, {"Y", 0, 0}, {"B", 0, 0}, {"B", 0, 1}},
       {{"B", 1}, {"X", 0}, {"Y", 3}}},
      {"continuations share the blank name", {{"S", 24, 0}, {"T", 0, 0}, {"U", 0, 2}},
       {{"", 3}, {"S", 1}, {"U", 2}, {"T", 4}}},
      {"no blank name once every continuation is renamed", {{"S", 16, 0}, {"U", 0, 2}}, {{"", 0}, {"U", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::int32_t zero = 0;
    DICTRU(&zero, w());
    for (const Put& p : c.puts) put(p.name, p.width, p.at);
    for (const auto& [name, n] : c.found) EXPECT_EQ(search(name), n) << name;
  }
}

TEST_F(NameSearches, ManyRenamesKeepEveryNameFound) {
  // Renames take names out of the table and put new ones in; the names
  // probed past a removed one must still be found.
  constexpr std::int32_t kCount = 2000;
  for (std::int32_t i = 1; i <= kCount; ++i) put("V" + std::to_string(i));
  for (std::int32_t i = 2; i <= kCount; i += 2) put("R" + std::to_string(i), 0, i);
  for (std::int32_t i = 1; i <= kCount; ++i) {
    const bool renamed = i % 2 == 0;
    ASSERT_EQ(search("V" + std::to_string(i)), renamed ? 0 : i) << i;
    if (renamed) {
      ASSERT_EQ(search("R" + std::to_string(i)), i);
    }
  }
}

}  // namespace
}  // namespace zevo::dict
