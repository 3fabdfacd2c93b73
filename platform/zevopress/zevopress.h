/* libzevopress.so: the front end's printing library. The printer is a PDF
 * file: its device context is a cairo PDF surface of an A4 portrait page in
 * device units of 300 dots per inch, drawn on with the few GDI-like calls the
 * data editor's printing makes (fonts from a LOGFONT, text and its metrics,
 * lines, the page size, start of document, new page, end). The print dialog
 * chooses the file and the number of copies: a file chooser with a copies
 * field under GTK, a queued answer headless (the `printto` script step).
 * Text crosses this header in CP1252. */
#ifndef ZEVO_ZEVOPRESS_H
#define ZEVO_ZEVOPRESS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef intptr_t PRESS_DC;   /* a printer device context, 0: none */
typedef intptr_t PRESS_FONT; /* a font made for a device context, 0: none */

/* The logical font a font is made from, field for field as the editor's
 * font arithmetic fills it: HEIGHT < 0 is a character height, > 0 a cell
 * height (both in device units), 0 the device's default. */
typedef struct {
  int32_t height, width, escapement, orientation, weight;
  uint8_t italic, underline, strike_out, charset;
  uint8_t out_precision, clip_precision, quality, pitch_and_family;
  char face[32];
} PRESS_LOGFONT;

/* Text metrics of the selected font, in device units. */
typedef struct {
  int32_t height, ascent, descent, internal_leading, external_leading;
  int32_t ave_char_width, max_char_width, weight;
} PRESS_TEXTMETRIC;

/* press_device_caps indexes. */
#define PRESS_HORZRES 8     /* page width */
#define PRESS_VERTRES 10    /* page height */
#define PRESS_LOGPIXELSX 88 /* device units per inch across */
#define PRESS_LOGPIXELSY 90 /* device units per inch down */

/* Results of press_start_doc, press_new_frame and press_end_doc: 1 done, or
 * one of these failures, each a PDF write error not yet shown to the user. */
#define PRESS_ERROR (-1)
#define PRESS_OUT_OF_DISK (-4)
#define PRESS_OUT_OF_MEMORY (-5)

/* The print dialog for a document TITLE: chooses the PDF file and the copies
 * (1 to 999). 1 when chosen (it becomes the current printer), 0 when
 * cancelled. Headless, the queued answer is taken; without one it is
 * cancelled. */
int16_t press_print_dialog(const char* title);
/* The copies the print dialog chose (1 until one is chosen). */
int16_t press_copies(void);
/* A device context on the current printer: the file the last print dialog
 * chose, or without one a queued answer. The file is created (truncated)
 * here; 0 when there is no printer or the file cannot be created. */
PRESS_DC press_printer_dc(void);
/* Frees DC and its surface; a document still open is ended first. */
void press_delete_dc(PRESS_DC dc);
/* One of the PRESS_* capabilities of DC; 0 for others and for no DC. */
int32_t press_device_caps(PRESS_DC dc, int32_t index);

/* Fonts: made for DC from LOGFONT (0 when either is missing), selected into
 * DC (the previous selection answered), deleted (never the selected one's
 * surface state: a deleted selected font leaves the default selected). */
PRESS_FONT press_create_font(PRESS_DC dc, const PRESS_LOGFONT* logfont);
PRESS_FONT press_select_font(PRESS_DC dc, PRESS_FONT font);
void press_delete_font(PRESS_FONT font);
/* The face the selected font was made with (at most SIZE - 1 bytes). */
int32_t press_text_face(PRESS_DC dc, char* face, int32_t size);
int press_text_metrics(PRESS_DC dc, PRESS_TEXTMETRIC* metrics); /* 1 done */
/* The width and height of the first LENGTH bytes of TEXT (-1: to NUL). */
int press_text_extent(PRESS_DC dc, const char* text, int32_t length, int32_t* width,
                      int32_t* height);
/* Background mode: 1 transparent, 2 opaque (white behind text); the old. */
int press_set_bk_mode(PRESS_DC dc, int mode);
/* Draws text with its cell's top left corner at (X, Y). */
int press_text_out(PRESS_DC dc, int32_t x, int32_t y, const char* text, int32_t length);
/* Lines one device unit wide, in black. */
void press_move_to(PRESS_DC dc, int32_t x, int32_t y);
void press_line_to(PRESS_DC dc, int32_t x, int32_t y);

/* The print job: begun for DC with a word the library may set (to 0 here)
 * and a TITLE: nonzero on success; ended (the DC stays). */
int press_begin_job(PRESS_DC dc, int16_t* word, const char* title);
void press_end_job(PRESS_DC dc);
/* The document's start, the end of each page, the document's end. */
int32_t press_start_doc(PRESS_DC dc, const char* title);
int32_t press_new_frame(PRESS_DC dc);
int32_t press_end_doc(PRESS_DC dc);

/* The headless print dialog's next answer: the PDF file and the copies. */
void press_queue_answer(const char* path, int16_t copies);
/* Sees each document as it ends: its file and the pages written (copies
 * included); PAGES is -1 when it failed. */
typedef void (*PRESS_JOB_OBSERVER)(const char* path, int32_t pages);
void press_set_job_observer(PRESS_JOB_OBSERVER observer);
/* Forgets the current printer and the queued answers (tests). */
void press_reset(void);

#ifdef __cplusplus
}
#endif
#endif
