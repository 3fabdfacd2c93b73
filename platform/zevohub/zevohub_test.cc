// The manager services on the headless toolkit: boxes by string number with
// their answers as the observer sees them, the close query's three answers,
// CP1252 case folding, the clipboard's text.
#include "platform/zevohub/zevohub.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/toolkit/toolkit_driver.h"

namespace {

// Runs the hub against the headless toolkit, where answers are queued before the call that needs
// them. The fixture registers two strings and installs an observer that turns each report into one
// line of text in this list. The tests then compare the returned codes and, for boxes, the lines
// collected.
std::vector<std::string> seen;

// One line is kind, number, text and answer, as in "close 244 Save first? 0".
void observe(const char* kind, int32_t number, const char* text, int answer) {
  seen.push_back(std::string(kind) + " " + std::to_string(number) + " " + text + " " +
                 std::to_string(answer));
}

class Hub : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tk_start("headless"), 0);
    tk_register_string(244, "Save first?");
    tk_register_string(2508, "Discard?");
    seen.clear();
    hub_set_box_observer(observe);
  }
  void TearDown() override {
    // Detached before the toolkit stops, so no later box reports into this list.
    hub_set_box_observer(nullptr);
    tk_stop();
  }
};

TEST_F(Hub, TheCloseQueryAnswersSaveKeepOrClose) {
  for (int16_t answer : {0, 1, 2}) {
    tk_queue_ask(answer);
    EXPECT_EQ(hub_close_query(0, 0, 1, 0), answer);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"close 244 Save first? 0", "close 244 Save first? 1",
                                            "close 244 Save first? 2"}));
}

TEST_F(Hub, QuestionsAnswerInTheirOwnWords) {
  tk_queue_ask(0);
  EXPECT_EQ(hub_yes_no(2508, 1, 0), 0);
  tk_queue_ask(1);
  EXPECT_EQ(hub_yes_no(2508, 1, 0), 1);
  tk_queue_ask(0);
  EXPECT_EQ(hub_message_box(2508, 3, 1), 6);
  tk_queue_ask(1);
  EXPECT_EQ(hub_confirm_box(2508, 3, 1), 7);
  // A message has no buttons to choose from, so nothing is queued for it and its reported answer
  // is 0.
  hub_message(2508, 0, 0);
  EXPECT_EQ(seen.back(), "message 2508 Discard? 0");
  char text[8];
  EXPECT_EQ(hub_load_string(9999, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
}

TEST_F(Hub, CaseFoldingFollowsTheCodePage) {
  struct Case {
    int lower, upper;
  } cases[] = {{'a', 'A'}, {'z', 'Z'}, {0xE9, 0xC9}, {0xFE, 0xDE}, {0x9A, 0x8A}, {0xFF, 0x9F}};
  // Each pair is checked in both directions, so a letter folded one way must come back the other.
  for (const Case& c : cases) {
    EXPECT_EQ(hub_to_upper(c.lower), c.upper) << c.lower;
    EXPECT_EQ(hub_to_lower(c.upper), c.lower) << c.upper;
  }
  // Multiplication and division signs and the German sharp s stay.
  for (int c : {0xD7, 0xF7, 0xDF, int{'1'}, int{' '}}) {
    EXPECT_EQ(hub_to_upper(c), c);
    EXPECT_EQ(hub_to_lower(c), c);
  }
}

TEST_F(Hub, TheClipboardHoldsText) {
  ASSERT_NE(hub_clipboard_put_text("1\t2\r\n3"), 0);
  char text[4];
  // The text is 6 bytes long, but the buffer takes 3 and the closing zero; the answer still gives
  // the whole length.
  EXPECT_EQ(hub_clipboard_get_text(text, sizeof text), 6);
  EXPECT_STREQ(text, "1\t2");
  EXPECT_EQ(hub_system_color(5), TK_COLOR_WHITE);
  char buffer[8] = "abcdef";
  // Source and target overlap. A byte-by-byte copy from the front would spread the first letter
  // and give "aaaaaf".
  hub_huge_copy(buffer + 1, buffer, 4);
  EXPECT_STREQ(buffer, "aabcdf");
}

}  // namespace
