/* The text utilities from C against the installed header zevo/text.h: the
 * header compiles as C, and the alignment, reading and wrapping cases that
 * callers rely on hold. */
#include <stdio.h>
#include <string.h>

#include "zevo/text.h"

#include "c_checks.h"

/* Runs each text routine on literal input and compares the outcome, and check_totals supplies the
   exit code. Integer arguments go by address, and columns count from 1 with both ends included. */
int main(void) {
  int32_t one = 1, three = 3, six = 6, seven = 7, four = 4;
  int32_t modes[3] = {-1, 0, 1};
  const char *short_results[3] = {"ABC   ", " ABC  ", "   ABC"};
  const char *long_results[3] = {"ABCD", "BCDE", "DEFG"};
  for (int m = 0; m < 3; ++m) {
    char dst[7] = "xxxxxx";
    /* The x filler exposes any column left unwritten. Three spare columns cannot be halved, so the
       centred text gets one blank before it and two after; likewise the longer text loses one
       letter in front and two behind. */
    CHALCC("ABC", 3, &one, &three, dst, 6, &one, &six, &modes[m]);
    check(memcmp(dst, short_results[m], 6) == 0, "CHALCC ABC into 6");
    char dst4[5] = "xxxx";
    CHALCC("ABCDEFG", 7, &one, &seven, dst4, 4, &one, &four, &modes[m]);
    check(memcmp(dst4, long_results[m], 4) == 0, "CHALCC ABCDEFG into 4");
  }

  int32_t last = 6, ndig = -1, ndelim = 1;
  uint8_t err = 9;
  /* The comma in column 5 ends the number before the last column is reached. */
  int32_t value = ICHVCC("  42,7", 6, &last, &one, &ndig, ",", 1, &ndelim, &err);
  check(value == 42 && ndig == 2 && err == 0, "ICHVCC '  42,7' with ','");

  int32_t five = 5;
  check(ICHFIN("  -17", 5, &one, &five, &err) == -17 && err == 0, "ICHFIN '  -17'");
  check(ICHFIN("17 ", 3, &one, &three, &err) == 0 && err == 1, "ICHFIN '17 '");

  int32_t len = 19, width = 10, maxlines = 4, nlines = 0;
  int32_t firsts[4], lasts[4];
  /* "THE QUICK" takes 9 columns and BROWN would make it 15. The blank in column 10 belongs to
     neither line. */
  CHWRPC("THE QUICK BROWN FOX", 19, &one, &len, &width, &maxlines, firsts, lasts, &nlines);
  check(nlines == 2 && firsts[0] == 1 && lasts[0] == 9 && firsts[1] == 11 && lasts[1] == 19,
        "CHWRPC at width 10");

  int32_t words[2];
  int32_t pos = 1, n = 8;
  CHMVCN("ABCDEFGH", 8, &pos, words, &pos, &n);
  check(ICMPNC(words, &pos, "ABCDEFGH", 8, &pos, &n) == 0, "ICMPNC of a copy");
  check(QCMPNN(words, &pos, words, &pos, &n) == 1, "QCMPNN of itself");

  return check_totals();
}
