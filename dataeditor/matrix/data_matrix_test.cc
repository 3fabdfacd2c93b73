// The data matrix on a fixed-length work file of its own: the cell window
// and the data manager reads it spares, the variable table through the
// engine's dictionary events, attributes and type classes, conversions, the
// value-label file and its exports, default names, the command texts and
// the reporting wrappers.
#include "dataeditor/matrix/data_matrix.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevolink/zevolink.h"
#include "platform/zevomem/zevomem.h"
#include "zevo/conversion.h"

namespace zevo::grid::matrix {
namespace {

// Filled by observe and emptied in SetUp, so a test that counts boxes starts from none. Each entry
// is the kind of box, a blank and its text.
std::vector<std::string> boxes;
// A null text is stored as an empty one, because building a std::string from a null pointer is
// undefined.
void observe(const char* kind, const char*, const char* text) {
  boxes.push_back(std::string(kind) + " " + (text ? text : ""));
}

// The same value SetUp announces as system-missing, so an unreadable or cleared number can be
// compared with it exactly.
const double kSysmis = -DBL_MAX;

std::vector<std::uint8_t> bytes_of(const void* p, std::size_t n) {
  const auto* b = static_cast<const std::uint8_t*>(p);
  return {b, b + n};
}

// A width above 0 makes a string: report() then ignores type, print_width and decimals and writes
// type 1, the string's width and 0 decimals. The defaults describe a number shown as F8.2.
struct Variable {
  std::string name;
  int width = 0;  // 0 numeric
  std::uint8_t type = 5, print_width = 8, decimals = 2;
  std::int32_t label_count = 0, label_position = 0;  // 1-based position
};

// Each test gets one matrix, with an engine link, data manager and label path reset to their first
// state. Tests play the engine: they change the link's dictionary, then send the matching event to
// the matrix.
class MatrixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tk_start("headless"), 0);
    // The boxes checked later are made from these two strings: the first takes base plus result,
    // as in 3105, and the second is the one the "cannot go on" test looks for.
    tk_register_string(1880, "Data editor error %ld");
    tk_register_string(2529, "The data editor cannot go on.");
    tk_set_box_observer(observe);
    boxes.clear();
    // The link, the data manager and the matrix library hold state outside the fixture, so all
    // three are put back before a matrix exists. Otherwise one test's dictionary or label path
    // would reach the next.
    link::reset();
    manager::fdm_reset();
    dmm_reset_library();
    manager::set_conversions(OBOCV, OBICV);
    manager::set_dedata_queue([] {});
    // The window size is taken from DMB_SIZE when a matrix is created, so the variable must be
    // gone before the next line. The window tests count on 8000 bytes.
    unsetenv("DMB_SIZE");
    ASSERT_EQ(dmm_create(nullptr, &d_, nullptr, nullptr), 0);
    // Order is system-missing, highest, lowest. The lowest value is the next double above
    // -DBL_MAX, which keeps it distinct from system-missing.
    const double machine[3] = {kSysmis, DBL_MAX, std::nextafter(-DBL_MAX, 0.0)};
    send(INTRAPRINI, bytes_of(machine, 24));
  }
  void TearDown() override {
    // The matrix goes first, while the data manager and the toolkit it was made with are still up.
    // Only then are the work files removed and the rest reset.
    dmm_destroy(d_);
    for (const std::string& f : files_) std::remove(f.c_str());
    tk_set_box_observer(nullptr);
    link::reset();
    manager::fdm_reset();
    tk_stop();
  }

  // The payload is kept in data_ and not in a local, because the matrix may write into it:
  // open_cases reads the case count back from there after the call. The next send replaces it.
  int send(int number, std::vector<std::uint8_t> data = {}) {
    data_ = std::move(data);
    IntraEvent ev;
    ev.number = static_cast<std::int16_t>(number);
    // An empty payload is sent as a null pointer with size 0.
    ev.data = data_.empty() ? nullptr : data_.data();
    ev.data_size = static_cast<std::int32_t>(data_.size());
    return dmm_event(d_, ev);
  }
  static std::vector<std::uint8_t> numbered(std::int32_t n, int dict = 1) {
    std::vector<std::uint8_t> e(5, 0);
    e[0] = static_cast<std::uint8_t>(dict);
    // The number starts at byte 1, right after the dictionary byte, so it is unaligned and has to
    // be copied bytewise.
    std::memcpy(e.data() + 1, &n, 4);
    return e;
  }
  // Payload of a deletion: the dictionary byte, then the first and last variable as 32-bit numbers
  // at bytes 1 and 5, both ends included.
  static std::vector<std::uint8_t> range(std::int32_t f, std::int32_t l) {
    std::vector<std::uint8_t> e(9, 0);
    e[0] = 1;
    std::memcpy(e.data() + 1, &f, 4);
    std::memcpy(e.data() + 5, &l, 4);
    return e;
  }
  // The engine's dictionary report of V at word POSITION.
  static std::vector<std::uint8_t> report(const Variable& v, std::int32_t position) {
    // Offsets used here: name at 1, string width at 10, position at 12, print format at 16 to 18,
    // write format at 19 to 21, label count at 47, label position at 51. MissingValueTexts fills
    // the missing code at 22 and its three values from 23, which end just before the label count.
    std::vector<std::uint8_t> p(57, 0);
    p[0] = 1;
    // At most 8 characters are copied and the buffer is zeroed, so a shorter name is followed by
    // zero bytes.
    std::memcpy(&p[1], v.name.data(), std::min<std::size_t>(v.name.size(), 8));
    p[10] = static_cast<std::uint8_t>(v.width);
    std::memcpy(&p[12], &position, 4);
    const std::uint8_t type = v.width > 0 ? 1 : v.type;
    const std::uint8_t w = v.width > 0 ? static_cast<std::uint8_t>(v.width) : v.print_width;
    const std::uint8_t dec = v.width > 0 ? 0 : v.decimals;
    p[16] = p[19] = type;
    p[17] = p[20] = w;
    p[18] = p[21] = dec;
    std::memcpy(&p[47], &v.label_count, 4);
    std::memcpy(&p[51], &v.label_position, 4);
    return p;
  }
  // A case is laid out in 8-byte words, so strings round up: width 4 takes 1 word, 20 takes 3 and
  // 255 takes 32. A number takes 1.
  static int words(const Variable& v) { return v.width > 0 ? (v.width + 7) / 8 : 1; }

  // Variables VS in the dictionary, one INTRADICADD each.
  void define(const std::vector<Variable>& vs) {
    // Positions count words from 1. After a 20-character string at position 1 the next variable
    // stands at 1 + 3 = 4.
    std::int32_t position = 1;
    for (std::size_t i = 0; i < vs.size(); ++i) {
      const auto p = report(vs[i], position);
      // The record goes into the channel before the event is sent, because the event carries only
      // the variable's number and the matrix has to look the rest up.
      link::dictionary_record(1, p.data(), p.size(), false);
      send(INTRADICADD, numbered(static_cast<std::int32_t>(i + 1)));
      position += words(vs[i]);
    }
    // open_cases lays out its file from vars_, so define must run first.
    vars_ = vs;
  }
  // A work file of CASES cases whose number V in case K is K * 100 + V and
  // whose strings hold "K:V" blank-padded; opened with INTRADEACT.
  void open_cases(std::int32_t cases) {
    // Words in one case, the sum over all variables. The activation event passes it on as the
    // length of a case.
    std::int32_t w = 0;
    for (const Variable& v : vars_) w += words(v);
    std::vector<std::uint8_t> all;
    for (std::int32_t k = 1; k <= cases; ++k) {
      for (std::size_t i = 0; i < vars_.size(); ++i) {
        if (vars_[i].width > 0) {
          std::string s = std::to_string(k) + ":" + std::to_string(i + 1);
          // The file stores whole words, so a 4-character string is padded to 8 bytes and one of
          // 255 to 256.
          s.resize(static_cast<std::size_t>(words(vars_[i]) * 8), ' ');
          all.insert(all.end(), s.begin(), s.end());
        } else {
          // Each cell has a value of its own that names its place: case 7 of variable 3 holds 703,
          // so a read from the wrong row or column shows at once.
          const double x = k * 100.0 + static_cast<double>(i + 1);
          const auto b = bytes_of(&x, 8);
          all.insert(all.end(), b.begin(), b.end());
        }
      }
    }
    // The process number and the count of files so far keep names apart, both between parallel
    // runs and between two work files of one test.
    const std::string path = ::testing::TempDir() + "matrix_work_" + std::to_string(getpid()) + "_" +
                             std::to_string(files_.size());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(all.data(), 1, all.size(), f);
    std::fclose(f);
    // TearDown deletes what is listed here, and the damage tests reach the newest work file as
    // files_.back().
    files_.push_back(path);
    std::vector<std::uint8_t> e(29 + path.size(), 0);
    // Seven 32-bit fields fill bytes 0 to 27: words per case at 4, case count at 12, path length
    // at 24. Byte 28 stays zero and the path follows from 29 without a terminator.
    const std::int32_t fields[7] = {0, w, 0, cases, 0, 0, static_cast<std::int32_t>(path.size())};
    std::memcpy(e.data(), fields, sizeof fields);
    std::memcpy(e.data() + 29, path.data(), path.size());
    ASSERT_EQ(send(INTRADEACT, e), 0);
    // send() left the payload in data_, so byte 12 now shows the case count as the matrix left it.
    std::int32_t written = 0;
    std::memcpy(&written, data_.data() + 12, 4);
    EXPECT_EQ(written, cases) << "the case count goes back into the event";
  }
  // The matrix answers with a pointer into its shared text buffer, which the next text call
  // overwrites. Returning a std::string copies the text, so two results can be compared. The
  // refill argument is 1, so a miss also loads the cell window.
  std::string text(std::int32_t v, std::int32_t k, bool labels = false) {
    const char* t = nullptr;
    EXPECT_EQ(dmm_cell_text(d_, v, k, 1, labels ? 1 : 0, &t), 0);
    return t;
  }
  // Like text(), but for the form offered for editing: 102 comes back as "102", not "102.00".
  std::string edit(std::int32_t v, std::int32_t k) {
    const char* t = nullptr;
    EXPECT_EQ(dmm_edit_text(d_, v, k, 1, &t), 0);
    return t;
  }
  std::int32_t width_of(std::int32_t v) {
    std::int32_t w = 0;
    dmm_column_width(d_, v, &w);
    return w;
  }
  // numbers(3) gives N1, N2 and N3, all with the F8.2 defaults.
  static std::vector<Variable> numbers(int n, const char* stem = "N") {
    std::vector<Variable> vs;
    for (int i = 1; i <= n; ++i) vs.push_back({std::string(stem) + std::to_string(i)});
    return vs;
  }

  DataMatrix* d_ = nullptr;
  std::vector<Variable> vars_;
  std::vector<std::uint8_t> data_;
  std::vector<std::string> files_;
};

// ---- the cell window ---------------------------------------------------------

TEST_F(MatrixTest, AVisibleCellReadTwiceAsksTheDataManagerOnce) {
  define(numbers(5));
  open_cases(100);
  // The visible block decides what a refill loads: here 5 variables by 20 cases, 800 bytes, which
  // fits the 8000-byte window whole.
  dmm_set_view(d_, 1, 5, 1, 20);
  // The counter is never reset by the reads themselves, so a test zeroes it just before the part
  // it measures.
  manager_reads() = 0;
  EXPECT_EQ(text(1, 7), "701.00");
  const std::int64_t first = manager_reads();
  // The missed cell is read once by itself and again as part of the block: 1 + 100 = 101 reads.
  EXPECT_EQ(first, 1 + 5 * 20) << "the cell, then the window over the visible rows";
  EXPECT_EQ(text(1, 7), "701.00");
  EXPECT_EQ(text(3, 7), "703.00");
  EXPECT_EQ(text(5, 20), "2005.00");
  // Edit texts come from the same window as display texts, so this cell costs no read either.
  EXPECT_EQ(edit(2, 1), "102");
  EXPECT_EQ(manager_reads(), first) << "the visible block is served from the window";
}

TEST_F(MatrixTest, ScrollingOneRowFetchesOneRow) {
  define(numbers(5));
  open_cases(100);
  dmm_set_view(d_, 1, 5, 1, 20);
  EXPECT_EQ(text(1, 1), "101.00");
  const struct {
    // Each step names the new top row and the one row that was not visible before. Going from 1-20
    // to 2-21 brings in row 21 at the bottom; going back from 3-22 to 2-21 brings in row 2 at the
    // top. Both directions are covered.
    std::int32_t top, fresh;
  } steps[] = {{2, 21}, {3, 22}, {2, 2}, {1, 1}};
  for (const auto& s : steps) {
    dmm_set_view(d_, 1, 5, s.top, s.top + 19);
    manager_reads() = 0;
    EXPECT_EQ(text(1, s.fresh), std::to_string(s.fresh * 100 + 1) + ".00");
    EXPECT_EQ(manager_reads(), 1 + 5) << "the cell, then one row of five variables";
    EXPECT_EQ(d_->window_first_case, s.top);
    EXPECT_EQ(d_->window_last_case, s.top + 19);
    // With the counter at zero again, reading all 20 visible rows shows that the 19 kept rows hold
    // the right cases and need no new read.
    manager_reads() = 0;
    for (std::int32_t k = s.top; k <= s.top + 19; ++k)
      EXPECT_EQ(text(4, k), std::to_string(k * 100 + 4) + ".00");
    EXPECT_EQ(manager_reads(), 0) << "the kept rows moved inside the window";
  }
}

TEST_F(MatrixTest, TheWindowHoldsAsManyColumnsAsItsSizeAllows) {
  define(numbers(30));
  open_cases(100);
  dmm_set_view(d_, 1, 30, 1, 40);
  EXPECT_EQ(text(1, 1), "101.00");
  EXPECT_EQ(d_->window_first_variable, 1);
  // One column takes 40 x 8 = 320 bytes, and 8000 / 320 = 25, so variables 26 to 30 stay outside.
  EXPECT_EQ(d_->window_last_variable, 25) << "40 rows of 8 bytes: 25 columns in 8000 bytes";
  EXPECT_EQ(text(30, 1), "130.00");
  EXPECT_EQ(d_->window_first_variable, 30);
  // The window is started afresh at variable 30, the last one visible, so it holds a single column
  // although 25 would fit.
  EXPECT_EQ(d_->window_last_variable, 30) << "a read past the window starts it there";
  EXPECT_EQ(text(29, 40), "4029.00");
  // Reading variable 29 fills the window backwards from there: 25 columns ending at 29 begin at 29
  // - 24 = 5. Variable 30 drops out again.
  EXPECT_EQ(d_->window_first_variable, 5);
  EXPECT_EQ(d_->window_last_variable, 29) << "a read before the window extends it to the left";
}

TEST_F(MatrixTest, AColumnOfWidth255DoesNotFitTheWindowAndItsReadsReportOne) {
  std::vector<Variable> vs = numbers(1);
  // The string alone needs 40 x 255 = 10200 bytes for the visible rows, more than the whole
  // window, whatever else is shown.
  vs.push_back({"LONG", 255});
  define(vs);
  open_cases(50);
  dmm_set_view(d_, 1, 2, 1, 40);
  std::int32_t length = 0;
  // A result of 1 concerns the refill only. The cell itself is already in the value buffer, so
  // callers must not treat this code as a failed read; dmm_cell_text returns 0 for the same cell.
  EXPECT_EQ(dmm_read_cell(d_, 2, 3, 1, &length), kNotFitting) << "40 x 255 bytes exceed 8000";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(value_buffer()), 3), "3:2") << "the value was read";
  EXPECT_EQ(d_->window_first_variable, 0) << "the window stays as it was";
  EXPECT_EQ(text(2, 3), "3:2") << "the display text of the cell is still there";
  // The number's column takes 40 x 8 = 320 bytes and fits, so the same view gives 0 here.
  EXPECT_EQ(dmm_read_cell(d_, 1, 3, 1, &length), 0);
  EXPECT_EQ(length, 8);
}

TEST_F(MatrixTest, TheWindowSizeComesFromDmbSizeWithinItsLimits) {
  // Both limits are tested on each side: 256 and 1048576 are taken, 255 and 1048577 fall back to
  // 8000. A leading blank and a plus sign are accepted; a negative value or a word is not.
  const struct {
    const char* value;
    std::int32_t size;
  } cases[] = {{nullptr, 8000}, {"16000", 16000}, {" +300", 300},      {"256", 256},
               {"255", 8000},   {"0", 8000},      {"-16000", 8000},    {"1048576", 1048576},
               {"1048577", 8000}, {"70000", 70000}, {"lots", 8000}};
  for (const auto& c : cases) {
    if (c.value)
      setenv("DMB_SIZE", c.value, 1);
    else
      unsetenv("DMB_SIZE");
    // The size is fixed at creation, so each value needs a new matrix. The fixture's own matrix
    // keeps the size it had.
    DataMatrix* m = nullptr;
    ASSERT_EQ(dmm_create(nullptr, &m, nullptr, nullptr), 0);
    EXPECT_EQ(m->window_size, c.size) << (c.value ? c.value : "unset");
    dmm_destroy(m);
  }
  unsetenv("DMB_SIZE");
}

TEST_F(MatrixTest, CellTextsOutOfRangeAreEmptyAndUnreadableCellsShowADot) {
  define(numbers(2));
  open_cases(3);
  // text() also checks for result 0, so a cell outside the data is an empty text and not an error
  // for the caller.
  EXPECT_EQ(text(1, 0), "");
  EXPECT_EQ(text(3, 1), "");
  EXPECT_EQ(text(1, 4), "");
  EXPECT_EQ(edit(1, 4), "");
  std::int32_t length = 0;
  // The plain read, unlike the text calls, does report the range: case 4 of 3 gives 103.
  EXPECT_EQ(dmm_read_cell(d_, 1, 4, 0, &length), kReadRange);
  // A dictionary record the channel lacks: the cell shows "." and the
  // column its fixed answers.
  send(INTRADICADD, numbered(3));
  // The event alone raised the variable count to 3, so the cell is now in range, but with no
  // record there is no format to show it by.
  EXPECT_EQ(text(3, 1), ".");
  const char* name = nullptr;
  EXPECT_EQ(dmm_name(d_, 3, &name), 0);
  EXPECT_STREQ(name, "var");
  EXPECT_EQ(width_of(3), 8);
}

TEST_F(MatrixTest, ACellThatCannotBeReadShowsADotAndTheDataStays) {
  define(numbers(2));
  open_cases(400);
  dmm_set_view(d_, 1, 2, 1, 3);
  EXPECT_EQ(text(2, 1), "102.00");
  // The work file loses its cases under the view: cells outside the window
  // cannot be read.
  std::fclose(std::fopen(files_.back().c_str(), "wb"));
  // Zero in all four bounds marks the window as empty. Without this, cells already copied could be
  // served although the file is now cut to nothing.
  d_->window_first_variable = d_->window_last_variable = d_->window_first_case = d_->window_last_case = 0;
  // Answers are queued beforehand because a read error may ask the user what to do. 2 answers
  // Fail, which ends the attempt.
  for (int i = 0; i < 4; ++i) tk_queue_ask(2);
  EXPECT_EQ(text(1, 300), ".");
  EXPECT_EQ(edit(1, 300), "");
  EXPECT_LE(boxes.size(), 1u) << "the data manager says so once";
  const void* value = nullptr;
  std::int32_t length = 0;
  // The value call returns 0 even though the read failed and delivers a substitute of the proper
  // length, so a caller cannot tell from the result that the cell was unreadable.
  EXPECT_EQ(dmm_cell_value(d_, 1, 300, &value, &length), 0);
  EXPECT_EQ(length, 8);
  double x = 0;
  std::memcpy(&x, value, 8);
  EXPECT_EQ(x, kSysmis) << "an unreadable number reads as system-missing";
}

TEST_F(MatrixTest, StoringTypedTextFollowsItsMode) {
  std::vector<Variable> vs = numbers(1);
  vs.push_back({"S", 4});
  define(vs);
  open_cases(3);
  EXPECT_EQ(dmm_set_cell_text(d_, 1, 2, 1, "12.5"), 0);
  EXPECT_EQ(text(1, 2), "12.50");
  EXPECT_NE(dmm_set_cell_text(d_, 1, 2, 1, "1x"), 0);
  EXPECT_EQ(text(1, 2), "12.50") << "mode 1 stores only a valid conversion";
  // The result still tells of the failed conversion although something was stored: the
  // system-missing value, shown as a dot.
  EXPECT_NE(dmm_set_cell_text(d_, 1, 2, 2, "1x"), 0);
  EXPECT_EQ(text(1, 2), ".") << "mode 2 stores what the conversion gave";
  EXPECT_EQ(dmm_set_cell_text(d_, 1, 3, 0, "7"), 0);
  EXPECT_EQ(text(1, 3), "301.00") << "mode 0 only converts";
  // The typed "7" plays no part in mode 3; the cell becomes system-missing.
  EXPECT_EQ(dmm_set_cell_text(d_, 1, 3, 3, "7"), 0);
  EXPECT_EQ(text(1, 3), ".") << "mode 3 clears";
  EXPECT_EQ(dmm_set_cell_text(d_, 2, 1, 1, ""), 0);
  // An empty text for a string of width 4 becomes four blanks. The converted value is left in the
  // shared value buffer, without a terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(value_buffer()), 4), "    ");
  EXPECT_EQ(dmm_set_cell_text(d_, 2, 1, 1, "  ab"), 0);
  EXPECT_EQ(text(2, 1), "  ab") << "leading blanks of a string are shown";
  // Only cases 1 to 3 and variables 1 and 2 exist. A store beyond them is refused with 102, where
  // a read would give 103.
  EXPECT_EQ(dmm_set_cell_text(d_, 2, 4, 1, "x"), kStoreRange);
  EXPECT_EQ(dmm_set_cell_text(d_, 3, 1, 1, "x"), kStoreRange);
}

TEST_F(MatrixTest, AStoredCellIsSeenThroughTheWindow) {
  define(numbers(3));
  open_cases(30);
  dmm_set_view(d_, 1, 3, 1, 10);
  EXPECT_EQ(text(2, 5), "502.00");
  EXPECT_EQ(dmm_set_cell_text(d_, 2, 5, 1, "-1"), 0);
  // The counter is reset after the store, so the next two lines show that the store also updated
  // the window's copy and the new value needs no read.
  manager_reads() = 0;
  EXPECT_EQ(text(2, 5), "-1.00");
  EXPECT_EQ(manager_reads(), 0);
  // Inserting a case before the window renumbers what it holds.
  ASSERT_EQ(dmm_insert_case(d_, 1), 0);
  EXPECT_EQ(d_->case_count, 31);
  EXPECT_EQ(d_->window_first_case, 0) << "emptied";
  // The cell stored in case 5 is now in case 6, since the new case took number 1.
  EXPECT_EQ(text(2, 6), "-1.00");
  // The inserted case starts with system-missing numbers.
  EXPECT_EQ(text(2, 1), ".");
  ASSERT_EQ(dmm_delete_cases(d_, 1, 2), 0);
  // 31 cases less the 2 deleted leave 29, and the stored cell moves from case 6 to case 4.
  EXPECT_EQ(d_->case_count, 29);
  EXPECT_EQ(text(2, 4), "-1.00");
}

TEST_F(MatrixTest, ValuesMoveBetweenNumbersAndStrings) {
  std::vector<Variable> vs = numbers(1);
  vs.push_back({"S", 8});
  vs.push_back({"T", 2});
  define(vs);
  open_cases(2);
  // Copies of the three dictionary records serve as sources: dmm_set_cell_from needs the source's
  // width and format to interpret the bytes it is given. The record in text6 is that of S, width
  // 8.
  VariableRecord number{}, text6{}, text2{};
  ASSERT_EQ(dmm_fetch_record(1, &number), 0);
  ASSERT_EQ(dmm_fetch_record(2, &text6), 0);
  ASSERT_EQ(dmm_fetch_record(3, &text2), 0);
  const double x = 12.5;
  EXPECT_EQ(dmm_set_cell_from(d_, 2, 1, &number, 1, &x), 0);
  EXPECT_EQ(text(2, 1), "   12.50") << "formatted by the source's print format";
  EXPECT_EQ(dmm_set_cell_from(d_, 3, 1, &text6, 1, "abcdefgh"), 0);
  // The 8-character source is cut to the target's 2 characters.
  EXPECT_EQ(text(3, 1), "ab");
  // Only two bytes are passed, matching the source's width of 2; the target's other six places
  // become blanks.
  EXPECT_EQ(dmm_set_cell_from(d_, 2, 2, &text2, 1, "zz"), 0);
  EXPECT_EQ(text(2, 2), "zz") << "a narrower source is blank-padded";
  // A string going into a number is read as typed text, and the trailing blanks do no harm.
  EXPECT_EQ(dmm_set_cell_from(d_, 1, 2, &text6, 1, "42      "), 0);
  EXPECT_EQ(text(1, 2), "42.00");
  EXPECT_EQ(dmm_set_cell_from(d_, 1, 2, &number, 1, &x), 0);
  EXPECT_EQ(text(1, 2), "12.50");
}

// ---- the variable table and the dictionary events --------------------------------

TEST_F(MatrixTest, DeletingVariablesTwoToFourOfTenKeepsTheWidthsWithTheirVariables) {
  define(numbers(10));
  // Each variable's width equals its number, so the widths read back later tell which variable
  // they came from.
  for (std::int32_t v = 1; v <= 10; ++v) dmm_set_column_width(d_, v, static_cast<std::int16_t>(v));
  // The channel loses the variables first and the event follows, the same order as in define():
  // whatever the matrix reads afterwards must already be the new state.
  link::dictionary_delete(1, 2, 4);
  send(INTRADICDEL, range(2, 4));
  EXPECT_EQ(d_->variable_count, 7);
  EXPECT_EQ(d_->entries_in_use, 7);
  // Variables 5 to 10 become 2 to 7, and their table entries must move down by three with them.
  const std::int32_t expected[] = {1, 5, 6, 7, 8, 9, 10};
  for (std::int32_t v = 1; v <= 7; ++v) EXPECT_EQ(width_of(v), expected[v - 1]) << v;
  const char* name = nullptr;
  dmm_name(d_, 2, &name);
  EXPECT_STREQ(name, "N5");
}

TEST_F(MatrixTest, AVariableInsertedAtOneMovesEveryWidthOnePlaceRight) {
  define(numbers(12));
  open_cases(20);
  for (std::int32_t v = 1; v <= 12; ++v) dmm_set_column_width(d_, v, static_cast<std::int16_t>(20 + v));
  dmm_set_alignment(d_, 3, 2);
  dmm_set_view(d_, 10, 12, 1, 10);
  EXPECT_EQ(text(10, 1), "110.00");
  // The window begins far to the right of the place of insertion. It still has to be emptied,
  // because the column it calls 10 becomes variable 11.
  ASSERT_EQ(d_->window_first_variable, 10);
  // The engine's new first variable: the channel's records move up.
  std::vector<Variable> vs = {{"NEW"}};
  for (const Variable& v : numbers(12)) vs.push_back(v);
  link::dictionary_void(1);
  // All variables are numbers of one word, so the position simply goes up by one. The whole
  // dictionary is written again to put NEW in front.
  std::int32_t position = 1;
  for (const Variable& v : vs) {
    const auto p = report(v, position++);
    link::dictionary_record(1, p.data(), p.size(), false);
  }
  send(INTRADICADD, numbered(1));
  EXPECT_EQ(d_->variable_count, 13);
  EXPECT_EQ(d_->window_first_variable, 0) << "emptied though the window starts at variable 10";
  EXPECT_EQ(width_of(1), 8) << "the new variable's own width";
  // Variable v was v - 1 before, so its width is 20 + (v - 1): variable 2 has 21 and variable 13
  // has 32.
  for (std::int32_t v = 2; v <= 13; ++v) EXPECT_EQ(width_of(v), 20 + v - 1) << v;
  std::int32_t a = -1;
  dmm_alignment(d_, 4, &a);
  // The centring set on variable 3 has moved to 4 with its width.
  EXPECT_EQ(a, 2);
}

TEST_F(MatrixTest, AReplacedVariableKeepsTheWindowOnlyWhenItsWidthStays) {
  std::vector<Variable> vs = numbers(2);
  vs.push_back({"S", 8});
  vs.push_back({"N4"});
  define(vs);
  open_cases(10);
  dmm_set_view(d_, 1, 4, 1, 10);
  EXPECT_EQ(text(1, 1), "101.00");
  ASSERT_EQ(d_->window_last_variable, 4);
  // Same width, new print format.
  Variable s = vs[2];
  s.name = "S2";
  auto p = report(s, 3);
  // The last argument is true here, where define() passes false: this record takes the place of an
  // existing one.
  link::dictionary_record(1, p.data(), p.size(), true);
  send(INTRADICREP, numbered(3));
  EXPECT_EQ(d_->window_last_variable, 4) << "kept";
  // With the width unchanged, the words of later variables stay where they are, so their cached
  // records remain right.
  EXPECT_NE(d_->table[4].record, nullptr) << "later variables keep their records";
  const char* name = nullptr;
  dmm_name(d_, 3, &name);
  // The new name shows that the replaced variable's own record was read again and not served from
  // the table.
  EXPECT_STREQ(name, "S2");
  // Another width.
  s.width = 3;
  p = report(s, 3);
  link::dictionary_record(1, p.data(), p.size(), true);
  send(INTRADICREP, numbered(3));
  EXPECT_EQ(d_->window_first_variable, 0) << "emptied";
  // Widths 8 and 3 both take one word, so N4 has not really moved. The matrix goes by the change
  // of width and drops the later records anyway; they are read again when next needed.
  EXPECT_EQ(d_->table[4].record, nullptr) << "the records of variables 3 onward are forgotten";
}

TEST_F(MatrixTest, EventsOfAnotherDictionaryChangeNothing) {
  define(numbers(3));
  // The first byte names the dictionary. The matrix models dictionary 1 only and ignores events
  // for others.
  send(INTRADICVOID, {2});
  EXPECT_EQ(d_->variable_count, 3);
  send(INTRADICADD, numbered(1, 2));
  EXPECT_EQ(d_->variable_count, 3);
  send(INTRADICVOID, {1});
  EXPECT_EQ(d_->variable_count, 0);
  EXPECT_EQ(d_->entries_in_use, 0);
}

TEST_F(MatrixTest, TheVariableTableGrowsPastAThousandEntries) {
  link::dictionary_void(1);
  // No records are put in the channel, so only the events drive the table's growth: counting and
  // making room must not depend on a record.
  for (std::int32_t v = 1; v <= 2100; ++v) send(INTRADICADD, numbered(v));
  EXPECT_EQ(d_->variable_count, 2100);
  EXPECT_EQ(d_->entries_in_use, 2100);
  // Entry 0 belongs to no variable, so 2100 variables need 2101 places. Capacity is ahead of need,
  // and a variable added does not always mean a larger table.
  EXPECT_EQ(d_->table_capacity, 3000);
  // A column width lives in the table entry and can be set even though variable 2050 has no
  // record.
  dmm_set_column_width(d_, 2050, 33);
  EXPECT_EQ(width_of(2050), 33);
}

TEST_F(MatrixTest, TheMachineValuesAreSystemMissingHighestLowestInThatOrder) {
  // These differ from what SetUp announced, so the checks can only pass if the new values were
  // taken over, each in its proper place.
  const double machine[3] = {-1e300, 7e307, -7e307};
  send(INTRAPRINI, bytes_of(machine, 24));
  EXPECT_EQ(sysmis_value(), -1e300);
  EXPECT_EQ(highest_value(), 7e307);
  EXPECT_EQ(lowest_value(), -7e307);
  char out[64] = {};
  const double hi = 7e307, lo = -7e307;
  // The highest and lowest values are found by comparison with the announced ones and written as
  // words; a width of 0 says the value is a number.
  dmm_command_value(0, &hi, out);
  EXPECT_STREQ(out, "HI");
  dmm_command_value(0, &lo, out);
  EXPECT_STREQ(out, "LO");
  dmm_missing_text(&lo, 0, 5, 8, 2, out);
  EXPECT_STREQ(out, "LO");
}

TEST_F(MatrixTest, EventRecordsOfAnyShapeLeaveAWorkingMatrix) {
  define(numbers(3));
  open_cases(5);
  // The seed is fixed, so every run sends the same 3000 events and a failure can be repeated.
  std::uint64_t state = 88172645463325252ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int round = 0; round < 3000; ++round) {
    // Event numbers run from 10 to 75, those the matrix handles and those it does not.
    const int number = static_cast<int>(10 + next() % 66);
    if (number == INTRADEOPN) continue;  // the supply asks the engine
    // From 0 to 39 bytes, so many payloads end before the fields their event would have. The
    // matrix must go by data_size.
    std::vector<std::uint8_t> payload(next() % 40);
    for (auto& b : payload) b = static_cast<std::uint8_t>(next());
    // About half of the payloads name dictionary 1; with a purely random first byte nearly all
    // dictionary events would be ignored and little would be tested.
    if (!payload.empty() && next() % 2) payload[0] = 1;  // dictionary 1
    send(number, payload);
  }
  // The matrix still follows a fresh dictionary and working file.
  const double machine[3] = {kSysmis, DBL_MAX, std::nextafter(-DBL_MAX, 0.0)};
  // Random events may have replaced the machine values, so they are announced again before
  // anything is read.
  send(INTRAPRINI, bytes_of(machine, 24));
  link::dictionary_void(1);
  send(INTRADICVOID, {1});
  define(numbers(2));
  open_cases(4);
  EXPECT_EQ(d_->variable_count, 2);
  EXPECT_EQ(text(2, 4), "402.00");
}

// ---- attributes ----------------------------------------------------------------

TEST_F(MatrixTest, ColumnWidthsAndAlignmentsFollowTheVariables) {
  // Strings of 20 and 30, a number with an 8-character name, and a number of print width 3 without
  // decimals.
  define({{"S", 20}, {"A", 30}, {"LONGNAM8"}, {"X", 0, 5, 3, 0}});
  const struct {
    // Strings stand left and their columns stop at 16 characters; numbers stand right. Variables 5
    // and 0 are outside the dictionary and get the default record's 8 and right.
    std::int32_t v, width, alignment;
  } cases[] = {{1, 16, 0}, {2, 16, 0}, {3, 8, 1}, {4, 3, 1}, {5, 8, 1}, {0, 8, 1}};
  for (const auto& c : cases) {
    std::int32_t a = -1;
    dmm_alignment(d_, c.v, &a);
    EXPECT_EQ(width_of(c.v), c.width) << c.v;
    EXPECT_EQ(a, c.alignment) << c.v;
  }
  dmm_set_column_width(d_, 5, 40);
  EXPECT_EQ(width_of(5), 8) << "beyond the last variable nothing is set";
  std::int32_t shown = 0;
  dmm_display_width(d_, 1, &shown);
  // The display width is that of the value itself and is not held to 16 as the column is.
  EXPECT_EQ(shown, 20);
}

TEST_F(MatrixTest, TypeClassesOfFormats) {
  const struct {
    std::uint8_t type, width, decimals;
    // The subclass can depend on width or decimals: type 20 gives 0 at width 11 and 1 at width 9.
    // At width 10 no subclass matches and the answer is -1.
    std::int32_t cls, sub;
  } cases[] = {{20, 11, 0, 4, 0}, {20, 9, 0, 4, 1},  {20, 10, 0, 4, -1}, {4, 9, 2, 5, 5},   {4, 9, 0, 5, -1},
               {31, 8, 2, 8, 31}, {5, 8, 2, 0, 0},   {3, 9, 2, 1, 0},    {32, 9, 2, 2, 0},  {17, 10, 3, 3, 0},
               {35, 8, 2, 6, 2},  {22, 20, 0, 4, 15}, {38, 8, 0, 4, 5},   {27, 3, 0, 4, 26}, {2, 8, 0, 8, 2}};
  std::vector<Variable> vs;
  for (const auto& c : cases) vs.push_back({"V" + std::to_string(vs.size()), 0, c.type, c.width, c.decimals});
  define(vs);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // -9 is no answer the table expects, so a result that was never written fails the comparison.
    std::int32_t cls = -9, sub = -9, w = 0, dec = 0;
    dmm_type_class(d_, static_cast<std::int32_t>(i + 1), 0, 0, &cls, &sub, &w, &dec);
    EXPECT_EQ(cls, cases[i].cls) << i;
    EXPECT_EQ(sub, cases[i].sub) << i;
    EXPECT_EQ(w, cases[i].width) << i;
    // A subclass of -1 does not identify a format, so only the other rows are converted back to
    // their type.
    if (cases[i].sub >= 0) {
      std::int32_t string_width = -1, type = 0;
      dmm_class_format(cls, sub, w, &string_width, &type);
      EXPECT_EQ(type, cases[i].type) << i;
      EXPECT_EQ(string_width, 0);
    }
  }
  std::int32_t sw = 0, type = 0;
  dmm_class_format(7, 0, 12, &sw, &type);
  // Class 7 is the string class: the width passed in becomes the string width, and the type is 1.
  EXPECT_EQ(sw, 12);
  EXPECT_EQ(type, 1);
}

TEST_F(MatrixTest, TheDefaultFormatFollowsThePreference) {
  // The preferences written below stay in this process instead of changing stored settings.
  link::keep_settings_in_memory();
  char key[32] = {};
  link_setting_key_name(115, key, sizeof key);
  const struct {
    const char* text;
    // A width alone means no decimals, a leading letter and a comma are accepted, and a text
    // without a number leaves 8 and 2.
    int width, decimals;
  } cases[] = {{"10.3", 10, 3}, {"none", 8, 2}, {"12", 12, 0}, {"F6,1", 6, 1}, {"", 8, 2}};
  for (const auto& c : cases) {
    link::put_setting(250, key, c.text);
    // The preference changed: the editor hears of it as INTRAPREF.
    std::vector<std::uint8_t> e(8 + std::strlen(key), 0);
    const std::int32_t section = 250;
    const auto n = static_cast<std::int16_t>(std::strlen(key));
    std::memcpy(e.data(), &section, 4);
    std::memcpy(e.data() + 4, &n, 2);
    std::memcpy(e.data() + 8, key, std::strlen(key));
    send(INTRAPREF, e);
    EXPECT_EQ(d_->default_record->print[1], c.width) << c.text;
    EXPECT_EQ(d_->default_record->print[2], c.decimals) << c.text;
    EXPECT_EQ(d_->default_record->write[1], c.width) << c.text;
  }
  // The preference really is changed to 4.1, but the event names section 251. The width staying at
  // 8 shows that the default is only read again for the right section.
  link::put_setting(250, key, "4.1");
  std::vector<std::uint8_t> other(8 + std::strlen(key), 0);
  const std::int32_t section = 251;
  std::memcpy(other.data(), &section, 4);
  send(INTRAPREF, other);
  EXPECT_EQ(d_->default_record->print[1], 8) << "another section leaves the default";
}

// ---- names and command texts ------------------------------------------------------

TEST_F(MatrixTest, TheDefaultNameScanFindsNamesOfEitherCase) {
  // A default name is VAR in any case followed by five digits. VARX and VAR0001A do not have that
  // form and are passed over.
  define({{"VAR00007"}, {"var00012"}, {"Var00003"}, {"VARX"}, {"VAR0001A"}, {"X"}});
  dmm_scan_default_names(d_);
  // The highest number found wins, here 12 from the lower-case name, so the next default name is
  // free at once.
  EXPECT_EQ(d_->default_name_counter, 12);
  char name[9] = {};
  dmm_default_name(d_, name);
  EXPECT_STREQ(name, "VAR00013");
}

TEST_F(MatrixTest, DefaultNamesWrapAndSkipNamesInUse) {
  define({{"VAR00001"}, {"VAR00002"}});
  // The number after 99999 would not fit five digits, so counting starts again at 1. VAR00001 and
  // VAR00002 exist, which leaves VAR00003.
  d_->default_name_counter = 99999;
  char name[9] = {};
  dmm_default_name(d_, name);
  EXPECT_STREQ(name, "VAR00003");
  dmm_default_name(d_, name);
  // VAR00003 was handed out but never defined. The counter still moves on, so two calls in a row
  // give different names.
  EXPECT_STREQ(name, "VAR00004");
}

TEST_F(MatrixTest, CommandTexts) {
  char out[300] = {};
  // Eight characters with two quotes inside: each is doubled and a pair is put around, giving 12
  // characters, within the 2 x 8 + 3 bytes the caller must provide.
  dmm_quote(out, "say \"hi\"", 8);
  EXPECT_STREQ(out, "\"say \"\"hi\"\"\"");
  dmm_command_value(10, "abcdefghij", out);
  // Ten characters are cut to the 8 a command value may hold.
  EXPECT_STREQ(out, "\"abcdefgh\"");
  const double x = 0.1;
  dmm_command_value(0, &x, out);
  // Twenty digits show the binary value nearest to 0.1, so the number survives the trip through a
  // command line unchanged.
  EXPECT_STREQ(out, "0.10000000000000000555");
  const struct {
    std::int16_t type, width, decimals;
    // Decimals appear only where the format has them: type 20 drops the 2, and F8 is written
    // without ".0". Type 13 gives no text.
    const char* text;
  } formats[] = {{5, 8, 2, "F8.2"}, {5, 8, 0, "F8"}, {20, 11, 0, "DATE11"}, {20, 11, 2, "DATE11"},
                 {4, 9, 2, "DOLLAR9.2"}, {39, 10, 0, "SDATE10"}, {13, 8, 0, ""}};
  for (const auto& f : formats) {
    // Cleared before each row, so that the row expecting no text cannot see the one before it.
    out[0] = '\0';
    dmm_format_text(f.type, f.width, f.decimals, out);
    EXPECT_STREQ(out, f.text);
  }
}

TEST_F(MatrixTest, TheMatrixRequestOpensForOneLineAndClosesAgain) {
  EXPECT_EQ(dmm_send_command(d_, "execute."), 0);
  link::QueuedLine line;
  ASSERT_TRUE(link::take_line(line));
  EXPECT_EQ(line.text, "execute.");
  // The line is the last of its request: sending a single command opens and closes the request
  // itself.
  EXPECT_TRUE(line.last);
  EXPECT_EQ(dmm_line_pending(), 1);
  EXPECT_EQ(dmm_pending(d_), 0) << "no data manager yet";
  // Any identifier but the one of the queued line will do. Completion is matched by identifier, so
  // another program part's request does not clear the pending mark.
  std::int32_t other = line.request + 1;
  send(INTRAREQDONE, bytes_of(&other, 4));
  EXPECT_EQ(dmm_line_pending(), 1) << "another identifier leaves the word set";
  send(INTRAREQDONE, bytes_of(&line.request, 4));
  EXPECT_EQ(dmm_line_pending(), 0);
}

// ---- conversions ---------------------------------------------------------------

double date_of(int day, int month, int year) {
  char text[16];
  static const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  std::snprintf(text, sizeof text, "%02d-%s-%04d", day, months[month - 1], year);
  // These are passed by address, so each needs a variable. Width 11 reads the four-digit year.
  std::int32_t type = 20, width = 11, decimals = 0, ierr = 0;
  double v = 0;
  OBICV(text, &type, &width, &decimals, &v, &ierr);
  EXPECT_EQ(ierr, 0) << text;
  return v;
}

TEST_F(MatrixTest, EditTextsKeepEverySignificantDigit) {
  const struct {
    double value;
    std::int32_t type, width, decimals;
    // With keep at 0 trailing zeros are dropped and 1.5 stays "1.5"; with 1 the format's three
    // decimals are kept and it becomes "1.500".
    std::int16_t keep;
    // Edit texts give up to fifteen digits whatever the format's decimals say, so editing a cell
    // without changing it loses little. Dates of width 9 show two year digits for 1999 but four
    // for 1850 and 2001, where two would be read back as another century.
    const char* text;
  } cases[] = {
      {1.0 / 3, 5, 8, 2, 0, ".333333333333333"},
      {1.5, 5, 8, 0, 0, "1.5"},
      {1.5, 5, 8, 3, 1, "1.500"},
      {-2.0 / 3, 5, 8, 2, 0, "-.666666666666667"},
      {kSysmis, 5, 8, 2, 0, " "},
      {1234.5, 17, 10, 0, 0, "1234.5"},
      {1234.5, 4, 9, 2, 0, "$1,234.5"},
      {1234.5, 33, 9, 2, 0, "1234.5"},
      {12345678.0, 5, 8, 0, 0, "12345678"},
      {1e20, 5, 8, 0, 0, "1e+20"},
      {1e-20, 5, 8, 2, 0, "1e-20"},
      {1.234e-10, 5, 8, 2, 0, ".0000000001234"},
      {0.0, 5, 8, 2, 0, "0"},
      {date_of(1, 3, 1850), 20, 9, 0, 0, "01-MAR-1850"},
      {date_of(1, 3, 2001), 20, 9, 0, 0, "01-MAR-2001"},
      {date_of(1, 3, 1999), 20, 9, 0, 0, "01-MAR-99"},
  };
  for (const auto& c : cases) {
    char out[kTextBufferSize] = {};
    _DMBBIN2EDIT(0, c.type, c.width, c.decimals, c.keep, &c.value, out);
    EXPECT_STREQ(out, c.text) << c.value << " type " << c.type;
  }
  // Read back, an edit text gives the value to fifteen significant digits.
  for (double x : {1.0 / 3, -2.0 / 3, 1e-20, 1.234e-10, 12345678.9, 1e20, -7.5e15, 0.1 + 0.2, 123.456}) {
    char edited[kTextBufferSize] = {};
    _DMBBIN2EDIT(0, 5, 8, 2, 0, &x, edited);
    double back = 0;
    EXPECT_EQ(dmm_text_value(0, 5, edited, &back), 0) << edited;
    // Exact equality would be too strict: 0.1 + 0.2 differs from 0.3 only after the fifteenth
    // digit and so edits as .3. Rounding to fifteen digits stays below the allowed relative error
    // of 1e-14.
    EXPECT_LE(std::fabs(back - x), std::fabs(x) * 1e-14) << x << " edits as " << edited;
  }
  char out[kTextBufferSize] = {};
  EXPECT_EQ(_DMBBIN2EDIT(6, 1, 6, 0, 0, "ab    ", out), 0);
  EXPECT_STREQ(out, "ab") << "trailing blanks of a string are not shown";
  // A text format wider than the value (a record giving a number A20 or
  // AHEX40) shows only the value's own bytes.
  const char eight[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  // The array has no terminator and the value is 8 bytes long, so reading the 20 characters the
  // format asks for would run past its end.
  EXPECT_EQ(_DMBBIN2EDIT(0, 1, 20, 0, 0, eight, out), 0);
  EXPECT_STREQ(out, "abcdefgh");
  // Two hex digits a byte would make width 40 ask for 20 bytes; the 8 there are give 16 digits.
  EXPECT_EQ(_DMBBIN2EDIT(0, 2, 40, 0, 0, eight, out), 0);
  EXPECT_STREQ(out, "6162636465666768");
}

TEST_F(MatrixTest, TypedTextsBecomeValues) {
  double v = 0;
  EXPECT_EQ(dmm_text_value(0, 5, "", &v), 0);
  // Empty text is a valid entry for a number and means system-missing, unlike "abc" below, which
  // is an error.
  EXPECT_EQ(v, kSysmis);
  EXPECT_EQ(dmm_text_value(0, 4, "$1,234.50", &v), 0);
  EXPECT_EQ(v, 1234.5);
  EXPECT_EQ(dmm_text_value(0, 35, "1,234.5", &v), 0) << "custom currencies read as COMMA";
  EXPECT_EQ(v, 1234.5);
  EXPECT_NE(dmm_text_value(0, 5, "abc", &v), 0);
  // One byte more than the string's width, zeroed beforehand, so the four stored characters can be
  // compared as a C string.
  char s[5] = {};
  EXPECT_EQ(dmm_text_value(4, 1, "abcdef", s), 0);
  EXPECT_STREQ(s, "abcd");
}

TEST_F(MatrixTest, MissingValueTexts) {
  Variable x{"X"};
  define({x});
  // Missing values 1, 2 THRU HI: code -3 with value 3 discrete.
  auto p = report(x, 1);
  p[22] = static_cast<std::uint8_t>(-3);
  // The order within a record is the range's low end, its high end, then the single value.
  const double values[3] = {2, DBL_MAX, 1};
  std::memcpy(&p[23], values, 24);
  // The channel's record is exchanged without an event. The texts below therefore depend on the
  // matrix fetching the record at this first use, not during define().
  link::dictionary_void(1);
  link::dictionary_record(1, p.data(), p.size(), false);
  std::int32_t code = 0;
  char *a = nullptr, *b = nullptr, *c = nullptr;
  EXPECT_EQ(dmm_missing_texts(d_, 1, &code, &a, &b, &c), 0);
  EXPECT_EQ(code, -3);
  EXPECT_STREQ(a, "2.00");
  // DBL_MAX is the highest value SetUp announced, so the range's end is shown as a word and not as
  // a number.
  EXPECT_STREQ(b, "HI");
  EXPECT_STREQ(c, "1.00");
  EXPECT_EQ(dmm_has_missing(d_, 1), 1);
  EXPECT_EQ(dmm_missing_texts(d_, 9, &code, &a, &b, &c), 0);
  EXPECT_EQ(code, 0) << "the default record's";
  EXPECT_STREQ(a, "");
}

// ---- value labels ----------------------------------------------------------------

class LabelFileTest : public MatrixTest {
 protected:
  // Writes the records of LABELS (value, text) at the end of the label
  // file; the byte position of the first.
  std::int32_t append(const std::vector<std::pair<double, std::string>>& labels) {
    std::FILE* f = std::fopen(path_.c_str(), "ab");
    EXPECT_NE(f, nullptr);
    // Where an append stream stands before its first write is left to the C library, so the end is
    // sought explicitly before the position is taken.
    std::fseek(f, 0, SEEK_END);
    const auto at = static_cast<std::int32_t>(std::ftell(f));
    for (const auto& [value, label] : labels) {
      // After the 8 value bytes come the length byte and the text, filled up to whole eights. A
      // length of 7 gives 8 + 8 = 16 bytes, a length of 8 gives 8 + 16 = 24.
      std::vector<std::uint8_t> r(8 + ((label.size() >> 3) + 1) * 8, 0);
      std::memcpy(r.data(), &value, 8);
      r[8] = static_cast<std::uint8_t>(label.size());
      std::memcpy(r.data() + 9, label.data(), label.size());
      std::fwrite(r.data(), 1, r.size(), f);
    }
    std::fclose(f);
    return at;
  }
  void announce(const std::string& path) {
    // The path's length in bytes 0 to 3, one byte set to 1, then the path itself without a
    // terminator.
    std::vector<std::uint8_t> e(5 + path.size(), 0);
    const auto n = static_cast<std::int32_t>(path.size());
    std::memcpy(e.data(), &n, 4);
    e[4] = 1;
    std::memcpy(e.data() + 5, path.data(), path.size());
    send(INTRADEWRK, e);
  }
  void SetUp() override {
    // The base comes first: it makes the matrix that receives the announcement below and resets
    // the library's label path, which would undo an earlier one.
    MatrixTest::SetUp();
    // A private scratch directory under a long TMP: the whole path counts.
    dir_ = ::testing::TempDir() + "matrix_labels_" + std::to_string(getpid()) + "_a_directory_name_that_is_long";
    ::mkdir(dir_.c_str(), 0700);
    path_ = dir_ + "/value_labels.tmp";
    std::fclose(std::fopen(path_.c_str(), "wb"));
    // The base's TearDown removes the file through this list. The directory must be empty before
    // it can be removed, which is why TearDown here calls the base first.
    files_.push_back(path_);
    announce(path_);
  }
  void TearDown() override {
    MatrixTest::TearDown();
    ::rmdir(dir_.c_str());
  }
  std::string dir_, path_;
};

TEST_F(LabelFileTest, TheWholeLongPathIsKept) {
  ASSERT_GT(path_.size(), 62u);
  EXPECT_EQ(label_path(), path_);
  std::FILE* f = LABOPEN();
  EXPECT_NE(f, nullptr);
  LABCLOSE(f);
  // Closing no stream is allowed, so callers need not check whether opening succeeded.
  LABCLOSE(nullptr);
}

TEST_F(LabelFileTest, RecordSizesAndTheLongestLabel) {
  const std::int32_t at = append({{1, "sevench"}, {2, "eightchr"}, {3, ""}, {4, "x"}});
  std::FILE* f = LABOPEN();
  ASSERT_NE(f, nullptr);
  zevo_label_list* list = nullptr;
  // LABVLGET counts positions from 0, so the first record's 16 bytes lead straight to the second
  // record.
  ASSERT_EQ(LABVLGET(&f, 1, at + 16, &list), 0) << "a label of 7 characters takes 16 bytes";
  EXPECT_STREQ(list->entries[0].label, "eightchr");
  LABLFREE(list);
  ASSERT_EQ(LABVLGET(&f, 2, at + 16 + 24, &list), 0) << "one of 8 takes 24";
  EXPECT_STREQ(list->entries[0].label, "") << "a label of length 0 is an empty text";
  EXPECT_STREQ(list->entries[1].label, "x");
  EXPECT_EQ(list->kind, 2);
  LABLFREE(list);
  const std::int32_t more = append({{1, "abc"}, {2, std::string(40, 'w')}, {3, "twelve chars"}});
  std::int16_t longest = 0;
  EXPECT_EQ(LABVLMAX(&f, 3, more, &longest), 0);
  EXPECT_EQ(longest, 40);
  // A count of 0 is refused with 2 and the list pointer is set to null, so there is nothing to
  // free.
  EXPECT_EQ(LABVLGET(&f, 0, at, &list), 2);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(LABVLMAX(nullptr, 3, at, &longest), 2);
  EXPECT_EQ(LABVLGET(&f, 9, more, &list), 1) << "past the end of the file";
  // Result 1 still hands over a list with the three labels that could be read, and the caller has
  // to free it.
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 3) << "the labels read so far";
  LABLFREE(list);
  // A count no file of labels could hold gets no room beyond what is there.
  EXPECT_EQ(LABVLGET(&f, INT32_MAX, more, &list), 1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 3);
  LABLFREE(list);
  EXPECT_EQ(LABVLGET(&f, INT32_MAX, INT32_MAX, &list), 1) << "a position past the end";
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 0);
  LABLFREE(list);
  LABLFREE(nullptr);
  LABCLOSE(f);
}

TEST_F(LabelFileTest, LabelsAppendedAfterTheStreamOpenedAreSeenAfterOneReopening) {
  append({{1, "first"}});
  std::FILE* f = LABOPEN();
  ASSERT_NE(f, nullptr);
  const std::int32_t at = append({{2, "later"}});
  zevo_label_list* list = nullptr;
  // The stream is passed by address because the read may close it and open the file anew to see
  // the appended record. Afterwards f is whichever stream is current, and that one is closed.
  ASSERT_EQ(LABVLGET(&f, 1, at, &list), 0);
  EXPECT_STREQ(list->entries[0].label, "later");
  LABLFREE(list);
  LABCLOSE(f);
}

// A label holds 8 value bytes: a record giving a long string labels is not
// read, and its cells and lists show none.
TEST_F(LabelFileTest, ALongStringHasNoLabelsWhateverItsRecordSays) {
  const std::int32_t at = append({{1, "one"}, {2, "two"}});
  Variable s{"S", 20};
  s.label_count = 2;
  // A dictionary record counts the byte position from 1, while append() returns it from 0.
  s.label_position = at + 1;
  define({s});
  open_cases(1);
  // With the mode on, the missing label can only come from the string's width of 20, not from
  // labels being switched off.
  dmm_set_label_mode(d_, 1);
  EXPECT_EQ(text(1, 1, true), "1:1");
  ValueLabelEntry* entries = nullptr;
  std::int32_t count = -1;
  ASSERT_EQ(dmm_label_list(d_, 1, &entries, &count), 0);
  EXPECT_EQ(count, 0);
  LabelPairs pairs;
  ASSERT_EQ(dmm_label_texts(d_, 1, &pairs), 0);
  EXPECT_EQ(pairs.count, 0);
  dmm_free_label_texts(&pairs);
}

TEST_F(LabelFileTest, CellsShowTheirLabelsSortedByValueWhileLabelsAreShown) {
  // Written out of order on purpose, so that the sorted list below cannot be the file's own order.
  const std::int32_t at = append({{3, "three"}, {1, "one"}, {2, "two"}});
  Variable x{"X"};
  x.label_count = 3;
  x.label_position = at + 1;
  define({x, {"Y"}});
  open_cases(1);
  // Case 1 holds 101 and 102: no labels. Give it 1, 2 and 4.
  for (const char* t : {"1"}) EXPECT_EQ(dmm_set_cell_text(d_, 1, 1, 1, t), 0);
  // Two switches must both be on: the argument of the call and the matrix's label mode.
  EXPECT_EQ(text(1, 1, true), "1.00") << "with the value-label mode off, no label is found";
  dmm_set_label_mode(d_, 1);
  EXPECT_EQ(text(1, 1, true), "one");
  EXPECT_EQ(text(1, 1, false), "1.00");
  ValueLabelEntry* entries = nullptr;
  std::int32_t count = 0;
  ASSERT_EQ(dmm_label_list(d_, 1, &entries, &count), 0);
  ASSERT_EQ(count, 3);
  for (int i = 0; i < 3; ++i) {
    double v = 0;
    std::memcpy(&v, entries[i].value, 8);
    EXPECT_EQ(v, i + 1.0) << "sorted by value";
  }
  EXPECT_EQ(dmm_has_labels(d_, 1), 1);
  EXPECT_EQ(dmm_has_labels(d_, 2), 0);
  std::int32_t shown = 0;
  dmm_display_width(d_, 1, &shown);
  EXPECT_EQ(shown, 61);
  LabelPairs pairs;
  ASSERT_EQ(dmm_label_texts(d_, 1, &pairs), 0);
  ASSERT_EQ(pairs.count, 3);
  // Pairs follow the sorted list, so index 1 is the value 2, written in the variable's print
  // format.
  EXPECT_STREQ(pairs.values[1], "2.00");
  EXPECT_STREQ(pairs.labels[1], "two");
  dmm_free_label_texts(&pairs);
  EXPECT_EQ(pairs.count, 0);
  // The search goes from label to value and leaves the value in the shared value buffer, so it
  // must be copied out before another read.
  EXPECT_EQ(dmm_label_value(d_, 1, "three"), 0);
  double v = 0;
  std::memcpy(&v, value_buffer(), 8);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(dmm_label_value(d_, 1, "four"), 1);
  EXPECT_EQ(dmm_set_cell_text(d_, 1, 1, 1, "4"), 0);
  EXPECT_EQ(text(1, 1, true), "4.00") << "a value without a label shows the value";
}

TEST_F(LabelFileTest, ALabelFileThatCannotBeOpenedLeavesTheValues) {
  Variable x{"X"};
  x.label_count = 2;
  x.label_position = 1;
  define({x});
  open_cases(1);
  // The record still promises two labels, but the path now leads nowhere. Opening fails, and the
  // cell falls back to its value without a box.
  announce(dir_ + "/no_such_file");
  dmm_set_label_mode(d_, 1);
  EXPECT_EQ(text(1, 1, true), "101.00");
  EXPECT_TRUE(boxes.empty());
}

// ---- reports -------------------------------------------------------------------------

TEST_F(MatrixTest, WrappersShowTheirBasePlusTheResult) {
  // Makes the first allocation from here on fail, which is the one creation needs. It is switched
  // off again before anything else allocates.
  mem_fail_allocation(1);
  DataMatrix* m = nullptr;
  EXPECT_EQ(reported::create(nullptr, &m, nullptr, nullptr), kNoMemory);
  mem_fail_allocation(0);
  EXPECT_EQ(m, nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  // The box shows the wrapper's base plus the result: 3100 + 5.
  EXPECT_NE(boxes.back().find("3105"), std::string::npos) << boxes.back();
  const char* t = nullptr;
  // There is no data yet, so the cell is out of range; the wrapper passes on the 0 and shows
  // nothing.
  EXPECT_EQ(reported::cell_text(d_, 1, 1, 1, 1, &t), 0);
  EXPECT_EQ(boxes.size(), 1u) << "the cell text never reports";
  EXPECT_EQ(reported::case_count(d_), 0);
  EXPECT_EQ(boxes.size(), 1u) << "no data yet is no error";
  EXPECT_EQ(reported::request(d_, 0, 0), 0) << "ending no request";
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(MatrixTest, EventErrorsShowTheEventBasePlusTheCodeAndOneShowsMessage29) {
  IntraEvent ev;
  ev.number = INTRADEOPN;
  EXPECT_EQ(reported::event(d_, ev), manager::kBadState) << "the engine reads data no view holds";
  ASSERT_EQ(boxes.size(), 1u);
  // Base 3520 plus result 2.
  EXPECT_NE(boxes.back().find("3522"), std::string::npos) << boxes.back();
  // A work file damaged under the view: its cases cannot be supplied.
  define(numbers(2));
  open_cases(3);
  // Opening for writing cuts the work file to nothing while the matrix still counts three cases,
  // so supplying them must fail.
  std::fclose(std::fopen(files_.back().c_str(), "wb"));
  boxes.clear();
  // Every box the damage brings answers Fail, not Retry.
  for (int i = 0; i < 4; ++i) tk_queue_ask(2);
  // The same event as before, but now data are open, so it gets as far as reading the file.
  const int r = reported::event(d_, ev);
  EXPECT_EQ(r, manager::kReadError);
  ASSERT_FALSE(boxes.empty());
  // This result brings the fixed message registered in SetUp instead of a number.
  EXPECT_NE(boxes.back().find("cannot go on"), std::string::npos) << boxes.back();
  // A short event record is read as far as it goes.
  boxes.clear();
  // Only the number is set, so each of these events arrives without any payload bytes to read.
  IntraEvent empty;
  for (int number : {INTRADICDEL, INTRADICADD, INTRADICREP, INTRADEWRK, INTRAPRINI, INTRAPREF, INTRADEACT}) {
    empty.number = static_cast<std::int16_t>(number);
    reported::event(d_, empty);
  }
  // An event without its dictionary byte and numbers neither adds nor removes a variable.
  EXPECT_EQ(d_->variable_count, 2);
}

}  // namespace
}  // namespace zevo::grid::matrix
