// The grid fonts' arithmetic between font descriptions and logical fonts,
// the cell font through the settings and back, and the start-up fonts.
#include "dataeditor/window/grid_fonts.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid {
namespace {

TK_FONT_DESC font(const char* face, std::int16_t size, std::int16_t style = 0, std::int16_t flags = 0,
                  std::uint8_t family = 0) {
  TK_FONT_DESC f{};
  std::strcpy(f.face, face);
  f.size = size;
  f.style = style;
  f.flags = flags;
  f.family = family;
  f.charset = 1;
  return f;
}

TEST(GridFontArithmetic, DescriptionToLogicalFont) {
  struct Case {
    std::int16_t size;
    std::int32_t ppi, height;
  } cases[] = {{9, 96, -12}, {12, 96, -16}, {10, 96, -13}, {8, 96, -11}, {9, 120, -15},
               {12, 300, -50}, {1, 96, -1}, {72, 96, -96}};
  for (const Case& c : cases) {
    const PRESS_LOGFONT lf = logfont_of(font("DejaVu Sans", c.size), c.ppi);
    EXPECT_EQ(lf.height, c.height) << c.size << " points at " << c.ppi;
  }
  const PRESS_LOGFONT lf = logfont_of(font("DejaVu Sans Mono", 9, kBold | kItalic | kUnderline | kStrikeOut,
                                           kFixedPitch | kProofQuality, 0x30), 96);
  EXPECT_EQ(lf.weight, 700);
  EXPECT_EQ(lf.italic, 1);
  EXPECT_EQ(lf.underline, 1);
  EXPECT_EQ(lf.strike_out, 1);
  EXPECT_EQ(lf.quality, 2);
  EXPECT_EQ(lf.pitch_and_family, 0x31);
  EXPECT_EQ(lf.charset, 1);
  EXPECT_STREQ(lf.face, "DejaVu Sans Mono");
  const PRESS_LOGFONT plain = logfont_of(font("X", 9, 0, 0, 8), 96);
  EXPECT_EQ(plain.weight, 400);
  EXPECT_EQ(plain.quality, 1);
  EXPECT_EQ(plain.pitch_and_family, 2) << "the toolkit's family word is no family bit";
}

TEST(GridFontArithmetic, LogicalFontBackToDescriptionKeepsEverySize) {
  for (std::int32_t ppi : {72, 96, 120, 144, 300})
    for (std::int16_t size = 1; size <= 72; ++size) {
      const TK_FONT_DESC f = font("DejaVu Sans", size, kBold, kFixedPitch, 0x20);
      const PRESS_LOGFONT lf = logfont_of(f, ppi);
      const TK_FONT_DESC back = font_of(lf, ppi);
      EXPECT_EQ(back.size, size) << ppi;
      EXPECT_EQ(back.style, kBold);
      EXPECT_EQ(back.flags, kFixedPitch);
      EXPECT_EQ(back.family, 0x20);
      EXPECT_STREQ(back.face, "DejaVu Sans");
      // The settings keep the height positive: read back it is the same font.
      PRESS_LOGFONT stored = lf;
      stored.height = -lf.height;
      EXPECT_EQ(font_of(stored, ppi).size, size) << size << " points at " << ppi;
    }
}

TEST(GridFontArithmetic, AStoredHeightOf16At96IsTwelvePoints) {
  PRESS_LOGFONT lf{};
  lf.height = 16;
  lf.weight = 400;
  std::strcpy(lf.face, "DejaVu Sans");
  EXPECT_EQ(font_of(lf, 96).size, 12);
  lf.weight = 501;
  EXPECT_EQ(font_of(lf, 96).style, kBold);
  std::memset(lf.face, 'x', sizeof lf.face);  // no NUL: the last is forced
  EXPECT_EQ(std::strlen(font_of(lf, 96).face), 31u);
}

class GridFontSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tk_start("headless"), 0);
    link::keep_settings_in_memory();
    link::reset();
  }
  void TearDown() override { tk_stop(); }
};

TEST_F(GridFontSettings, NinePointsAt96StoreHeight12AndComeBack) {
  store_cell_font(font("DejaVu Sans", 9, kItalic), 96);
  EXPECT_EQ(link_get_int_setting(kFontSection, kKeyHeight, -1), 12);
  EXPECT_EQ(link_get_int_setting(kFontSection, kKeyWeight, -1), 400);
  EXPECT_EQ(link_get_int_setting(kFontSection, kKeyItalic, -1), 1);
  EXPECT_EQ(link_get_int_setting(kFontSection, kKeyPitchFamily, -1), 2);
  char face[40];
  link_get_string_setting(kFontSection, kKeyFace, face, sizeof face, "");
  EXPECT_STREQ(face, "DejaVu Sans");
  TK_FONT_DESC back{};
  ASSERT_TRUE(stored_cell_font(back, 96));
  EXPECT_EQ(back.size, 9);
  EXPECT_EQ(back.style, kItalic);
  EXPECT_EQ(back.charset, 1);
  for (int restart = 0; restart < 5; ++restart) {
    store_cell_font(back, 96);
    ASSERT_TRUE(stored_cell_font(back, 96));
  }
  EXPECT_EQ(back.size, 9) << "restarts keep the size";
}

TEST_F(GridFontSettings, AFaceWithHeightZeroIsIgnored) {
  link_set_string_setting(kFontSection, kKeyFace, "DejaVu Serif");
  link_set_int_setting(kFontSection, kKeyHeight, 0);
  TK_FONT_DESC cell{}, header{};
  EXPECT_FALSE(stored_cell_font(cell, 96));
  initial_fonts(cell, header);
  EXPECT_EQ(cell.size, 9);
  EXPECT_EQ(header.size, 9);
  link_set_int_setting(kFontSection, kKeyHeight, 16);
  initial_fonts(cell, header);
  EXPECT_EQ(cell.size, 12);
  EXPECT_STREQ(cell.face, "DejaVu Serif");
  EXPECT_EQ(header.size, 12) << "the header font takes the cell font's size";
  EXPECT_STRNE(header.face, "DejaVu Serif") << "and keeps its own face";
}

}  // namespace
}  // namespace zevo::grid
