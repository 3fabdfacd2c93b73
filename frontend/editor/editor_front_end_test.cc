// zevoedit's front end against the engine: the editor's lines go to the
// engine before the console's and their request is reported done when the
// engine asks again; the engine's dictionary reports become the channel's
// dictionary 1 and the editor's events; what the front end does not know
// passes unread.
#include "frontend/editor/editor_front_end.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dataeditor/editor_instance.h"
#include "frontend/editor/editor_resources.h"
#include "frontend/editor/editor_script.h"
#include "frontend/editor/editor_test_support.h"
#include "frontend/front_end_texts.h"
#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevoforms/zevoforms.h"
#include "platform/zevolink/zevolink.h"
#include "tsdialogs/dialog_sessions.h"
#include "zevo/frontend_link.h"

namespace zevo::editor {
namespace {

std::string contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string all;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) all.append(buffer, n);
  return all;
}

class EditorFrontEndTest : public HeadlessEditorTest {
 protected:

  static frontend::Message message(std::int32_t type, std::vector<std::uint8_t> data) {
    frontend::Message m;
    m.type = type;
    m.data = std::move(data);
    return m;
  }
  // The engine's report of variable NAME at case position ENTRY.
  static frontend::Message variable(std::int32_t dict, const char* name, std::int32_t entry,
                                    int width) {
    std::vector<std::uint8_t> d(57, 0);
    d[0] = static_cast<std::uint8_t>(dict);
    std::memcpy(&d[1], name, std::strlen(name));
    d[10] = static_cast<std::uint8_t>(width);
    std::memcpy(&d[12], &entry, 4);
    return message(IPCT_VARNEW, d);
  }

};

TEST_F(EditorFrontEndTest, TheEditorsRequestGoesFirstAndIsDoneWhenTheEngineAsksAgain) {
  EditorFrontEnd fe(nullptr, false, out_, err_);
  Script script(fe, "test.zes", {"> DATA LIST FREE / A.", "show mode"});
  fe.set_script(&script);
  fe.set_events_shown(true);
  ASSERT_TRUE(fe.open_window(640, 480));
  ASSERT_NE(link_submit_command("SET WIDTH 80.\nSHOW WIDTH."), 0);
  fe.run_session(nullptr, frontend::kFrontEndVersion, "zevo", frontend::front_end_texts());
  EXPECT_FALSE(script.failed());
  const std::string all = contents(out_);
  const std::size_t first = all.find("| sent 1: SET WIDTH 80.\n");
  const std::size_t second = all.find("| sent 1: SHOW WIDTH.\n");
  const std::size_t done = all.find("| event 21 INTRAREQDONE\n");
  const std::size_t typed = all.find("| event 25 INTRADLOCK LOCK_DICT\n");
  ASSERT_NE(first, std::string::npos) << all;
  ASSERT_NE(second, std::string::npos) << all;
  ASSERT_NE(done, std::string::npos) << all;
  ASSERT_NE(typed, std::string::npos) << all;
  EXPECT_LT(first, second);
  EXPECT_LT(second, done);
  EXPECT_LT(done, typed) << "the console's line comes after the editor's request";
  EXPECT_NE(all.find("WIDTH = 80"), std::string::npos) << all;
  EXPECT_NE(all.find("| mode 2\n"), std::string::npos) << all;
}

TEST_F(EditorFrontEndTest, TheDecimalCharacterFollowsSetDecimal) {
  EditorFrontEnd fe(nullptr, false, out_, err_);
  Script script(fe, "test.zes", {"> SET DECIMAL COMMA.", "show mode"});
  fe.set_script(&script);
  ASSERT_TRUE(fe.open_window(640, 480));
  EXPECT_EQ(forms_decimal_char(), '.');
  fe.run_session(nullptr, frontend::kFrontEndVersion, "zevo", frontend::front_end_texts());
  EXPECT_EQ(forms_decimal_char(), ',');
  forms_set_decimal_char('.');
}

TEST_F(EditorFrontEndTest, DictionaryReportsBecomeDictionaryOneAndEvents) {
  EditorFrontEnd fe(nullptr, false, out_, err_);
  ASSERT_TRUE(fe.open_window(640, 480));
  fe.put(message(IPCT_DICBEGIN, {1, 3, 0, 0, 0}));
  fe.put(variable(1, "A", 1, 0));
  fe.put(variable(1, "S", 2, 20));  // three words: 2 to 4
  fe.put(variable(1, "Z", 5, 0));
  fe.put(message(IPCT_DICEND, {1}));
  EXPECT_EQ(link_dict_count(1, 0), 3);
  EXPECT_EQ(grid::instance()->variable_count, 3);
  // Reports of other dictionaries are not kept.
  fe.put(variable(2, "B", 1, 0));
  EXPECT_EQ(link_dict_count(1, 0), 3);
  EXPECT_EQ(grid::instance()->variable_count, 3);
  // The deletion of case positions 2 to 4 is the deletion of variable 2.
  std::vector<std::uint8_t> range(9, 0);
  range[0] = 1;
  const std::int32_t first = 2, last = 4;
  std::memcpy(&range[1], &first, 4);
  std::memcpy(&range[5], &last, 4);
  fe.put(message(IPCT_VARDEL, range));
  EXPECT_EQ(link_dict_count(1, 0), 2);
  EXPECT_EQ(link_find_variable(1, "Z"), 2);
  EXPECT_EQ(grid::instance()->variable_count, 2);
  // A message the front end does not know passes unread.
  EXPECT_EQ(fe.put(message(77, {1, 2, 3})), 0);
  EXPECT_EQ(grid::instance()->variable_count, 2);
}

TEST_F(EditorFrontEndTest, TheEnginesReadsTakeTheEditorsDataChunks) {
  EditorFrontEnd fe(nullptr, false, out_, err_);
  ASSERT_TRUE(fe.open_window(640, 480));
  link_data_begin(4);
  const std::int32_t type = 28, flags = 0, bytes = 3, extra = -1;
  const std::uint8_t chunk[3] = {7, 8, 9};
  ASSERT_EQ(link_put_data(&type, &flags, &bytes, chunk, &extra), 0);
  std::vector<std::uint8_t> buffer(2000);
  std::int32_t length = 0, ignored = 0;
  EXPECT_EQ(fe.get(IPCT_DATA, buffer, length, ignored), 0);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(buffer[2], 9);
  EXPECT_NE(fe.get(IPCT_DATA, buffer, length, ignored), 0);
  link_interrupt(0, 18);
  EXPECT_EQ(fe.get(IPCT_ATTN, buffer, length, ignored), 0);
}


// A person works a dialog of the Time Series menu on the screen: a source
// variable chosen and moved, Paste shows the command on the console, OK
// gives the engine its line, and closing the window drops the dialog.
TEST_F(EditorFrontEndTest, ADialogOfTheTimeSeriesMenuWorksOnTheScreen) {
  EditorFrontEnd fe(nullptr, false, out_, err_);
  ASSERT_TRUE(fe.open_window(640, 480));
  fe.put(variable(1, "X", 1, 0));
  fe.put(variable(1, "Y", 2, 0));
  forms_set_limit_word(60);  // the engine's TSET notice
  auto work = [&](std::int16_t id, int select) {
    const TK_WINDOW d = tide::dialog_window();
    ASSERT_NE(d, 0);
    const TK_WINDOW control = tk_control_by_id(d, id);
    ASSERT_NE(control, 0) << id;
    if (select >= 0) tk_post_control_select(control, static_cast<std::int16_t>(select), 0);
    else tk_post_control_press(control);
    fe.settle();
  };
  for (const std::int16_t button : {6, 1}) {
    tk_post_menu(fe.main_window(), 11802);
    fe.settle();
    work(100, 1);
    work(110, -1);
    work(button, -1);
    EXPECT_EQ(tide::dialog_window(), 0);
  }
  EXPECT_NE(contents(out_).find("CREATE /Y_1=DIFF(Y 1).\n"), std::string::npos);
  std::vector<std::uint8_t> buffer(300);
  std::int32_t length = 0, ignored = 0;
  ASSERT_EQ(fe.get(IPCT_LINE, buffer, length, ignored), 0);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + length), "CREATE /Y_1=DIFF(Y 1).");
  tk_post_menu(fe.main_window(), 11801);
  fe.settle();
  ASSERT_NE(tide::dialog_window(), 0);
  tk_post_close(tide::dialog_window());
  fe.settle();
  EXPECT_EQ(tide::dialog_window(), 0);
  EXPECT_FALSE(tide::dialog_open());
}

}  // namespace
}  // namespace zevo::editor
