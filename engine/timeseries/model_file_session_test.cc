// The model file through its exported routines inside a session of the
// scripted front end, with the file opened by TGINIT as a time-series
// procedure opens it: begin records word by word, the chain of models and
// its search, damaged chains, the list readers and a workspace too small
// for a list, and a model file that is not open.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/blocks/block_types.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/kernel/error_report.h"
#include "frontend/scripted_front_end.h"
#include "engine/files/file_layer_test_support.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/timeseries.h"
#include "zevo/workspace.h"

namespace zevo::ts {
namespace {

using kernel::ReportedError;
using Errors = std::vector<ReportedError>;

// Drives the exported routines against a real model file in a scripted session. run() registers
// the cells as the workspace, lets TGINIT open the file, and then calls the test body while an
// error capture is active. The helpers append raw words, read them back, write model heads and
// search the chain, all through CMNTIM.MODEL_FILE, so they work just inside a body. Bodies check
// positions and values as they go, and the tests compare the captured errors after run() has
// returned.
class ModelFileTest : public ::testing::Test {
 protected:
  // Runs BODY in a session whose model file TGINIT has opened (unless
  // OPEN is false); the errors BODY caused are kept.
  void run(const std::function<void()>& body, bool open = true) {
    zevo::testing::inside_session(fe, [&] {
      std::int32_t size = static_cast<std::int32_t>(cells.size());
      INMEM(&size, cells.data());
      DIINIT();
      // The common blocks outlive a single test, so the fields are set anew before TGINIT runs;
      // OPEN_MODEL_FILE carries the choice made by OPEN.
      CMNTIM.TSET_READY = 0;
      CMXTIM.OPEN_MODEL_FILE = open ? 1 : 0;
      CMNTIM.MODEL_FILE = 0;
      TGINIT(w());
      // Capturing starts after the set-up, so the list holds what BODY caused and nothing from
      // TGINIT. It is copied to a member because the capture ends with this lambda.
      kernel::ErrorCapture capture;
      body();
      errors = capture.errors;
    });
  }
  std::int32_t* w() { return cells.data(); }

  // Appends WORDS to the model file; the position of the first.
  static std::int32_t append(std::vector<std::int32_t> words) {
    // Elements are 4 bytes and positions count bytes, so a record of 10 words moves the next
    // position on by 40.
    std::int32_t count = static_cast<std::int32_t>(words.size()), size = 4, pos = 0;
    FVLODN(&CMNTIM.MODEL_FILE, words.data(), &count, &size, &pos);
    return pos;
  }
  static std::vector<std::int32_t> read_at(std::int32_t pos, std::int32_t count) {
    std::vector<std::int32_t> words(static_cast<std::size_t>(count));
    std::int32_t size = 4;
    FVPNT(&CMNTIM.MODEL_FILE, &pos);
    FVRDXN(&CMNTIM.MODEL_FILE, words.data(), &count, &size);
    return words;
  }
  // FIRST is a byte offset, not a word index: the name in word 5 of a begin record is at byte 20.
  static std::string text_of(const std::vector<std::int32_t>& words, std::size_t first, std::size_t bytes) {
    return std::string(reinterpret_cast<const char*>(words.data()) + first, bytes);
  }
  // Writes the head (a part-1 begin record) of a model of SPEC named NAME
  // and makes it the newest model; its position.
  static std::int32_t write_model(std::int32_t spec, const char* name) {
    CMNTGT.MODEL_SPEC = spec;
    blocks::set_text(CMATGT.MODEL_NAME, name);
    std::int32_t part = 1, len = 0, pos = 0;
    TGWBEG(&part, &len, &pos);
    // The search starts from LAST_MODEL_POS, so the new record joins the chain as its head just
    // here, once TGWBEG has given its position.
    CMNTIM.LAST_MODEL_POS = pos;
    return pos;
  }
  struct Search {
    std::int32_t pos, found, ierr;
    std::string name;
  };
  static Search find(std::int32_t spec, const char* name, bool newest) {
    // The starting values differ from real results, so a test can tell an output that was written
    // from one left alone; -99 in pos shows that TGFMOD did not touch it.
    Search s{-99, 0, -1, {}};
    char field[8];
    // Names are fixed fields of 8 characters padded with blanks and without a terminator, so NAME
    // may have at most 8 characters.
    std::memset(field, ' ', 8);
    std::memcpy(field, name, std::strlen(name));
    std::uint8_t flag = newest ? 1 : 0;
    TGFMOD(&spec, &s.pos, &s.found, field, &flag, &s.ierr);
    s.name.assign(field, 8);
    return s;
  }

  frontend::ScriptedFrontEnd fe;
  std::vector<std::int32_t> cells = std::vector<std::int32_t>(40000, 0);
  Errors errors;
};

TEST(ModelFileTables, PartsBySpecification) {
  const struct {
    // The range check comes before the others: (2, 11) gives 15006 and not 15040, while (7, 10) is
    // within range and gives 15005 because specification 7 has no models. Specification 2 has four
    // parts, so part 4 passes and part 5 gives 15040.
    std::int32_t spec, part, expected;
  } cases[] = {{5, 1, 15005}, {2, 4, 0},     {2, 5, 15040}, {31, 1, 15006}, {2, 11, 15006},
               {0, 1, 15006}, {1, 2, 0},     {1, 3, 15040}, {30, 1, 15005}, {26, 4, 0},
               {25, 0, 15006}, {7, 10, 15005}};
  for (const auto& c : cases) {
    std::int32_t spec = c.spec, part = c.part;
    EXPECT_EQ(TGSPRT(&spec, &part), c.expected) << c.spec << ", " << c.part;
  }
}

TEST(ModelFileTables, WordsOfBeginRecordsAndMemoryUnits) {
  for (std::int32_t part = 1; part <= 10; ++part) EXPECT_EQ(TGLBEG(&part), part == 1 ? 28 : 7) << part;
  // Nine elements of 1 byte need 9 bytes, rounded up to 3 words; five of 8 bytes need 40 bytes, or
  // 10 words. A negative count gives 0.
  const struct {
    std::int32_t count, unit, words;
  } cases[] = {{3, 4, 3}, {3, 1, 1}, {5, 8, 10}, {0, 4, 0}, {9, 1, 3}, {-2, 4, 0}};
  for (const auto& c : cases) {
    std::int32_t count = c.count, unit = c.unit;
    EXPECT_EQ(TGSPUN(&count, &unit), c.words) << c.count << " of " << c.unit;
  }
}

TEST_F(ModelFileTest, FirstPartBeginRecordHoldsThirtyOneWords) {
  run([&] {
    ASSERT_GT(CMNTIM.MODEL_FILE, 0);
    CMNTIM.LAST_PART_POS = 0;
    CMNTIM.LAST_MODEL_POS = 0;
    CMNTGT.MODEL_SPEC = 2;
    CMNTIM.TSET_INT_7 = 5;
    blocks::set_text(CMATGT.MODEL_NAME, "MOD_1");
    blocks::set_text(CMATGT.PROC_NAME, "EXSMOOTH");
    blocks::set_text(CMATIM.NEXT_MODEL_LABEL, "Smoothed sales");
    std::int32_t part = 1, len = 100, pos = 0;
    TGWBEG(&part, &len, &pos);
    ASSERT_GT(pos, 0);
    EXPECT_EQ(CMNTIM.LAST_PART_POS, pos);
    // The marker word lands directly behind the record and so proves its size: 31 words are 124
    // bytes.
    EXPECT_EQ(append({77}), pos + 31 * 4);
    const auto words = read_at(pos, 31);
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(words[1], 0);
    // The length word counts what follows it: the 28 remaining words of the head plus the 100
    // words announced in len.
    EXPECT_EQ(words[2], 128);
    EXPECT_EQ(words[3], 1);
    EXPECT_EQ(words[4], 2);
    EXPECT_EQ(text_of(words, 20, 8), "MOD_1   ");
    EXPECT_EQ(text_of(words, 28, 12), "EXSMOOTH    ");
    EXPECT_EQ(words[10], 5);
    // The 9 bytes of the date start at byte 44 and end at 52, so the time starts at byte 53,
    // inside a word. It ends at byte 60, and the label starts on the next word boundary but one
    // byte group later, at 64, filling the record up to byte 123.
    EXPECT_EQ(text_of(words, 44, 9), std::string(CMATGT.STAMP_DATE, 9));
    EXPECT_EQ(text_of(words, 53, 8), std::string(CMATGT.STAMP_TIME, 8));
    EXPECT_EQ(text_of(words, 64, 60), "Smoothed sales" + std::string(46, ' '));
    // Writing part 1 uses the waiting label up, so the next model does not inherit it.
    EXPECT_EQ(std::string(CMATIM.NEXT_MODEL_LABEL, 60), std::string(60, ' '));

    // Read back by TGRBEG, which fills the model fields.
    blocks::blank(CMATGT.MODEL_LABEL);
    // Cleared so that the values checked below can come just from the file and not from the write
    // above.
    CMNTGT.MODEL_TSET_INT_7 = 0;
    FVPNT(&CMNTIM.MODEL_FILE, &pos);
    std::int32_t prev = -1, link = -1, rpart = 0, spec = 0, rlen = 0;
    char name[8], proc[12];
    TGRBEG(&prev, &link, &rpart, &spec, &rlen, name, proc);
    EXPECT_EQ((std::vector<std::int32_t>{prev, link, rpart, spec, rlen}),
              (std::vector<std::int32_t>{0, 0, 1, 2, 128}));
    EXPECT_EQ(std::string(name, 8), "MOD_1   ");
    EXPECT_EQ(std::string(proc, 12), "EXSMOOTH    ");
    EXPECT_EQ(CMNTGT.MODEL_TSET_INT_7, 5);
    EXPECT_EQ(std::string(CMATGT.MODEL_LABEL, 14), "Smoothed sales");
    EXPECT_EQ(std::string(CMATGT.MODEL_DATE, 9), std::string(CMATGT.STAMP_DATE, 9));
  });
  EXPECT_EQ(errors, Errors{});
}

TEST_F(ModelFileTest, LaterPartsHoldTenWordsAndTheSecondNamesTheModel) {
  run([&] {
    CMNTGT.MODEL_SPEC = 2;
    blocks::set_text(CMATIM.NEXT_MODEL_NAME, "MYMOD");
    blocks::set_text(CMATIM.NEXT_MODEL_LABEL, "Kept for part 1");
    std::int32_t part = 2, len = 3, first = 0, second = 0;
    TGWBEG(&part, &len, &first);
    part = 3;
    TGWBEG(&part, &len, &second);
    // A later part has a head of 10 words, or 40 bytes. TGWBEG writes the head alone, so the next
    // record follows at once although len announced 3 more words.
    EXPECT_EQ(second, first + 40);
    const auto words = read_at(first, 10);
    // The 7 words after the length word plus the 3 of len.
    EXPECT_EQ(words[2], 10);
    EXPECT_EQ(words[3], 2);
    // Part 2 takes the waiting name, whereas part 1 writes MODEL_NAME as it stands.
    EXPECT_EQ(text_of(words, 20, 8), "MYMOD   ");
    EXPECT_EQ(read_at(second, 1)[0], first);  // the previous begin record
    // The label belongs to the part-1 record; writing parts 2 and 3 must not use it up.
    EXPECT_EQ(std::string(CMATIM.NEXT_MODEL_LABEL, 15), "Kept for part 1");
  });
  EXPECT_EQ(errors, Errors{});
}

TEST_F(ModelFileTest, SearchFollowsTheChainNewestFirst) {
  run([&] {
    const std::int32_t older = write_model(2, "OLDER");
    blocks::set_text(CMATIM.NEXT_MODEL_LABEL, "The other kind");
    const std::int32_t other = write_model(4, "OTHER");
    // The chain now runs NEWER, OTHER, OLDER, with a different specification in the middle that
    // the search for OLDER has to step over.
    const std::int32_t newer = write_model(2, "NEWER");

    Search s = find(2, "", true);
    EXPECT_EQ((std::vector<std::int32_t>{s.pos, s.found, s.ierr}), (std::vector<std::int32_t>{newer, 1, 0}));
    EXPECT_EQ(s.name, "NEWER   ");
    s = find(2, "OLDER", false);
    EXPECT_EQ((std::vector<std::int32_t>{s.pos, s.found, s.ierr}), (std::vector<std::int32_t>{older, 1, 0}));
    EXPECT_EQ(s.name, "OLDER   ");
    s = find(4, "", true);
    EXPECT_EQ((std::vector<std::int32_t>{s.pos, s.found, s.ierr}), (std::vector<std::int32_t>{other, 1, 0}));
    // Reading the part-1 head during the search also loads the model fields, so the label of the
    // model found is current afterwards.
    EXPECT_EQ(std::string(CMATGT.MODEL_LABEL, 14), "The other kind");
    s = find(2, "NOSUCH", false);
    EXPECT_EQ((std::vector<std::int32_t>{s.found, s.ierr}), (std::vector<std::int32_t>{-1, 15003}));
    // A walk that runs off the end of the chain gives no usable position; any value not above 0 is
    // accepted here, while an empty chain gives exactly 0.
    EXPECT_LE(s.pos, 0);
    // Specification 1 can have models but none was written, hence 15004 and not 15005.
    s = find(1, "", true);
    EXPECT_EQ((std::vector<std::int32_t>{s.found, s.ierr}), (std::vector<std::int32_t>{-1, 15004}));
  });
  EXPECT_EQ(errors, Errors{});
}

TEST_F(ModelFileTest, EmptyChainAndSpecificationsWithoutModels) {
  run([&] {
    CMNTIM.LAST_MODEL_POS = 0;
    Search s = find(2, "", true);
    EXPECT_EQ((std::vector<std::int32_t>{s.pos, s.found, s.ierr}), (std::vector<std::int32_t>{0, -1, 15004}));
    s = find(2, "MOD_1", false);
    EXPECT_EQ((std::vector<std::int32_t>{s.pos, s.found, s.ierr}), (std::vector<std::int32_t>{0, -1, 15003}));
    s = find(5, "", true);
    // The refusal comes before any search, so pos still holds the -99 set by find().
    EXPECT_EQ((std::vector<std::int32_t>{s.pos, s.found, s.ierr}), (std::vector<std::int32_t>{-99, -1, 15005}));
    s = find(31, "", true);
    EXPECT_EQ(s.ierr, 15006);
  });
  EXPECT_EQ(errors, Errors{});
}

// A head beyond the file, a chain whose link leads forward again, and a
// part-1 head cut short by the end of the file end the search; nothing is
// read past the end and nothing loops.
TEST_F(ModelFileTest, DamagedChainEndsTheSearch) {
  run([&] {
    write_model(2, "GOOD");
    // This position lies far behind the end of the file. The search has to notice that itself,
    // since the test also expects no message from the file layer.
    CMNTIM.LAST_MODEL_POS = 1000000;
    Search s = find(2, "", true);
    EXPECT_EQ((std::vector<std::int32_t>{s.pos, s.found, s.ierr}), (std::vector<std::int32_t>{0, -1, 15004}));

    // Two records of specification 4 that link to each other.
    const std::int32_t marker = append({0});
    // The marker is one word, so the next record starts 4 bytes after it, and a record of 10 words
    // puts the second 40 bytes further on. Both positions must be known before writing, because
    // the first record links to the second.
    const std::int32_t first = marker + 4, second = first + 40;
    ASSERT_EQ(append({0, second, 7, 2, 4, 0x20202020, 0x20202020, 0, 0, 0}), first);
    ASSERT_EQ(append({first, first, 7, 2, 4, 0x20202020, 0x20202020, 0, 0, 0}), second);
    // The walk goes from second back to first, whose link points forward to second again. Models
    // are linked newest first, so a link must lead to a lower position, and this one ends the
    // search. The name fields are blank (0x20 is an ASCII blank), so neither record can match
    // GOOD.
    CMNTIM.LAST_MODEL_POS = second;
    s = find(2, "GOOD", false);
    EXPECT_EQ((std::vector<std::int32_t>{s.pos, s.found, s.ierr}), (std::vector<std::int32_t>{0, -1, 15003}));

    // A part-1 head with only its first ten words in the file.
    const std::int32_t cut = append({0, 0, 28, 1, 2, 0x20202020, 0x20202020, 0, 0, 0});
    // A part-1 head takes 31 words, or 124 bytes, but the file ends 40 bytes after this position.
    CMNTIM.LAST_MODEL_POS = cut;
    s = find(2, "", true);
    EXPECT_EQ((std::vector<std::int32_t>{s.pos, s.found, s.ierr}), (std::vector<std::int32_t>{0, -1, 15004}));
  });
  EXPECT_EQ(errors, Errors{});
}

TEST_F(ModelFileTest, PointerPairsAreReadUntilTheKeyHasAPosition) {
  run([&] {
    const std::int32_t at = append({1, 100, 2, 0, 3, 300});
    const struct {
      std::int32_t key, pos, count, remain;
    } cases[] = {{9, 0, 8, 0}, {3, 300, 8, 0}, {2, 0, 8, 0}, {1, 100, 6, 2}};
    for (const auto& c : cases) {
      std::int32_t p = at, pos = -1, key = c.key, count = 5, remain = 3;
      FVPNT(&CMNTIM.MODEL_FILE, &p);
      TGFPTR(&pos, &key, &count, &remain);
      EXPECT_EQ((std::vector<std::int32_t>{pos, count, remain}), (std::vector<std::int32_t>{c.pos, c.count, c.remain}))
          << "key " << c.key;
    }
  });
  EXPECT_EQ(errors, Errors{});
}

TEST_F(ModelFileTest, ListsAreKeptOrReadPast) {
  run([&] {
    double reals[2] = {1.5, -2.25};
    std::int32_t real_words[4];
    // The file is written in 4-byte words, so each real is split into two of them byte for byte.
    std::memcpy(real_words, reals, sizeof reals);
    const std::int32_t ints = append({3, 10, 20, 30});
    append({99});
    const std::int32_t dbls = append({2, real_words[0], real_words[1], real_words[2], real_words[3]});
    append({98});
    // Two names of 8 characters take four cells. The words are in little-endian order: 0x20444E41
    // is stored as the bytes A, N, D and a blank.
    const std::int32_t names = append({2, 0x20444E41, 0x20202020, 0x20204F42, 0x20202020});
    append({97});
    struct Kind {
      void (*read)(int32_t*, uint8_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*);
      std::int32_t at, marker, unit, cells;
    } kinds[] = {{TGRDLI, ints, 99, 4, 3}, {TGRDLR, dbls, 98, 8, 2}, {TGRDVN, names, 97, 4, 4}};
    for (const Kind& k : kinds) {
      // Read past: the file stands after the list, nothing else changes.
      std::int32_t p = k.at, n = 7, index = 5, got = 9, ierr = -1;
      std::uint8_t keep = 0;
      FVPNT(&CMNTIM.MODEL_FILE, &p);
      k.read(&CMNTIM.MODEL_FILE, &keep, &n, &index, &got, w(), &ierr);
      EXPECT_EQ((std::vector<std::int32_t>{ierr, n, index, got}), (std::vector<std::int32_t>{0, 7, 5, 9}));
      std::int32_t next = 0, one = 1, four = 4;
      FVRDXN(&CMNTIM.MODEL_FILE, &next, &one, &four);
      EXPECT_EQ(next, k.marker);
      // Kept: a new block holds the values.
      p = k.at;
      n = 0, index = 0, got = 0, keep = 1;
      FVPNT(&CMNTIM.MODEL_FILE, &p);
      k.read(&CMNTIM.MODEL_FILE, &keep, &n, &index, &got, w(), &ierr);
      ASSERT_EQ(ierr, 0);
      // n counts elements, not cells: the two names fill four cells but give n = 2.
      EXPECT_EQ(n, k.unit == 8 ? 2 : (k.cells == 4 ? 2 : 3));
      ASSERT_GT(index, 0);
      EXPECT_GE(got, k.cells);
      // index is 1-based and counts in cells of the list's own unit, so for reals it is an index
      // into 8-byte cells and the byte offset is (index - 1) * 8.
      const auto* at = reinterpret_cast<const std::uint8_t*>(w()) + static_cast<std::size_t>(index - 1) * k.unit;
      if (k.read == TGRDLI) {
        std::int32_t v[3];
        std::memcpy(v, at, sizeof v);
        EXPECT_EQ((std::vector<std::int32_t>(v, v + 3)), (std::vector<std::int32_t>{10, 20, 30}));
      } else if (k.read == TGRDLR) {
        double v[2];
        std::memcpy(v, at, sizeof v);
        EXPECT_EQ(v[0], 1.5);
        EXPECT_EQ(v[1], -2.25);
      } else {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(at), 16), "AND     BO      ");
      }
      // An empty list under KEEP gives the block back.
      const std::int32_t empty = append({0});
      // n, index and got still describe the block kept above; this call must release it and set
      // all three to 0.
      FVPNT(&CMNTIM.MODEL_FILE, const_cast<std::int32_t*>(&empty));
      k.read(&CMNTIM.MODEL_FILE, &keep, &n, &index, &got, w(), &ierr);
      EXPECT_EQ((std::vector<std::int32_t>{ierr, n, index, got}), (std::vector<std::int32_t>{0, 0, 0, 0}));
    }
  });
  EXPECT_EQ(errors, Errors{});
}

TEST_F(ModelFileTest, ListsBeyondTheWorkspaceGive15011) {
  run([&] {
    // One million reals would need 8,000,000 bytes, while the workspace has 40,000 cells of 4
    // bytes.
    const std::int32_t at = append({1000000, 1, 2, 3});
    std::int32_t p = at, n = 4, index = 0, got = 0, ierr = 0;
    std::uint8_t keep = 1;
    FVPNT(&CMNTIM.MODEL_FILE, &p);
    TGRDLR(&CMNTIM.MODEL_FILE, &keep, &n, &index, &got, w(), &ierr);
    EXPECT_EQ((std::vector<std::int32_t>{ierr, n, index, got}), (std::vector<std::int32_t>{15011, 4, 0, 0}));
    std::int32_t next = 0, one = 1, four = 4;
    FVRDXN(&CMNTIM.MODEL_FILE, &next, &one, &four);
    // The refused read has taken the count word and nothing more, so the next word is the first
    // one of the list. The caller's n keeps its 4.
    EXPECT_EQ(next, 1);  // after the count word
    // Names: twice as many cells as names, past the int32 range.
    p = append({0x7FFFFFFF});
    // 0x7FFFFFFF names need 4,294,967,294 cells, so the size has to be computed in more than 32
    // bits before it is compared.
    FVPNT(&CMNTIM.MODEL_FILE, &p);
    TGRDVN(&CMNTIM.MODEL_FILE, &keep, &n, &index, &got, w(), &ierr);
    EXPECT_EQ(ierr, 15011);

    // A pair table too large for the second workspace.
    std::vector<std::int32_t> table = {40};
    for (std::int32_t i = 1; i <= 40; ++i) table.insert(table.end(), {i, 10 * i});
    p = append(table);
    std::int32_t index1 = 0, got1 = 0, index2 = 0, got2 = 0;
    std::vector<std::int32_t> small(8, 0);
    std::int32_t size = 8;
    INMEM(&size, small.data());
    FVPNT(&CMNTIM.MODEL_FILE, &p);
    TGRPTS(&n, &index1, &got1, &index2, &got2, w(), small.data(), &ierr);
    // The keys go to the large workspace and the values to the one of 8 words, where 40 do not
    // fit. All four cells must be 0 afterwards, so no block for the keys stays recorded either.
    EXPECT_EQ((std::vector<std::int32_t>{ierr, index1, got1, index2, got2}),
              (std::vector<std::int32_t>{15011, 0, 0, 0, 0}));
    // In the workspace it fits: keys in one block, values in the other.
    FVPNT(&CMNTIM.MODEL_FILE, &p);
    TGRPTS(&n, &index1, &got1, &index2, &got2, w(), w(), &ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(n, 40);
    // The indexes are 1-based, so the first key is at w()[index1 - 1].
    EXPECT_EQ((std::vector<std::int32_t>{w()[index1 - 1], w()[index1], w()[index1 + 1]}),
              (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ((std::vector<std::int32_t>{w()[index2 - 1], w()[index2], w()[index2 + 1]}),
              (std::vector<std::int32_t>{10, 20, 30}));
  });
  EXPECT_EQ(errors, Errors{});
}

// Without the model file, TGWBEG fails through the file layer's own
// message and writes nowhere, even where the handle it once had now names
// another file.
TEST_F(ModelFileTest, UnopenedModelFileIsRefusedByTheFileLayer) {
  std::int32_t other = 0, before = 0, after = 0, pos = -1, last = -1;
  Search search{};
  run(
      [&] {
        std::memset(reinterpret_cast<char*>(&CMNIO) + 4, 0, 40);
        blocks::blank(CMNIO.STDNAM);
        blocks::blank(CMNIO.RECFM);
        blocks::blank(CMNIO.FNAME);
        // run() was told not to open the model file, so this scratch file is set up by hand as the
        // other file that owns a valid handle.
        CMNIO.SCRTCH = 1;
        std::int32_t flag = 0, rc = 0, mode = 2;
        FDEFIN2(&other, "SCRATCH ", &flag, &rc);
        ASSERT_EQ(rc, 0);
        CMNIO.KIND = 3;
        FOPEN2(&other, &mode, &rc);
        ASSERT_EQ(rc, 0);
        std::int32_t one = 1, four = 4, word = 5;
        FVLODN(&other, &word, &one, &four, &before);
        CMNTIM.LAST_PART_POS = 0;
        std::int32_t part = 1, len = 0;
        CMNTIM.MODEL_FILE = 0;
        TGWBEG(&part, &len, &pos);
        // The handle is now a live one, but of a file that is not the model file; the write must
        // be refused all the same.
        CMNTIM.MODEL_FILE = other;
        TGWBEG(&part, &len, &pos);
        last = CMNTIM.LAST_PART_POS;
        FVLODN(&other, &word, &one, &four, &after);
        // The search reads nothing of the other file either.
        CMNTIM.LAST_MODEL_POS = before;
        search = find(2, "", true);
      },
      false);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(last, 0);
  // The other file has grown by just the one word the test itself appended at before.
  EXPECT_EQ(after, before + 4);  // nothing was written between
  EXPECT_EQ((std::vector<std::int32_t>{search.pos, search.found, search.ierr}),
            (std::vector<std::int32_t>{0, -1, 15004}));
  // The body makes three calls that need the model file, two writes and one search. They reach the
  // file layer with handle 0, which it refuses with message 1227.
  ASSERT_EQ(errors.size(), 3u);
  for (const ReportedError& e : errors) EXPECT_EQ(e.number, 1227);
}

}  // namespace
}  // namespace zevo::ts
