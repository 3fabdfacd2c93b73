// The front-end notices, driven through WINBASEM by the scripted front end:
// dictionary reports byte for byte, the setting and file-name notices, and
// the two progress counters with their polling.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/blocks/block_library.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/dictionary/label_test_support.h"
#include "engine/files/file_layer_test_support.h"
#include "engine/session/front_end_notices.h"
#include "engine/session/message_types.h"
#include "frontend/scripted_front_end.h"
#include "zevo/dictionary.h"
#include "zevo/frontend_link.h"
#include "zevo/notices.h"
#include "zevo/workspace.h"

namespace zevo::session {
namespace {

using frontend::Message;
using frontend::ScriptedFrontEnd;
using Bytes = std::vector<std::uint8_t>;

// A format packs type, width and decimals as type * 65536 + width * 256 + decimals, so F8.2 is
// 327680 + 2048 + 2 = 329730.
constexpr std::int32_t kF8_2 = 5 * 65536 + 8 * 256 + 2;
constexpr std::int32_t kA12 = 1 * 65536 + 12 * 256;

// Runs BODY inside a session with a workspace of its own holding X (F8.2)
// and S (A12, two entries: S and its continuation; label "Sex"). Returns the
// messages BODY caused.
class NoticeTest : public ::testing::Test {
 protected:
  // Set-up and BODY share one session, because the dictionary and the label file belong to it. The
  // marks are taken after set-up, so messages from start-up and from the three puts stay out of
  // SENT.
  void run(const std::function<void()>& body) {
    testing::inside_session(fe, [&] {
      std::int32_t size = static_cast<std::int32_t>(cells.size());
      INMEM(&size, cells.data());
      DIINIT();
      put("X", 0, kF8_2);
      put("S", 12, kA12, "Sex");
      put("", -1, 0);  // S's continuation entry
      first = fe.messages.size();
      gets_before = fe.gets.size();
      body();
      // Copied out here so that the checks can run after the session has ended.
      sent.assign(fe.messages.begin() + static_cast<std::ptrdiff_t>(first), fe.messages.end());
      polled = fe.gets.size() != gets_before;
    });
  }
  // The variable label goes to the session's label file.
  void put(const char* name, std::int32_t width, std::int32_t format, std::string_view label = {}) {
    std::int32_t len = static_cast<std::int32_t>(label.size()), pos = 0;
    VRLBLC(label.data(), len, &len, &pos);
    blocks::set_text(CMADIC.NAME, name);
    CMNDIC.WIDTH = width;
    CMNDIC.PRTFMT = CMNDIC.WRTFMT = format;
    CMNDIC.MISCOD = 0;
    CMNDIC.VLSNUM = 0;
    CMNDIC.VRLPOS = pos;
    std::int32_t n = 0, e = 0;
    // DICPUT takes the entry from CMADIC and CMNDIC, so the fields are set before the call; a
    // value left from the previous entry would be stored too.
    DICPUT(&n, &e, cells.data());
  }
  std::int32_t* w() { return cells.data(); }

  ScriptedFrontEnd fe;
  std::vector<std::int32_t> cells = std::vector<std::int32_t>(20000, 0);
  std::size_t first = 0, gets_before = 0;
  std::vector<Message> sent;
  bool polled = false;
};

std::vector<std::int32_t> types_of(const std::vector<Message>& messages) {
  std::vector<std::int32_t> types;
  for (const Message& m : messages) types.push_back(m.type);
  return types;
}

// A variable record of dictionary 1: three missing values 0.0, then the
// value labels' count and position, the label's length, its characters and
// a zero byte.
Bytes record_bytes(char name, std::uint8_t width, std::uint8_t number, std::array<std::uint8_t, 3> fmt,
                   const std::string& label = "", std::int32_t value_labels = 0, std::int32_t position = 0) {
  // The first 23 bytes are fixed. With 24 for the missing values, 8 for count and position, the
  // length and the closing zero, an unlabelled record has 23 + 24 + 8 + 1 + 1 = 57 bytes, and the
  // label Sex makes it 60.
  Bytes b = {1, static_cast<std::uint8_t>(name), 0, 0, 0, 0, 0, 0, 0, 0, width, 0, number, 0, 0, 0,
             fmt[0], fmt[1], fmt[2], fmt[0], fmt[1], fmt[2], 0};
  b.insert(b.end(), 24, 0);
  // Both numbers go out as four bytes, low byte first.
  for (std::int32_t v : {value_labels, position})
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  b.push_back(static_cast<std::uint8_t>(label.size()));
  b.insert(b.end(), label.begin(), label.end());
  b.push_back(0);
  return b;
}

TEST_F(NoticeTest, FullReportOfTheWorkingDictionaryIsSentByteForByte) {
  // X has no label; S's comes from the label file with its length and a
  // zero byte after it.
  run([&] {
    std::int32_t kind = 2, dict = 1, f = 1, l = 3, np = 0;
    DICRPT(w(), &kind, &dict, &f, &l, &np);
  });
  // Three entries give two records: S has width 12 and takes entries 2 and 3, so its continuation
  // is stepped over.
  ASSERT_EQ(types_of(sent),
            (std::vector<std::int32_t>{IPCT_DICBEGIN, IPCT_VARNEW, IPCT_VARNEW, IPCT_DICEND}));
  EXPECT_EQ(sent[0].data, (Bytes{1, 2, 0, 0, 0})) << "dictionary 1, two variables";
  ASSERT_EQ(sent[1].data.size(), 57u);
  EXPECT_EQ(sent[1].data, record_bytes('X', 0, 1, {5, 8, 2}));
  ASSERT_EQ(sent[2].data.size(), 60u);
  EXPECT_EQ(sent[2].data, record_bytes('S', 12, 2, {1, 12, 0}, "Sex"));
  EXPECT_EQ(sent[3].data, (Bytes{1}));
  for (const Message& m : sent) {
    EXPECT_EQ(m.flags, 0);
    EXPECT_EQ(m.extra, -1);
  }
}

TEST_F(NoticeTest, ARecordCarriesItsValueLabelsAndItsLabelAsTheCaseSettingGivesIt) {
  std::int32_t position = 0;
  run([&] {
    // X gets two value labels, stored as a procedure stores them.
    position = dict::testing::give_value_labels(w(), 1, {{dict::testing::num(1), "M"}, {dict::testing::num(2), "F"}});
    // Set after S's label was stored as Sex, so the upper case seen below comes from reading the
    // label, not from storing it.
    CMNGLB.LOWCAS.set(false);
    std::int32_t kind = 4, dict = 1, f = 1, l = 3, np = 0;
    DICRPT(w(), &kind, &dict, &f, &l, &np);
  });
  // Kind 4 sends no begin or end notice even though the range covers the whole dictionary.
  ASSERT_EQ(types_of(sent), (std::vector<std::int32_t>{IPCT_VARCHG, IPCT_VARCHG}));
  EXPECT_GT(position, 0);
  EXPECT_EQ(sent[0].data, record_bytes('X', 0, 1, {5, 8, 2}, "", 2, position));
  EXPECT_EQ(sent[1].data, record_bytes('S', 12, 2, {1, 12, 0}, "SEX")) << "upper-cased: lower case is not kept";
}

// One DICRPT call and what it should send. NEWPOS matters for kind 5 only, and FIRST_PAYLOAD is
// compared only when TYPES is not empty.
struct ReportCase {
  const char* what;
  std::int32_t kind, dict, first, last, newpos;
  std::vector<std::int32_t> types;
  Bytes first_payload;
};

class DictionaryReports : public NoticeTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(DictionaryReports, SendWhatTheChangeCalls) {
  ReportCase c = GetParam();
  // The two handles start with different values, so their comparison fails if BODY never runs.
  std::int32_t entries = -1, handle = -1, handle_after = -2;
  run([&] {
    handle = CMNDIC.HANDLE;
    DICRPT(w(), &c.kind, &c.dict, &c.first, &c.last, &c.newpos);
    handle_after = CMNDIC.HANDLE;
    // Read after the call, this shows that the active dictionary's counts are back even when the
    // report looked at dictionary 2 or 3.
    entries = CMNDIC.NENTRY;
  });
  EXPECT_EQ(types_of(sent), c.types) << c.what;
  if (!c.types.empty()) {
    EXPECT_EQ(sent[0].data, c.first_payload) << c.what;
  }
  EXPECT_EQ(handle_after, handle) << c.what << ": the active dictionary stays";
  EXPECT_EQ(entries, 3) << c.what;
}

// The dictionary has three entries, so deleting 1 to 3 is void while 2 to 3 is a range. Range
// payloads hold the dictionary byte and four bytes per number: the move has 1 + 3 * 4 = 13. For
// entries 4 to 9 the loop ends at min(9, 3) and sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DictionaryReports,
    ::testing::Values(
        ReportCase{"void", 1, 1, 0, 0, 0, {IPCT_DICVOID}, {1}},
        ReportCase{"all deleted is void", 3, 1, 1, 3, 0, {IPCT_DICVOID}, {1}},
        ReportCase{"some deleted", 3, 1, 2, 3, 0, {IPCT_VARDEL}, {1, 2, 0, 0, 0, 3, 0, 0, 0}},
        ReportCase{"moved", 5, 1, 1, 1, 3, {IPCT_VARMOVE},
                   {1, 1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0}},
        ReportCase{"partial addition has no begin or end", 2, 1, 2, 3, 0, {IPCT_VARNEW},
                   record_bytes('S', 12, 2, {1, 12, 0}, "Sex")},
        ReportCase{"change", 4, 1, 1, 1, 0, {IPCT_VARCHG}, record_bytes('X', 0, 1, {5, 8, 2})},
        ReportCase{"change of both, S once", 4, 1, 1, 3, 0, {IPCT_VARCHG, IPCT_VARCHG},
                   record_bytes('X', 0, 1, {5, 8, 2})},
        ReportCase{"entries beyond the dictionary are not sent", 4, 1, 4, 9, 0, {}, {}},
        ReportCase{"scratch dictionary without entries is void", 2, 2, 1, 1, 0, {IPCT_DICVOID}, {2}},
        ReportCase{"vector dictionary without entries is void", 2, 3, 1, 1, 0, {IPCT_DICVOID}, {3}},
        ReportCase{"unknown kind", 9, 1, 1, 1, 0, {}, {}},
        ReportCase{"unknown dictionary", 2, 7, 1, 1, 0, {}, {}}));

TEST_F(NoticeTest, NothingIsSentOrPolledWithoutAnAttachedFrontEnd) {
  run([&] {
    CMNSYS.ATTACH.set(false);
    // N is 0 and MINUS is -1, counts that CASCTR does send when attached, so the silence here
    // comes from the ATTACH flag.
    std::int32_t kind = 2, dict = 1, f = 1, l = 3, np = 0, n = 0, minus = -1, k = 1;
    std::array<std::int32_t, 8> vars{};
    DICRPT(w(), &kind, &dict, &f, &l, &np);
    IPCFLT();
    IPCSPL(&n, vars.data());
    IPCWGT(&n);
    IPCWRK(&k);
    CASCTR(&n);
    CASCTR(&minus);
    ODOMTR(nullptr, 0, nullptr, &n);
    CMNSYS.ATTACH.set(true);
  });
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(polled);
}

struct CaseCount {
  std::int32_t n;
  bool sent;
  const char* text;
};

class CaseCounter : public NoticeTest, public ::testing::WithParamInterface<CaseCount> {};

TEST_P(CaseCounter, SendsForMultiplesOfTwentyAndMinusOneOnly) {
  CaseCount c = GetParam();
  run([&] { CASCTR(&c.n); });
  // Returning from this branch keeps sent[0] from being read on an empty list.
  if (!c.sent) {
    EXPECT_TRUE(sent.empty()) << c.n;
    EXPECT_FALSE(polled) << c.n << ": no poll when nothing is sent";
    return;
  }
  ASSERT_EQ(types_of(sent), std::vector<std::int32_t>{IPCT_CASES}) << c.n;
  EXPECT_EQ(sent[0].text(), c.text);
  EXPECT_EQ(sent[0].extra, -1);
  EXPECT_TRUE(polled) << c.n;
}

// The remainder keeps the sign of the count: -20 % 20 is 0 and is sent, while -21 % 20 is -1 and
// is dropped, because the -1 exception tests the count itself and not its remainder.
INSTANTIATE_TEST_SUITE_P(Counts, CaseCounter,
                         ::testing::Values(CaseCount{0, true, "0"}, CaseCount{20, true, "20"},
                                           CaseCount{40, true, "40"}, CaseCount{-20, true, "-20"},
                                           CaseCount{-1, true, "-1"}, CaseCount{1, false, ""},
                                           CaseCount{19, false, ""}, CaseCount{21, false, ""},
                                           CaseCount{-21, false, ""}, CaseCount{-2, false, ""}));

TEST_F(NoticeTest, OdometerGroupsDigitsAndSendsExtraZero) {
  run([&] {
    std::int32_t n = 1234567;
    ODOMTR("ignored", 7, nullptr, &n);
  });
  ASSERT_EQ(types_of(sent), std::vector<std::int32_t>{IPCT_ODOMETER});
  EXPECT_EQ(sent[0].text(), "1,234,567");
  EXPECT_EQ(sent[0].extra, 0);
  EXPECT_TRUE(polled);
}

struct SplitCase {
  std::int32_t count;
};
class SplitNotice : public NoticeTest, public ::testing::WithParamInterface<SplitCase> {};

// The count and the eight slots take four bytes each: 4 + 8 * 4 = 36. Slot eight starts at byte 4
// + 7 * 4 = 32, where its low byte is checked.
TEST_P(SplitNotice, AlwaysThirtySixBytes) {
  std::int32_t n = GetParam().count;
  run([&] {
    std::array<std::int32_t, 8> vars = {1, 2, 3, 4, 5, 6, 7, 8};
    IPCSPL(&n, vars.data());
  });
  ASSERT_EQ(types_of(sent), std::vector<std::int32_t>{IPCT_SPLIT});
  ASSERT_EQ(sent[0].data.size(), 36u);
  EXPECT_EQ(sent[0].data[0], static_cast<std::uint8_t>(n));
  EXPECT_EQ(sent[0].data[32], 8) << "the eighth slot is sent whatever the count";
}

INSTANTIATE_TEST_SUITE_P(Counts, SplitNotice, ::testing::Values(SplitCase{0}, SplitCase{3}, SplitCase{8}));

TEST_F(NoticeTest, WeightAndFilterAreFourBytes) {
  run([&] {
    std::int32_t weight = 2;
    IPCWGT(&weight);
    IPCFLT();
  });
  ASSERT_EQ(types_of(sent), (std::vector<std::int32_t>{IPCT_WEIGHT, IPCT_FILTER}));
  EXPECT_EQ(sent[0].data, (Bytes{2, 0, 0, 0}));
  EXPECT_EQ(sent[1].data, (Bytes{0, 0, 0, 0})) << "no filter variable";
}

TEST_F(NoticeTest, ActiveFileNameAtStartIsEmptyAndUnknownKindsSendNothing) {
  run([&] {
    // Only kind 3 lies within 1 to 3; 0, 4 and -1 return early, so four calls give one message.
    for (std::int32_t kind : {3, 0, 4, -1}) IPCWRK(&kind);
  });
  ASSERT_EQ(types_of(sent), std::vector<std::int32_t>{IPCT_FILENAME});
  EXPECT_EQ(sent[0].data, (Bytes{0, 0, 0, 0, 3}));
}

TEST_F(NoticeTest, WorkFileFactsWithoutAnInputFile) {
  run([&] {
    // notify_file reads NENTRY and NVARS without counting, so the count is made here first.
    DICGNV(w());
    CMNSYS.INHDL = 0;
    CMNSYS.EXTPOS = 0;
    CMNSYS.NCASES = 5;
    CMNSYS.CMPWRK.set(true);
    CMNSYS.PCFILE.set(false);
    std::int32_t kind = 2;
    IPCWRK(&kind);
  });
  ASSERT_EQ(types_of(sent), std::vector<std::int32_t>{IPCT_WORKFILE});
  // Seven four-byte words, low byte first, then the kind: position 0, entries 3, variables 2,
  // cases 5, compressed 1, earlier product file 0, name length 0, kind 2; 29 bytes in all.
  EXPECT_EQ(sent[0].data, (Bytes{0, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0, 2}))
      << "three entries, two variables, no name";
}

TEST_F(NoticeTest, LabelFileNameIsSentAtStartUp) {
  // The notice goes out before BODY runs, so it is looked up among all messages of the session and
  // not in SENT.
  run([] {});
  ASSERT_FALSE(fe.of_type(IPCT_FILENAME).empty());
  const Message m = fe.of_type(IPCT_FILENAME)[0];
  ASSERT_GE(m.data.size(), 5u);
  EXPECT_EQ(m.data[4], 1) << "kind 1";
  EXPECT_EQ(m.data.size(), 5u + m.data[0]);
}

TEST_F(NoticeTest, NullArgumentsSendNothing) {
  run([&] {
    std::int32_t kind = 2, dict = 1;
    // The three reports lack the kind, the dictionary and the workspace in turn, so each of these
    // is shown to be required.
    DICRPT(w(), nullptr, &dict, nullptr, nullptr, nullptr);
    DICRPT(w(), &kind, nullptr, nullptr, nullptr, nullptr);
    DICRPT(nullptr, &kind, &dict, nullptr, nullptr, nullptr);
    IPCWRK(nullptr);
    CASCTR(nullptr);
    ODOMTR(nullptr, 0, nullptr, nullptr);
  });
  EXPECT_TRUE(sent.empty());
}

struct LabelCase {
  std::string label;
  std::string sent;
};

class SentLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(SentLabels, CutToOneHundredTwentyThenTrailingBlanksDropped) {
  EXPECT_EQ(std::string(sent_label(GetParam().label)), GetParam().sent);
}

// 150 letters are cut to 120. With 119 letters the 120th character is the blank, which is dropped;
// with 118 it is the first M, so the blank before it stays. A label starting with 120 blanks is
// cut before its text and ends up empty.
INSTANTIATE_TEST_SUITE_P(
    Labels, SentLabels,
    ::testing::Values(LabelCase{"", ""}, LabelCase{"Sex", "Sex"}, LabelCase{"Sex   ", "Sex"},
                      LabelCase{std::string(150, 'L'), std::string(120, 'L')},
                      LabelCase{std::string(115, 'L') + std::string(35, ' '), std::string(115, 'L')},
                      LabelCase{std::string(119, 'L') + " " + std::string(30, 'M'),
                                std::string(119, 'L')},
                      LabelCase{std::string(118, 'L') + " " + std::string(30, 'M'),
                                std::string(118, 'L') + " M"},
                      LabelCase{std::string(120, ' ') + "tail", ""}));

}  // namespace
}  // namespace zevo::session
