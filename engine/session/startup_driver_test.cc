// The start-up driver through WINBASEM: a missing or incompatible
// message-text file ends the session in order, and the installation record
// sets the page, the limits and the custom currencies.
#include "engine/session/startup_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/message_file_layout.h"
#include "engine/session/session_test_support.h"
#include "frontend/scripted_front_end.h"
#include "messages/message_catalogue.h"
#include "zevo/frontend_link.h"
#include "zevo/session.h"

namespace zevo::session {
namespace {

using frontend::ScriptedFrontEnd;
using testing::MessageFileSession;
using testing::Sent;

class StartUp : public MessageFileSession {};

// N lines from the first line that equals FIRST (fewer at the end).
std::vector<std::string> lines_from(const Sent& sent, const std::string& first, std::size_t n) {
  auto at = std::find(sent.lines.begin(), sent.lines.end(), first);
  std::vector<std::string> out;
  for (; at != sent.lines.end() && out.size() < n; ++at) out.push_back(*at);
  return out;
}

TEST_F(StartUp, WithoutTheMessageFileTheSessionEndsInOrder) {
  use_no_message_file();
  ScriptedFrontEnd fe;
  Sent sent = run(fe);
  const std::vector<std::string> listing = {
      "The ZEVO error message text file cannot be accessed.",
      "The ZEVO session cannot proceed without this file.",
      "There are several possible causes for this problem:",
      "1.  The file (ZEVO.ERR) was never installed.",
      "2.  The file and ZEVOMAIN.EXE are in different directories.",
      "3.  The file has been inadvertently erased or damaged.",
      " ",
  };
  EXPECT_EQ(lines_from(sent, listing[0], listing.size()), listing);
  const auto syserr = fe.of_type(IPCT_SYSERR);
  ASSERT_EQ(syserr.size(), 1u);
  EXPECT_EQ(syserr[0].text(),
            "The ZEVO processor cannot be started.  The error text file (ZEVO.ERR) cannot be "
            "accessed.  ZEVO is exiting.");
  ASSERT_FALSE(sent.lines.empty());
  EXPECT_EQ(sent.lines.back().rfind("End of job:  0 command lines  1 errors  0 warnings", 0), 0u);
  EXPECT_EQ(std::count(fe.gets.begin(), fe.gets.end(), IPCT_LINE), 0) << "no command is read";
  EXPECT_EQ(fe.messages.back().type, IPCT_END);
}

TEST_F(StartUp, AnOldMessageFileIsNamedByItsVersion) {
  use_message_file(kCatalogue, 50000);
  ScriptedFrontEnd fe;
  Sent sent = run(fe);
  const std::string sentence =
      "The error file (ZEVO.ERR) is version 05.00.00 and is incompatible with ZEVO.";
  // The sentence and one empty line, then the summary after its advance.
  const std::vector<std::string> lines = lines_from(sent, sentence, 4);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
            (std::vector<std::string>{sentence, " ", " "}));
  EXPECT_EQ(lines[3].rfind("End of job:", 0), 0u);
  const auto syserr = fe.of_type(IPCT_SYSERR);
  ASSERT_EQ(syserr.size(), 1u);
  const std::string text = "The ZEVO processor cannot be started.  " + sentence + "  ZEVO is exiting.";
  ASSERT_EQ(syserr[0].data.size(), text.size() + 1);
  EXPECT_EQ(std::string(syserr[0].data.begin(), syserr[0].data.end() - 1), text);
  EXPECT_EQ(syserr[0].data.back(), 0) << "a zero byte ends the text";
  EXPECT_EQ(sent.lines.back().rfind("End of job:  0 command lines  1 errors", 0), 0u);
  EXPECT_EQ(std::count(fe.gets.begin(), fe.gets.end(), IPCT_LINE), 0) << "no command is read";
}

// An installation record as the default message file holds it.
std::vector<std::uint8_t> default_record() {
  std::vector<std::uint8_t> file =
      messages::build_message_file({}, kernel::message_file::kRecordWords);
  file.resize(4 * kernel::message_file::kHeaderWords);
  return file;
}

void put_int(std::vector<std::uint8_t>& record, int offset, std::int32_t value) {
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST_F(StartUp, TheInstallationRecordSetsThePage) {
  namespace install = kernel::message_file::install;
  struct Case {
    bool interactive;
    std::int32_t page_field, batch_width, interactive_width;
    std::int32_t page_length, page_width;
  };
  const Case cases[] = {
      {true, 60, 132, 300, 54, 255},           // the width is cut to 255
      {false, 60, 132, 300, 54, 132},          // batch sessions take the other width
      {true, 9999999, 80, 40, 9999999, 80},    // no paging; the width raised to 80
      {true, 66, 80, 100, 60, 100},
  };
  for (const Case& c : cases) {
    ScriptedFrontEnd fe;
    std::int32_t length = 0, width = 0, recorded_length = 0, recorded_width = 0;
    run(fe, [&] {
      std::vector<std::uint8_t> record = default_record();
      put_int(record, install::kPageLength, c.page_field);
      put_int(record, install::kBatchWidth, c.batch_width);
      put_int(record, install::kInteractiveWidth, c.interactive_width);
      CMNGLB.INTACT.set(c.interactive);
      MSINST(record.data());
      length = CMNGLB.PAGLEN;
      width = CMNGLB.PAGWID;
      recorded_length = CMNINS.PAGLEN;
      recorded_width = CMNINS.PAGWID;
      CMNGLB.PAGLEN = 54;
      CMNGLB.PAGWID = 80;
    });
    EXPECT_EQ(length, c.page_length) << c.page_field;
    EXPECT_EQ(width, c.page_width) << c.interactive_width;
    EXPECT_EQ(recorded_length, c.page_length);
    EXPECT_EQ(recorded_width, c.page_width);
  }
}

TEST_F(StartUp, CustomCurrenciesAreAnnounced) {
  namespace install = kernel::message_file::install;
  ScriptedFrontEnd fe;
  Sent sent = run(fe, [&] {
    std::vector<std::uint8_t> record = default_record();
    const std::string second = "-,$,,";
    const int base = install::kCurrencyStride * 1;
    put_int(record, install::kCurrencyLength + base, static_cast<std::int32_t>(second.size()));
    std::memcpy(record.data() + install::kCurrencyText + base, second.data(), second.size());
    // The third claims 20 characters: only its 16 are sent, and CFSPRS
    // refuses it, so the format keeps its start value.
    const std::string third = "-,$,,...........";
    put_int(record, install::kCurrencyLength + 2 * install::kCurrencyStride, 20);
    std::memcpy(record.data() + install::kCurrencyText + 2 * install::kCurrencyStride, third.data(), third.size());
    MSINST(record.data());
  });
  EXPECT_EQ(std::string(CMNSYS.CURTXT[1], 5), "-,$,,");
  EXPECT_EQ(CMNSYS.CURFMT[1][2], 1) << "the prefix $";
  EXPECT_EQ(std::string(CMNSYS.CURTXT[2], 16), "-,,,            ");
  EXPECT_EQ(CMNSYS.CURFMT[2][1], 1);
  EXPECT_EQ(CMNSYS.CURFMT[2][2], 0);
  std::vector<frontend::Message> currencies;
  for (const auto& m : sent.messages)
    if (m.type == IPCT_CURRENCY) currencies.push_back(m);
  ASSERT_EQ(currencies.size(), 5u);
  for (std::size_t i = 0; i < currencies.size(); ++i) {
    const auto& data = currencies[i].data;
    ASSERT_GE(data.size(), 2u);
    EXPECT_EQ(data[0], i + 1) << "format number";
    const std::string text(data.begin() + 2, data.end());
    EXPECT_EQ(data[1], text.size());
    EXPECT_EQ(text, i == 1 ? "-,$,," : i == 2 ? "-,$,,..........." : "-,,,") << i + 1;
  }
}

TEST_F(StartUp, TheInstallationRecordSetsTheLimits) {
  namespace install = kernel::message_file::install;
  ScriptedFrontEnd fe;
  std::int32_t errors = 0, warnings = 0;
  run(fe, [&] {
    std::vector<std::uint8_t> record = default_record();
    put_int(record, install::kErrorLimit, 5);
    put_int(record, install::kWarningLimit, 9);
    MSINST(record.data());
    errors = CMNSYS.ERRLIM;
    warnings = CMNSYS.WRNLIM;
  });
  EXPECT_EQ(errors, 5);
  EXPECT_EQ(warnings, 9);
}

// Before the first command the front end learns the settings in force: the
// filter as soon as it is cleared, then the weight, the filter and the
// split file, none of them set.
TEST_F(StartUp, TheFrontEndIsToldTheFilterWeightAndSplit) {
  ScriptedFrontEnd fe;
  std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> settings;
  bool prompted = false;
  fe.on_get = [&](std::int32_t type) { prompted = prompted || type == IPCT_LINE; };
  fe.on_put = [&](const frontend::Message& m) {
    if (!prompted && (m.type == IPCT_FILTER || m.type == IPCT_WEIGHT || m.type == IPCT_SPLIT))
      settings.push_back({m.type, m.data});
  };
  run(fe);
  const std::vector<std::uint8_t> none(4, 0), no_split(36, 0);
  const std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> expected = {
      {IPCT_FILTER, none}, {IPCT_WEIGHT, none}, {IPCT_FILTER, none}, {IPCT_SPLIT, no_split}};
  EXPECT_EQ(settings, expected);
}

TEST(ListingName, TheExtensionBecomesLst) {
  struct Case {
    const char* command_file;
    const char* listing;
  };
  const Case cases[] = {
      {"job.zvc", "job.lst"},
      {"/data/run.1/job", "/data/run.1/job.lst"},
      {"/data/run.1/job.zvs", "/data/run.1/job.lst"},
      {"C:\\jobs\\a.b\\job", "C:\\jobs\\a.b\\job.lst"},
  };
  for (const Case& c : cases) EXPECT_EQ(listing_name_for(c.command_file), c.listing);
}

}  // namespace
}  // namespace zevo::session
