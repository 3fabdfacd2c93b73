// The grid fonts' arithmetic between font descriptions and logical fonts,
// the cell font through the settings and back, and the start-up fonts.
#include "dataeditor/window/grid_fonts.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dataeditor/editor_instance.h"
#include "dataeditor/window/editor_window.h"
#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid {
namespace {

// Checks the font conversions at three levels. The arithmetic tests call the two pure conversions
// with fonts built by this helper; the settings fixture adds a headless toolkit and the stored
// values; the window fixture builds on that with a live editor window, so that a font event runs
// through applying, storing and undo. Each level's SetUp must finish before the next one's work,
// since the window reads the stored font when it starts.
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
  // Expected heights are size * ppi / 72, rounded and negated: 10 points at 96 give 13.33 and so
  // -13, 8 points give 10.67 and so -11.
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
  // Fixed pitch gives the low bit 1, and the family 0x30 passes the 0xF0 mask whole.
  EXPECT_EQ(lf.pitch_and_family, 0x31);
  EXPECT_EQ(lf.charset, 1);
  EXPECT_STREQ(lf.face, "DejaVu Sans Mono");
  const PRESS_LOGFONT plain = logfont_of(font("X", 9, 0, 0, 8), 96);
  EXPECT_EQ(plain.weight, 400);
  EXPECT_EQ(plain.quality, 1);
  EXPECT_EQ(plain.pitch_and_family, 2) << "the toolkit's family word is no family bit";
}

TEST(GridFontArithmetic, LogicalFontBackToDescriptionKeepsEverySize) {
  // From 72 pixels per inch up, a pixel is no larger than a point, so rounding to pixels loses no
  // size: 10 points at 96 become 13 pixels, which read back as 9.75 and round to 10.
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
  // Bold starts above 500, so 501 is the lowest weight that sets the style bit.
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
  // The default of -1 tells a missing setting from a stored one, as none of the expected values is
  // negative.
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
  // The charset is not among the stored keys; stored_cell_font fills in its default, 1.
  EXPECT_EQ(back.charset, 1);
  // A rounding error that grew with each store and load would show here; 9 points and 12 pixels
  // map to each other, so the size stays put.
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
  // The face was there all along; a height other than 0 is what makes the stored font count. At 96
  // pixels per inch, 16 pixels are 12 points.
  link_set_int_setting(kFontSection, kKeyHeight, 16);
  initial_fonts(cell, header);
  EXPECT_EQ(cell.size, 12);
  EXPECT_STREQ(cell.face, "DejaVu Serif");
  EXPECT_EQ(header.size, 12) << "the header font takes the cell font's size";
  EXPECT_STRNE(header.face, "DejaVu Serif") << "and keeps its own face";
}

// Over an editor's window: a font event records the font it replaces, and
// undoing it puts that font back and stores it again.
class GridFontWindow : public GridFontSettings {
 protected:
  void SetUp() override {
    GridFontSettings::SetUp();
    // No stored font: the window starts with the 9-point default.
    link_set_string_setting(kFontSection, kKeyFace, "");
    // A zero height is enough for stored_cell_font to answer false, whatever the face.
    link_set_int_setting(kFontSection, kKeyHeight, 0);
    // Without this, the check for an instance at the end of SetUp could pass on one left by an
    // earlier test.
    forget_instance();
    TK_RCT r{0, 0, 480, 640};
    main_ = _CREATE_WINDOW(W_DOC, &r, "", 0, 0, 0, TK_EM_ALL,
                           [](TK_WINDOW w, TK_EVENT* ev) { return _UIEVMAIN(w, ev, nullptr); }, 0);
    tk_set_client_size(main_, 640, 480);
    // Lets the window's queued events run, so that the editor is set up before the test looks at
    // it.
    for (int i = 0; i < 5; ++i) tk_pump(0);
    ASSERT_NE(instance(), nullptr);
  }
  // Replaces the base's TearDown, so it has to stop the toolkit itself; the instance is forgotten
  // only after that.
  void TearDown() override {
    tk_stop();
    forget_instance();
  }
  TK_WINDOW main_ = 0;
};

TEST_F(GridFontWindow, UndoOfAFontChangeRestoresAndStoresThePreviousFont) {
  EditorInstance* e = instance();
  EXPECT_EQ(e->cell_font.size, 9);
  const std::int16_t header_before = e->header_font.size;
  // A copy, because applying a font lays the window out again and changes the rectangle in place.
  const TK_RCT cells_before = e->cells.rct;
  TK_EVENT ev{};
  ev.type = E_FONT;
  ev.v.font.font = font("DejaVu Serif", 14);
  EXPECT_EQ(_UIEVMAIN(main_, &ev, nullptr), 1);
  EXPECT_STREQ(e->cell_font.face, "DejaVu Serif");
  EXPECT_EQ(e->header_font.size, 14);
  EXPECT_NE(header_before, 14);
  EXPECT_GT(e->cells.rct.top, cells_before.top) << "the headers grow with the font";
  // 14 points at 96 give 18.67 pixels, rounded to 19.
  EXPECT_EQ(link_get_int_setting(kFontSection, kKeyHeight, -1), 19);
  EXPECT_EQ(de_undo_kind(), kUndoFont);
  // The undo goes through apply_cell_font as well, which is why the header size, the layout and
  // the stored height all return together.
  EXPECT_EQ(de_undo(), kUndoFont);
  EXPECT_EQ(e->cell_font.size, 9);
  EXPECT_EQ(e->header_font.size, 9);
  EXPECT_EQ(e->cells.rct.top, cells_before.top);
  EXPECT_EQ(link_get_int_setting(kFontSection, kKeyHeight, -1), 12) << "the previous font is stored again";
}

}  // namespace
}  // namespace zevo::grid
