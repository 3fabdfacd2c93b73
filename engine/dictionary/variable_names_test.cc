// Variable names and format words through the exported interface: the name
// check, names formed from roots and numbers, sets of new names that clash
// with nothing, and the unpacking of format words.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/kernel/error_report.h"
#include "zevo/dictionary.h"
#include "zevo/listing.h"
#include "zevo/workspace.h"

namespace zevo::dict {
namespace {

// The cases pin the order of the checks. Trailing blanks do not count, so eight blanks are as bad
// a length as none. Length comes before the first character ("1BCDEFGHI" gives 3, not 6), and a
// bad character outranks the scratch class ("#A-" gives 4, not 1). Reserved words match only as
// whole upper-case names: "with", "WITHIN" and "#TO" pass that check.
TEST(NameCheck, ClassesOfProposedNames) {
  struct Case {
    std::string name;
    std::int32_t len;
    std::int32_t expected;
  } cases[] = {
      {"AGE", 3, 0},      {"AGE     ", 8, 0}, {"A_1.B@#$", 8, 0}, {"        ", 8, 3},
      {"", 0, 3},         {"ABCDEFGHI", 9, 3}, {"1BCDEFGHI", 9, 3}, {"1ABC", 4, 6},
      {"_ABC", 4, 6},     {"A-B", 3, 4},      {"A B", 3, 4},      {"WITH", 4, 5},
      {"WITH    ", 8, 5}, {"TO", 2, 5},       {"NOT", 3, 5},      {"with", 4, 0},
      {"WITHIN", 6, 0},   {"#A", 2, 1},       {"#", 1, 1},        {"$CASENUM", 8, 2},
      {"#TO", 3, 1},      {"#A-", 3, 4},      {"AGE", 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name's length and the size of its buffer go in separately, so "AGE" with length 2 is
    // judged as "AG".
    EXPECT_EQ(DIVART(&c.len, c.name.data(), static_cast<std::int32_t>(c.name.size())), c.expected);
  }
}

// Packing does not judge the format: 16 decimals in a width of 1 must come back unchanged, as must
// 255 in both fields.
TEST(FormatWords, DecodeUndoesEncode) {
  struct Case {
    std::int32_t type, width, decimals;
  } cases[] = {{5, 8, 2}, {1, 20, 0}, {39, 255, 255}, {0, 0, 0}, {2, 1, 16}};
  for (const Case& c : cases) {
    const std::int32_t fw = DIFENC(&c.type, &c.width, &c.decimals);
    // Starting from -1 makes an output that DIFDEC leaves unset show up, even in the case of three
    // zeros.
    std::int32_t t = -1, wd = -1, d = -1;
    DIFDEC(&fw, &t, &wd, &d);
    EXPECT_EQ(t, c.type);
    EXPECT_EQ(wd, c.width);
    EXPECT_EQ(d, c.decimals);
  }
}

// The numbers are kept whole and the root gives way: 12 and 10 make "12_10", five characters,
// which leaves "RES" of RESIDUAL. A first number of 0 is left out, as is a second of -1. Seven
// digits still leave one root character, but "_1234567" fills all eight places and gives flag 2.
TEST(NameForming, RootsAreCutToFitTheNumbers) {
  struct Case {
    std::string root;
    std::int32_t rootlen, n1, n2;
    std::string name;
    std::int32_t flag;
  } cases[] = {
      {"RESIDUAL", 8, 0, 1, "RESIDU_1", 0},  {"RESIDUAL", 8, 12, 10, "RES12_10", 0},
      {"FAC", 3, 2, 1, "FAC2_1  ", 0},       {"FAC", 3, 0, -1, "FAC     ", 0},
      {"ABCDEFGH", 8, 0, -1, "ABCDEFGH", 0}, {"ABCDEFGH", 8, 7, -1, "ABCDEFG7", 0},
      {"X", 1, 123456789, 1, "X2345678", 1}, {"AB", 2, 0, 1234567, "A_123456", 2},
      {"AB", 2, 1234567, -1, "A1234567", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root + " " + std::to_string(c.n1) + " " + std::to_string(c.n2));
    char name[8];
    std::int32_t flag = -1;
    SVNAME(c.root.data(), static_cast<std::int32_t>(c.root.size()), &c.rootlen, &c.n1, &c.n2, name, 8, &flag);
    EXPECT_EQ(flag, c.flag);
    // With flag 1 or 2 only the flag is checked; the name listed in such a case is not compared.
    if (c.flag == 0) {
      EXPECT_EQ(std::string(name, 8), c.name);
    }
  }
}

// Unlike SVNAME, a first number of 0 is appended here (VAR0) and only a negative one is left out.
// ABCDE with 123 fills the eight characters exactly; with 1234 it needs nine and fails.
TEST(NameForming, PlainNamesAreNeverCut) {
  struct Case {
    std::string root;
    std::int32_t rootlen, n1, n2;
    std::string name;
    bool fail;
  } cases[] = {
      {"VAR", 3, 0, -1, "VAR0    ", false}, {"VAR", 3, 12, 3, "VAR12_3 ", false},
      {"ABCDEFGH", 8, -1, 1, "", true},     {"ABCDEFGH", 8, -1, -1, "ABCDEFGH", false},
      {"ABCDEFGHI", 9, -1, -1, "", true},   {"ABCDE", 5, 123, -1, "ABCDE123", false},
      {"ABCDE", 5, 1234, -1, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    char root[16] = {};
    std::memcpy(root, c.root.data(), c.root.size());
    char name[8];
    // The nonzero start makes a flag left unset fail the cases that expect success.
    std::uint8_t fail = 9;
    NVNAME(root, &c.rootlen, &c.n1, &c.n2, name, &fail);
    EXPECT_EQ(fail != 0, c.fail);
    if (!c.fail) {
      EXPECT_EQ(std::string(name, 8), c.name);
    }
  }
}

// The fixture's cells_ is the workspace: INMEM prepares it before DIINIT, and DICPUT and SVAUNM
// are then handed the same array, so it must not be resized during a test.
class UniqueNames : public ::testing::Test {
 protected:
  UniqueNames() : cells_(20000, 0) {
    std::int32_t n = 20000;
    INMEM(&n, cells_.data());
    DIINIT();
  }
  void define(const std::string& name) {
    blocks::set_text(CMADIC.NAME, name);
    CMNDIC.WIDTH = 0;
    CMNDIC.MISCOD = 0;
    std::int32_t n = 0, e = 0;
    DICPUT(&n, &e, cells_.data());
  }
  // Pads each name to eight characters and runs SVAUNM over them.
  std::vector<std::string> run(const std::vector<std::string>& names, std::vector<std::int32_t> dicts,
                               const std::vector<std::string>& others, bool number1, std::int32_t& err) {
    std::string buffer, other_buffer;
    // Names must have at most eight characters; a longer one would wrap the unsigned subtraction
    // and make the string constructor throw.
    for (const auto& s : names) buffer += s + std::string(8 - s.size(), ' ');
    for (const auto& s : others) other_buffer += s + std::string(8 - s.size(), ' ');
    std::int32_t n = static_cast<std::int32_t>(names.size());
    std::int32_t ndict = static_cast<std::int32_t>(dicts.size());
    std::int32_t nother = static_cast<std::int32_t>(others.size());
    std::uint8_t one = number1 ? 1 : 0;
    SVAUNM(&n, buffer.data(), &ndict, dicts.data(), &nother, other_buffer.data(), cells_.data(), &one, &err);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string s = buffer.substr(8 * i, 8);
      // A name of blanks only becomes empty, since npos + 1 is 0.
      out.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
    }
    return out;
  }
  std::vector<std::int32_t> cells_;
};

// Roots are the first three characters. A root used once gets no first number unless number1 is
// set; a repeated one counts up from 1. The number after "_" moves on for the whole group: with
// FAC1_1 in the dictionary, three FAC names become FAC1_2, FAC2_2 and FAC3_2. RES skips 1 from the
// others and 2 from the dictionary, giving RES_3.
TEST_F(UniqueNames, NewNamesClashWithNothing) {
  define("FAC1_1");
  define("RES_2");
  // Taken after the definitions, so that each case can check that the search through the
  // dictionaries leaves the current handle as it was.
  const std::int32_t working = CMNDIC.HANDLE;
  struct Case {
    std::vector<std::string> names;
    bool use_dictionary;
    std::vector<std::string> others;
    bool number1;
    std::vector<std::string> expected;
  } cases[] = {
      {{"FAC", "FAC", "FAC"}, false, {}, false, {"FAC1_1", "FAC2_1", "FAC3_1"}},
      {{"FACTOR", "FACTOR", "FACTOR"}, false, {}, false, {"FAC1_1", "FAC2_1", "FAC3_1"}},
      {{"RES"}, false, {}, false, {"RES_1"}},
      {{"RES"}, false, {}, true, {"RES1_1"}},
      {{"FAC", "FAC", "FAC"}, true, {}, false, {"FAC1_2", "FAC2_2", "FAC3_2"}},
      {{"RES"}, true, {}, false, {"RES_1"}},
      {{"RES"}, true, {"RES_1"}, false, {"RES_3"}},
      {{"RES"}, false, {"RES_1", "RES_2"}, false, {"RES_3"}},
      // Equal roots apart from each other are numbered through the list.
      {{"ABC", "XYZ", "ABC"}, false, {}, false, {"ABC1_1", "XYZ_1", "ABC2_1"}},
      {{"FAC", "FAC", "PRE", "FAC"}, false, {}, false, {"FAC1_1", "FAC2_1", "PRE_1", "FAC3_1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected[0]);
    CMNDIC.HANDLE = working;
    std::int32_t err = -1;
    std::vector<std::int32_t> dicts;
    if (c.use_dictionary) dicts.push_back(working);
    EXPECT_EQ(run(c.names, dicts, c.others, c.number1, err), c.expected);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(CMNDIC.HANDLE, working);
  }
}

// With no names SVAUNM returns without touching ERR, so the 77 stays; the null lists go with
// counts of 0.
TEST_F(UniqueNames, QuickReturnAndShortage) {
  std::int32_t n = 0, ndict = 0, nother = 0, err = 77;
  std::uint8_t one = 0;
  char names[8];
  SVAUNM(&n, names, &ndict, nullptr, &nother, nullptr, cells_.data(), &one, &err);
  EXPECT_EQ(err, 77);

  // A workspace with no free cells gives ERR 3 and leaves the names.
  std::vector<std::int32_t> tiny(4, 0);
  std::int32_t size = 4;
  INMEM(&size, tiny.data());
  std::string buffer = "FAC     ";
  n = 1;
  // ERR still holds 77 from the first call, so the 3 can only come from this one.
  SVAUNM(&n, buffer.data(), &ndict, nullptr, &nother, nullptr, tiny.data(), &one, &err);
  EXPECT_EQ(err, 3);
  EXPECT_EQ(buffer, "FAC     ");
}

}  // namespace
}  // namespace zevo::dict
