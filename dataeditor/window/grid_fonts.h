// The grid's two fonts and its display switches: the font description a
// record keeps and the logical font a device context is given, converted
// both ways by the pixels per inch; the cell font stored in the front end's
// settings (section 100, keys 167 to 171) and read back at start-up; the
// font command, the toolkit's font event, and the switches 11707 to 11709.
#pragma once

#include <cstdint>

#include "platform/toolkit/toolkit.h"
#include "platform/zevopress/zevopress.h"

namespace zevo::grid {

// Style bits of a font description, its flags, and the settings' keys.
inline constexpr std::int16_t kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8;
inline constexpr std::int16_t kFixedPitch = 1, kProofQuality = 2;
inline constexpr std::int32_t kFontSection = 100, kKeyFace = 167, kKeyHeight = 168,
                              kKeyWeight = 169, kKeyItalic = 170, kKeyPitchFamily = 171;
inline constexpr std::int32_t kKeyGridLines = 112, kKeyValueLabels = 113, kKeyEnterPastLast = 114;

// A font description as a logical font at PIXELS_PER_INCH: the height is a
// character height (negative), rounded to the nearest pixel.
PRESS_LOGFONT logfont_of(const TK_FONT_DESC& font, std::int32_t pixels_per_inch);
// A logical font as a font description at PIXELS_PER_INCH: the size in
// points, rounded; a positive height counts as the same character height.
TK_FONT_DESC font_of(const PRESS_LOGFONT& logfont, std::int32_t pixels_per_inch);

// The cell font as the settings keep it: face, height (positive), weight,
// italic byte, pitch and family. Written through the channel's settings.
void store_cell_font(const TK_FONT_DESC& font, std::int32_t pixels_per_inch);
// The stored cell font; false (FONT untouched) when no face is stored or
// its height is 0.
bool stored_cell_font(TK_FONT_DESC& font, std::int32_t pixels_per_inch);
// The fonts a new window starts with: the stored cell font, else 9-point
// sans serif; the header font in the cell font's size, "Arial" without a face.
void initial_fonts(TK_FONT_DESC& cell, TK_FONT_DESC& header);

// Makes FONT the cell font (the header font takes its size), lays the
// window out again, repaints it and stores the font.
void apply_cell_font(const TK_FONT_DESC& font);
// The font command (menu item 10100): the toolkit's font dialog, an undo
// record of the font it replaces, the chosen font applied. Nothing happens
// when the toolkit has no font dialog or it is cancelled.
void font_command();
// The toolkit's font event: undo record, then the event's font; 1.
long font_event(const TK_FONT_DESC& font);
// Undo of a font change: the font saved in the undo record back (applied
// and stored again).
void undo_font(const TK_FONT_DESC& saved);

// Menu items 11707 (grid lines), 11708 (value labels), 11709 (Enter past
// the last case): the switch flips, its check mark follows, it is stored.
void toggle_switch(std::int16_t tag);

}  // namespace zevo::grid
