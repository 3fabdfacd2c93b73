/* The data editor's label exports and its edit text from C, against the
 * header dataeditor/include/zevogrid_labels.h: a label file written here,
 * read back with LABVLGET and LABVLMAX, the record sizes, the refusals, and
 * the edit texts that need no format conversion. */
#include <float.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dataeditor/include/zevogrid_labels.h"

#include "c_checks.h"

/* Appends one label record (value, length byte, text, filler) to F. */
static long put_label(FILE *f, double value, const char *label) {
  /* Zeroed first, so the filler after the text is written as zero bytes. The array holds the
     largest record a one-byte length allows: 255 characters give 8 + 256 bytes. */
  unsigned char record[8 + 256] = {0};
  const size_t n = strlen(label);
  /* The length byte and the text share whole 8-byte units after the value. Seven characters fill
     one unit with their length byte, 16 bytes in all; eight spill into a second, 24 in all. */
  const size_t size = 8 + ((n >> 3) + 1) * 8;
  /* Taken before the write, so the caller gets the offset where the record starts, which is what
     the label readers take as their position. */
  const long at = ftell(f);
  memcpy(record, &value, 8);
  record[8] = (unsigned char)n;
  memcpy(record + 9, label, n);
  fwrite(record, 1, size, f);
  return at;
}

int main(void) {
  char path[] = "/tmp/zevo_labels_XXXXXX";
  FILE *f = NULL;
  zevo_label_list *list = NULL;
  int16_t longest = -1;
  char forty[41];
  long first, second, third, lengths;
  const int fd = mkstemp(path);
  if (fd < 0 || !(f = fdopen(fd, "w+b"))) {
    fprintf(stderr, "no scratch file\n");
    return 2;
  }
  memset(forty, 'w', 40);
  forty[40] = '\0';
  first = put_label(f, 1, "sevench");
  second = put_label(f, 2, "eightchr");
  third = put_label(f, 3, "");
  /* A second run of three labels starts here; LABVLMAX is pointed at it by this offset. */
  lengths = put_label(f, 1, "abc");
  put_label(f, 2, forty);
  put_label(f, 3, "twelve chars");
  /* The readers below use this same stream, and C requires a flush or a seek between writing and
     reading. */
  fflush(f);
  check(second - first == 16, "a label of 7 characters takes 16 bytes");
  check(third - second == 24, "one of 8 takes 24");

  check(LABVLMAX(&f, 3, (int32_t)lengths, &longest) == 0, "LABVLMAX reads three labels");
  check_detail(longest == 40, "the longest of 3, 40 and 12", longest);

  check(LABVLGET(&f, 3, (int32_t)first, &list) == 0, "LABVLGET reads three labels");
  if (list) {
    double v = 0;
    check(list->count == 3 && list->kind == 2, "three binary entries");
    check(strcmp(list->entries[1].label, "eightchr") == 0, "the second label");
    check(strcmp(list->entries[2].label, "") == 0, "a label of length 0 is an empty text");
    memcpy(&v, list->entries[1].value, 8);
    check(v == 2, "the second value");
  }
  LABLFREE(list);
  LABLFREE(NULL);
  /* A non-null marker, never followed, so the next check can tell that the refusal really cleared
     the pointer. */
  list = (zevo_label_list *)1;
  check(LABVLGET(&f, 0, (int32_t)first, &list) == 2 && list == NULL, "a count of 0 gives 2 and no list");
  check(LABVLGET(NULL, 1, 0, &list) == 2, "no stream gives 2");
  check(LABVLMAX(&f, -1, 0, &longest) == 2, "a negative count gives 2");
  /* Nine labels are asked for where only three records remain. The partial list still belongs to
     the caller, who frees it. */
  check(LABVLGET(&f, 9, (int32_t)lengths, &list) == 1, "past the end of the file");
  check(list != NULL && list->count == 3, "the labels read so far come with the error");
  LABLFREE(list);

  {
    char out[258];
    const double sysmis = -DBL_MAX, e = 1234.5;
    check(_DMBBIN2EDIT(0, 5, 8, 2, 0, &sysmis, out) == 0 && strcmp(out, " ") == 0,
          "the system-missing value edits as one blank");
    check(_DMBBIN2EDIT(0, 17, 10, 0, 0, &e, out) == 0 && strcmp(out, "1234.5") == 0,
          "E with no decimals edits with 15 significant digits");
    check(_DMBBIN2EDIT(6, 1, 6, 0, 0, "ab    ", out) == 0 && strcmp(out, "ab") == 0,
          "a string edits without its trailing blanks");
    check(_DMBBIN2EDIT(0, 5, 8, 2, 0, NULL, out) != 0 && out[0] == '\0', "no value gives no text");
  }

  if (f) LABCLOSE(f);
  LABCLOSE(NULL);
  remove(path);
  return check_totals();
}
