// The printing library: a device context is a cairo PDF surface written
// through our own write function, so that a full disk or a failed write is
// seen at the page it happens on and answered as the printer's error codes.
// The surface is scaled so that the caller draws in device units of 300 per
// inch; text goes through Pango. The print dialog is in print_dialog.cc.
#include "platform/zevopress/zevopress.h"

#include <cairo-pdf.h>
#include <fcntl.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "platform/win/code_pages.h"
#include "platform/zevopress/press_state.h"

namespace zevo::press {
namespace {

// The constants below, the scale set in press_start_doc and the answers of press_device_caps
// derive from this figure, so a change here moves the page size, the default font and the drawing
// together.
constexpr int kDotsPerInch = 300;
// A4 portrait: 210 mm by 297 mm.
constexpr double kPageInchesWide = 210.0 / 25.4, kPageInchesHigh = 297.0 / 25.4;
constexpr int kPageWidth = static_cast<int>(kPageInchesWide * kDotsPerInch);
constexpr int kPageHeight = static_cast<int>(kPageInchesHigh * kDotsPerInch);
// The height a font gets when its LOGFONT asks for the default (0): 10 points.
constexpr int kDefaultEm = 10 * kDotsPerInch / 72;

}  // namespace

// There is no destructor: whoever deletes a Font must first free its description, as
// press_delete_font does, and press_delete_dc for a device's default_font. The face is kept in
// UTF-8 for Pango.
struct Font {
  PangoFontDescription* description = nullptr;
  std::string face;
  bool underline = false, strike_out = false;
  int weight = 400;
};

// The surface, cr and layout exist only while a document is open: press_start_doc makes the first
// two, layout_for the third on first use, and end_document releases them. The fd lasts from
// open_device to press_delete_dc.
struct Device {
  int fd = -1;
  std::string path;
  // The first failed write's errno stays here for the life of the device, so later calls still
  // answer the original cause.
  int write_errno = 0;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  PangoLayout* layout = nullptr;
  // Borrowed, not owned; null selects default_font.
  Font* font = nullptr;
  Font default_font;
  bool transparent = false;
  // page_drawn tells whether the current page has marks that no cairo_show_page has put out yet.
  // Once set, used is not cleared, even when the document ends or fails to start.
  bool in_document = false, job = false, page_drawn = false, used = false;
  int pages = 0;
  double x = 0, y = 0;
};

namespace {

// Handles are these pointers cast to integers. Every handle passed in is looked up here before it
// is dereferenced, so a freed or invented number is answered as no device or no font.
std::set<Device*> devices;
std::set<Font*> fonts;
PRESS_JOB_OBSERVER observer = nullptr;

Device* device(PRESS_DC dc) {
  auto* d = reinterpret_cast<Device*>(dc);
  return devices.count(d) ? d : nullptr;
}

Font* font_of(PRESS_FONT f) {
  auto* p = reinterpret_cast<Font*>(f);
  return fonts.count(p) ? p : nullptr;
}

// Cairo calls this whenever it has PDF bytes to put out, and may do so during creation, at a page
// end or at the finish. The closure is the Device given in press_start_doc.
cairo_status_t write_out(void* closure, const unsigned char* data, unsigned int length) {
  auto* d = static_cast<Device*>(closure);
  // After one failure nothing more is written, so the file gets no bytes behind a gap and the
  // first errno is kept.
  if (d->write_errno != 0) return CAIRO_STATUS_WRITE_ERROR;
  while (length > 0) {
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped; an
    // interrupted call is simply repeated.
    const ssize_t n = ::write(d->fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno. It is counted as a full disk, which also keeps the loop
      // from spinning.
      d->write_errno = n < 0 ? errno : ENOSPC;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    data += n;
    length -= static_cast<unsigned int>(n);
  }
  return CAIRO_STATUS_SUCCESS;
}

// The printer's code for what went wrong with D's file, or 1.
int32_t status_of(Device& d) {
  // The surface is null before the document starts and after it ends; then write_errno alone
  // decides.
  const cairo_status_t s = d.surface ? cairo_surface_status(d.surface) : CAIRO_STATUS_SUCCESS;
  if (d.write_errno == 0 && s == CAIRO_STATUS_SUCCESS) return 1;
  // The errno is looked at before cairo's status, because cairo knows just that the write function
  // failed. ENOSPC thus answers -4 where the surface's status alone would give -1.
  if (d.write_errno == ENOSPC || d.write_errno == EDQUOT || d.write_errno == EFBIG)
    return PRESS_OUT_OF_DISK;
  if (d.write_errno == ENOMEM || s == CAIRO_STATUS_NO_MEMORY) return PRESS_OUT_OF_MEMORY;
  return PRESS_ERROR;
}

// A logical font's family when it names no face: by its pitch and family.
const char* fallback_face(const PRESS_LOGFONT& lf) {
  // The low four bits are the pitch and the high four the family. Pitch 1 wins over the family, so
  // 0x11 gives Monospace although its family bits are those of Serif.
  const int pitch = lf.pitch_and_family & 0x0F, family = lf.pitch_and_family & 0xF0;
  if (pitch == 1 || family == 0x30) return "Monospace";
  if (family == 0x10) return "Serif";
  return "Sans";
}

PangoContext* measuring_context() {
  // Made on first use and shared by all measuring, so metrics and extents need no open document.
  // With hinting and glyph rounding off, as in layout_for, a measured width agrees with the drawn
  // one and sizes scale evenly.
  static PangoContext* context = [] {
    PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(c, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(c, FALSE);
    return c;
  }();
  return context;
}

// The em size that gives a cell height of CELL for the face of DESCRIPTION.
double em_for_cell(PangoFontDescription* description, int cell) {
  // The face is measured at an em of 1000 and the result scaled: if ascent and descent come to
  // 1200 there, a cell of 60 needs an em of 60 * 1000 / 1200 = 50. The description is left at size
  // 1000, so the caller must set the final size afterwards.
  pango_font_description_set_absolute_size(description, 1000.0 * PANGO_SCALE);
  PangoFontMetrics* m = pango_context_get_metrics(measuring_context(), description, nullptr);
  const double height = (pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) /
                        static_cast<double>(PANGO_SCALE);
  pango_font_metrics_unref(m);
  return height > 0 ? cell * 1000.0 / height : cell;
}

void make_font(Font& f, const PRESS_LOGFONT& lf) {
  // One byte longer than the field, so that a face filling all 32 bytes without a NUL still ends.
  char face[sizeof lf.face + 1] = {};
  std::memcpy(face, lf.face, sizeof lf.face);
  f.face = face[0] ? win::cp1252_to_utf8(face) : fallback_face(lf);
  f.description = pango_font_description_new();
  pango_font_description_set_family(f.description, f.face.c_str());
  // A weight of 0 or less means normal, 400; others are held to 100 to 1000, the range Pango
  // takes.
  f.weight = lf.weight > 0 ? std::clamp<int>(lf.weight, 100, 1000) : 400;
  pango_font_description_set_weight(f.description, static_cast<PangoWeight>(f.weight));
  pango_font_description_set_style(f.description, lf.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // A height of -50 is an em of 50. Height 0 takes kDefaultEm, which integer division makes 41
  // (3000 / 72). A positive height is replaced on the next line, which measures the face and so
  // must come after family, weight and style are set.
  double em = lf.height < 0 ? -static_cast<double>(lf.height) : kDefaultEm;
  if (lf.height > 0) em = em_for_cell(f.description, lf.height);
  // An absolute size is in Pango units of 1/1024 device unit and does not depend on a screen
  // resolution: an em of 50 is stored as 51200.
  pango_font_description_set_absolute_size(f.description, em * PANGO_SCALE);
  f.underline = lf.underline != 0;
  f.strike_out = lf.strike_out != 0;
}

Font& selected(Device& d) { return d.font ? *d.font : d.default_font; }

// The layout that measures and draws on D, with D's font and TEXT.
PangoLayout* layout_for(Device& d, const char* text, int32_t length) {
  // One layout serves the whole document. It is tied to this document's cr, so end_document drops
  // it and the pointer must go back to null.
  if (!d.layout) {
    d.layout = pango_cairo_create_layout(d.cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(pango_layout_get_context(d.layout), options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(pango_layout_get_context(d.layout), FALSE);
  }
  Font& f = selected(d);
  pango_layout_set_font_description(d.layout, f.description);
  // The list is set even when it is empty; otherwise the underline of a font selected earlier
  // would stay on the layout.
  PangoAttrList* attributes = pango_attr_list_new();
  if (f.underline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (f.strike_out) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
  pango_layout_set_attributes(d.layout, attributes);
  pango_attr_list_unref(attributes);
  // A negative length reads to the NUL, a null text counts as empty. The length counts CP1252
  // bytes; the UTF-8 string can be longer, so its own size goes to Pango.
  const std::size_t n = !text ? 0 : length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
  const std::string utf8 = win::cp1252_to_utf8(std::string_view(text ? text : "", n));
  pango_layout_set_text(d.layout, utf8.data(), static_cast<int>(utf8.size()));
  return d.layout;
}

// Ends D's document: its last page, the file's end; the printer's code.
int32_t end_document(Device& d, bool report) {
  // With no document open this is a harmless success, which lets press_end_job and press_delete_dc
  // call it after press_end_doc without a second report to the observer.
  if (!d.in_document) return 1;
  d.in_document = false;
  // Marks made since the last press_new_frame still need their page. Without marks none is added,
  // so two frames followed by the end give two pages, not three.
  if (d.page_drawn) {
    cairo_show_page(d.cr);
    ++d.pages;
  }
  if (d.layout) g_object_unref(d.layout);
  d.layout = nullptr;
  cairo_destroy(d.cr);
  d.cr = nullptr;
  // Finishing writes what is left of the PDF through write_out, so the status has to be read after
  // it and before the surface is destroyed. A full disk may show up only here.
  cairo_surface_finish(d.surface);
  const int32_t status = status_of(d);
  cairo_surface_destroy(d.surface);
  d.surface = nullptr;
  // The path points into the Device, which may be deleted soon after; an observer that wants to
  // keep it must copy it.
  if (report && observer) observer(d.path.c_str(), status == 1 ? d.pages : -1);
  return status;
}

}  // namespace

Device* open_device(const std::string& path) {
  // The file is emptied here, before any document starts, so opening a device on an existing file
  // loses its contents even if nothing is printed.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  auto* d = new Device;
  d->fd = fd;
  d->path = path;
  // A zeroed LOGFONT comes out of make_font as Sans, weight 400, em 41.
  PRESS_LOGFONT lf{};
  make_font(d->default_font, lf);
  devices.insert(d);
  return d;
}

}  // namespace zevo::press

using namespace zevo::press;

extern "C" {

void press_delete_dc(PRESS_DC dc) {
  Device* d = device(dc);
  if (!d) return;
  // The document must end before the descriptor is closed, since finishing the surface still
  // writes to it.
  end_document(*d, true);
  if (d->fd >= 0) ::close(d->fd);
  pango_font_description_free(d->default_font.description);
  devices.erase(d);
  delete d;
}

int32_t press_device_caps(PRESS_DC dc, int32_t index) {
  if (!device(dc)) return 0;
  switch (index) {
    case PRESS_HORZRES: return kPageWidth;
    case PRESS_VERTRES: return kPageHeight;
    case PRESS_LOGPIXELSX:
    case PRESS_LOGPIXELSY: return kDotsPerInch;
    default: return 0;
  }
}

// The device is checked but not remembered: the font can be selected into another device, outlives
// this one and has to be deleted with press_delete_font.
PRESS_FONT press_create_font(PRESS_DC dc, const PRESS_LOGFONT* logfont) {
  if (!device(dc) || !logfont) return 0;
  auto* f = new Font;
  make_font(*f, *logfont);
  fonts.insert(f);
  return reinterpret_cast<PRESS_FONT>(f);
}

PRESS_FONT press_select_font(PRESS_DC dc, PRESS_FONT font) {
  Device* d = device(dc);
  Font* f = font_of(font);
  if (!d || !f) return 0;
  // The old selection is 0 when the default font was in use, the same answer as for a bad handle.
  Font* old = d->font;
  d->font = f;
  return reinterpret_cast<PRESS_FONT>(old);
}

void press_delete_font(PRESS_FONT font) {
  Font* f = font_of(font);
  if (!f) return;
  // Devices that still have the font selected go back to their default before it is freed, or
  // their next text call would use freed memory.
  for (Device* d : devices)
    if (d->font == f) d->font = nullptr;
  pango_font_description_free(f->description);
  fonts.erase(f);
  delete f;
}

int32_t press_text_face(PRESS_DC dc, char* face, int32_t size) {
  Device* d = device(dc);
  if (!d || !face || size <= 0) return 0;
  const std::string text = zevo::win::utf8_to_cp1252(selected(*d).face);
  // One byte is kept for the NUL: with a size of 5, "DejaVu Sans" becomes "Deja" and the answer is
  // 4.
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(face, text.data(), n);
  face[n] = '\0';
  return static_cast<int32_t>(n);
}

int press_text_metrics(PRESS_DC dc, PRESS_TEXTMETRIC* tm) {
  Device* d = device(dc);
  if (!d || !tm) return 0;
  Font& f = selected(*d);
  PangoFontMetrics* m = pango_context_get_metrics(measuring_context(), f.description, nullptr);
  auto units = [](int v) { return static_cast<int32_t>(std::lround(v / static_cast<double>(PANGO_SCALE))); };
  *tm = PRESS_TEXTMETRIC{};
  // Ascent and descent are rounded first and then added, so the height is exactly their sum.
  tm->ascent = units(pango_font_metrics_get_ascent(m));
  tm->descent = units(pango_font_metrics_get_descent(m));
  tm->height = tm->ascent + tm->descent;
  const int32_t em = units(pango_font_description_get_size(f.description));
  tm->internal_leading = std::max(0, tm->height - em);
  // Pango answers 0 when the font gives no line height; the external leading is then 0.
  const int line = pango_font_metrics_get_height(m);
  tm->external_leading = line > 0 ? std::max(0, units(line) - tm->height) : 0;
  tm->ave_char_width = units(pango_font_metrics_get_approximate_char_width(m));
  pango_font_metrics_unref(m);
  // The widest of a few letters and digits; a face whose "i" is as wide as
  // its "W" is of fixed pitch and answers its average width, as a
  // fixed-pitch printer font does.
  PangoLayout* layout = pango_layout_new(measuring_context());
  pango_layout_set_font_description(layout, f.description);
  auto width_of = [&](const char* c) {
    pango_layout_set_text(layout, c, -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return logical.width;
  };
  int widest = 0;
  for (const char* c : {"W", "M", "m", "@", "0", "w"}) widest = std::max(widest, width_of(c));
  // The comparison uses unrounded Pango units, so faces whose widths differ by less than one
  // device unit are not taken for fixed pitch.
  const bool fixed = width_of("i") == width_of("W");
  g_object_unref(layout);
  tm->max_char_width = fixed ? tm->ave_char_width : std::max(tm->ave_char_width, units(widest));
  tm->weight = f.weight;
  return 1;
}

int press_text_extent(PRESS_DC dc, const char* text, int32_t length, int32_t* width, int32_t* height) {
  Device* d = device(dc);
  if (!d || !width || !height) return 0;
  // A layout of its own on the measuring context, as the device's cr exists only inside a
  // document. The size is the logical one, with spacing around the glyphs, not the ink.
  PangoLayout* layout = pango_layout_new(measuring_context());
  Font& f = selected(*d);
  pango_layout_set_font_description(layout, f.description);
  const std::size_t n = !text ? 0 : length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
  const std::string utf8 = zevo::win::cp1252_to_utf8(std::string_view(text ? text : "", n));
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  *width = static_cast<int32_t>(std::lround(logical.width / static_cast<double>(PANGO_SCALE)));
  *height = static_cast<int32_t>(std::lround(logical.height / static_cast<double>(PANGO_SCALE)));
  return 1;
}

int press_set_bk_mode(PRESS_DC dc, int mode) {
  Device* d = device(dc);
  // Any other mode answers 0 and changes nothing. A new device starts opaque, so its first call
  // answers 2.
  if (!d || (mode != 1 && mode != 2)) return 0;
  const int old = d->transparent ? 1 : 2;
  d->transparent = mode == 1;
  return old;
}

int press_text_out(PRESS_DC dc, int32_t x, int32_t y, const char* text, int32_t length) {
  Device* d = device(dc);
  if (!d || !d->in_document || !text) return 0;
  PangoLayout* layout = layout_for(*d, text, length);
  // The white box goes down before the glyphs and covers whatever was drawn there earlier, lines
  // included.
  if (!d->transparent) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    cairo_set_source_rgb(d->cr, 1, 1, 1);
    cairo_rectangle(d->cr, x, y, logical.width / static_cast<double>(PANGO_SCALE),
                    logical.height / static_cast<double>(PANGO_SCALE));
    cairo_fill(d->cr);
  }
  cairo_set_source_rgb(d->cr, 0, 0, 0);
  cairo_move_to(d->cr, x, y);
  pango_cairo_show_layout(d->cr, layout);
  d->page_drawn = true;
  // Says that the text was drawn, not that it was written; a write error comes out of
  // press_new_frame or press_end_doc.
  return 1;
}

void press_move_to(PRESS_DC dc, int32_t x, int32_t y) {
  Device* d = device(dc);
  if (!d) return;
  d->x = x;
  d->y = y;
}

void press_line_to(PRESS_DC dc, int32_t x, int32_t y) {
  Device* d = device(dc);
  if (!d) return;
  if (d->in_document) {
    // Centred on the device unit, as a one-unit pen covers it.
    cairo_set_source_rgb(d->cr, 0, 0, 0);
    cairo_set_line_width(d->cr, 1);
    // A line at y 600 is stroked along 600.5 and so covers 600 to 601.
    cairo_move_to(d->cr, d->x + 0.5, d->y + 0.5);
    cairo_line_to(d->cr, x + 0.5, y + 0.5);
    cairo_stroke(d->cr);
    d->page_drawn = true;
  }
  // The position moves even without a document, as it does after press_move_to.
  d->x = x;
  d->y = y;
}

int press_begin_job(PRESS_DC dc, int16_t* word, const char*) {
  Device* d = device(dc);
  // A second job is refused until press_end_job. The job is just this flag; press_start_doc does
  // not ask for it.
  if (!d || d->job) return 0;
  if (word) *word = 0;
  d->job = true;
  return 1;
}

void press_end_job(PRESS_DC dc) {
  Device* d = device(dc);
  if (!d) return;
  end_document(*d, true);
  d->job = false;
}

int32_t press_start_doc(PRESS_DC dc, const char* title) {
  Device* d = device(dc);
  // One document a file.
  if (!d || d->in_document || d->used) return PRESS_ERROR;
  // Set before anything can fail, so a failed start also uses up the device and another try needs
  // a new one.
  d->used = true;
  d->surface = cairo_pdf_surface_create_for_stream(write_out, d, kPageInchesWide * 72,
                                                   kPageInchesHigh * 72);
  if (title && *title) {
    const std::string utf8 = zevo::win::cp1252_to_utf8(title);
    cairo_pdf_surface_set_metadata(d->surface, CAIRO_PDF_METADATA_TITLE, utf8.c_str());
  }
  d->cr = cairo_create(d->surface);
  // Cairo's PDF unit is 1/72 inch, so the factor is 0.24: x 150 lands at 36 points, half an inch.
  cairo_scale(d->cr, 72.0 / kDotsPerInch, 72.0 / kDotsPerInch);
  d->in_document = true;
  d->pages = 0;
  d->page_drawn = false;
  const int32_t status = status_of(*d);
  // The caller learns of this failure from the result, so the observer is not told.
  if (status != 1) end_document(*d, false);
  return status;
}

int32_t press_new_frame(PRESS_DC dc) {
  Device* d = device(dc);
  if (!d || !d->in_document) return PRESS_ERROR;
  // The page goes out even when it is blank. After a failure the document stays open until it is
  // ended.
  cairo_show_page(d->cr);
  d->page_drawn = false;
  const int32_t status = status_of(*d);
  if (status == 1) ++d->pages;
  return status;
}

int32_t press_end_doc(PRESS_DC dc) {
  Device* d = device(dc);
  if (!d || !d->in_document) return PRESS_ERROR;
  return end_document(*d, true);
}

void press_set_job_observer(PRESS_JOB_OBSERVER o) { observer = o; }

}  // extern "C"
