// The grid's fonts and display switches; see grid_fonts.h. The arithmetic
// between font descriptions and logical fonts is kept pure so that the
// settings, the printer and the font dialog all convert alike.
#include "dataeditor/grid/grid_entry.h"
#include "dataeditor/window/grid_fonts.h"

#include <cmath>
#include <cstring>

#include "dataeditor/editor_instance.h"
#include "dataeditor/matrix/data_matrix.h"
#include "dataeditor/window/editor_window.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid {
namespace {

constexpr std::uint8_t kDefaultCharset = 1;
constexpr std::int16_t kDefaultPoints = 9;

// At most 31 characters of FROM and the NUL.
void copy_face(char* to, const char* from) {
  const std::size_t n = strnlen(from, 31);
  std::memcpy(to, from, n);
  to[n] = '\0';
}

// Undo kind 27: the cell font a font change replaces (without memory for
// its copy, none is recorded).
void record_font_undo(const TK_FONT_DESC& previous) {
  if (void* copy = undo_data(&previous, sizeof previous)) de_undo_set(kUndoFont, copy);
}

}  // namespace

PRESS_LOGFONT logfont_of(const TK_FONT_DESC& font, std::int32_t pixels_per_inch) {
  PRESS_LOGFONT lf{};
  lf.height = -static_cast<std::int32_t>(std::trunc(pixels_per_inch * font.size / 72.0 + 0.5));
  lf.weight = (font.style & kBold) ? 700 : 400;
  lf.italic = (font.style & kItalic) ? 1 : 0;
  lf.underline = (font.style & kUnderline) ? 1 : 0;
  lf.strike_out = (font.style & kStrikeOut) ? 1 : 0;
  lf.charset = font.charset;
  lf.quality = (font.flags & kProofQuality) ? 2 : 1;
  // Only the family's own bits join the pitch: the toolkit's family words
  // (1, 2, 8) would read as a pitch.
  lf.pitch_and_family = static_cast<std::uint8_t>(((font.flags & kFixedPitch) ? 1 : 2) | (font.family & 0xF0));
  copy_face(lf.face, font.face);
  return lf;
}

TK_FONT_DESC font_of(const PRESS_LOGFONT& lf, std::int32_t pixels_per_inch) {
  TK_FONT_DESC font{};
  // A positive height is taken as the same character height: stored heights
  // are kept positive, and reading them as cell heights would shrink the
  // font at every start.
  const double height = -std::abs(static_cast<double>(lf.height));
  const double points = pixels_per_inch > 0 ? height / pixels_per_inch * -72.0 + 0.5 : 0;
  font.size = static_cast<std::int16_t>(std::abs(std::trunc(points)));
  if (lf.weight > 500) font.style |= kBold;
  if (lf.italic) font.style |= kItalic;
  if (lf.underline) font.style |= kUnderline;
  if (lf.strike_out) font.style |= kStrikeOut;
  font.charset = lf.charset;
  if (lf.quality == 2) font.flags |= kProofQuality;
  if ((lf.pitch_and_family & 0x0F) == 1) font.flags |= kFixedPitch;
  font.family = static_cast<std::uint8_t>(lf.pitch_and_family & 0xF0);
  font.zero = 0;
  char face[33] = {};
  std::memcpy(face, lf.face, 32);
  copy_face(font.face, face);
  return font;
}

void store_cell_font(const TK_FONT_DESC& font, std::int32_t pixels_per_inch) {
  const PRESS_LOGFONT lf = logfont_of(font, pixels_per_inch);
  link_set_string_setting(kFontSection, kKeyFace, lf.face);
  link_set_int_setting(kFontSection, kKeyHeight, static_cast<std::int16_t>(std::abs(lf.height)));
  link_set_int_setting(kFontSection, kKeyWeight, static_cast<std::int16_t>(lf.weight));
  link_set_int_setting(kFontSection, kKeyItalic, lf.italic);
  link_set_int_setting(kFontSection, kKeyPitchFamily, lf.pitch_and_family);
}

bool stored_cell_font(TK_FONT_DESC& font, std::int32_t pixels_per_inch) {
  PRESS_LOGFONT lf{};
  char face[40] = {};
  link_get_string_setting(kFontSection, kKeyFace, face, sizeof face, "");
  lf.height = link_get_int_setting(kFontSection, kKeyHeight, 0);
  lf.weight = link_get_int_setting(kFontSection, kKeyWeight, 0);
  lf.italic = static_cast<std::uint8_t>(link_get_int_setting(kFontSection, kKeyItalic, 0));
  lf.pitch_and_family = static_cast<std::uint8_t>(link_get_int_setting(kFontSection, kKeyPitchFamily, 0));
  lf.charset = kDefaultCharset;
  copy_face(lf.face, face);
  if (lf.face[0] == '\0' || lf.height == 0) return false;
  font = font_of(lf, pixels_per_inch);
  return font.size > 0;
}

void initial_fonts(TK_FONT_DESC& cell, TK_FONT_DESC& header) {
  if (!stored_cell_font(cell, tk_pixels_per_inch())) _SELECT_FONT(8, 0, kDefaultPoints, &cell);
  _SELECT_FONT(8, 0, cell.size, &header);
  // The headers' face is Arial (fontconfig gives a face of its metrics).
  std::strcpy(header.face, "Arial");
}

void apply_cell_font(const TK_FONT_DESC& font) {
  EditorInstance* e = instance();
  if (!e) return;
  e->cell_font = font;
  e->header_font.size = font.size;
  apply_fonts();
  store_cell_font(e->cell_font, tk_pixels_per_inch());
}

void font_command() {
  EditorInstance* e = instance();
  if (!e) return;
  TK_FONT_DESC chosen = e->cell_font;
  if (!tk_font_dialog(e->cells.window ? e->cells.window : e->main_window, &chosen)) return;
  if (chosen.size <= 0) return;
  record_font_undo(e->cell_font);
  apply_cell_font(chosen);
}

long font_event(const TK_FONT_DESC& font) {
  EditorInstance* e = instance();
  if (!e) return 1;
  record_font_undo(e->cell_font);
  apply_cell_font(font);
  return 1;
}

void undo_font(const TK_FONT_DESC& saved) { apply_cell_font(saved); }

void toggle_switch(std::int16_t tag) {
  EditorInstance* e = instance();
  if (!e) return;
  std::int16_t* value = tag == 11707 ? &e->grid_lines : tag == 11708 ? &e->value_labels_shown
                      : tag == 11709 ? &e->enter_past_last_case : nullptr;
  if (!value) return;
  *value = static_cast<std::int16_t>(1 - *value);
  if (e->main_window) _WIN_MENU_CHECK(e->main_window, tag, *value);
  switch (tag) {
    case 11707:
      for (TK_WINDOW pane : {e->column_header.window, e->row_header.window, e->cells.window})
        if (pane) tk_invalidate_rect(pane, nullptr);
      link_set_int_setting(kFontSection, kKeyGridLines, *value);
      break;
    case 11708:
      matrix::dmm_set_label_mode(matrix::the_matrix(), *value);
      grid_commit_entry();
      grid_set_current();
      if (e->cells.window) tk_invalidate_rect(e->cells.window, nullptr);
      link_set_int_setting(kFontSection, kKeyValueLabels, *value);
      break;
    default:
      link_set_int_setting(kFontSection, kKeyEnterPastLast, *value);
      break;
  }
}

}  // namespace zevo::grid
