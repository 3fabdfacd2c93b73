// The editor's data manager against the real engine in this process: the
// work file the engine wrote is read in place and never written, the
// editor's changes reach the engine through "_DEDATA." and the data supply
// (checked by the engine's own DUMP), the temporary case file has no name
// anyone could reach, and a compressed file of 70,001 cases is reached by
// the case index as its window says.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "dataeditor/editor_instance.h"
#include "dataeditor/matrix/data_matrix.h"
#include "dataeditor/manager/data_manager.h"
#include "frontend/editor/editor_front_end.h"
#include "frontend/editor/editor_resources.h"
#include "frontend/editor/editor_script.h"
#include "frontend/editor/editor_test_support.h"
#include "frontend/front_end_texts.h"
#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevolink/zevolink.h"
#include "zevo/frontend_link.h"

namespace zevo::editor {
namespace {

namespace fdm = grid::manager;

// The flush pushes out what is still buffered, and the rewind is needed because the stream's
// position stands after the last write. Reading leaves the position at the end again.
std::string contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string all;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) all.append(buffer, n);
  return all;
}

// Binary mode keeps the bytes as they are, so two readings can be compared exactly. A file that
// cannot be opened gives an empty string, and two such readings would compare equal, so a caller
// checks for empty first.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Names in the channel's private directory that start with PREFIX.
std::vector<std::string> temp_files(const std::string& prefix) {
  char dir[4096] = {};
  std::vector<std::string> names;
  // A directory that has no name yet or cannot be opened gives an empty list, the same answer as
  // when no name matches.
  if (link_temp_dir(dir, sizeof dir) <= 0) return names;
  if (DIR* d = opendir(dir)) {
    while (dirent* e = readdir(d))
      if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0) names.emplace_back(e->d_name);
    closedir(d);
  }
  return names;
}

// The front end with a hook that runs once, when the engine asks for a
// line and the editor's view holds at least NEEDED cases.
class HookedFrontEnd : public EditorFrontEnd {
 public:
  HookedFrontEnd(std::FILE* out, std::FILE* err, std::int64_t needed, std::function<void(fdm::DataView*)> hook)
      : EditorFrontEnd(nullptr, false, out, err), needed_(needed), hook_(std::move(hook)) {}
  std::int32_t get(std::int32_t type, std::span<std::uint8_t> buffer, std::int32_t& length,
                   std::int32_t& extra) override {
    if (type == IPCT_LINE && hook_) {
      fdm::DataView* view = grid::matrix::the_view();
      int status = 0;
      // std::exchange empties hook_ before the call, so a get that arrives while the hook is
      // running passes straight to the base class and the hook cannot run twice. Until the view
      // exists and holds enough cases, hook_ stays set and the next line request tries again.
      if (view && fdm::fdm_case_count(view, status) >= needed_) std::exchange(hook_, nullptr)(view);
    }
    // The hook has returned before the base class fetches the line, so the edits it made are in
    // place when the engine receives its next command.
    return EditorFrontEnd::get(type, buffer, length, extra);
  }
  // Tells that the hook was started, not that it reached its end: hook_ is emptied before the
  // call, and a failed ASSERT inside the hook returns early from the hook alone.
  bool hooked() const { return !hook_; }

 private:
  std::int64_t needed_;
  std::function<void(fdm::DataView*)> hook_;
};

class EditorDataTest : public HeadlessEditorTest {
 protected:
  // The script is attached and the window opened before the session starts. The script is a local
  // whose address the front end holds, so it has to live until run_session returns. A failed
  // ASSERT here leaves run, not the calling test.
  void run(HookedFrontEnd& fe, std::vector<std::string> lines) {
    Script script(fe, "test.zes", std::move(lines));
    fe.set_script(&script);
    ASSERT_TRUE(fe.open_window(640, 480));
    fe.run_session(nullptr, frontend::kFrontEndVersion, "zevo", frontend::front_end_texts());
    EXPECT_FALSE(script.failed());
  }
};

// The hook edits five cases in place, numbering cases and variables from 1. Starting from 1 2 3 4
// 5, case 2 becomes 20.5 and case 5 becomes 50.5; a case inserted at 3 takes 99 and moves the
// later ones down, which gives 1, 20.5, 99, 3, 4, 50.5. The DUMP that follows must print these
// six.
TEST_F(EditorDataTest, EditedCasesReachTheEngineThroughTheSupply) {
  std::string work_file, before;
  bool untouched = false, nameless = false;
  HookedFrontEnd fe(out_, err_, 5, [&](fdm::DataView* view) {
    std::int32_t x = 0;
    ASSERT_TRUE(link_variable_position(1, link_find_variable(1, "X"), &x));
    ASSERT_EQ(x, 1);
    ASSERT_TRUE(view->source);
    // The engine's work file, by the name its description gave.
    work_file = view->source->name();
    before = file_bytes(work_file);
    ASSERT_FALSE(before.empty());
    int status = 0;
    ASSERT_EQ(fdm::fdm_case_count(view, status), 5);
    const double a = 20.5, b = 50.5, c = 99;
    EXPECT_EQ(fdm::fdm_put(view, 2, 1, 8, &a), 0);
    EXPECT_EQ(fdm::fdm_put(view, 5, 1, 8, &b), 0);
    EXPECT_EQ(fdm::fdm_insert_case(view, 3), 0);
    EXPECT_EQ(fdm::fdm_put(view, 3, 1, 8, &c), 0);
    double got = 0;
    // The value put into case 5 is now found in case 6, because the insertion at 3 moved it.
    EXPECT_EQ(fdm::fdm_get(view, 6, 1, 8, &got), 0);
    EXPECT_EQ(got, 50.5);
    EXPECT_EQ(fdm::fdm_case_count(view, status), 6);
    // Both checks are made inside the hook, after the edits but before the engine gets another
    // line, so nothing but the editor's work lies between the two readings of the work file.
    nameless = temp_files("zevofdm").empty();
    untouched = file_bytes(work_file) == before;
  });
  run(fe, {"> SET COMPRESS ON.", "> DATA LIST FREE / X.", "> BEGIN DATA", "> 1 2 3 4 5", "> END DATA.",
           "> EXECUTE.", "> DUMP."});
  EXPECT_TRUE(fe.hooked());
  EXPECT_TRUE(untouched) << "the editor's edits leave the engine's work file as it was";
  EXPECT_TRUE(nameless) << "the temporary case file has no name in the private directory";
  const std::string all = contents(out_);
  const std::size_t sent = all.find("| sent 1: _DEDATA.\n");
  ASSERT_NE(sent, std::string::npos) << all;
  // The text found is 19 characters long with its newline, so a search from sent + 20 starts
  // beyond this occurrence and finds only a repeat.
  EXPECT_EQ(all.find("_DEDATA.", sent + 20), std::string::npos) << "queued once";
  const std::size_t dump = all.find("Dump of the current active file.", sent);
  ASSERT_NE(dump, std::string::npos) << all;
  std::size_t at = dump;
  for (const char* value : {"1.00", "20.50", "99.00", "3.00", "4.00", "50.50"}) {
    // The value is right-aligned in 16 columns, so "1.00" follows 12 blanks. Each search starts
    // just past the previous match, so the values must appear in this order and not merely
    // somewhere in the dump.
    char line[40];
    std::snprintf(line, sizeof line, "X%16s\n", value);
    at = all.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << all.substr(dump);
    ++at;
  }
  EXPECT_NE(all.find("total cases dumped -    6"), std::string::npos) << all.substr(dump);
  EXPECT_TRUE(temp_files("zevofdm").empty());
}

// N equals the case number, so the value read proves which case was reached.
TEST_F(EditorDataTest, TheCaseIndexWindowFollowsTheCasesRead) {
  bool checked = false;
  HookedFrontEnd fe(out_, err_, 70001, [&](fdm::DataView* view) {
    ASSERT_TRUE(view->source);
    ASSERT_TRUE(view->source->compressed());
    fdm::CaseIndex* index = view->source->index();
    EXPECT_EQ(index->step(), 16);
    fdm::CaseBuffer b;
    ASSERT_EQ(index->read_case(b, 1), 0);
    int status = 0;
    index->locate(70000, status);
    ASSERT_EQ(status, 0);
    // Windows of 16 cases start at 1, 17, 33 and so on. Case 70000 falls in the one after 4374
    // full windows: 4374 * 16 = 69984, hence 69985 to 70000, with 70000 its last case.
    EXPECT_EQ(index->window_first(), 69985);
    EXPECT_EQ(index->window_last(), 70000);
    ASSERT_EQ(index->read_case(b, 70000), 0);
    // Reading the last case of a window moves the index on to the next. Its end, 70016, is not cut
    // to the 70001 cases the file holds.
    EXPECT_EQ(index->window_first(), 70001);
    EXPECT_EQ(index->window_last(), 70016);
    double n = 0;
    std::memcpy(&n, b.memory.data(), 8);
    EXPECT_EQ(n, 70000);
    checked = true;
  });
  run(fe, {"> SET COMPRESS ON.", "> INPUT PROGRAM.", "> LOOP #I = 1 TO 70001.", "> COMPUTE N = #I.",
           "> END CASE.", "> END LOOP.", "> END FILE.", "> END INPUT PROGRAM.", "> EXECUTE.", "> SHOW N."});
  EXPECT_TRUE(checked);
}

// Kept outside the test because the observer is a plain function and cannot capture a test's
// locals.
std::vector<std::string> boxes;
void observe_box(const char* kind, const char*, const char* text) {
  boxes.push_back(std::string(kind) + ": " + (text ? text : ""));
}

// The hook only saves the description and writes the first half of the work file to a copy; the
// copy is opened after the session. B, variable 2, holds the case number, so a correct read
// returns the number asked for.
TEST_F(EditorDataTest, ATruncatedWorkFileReadsUpToTheDamage) {
  std::string copy;
  fdm::WorkFileDescription d;
  HookedFrontEnd fe(out_, err_, 200, [&](fdm::DataView* view) {
    ASSERT_TRUE(view->source && view->source->compressed());
    d = view->source->description();
    copy = ::testing::TempDir() + "zevo_truncated_work_file";
    const std::string bytes = file_bytes(d.name);
    // The temporary stream closes at the end of this statement, so the copy is complete before it
    // is opened for reading.
    std::ofstream(copy, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
  });
  run(fe, {"> SET COMPRESS ON.", "> INPUT PROGRAM.", "> LOOP #I = 1 TO 200.", "> COMPUTE A = #I / 3.",
           "> COMPUTE B = #I.", "> END CASE.", "> END LOOP.", "> END FILE.", "> END INPUT PROGRAM.",
           "> EXECUTE."});
  ASSERT_FALSE(copy.empty());
  boxes.clear();
  tk_set_box_observer(observe_box);
  // With 200 the description's count is taken at its word and the damage shows when a lost case is
  // read. With -1 the cases are counted from the file itself.
  for (std::int32_t count : {200, -1}) {
    d.name = copy;
    d.case_count = count;
    int status = 0;
    fdm::DataView* view = fdm::fdm_open(&d, status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(view->source);
    const std::int64_t cases = fdm::fdm_case_count(view, status);
    EXPECT_EQ(status, 0);
    double b = 0;
    ASSERT_EQ(fdm::fdm_get(view, 1, 2, 8, &b), 0);
    EXPECT_EQ(b, 1);
    ASSERT_EQ(fdm::fdm_get(view, 50, 2, 8, &b), 0);
    EXPECT_EQ(b, 50);
    if (count == 200) {
      EXPECT_EQ(cases, 200);
      EXPECT_EQ(fdm::fdm_get(view, 150, 2, 8, &b), fdm::kBadState) << "the damaged case";
      EXPECT_EQ(boxes.size(), 1u);
      // Case 1 was read without trouble above, but after the failure at case 150 even it is
      // refused, and no second box appears.
      EXPECT_EQ(fdm::fdm_get(view, 1, 2, 8, &b), fdm::kReadError) << "the view has failed";
      EXPECT_EQ(boxes.size(), 1u) << "the box once";
    } else {
      // Counted, the file holds the whole cases before the damage.
      EXPECT_GT(cases, 50);
      EXPECT_LT(cases, 200);
      ASSERT_EQ(fdm::fdm_get(view, cases, 2, 8, &b), 0);
      EXPECT_EQ(b, cases);
    }
    fdm::fdm_close(view);
  }
  tk_set_box_observer(nullptr);
  std::remove(copy.c_str());
}


// The hook waits for three cases, then reads the labels by the counts and positions in the
// variables' records. The longest label of X has 40 characters, against 3 and 12 for the others.
TEST_F(EditorDataTest, TheLabelExportsReadTheEnginesOwnLabelFile) {
  bool checked = false;
  HookedFrontEnd fe(out_, err_, 3, [&](fdm::DataView*) {
    namespace dm = grid::matrix;
    dm::VariableRecord x{}, y{};
    ASSERT_EQ(dm::dmm_fetch_record(link_find_variable(1, "X"), &x), 0);
    ASSERT_EQ(dm::dmm_fetch_record(link_find_variable(1, "Y"), &y), 0);
    ASSERT_EQ(x.label_count, 3);
    ASSERT_EQ(y.label_count, 2);
    std::FILE* f = LABOPEN();
    ASSERT_NE(f, nullptr) << dm::label_path();
    std::int16_t longest = 0;
    EXPECT_EQ(LABVLMAX(&f, x.label_count, x.label_position, &longest), 0);
    EXPECT_EQ(longest, 40);
    zevo_label_list* list = nullptr;
    // Y's second label starts 16 bytes after its first of 7 characters; a
    // record after one of 8 characters starts 24 bytes on.
    ASSERT_EQ(LABVLGET(&f, 1, y.label_position + 16, &list), 0);
    EXPECT_STREQ(list->entries[0].label, "eightchr");
    LABLFREE(list);
    // Asking for two labels from Y's first position returns both in file order, the second being
    // the one just read alone. Each list is freed before the pointer is used again.
    ASSERT_EQ(LABVLGET(&f, 2, y.label_position, &list), 0);
    EXPECT_STREQ(list->entries[0].label, "sevench");
    EXPECT_STREQ(list->entries[1].label, "eightchr");
    LABLFREE(list);
    ASSERT_EQ(LABVLGET(&f, 1, x.label_position, &list), 0);
    EXPECT_STREQ(list->entries[0].label, "abc");
    LABLFREE(list);
    LABCLOSE(f);
    checked = true;
  });
  // The labels are in the engine's file before its first data pass.
  run(fe, {"> INPUT PROGRAM.", "> LOOP #I = 1 TO 3.", "> COMPUTE X = #I.", "> COMPUTE Y = #I.", "> END CASE.",
           "> END LOOP.", "> END FILE.", "> END INPUT PROGRAM.",
           "> VALUE LABELS X 1 'abc' 2 'a label of forty characters, counted out' 3 'twelve chars'",
           ">   / Y 1 'sevench' 2 'eightchr'.",
           "> EXECUTE.", "> SHOW N."});
  // Without this flag the test would pass even if the hook had never run.
  EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace zevo::editor
