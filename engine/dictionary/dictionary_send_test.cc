// Sending the dictionaries to the front end again through the exported
// interface: the counts are recorded, the working dictionary stays active and
// the workspace is left as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/command_test_support.h"
#include "engine/dictionary/label_test_support.h"
#include "zevo/dictionary.h"
#include "zevo/frontend_link.h"
#include "zevo/workspace.h"

namespace zevo::dict {
namespace {

class SendDictionaries : public zevo::testing::CommandInputTest {
 protected:
  // A batch command source holding REQUEST, a working dictionary of the
  // numeric variables NAMES in CELLS, and the request read as the current
  // command.
  void prepare(std::vector<std::int32_t>& cells, const std::string& request,
               std::initializer_list<const char*> names) {
    batch_input(request + "\nLIST\n");
    std::int32_t size = static_cast<std::int32_t>(cells.size());
    INMEM(&size, cells.data());
    DIINIT();
    for (const char* name : names) {
      blocks::set_text(CMADIC.NAME, name);
      CMNDIC.WIDTH = 0;
      CMNDIC.MISCOD = 0;
      std::int32_t n = 0, e = 0;
      DICPUT(&n, &e, cells.data());
    }
    SSCONC(nullptr);
    CMNSYS.CMDRDY.set(false);
    blocks::set_text(CMASYS.CMDNAM, "_DICSEND");
  }
};

TEST_F(SendDictionaries, CountsAreRecordedAndNothingStaysAllocated) {
  frontend::ScriptedFrontEnd fe;
  std::vector<std::int32_t> cells(20000, 0);
  std::int32_t free_before = -1, free_after = -2;
  zevo::testing::inside_session(fe, [&] {
    prepare(cells, "_DICSEND more words here", {"A", "B", "C"});
    const std::int32_t working = CMNDIC.HANDLE;
    free_before = cells[1];
    DICSND(cells.data());
    free_after = cells[1];
    EXPECT_EQ(CMNDIC.HANDLE, working);
    EXPECT_EQ(CMNDIC.NENTRY, 3);
  });
  EXPECT_EQ(std::vector<std::int32_t>(CMNSYS.DICN1, CMNSYS.DICN1 + 4), (std::vector<std::int32_t>{3, 0, 0, 7}));
  EXPECT_EQ(free_after, free_before) << "the consumed request leaves nothing allocated";
}

TEST_F(SendDictionaries, AnAttachedFrontEndGetsEachDictionaryAgain) {
  frontend::ScriptedFrontEnd fe;
  std::vector<std::int32_t> cells(20000, 0);
  std::size_t first = 0;
  zevo::testing::inside_session(fe, [&] {
    prepare(cells, "_DICSEND", {"A", "B"});
    CMNSYS.ATTACH.set(true);  // the batch command source detached it
    first = fe.messages.size();
    DICSND(cells.data());
  });
  std::vector<std::pair<std::int32_t, std::uint8_t>> sent;  // type, dictionary number
  for (std::size_t i = first; i < fe.messages.size(); ++i) {
    const frontend::Message& m = fe.messages[i];
    if (m.type >= IPCT_DICBEGIN && m.type <= IPCT_VARNEW) sent.emplace_back(m.type, m.data.at(0));
  }
  // The system variables' records wait for the transformation compiler's
  // tables; until then dictionary 4 is only reported void.
  EXPECT_EQ(sent, (std::vector<std::pair<std::int32_t, std::uint8_t>>{
                      {IPCT_DICVOID, 1}, {IPCT_DICBEGIN, 1}, {IPCT_VARNEW, 1}, {IPCT_VARNEW, 1},
                      {IPCT_DICEND, 1}, {IPCT_DICVOID, 2}, {IPCT_DICVOID, 3}, {IPCT_DICVOID, 4}}));
}

}  // namespace
}  // namespace zevo::dict

namespace zevo::dict {
namespace {

// The records sent again carry what the label routines stored: X (F8.2) with
// two value labels, S with the variable label "Sex".
TEST_F(SendDictionaries, RecordsCarryTheStoredLabels) {
  frontend::ScriptedFrontEnd fe;
  std::vector<std::int32_t> cells(20000, 0);
  std::size_t first = 0;
  std::int32_t value_labels_at = 0;
  zevo::testing::inside_session(fe, [&] {
    prepare(cells, "_DICSEND", {"X", "S"});
    // The batch command input started a fresh file layer: a label file anew.
    ASSERT_NO_FATAL_FAILURE(open_virtual_file("LABELS", CMNGLB.LABFIL));
    value_labels_at = dict::testing::give_value_labels(cells.data(), 1, {{dict::testing::num(1), "M"}, {dict::testing::num(2), "F"}});
    std::int32_t two = 2, e = 0, len = 3;
    DICGET(&two, cells.data());
    VRLBLC("Sex", 3, &len, &CMNDIC.VRLPOS);
    DICPUT(&two, &e, cells.data());
    CMNGLB.LOWCAS.set(true);
    CMNSYS.ATTACH.set(true);
    first = fe.messages.size();
    DICSND(cells.data());
  });
  std::vector<std::vector<std::uint8_t>> records;
  for (std::size_t i = first; i < fe.messages.size(); ++i)
    if (fe.messages[i].type == IPCT_VARNEW) records.push_back(fe.messages[i].data);
  ASSERT_EQ(records.size(), 2u);
  auto int32_at = [](const std::vector<std::uint8_t>& r, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, &r[at], 4);
    return v;
  };
  ASSERT_EQ(records[0].size(), 57u);
  EXPECT_EQ(int32_at(records[0], 47), 2) << "X's value labels";
  EXPECT_EQ(int32_at(records[0], 51), value_labels_at);
  ASSERT_EQ(records[1].size(), 60u);
  EXPECT_EQ(std::vector<std::uint8_t>(records[1].begin() + 55, records[1].end()),
            (std::vector<std::uint8_t>{3, 'S', 'e', 'x', 0}));
  EXPECT_TRUE(capture.errors.empty());
}

}  // namespace
}  // namespace zevo::dict
