// The window's commands on the headless toolkit: the menu items over the
// engine's modes, the Undo item and the reversals, insert variables and
// insert case, and the save command.
#include <cstring>

#include "dataeditor/matrix/data_matrix.h"
#include "dataeditor/window/window_seams.h"
#include "dataeditor/grid/grid_entry.h"
#include "dataeditor/window/window_test_fixture.h"
#include "platform/zevoforms/zevoforms.h"

namespace zevo::grid {
namespace {

// Drives the editor window through engine events and menu commands, then checks what came out: the
// lines bound for the engine, the message boxes, the dialogs asked for, the undo kind and the
// matrix's cells. A test first builds its data, then sets the current cell, the mode or the saved
// undo block, and runs the command. Reading the sent lines also empties them, so a later check
// sees only what came after. Menu states are worked out on the menu-opening event, so a test that
// changes the mode sends that event before it looks at an item.
class Commands : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window_seam::reset_default_names();
    // The list is static because the recorder below captures nothing, so it outlives a test and
    // has to be emptied here.
    dialog_calls().clear();
    forms_set_dialog_command([](int32_t item, int32_t a, int32_t b, int32_t c, int32_t d, int32_t dialog) {
      dialog_calls().push_back({item, a, b, c, d, dialog});
    });
  }
  void TearDown() override {
    forms_set_dialog_command(nullptr);
    WindowTest::TearDown();
  }
  static std::vector<std::vector<int32_t>>& dialog_calls() {
    static std::vector<std::vector<int32_t>> calls;
    return calls;
  }
  // A new empty working file in the editor's data view with numeric
  // variables A, B, C (word positions 1 to 3) and CASES cases.
  void open_data(std::int32_t cases) {
    send(INTRANEWDATA);
    ASSERT_NE(matrix::the_view(), nullptr);
    const char* names[] = {"A", "B", "C"};
    for (std::int32_t v = 0; v < 3; ++v) {
      add_variable(names[v], v + 1, 0);
      // The engine's event tells only the editor about the variable; the data manager's view needs
      // its own insert, or the two would disagree on the columns.
      ASSERT_EQ(manager::fdm_log_insert_variable(matrix::the_view(), v + 1, 0), 0);
    }
    // Case n goes in just past the n - 1 cases already there, so each call appends exactly one.
    for (std::int32_t n = 1; n <= cases; ++n) ASSERT_EQ(window_seam::insert_case(n), 0);
    sent();  // the data manager's own "_DEDATA."
  }
  // The engine has run the editor's batch.
  void batch_done() { send(INTRAREQDONE, word(instance()->request_id)); }
  // Cell bytes come from plain byte arrays with no promise of a double's alignment, hence the copy
  // instead of a cast.
  static double value(const void* bytes) {
    double v = 0;
    std::memcpy(&v, bytes, 8);
    return v;
  }
};

TEST_F(Commands, MenuItemsFollowTheEngineModes) {
  add_variable("A", 1, 0);
  // Something must be there to undo, or the Undo item would be off in every mode and show nothing
  // about the mode.
  de_undo_set(kUndoInsertVariable, nullptr);
  struct Case {
    int event;
    std::int32_t data;
    int mode;
    bool changes;  // Undo, Save and Save As
  } cases[] = {
      {INTRAIDLE, 0, 3, true},
      {INTRADLOCK, LOCK_DICT, 2, true},
      {INTRABUSY, 0, 1, false},
      {INTRALOCK, 0, 0, false},
  };
  for (const Case& c : cases) {
    // Each round starts unlocked, idle and with the dictionary free, so a lock from the round
    // before cannot decide this one.
    send(INTRAUNLOCK);
    send(INTRAIDLE);
    send(INTRADLOCK, word(UNLK_DICT));
    send(c.event, word(c.data));
    send(INTRAINITMENU);
    ASSERT_EQ(instance()->mode, c.mode);
    EXPECT_EQ(enabled(10020), c.changes) << "mode " << c.mode;
    EXPECT_EQ(enabled(10005), c.changes) << "mode " << c.mode;
    EXPECT_EQ(enabled(10006), c.changes) << "mode " << c.mode;
    EXPECT_TRUE(enabled(10009)) << "mode " << c.mode;
    // Inserting a variable needs mode 3. In mode 2 the dictionary is locked, so this item goes off
    // while Undo and the saves stay on.
    EXPECT_EQ(enabled(11705), c.mode == 3) << "mode " << c.mode;
  }
}

TEST_F(Commands, PasteFollowsTheLockedDictionary) {
  ASSERT_GE(hub_clipboard_put_text("1"), 0);
  add_variable("A", 1, 0);
  add_variable("B", 2, 0);
  send(INTRADLOCK, word(LOCK_DICT));
  // C arrives while the dictionary is locked, so it is not shown yet and the visible count stays
  // at 2.
  add_variable("C", 3, 0);
  ASSERT_EQ(instance()->visible_variable_count, 2);
  std::int32_t* s = instance()->grid->selection;
  struct Case {
    bool locked;
    std::int32_t last_column;
    bool paste;
  } cases[] = {{true, 3, false}, {true, 2, true}, {false, 3, true}};
  for (const Case& c : cases) {
    // With the lock on, columns 1 to 3 reach past the two visible variables and Paste is off;
    // columns 1 to 2 fit and it is on. With the lock off, C counts too and 1 to 3 is allowed.
    send(INTRADLOCK, word(c.locked ? LOCK_DICT : UNLK_DICT));
    s[0] = 1;
    s[2] = c.last_column;
    send(INTRAINITMENU);
    EXPECT_EQ(enabled(10024), c.paste) << c.locked << " " << c.last_column;
  }
}

TEST_F(Commands, TheUndoItemNamesTheKindOrOffersNothing) {
  add_variable("A", 1, 0);
  std::string text;
  de_undo_set(kUndoCellValue, undo_data("\0\0\0\0\0\0\0\0", 8));
  EXPECT_TRUE(enabled(10020));
  menu(10020, &text);
  // Kind 7 looks for string 1907; as none is registered, the item falls back to a text carrying
  // the kind's number.
  EXPECT_EQ(text, "Undo command 7") << "no front-end string 1907";
  tk_register_string(1923, "Undo Insert Case");
  de_undo_set(kUndoInsertCase, nullptr);
  menu(10020, &text);
  EXPECT_EQ(text, "Undo Insert Case");
  // Clear, Cut, Paste and the dialogs put their saved blocks back.
  for (std::int16_t kind : {kUndoClear, kUndoCut, kUndoPaste, kUndoDefineVariable, kUndoTemplate}) {
    de_undo_set(kind, nullptr);
    EXPECT_EQ(de_undo_kind(), kind);
    EXPECT_TRUE(enabled(10020)) << kind;
    send(INTRAINITMENU);
    EXPECT_TRUE(enabled(10020)) << kind;
  }
  de_undo_set(0, nullptr);
  EXPECT_FALSE(enabled(10020));
  tk_register_string(1923, nullptr);
}

TEST_F(Commands, InsertCaseFarBelowTheLastAndItsUndo) {
  open_data(40);
  instance()->current_row = 50;
  instance()->current_column = 2;
  command(11706);
  // Row 50 lies ten past the last of 40 cases, so the command makes cases 41 to 50, not just one.
  // The undo below must take back all ten.
  EXPECT_EQ(instance()->case_count, 50);
  // The cases go with the data supply the engine reads already: the batch
  // holds no line and ends at once.
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(q().request, 0);
  int status = 0;
  EXPECT_EQ(manager::fdm_case_count(matrix::the_view(), status), 50);
  send(INTRAINITMENU);
  ASSERT_TRUE(enabled(10020));
  command(10020);
  EXPECT_EQ(instance()->case_count, 40);
  EXPECT_EQ(manager::fdm_case_count(matrix::the_view(), status), 40);
  send(INTRAINITMENU);
  EXPECT_FALSE(enabled(10020)) << "one level of undo";
  EXPECT_EQ(de_undo(), 0);
  EXPECT_EQ(instance()->case_count, 40);
}

TEST_F(Commands, InsertCaseInsideTheDataAddsOne) {
  open_data(5);
  instance()->current_row = 3;
  command(11706);
  EXPECT_EQ(instance()->case_count, 6);
  std::uint8_t bytes[8];
  // The new case takes row 3 and the old row 3 moves down to 4, so the fresh cell is read at the
  // current row.
  ASSERT_TRUE(window_seam::get_cell(1, 3, bytes));
  EXPECT_EQ(value(bytes), manager::fdm_sysmis) << "system-missing in the new case";
}

TEST_F(Commands, UndoPutsBackAValueTypedIntoACell) {
  open_data(3);
  const double old_value = 5, typed = 12.5;
  ASSERT_TRUE(window_seam::put_cell(2, 2, &old_value));
  instance()->current_column = 2;
  instance()->current_row = 2;
  std::uint8_t before[8];
  ASSERT_TRUE(window_seam::get_cell(2, 2, before));
  // Must run while the current cell is still column 2, row 2: the undo record remembers that
  // position along with the bytes.
  de_undo_set(kUndoCellValue, undo_data(before, 8));
  ASSERT_TRUE(window_seam::put_cell(2, 2, &typed));
  // Moves away on purpose, so the undo has to return to the saved cell and not write to whichever
  // cell is current.
  instance()->current_column = 1;
  instance()->current_row = 1;
  EXPECT_EQ(de_undo(), kUndoCellValue);
  EXPECT_EQ(instance()->current_column, 2);
  EXPECT_EQ(instance()->current_row, 2);
  std::uint8_t after[8];
  ASSERT_TRUE(window_seam::get_cell(2, 2, after));
  EXPECT_EQ(value(after), 5.0);
  EXPECT_EQ(sent(), (std::vector<std::string>{})) << "a batch of no lines ends at once";
  EXPECT_EQ(q().request, 0);
}

TEST_F(Commands, UndoOfAValueTypedPastTheVariablesDeletesThem) {
  open_data(3);
  instance()->current_column = 5;
  // Recorded while only A, B and C exist, so that the undo can tell that columns 4 and 5 came
  // afterwards.
  de_undo_set(kUndoCellValue, undo_data("\0\0\0\0\0\0\0\0", 8));
  // The commit made VAR00001 and VAR00002 for the value in column 5.
  add_variable("VAR00001", 4, 0);
  add_variable("VAR00002", 5, 0);
  command(10020);
  EXPECT_EQ(sent(), (std::vector<std::string>{"_DIC_MOD /DELETE 4 5.", "_CHECKPOINT."}));
  batch_done();
  command(10020);
  EXPECT_TRUE(sent().empty()) << "a second undo does nothing";
}

TEST_F(Commands, UndoPutsBackAColumnWidthAndAnEditText) {
  open_data(2);
  matrix::DataMatrix* d = matrix::the_matrix();
  ASSERT_EQ(matrix::dmm_set_column_width(d, 2, 8), 0);
  // The saved block holds the old width first, then its column: width 8 for column 2.
  const std::int32_t old_width[2] = {8, 2};
  de_undo_set(kUndoColumnWidth, undo_data(old_width, sizeof old_width));
  ASSERT_EQ(matrix::dmm_set_column_width(d, 2, 4), 0);
  EXPECT_EQ(de_undo(), kUndoColumnWidth);
  std::int32_t width = 0;
  ASSERT_EQ(matrix::dmm_column_width(d, 2, &width), 0);
  EXPECT_EQ(width, 8);
  struct Case {
    const char* previous;
    std::int16_t pending;
  } cases[] = {{"abc", 1}, {"", 0}};
  for (const Case& c : cases) {
    // Starts the flag at the opposite of the expected value, so an undo that left it alone would
    // fail.
    instance()->grid->entry_pending = static_cast<std::int16_t>(1 - c.pending);
    // The length counts the terminating null, so even the empty text is saved as a block of one
    // byte.
    de_undo_set(kUndoEditText, undo_data(c.previous, std::strlen(c.previous) + 1));
    EXPECT_EQ(de_undo(), kUndoEditText);
    char text[300] = {};
    uice_get_text(text);
    EXPECT_STREQ(text, c.previous);
    EXPECT_EQ(instance()->grid->entry_pending, c.pending) << c.previous;
  }
}

TEST_F(Commands, InsertVariablesMakesEveryColumnUpToTheCurrentOne) {
  open_data(2);
  for (const char* name : {"D", "E", "F", "G"}) add_variable(name, link_dict_count(1, 0) + 1, 0);
  ASSERT_EQ(instance()->variable_count, 7);
  instance()->current_column = 10;
  // Seven variables exist and column 10 is current, so 8, 9 and 10 must all be made; a variable
  // cannot stand beyond a gap.
  command(11705);
  EXPECT_EQ(sent(), (std::vector<std::string>{"_DIC_MOD /INSERT 8 VAR00001 0.", "_DIC_MOD /INSERT 9 VAR00002 0.",
                                              "_DIC_MOD /INSERT 10 VAR00003 0.", "_CHECKPOINT."}));
  batch_done();
  instance()->current_column = 2;
  // Column 2 already has a variable, so just one goes in before it. The default names carry on
  // from VAR00003 to VAR00004.
  command(11705);
  EXPECT_EQ(sent(), (std::vector<std::string>{"_DIC_MOD /INSERT 2 VAR00004 0.", "_CHECKPOINT."}));
  EXPECT_EQ(de_undo_kind(), kUndoInsertVariable);
}

TEST_F(Commands, SaveNeedsVariablesAndAName) {
  EXPECT_EQ(save_data(), 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("6000"), std::string::npos) << boxes()[0];
  add_variable("A", 1, 0);
  // A variable but no file name: the dialog opens and the result is still 1, since nothing has
  // been saved.
  EXPECT_EQ(save_data(), 1);
  EXPECT_EQ(dialog_calls(), (std::vector<std::vector<int32_t>>{{268, 0, 1, 0, 0, 168}}));
  EXPECT_TRUE(sent().empty());
  std::snprintf(instance()->file_name, sizeof instance()->file_name, "%s", "/data/it's.sav");
  EXPECT_EQ(save_data(), 0);
  EXPECT_EQ(sent(), (std::vector<std::string>{"SAVE OUTFILE='/data/it''s.sav' /COMPRESSED."}));
  // Save As asks for a name even though the file already has one, hence the second dialog call.
  save_data_as();
  EXPECT_EQ(dialog_calls().size(), 2u);
}

TEST_F(Commands, ALongNameIsSavedWholeOnShortLines) {
  std::string name;
  // Gives 173 characters with 25 apostrophes; doubled, they make 198, too long for one line of 80.
  for (int i = 0; i < 25; ++i) name += "dir'" + std::to_string(i) + "/";
  name += "file.sav";
  ASSERT_GT(name.size(), 170u);
  const std::string command = save_command(name.c_str());
  std::string joined;
  for (std::size_t at = 0; at < command.size();) {
    const std::size_t end = command.find('\n', at);
    const std::string line = command.substr(at, end - at);
    EXPECT_LE(line.size(), 80u) << line;
    // The outermost quotes delimit a line's piece. Doubled apostrophes inside it stay as they are,
    // so the joined pieces are compared with the doubled name.
    const std::size_t open = line.find('\''), close = line.rfind('\'');
    joined += line.substr(open + 1, close - open - 1);
    at = end + 1;
  }
  std::string doubled;
  for (char c : name) doubled += c == '\'' ? std::string("''") : std::string(1, c);
  EXPECT_EQ(joined, doubled);
  // The tail is 15 characters long, so finding it at size minus 15 means the command ends with it.
  EXPECT_EQ(command.rfind("' /COMPRESSED.\n"), command.size() - 15);
}

TEST_F(Commands, AnItemMadeDisabledWhenChosenDoesNotRun) {
  open_data(2);
  send(INTRADLOCK, word(LOCK_DICT));
  instance()->current_column = 4;
  send(INTRAINITMENU);  // the front end's, before the chosen item
  command(11705);
  EXPECT_TRUE(sent().empty()) << "Insert Variable needs the dictionary free";
  EXPECT_EQ(de_undo_kind(), 0);
  send(INTRADLOCK, word(UNLK_DICT));
  send(INTRAINITMENU);
  command(11705);
  // The name is still VAR00001: the refused command used up no default name.
  EXPECT_EQ(sent(), (std::vector<std::string>{"_DIC_MOD /INSERT 4 VAR00001 0.", "_CHECKPOINT."}));
}

TEST_F(Commands, CommandsWithoutAnActionDoNothing) {
  add_variable("A", 1, 0);
  // The list mixes 11704, which is on the menu bar, with tags that are not, such as 12345.
  for (std::int16_t tag : {269, 10004, 10008, 11704, 12345}) command(tag);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(dialog_calls().empty());
}

}  // namespace
}  // namespace zevo::grid
