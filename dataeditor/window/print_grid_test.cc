// Printing tables to PDF and reading the pages back with poppler: pages cut
// by cases and by variables and numbered row-column, names cut to their
// columns, grid lines only when the grid shows them, and the boxes of a
// failed printer and a full disk.
#include "dataeditor/window/print_grid.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/toolkit/toolkit_driver.h"

namespace zevo::grid {
namespace {

// Prints made-up tables through print_begin, print_pages and print_end to PDF files, then turns
// those files back into text or pixels with poppler's command-line tools and checks what stands on
// the pages. The fixture's print() is the path the page tests take: it queues an output path,
// answers the print dialog with it, prints, and returns the path for pages_of or dark_pixels. Box
// texts gather in a shared list that SetUp empties, so a test sees only its own boxes.
std::vector<std::string> boxes;

// An entry is the kind, a blank and the text, such as "error The disk is full."; the middle
// argument is dropped.
void observe(const char* kind, const char*, const char* text) { boxes.push_back(std::string(kind) + " " + text); }

std::string scratch() {
  const char* dir = std::getenv("ZEVO_PRINT_SCRATCH");
  return dir ? dir : "/tmp";
}

std::string run(const std::string& command) {
  // The result is empty when the command cannot be started, and its exit status is ignored, so a
  // missing tool shows up as too few pages in the tests rather than as an error here.
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// The text of each page of PDF.
std::vector<std::string> pages_of(const std::string& pdf) {
  const std::string all = run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  std::vector<std::string> pages;
  std::size_t start = 0;
  // pdftotext ends each page with a form feed, so the text is cut there. What follows the last
  // form feed is no page and is dropped; without one the list is empty.
  for (std::size_t ff; (ff = all.find('\f', start)) != std::string::npos; start = ff + 1)
    pages.push_back(all.substr(start, ff - start));
  return pages;
}

// The page numbers ("1-1" ...) of each page: the last word on it.
std::vector<std::string> numbers_of(const std::vector<std::string>& pages) {
  std::vector<std::string> numbers;
  for (const std::string& p : pages) {
    // Trailing blanks and newlines are skipped first, then the word is taken back to the blank
    // before it. When no blank precedes it, begin is npos and begin + 1 wraps to 0, which takes
    // the text from its start.
    std::size_t end = p.find_last_not_of(" \n");
    std::size_t begin = p.find_last_of(" \n", end);
    numbers.push_back(p.substr(begin + 1, end - begin));
  }
  return numbers;
}

PrintTable table(std::int32_t width) {
  PrintTable t;
  t.title = "survey.sav";
  t.column_width = [width](std::int32_t) { return width; };
  t.name = [](std::int32_t v) { return "V" + std::to_string(v); };
  // The number tells the cell's place: variable 3 in case 300 reads 3300, variable 20 in case 5
  // reads 20005. It is unique as long as a test has fewer than 1000 cases.
  t.cell_text = [](std::int32_t v, std::int32_t k) { return std::to_string(v * 1000 + k); };
  t.alignment = [](std::int32_t) { return 1; };
  return t;
}

class PrintGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tk_start("headless"), 0);
    press_reset();
    tk_set_box_observer(observe);
    boxes.clear();
  }
  void TearDown() override {
    tk_set_box_observer(nullptr);
    tk_stop();
  }

  // Prints TABLE's variables 1..VARIABLES and cases 1..CASES to NAME.
  std::string print(const std::string& name, const PrintTable& t, std::int32_t variables, std::int32_t cases,
                    std::int16_t font_points = 9, std::int32_t* status = nullptr) {
    const std::string path = scratch() + "/" + name;
    // The answer must be queued before the dialog is asked for, because the dialog takes the
    // output path from it.
    press_queue_answer(path.c_str(), 1);
    EXPECT_EQ(press_print_dialog(t.title.c_str()), 1);
    TK_FONT_DESC font{};
    _SELECT_FONT(8, 0, font_points, &font);
    PRESS_DC dc = 0;
    PRESS_FONT f = 0;
    // A failed begin leaves nothing open, so print_end is not called; the empty path then gives
    // the caller no pages.
    if (!print_begin(font, t.title, dc, f)) return std::string();
    const std::int32_t s = print_pages(1, 1, 1, variables, cases, dc, f, t);
    if (status) *status = s;
    // The job is ended before the path is returned, since the callers read the file straight away.
    print_end(dc, f);
    return path;
  }
};

TEST_F(PrintGrid, LongFilesArePagesDown) {
  const std::vector<std::string> pages = pages_of(print("cases.pdf", table(8), 3, 300));
  const std::vector<std::string> numbers = numbers_of(pages);
  ASSERT_GE(numbers.size(), 3u);
  for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], std::to_string(i + 1) + "-1");
  EXPECT_NE(pages[0].find("survey.sav"), std::string::npos);
  EXPECT_NE(pages[0].find("V1"), std::string::npos);
  EXPECT_NE(pages[0].find("V3"), std::string::npos);
  EXPECT_NE(pages[0].find("3001"), std::string::npos);
  EXPECT_NE(pages.back().find("3300"), std::string::npos) << "the last case on the last page";
  // Every case once: the first variable's cell of each case is on one page.
  std::string all;
  for (const std::string& p : pages) all += p;
  for (std::int32_t k = 1; k <= 300; ++k) {
    // The blanks on both sides keep the number from matching inside a longer one. The second
    // search starts one character after the first hit, so a case repeated on the next page is
    // caught.
    const std::string cell = " " + std::to_string(1000 + k) + " ";
    const std::size_t at = all.find(cell);
    EXPECT_NE(at, std::string::npos) << k;
    if (at != std::string::npos) {
      EXPECT_EQ(all.find(cell, at + 1), std::string::npos) << k;
    }
  }
}

TEST_F(PrintGrid, WideFilesArePagesAcross) {
  const std::vector<std::string> pages = pages_of(print("wide.pdf", table(40), 20, 5));
  const std::vector<std::string> numbers = numbers_of(pages);
  ASSERT_GE(numbers.size(), 3u);
  // Five cases fit one page down, so the row part stays 1 while 20 columns of 40 characters, 800
  // in all, run across several pages.
  for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], "1-" + std::to_string(i + 1));
  EXPECT_NE(pages[0].find("V1"), std::string::npos);
  EXPECT_EQ(pages[0].find("V20"), std::string::npos);
  EXPECT_NE(pages.back().find("V20"), std::string::npos);
  EXPECT_NE(pages.back().find("20005"), std::string::npos);
}

TEST_F(PrintGrid, AColumnWiderThanThePageStillMovesOn) {
  const std::vector<std::string> numbers = numbers_of(pages_of(print("widest.pdf", table(255), 3, 2)));
  // No column of 255 characters fits a page, so taking only columns that fit would never get past
  // the first variable. Each page has to take at least one: three variables, three pages.
  EXPECT_EQ(numbers, (std::vector<std::string>{"1-1", "1-2", "1-3"}));
}

TEST_F(PrintGrid, NamesAreCutToTheirColumns) {
  PrintTable t = table(2);
  t.name = [](std::int32_t) { return std::string("LONGNAME"); };
  const std::vector<std::string> pages = pages_of(print("names.pdf", t, 2, 2));
  ASSERT_EQ(pages.size(), 1u);
  // A column two characters wide has room for the start of the name only.
  EXPECT_EQ(pages[0].find("LONGNAME"), std::string::npos);
  EXPECT_NE(pages[0].find("LO"), std::string::npos);
}

// Dark pixels of page 1 at 300 dots per inch in the rectangle given.
int dark_pixels(const std::string& pdf, int x0, int y0, int x1, int y1) {
  // The image is named without its ending because pdftoppm adds .pgm itself. Each failure gives
  // -1, which is neither above 1000 nor equal to 0, so a page that could not be rendered fails
  // both checks of the grid line test.
  const std::string out = scratch() + "/page";
  if (std::system(("pdftoppm -r 300 -gray -aa no -aaVector no -f 1 -l 1 -singlefile '" + pdf + "' '" + out + "'")
                      .c_str()) != 0)
    return -1;
  FILE* f = std::fopen((out + ".pgm").c_str(), "rb");
  if (!f) return -1;
  int width = 0, height = 0, max = 0;
  if (std::fscanf(f, "P5 %d %d %d", &width, &height, &max) != 3) {
    std::fclose(f);
    return -1;
  }
  // A single whitespace byte separates the header from the pixels; left unread, it would shift the
  // whole image by one pixel.
  std::fgetc(f);
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height);
  const std::size_t got = std::fread(pixels.data(), 1, pixels.size(), f);
  std::fclose(f);
  if (got != pixels.size()) return -1;
  int dark = 0;
  // The right and bottom edges are exclusive and are clipped to the image, so a rectangle larger
  // than the paper stays inside the buffer.
  for (int y = y0; y < std::min(y1, height); ++y)
    for (int x = x0; x < std::min(x1, width); ++x) dark += pixels[static_cast<std::size_t>(y) * width + x] < 128;
  return dark;
}

TEST_F(PrintGrid, GridLinesOnlyWhenTheGridShowsThem) {
  PrintTable t = table(8);
  t.cell_text = [](std::int32_t, std::int32_t) { return std::string(); };
  t.name = [](std::int32_t) { return std::string(); };
  t.title.clear();
  // Without texts, the only dark pixels between the margins are the lines
  // and the case numbers (left of the first column).
  const std::string with = print("lines.pdf", t, 3, 10);
  const int lined = dark_pixels(with, 400, 100, 2300, 3300);
  t.grid_lines = false;
  const std::string without = print("nolines.pdf", t, 3, 10);
  EXPECT_GT(lined, 1000);
  EXPECT_EQ(dark_pixels(without, 400, 100, 2300, 3300), 0);
}

TEST_F(PrintGrid, NoPrinterShowsNothingPrintedAndAFullDiskItsBox) {
  TK_FONT_DESC font{};
  _SELECT_FONT(8, 0, 9, &font);
  PRESS_DC dc = 0;
  PRESS_FONT f = 0;
  press_reset();
  // No dialog has been answered in this test yet, so there is no printer to begin a job on.
  EXPECT_FALSE(print_begin(font, "t", dc, f));
  EXPECT_EQ(dc, 0);
  tk_register_string(6606, "The disk is full.");
  // On Linux /dev/full can be opened but fails writes for lack of space, so the job begins
  // normally and the error comes up while pages are printed.
  press_queue_answer("/dev/full", 1);
  ASSERT_EQ(press_print_dialog("t"), 1);
  ASSERT_TRUE(print_begin(font, "t", dc, f));
  const std::int32_t status = print_pages(1, 1, 1, 3, 300, dc, f, table(8));
  // The job was begun, so it has to be ended even though a page failed.
  print_end(dc, f);
  EXPECT_EQ(status, PRESS_OUT_OF_DISK);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.front(), "error The disk is full.");
  tk_register_string(6606, nullptr);
}

}  // namespace
}  // namespace zevo::grid
