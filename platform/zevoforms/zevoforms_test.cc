// The dialog library's records, lists, payloads, slots and notices.
#include "platform/zevoforms/zevoforms.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/toolkit/toolkit_driver.h"

namespace {

// Exercises the dialog library on one small dialog, number 15, which the fixture rebuilds from six
// item ids before each test. The tests set state through one call and read it back through
// another, so the two sides are checked against each other. Reads through text() use -1 for the
// record in force unless a test names a record. The callbacks are plain functions, so they leave
// what they saw in file-level variables.
std::string text(int32_t dialog, int32_t item, int32_t live = -1) {
  char buffer[256];
  forms_item_text(dialog, item, live, buffer, sizeof buffer);
  return buffer;
}

class Forms : public ::testing::Test {
 protected:
  void SetUp() override {
    forms_reset_all();
    const int32_t ids[] = {1, 6, 100, 110, 120, 150};
    forms_dialog_define(15, ids, 6, 0);
  }
};

TEST_F(Forms, RecordsInForceAndCommit) {
  // The text goes to record 1 alone. Switching the item to record 0 therefore reads back empty,
  // and the commit is expected to bring "live" back.
  forms_set_item_text(15, 150, 1, "live");
  EXPECT_EQ(text(15, 150), "live");
  forms_set_item_live(15, 150, 0);
  EXPECT_EQ(text(15, 150), "");
  forms_commit(15);
  EXPECT_EQ(text(15, 150), "live");
  forms_item_disable(150, 0, 0, 0, 0, 15);
  // The disable reaches the record in force, 0, and must leave record 1 enabled.
  EXPECT_EQ(forms_item_enabled(15, 150, 0), 0);
  EXPECT_EQ(forms_item_enabled(15, 150, 1), 1);
  EXPECT_LT(forms_item_index(15, 999), 0);
  // The index is the place in the id list given to SetUp: 100 stands third, so 2. An unknown id
  // gives a negative index.
  EXPECT_EQ(forms_item_index(15, 100), 2);
}

TEST_F(Forms, RefusalWordAndRadioGroup) {
  EXPECT_EQ(forms_refusal(15), 0);
  forms_set_refusal(15, 1);
  EXPECT_EQ(forms_refusal(15), 1);
  forms_item_check(110, 100, 120, 0, 0, 15);
  EXPECT_EQ(forms_list_count(15, 110), 1);
  // Items 100 and 120 are passed as the bounds of the group, so checking 120 has to clear 110.
  forms_item_check(120, 100, 120, 0, 0, 15);
  EXPECT_EQ(forms_list_count(15, 110), 0);
  EXPECT_EQ(forms_list_count(15, 120), 1);
}

TEST_F(Forms, ListsSelectionAndPick) {
  forms_slist_add(15, 100, 1, "A", 0);
  forms_slist_add(15, 100, 1, "B", 0);
  forms_slist_add(15, 100, 1, "C", 0);
  forms_list_select(100, 0, 0, 0, 0, 15);
  // The 1 adds row 2 to the selection instead of replacing row 0; the later pick of "B" leaves one
  // row selected.
  forms_list_select(100, 2, 1, 0, 0, 15);
  int32_t sel[4];
  ASSERT_EQ(forms_list_selection(15, 100, sel, 4), 2);
  EXPECT_EQ(sel[1], 2);
  EXPECT_EQ(forms_slist_pick(15, 100, "B"), 1);
  EXPECT_EQ(forms_list_selection(15, 100, sel, 4), 1);
  forms_slist_remove(15, 100, 1, 0);
  // One entry ahead of "C" is gone, so "C" falls from index 2 to 1 and two entries remain to be
  // copied.
  EXPECT_EQ(forms_slist_find(15, 100, 1, "C"), 1);
  forms_slist_copy(15, 100, 120);
  EXPECT_EQ(forms_slist_count(15, 120, 0), 2);
}

int frees = 0;
void free_payload(uint8_t*) { ++frees; }
void copy_payload(const uint8_t* from, uint8_t* to) {
  // Adding one shows that the callback made the copy: a first byte of 7 must arrive as 8, which a
  // plain byte copy would not give.
  for (int k = 0; k < 14; ++k) to[k] = static_cast<uint8_t>(from[k] + 1);
}

TEST_F(Forms, PayloadsAndSlots) {
  frees = 0;
  FormsNode node{free_payload, copy_payload, {7}, 14};
  const int32_t data = forms_new_data();
  forms_link_data(data, &node);
  ASSERT_NE(forms_entry_record(data, 14), nullptr);
  // The size asked for has to match the node's 14 bytes; 13 is refused with null.
  EXPECT_EQ(forms_entry_record(data, 13), nullptr);
  const int32_t copy = forms_copy_data(data);
  EXPECT_EQ(forms_entry_record(copy, 14)[0], 8);
  forms_free_data(data);
  forms_free_data(copy);
  EXPECT_EQ(frees, 2);
  const int32_t slot = forms_slot_alloc(30, "NewString");
  EXPECT_EQ(forms_slot_size(slot), 30);
  EXPECT_EQ(forms_slot_text(slot)[29], '\0');
  forms_slot_free(slot);
  EXPECT_EQ(forms_slot_text(slot), nullptr);
  EXPECT_EQ(forms_slot_count(), 0);
}

TEST_F(Forms, TextIdFromFrontEndStringsAndNotices) {
  tk_register_string(4840, "First case is:");
  forms_item_text_id(150, 4840, 0, 0, 0, 15);
  EXPECT_EQ(text(15, 150), "First case is:");
  forms_item_text_id(150, 0, 0, 0, 0, 15);
  EXPECT_EQ(text(15, 150), "");
  EXPECT_EQ(forms_periodicity(), 0);
  FormsDateTable dates{};
  dates.count = 2;
  dates.defined = 1;
  // Cleared first, so that a nonzero mask afterwards can only come from setting the table.
  forms_set_date_change_mask(0);
  forms_set_date_table(&dates);
  EXPECT_EQ(forms_date_table()->count, 2);
  EXPECT_NE(forms_date_change_mask(), 0u);
  EXPECT_LT(forms_sysmis(), -1e300);
}

int32_t seen_item = 0, seen_event = 0;
int32_t hook(int32_t, int32_t item, int32_t event) {
  seen_item = item;
  seen_event = event;
  return 1;
}

TEST_F(Forms, RulesCallTheHookBack) {
  forms_set_hooks(hook, nullptr);
  EXPECT_EQ(forms_exec_rules(120, 15, 6), 1);
  EXPECT_EQ(seen_item, 120);
  EXPECT_EQ(seen_event, 6);
  // Without a hook the rules answer 0. Clearing it also keeps this test's hook from staying
  // installed.
  forms_set_hooks(nullptr, nullptr);
  EXPECT_EQ(forms_exec_rules(120, 15, 6), 0);
}

}  // namespace
