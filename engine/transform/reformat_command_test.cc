// REFORMAT through the command entry: the REFM lists it emits, the errors
// that stop it (a failed command converts no entry), and the dictionary
// entries it converts: formats, missing values (the open ends of ranges
// kept) and value labels, ALPHA and back.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/command_test_support.h"
#include "engine/dictionary/label_test_support.h"
#include "engine/kernel/error_report.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/single_images.h"
#include "engine/transform/transform_test_support.h"
#include "engine/transform/variables.h"
#include "zevo/transform.h"
#include "zevo/workspace.h"

namespace zevo::transform {
namespace {

constexpr std::int32_t kReformat = 46;

class ReformatCommand : public testing::CommandInputTest {
 protected:
  ReformatCommand() { fresh(); }

  // A, B, C numeric (entries 1 to 3), S a string of 8 (4), T of 4 (5).
  void fresh() {
    fresh_compiler_workspace(cells_, 200000);
    CMNSYS.PSTATE = 3;
    for (const char* name : {"A", "B", "C"}) define_test_variable(cells_.data(), name, 0);
    define_test_variable(cells_.data(), "S", 8);
    define_test_variable(cells_.data(), "T", 4);
    CMNOBV.AREA[0] = CMNDIC.HANDLE;
    capture.errors.clear();
  }

  // TEXT, one command a line, becomes the command input, and a label file
  // is opened; next() compiles the next command.
  void input(const std::string& text) {
    batch_input(text);
    open_virtual_file("LABELS", CMNGLB.LABFIL);
  }
  void compile(const std::string& text) {
    input(text + "\n");
    next();
  }
  void next() {
    SSCONC(cells_.data());
    enter_assembled_command(cells_.data(), kReformat, 1);
  }
  std::string program() {
    return section_without_cards(memory::Workspace(cells_.data()));
  }
  void get(std::int32_t n) { DICGET(&n, cells_.data()); }
  void put(std::int32_t n) {
    std::int32_t e = 0;
    DICPUT(&n, &e, cells_.data());
  }
  std::vector<dict::testing::Label> labels_of(std::int32_t n) {
    get(n);
    std::vector<dict::testing::Label> out;
    if (CMNDIC.VLSNUM == 0) return out;
    VLBGDE(cells_.data());
    std::int32_t handle = CMNGLB.LABFIL, at = CMNDIC.VLSPOS;
    FVPNT(&handle, &at);
    for (std::int32_t i = 0; i < CMNDIC.VLSCNT; ++i) {
      double value = 0;
      char text[64] = {};
      std::int32_t start = 1, most = 60, length = 0;
      VLBGNN(&value, text, &start, &most, &length);
      out.push_back({dict::testing::num(value), std::string(text, static_cast<std::size_t>(length))});
    }
    return out;
  }

  std::vector<std::int32_t> cells_;
  const SavedCommandBlocks saved_;
};

std::string image(double v) {
  std::string out(8, ' ');
  to_single_image(v, -DBL_MAX, reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

TEST_F(ReformatCommand, ListsAndTheirErrors) {
  struct Case {
    const char* text;
    const char* program;
    std::vector<std::int32_t> errors;
  } cases[] = {
      {"REFORMAT ALPHA=A TO C", "REFM 1 2\nCNSV 1 1\nCNMV 1 2 3\n", {}},
      {"REFORMAT ALPHA=A TO A", "REFM 1 1\nCNSV 1 1\n", {}},
      {"REFORMAT ALPHA A B", "REFM 1 2\nCNSV 1 1\nCNSV 1 2\n", {}},
      {"REFORMAT NUMERIC=T / ALPHA=C", "REFM 0 1\nSNGD 1 5\nREFM 1 1\nCNSV 1 3\n", {}},
      {"REFORMAT", "", {}},
      // A failed command leaves no operation behind.
      {"REFORMAT NUMERIC=S", "", {4555}},
      {"REFORMAT ALPHA=S", "", {4554}},
      {"REFORMAT ALPHA=A / ALPHA=A", "", {4553}},
      {"REFORMAT ALPHA=A / NUMERIC=A", "", {4555}},
      {"REFORMAT ALPHA=", "", {4563}},
      {"REFORMAT ALPHA=A TO", "", {4564}},
      {"REFORMAT 5", "", {4562}},
      {"REFORMAT OTHER=A B / ALPHA=B", "", {4551}},
      {"REFORMAT ALPHA=NOSUCH", "", {4552}},
      {"REFORMAT ALPHA=C TO A", "", {4558}},
      {"REFORMAT ALPHA=A TO NOSUCH", "", {4557}},
      {"REFORMAT ALPHA=B / ALPHA=A TO C", "", {4559}},
      {"REFORMAT ALPHA=ALL", "", {4560}},
      {"REFORMAT NUMERIC=ALL", "", {4561}},
      {"REFORMAT ALPHA=A / NUMERIC=S / ALPHA=S", "", {4555, 4554}},
  };
  for (const Case& c : cases) {
    fresh();
    compile(c.text);
    EXPECT_EQ(numbers(), c.errors) << c.text;
    EXPECT_EQ(program(), c.program) << c.text;
    // A failed command changes no entry.
    get(1);
    EXPECT_EQ(CMNDIC.WIDTH, c.errors.empty() && std::string(c.text).find("ALPHA") != std::string::npos &&
                                    std::string(c.text).find("=C") == std::string::npos
                                ? 4
                                : 0)
        << c.text;
  }
}

TEST_F(ReformatCommand, AlphaAndBackConvertTheDictionary) {
  const double lowest = CMNMCH.LOWEST, highest = CMNMCH.HIGHST;
  input("REFORMAT ALPHA=A TO C.\n");
  // A: the discrete missing value 9 and a label on 1; B: the range LO THRU
  // 5, whose open end stays as it is; C: 5 THRU HI.
  get(1);
  CMNDIC.MISCOD = 1;
  CMNDIC.MISVAL[0] = 9;
  put(1);
  dict::testing::give_value_labels(cells_.data(), 1, {{dict::testing::num(1), "one"}, {dict::testing::num(0.1), "tenth"}});
  get(2);
  CMNDIC.MISCOD = -2;
  CMNDIC.MISVAL[0] = lowest;
  CMNDIC.MISVAL[1] = 5;
  put(2);
  get(3);
  CMNDIC.MISCOD = -2;
  CMNDIC.MISVAL[0] = 5;
  CMNDIC.MISVAL[1] = highest;
  put(3);
  next();
  ASSERT_EQ(numbers(), std::vector<std::int32_t>{});
  get(1);
  EXPECT_EQ(CMNDIC.WIDTH, 4);
  EXPECT_EQ(CMNDIC.PRTFMT, format_word(1, 4, 0));
  EXPECT_EQ(CMNDIC.WRTFMT, format_word(1, 4, 0));
  EXPECT_EQ(CMNDIC.MISCOD, 1);
  EXPECT_EQ(dict::testing::num(CMNDIC.MISVAL[0]), image(9));
  EXPECT_EQ(image(9), std::string("\x00\x00\x10\x41    ", 8));
  EXPECT_EQ(labels_of(1), (std::vector<dict::testing::Label>{{image(1), "one"}, {image(0.1), "tenth"}}));
  get(2);
  EXPECT_EQ(CMNDIC.MISVAL[0], lowest);
  EXPECT_EQ(dict::testing::num(CMNDIC.MISVAL[1]), image(5));
  get(3);
  EXPECT_EQ(dict::testing::num(CMNDIC.MISVAL[0]), image(5));
  EXPECT_EQ(CMNDIC.MISVAL[1], highest);

  // Back: T holds the images as ALPHA left them (a range's open end, the
  // image of 5, the image of 9), with labels on the images of 1 and 0.1.
  fresh();
  input("REFORMAT NUMERIC=T.\n");
  get(5);
  CMNDIC.MISCOD = -3;
  CMNDIC.MISVAL[0] = lowest;
  std::memcpy(&CMNDIC.MISVAL[1], image(5).data(), 8);
  std::memcpy(&CMNDIC.MISVAL[2], image(9).data(), 8);
  put(5);
  dict::testing::give_value_labels(cells_.data(), 5, {{image(1), "one"}, {image(0.1), "tenth"}});
  next();
  ASSERT_EQ(numbers(), std::vector<std::int32_t>{});
  get(5);
  EXPECT_EQ(CMNDIC.WIDTH, 0);
  EXPECT_EQ(CMNDIC.PRTFMT, format_word(5, 8, 2));
  EXPECT_EQ(CMNDIC.WRTFMT, format_word(5, 8, 2));
  EXPECT_EQ(CMNDIC.MISVAL[0], lowest);
  EXPECT_EQ(CMNDIC.MISVAL[1], 5.0);
  EXPECT_EQ(CMNDIC.MISVAL[2], 9.0);
  EXPECT_EQ(labels_of(5), (std::vector<dict::testing::Label>{{dict::testing::num(static_cast<float>(0.1)), "tenth"},
                                                             {dict::testing::num(1), "one"}}));
}

TEST(SingleImages, EdgesHaveNoImageOrNoNumber) {
  const double sysmis = -DBL_MAX;
  struct Case {
    double value;
    const char* bytes;
  } cases[] = {
      {1.5, "\x00\x00\xC0\x3F    "},  {-1, "\x00\x00\x80\xBF    "},   {0, "\x00\x00\x00\x00    "},
      {sysmis, "        "},           {1e300, "        "},             {-1e39, "        "},
      {FLT_MAX, "\xFF\xFF\x7F\x7F    "},
  };
  for (const Case& c : cases) EXPECT_EQ(image(c.value), std::string(c.bytes, 8)) << c.value;
  const struct {
    const char* bytes;
    double value;
  } back[] = {{"    ", sysmis},
              {"\x00\x00\xC0\x7F", sysmis},  // not a number
              {"\x00\x00\x80\x7F", sysmis},  // infinity
              {"\x00\x00\xC0\x3F", 1.5},
              {"\xCD\xCC\xCC\x3D", static_cast<double>(0.1f)}};
  for (const auto& b : back) {
    unsigned char cell[8];
    std::memcpy(cell, b.bytes, 4);
    std::memset(cell + 4, ' ', 4);
    EXPECT_EQ(from_single_image(cell, sysmis), b.value);
  }
}

}  // namespace
}  // namespace zevo::transform
