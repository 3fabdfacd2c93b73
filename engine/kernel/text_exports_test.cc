// The character and string utilities through their exported C interface
// (zevo/text.h): a table of cases per family, each C form next to its N form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/kernel/error_report.h"
#include "engine/blocks/command_blocks.h"
#include "zevo/text.h"

namespace {

// A character string operand: its bytes and its length.
struct Str {
  std::string s;
  explicit Str(std::string text) : s(std::move(text)) {}
  char* p() { return s.data(); }
  // In the calls below, C forms take this length by value right after the character pointer, as in
  // CHNFLC(s.p(), s.size(), ...), while positions and counts go by address. Str therefore supplies
  // both halves of a character operand.
  int32_t size() const { return static_cast<int32_t>(s.size()); }
};

// A numeric array: 32-bit words holding TEXT's bytes from byte position 1,
// the rest of the last word blank.
struct Arr {
  // One word more than the text needs: six bytes give (6 + 3) / 4 + 1 = 3 words, and an empty text
  // still gets one, so p() points at real storage for zero-length cases.
  std::vector<int32_t> words;
  std::size_t length;
  // The blanks go in before the text, since the memset covers the whole buffer and would wipe the
  // text if it ran second. The copy adds no terminator, so an N form that reads past the text
  // meets blanks.
  explicit Arr(const std::string& text) : words((text.size() + 3) / 4 + 1), length(text.size()) {
    std::memset(words.data(), ' ', words.size() * 4);
    std::memcpy(words.data(), text.data(), text.size());
  }
  void* p() { return words.data(); }
  // Returns just the original length, so the blank padding stays out of comparisons and a NUL
  // inside the text does not cut it short.
  std::string text() const { return std::string(reinterpret_cast<const char*>(words.data()), length); }
};

// ---- Fill, store, fetch -----------------------------------------------------

TEST(TextExports, FillStoreFetch) {
  struct Case {
    const char* what;
    int32_t pos, n;
    const char* expected;
  };
  // Positions count from 1: pos 2 with n 3 covers bytes 2 to 4, so "abcdef" becomes "a***ef". A
  // zero or negative n must leave the text as it was.
  for (const Case& c : {Case{"middle", 2, 3, "a***ef"}, Case{"all", 1, 6, "******"},
                        Case{"n 0", 2, 0, "abcdef"}, Case{"n < 0", 2, -4, "abcdef"}}) {
    Str s("abcdef");
    Arr a("abcdef");
    // The bit above the low byte is set on purpose: the fill must drop it and use 0x2A alone.
    int32_t code = 0x12A;  // low byte '*'
    CHNFLC(s.p(), s.size(), &c.pos, &c.n, &code);
    CHNFLN(a.p(), &c.pos, &c.n, &code);
    EXPECT_EQ(s.s, c.expected) << c.what;
    EXPECT_EQ(a.text(), c.expected) << c.what;

    Str b("abcdef");
    Arr ba("abcdef");
    CHBLKC(b.p(), b.size(), &c.pos, &c.n);
    CHBLKN(ba.p(), &c.pos, &c.n);
    // The blank fill reuses the same table: "a***ef" turns into "a   ef". The cases where nothing
    // is filled hold no asterisk and pass through unchanged, which is what CHBLK must give for
    // them too.
    std::string blanked = c.expected;
    for (char& ch : blanked) ch = ch == '*' ? ' ' : ch;
    EXPECT_EQ(b.s, blanked) << c.what;
    EXPECT_EQ(ba.text(), blanked) << c.what;
  }

  Str s("abcd");
  Arr a("abcd");
  int32_t pos = 3, code = 0x1E9;  // low byte 0xE9
  CHNSTC(s.p(), s.size(), &pos, &code);
  CHNSTN(a.p(), &pos, &code);
  // The literal is split because a hex escape takes as many hex digits as follow; written in one
  // piece, the d would become part of the escape.
  EXPECT_EQ(s.s, "ab\xE9" "d");
  EXPECT_EQ(a.text(), "ab\xE9" "d");
  EXPECT_EQ(ICNUMC(s.p(), s.size(), &pos), 0xE9);  // unsigned, not -23
  EXPECT_EQ(ICNUMN(a.p(), &pos), 0xE9);

  pos = 4;
  CHSTRC(s.p(), s.size(), &pos, "XYZ", 3);  // only the first character
  CHSTRN(a.p(), &pos, "X", 1);
  EXPECT_EQ(s.s, "ab\xE9X");
  EXPECT_EQ(a.text(), "ab\xE9X");

  char ch[3] = {'?', '?', '?'};
  pos = 2;
  CHFTC(s.p(), s.size(), &pos, ch, 3);  // a text assignment: blank-padded
  EXPECT_EQ(std::string(ch, 3), "b  ");
  pos = 4;
  // The result length is 1 here, so ch[0] alone is overwritten with X. The two blanks checked next
  // are those left by the CHFTC call above.
  CHFTN(a.p(), &pos, ch, 1);
  EXPECT_EQ(std::string(ch, 3), "X  ");
}

// ---- Moves of text --------------------------------------------------------------

TEST(TextExports, MovesInAllFourForms) {
  // Bytes 2 to 4 of the source, "bcd", land on bytes 3 to 5 of eight dots. The dots on both sides
  // show that the move touches nothing outside its n bytes.
  int32_t srcpos = 2, dstpos = 3, n = 3;
  Str src("abcdef"), dst("........");
  Arr asrc("abcdef"), adst("........");
  CHMVCC(src.p(), src.size(), &srcpos, dst.p(), dst.size(), &dstpos, &n);
  EXPECT_EQ(dst.s, "..bcd...");
  // Each form writes to a fresh destination; sharing one would let a form that does nothing pass
  // on the result of the form before it.
  Str dst2("........");
  CHMVNC(asrc.p(), &srcpos, dst2.p(), dst2.size(), &dstpos, &n);
  EXPECT_EQ(dst2.s, "..bcd...");
  CHMVCN(src.p(), src.size(), &srcpos, adst.p(), &dstpos, &n);
  EXPECT_EQ(adst.text(), "..bcd...");
  Arr adst2("........");
  CHMVNN(asrc.p(), &srcpos, adst2.p(), &dstpos, &n);
  EXPECT_EQ(adst2.text(), "..bcd...");
  // dst still holds the earlier result, so a zero count must leave "..bcd..." alone and not blank
  // the field.
  n = 0;
  CHMVCC(src.p(), src.size(), &srcpos, dst.p(), dst.size(), &dstpos, &n);
  EXPECT_EQ(dst.s, "..bcd...");
}

TEST(TextExports, RightJustifiedCopy) {
  struct Case {
    const char* src;
    const char* expected;
  };
  // Trailing blanks are dropped and what remains is moved to the right end, with the left side
  // blanked. For "A B   " the kept part is "A B", whose inner blank survives, and it moves from
  // bytes 1 to 3 to bytes 4 to 6. A full or a wholly blank field comes back unchanged.
  for (const Case& c : {Case{"AB    ", "    AB"}, Case{"A B   ", "   A B"},
                        Case{" AB   ", "    AB"}, Case{"ABCDEF", "ABCDEF"},
                        Case{"      ", "      "}}) {
    int32_t one = 1, n = 6;
    Str src(c.src), dst("xxxxxx");
    CHMRCC(src.p(), src.size(), &one, dst.p(), dst.size(), &one, &n);
    EXPECT_EQ(dst.s, c.expected) << c.src;
    Arr asrc(c.src), adst("xxxxxx");
    CHMRNN(asrc.p(), &one, adst.p(), &one, &n);
    EXPECT_EQ(adst.text(), c.expected) << c.src;
    Arr adst2("xxxxxx");
    CHMRCN(src.p(), src.size(), &one, adst2.p(), &one, &n);
    EXPECT_EQ(adst2.text(), c.expected) << c.src;
    Str dst2("xxxxxx");
    CHMRNC(asrc.p(), &one, dst2.p(), dst2.size(), &one, &n);
    EXPECT_EQ(dst2.s, c.expected) << c.src;
    // In place.
    Str same(c.src);
    // Source and destination are the same bytes here. The text has to be read before the left side
    // is blanked; with "AB    ", blanking bytes 1 to 4 first would destroy the AB that belongs in
    // bytes 5 and 6.
    CHMRCC(same.p(), same.size(), &one, same.p(), same.size(), &one, &n);
    EXPECT_EQ(same.s, c.expected) << c.src;
  }
  Str src("AB"), dst("xyz");
  int32_t one = 1, n = 0;
  CHMRCC(src.p(), src.size(), &one, dst.p(), dst.size(), &one, &n);
  EXPECT_EQ(dst.s, "xyz");
}

TEST(TextExports, AlignmentByTheThreeModes) {
  struct Case {
    const char* src;
    int32_t dstlen, mode;
    const char* expected;
  };
  // Mode -1 is left, 0 is centre and 1 is right, and the mode also picks which end is cut when the
  // source is too long. "ABCD" in 7 has 3 spare: 3 / 2 = 1 blank goes left and 2 go right.
  // "ABCDEF" in 3 has an excess of 3: 1 is cut on the left and 2 on the right, which leaves "BCD".
  const Case cases[] = {
      {"ABC", 6, -1, "ABC   "},  {"ABC", 6, 0, " ABC  "},   {"ABC", 6, 1, "   ABC"},
      {"ABCDEFG", 4, -1, "ABCD"}, {"ABCDEFG", 4, 0, "BCDE"}, {"ABCDEFG", 4, 1, "DEFG"},
      {"ABCD", 4, 0, "ABCD"},     {"ABCD", 7, 0, " ABCD  "},  // odd spare: extra blank right
      {"ABCDEF", 3, 0, "BCD"},                                // odd excess: extra cut right
      {"ABC", 6, 7, "   ABC"},                                // any other mode is right
  };
  for (const Case& c : cases) {
    const int32_t srclen = static_cast<int32_t>(std::strlen(c.src));
    // Source at position 2 of a longer text, destination at position 2
    // between guards, so positions are honoured and nothing spills.
    std::string srctext = std::string("#") + c.src + "#";
    std::string guard = "|" + std::string(static_cast<std::size_t>(c.dstlen), 'x') + "|";
    std::string expected = "|" + std::string(c.expected) + "|";
    int32_t two = 2;
    Str src(srctext), dst(guard);
    CHALCC(src.p(), src.size(), &two, &srclen, dst.p(), dst.size(), &two, &c.dstlen, &c.mode);
    EXPECT_EQ(dst.s, expected) << c.src << " " << c.mode;
    Arr asrc(srctext), adst(guard);
    CHALNN(asrc.p(), &two, &srclen, adst.p(), &two, &c.dstlen, &c.mode);
    EXPECT_EQ(adst.text(), expected) << c.src << " " << c.mode;
    Arr adst2(guard);
    CHALCN(src.p(), src.size(), &two, &srclen, adst2.p(), &two, &c.dstlen, &c.mode);
    EXPECT_EQ(adst2.text(), expected);
    Str dst2(guard);
    CHALNC(asrc.p(), &two, &srclen, dst2.p(), dst2.size(), &two, &c.dstlen, &c.mode);
    EXPECT_EQ(dst2.s, expected);
  }
  // A field aligned within itself: the source is read before the blanking.
  struct InPlace {
    int32_t srcpos, srclen, dstpos, dstlen, mode;
    const char* expected;
  };
  // The source length is taken as given and trailing blanks count. With srclen 6 the source "ABC
  // " already fills the field, so right alignment moves nothing, unlike CHMRCC. In the last case
  // the source is "BC " at 2 to 4 and the field is 2 to 6, so two blanks come first and the result
  // is "A  BC ".
  for (const InPlace& c : {InPlace{1, 3, 1, 6, 1, "   ABC"}, InPlace{1, 3, 1, 6, 0, " ABC  "},
                           InPlace{2, 3, 1, 6, -1, "ABC   "}, InPlace{1, 6, 1, 6, 1, "ABC   "},
                           InPlace{2, 3, 2, 5, 1, "A  BC "}}) {
    // The case with source position 2 and destination position 1 starts from " ABC  ", so that its
    // source is "ABC". The others, including the last one with both positions at 2, start from
    // "ABC   ".
    Str s(c.srcpos == 2 && c.dstpos == 1 ? " ABC  " : "ABC   ");
    CHALCC(s.p(), s.size(), &c.srcpos, &c.srclen, s.p(), s.size(), &c.dstpos, &c.dstlen, &c.mode);
    EXPECT_EQ(s.s, c.expected) << c.srcpos << " " << c.mode;
    Arr a(c.srcpos == 2 && c.dstpos == 1 ? " ABC  " : "ABC   ");
    CHALNN(a.p(), &c.srcpos, &c.srclen, a.p(), &c.dstpos, &c.dstlen, &c.mode);
    EXPECT_EQ(a.text(), c.expected) << c.srcpos << " " << c.mode;
  }
  // No source characters: the field is blanked.
  Str src("ABC"), dst("xxxx");
  int32_t one = 1, zero = 0, four = 4, left = -1;
  CHALCC(src.p(), src.size(), &one, &zero, dst.p(), dst.size(), &one, &four, &left);
  EXPECT_EQ(dst.s, "    ");
}

// ---- Case and code translation --------------------------------------------------

TEST(TextExports, CaseTranslation) {
  // Positions 2 to 6 cover b, c, the two accented bytes and x. The leading a and the closing yz
  // must stay small, which shows that both ends of the range are kept.
  int32_t pos = 2, n = 5;
  Str s("abc\xE9\xFFxyz");
  Arr a("abc\xE9\xFFxyz");
  CHUPRC(s.p(), s.size(), &pos, &n);
  CHUPRN(a.p(), &pos, &n);
  // Accented letters follow CP1252. 0xE9 goes to 0xC9, a distance of 0x20 as in ASCII, but 0xFF
  // goes to 0x9F, so a fixed offset would not do.
  EXPECT_EQ(s.s, "aBC\xC9\x9FXyz");
  EXPECT_EQ(a.text(), "aBC\xC9\x9FXyz");
  pos = 1;
  // Lowering all eight bytes restores the starting text, which also shows that 0x9F finds its way
  // back to 0xFF.
  n = 8;
  CHLWRC(s.p(), s.size(), &pos, &n);
  CHLWRN(a.p(), &pos, &n);
  EXPECT_EQ(s.s, "abc\xE9\xFFxyz");
  EXPECT_EQ(a.text(), "abc\xE9\xFFxyz");
  n = 0;
  Str t("ab");
  CHUPRC(t.p(), t.size(), &pos, &n);
  EXPECT_EQ(t.s, "ab");
}

TEST(TextExports, EbcdicTranslation) {
  struct Case {
    int32_t mode;
    std::string in, out;
  };
  // Mode 1 translates to EBCDIC and mode 2 translates back. Modes 0 and 3 stand for values outside
  // those two and must leave the bytes alone.
  const Case cases[] = {
      {1, "A0 a", "\xC1\xF0\x40\x81"},
      {2, "\xC1\xF0\x40\x81", "A0 a"},
      {1, "[]|~", "\xAD\xBD\x4F\x5F"},
      {0, "A0 a", "A0 a"},
      {3, "A0 a", "A0 a"},
  };
  for (const Case& c : cases) {
    int32_t pos = 1, n = static_cast<int32_t>(c.in.size());
    Str s(c.in);
    Arr a(c.in);
    CHXLC(s.p(), s.size(), &pos, &n, &c.mode);
    CHXLN(a.p(), &pos, &n, &c.mode);
    EXPECT_EQ(s.s, c.out) << c.mode;
    EXPECT_EQ(a.text(), c.out) << c.mode;
  }
  // Every byte there and back.
  std::string all;
  // The text holds each byte value once, NUL included. The round trip succeeds only if no two
  // bytes share a translation. The inequality check between the two calls is needed because a pair
  // of calls that did nothing would also return the original.
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  Str s(all);
  int32_t pos = 1, n = 256, to = 1, back = 2;
  CHXLC(s.p(), s.size(), &pos, &n, &to);
  EXPECT_NE(s.s, all);
  CHXLC(s.p(), s.size(), &pos, &n, &back);
  EXPECT_EQ(s.s, all);
}

// ---- Field measures ----------------------------------------------------------

TEST(TextExports, SignificantWidthAndLeadingTrim) {
  struct Case {
    const char* text;
    const char* pad;
    int32_t width;    // ICHWD over the whole text
    int32_t trimmed;  // LTRM over the whole text
  };
  // ICHWD counts up to the last character that is not the pad, and LTRM counts from the first such
  // character to the end. For "**A*" with pad * the A is third, so the width is 3, while "A*"
  // remains after trimming, giving 2. A field made up of pads gives 0 for both.
  const Case cases[] = {
      {"AB  ", " ", 2, 4}, {"  AB", " ", 4, 2}, {"    ", " ", 0, 0},
      {" A B ", " ", 4, 4}, {"AB**", "*", 2, 4}, {"**A*", "*", 3, 2},
  };
  for (const Case& c : cases) {
    const int32_t len = static_cast<int32_t>(std::strlen(c.text));
    // The same two arguments serve both families although they mean different things: ICHWD takes
    // a first and a last position, LTRM a position and a count. They coincide here because the
    // field starts at 1.
    int32_t one = 1;
    Str s(c.text);
    Arr a(c.text);
    EXPECT_EQ(ICHWDC(s.p(), s.size(), &one, &len, c.pad, 1), c.width) << c.text;
    EXPECT_EQ(ICHWDN(a.p(), &one, &len, c.pad, 1), c.width) << c.text;
    EXPECT_EQ(LTRMC(s.p(), s.size(), &one, &len, c.pad, 1), c.trimmed) << c.text;
    EXPECT_EQ(LTRMN(a.p(), &one, &len, c.pad, 1), c.trimmed) << c.text;
  }
  // Sub-fields; LAST before FIRST is an empty field; LTRM of N <= 0 is N.
  Str s("xAB  y");
  // Positions 2 to 5 of "xAB  y" are "AB  ", so the width is 2, counted from the start of the
  // sub-field and not from the start of the text.
  int32_t first = 2, last = 5, pos = 2, n = 0, minus = -3;
  EXPECT_EQ(ICHWDC(s.p(), s.size(), &first, &last, " ", 1), 2);
  EXPECT_EQ(ICHWDC(s.p(), s.size(), &last, &first, " ", 1), 0);
  EXPECT_EQ(LTRMC(s.p(), s.size(), &pos, &n, " ", 1), 0);
  EXPECT_EQ(LTRMC(s.p(), s.size(), &pos, &minus, " ", 1), -3);
}

TEST(TextExports, BlankTestsAndLongestRun) {
  struct Case {
    const char* text;
    int32_t pos, n;
    // There are two expected columns because the C and N forms disagree on a negative count: for n
    // = -1 QBLNKC answers 1 and QBLNKN answers 0. For a count of 0 both answer 1.
    int32_t blank_c, blank_n;
  };
  const Case cases[] = {
      {"    ", 1, 4, 1, 1}, {"  x ", 1, 4, 0, 0}, {"  x ", 1, 2, 1, 1},
      {"abc", 2, 0, 1, 1},  {"abc", 2, -1, 1, 0},  // QBLNKN follows LTRMN: N < 0 is not 0
  };
  for (const Case& c : cases) {
    Str s(c.text);
    Arr a(c.text);
    EXPECT_EQ(QBLNKC(s.p(), s.size(), &c.pos, &c.n), c.blank_c) << c.text << c.n;
    EXPECT_EQ(QBLNKN(a.p(), &c.pos, &c.n), c.blank_n) << c.text << c.n;
  }
  struct Run {
    const char* text;
    int32_t n, longest;
  };
  // The longest run of nonblank characters within the first n. "AB CDE F" gives 3 for CDE, but
  // with n = 4 the field is "AB C" and AB wins with 2. " ABCD" checks that a run reaching the end
  // of the field, with no blank to close it, is still counted.
  for (const Run& r : {Run{"AB CDE F", 8, 3}, Run{"AB CDE F", 4, 2}, Run{"    ", 4, 0},
                       Run{"ABCD", 0, 0}, Run{"ABCD", -2, 0}, Run{" ABCD", 5, 4}}) {
    Str s(r.text);
    EXPECT_EQ(ICHMXW(s.p(), s.size(), &r.n), r.longest) << r.text << r.n;
  }
}

TEST(TextExports, CharacterBytesAndIndex) {
  // The length is given explicitly because construction from a plain literal would stop at the NUL
  // and lose the last two bytes.
  Str s(std::string("ab\0c", 4));
  Arr a(std::string("ab\0c", 4));
  struct Case {
    int32_t pos, n, bytes;
  };
  // The answer depends on the byte at pos: an ordinary character gives 1 however large n is, the
  // NUL at position 3 gives -1, and a count of 0 or less gives 0.
  for (const Case& c : {Case{1, 1, 1}, Case{1, 4, 1}, Case{3, 2, -1}, Case{1, 0, 0},
                        Case{1, -1, 0}}) {
    EXPECT_EQ(ICNBTC(s.p(), s.size(), &c.pos, &c.n), c.bytes) << c.pos << "," << c.n;
    EXPECT_EQ(ICNBTN(a.p(), &c.pos, &c.n), c.bytes) << c.pos << "," << c.n;
  }

  Str t("ABCABC");
  Arr ta("ABCABC");
  struct Index {
    int32_t pos, n;
    const char* ch;
    int32_t index;
  };
  // The index is relative to pos, not to the whole text: searching "ABCABC" from 4, C is found at
  // 3, not 6. The first match wins, and 0 means not found or an empty field.
  for (const Index& c : {Index{1, 6, "C", 3}, Index{4, 3, "C", 3}, Index{4, 3, "A", 1},
                         Index{1, 2, "C", 0}, Index{1, 6, "Z", 0}, Index{1, 0, "A", 0}}) {
    EXPECT_EQ(ICNDXC(t.p(), t.size(), &c.pos, &c.n, c.ch, 1), c.index) << c.pos << c.ch;
    EXPECT_EQ(ICNDXN(ta.p(), &c.pos, &c.n, c.ch, 1), c.index) << c.pos << c.ch;
  }
}

TEST(TextExports, RemoveLeadingBlanks) {
  struct Case {
    const char* text;
    int32_t n;
    const char* expected;
  };
  // The text slides left within the first n bytes and the room it leaves is blanked. In "  AB|"
  // with n = 4 the bar lies outside the field and must stay at position 5. In " A" with n = 1 the
  // field is one blank, so the A does not move.
  for (const Case& c : {Case{"   AB", 5, "AB   "}, Case{"     ", 5, "     "},
                        Case{"AB   ", 5, "AB   "}, Case{" A B ", 5, "A B  "},
                        Case{"    A", 5, "A    "}, Case{"  AB|", 4, "AB  |"},
                        Case{" A", 1, " A"}}) {
    Str s(c.text);
    RMLBLK(s.p(), s.size(), &c.n);
    EXPECT_EQ(s.s, c.expected) << c.text;
  }
}

// ---- Text wrapping ----------------------------------------------------------------

struct WrapCase {
  std::string text;
  int32_t width, maxlines;
  // First and last position of each expected line, counted from 1 with both ends included. A blank
  // dropped at a break belongs to neither line.
  std::vector<std::pair<int32_t, int32_t>> lines;
};

TEST(TextExports, Wrapping) {
  // In the first case the ten characters "THE QUICK " end in a blank at 10, so the line is 1 to 9
  // and the next starts at 11; the nine left over fit as 11 to 19. A run without blanks is cut at
  // the width, as in 1 to 5, 6 to 10, 11 to 12. Leading blanks are skipped, so a wholly blank text
  // gives no lines.
  const WrapCase cases[] = {
      {"THE QUICK BROWN FOX", 10, 10, {{1, 9}, {11, 19}}},
      {"ABCDEFGHIJKL", 5, 10, {{1, 5}, {6, 10}, {11, 12}}},
      {"A B ", 1, 10, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      // The break is before the last blank within the full line, so a line
      // may keep a blank at its end, and the last line its trailing blanks.
      {"  AB  CD  ", 4, 10, {{3, 5}, {7, 10}}},
      {"THE QUICK BROWN FOX", 10, 1, {{1, 9}}},
      {"THE QUICK BROWN FOX", 0, 10, {}},
      {"     ", 3, 10, {}},
      {"", 3, 10, {}},
      {"ABC DEF", 3, 10, {{1, 3}, {5, 7}}},  // the character after the line is a blank
  };
  for (const WrapCase& c : cases) {
    int32_t start = 1, len = static_cast<int32_t>(c.text.size());
    // The arrays hold 12 entries, more than the largest maxlines of 10, and are prefilled with -7,
    // a value that cannot be a position. The slot after the last expected line therefore always
    // exists and shows whether it was written.
    std::vector<int32_t> firsts(12, -7), lasts(12, -7);
    int32_t nlines = -1;
    Str s(c.text);
    CHWRPC(s.p(), s.size(), &start, &len, &c.width, &c.maxlines, firsts.data(), lasts.data(),
           &nlines);
    // A wrong count ends the test here, because the position checks below would then compare slots
    // that were never filled.
    ASSERT_EQ(nlines, static_cast<int32_t>(c.lines.size())) << c.text << " @" << c.width;
    for (std::size_t k = 0; k < c.lines.size(); ++k) {
      EXPECT_EQ(firsts[k], c.lines[k].first) << c.text << " line " << k + 1;
      EXPECT_EQ(lasts[k], c.lines[k].second) << c.text << " line " << k + 1;
    }
    EXPECT_EQ(firsts[c.lines.size()], -7) << "nothing written past NLINES";

    Arr a(c.text);
    std::vector<int32_t> nf(12), nl(12);
    int32_t nn = -1;
    CHWRPN(a.p(), &start, &len, &c.width, &c.maxlines, nf.data(), nl.data(), &nn);
    EXPECT_EQ(nn, nlines);
    for (int32_t k = 0; k < nn; ++k) {
      EXPECT_EQ(nf[k], firsts[k]);
      EXPECT_EQ(nl[k], lasts[k]);
    }
  }
  // Positions are those of the whole text when START is not 1.
  Str s("##THE QUICK BROWN FOX##");
  // The field is the 19 characters from position 3, leaving out the ## at each end. The lines
  // match the first table case shifted by start - 1 = 2: 1 to 9 becomes 3 to 11, and 11 to 19
  // becomes 13 to 21.
  int32_t start = 3, len = 19, width = 10, maxlines = 5, nlines = 0;
  int32_t firsts[5], lasts[5];
  CHWRPC(s.p(), s.size(), &start, &len, &width, &maxlines, firsts, lasts, &nlines);
  ASSERT_EQ(nlines, 2);
  EXPECT_EQ(firsts[0], 3);
  EXPECT_EQ(lasts[0], 11);
  EXPECT_EQ(firsts[1], 13);
  EXPECT_EQ(lasts[1], 21);
}

// ---- Reading integers ------------------------------------------------------------

TEST(TextExports, UnsignedWithDelimiters) {
  struct Case {
    std::string text;
    std::string delims;
    int32_t value, ndig;
    uint8_t err;
  };
  // Reading skips leading blanks, takes digits, and ends without error at a delimiter or at the
  // end of the field. "12x3" stops at x with two digits counted and the error set, so ndig tells
  // how far reading got even on failure.
  const Case cases[] = {
      {"  42,7", ",", 42, 2, 0},
      {"4 2", "", 4, 1, 1},        // a blank after a digit is an error
      {"4 2", " ", 4, 1, 0},       // unless it is a delimiter
      {"     ", ",", 0, 0, 1},     // no digit
      {"", ",", 0, 0, 1},
      {",12", ",", 0, 0, 1},       // a delimiter before any digit
      {"  ,", ", ", 0, 0, 1},      // a blank before the digits is skipped, not a delimiter
      {"123", "", 123, 3, 0},
      {"12;3", ",;", 12, 2, 0},
      {"12x3", ",", 12, 2, 1},
      {"2147483647", "", 2147483647, 10, 0},
  };
  for (const Case& c : cases) {
    int32_t first = 1, last = static_cast<int32_t>(c.text.size());
    int32_t ndelim = static_cast<int32_t>(c.delims.size());
    // When there are no delimiters the C form still gets a nonempty operand, with ndelim = 0
    // saying that none of it counts. The # must therefore have no effect on the result.
    Str text(c.text), delims(c.delims.empty() ? std::string("#") : c.delims);
    Arr atext(c.text), adelims(c.delims);
    struct Got {
      int32_t value, ndig;
      uint8_t err;
    };
    Got got[4];
    // The last two letters of the name give the form of the text and then of the delimiters, so
    // ICHVCN reads a character text with a numeric delimiter array. All four results are gathered
    // first and then held to one expectation.
    got[0].value = ICHVCC(text.p(), text.size(), &last, &first, &got[0].ndig, delims.p(),
                          delims.size(), &ndelim, &got[0].err);
    got[1].value = ICHVCN(text.p(), text.size(), &last, &first, &got[1].ndig, adelims.p(),
                          &ndelim, &got[1].err);
    got[2].value = ICHVNC(atext.p(), &last, &first, &got[2].ndig, delims.p(), delims.size(),
                          &ndelim, &got[2].err);
    got[3].value = ICHVNN(atext.p(), &last, &first, &got[3].ndig, adelims.p(), &ndelim,
                          &got[3].err);
    for (const Got& g : got) {
      EXPECT_EQ(g.err, c.err) << "'" << c.text << "'";
      EXPECT_EQ(g.ndig, c.ndig) << "'" << c.text << "'";
      // The value is compared only for a successful read; the digit count and the error flag are
      // compared either way.
      if (!c.err) {
        EXPECT_EQ(g.value, c.value) << "'" << c.text << "'";
      }
    }
  }
  // FIRST and LAST pick the field; LAST comes first in the arguments.
  Str text("x 42 y");
  int32_t last = 4, first = 2, ndig = 0, ndelim = 0;
  // Starts at 9 so that the 0 expected below must have been written by the call and cannot be a
  // leftover.
  uint8_t err = 9;
  EXPECT_EQ(ICHVCC(text.p(), text.size(), &last, &first, &ndig, text.p(), 0, &ndelim, &err), 42);
  EXPECT_EQ(err, 0);
}

TEST(TextExports, SignedInteger) {
  struct Case {
    std::string text;
    int32_t value;
    uint8_t err;
  };
  // Stricter than the unsigned reader: leading blanks are skipped, but a trailing blank, a plus
  // sign or a blank after the minus is an error, and an error returns 0. A lone minus reads as 0
  // without error. The lowest value has its own case because its magnitude, 2147483648, does not
  // fit in an int32_t.
  const Case cases[] = {
      {"  -17", -17, 0}, {"17 ", 0, 1},  {"", 0, 1},     {"    ", 0, 1},  {"-", 0, 0},
      {"  -", 0, 0},     {"+5", 0, 1},   {"- 5", 0, 1},  {"12a", 0, 1},   {"007", 7, 0},
      {"-2147483648", std::numeric_limits<int32_t>::min(), 0}, {"2147483647", 2147483647, 0},
  };
  // Created before the loop so that the check after it covers the calls for every text in the
  // table.
  zevo::kernel::ErrorCapture capture;
  for (const Case& c : cases) {
    Str s(c.text);
    int32_t pos = 1, n = static_cast<int32_t>(c.text.size());
    uint8_t err = 9;
    EXPECT_EQ(ICHFIN(s.p(), s.size(), &pos, &n, &err), c.value) << "'" << c.text << "'";
    EXPECT_EQ(err, c.err) << "'" << c.text << "'";
  }
  EXPECT_TRUE(capture.errors.empty()) << "bad text is reported through ERR only";
}

// ---- Comparisons -------------------------------------------------------------------

TEST(TextExports, EqualityTests) {
  struct Case {
    const char* a;
    int32_t apos;
    const char* b;
    int32_t bpos, n, equal;
  };
  // The two positions are independent: byte 2 of "xABC" lines up with byte 1 of "ABCy". A count of
  // 0 or less compares nothing and so counts as equal, even for AAA against BBB.
  for (const Case& c : {Case{"xABC", 2, "ABCy", 1, 3, 1}, Case{"xABC", 2, "ABDy", 1, 3, 0},
                        Case{"AAA", 1, "BBB", 1, 0, 1}, Case{"AAA", 1, "BBB", 1, -2, 1}}) {
    Str a(c.a), b(c.b);
    Arr aa(c.a), ab(c.b);
    EXPECT_EQ(QCMPCC(a.p(), a.size(), &c.apos, b.p(), b.size(), &c.bpos, &c.n), c.equal);
    EXPECT_EQ(QCMPCN(a.p(), a.size(), &c.apos, ab.p(), &c.bpos, &c.n), c.equal);
    EXPECT_EQ(QCMPNC(aa.p(), &c.apos, b.p(), b.size(), &c.bpos, &c.n), c.equal);
    EXPECT_EQ(QCMPNN(aa.p(), &c.apos, ab.p(), &c.bpos, &c.n), c.equal);
  }
}

TEST(TextExports, CollationCompare) {
  struct Case {
    // std::string operands, because some cases contain a NUL that a plain C string would end at.
    std::string a, b;
    int32_t n, order;
  };
  const Case cases[] = {
      {"abc", "abc", 3, 0},
      {"abc", "abd", 3, -1},
      {"abd", "abc", 3, 1},
      {"a", "B", 1, -1},        // by the collation: 'a' before 'B' (by code it is after)
      {"A", "a", 1, 1},         // small before capital
      {"Z", "a", 1, 1},
      {"9", "A", 1, -1},
      {" ", "0", 1, -1},
      {"\xE9", "f", 1, -1},     // e-acute within the e group
      {"abX", "abY", 2, 0},     // only N bytes
      {"a", "B", 0, 0},         // N 0
      {"a", "B", -1, 0},
      {std::string("a\0c", 3), std::string("a\0b", 3), 3, 1},  // past a NUL on both sides
      {std::string("\0", 1), "A", 1, -1},                       // a NUL compares by code
      {"A", std::string("\0", 1), 1, 1},
  };
  for (const Case& c : cases) {
    int32_t one = 1;
    Str a(c.a), b(c.b);
    Arr aa(c.a), ab(c.b);
    EXPECT_EQ(ICMPCC(a.p(), a.size(), &one, b.p(), b.size(), &one, &c.n), c.order)
        << c.a << " : " << c.b;
    EXPECT_EQ(ICMPCN(a.p(), a.size(), &one, ab.p(), &one, &c.n), c.order) << c.a;
    EXPECT_EQ(ICMPNC(aa.p(), &one, b.p(), b.size(), &one, &c.n), c.order) << c.a;
    EXPECT_EQ(ICMPNN(aa.p(), &one, ab.p(), &one, &c.n), c.order) << c.a;
  }
}

// The parameter type accepts exactly eight characters plus the terminator, so a name not padded to
// eight does not compile. The bytes are copied as they are; the resulting double is a carrier for
// text, not a number.
double value_of(const char (&text)[9]) {
  double v;
  std::memcpy(&v, text, 8);
  return v;
}

TEST(TextExports, ValueAndNameCompares) {
  double apple = value_of("apple   "), Apple = value_of("Apple   "), beta = value_of("beta    ");
  // IOBCCP uses the collation, so small comes before capital within a letter and apple precedes
  // Apple. INAMCP below gives the reverse for the same pair.
  EXPECT_EQ(IOBCCP(&apple, &apple), 0);
  EXPECT_EQ(IOBCCP(&apple, &Apple), -1);
  EXPECT_EQ(IOBCCP(&Apple, &beta), -1);
  EXPECT_EQ(IOBCCP(&beta, &apple), 1);

  // INAMCP is by code: 'A' (0x41) before 'a' (0x61).
  EXPECT_EQ(INAMCP("Apple   ", 8, "apple   ", 8), -1);
  EXPECT_EQ(INAMCP("apple   ", 8, "Apple   ", 8), 1);
  EXPECT_EQ(INAMCP("NAME1   ", 8, "NAME1   ", 8), 0);
  EXPECT_EQ(INAMCP("\xE9       ", 8, "z       ", 8), 1);  // unsigned bytes

  struct Typed {
    double a, b;
    int32_t isstr, order;
  };
  // isstr selects the comparison: 0 compares as numbers, so -0.0 equals 0.0, while 1 and 8 alike
  // compare as text, which puts apple before Apple.
  for (const Typed& t : {Typed{1.0, 2.0, 0, -1}, Typed{2.0, 1.0, 0, 1}, Typed{-0.0, 0.0, 0, 0},
                         Typed{apple, Apple, 1, -1}, Typed{Apple, apple, 8, 1},
                         Typed{3.0, 3.0, -1, 0}}) {
    EXPECT_EQ(ITYPCP(&t.a, &t.b, &t.isstr), t.order) << t.isstr;
  }
}

TEST(TextExports, CharacterAndKeywordTests) {
  EXPECT_EQ(QCHEQL("A", 1, "A", 1), 1);
  EXPECT_EQ(QCHEQL("A", 1, "a", 1), 0);
  EXPECT_EQ(QCHNEQ("A", 1, "a", 1), 1);
  EXPECT_EQ(QCHNEQ("A", 1, "A", 1), 0);

  struct Abbrev {
    const char* a;
    const char* b;
    int32_t equal;
  };
  // Words match when their first three characters agree, whatever follows, so VARX equals VARY. A
  // shorter word counts as blank-padded: "BY" equals "BY " but not "BYE".
  for (const Abbrev& c : {Abbrev{"VARIABLES", "VAR", 1}, Abbrev{"VARX", "VARY", 1},
                          Abbrev{"VAL", "VAR", 0}, Abbrev{"BY", "BY ", 1},
                          Abbrev{"BY", "BYE", 0}}) {
    EXPECT_EQ(QABEQL(c.a, static_cast<int32_t>(std::strlen(c.a)), c.b,
                     static_cast<int32_t>(std::strlen(c.b))),
              c.equal)
        << c.a << " " << c.b;
  }

  // QEQUAL takes a single word and compares it with the text held in CMASYM, so that text must be
  // set before each group of checks. The same three-character rule applies: FRE matches
  // FREQUENCIES and FRA does not.
  zevo::blocks::set_text(CMASYM.TEXT, "FREQUENCIES");
  EXPECT_EQ(QEQUAL("FREQ", 4), 1);
  EXPECT_EQ(QEQUAL("FRE", 3), 1);
  EXPECT_EQ(QEQUAL("FRA", 3), 0);
  zevo::blocks::set_text(CMASYM.TEXT, "BY");
  EXPECT_EQ(QEQUAL("BY", 2), 1);
  // CMASYM outlives this test, so the word is cleared instead of leaving BY behind for later code.
  zevo::blocks::set_text(CMASYM.TEXT, "");

  double a[3] = {1.0, 2.0, 3.0}, b[3] = {1.0, 2.0, 4.0};
  EXPECT_EQ(QOBEQL(&a[0], &b[0]), 1);
  EXPECT_EQ(QOBEQL(&a[2], &b[2]), 0);
  double zero = 0.0, minus_zero = -0.0;
  EXPECT_EQ(QOBEQL(&zero, &minus_zero), 0);  // bitwise, not by value
  int32_t n = 2;
  // The arrays differ in their third element alone: a count of 2 finds them equal, 3 does not, and
  // 0 compares nothing and gives 1.
  EXPECT_EQ(QOBVEQ(a, b, &n), 1);
  n = 3;
  EXPECT_EQ(QOBVEQ(a, b, &n), 0);
  n = 0;
  EXPECT_EQ(QOBVEQ(a, b, &n), 1);
}

// ---- Searches ------------------------------------------------------------------------

TEST(TextExports, NameAndKeywordSearches) {
  const std::string list = "FREQUENCDESCRIPTFREEZE  MEANS   ";  // four 8-character entries
  struct Case {
    const char* word;
    int32_t n, abbrev;
  };
  // The first entry that agrees in three characters wins, so FREEZE finds entry 1, FREQUENC,
  // although entry 3 is the exact word. DESK finds DESCRIPT the same way. MEANS is entry 4, so a
  // count of 3 ends the search before it.
  for (const Case& c : {Case{"FRE", 4, 1}, Case{"FREEZE", 4, 1}, Case{"DESK", 4, 2},
                        Case{"MEAN", 4, 4}, Case{"MEAN", 3, 0}, Case{"XYZ", 4, 0},
                        Case{"FRE", 0, 0}}) {
    Str l(list);
    const int32_t wlen = static_cast<int32_t>(std::strlen(c.word));
    EXPECT_EQ(IABNDX(c.word, wlen, l.p(), 8, &c.n), c.abbrev) << c.word;
    // Starts at -1 so that a failed search has to store 0, not merely leave the variable alone.
    int32_t index = -1;
    EXPECT_EQ(QABMCH(c.word, wlen, l.p(), 8, &c.n, &index), c.abbrev != 0 ? 1 : 0) << c.word;
    EXPECT_EQ(index, c.abbrev) << c.word;
  }

  struct Name {
    const char* name;
    int32_t n, index;
  };
  // These searches compare all eight characters, so FREEZE now finds entry 3, and neither the
  // shortened FREEZ nor the small-letter form matches.
  for (const Name& c : {Name{"FREEZE  ", 4, 3}, Name{"FREQUENC", 4, 1}, Name{"MEANS   ", 4, 4},
                        Name{"MEANS   ", 3, 0}, Name{"FREEZ   ", 4, 0}, Name{"freeze  ", 4, 0}}) {
    Str l(list);
    Arr al(list);
    EXPECT_EQ(IW8NDX(c.name, 8, l.p(), 8, &c.n), c.index) << c.name;
    EXPECT_EQ(IW8NXI(c.name, 8, al.p(), &c.n), c.index) << c.name;
    int32_t index = -1;
    EXPECT_EQ(QMTCH8(c.name, 8, l.p(), 8, &c.n, &index), c.index != 0 ? 1 : 0);
    EXPECT_EQ(index, c.index);
    index = -1;
    EXPECT_EQ(QMTQI8(c.name, 8, al.p(), &c.n, &index), c.index != 0 ? 1 : 0);
    EXPECT_EQ(index, c.index);
  }

  // Entries of 3 characters, 5 apart: "ONE", "TWO", "SIX" at 1, 6, 11.
  Str words("ONE..TWO..SIX..");
  struct Word {
    const char* word;
    int32_t wlen, stride, n, index;
  };
  // Entry k starts at 1 + (k - 1) * stride, and wlen characters of it are compared. With wlen 2,
  // TWX matches TWO on TW; with wlen equal to the stride, the dots take part too. A count of 2
  // ends the search before SIX.
  for (const Word& c : {Word{"TWO", 3, 5, 3, 2}, Word{"SIX", 3, 5, 3, 3}, Word{"SIX", 3, 5, 2, 0},
                        Word{"TWX", 2, 5, 3, 2}, Word{"ONE..", 5, 5, 3, 1},
                        Word{"TEN", 3, 5, 3, 0}}) {
    EXPECT_EQ(IWDNDX(c.word, static_cast<int32_t>(std::strlen(c.word)), words.p(), words.size(),
                     &c.wlen, &c.stride, &c.n),
              c.index)
        << c.word;
  }
}

TEST(TextExports, ValueSearches) {
  int32_t ints[] = {4, 9, 4, 7};
  struct IntCase {
    int32_t value, n, index;
  };
  // The value 4 occurs at 1 and 3, and the first is reported. A count of 0 finds nothing even
  // though the value is in the array.
  for (const IntCase& c : {IntCase{4, 4, 1}, IntCase{7, 4, 4}, IntCase{7, 3, 0},
                           IntCase{5, 4, 0}, IntCase{4, 0, 0}}) {
    int32_t index = -1;
    EXPECT_EQ(QIMTC(&c.value, ints, &c.n, &index), c.index != 0 ? 1 : 0);
    EXPECT_EQ(index, c.index);
    index = -1;
    EXPECT_EQ(QSIMTC(&c.value, ints, &c.n, &index), c.index != 0 ? 1 : 0);
    EXPECT_EQ(index, c.index);
  }

  double reals[] = {5.0, 0.0, 7.0, 5.0, std::nan("")};
  struct RealCase {
    double value;
    int32_t n, first, last;  // QLRMTC's first match, QOBMTC's highest
  };
  // The value 5 sits at 1 and 4. With n = 3 both searches answer 1; with n = 4 QLRMTC still
  // answers 1 while QOBMTC answers 4.
  for (const RealCase& c : {RealCase{5.0, 3, 1, 1}, RealCase{5.0, 4, 1, 4},
                            RealCase{7.0, 4, 3, 3}, RealCase{-0.0, 4, 2, 0},  // -0: by value yes, bitwise no
                            RealCase{8.0, 4, 0, 0}, RealCase{5.0, 0, 0, 0}}) {
    int32_t index = -1;
    EXPECT_EQ(QLRMTC(&c.value, reals, &c.n, &index), c.first != 0 ? 1 : 0) << c.value;
    EXPECT_EQ(index, c.first) << c.value;
    index = -1;
    EXPECT_EQ(QOBMTC(&c.value, reals, &c.n, &index), c.last != 0 ? 1 : 0) << c.value;
    EXPECT_EQ(index, c.last) << c.value;
  }
  // 5, 7, 5 searching 5 from N = 3: the highest match.
  double three[] = {5.0, 7.0, 5.0};
  double five = 5.0;
  int32_t n = 3, index = 0;
  EXPECT_EQ(QOBMTC(&five, three, &n, &index), 1);
  EXPECT_EQ(index, 3);
  // A NaN is found bitwise by QOBMTC, never by QLRMTC.
  double nan = reals[4];
  // The count goes up to 5 to bring the NaN into range. It equals nothing by value, not even
  // itself, so only a comparison of bits can find it.
  n = 5;
  EXPECT_EQ(QLRMTC(&nan, reals, &n, &index), 0);
  EXPECT_EQ(QOBMTC(&nan, reals, &n, &index), 1);
  EXPECT_EQ(index, 5);
}

// ---- Array elements, moves and clearing ---------------------------------------------

TEST(TextExports, ElementsMovesAndClearing) {
  int32_t arr[4] = {1, 2, 3, 4};
  // Element numbers count from 1, so i = 3 addresses arr[2].
  int32_t i = 3, value = 99;
  ISTOR(&value, arr, &i);
  EXPECT_EQ(arr[2], 99);
  EXPECT_EQ(IVAL(arr, &i), 99);
  EXPECT_EQ(SIVAL(arr, &i), 99);

  double values[3] = {1.5, 2.5, 3.5};
  // Eight characters travel through the double-typed store and fetch. They are checked with memcmp
  // because the bytes, not the numeric value, must survive.
  double v = value_of("STRING8!");
  i = 2;
  OBSTOR(&v, values, &i);
  double back = OBSVAL(values, &i);
  EXPECT_EQ(std::memcmp(&back, "STRING8!", 8), 0);

  int32_t n = 3, fill = -5;
  LIINIV(arr, &n, &fill);
  EXPECT_EQ(arr[0], -5);
  EXPECT_EQ(arr[2], -5);
  EXPECT_EQ(arr[3], 4);

  struct MoveCase {
    int32_t n;
    int32_t expected[4];
  };
  for (const MoveCase& c : {MoveCase{2, {7, 8, 0, 0}}, MoveCase{0, {0, 0, 0, 0}},
                            MoveCase{-1, {0, 0, 0, 0}}}) {
    int32_t src[4] = {7, 8, 9, 10};
    // The destinations start at zero, so an element beyond the count shows up as 0 in the expected
    // row, and a count of 0 or -1 must leave four zeros.
    int32_t d1[4] = {}, d2[4] = {};
    float fs[4] = {7, 8, 9, 10}, fd[4] = {};
    IMOVE(src, d1, &c.n);
    SIMOVE(src, d2, &c.n);
    RMOVE(fs, fd, &c.n);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(d1[k], c.expected[k]);
      EXPECT_EQ(d2[k], c.expected[k]);
      EXPECT_EQ(fd[k], static_cast<float>(c.expected[k]));
    }
    double ds[4] = {7, 8, 9, 10}, dd1[4] = {}, dd2[4] = {};
    LRMOVE(ds, dd1, &c.n);
    OBMOVE(ds, dd2, &c.n);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(dd1[k], c.expected[k]);
      EXPECT_EQ(dd2[k], c.expected[k]);
    }
  }
  // A move down over itself (destination before the source).
  int32_t overlap[5] = {1, 2, 3, 4, 5};
  n = 4;
  // The copy has to behave as if it ran from the lowest element up. Going from the top down, the 5
  // would be copied over itself step by step and the array would end as five 5s.
  IMOVE(overlap + 1, overlap, &n);
  EXPECT_EQ(std::vector<int32_t>(overlap, overlap + 5), (std::vector<int32_t>{2, 3, 4, 5, 5}));

  int32_t iz[3] = {1, 2, 3}, sz[3] = {1, 2, 3};
  float rz[3] = {1, 2, 3};
  double lz[3] = {1, 2, 3}, oz[3] = {1, 2, 3};
  n = 2;
  IZERO(iz, &n);
  SIZERO(sz, &n);
  RZERO(rz, &n);
  LRZERO(lz, &n);
  OBZERO(oz, &n);
  EXPECT_EQ(iz[1], 0);
  EXPECT_EQ(iz[2], 3);
  EXPECT_EQ(sz[1], 0);
  EXPECT_EQ(sz[2], 3);
  EXPECT_EQ(rz[1], 0.0f);
  EXPECT_EQ(rz[2], 3.0f);
  EXPECT_EQ(lz[1], 0.0);
  EXPECT_EQ(lz[2], 3.0);
  EXPECT_EQ(oz[1], 0.0);
  // The equality check above would also accept -0.0, so the sign bit is tested to make sure that
  // the cleared value is plain zero.
  EXPECT_FALSE(std::signbit(oz[1]));
  EXPECT_EQ(oz[2], 3.0);
  n = 0;
  IZERO(iz + 2, &n);
  EXPECT_EQ(iz[2], 3);
}

TEST(TextExports, ByteSwap) {
  struct Case {
    int16_t n, size;
    const char* expected;
  };
  // n is the number of elements and size the bytes in each. Two elements of 4 turn "12345678" into
  // "43218765" and leave "90" alone. A count of 0 or less changes nothing, and neither does an
  // element size of 1.
  for (const Case& c : {Case{2, 4, "4321876590"}, Case{5, 2, "2143658709"}, Case{1, 8, "8765432190"},
                        Case{0, 4, "1234567890"}, Case{-1, 4, "1234567890"},
                        Case{10, 1, "1234567890"}}) {
    // Eleven bytes hold ten digits and the terminator. No case covers more than 10 bytes, so the
    // terminator stays in place for the string comparison.
    char buf[11] = "1234567890";
    BYTSWP(buf, &c.n, &c.size);
    EXPECT_STREQ(buf, c.expected) << c.n << "x" << c.size;
  }
  int32_t word = 0x01020304;
  int16_t one = 1, four = 4;
  BYTSWP(&word, &one, &four);
  EXPECT_EQ(word, 0x04030201);
}

// ---- Bits, double-byte characters, whole numbers -----------------------------------------

TEST(TextExports, Bits) {
  struct Case {
    int32_t a, n, right, left;
  };
  // Shifts work on the bits without regard to sign, so -1 shifted right by 28 gives 0xF. The count
  // is the low byte of n: 0x104 shifts by 4. Counts of 32 and above must give 0, which a plain C++
  // shift of a 32-bit value does not guarantee.
  const Case cases[] = {
      {0x0F0, 4, 0x00F, 0xF00},
      {-1, 0, -1, -1},
      {-1, 28, 0xF, static_cast<int32_t>(0xF0000000u)},  // zeros come in from the left
      {0x12345678, 0x104, 0x01234567, 0x23456780},       // N from its low byte
      {0x12345678, 32, 0, 0},
      {0x12345678, 255, 0, 0},
      {1, 31, 0, std::numeric_limits<int32_t>::min()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SHIFTR(&c.a, &c.n), c.right) << c.a << ">>" << c.n;
    EXPECT_EQ(SHIFTL(&c.a, &c.n), c.left) << c.a << "<<" << c.n;
  }
  int32_t a = 0x0FF0, b = 0x3C3C;
  EXPECT_EQ(LAND(&a, &b), 0x0C30);
}

TEST(TextExports, DoubleByteAwareness) {
  _SETCURMAX();  // CP1252: no lead bytes, the maximum stays 1
  struct Case {
    const char* p;
    int32_t n, length;
  };
  const char nul[] = "";
  // A null pointer or an empty string gives 0, and a count of 0 gives -1. The pair 0x81 0x40
  // counts as one byte here because CP1252 has no lead bytes; an answer of 2 would mean that
  // double-byte rules were in force.
  for (const Case& c : {Case{nullptr, 2, 0}, Case{nul, 2, 0}, Case{"A", 0, -1}, Case{"A", 1, 1},
                        Case{"\x81\x40", 2, 1}, Case{"\xE9", 5, 1}}) {
    EXPECT_EQ(_MBLEN(c.p, &c.n), c.length) << (c.p ? c.p : "null") << " n " << c.n;
  }
}

TEST(TextExports, WholeNumbers) {
  struct Single {
    float x;
    int32_t whole;
  };
  // 16777216 is 2^24, up to which a float holds every integer exactly, and it is accepted with
  // either sign. 33554432 is 2^25 and is refused although it is a whole number. Infinity and NaN
  // are refused as well.
  for (const Single& c : {Single{3.0f, 1}, Single{-3.0f, 1}, Single{3.5f, 0}, Single{0.0f, 1},
                          Single{16777216.0f, 1}, Single{-16777216.0f, 1}, Single{33554432.0f, 0},
                          Single{std::numeric_limits<float>::infinity(), 0},
                          Single{std::numeric_limits<float>::quiet_NaN(), 0}}) {
    EXPECT_EQ(QRINT(&c.x), c.whole) << c.x;
  }
  struct Double {
    double x;
    int32_t whole;
  };
  // The same rule at double precision: 2^53 = 9007199254740992 is accepted and 2^54 is refused.
  // Negative zero counts as whole.
  for (const Double& c : {Double{1e15, 1}, Double{-2.5, 0}, Double{9007199254740992.0, 1},
                          Double{18014398509481984.0, 0}, Double{-0.0, 1},
                          Double{std::numeric_limits<double>::quiet_NaN(), 0}}) {
    EXPECT_EQ(QDINT(&c.x), c.whole) << c.x;
  }
}

}  // namespace
