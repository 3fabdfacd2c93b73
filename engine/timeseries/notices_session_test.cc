// The time-series notices as a front end receives them in whole attached
// sessions of the scripted front end: start-up, a dated file made by DATA
// LIST and changed by _DIC_MOD, the date record through SAVE and GET, and
// the stand-in TSET.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/file_layer_test_support.h"
#include "engine/timeseries/time_series_test_support.h"
#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"

namespace zevo::ts {
namespace {

using session_testing::Bytes;
using session_testing::cat;
using session_testing::i32;


// Runs command lines through whole sessions and compares the notices byte for byte with expected
// records. Each run replaces the front end held by the fixture and returns the time-series
// messages in order of arrival, for checks of sequence; the newest record of a type is then read
// from that same front end, so a run has to come before it. A separate scan of the saved file's
// bytes shows whether the date record was written.
const Bytes kMonthlyDates = cat({i32(2), i32(1), i32(0), Bytes{1}, i32(1), i32(2), i32(1), i32(2),
                                 i32(4), i32(12)});
// The 13-byte header alone, as dates_off leaves it: no positions, step 1, start 0, not in effect.
const Bytes kNoDates = cat({i32(0), i32(1), i32(0), Bytes{0}});

class NoticeSessionTest : public zevo::testing::ScratchDirectoryTest {
 protected:
  // Runs LINES in an attached session; the messages of types 48 to 52.
  std::vector<frontend::Message> run(const std::vector<std::string>& lines) {
    fe = session_testing::run_session(lines);
    std::vector<frontend::Message> out;
    for (const frontend::Message& m : fe->messages)
      if (m.type >= 48 && m.type <= 52) out.push_back(m);
    return out;
  }
  static std::vector<std::int32_t> types(const std::vector<frontend::Message>& ms) {
    std::vector<std::int32_t> out;
    for (const auto& m : ms) out.push_back(m.type);
    return out;
  }
  const Bytes& last(std::int32_t type) const { return fe->time_series_notice(type); }
  // A dated file of two cases.
  static std::vector<std::string> dated(std::vector<std::string> then) {
    // FINISH is appended here, so the lines passed in must not end the session themselves.
    std::vector<std::string> lines = {"DATA LIST FREE / YEAR_ MONTH_ SALES.", "BEGIN DATA",
                                      "1990 11 5", "1990 12 6", "END DATA."};
    lines.insert(lines.end(), then.begin(), then.end());
    lines.push_back("FINISH.");
    return lines;
  }

  std::unique_ptr<frontend::ScriptedFrontEnd> fe;
};

TEST_F(NoticeSessionTest, StartUpSendsEachNoticeOnce) {
  const auto ms = run({"FINISH."});
  // The first four follow the order in which all_off sends; the TSET notice comes after them.
  ASSERT_EQ(types(ms), (std::vector<std::int32_t>{48, 51, 49, 50, 52}));
  EXPECT_EQ(ms[0].data, kNoDates);
  EXPECT_EQ(ms[1].data, (Bytes{0, 1, 0, 0, 0}));
  EXPECT_EQ(ms[2].data, Bytes(16, 0));
  EXPECT_EQ(ms[3].data, Bytes(17, 0));
  // 0x3C is 60, the MAXNEW value that TSET DEFAULTS also brings back.
  EXPECT_EQ(ms[4].data, (Bytes{0x3C, 0, 0, 0}));
  for (const auto& m : ms) {
    EXPECT_EQ(m.flags, 0);
    EXPECT_EQ(m.extra, -1);
  }
}

TEST_F(NoticeSessionTest, DatedFileAndItsChanges) {
  run(dated({}));
  EXPECT_EQ(last(48), kMonthlyDates);
  // The flag byte is 0 because the 12 comes from the step of the month position, not from a
  // command.
  EXPECT_EQ(last(51), (Bytes{0, 12, 0, 0, 0}));
  // Two positions with a start and an end date each: 16 + 2 * 16 = 48 bytes.
  EXPECT_EQ(last(49).size(), 48u);
  EXPECT_EQ(last(50).size(), 65u);

  run(dated({"_DIC_MOD /DELETE 2 2."}));
  // Only the year triple is left, and without the month the periodicity drops back to 1.
  EXPECT_EQ(last(48), cat({i32(1), i32(1), i32(0), Bytes{1}, i32(1), i32(2), i32(1)}));
  EXPECT_EQ(last(51), (Bytes{0, 1, 0, 0, 0}));

  run(dated({"DATA LIST FREE / A.", "BEGIN DATA", "1", "END DATA."}));
  EXPECT_EQ(last(48), kNoDates);
}

std::int32_t date_record_words(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Adding 16 to the offset, rather than taking it from the size, keeps the unsigned test right
  // for files shorter than 16 bytes.
  for (std::size_t at = 0; at + 16 <= bytes.size(); at += 4) {
    std::int32_t w[4];
    std::memcpy(w, bytes.data() + at, 16);
    if (w[0] == 7 && w[1] == 6 && w[2] == 4) return w[3];
  }
  return 0;
}

TEST_F(NoticeSessionTest, DatesTravelWithTheSystemFile) {
  const std::string file = path("dated.sav"), plain = path("plain.sav");
  // The plain file in between clears the dates, so those seen after GET can only have come from
  // the saved file.
  run(dated({"SAVE OUTFILE='" + file + "'.", "DATA LIST FREE / A.", "BEGIN DATA", "1", "END DATA.",
             "SAVE OUTFILE='" + plain + "'.", "GET FILE='" + file + "'."}));
  EXPECT_EQ(last(48), kMonthlyDates);
  EXPECT_EQ(last(51), (Bytes{0, 12, 0, 0, 0}));
  EXPECT_EQ(date_record_words(file), 6 + 3 * 3);
  EXPECT_EQ(date_record_words(plain), 0);
}

TEST_F(NoticeSessionTest, TsetSettings) {
  auto ms = run({"TSET MAXNEW=30.", "TSET PERIODICITY=4.", "FINISH."});
  // Each command repeats only the notice of the setting it changed: 52 for MAXNEW, then 51 for
  // PERIODICITY.
  EXPECT_EQ(types(ms), (std::vector<std::int32_t>{48, 51, 49, 50, 52, 52, 51}));
  EXPECT_EQ(last(52), (Bytes{0x1E, 0, 0, 0}));
  EXPECT_EQ(last(51), (Bytes{1, 4, 0, 0, 0}));

  // An explicit periodicity outlives a change of the date definition.
  run(dated({"TSET PERIODICITY=4.", "_DIC_MOD /DELETE 2 2."}));
  EXPECT_EQ(last(51), (Bytes{1, 4, 0, 0, 0}));
  // 13 + 12 = 25 bytes: one position is left, so the deletion did happen while the periodicity
  // stayed at 4.
  EXPECT_EQ(last(48).size(), 25u);

  run(dated({"TSET MAXNEW=30 PERIODICITY=4.", "TSET DEFAULTS."}));
  EXPECT_EQ(last(52), (Bytes{0x3C, 0, 0, 0}));
  // With dates still defined, the default periodicity is again their 12, not 1.
  EXPECT_EQ(last(51), (Bytes{0, 12, 0, 0, 0}));

  // Refused commands set nothing and send nothing.
  ms = run({"TSET MAXNEW=30.", "TSET MAXNEW=7 FOO.", "TSET MAXFORECAST=2.5.", "TSET MAXNEW=0.",
            "TSET PERIODICITY.", "FINISH."});
  // Only the first command adds a notice. MAXNEW=7 is not applied either, because the unknown word
  // after it refuses the whole command, so 30 stays.
  EXPECT_EQ(types(ms), (std::vector<std::int32_t>{48, 51, 49, 50, 52, 52}));
  EXPECT_EQ(last(52), (Bytes{0x1E, 0, 0, 0}));
}

}  // namespace
}  // namespace zevo::ts
