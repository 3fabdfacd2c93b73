/* The printing library through its C interface: the print dialog's queued
 * answers and the current printer, the A4 page in 300 dots per inch, fonts
 * and their metrics, text and lines as poppler reads them back (pdftotext,
 * pdftoppm), and the write errors a full disk and an unwritable file give.
 * The one argument is a scratch directory for the printed files. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "c_api/c_checks.h"
#include "platform/zevopress/zevopress.h"

static char scratch[512];
/* The pages start at -2, a value the library does not report (-1 is a failure, 0 and up a count),
   so a missing call can be told apart. */
static char observed_path[512];
static int observed_pages = -2;

static void observe(const char *path, int32_t pages) {
  /* Copied, because the string belongs to the device context, which is deleted before the test
     compares it. */
  snprintf(observed_path, sizeof observed_path, "%s", path);
  observed_pages = pages;
}

/* A file in the scratch directory (each call its own buffer, of a few). */
static const char *scratch_file(const char *name) {
  /* The four buffers are used in turn, so the fifth call overwrites the first path. A test may
     hold a path across three further calls at most. */
  static char paths[4][600];
  static int next;
  char *path = paths[next++ % 4];
  snprintf(path, 600, "%s/%s", scratch, name);
  return path;
}

/* What pdftotext reads from PAGE (0: all) of PDF, into TEXT. */
static void pdf_text(const char *pdf, int page, char *text, size_t size) {
  char command[1400];
  if (page > 0)
    snprintf(command, sizeof command, "pdftotext -layout -f %d -l %d '%s' - 2>/dev/null", page, page, pdf);
  else
    snprintf(command, sizeof command, "pdftotext -layout '%s' - 2>/dev/null", pdf);
  /* Set first, so that a pdftotext that cannot be run leaves an empty text and the checks on it
     fail cleanly. Output beyond size - 1 bytes is dropped. */
  text[0] = '\0';
  FILE *p = popen(command, "r");
  if (!p) return;
  size_t n = fread(text, 1, size - 1, p);
  text[n] = '\0';
  pclose(p);
}

/* The pages pdftotext sees (form feeds end them). */
static int pdf_pages(const char *pdf) {
  /* The text has to fit in this buffer to be counted whole; form feeds past 19999 bytes would be
     missed. */
  char text[20000];
  pdf_text(pdf, 0, text, sizeof text);
  int pages = 0;
  for (const char *c = text; *c; ++c)
    if (*c == '\f') ++pages;
  return pages;
}

/* Page 1 of PDF rendered at 300 dots per inch in grey; the caller frees. */
static unsigned char *pdf_pixels(const char *pdf, int *width, int *height) {
  char command[1400];
  const char *out = scratch_file("page");
  /* Without antialiasing the pixels are black or white, so a threshold of 128 separates them. With
     -singlefile the output is named page.pgm, without a page number. */
  snprintf(command, sizeof command, "pdftoppm -r 300 -gray -aa no -aaVector no -f 1 -l 1 -singlefile '%s' '%s'",
           pdf, out);
  if (system(command) != 0) return NULL;
  char pgm[700];
  snprintf(pgm, sizeof pgm, "%s.pgm", out);
  FILE *f = fopen(pgm, "rb");
  if (!f) return NULL;
  int max = 0;
  /* A binary greymap's header: width, height and the largest value. 255 means one byte a pixel,
     which the size computed below relies on. */
  if (fscanf(f, "P5 %d %d %d", width, height, &max) != 3 || max != 255) {
    fclose(f);
    return NULL;
  }
  /* Exactly one whitespace byte stands between the header and the pixels; left unread, it would
     shift the whole picture by one. */
  fgetc(f);
  size_t n = (size_t)*width * (size_t)*height;
  unsigned char *pixels = malloc(n);
  /* A short file gives NULL rather than a partly filled picture. */
  if (pixels && fread(pixels, 1, n, f) != n) {
    free(pixels);
    pixels = NULL;
  }
  fclose(f);
  return pixels;
}

static PRESS_LOGFONT logfont(const char *face, int32_t height, int32_t weight) {
  PRESS_LOGFONT lf;
  /* Zeroing clears the style flags, so a test sets just what it is about. The pitch of 2 set below
     is not fixed, so an empty face would become Sans. */
  memset(&lf, 0, sizeof lf);
  lf.height = height;
  lf.weight = weight;
  lf.quality = 1;
  lf.pitch_and_family = 2;
  snprintf(lf.face, sizeof lf.face, "%s", face);
  return lf;
}

static void no_printer_without_an_answer(void) {
  press_reset();
  /* This relies on a back end other than GTK; there the dialog would open and wait for a person. */
  check(press_print_dialog("file") == 0, "the headless dialog without an answer is cancelled");
  /* press_printer_dc would also take a queued answer, so this needs the queue that press_reset
     emptied. */
  check(press_printer_dc() == 0, "no printer before a dialog chose one");
  check(press_copies() == 1, "one copy until chosen");
}

static void the_page_is_a4_at_300_dots(void) {
  press_reset();
  press_queue_answer(scratch_file("caps.pdf"), 3);
  check(press_print_dialog("caps") == 1, "the queued answer is taken");
  check(press_copies() == 3, "with its copies");
  PRESS_DC dc = press_printer_dc();
  check(dc != 0, "a device context on the chosen file");
  check(press_device_caps(dc, PRESS_LOGPIXELSX) == 300 && press_device_caps(dc, PRESS_LOGPIXELSY) == 300,
        "300 dots per inch both ways");
  /* 210 mm is 2480.3 dots, cut to 2480; the height of 3507.9 below is likewise cut, not rounded to
     3508. */
  check_detail(press_device_caps(dc, PRESS_HORZRES) == 2480, "A4 width in dots",
               press_device_caps(dc, PRESS_HORZRES));
  check_detail(press_device_caps(dc, PRESS_VERTRES) == 3507, "A4 height in dots",
               press_device_caps(dc, PRESS_VERTRES));
  check(press_device_caps(dc, 12) == 0, "other capabilities are 0");
  press_delete_dc(dc);
  /* The dialog's choice stays the current printer. */
  dc = press_printer_dc();
  /* Opening again truncates the same file, which is why the first device context is deleted
     before. */
  check(dc != 0, "the current printer stays chosen");
  press_delete_dc(dc);
  press_queue_answer("", 2);
  press_queue_answer(scratch_file("many.pdf"), 5000);
  /* The empty path was not queued, so the first answer is many.pdf, its 5000 copies already held
     to 999 when it was queued. */
  check(press_print_dialog("t") == 1 && press_copies() == 999, "an empty path is no answer; copies end at 999");
}

static void fonts_keep_their_heights(void) {
  press_reset();
  press_queue_answer(scratch_file("fonts.pdf"), 1);
  /* No dialog is run here: with no current printer, press_printer_dc takes the queued answer
     itself. Fonts and metrics also work before any document starts. */
  PRESS_DC dc = press_printer_dc();
  PRESS_LOGFONT lf = logfont("DejaVu Sans", -50, 400);
  PRESS_FONT sans = press_create_font(dc, &lf);
  check(sans != 0, "a font from a LOGFONT");
  press_select_font(dc, sans);
  PRESS_TEXTMETRIC tm;
  check(press_text_metrics(dc, &tm) == 1, "metrics of the selected font");
  /* The internal leading is the height less the em, so subtracting it gives back the 50 asked for. */
  check_detail(tm.height - tm.internal_leading == 50, "a negative height is the character height",
               tm.height - tm.internal_leading);
  check(tm.ascent + tm.descent == tm.height, "height is ascent and descent");
  check(tm.max_char_width > tm.ave_char_width, "a proportional face's widest letter is wider than average");
  char face[40];
  press_text_face(dc, face, sizeof face);
  check(strcmp(face, "DejaVu Sans") == 0, "the face made");
  int32_t a = 0, ten = 0, h = 0;
  press_text_extent(dc, "A", 1, &a, &h);
  press_text_extent(dc, "AAAAAAAAAA", -1, &ten, &h);
  /* The single width is rounded to whole units, so ten letters may differ from ten times it. For a
     width of 34 the check allows 323 to 374. The detail packs both numbers into one. */
  check_detail(ten * 2 >= 19 * a && ten <= 11 * a, "ten letters are about ten widths", ten * 1000L + a);
  check(h == tm.height, "a text is as high as the font");

  lf = logfont("DejaVu Sans", 60, 700);
  PRESS_FONT cell = press_create_font(dc, &lf);
  press_select_font(dc, cell);
  press_text_metrics(dc, &tm);
  /* Ascent and descent are rounded separately, so a cell of 60 can come out one unit off. */
  check_detail(tm.height >= 59 && tm.height <= 61, "a positive height is the cell height", tm.height);
  check(tm.weight == 700, "the weight asked for");

  lf = logfont("DejaVu Sans Mono", -40, 400);
  lf.pitch_and_family = 1 | 0x30;
  PRESS_FONT mono = press_create_font(dc, &lf);
  press_select_font(dc, mono);
  press_text_metrics(dc, &tm);
  /* The library answers the average for both when "i" and "W" are equally wide, so the two are
     equal exactly. */
  check(tm.max_char_width == tm.ave_char_width, "a fixed-pitch face answers one width");

  lf = logfont("", -40, 400);
  /* Pitch 1 with no family bits: the pitch alone must lead to Monospace. */
  lf.pitch_and_family = 1;
  PRESS_FONT unnamed = press_create_font(dc, &lf);
  press_select_font(dc, unnamed);
  press_text_face(dc, face, sizeof face);
  check(strcmp(face, "Monospace") == 0, "no face: the family by pitch");

  /* This one is still selected, so the metrics that follow must come from the default font and not
     from freed memory. */
  press_delete_font(unnamed);
  check(press_text_metrics(dc, &tm) == 1, "a deleted selected font leaves the default");
  press_delete_font(sans);
  press_delete_font(cell);
  press_delete_font(mono);
  /* The handle left the library's set at the first delete, so it is no longer found. */
  press_delete_font(mono); /* twice: nothing */
  check(press_create_font(dc, NULL) == 0 && press_create_font(0, &lf) == 0, "no font without both");
  press_delete_dc(dc);
}

/* Two pages of text and lines; the observer sees the file and its pages. */
static void pages_of_text_and_lines(void) {
  press_reset();
  press_set_job_observer(observe);
  const char *path = scratch_file("pages.pdf");
  press_queue_answer(path, 1);
  check(press_print_dialog("pages") == 1, "chosen");
  PRESS_DC dc = press_printer_dc();
  /* Starts at 7 so that a 0 afterwards proves the library wrote it. */
  int16_t word = 7;
  check(press_begin_job(dc, &word, "pages") != 0 && word == 0, "a job begins");
  check(press_start_doc(dc, "pages") == 1, "the document starts");
  PRESS_LOGFONT lf = logfont("DejaVu Sans", -42, 400);
  PRESS_FONT font = press_create_font(dc, &lf);
  press_select_font(dc, font);
  press_set_bk_mode(dc, 1);
  /* In CP1252 the byte E9 is an e with an acute accent. The "t" and the space end the hex escapes,
     as neither is a hex digit. */
  check(press_text_out(dc, 150, 75, "First \xe9t\xe9 page", -1) == 1, "text drawn");
  press_move_to(dc, 150, 600);
  press_line_to(dc, 1500, 600);
  press_move_to(dc, 1000, 700);
  press_line_to(dc, 1000, 1500);
  check(press_new_frame(dc) == 1, "the first page ends");
  press_text_out(dc, 150, 75, "Second page", -1);
  /* Nothing is drawn after this, so press_end_doc must not add a third page. */
  check(press_new_frame(dc) == 1, "the second page ends");
  check(press_end_doc(dc) == 1, "the document ends");
  /* The document has already ended, so this closes the job without another call to the observer. */
  press_end_job(dc);
  press_delete_font(font);
  press_delete_dc(dc);
  check(strcmp(observed_path, path) == 0 && observed_pages == 2, "the observer saw two pages");
  press_set_job_observer(NULL);

  char text[4000];
  pdf_text(path, 1, text, sizeof text);
  /* The same letter in UTF-8 is the two bytes C3 A9, so this fails if the text went to Pango
     unconverted. */
  check(strstr(text, "First \xc3\xa9t\xc3\xa9 page") != NULL, "pdftotext reads the first page (CP1252 made UTF-8)");
  check(strstr(text, "Second") == NULL, "and only it");
  pdf_text(path, 2, text, sizeof text);
  check(strstr(text, "Second page") != NULL, "the second page");
  check(pdf_pages(path) == 2, "two pages");

  int width = 0, height = 0;
  unsigned char *pixels = pdf_pixels(path, &width, &height);
  check(pixels != NULL, "pdftoppm renders the page");
  if (pixels) {
    /* The renderer may round the 2480.3 by 3507.9 dots up, hence 3508 here where press_device_caps
       answers 3507. A detail of 24803508 reads as 2480 by 3508. */
    check_detail((width == 2480 || width == 2481) && height == 3508, "at 300 dots per inch the page is A4", width * 10000L + height);
    /* Pixels lie row by row, so this is column 800 of row 600, inside the line from x 150 to 1500. */
    check_detail(pixels[600 * width + 800] < 128, "the horizontal line is black", pixels[600 * width + 800]);
    check_detail(pixels[1100 * width + 1000] < 128, "the vertical line is black", pixels[1100 * width + 1000]);
    /* Twenty dots off each line, far enough that a line one dot wide cannot reach them. */
    check(pixels[620 * width + 800] > 128 && pixels[1100 * width + 1020] > 128, "beside them white");
    /* Counts black pixels in a box of 550 by 55 dots starting at the text's corner. A font of 42
       units fits that height; text put elsewhere leaves the box nearly empty. */
    int dark = 0;
    for (int y = 75; y < 130; ++y)
      for (int x = 150; x < 700; ++x) dark += pixels[y * width + x] < 128;
    check_detail(dark > 500, "the text is where it was drawn", dark);
    free(pixels);
  }
}

static void write_errors(void) {
  press_reset();
  press_set_job_observer(observe);
  /* A file that cannot be created gives no device context. */
  press_queue_answer("/nonexistent/folder/x.pdf", 1);
  /* The dialog just stores the path; the file is first opened by press_printer_dc. */
  check(press_print_dialog("x") == 1, "the dialog takes any name");
  check(press_printer_dc() == 0, "an uncreatable file: no device context");

  /* A full disk: the page that does not fit fails as out of disk. */
  press_reset();
  /* On Linux this device opens normally and fails writes with ENOSPC, which stands for a full disk
     without filling one. */
  press_queue_answer("/dev/full", 1);
  press_print_dialog("full");
  PRESS_DC dc = press_printer_dc();
  check(dc != 0, "a device context on the full disk");
  int32_t status = press_start_doc(dc, "full");
  /* Cairo buffers its output, so the error may come at the start, at some page or at the end. The
     loop stops at the first failure, and press_end_doc is asked only if none has come yet. */
  for (int page = 0; page < 3 && status == 1; ++page) {
    press_text_out(dc, 100, 100, "text that has to be written", -1);
    status = press_new_frame(dc);
  }
  if (status == 1) status = press_end_doc(dc);
  check_detail(status == PRESS_OUT_OF_DISK, "a full disk is out of disk", status);
  observed_pages = -2;
  /* A failed page leaves the document open, so it is ended here; if it has already ended, this
     answers PRESS_ERROR. The result does not matter either way. */
  press_end_doc(dc);
  press_end_job(dc);
  press_delete_dc(dc);
  press_set_job_observer(NULL);

  /* Handles that name nothing are refused. */
  check(press_text_out(12345, 0, 0, "x", 1) == 0 && press_new_frame(12345) == PRESS_ERROR &&
            press_start_doc(0, "t") == PRESS_ERROR && press_device_caps(99, PRESS_HORZRES) == 0,
        "bad device contexts are refused");
  /* Invented handles are looked up, not dereferenced; these calls return nothing, so the test is
     that the program goes on. */
  press_delete_dc(4321);
  press_delete_font(4321);
  press_move_to(7, 1, 1);
  press_line_to(7, 2, 2);
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: zevopress_c_test SCRATCH\n");
    return 2;
  }
  snprintf(scratch, sizeof scratch, "%s", argv[1]);
  /* The result is ignored because the directory may already exist; if it cannot be made, opening
     the files in it fails in the tests. */
  mkdir(scratch, 0700);
  /* Each test starts with press_reset, so none depends on a printer or answer left by the one
     before. */
  no_printer_without_an_answer();
  the_page_is_a4_at_300_dots();
  fonts_keep_their_heights();
  pages_of_text_and_lines();
  write_errors();
  return check_totals();
}
