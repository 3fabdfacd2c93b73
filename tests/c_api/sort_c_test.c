/* The in-memory and index sorts from C against the installed header
 * zevo/sort.h. Where equal keys end is part of the contract, so the test
 * keeps its own transcription of the partition-exchange steps, run over
 * item numbers, and every routine must give exactly its arrangement. With
 * the argument "large" it sorts 2^23 elements, past the pending-part stack
 * of 21 entries that the published routine had. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zevo/sort.h"
#include "zevo/text.h"

#include "c_checks.h"

/* --- Random numbers (xorshift), the same on every run ------------------- */

static uint64_t random_state = 88172645463325252ull;

/* Advances the one shared state and returns a value from 0 to bound - 1; bound must not be zero.
   Every draw moves the state on, so adding or removing a call changes the keys of all the cases
   that run after it. */
static uint32_t random_below(uint32_t bound) {
  random_state ^= random_state << 13;
  random_state ^= random_state >> 7;
  random_state ^= random_state << 17;
  return (uint32_t)(random_state % bound);
}

/* Returns storage the caller frees, and ends the program on failure, so no caller tests the
   result. The extra byte keeps the request above zero and holds the terminating null that sprintf
   and snprintf write after the last packed text key. */
static void *allocate(size_t n, size_t size) {
  void *p = malloc(n * size + 1);
  if (!p) {
    fprintf(stderr, "out of memory\n");
    exit(2);
  }
  return p;
}

/* --- The transcription --------------------------------------------------- */

/* Keys the transcription compares: item p (1..n) has key KEY(p). */
typedef struct {
  /* compare_keys tests ikeys, fkeys and dkeys in that order and uses text only when all three are
     null. A pointer left over from an earlier use therefore hides those after it and must be
     cleared first. */
  const int32_t *ikeys; /* one of the three is set */
  const float *fkeys;
  const double *dkeys;
  const char *text; /* GRSIA keys, compared by ICMPNN */
  int32_t width;    /* text: bytes per key */
  /* Must be set to at least 1 for numbers. Left at 0 by a memset, it would make every item read
     the first key and compare equal. */
  int32_t stride;   /* numbers: distance between keys in elements */
  int ties_by_item; /* index sorts: equal keys go by item number */
  int counting;     /* the counting pivot rule for parts above 101 */
} keys_t;

static int compare_keys(const keys_t *o, int32_t p, int32_t q) {
  size_t a = (size_t)(p - 1) * (size_t)o->stride, b = (size_t)(q - 1) * (size_t)o->stride;
  /* The difference of two tests gives -1, 0 or 1 without the overflow that subtracting the keys
     could cause. For the real keys below, 0.0 and -0.0 give 0, and so does a NaN against anything. */
  if (o->ikeys) return (o->ikeys[a] > o->ikeys[b]) - (o->ikeys[a] < o->ikeys[b]);
  if (o->fkeys) return (o->fkeys[a] > o->fkeys[b]) - (o->fkeys[a] < o->fkeys[b]);
  if (o->dkeys) return (o->dkeys[a] > o->dkeys[b]) - (o->dkeys[a] < o->dkeys[b]);
  {
    int32_t one = 1;
    return ICMPNN(o->text + (size_t)(p - 1) * (size_t)o->width, &one, o->text + (size_t)(q - 1) * (size_t)o->width,
                  &one, &o->width);
  }
}

/* Item P strictly before item Q. */
static int before(const keys_t *o, int32_t p, int32_t q) {
  /* With ties_by_item set, two different items never tie, so one of them always comes before the
     other. Without it equal keys are before each other in neither direction, and where they end
     depends on the swaps. */
  int c = compare_keys(o, p, q);
  return c < 0 || (o->ties_by_item && c == 0 && p < q);
}

/* The macros use the locals item and o of the enclosing function. A counts from 1, so that
   positions read like the item numbers. GT is before with its arguments exchanged, which keeps
   GT(x, y) and LT(y, x) the same test even when ties go by item number. */
#define A(x) item[(x) - 1]
#define GT(x, y) before(o, (y), (x))
#define LT(x, y) before(o, (x), (y))

/* Looks at 2h + 1 neighbouring positions around the middle: three, or five once j - i exceeds 500.
   The caller makes sure that j - i is above 100, so the window stays inside the part. */
static int32_t counting_pivot(const keys_t *o, const int32_t *item, int32_t i, int32_t j, int32_t ij) {
  int32_t h = j - i > 500 ? 2 : 1, x, y;
  for (x = ij - h; x <= ij + h; ++x) {
    int g = 0, e = 0;
    for (y = ij - h; y <= ij + h; ++y) {
      int c;
      if (y == x) continue;
      /* Compares the keys alone, not through before, so equal keys are counted as equal here even
         when ties_by_item is set. */
      c = compare_keys(o, A(y), A(x));
      g += c > 0;
      e += c == 0;
    }
    /* Takes the first candidate with exactly h greater ones, or with at least h equal ones. For
       keys 5, 9, 7 and h = 1, the 5 has two greater, the 9 has none, and the 7 has one and is
       chosen. */
    if (g == h || e >= h) return x;
  }
  /* Reached when no candidate qualifies. With h = 2 and keys 1, 1, 2, 2, 3, a 1 has three greater
     and one equal, a 2 has one and one, the 3 has none of either, so the middle position is kept. */
  return ij;
}

/* Rearranges ITEM(1..N) as the steps of the sort do and returns the largest
 * number of pending parts it held. */
static int reference_sort(int32_t n, int32_t *item, const keys_t *o) {
  /* Bounds of the parts still to be sorted. The larger part is put here and work goes on with the
     smaller, so each nested entry at least halves the current part and the depth stays within
     log2(n), far below 64. */
  int32_t lower[64], upper[64];
  int depth = 0, deepest = 0;
  int32_t i, j, k, l, ij, t, tt, p, q;
  /* 1 */
  if (n < 2) return 0;
  i = 1;
  j = n;
step2:
  if (i >= j) goto step9;
step3:
  k = i;
  /* The next steps order the items at i, ij and j and leave the middle one in t. Keys 3, 1, 2
     become 1, 3, 2 by the first exchange and 1, 2, 3 by the second. t is read again after each
     exchange because the item at ij has changed. */
  ij = (i + j) / 2;
  if (o->counting && j - i > 100) ij = counting_pivot(o, item, i, j, ij);
  t = A(ij);
  if (GT(A(i), t)) {
    A(ij) = A(i);
    A(i) = t;
    t = A(ij);
  }
  /* The items at i and j now bound t from both sides, so the scans of step 4 stop without testing
     an index against the ends of the part. */
  l = j;
  if (LT(A(j), t)) {
    A(ij) = A(j);
    A(j) = t;
    t = A(ij);
    if (GT(A(i), t)) {
      A(ij) = A(i);
      A(i) = t;
      t = A(ij);
    }
  }
step4:
  /* Both scans use strict tests and so stop at keys equal to t. Equal keys are exchanged rather
     than skipped, which splits a run of them evenly but also moves them, and this decides the
     final order of ties. */
  do --l;
  while (GT(A(l), t));
  tt = A(l);
  do ++k;
  while (LT(A(k), t));
  /* The case k == l exchanges an item with itself and moves both indexes on. Stopping there
     instead would leave that position in both parts. */
  if (k <= l) {
    A(l) = A(k);
    A(k) = tt;
    goto step4;
  }
  /* 5 */
  if (l - i <= j - k) {
    lower[depth] = k;
    upper[depth] = j;
    j = l;
  } else {
    lower[depth] = i;
    upper[depth] = l;
    i = k;
  }
  if (++depth > deepest) deepest = depth;
step6:
  /* Parts of 12 or more items are partitioned again. Shorter ones go to the insertion sort, except
     the part that starts at 1, which returns to step 2 because no item lies to its left. */
  if (j - i >= 11) goto step3;
  /* 7 */
  if (i == 1) goto step2;
  /* 8 */
  for (p = i; p < j; ++p) {
    /* Inserts item p + 1 into the ordered run before it. The inner loop has no lower limit: the
       item at i - 1 belongs to an earlier part and is not after any item here, so it stops the
       loop at the latest. */
    t = A(p + 1);
    if (GT(A(p), t)) {
      q = p;
      do {
        A(q + 1) = A(q);
        --q;
      } while (LT(t, A(q)));
      A(q + 1) = t;
    }
  }
step9:
  /* A part taken from the stack passes the size test of step 6 again, since it was stored without
     regard to its length. */
  if (depth == 0) return deepest;
  --depth;
  i = lower[depth];
  j = upper[depth];
  goto step6;
}

#undef A
#undef GT
#undef LT

/* Gives the starting arrangement. It has to run before each reference_sort, which rearranges the
   vector in place; afterwards item[p] is the original position, from 1, of the element that ends
   at p. */
static void identity(int32_t n, int32_t *item) {
  int32_t p;
  for (p = 0; p < n; ++p) item[p] = p + 1;
}

/* --- Fixed cases ------------------------------------------------------ */

static void srti1_cases(void) {
  /* In the second case the companions are the original positions, and the order of the ties comes
     from the steps. The first partition leaves items 6, 2, 5, 4, 1, 3 with the parts 1..4 and
     5..6; sorting 1..4 then gives 6, 2, 4, 5, and 1, 3 stay as they are. */
  static const struct {
    int32_t n;
    int32_t keys[6], companion[6];
    int32_t sorted_keys[6], sorted_companion[6];
  } cases[] = {
      {3, {3, 1, 2}, {30, 10, 20}, {1, 2, 3}, {10, 20, 30}},
      {6, {2, 1, 2, 1, 2, 1}, {1, 2, 3, 4, 5, 6}, {1, 1, 1, 2, 2, 2}, {6, 2, 4, 5, 1, 3}},
      {2, {7, 7}, {1, 2}, {7, 7}, {1, 2}},
      {2, {8, 7}, {1, 2}, {7, 8}, {2, 1}},
  };
  size_t c;
  for (c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
    int32_t keys[6], companion[6];
    memcpy(keys, cases[c].keys, sizeof keys);
    memcpy(companion, cases[c].companion, sizeof companion);
    SRTI1(&cases[c].n, keys, companion);
    check_detail(memcmp(keys, cases[c].sorted_keys, (size_t)cases[c].n * 4) == 0, "SRTI1 keys", (long)c);
    check_detail(memcmp(companion, cases[c].sorted_companion, (size_t)cases[c].n * 4) == 0, "SRTI1 companion", (long)c);
  }
}

static void srtl1_cases(void) {
  /* Here companion is the expected result. With 15 equal keys the first partition reverses
     positions 2 to 14. The part 1..7 starts at 1, so it is partitioned again and its positions 2
     to 6 are turned back to 10..14, while 9..15 goes to the insertion sort and keeps the order 7,
     6, 5, 4, 3, 2, 15. */
  static const struct {
    int32_t n;
    double keys[15];
    double companion[15];
  } cases[] = {
      {4, {5, 5, 5, 5}, {1, 3, 2, 4}},
      {15, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {1, 10, 11, 12, 13, 14, 9, 8, 7, 6, 5, 4, 3, 2, 15}},
      {4, {0.0, -0.0, 0.0, -0.0}, {1, 3, 2, 4}},
      {2, {1.5, 1.5}, {1, 2}},
      {2, {2.5, -1.5}, {2, 1}},
  };
  size_t c;
  int32_t p;
  for (c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
    double keys[15], companion[15];
    memcpy(keys, cases[c].keys, sizeof keys);
    for (p = 0; p < cases[c].n; ++p) companion[p] = p + 1;
    SRTL1(&cases[c].n, keys, companion);
    check_detail(memcmp(companion, cases[c].companion, (size_t)cases[c].n * 8) == 0, "SRTL1 companion", (long)c);
    /* Each zero keeps its sign: the zeros travel, they are not rewritten. */
    for (p = 0; p < cases[c].n; ++p) {
      /* The companion started as the position counted from 1, so it leads back to the original
         key. The bytes are compared because == would accept 0.0 for -0.0. */
      int32_t from = (int32_t)companion[p] - 1;
      check_detail(memcmp(&keys[p], &cases[c].keys[from], 8) == 0, "SRTL1 key travels with its companion", (long)c);
    }
  }
}

/* N <= 1 touches nothing, whatever the routine; the index sorts set ix(1)
 * for N = 1 and nothing else. */
static void short_arrays(void) {
  static const int32_t counts[] = {1, 0, -4};
  size_t c;
  for (c = 0; c < sizeof counts / sizeof counts[0]; ++c) {
    const int32_t *n = &counts[c];
    /* m and k form a valid record shape, so that the count alone is what makes SRTRM, SRTSM and
       GRILM return early. */
    int32_t m = 3, k = 2, words = 1, unused = 0;
    /* The arrays are descending and longer than any count, so both a sort of too many elements and
       a stray write would show in the comparisons. */
    int32_t ia[6] = {9, 8, 7, 6, 5, 4}, ib[6] = {9, 8, 7, 6, 5, 4}, iw[6] = {1, 2, 3, 4, 5, 6};
    float fa[6] = {9, 8, 7, 6, 5, 4}, fb[6] = {9, 8, 7, 6, 5, 4}, fw[6] = {1, 2, 3, 4, 5, 6};
    double da[6] = {9, 8, 7, 6, 5, 4}, db[6] = {9, 8, 7, 6, 5, 4};
    const int32_t iref[6] = {9, 8, 7, 6, 5, 4}, wref[6] = {1, 2, 3, 4, 5, 6};
    const float fref[6] = {9, 8, 7, 6, 5, 4}, fwref[6] = {1, 2, 3, 4, 5, 6};
    const double dref[6] = {9, 8, 7, 6, 5, 4};
    int32_t ix[3] = {-7, -7, -7};
    int32_t ix_expected[3] = {-7, -7, -7};
    SRTI(n, ia);
    SRTS(n, ia);
    SRTR(n, fa);
    SRTL(n, da);
    SRTI1(n, ia, ib);
    SRTR1(n, fa, fb);
    SRTL1(n, da, db);
    SRTRM(n, fa, &m, &k, fw);
    SRTSM(n, ia, &m, &k, iw);
    check_detail(memcmp(ia, iref, sizeof ia) == 0 && memcmp(ib, iref, sizeof ib) == 0, "short integer arrays", *n);
    check_detail(memcmp(fa, fref, sizeof fa) == 0 && memcmp(fb, fref, sizeof fb) == 0, "short float arrays", *n);
    check_detail(memcmp(da, dref, sizeof da) == 0 && memcmp(db, dref, sizeof db) == 0, "short double arrays", *n);
    check_detail(memcmp(iw, wref, sizeof iw) == 0 && memcmp(fw, fwref, sizeof fw) == 0, "short work arrays", *n);
    if (*n == 1) ix_expected[0] = 1;
/* Refills ix before each call, so that a value written by one routine cannot satisfy the check of
   the next. All three entries are compared, which also covers writes past ix(1). */
#define CHECK_INDEX(call, name)                                                   \
  do {                                                                            \
    ix[0] = ix[1] = ix[2] = -7;                                                   \
    call;                                                                         \
    check_detail(memcmp(ix, ix_expected, sizeof ix) == 0, name " with a short count", *n); \
  } while (0)
    CHECK_INDEX(GRII(n, iref, ix), "GRII");
    CHECK_INDEX(GRSS(n, iref, ix), "GRSS");
    CHECK_INDEX(GRIR(n, fref, ix), "GRIR");
    CHECK_INDEX(GRIL(n, dref, ix), "GRIL");
    CHECK_INDEX(GRIO(n, dref, ix), "GRIO");
    CHECK_INDEX(GRSILR(n, dref, ix), "GRSILR");
    CHECK_INDEX(GRILM(n, dref, &m, &k, ix), "GRILM");
    CHECK_INDEX(GRSIA(n, "ABCDEFGH", &words, &unused, ix), "GRSIA");
#undef CHECK_INDEX
  }
}

/* A key column outside the record, a record of no values, and a GRSIA
 * width below one would read outside the keys: nothing is touched. */
static void bad_shapes(void) {
  static const struct {
    int32_t m, k;
  } shapes[] = {{3, 0}, {3, 4}, {3, -1}, {0, 1}, {-2, 1}, {0, 0}};
  size_t c;
  for (c = 0; c < sizeof shapes / sizeof shapes[0]; ++c) {
    /* Two records of three values fill the six elements, and every column descends from the first
       record to the second. A routine that sorted in spite of the shape would therefore change the
       arrays. */
    int32_t n = 2;
    int32_t it[6] = {6, 5, 4, 3, 2, 1}, iw[6] = {1, 2, 3, 4, 5, 6};
    float ft[6] = {6, 5, 4, 3, 2, 1}, fw[6] = {1, 2, 3, 4, 5, 6};
    const int32_t iref[6] = {6, 5, 4, 3, 2, 1}, wref[6] = {1, 2, 3, 4, 5, 6};
    const float fref[6] = {6, 5, 4, 3, 2, 1}, fwref[6] = {1, 2, 3, 4, 5, 6};
    const double dt[6] = {6, 5, 4, 3, 2, 1};
    int32_t ix[2] = {-7, -7};
    SRTRM(&n, ft, &shapes[c].m, &shapes[c].k, fw);
    SRTSM(&n, it, &shapes[c].m, &shapes[c].k, iw);
    GRILM(&n, dt, &shapes[c].m, &shapes[c].k, ix);
    check_detail(memcmp(ft, fref, sizeof ft) == 0 && memcmp(fw, fwref, sizeof fw) == 0, "SRTRM with a bad shape", (long)c);
    check_detail(memcmp(it, iref, sizeof it) == 0 && memcmp(iw, wref, sizeof iw) == 0, "SRTSM with a bad shape", (long)c);
    check_detail(ix[0] == -7 && ix[1] == -7, "GRILM with a bad shape", (long)c);
  }
  {
    static const int32_t widths[] = {0, -1};
    for (c = 0; c < sizeof widths / sizeof widths[0]; ++c) {
      int32_t n = 2, unused = 0, ix[2] = {-7, -7};
      /* The second key is the smaller one, and -7 is no valid position, so an index vector written
         in any order is noticed. */
      GRSIA(&n, "BBBBAAAA", &widths[c], &unused, ix);
      check_detail(ix[0] == -7 && ix[1] == -7, "GRSIA with a width below one", widths[c]);
    }
  }
}

static void index_cases(void) {
  enum { kMany = 700 };
  static int32_t ikeys[kMany], ix[kMany], ix2[kMany];
  static float fkeys[kMany];
  static double dkeys[kMany], records[3 * kMany];
  /* The sizes reach different paths of the steps: 12 is the smallest part that step 6 partitions
     again, 102 the smallest that counts among three candidates (j - i = 101), and 600 counts among
     five. */
  static const int32_t counts[] = {2, 12, 102, 600};
  int32_t n = 4, p;
  size_t c;
  {
    /* The two keys 5 are items 1 and 3, and they must come last in that order. */
    const int32_t keys[4] = {5, 3, 5, 1}, expected[4] = {4, 2, 1, 3};
    GRII(&n, keys, ix);
    check_detail(memcmp(ix, expected, sizeof expected) == 0, "GRII of 5, 3, 5, 1", 0);
  }
  /* All keys equal give 1..n, strictly descending ones n..1, in every
   * index sort; GRILM reads column 2 of 3, whose neighbours run the other
   * way. */
  for (c = 0; c < sizeof counts / sizeof counts[0]; ++c) {
    int equal;
    n = counts[c];
    for (equal = 0; equal < 2; ++equal) {
      int32_t words = 1, unused = 0, three = 3, two = 2, f;
      char *text = allocate((size_t)n, 4);
      for (p = 0; p < n; ++p) {
        int32_t v = equal ? 42 : n - p;
        ikeys[p] = v;
        fkeys[p] = (float)v;
        dkeys[p] = v;
        records[3 * p] = p;
        records[3 * p + 1] = v;
        records[3 * p + 2] = -p;
        /* Zero padding to four characters makes the text order match the numeric order for these
           values up to 600. Each terminating null is overwritten by the next key, and the last
           falls into the spare byte from allocate. */
        sprintf(text + 4 * p, "%04d", (int)v);
      }
      for (f = 0; f < 8; ++f) {
        /* Clears the result of the previous routine, which would be the right answer for this one
           too. */
        memset(ix, 0, sizeof ix);
        switch (f) {
          case 0: GRII(&n, ikeys, ix); break;
          case 1: GRSS(&n, ikeys, ix); break;
          case 2: GRIR(&n, fkeys, ix); break;
          case 3: GRIL(&n, dkeys, ix); break;
          case 4: GRIO(&n, dkeys, ix); break;
          case 5: GRSILR(&n, dkeys, ix); break;
          case 6: GRILM(&n, records, &three, &two, ix); break;
          default: GRSIA(&n, text, &words, &unused, ix); break;
        }
        for (p = 0; p < n; ++p) {
          if (ix[p] != (equal ? p + 1 : n - p)) break;
        }
        /* p reaches n only if no entry differed. The detail joins routine and size: 30102 is case
           3, GRIL, with 102 keys. */
        check_detail(p == n, equal ? "index sort of equal keys" : "index sort of descending keys", (long)(f * 10000 + n));
      }
      free(text);
    }
  }
  {
    /* GRILM: only the key column decides; ties keep their positions. */
    const double table[12] = {1, 30, 9, 2, 10, 8, 3, 20, 7, 4, 10, 6};
    const int32_t expected[4] = {2, 4, 3, 1};
    int32_t three = 3, two = 2;
    n = 4;
    GRILM(&n, table, &three, &two, ix);
    check_detail(memcmp(ix, expected, sizeof expected) == 0, "GRILM by the second value", 0);
  }
  {
    /* GRSIA with 8-character keys: the collation puts a small letter
     * before its capital. */
    static const struct {
      const char *keys;
      int32_t ix[3];
    } cases[] = {
        {"BETA    ALPHA   BETA    ", {2, 1, 3}},
        {"beta    Alpha   alpha   ", {3, 2, 1}},
    };
    for (c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
      int32_t three = 3, words = 2, unused = 0;
      GRSIA(&three, cases[c].keys, &words, &unused, ix);
      check_detail(memcmp(ix, cases[c].ix, 12) == 0, "GRSIA of 8-character keys", (long)c);
    }
  }
  /* The names of one routine agree. */
  n = kMany;
  /* 700 keys drawn from 50 values must repeat, so the comparisons below also cover the order of
     ties. */
  for (p = 0; p < n; ++p) {
    ikeys[p] = (int32_t)random_below(50);
    dkeys[p] = (double)random_below(50) / 4;
  }
  GRII(&n, ikeys, ix);
  GRSS(&n, ikeys, ix2);
  check_detail(memcmp(ix, ix2, sizeof ix) == 0, "GRII equals GRSS", 0);
  GRIL(&n, dkeys, ix);
  GRIO(&n, dkeys, ix2);
  check_detail(memcmp(ix, ix2, sizeof ix) == 0, "GRIL equals GRIO", 0);
  GRSILR(&n, dkeys, ix2);
  check_detail(memcmp(ix, ix2, sizeof ix) == 0, "GRIL equals GRSILR", 0);
}

/* --- Random arrays against the transcription ---------------------------- */

/* N keys with about DISTINCT different values: every routine against the
 * arrangement of the transcription. Records have m = 3 values, the key in
 * column 2 and the record's number beside it, so a record that fell apart
 * would show. */
static void random_case(int32_t n, uint32_t distinct) {
  int32_t *ikeys = allocate((size_t)n, 4), *icomp = allocate((size_t)n, 4), *iplain = allocate((size_t)n, 4);
  int32_t *icounted = allocate((size_t)n, 4), *itable = allocate((size_t)n * 3, 4), *ix = allocate((size_t)n, 4);
  float *fkeys = allocate((size_t)n, 4), *fcomp = allocate((size_t)n, 4), *fplain = allocate((size_t)n, 4);
  float *ftable = allocate((size_t)n * 3, 4);
  double *dkeys = allocate((size_t)n, 8), *dcomp = allocate((size_t)n, 8), *dplain = allocate((size_t)n, 8);
  double *dtable = allocate((size_t)n * 3, 8);
  char *text = allocate((size_t)n, 8);
  int32_t *item = allocate((size_t)n, 4);
  int32_t iwork[6];
  float fwork[6];
  int32_t three = 3, two = 2, words = 2, unused = 0, p;
  keys_t o;
  int ok;
  for (p = 0; p < n; ++p) {
    uint32_t v = random_below(distinct);
    /* Centres the values on zero, so negative keys and zeros occur: 10 distinct values run from -5
       to 4, and 1 distinct value makes all keys zero. The real keys are derived from the same
       integers and so have the same order and ties. */
    ikeys[p] = (int32_t)v - (int32_t)distinct / 2;
    fkeys[p] = (float)ikeys[p] / 8;
    dkeys[p] = (double)ikeys[p] / 3;
    /* Signed zeros among the reals. */
    if (ikeys[p] == 0 && (p & 1)) fkeys[p] = -0.0f, dkeys[p] = -0.0;
    icomp[p] = p + 1;
    fcomp[p] = (float)(p + 1);
    dcomp[p] = p + 1;
    itable[3 * p] = p + 1;
    itable[3 * p + 1] = ikeys[p];
    itable[3 * p + 2] = -(p + 1);
    ftable[3 * p] = (float)(p + 1);
    ftable[3 * p + 1] = fkeys[p];
    ftable[3 * p + 2] = (float)-(p + 1);
    dtable[3 * p] = p + 1;
    dtable[3 * p + 1] = dkeys[p];
    dtable[3 * p + 2] = -(p + 1);
    /* Every key is one letter and seven digits, so v = 6 gives b0000001. The null after it lands
       on the next key's first byte and is overwritten in the next round; keys must therefore be
       written in ascending order of p. */
    snprintf(text + 8 * p, 9, "%c%07u", "aAbB"[v % 4], (unsigned)(v / 4 % 10000000));
  }
  /* The routines that sort in place work on copies. ikeys, fkeys and dkeys must keep their
     original order, because the transcription and the later checks look keys up by original
     position. */
  memcpy(iplain, ikeys, (size_t)n * 4);
  memcpy(icounted, ikeys, (size_t)n * 4);
  memcpy(fplain, fkeys, (size_t)n * 4);
  memcpy(dplain, dkeys, (size_t)n * 8);

  /* Also clears ties_by_item and counting: the in-memory sorts are held to the plain middle pivot
     with ties left where the exchanges put them. */
  memset(&o, 0, sizeof o);
  o.stride = 1;
  o.ikeys = ikeys;
  identity(n, item);
  reference_sort(n, item, &o);
  {
    int32_t *sorted = allocate((size_t)n, 4);
    memcpy(sorted, ikeys, (size_t)n * 4);
    SRTI1(&n, sorted, icomp);
    SRTSM(&n, itable, &three, &two, iwork);
    SRTI(&n, iplain);
    SRTS(&n, icounted);
    ok = 1;
    for (p = 0; p < n; ++p) {
      int32_t from = item[p];
      /* Checks the companion and the key separately, so a key that was sorted without its
         companion is caught even among many equal keys. */
      ok &= icomp[p] == from && sorted[p] == ikeys[from - 1];
    }
    check_detail(ok, "SRTI1 against the steps", n);
    ok = 1;
    for (p = 0; p < n; ++p) {
      int32_t from = item[p];
      /* The outer columns hold the record number and its negative, which shows whether all three
         values moved together. */
      ok &= itable[3 * p] == from && itable[3 * p + 1] == ikeys[from - 1] && itable[3 * p + 2] == -from;
    }
    check_detail(ok, "SRTSM against the steps", n);
    /* SRTI has no companion to show where equal keys went, so only the values can be compared. */
    check_detail(memcmp(iplain, sorted, (size_t)n * 4) == 0, "SRTI sorts", n);
    check_detail(memcmp(icounted, iplain, (size_t)n * 4) == 0, "SRTS equals SRTI", n);
    free(sorted);
  }

  /* compare_keys would go on using the integers if this pointer stayed set. */
  o.ikeys = NULL;
  o.fkeys = fkeys;
  identity(n, item);
  reference_sort(n, item, &o);
  {
    float *sorted = allocate((size_t)n, 4);
    memcpy(sorted, fkeys, (size_t)n * 4);
    SRTR1(&n, sorted, fcomp);
    SRTRM(&n, ftable, &three, &two, fwork);
    SRTR(&n, fplain);
    ok = 1;
    for (p = 0; p < n; ++p) {
      int32_t from = item[p];
      /* The bytes are compared so that a zero must arrive with the sign of the item the steps put
         there. */
      ok &= fcomp[p] == (float)from && memcmp(&sorted[p], &fkeys[from - 1], 4) == 0;
      ok &= ftable[3 * p] == (float)from && memcmp(&ftable[3 * p + 1], &fkeys[from - 1], 4) == 0;
      ok &= ftable[3 * p + 2] == (float)-from;
    }
    check_detail(ok, "SRTR1 and SRTRM against the steps", n);
    ok = 1;
    /* Compared by value, so a zero of either sign is accepted here. */
    for (p = 0; p < n; ++p) ok &= fplain[p] == sorted[p];
    check_detail(ok, "SRTR sorts", n);
    free(sorted);
  }

  o.fkeys = NULL;
  o.dkeys = dkeys;
  identity(n, item);
  reference_sort(n, item, &o);
  {
    double *sorted = allocate((size_t)n, 8);
    memcpy(sorted, dkeys, (size_t)n * 8);
    SRTL1(&n, sorted, dcomp);
    SRTL(&n, dplain);
    ok = 1;
    for (p = 0; p < n; ++p) {
      int32_t from = item[p];
      ok &= dcomp[p] == from && memcmp(&sorted[p], &dkeys[from - 1], 8) == 0;
    }
    check_detail(ok, "SRTL1 against the steps", n);
    ok = 1;
    for (p = 0; p < n; ++p) ok &= dplain[p] == sorted[p];
    check_detail(ok, "SRTL sorts", n);
    free(sorted);
  }

  /* The index sorts against the same steps under (key, item) with the
   * counting rule. */
  o.ties_by_item = 1;
  /* With ties decided by item number no two items are equal, so only one arrangement is in order.
     The counting rule changes the path to it and not the result. */
  o.counting = 1;
  {
    int f;
    for (f = 0; f < 5; ++f) {
      /* Every pointer is cleared for each routine, since the first one set in the order of
         compare_keys wins. */
      o.ikeys = NULL;
      o.fkeys = NULL;
      o.dkeys = NULL;
      o.text = NULL;
      o.stride = 1;
      switch (f) {
        case 0: o.ikeys = ikeys; GRII(&n, ikeys, ix); break;
        case 1: o.fkeys = fkeys; GRIR(&n, fkeys, ix); break;
        case 2: o.dkeys = dkeys; GRIL(&n, dkeys, ix); break;
        /* The base points at column 2 of the first record, and stride 3 steps to the same column
           of the next, so item 2 has its key in dtable[4]. */
        case 3: o.dkeys = dtable + 1; o.stride = 3; GRILM(&n, dtable, &three, &two, ix); break;
        default: o.text = text; o.width = 8; GRSIA(&n, text, &words, &unused, ix); break;
      }
      identity(n, item);
      reference_sort(n, item, &o);
      check_detail(memcmp(ix, item, (size_t)n * 4) == 0, "index sort against the steps", (long)(f * 10000 + n));
    }
  }
  free(ikeys); free(icomp); free(iplain); free(icounted); free(itable); free(ix);
  free(fkeys); free(fcomp); free(fplain); free(ftable);
  free(dkeys); free(dcomp); free(dplain); free(dtable);
  free(text); free(item);
}

static void random_arrays(void) {
  /* The sizes lie on both sides of the limits in the steps: 11 and 12 for the insertion sort, 101
     and 102 for the counting rule, 501 and 502 for the change from three candidates to five. */
  static const int32_t sizes[] = {2, 3, 5, 11, 12, 13, 24, 101, 102, 103, 501, 502, 600, 1000, 3000};
  static const uint32_t distinct[] = {1, 2, 3, 10, 100000};
  size_t s, d;
  int r;
  for (s = 0; s < sizeof sizes / sizeof sizes[0]; ++s)
    for (d = 0; d < sizeof distinct / sizeof distinct[0]; ++d) random_case(sizes[s], distinct[d]);
  for (r = 0; r < 40; ++r) random_case(2 + (int32_t)random_below(2999), 1 + random_below(40));
}

/* NaN keys compare neither way. The sorts must still stay inside their
 * arrays and only rearrange them; the index sorts, whose pivot is chosen by
 * counting, once stepped below the start of the index vector here. */
static void unordered_keys(void) {
  /* 102 keys (N a NaN) whose index sort once read ix(0). */
  static const char stepped_below[] =
      "3114N13N02441134N2311143N31231103443N02142321N403N42312004010043420"
      "10340113344134402024410213402300340";
  int r;
  {
    int32_t n = (int32_t)strlen(stepped_below), p, three = 3, two = 2;
    double *keys = allocate((size_t)n, 8), *table = allocate((size_t)n * 3, 8);
    float *fkeys = allocate((size_t)n, 4);
    int32_t *ix = allocate((size_t)n, 4), *seen = allocate((size_t)n, 4);
    int f, ok = 1;
    for (p = 0; p < n; ++p) {
      /* A digit becomes its value and N becomes a NaN. The later cast to float keeps it a NaN. */
      keys[p] = stepped_below[p] == 'N' ? NAN : stepped_below[p] - '0';
      fkeys[p] = (float)keys[p];
      table[3 * p] = table[3 * p + 2] = 0;
      table[3 * p + 1] = keys[p];
    }
    for (f = 0; f < 3; ++f) {
      memset(seen, 0, (size_t)n * 4);
      if (f == 0) GRIL(&n, keys, ix);
      if (f == 1) GRIR(&n, fkeys, ix);
      if (f == 2) GRILM(&n, table, &three, &two, ix);
      for (p = 0; p < n; ++p) {
        /* An entry outside 1..n is not counted, so it cannot write outside seen. It leaves some
           position with a count of zero, and the check below fails. */
        if (ix[p] >= 1 && ix[p] <= n) seen[ix[p] - 1]++;
      }
      for (p = 0; p < n; ++p) ok &= seen[p] == 1;
    }
    check_detail(n == 102 && ok, "index sorts of 102 keys with NaNs", n);
    free(keys); free(table); free(fkeys); free(ix); free(seen);
  }
  for (r = 0; r < 300; ++r) {
    int32_t n = 100 + (int32_t)random_below(400), p, three = 3, two = 2;
    /* About one key in density, from 2 to 7, becomes a NaN. The other keys follow the pattern: 0
       draws from five values, 1 descends and 2 ascends. */
    uint32_t density = 2 + random_below(6), pattern = random_below(3);
    double *keys = allocate((size_t)n, 8), *sorted = allocate((size_t)n, 8), *companion = allocate((size_t)n, 8);
    double *table = allocate((size_t)n * 3, 8);
    float *fkeys = allocate((size_t)n, 4), *ftable = allocate((size_t)n * 3, 4), fwork[6];
    int32_t *ix = allocate((size_t)n, 4), *seen = allocate((size_t)n, 4);
    int ok = 1, f;
    for (p = 0; p < n; ++p) {
      double v = pattern == 0 ? (double)random_below(5) : pattern == 1 ? (double)(n - p) : (double)p;
      keys[p] = random_below(density) == 0 ? NAN : v;
      fkeys[p] = (float)keys[p];
      table[3 * p] = table[3 * p + 2] = p + 1;
      table[3 * p + 1] = keys[p];
      ftable[3 * p] = ftable[3 * p + 2] = (float)(p + 1);
      ftable[3 * p + 1] = fkeys[p];
      companion[p] = p + 1;
    }
    for (f = 0; f < 4; ++f) {
      memset(seen, 0, (size_t)n * 4);
      switch (f) {
        case 0: GRIL(&n, keys, ix); break;
        case 1: GRIR(&n, fkeys, ix); break;
        case 2: GRILM(&n, table, &three, &two, ix); break;
        default: GRSILR(&n, keys, ix); break;
      }
      for (p = 0; p < n; ++p) {
        if (ix[p] >= 1 && ix[p] <= n) seen[ix[p] - 1]++;
      }
      for (p = 0; p < n; ++p) ok &= seen[p] == 1;
    }
    check_detail(ok, "index sorts of NaN keys list every position once", n);
    /* The companion sort takes a copy because SRTL needs the unsorted keys afterwards. SRTL and
       SRTR come last, as they overwrite keys and fkeys; their results are not compared here. */
    memcpy(sorted, keys, (size_t)n * 8);
    SRTL1(&n, sorted, companion);
    SRTRM(&n, ftable, &three, &two, fwork);
    SRTL(&n, keys);
    SRTR(&n, fkeys);
    memset(seen, 0, (size_t)n * 4);
    for (p = 0; p < n; ++p) {
      int32_t from = (int32_t)companion[p];
      int32_t record = (int32_t)ftable[3 * p];
      if (from >= 1 && from <= n) seen[from - 1]++;
      if (record >= 1 && record <= n) seen[record - 1] += 2;
      ok &= ftable[3 * p + 2] == (float)record;
    }
    /* SRTL1 adds 1 and SRTRM adds 2 for each position. A sum of 3 needs an odd number of
       companions, so at least one; as there are only n companions, each position has exactly one,
       and then exactly one record. */
    for (p = 0; p < n; ++p) ok &= seen[p] == 3;
    check_detail(ok, "in-memory sorts of NaN keys only rearrange", n);
    free(keys); free(sorted); free(companion); free(table); free(fkeys); free(ftable); free(ix); free(seen);
  }
}

/* --- Past the 21-entry stack --------------------------------------------- */

static void large_counts(void) {
  /* The arrays together take 192 MiB: four of 32 MiB for the integers and one of 64 MiB for the
     doubles. */
  int32_t n = 8388608, p;
  int32_t *keys = allocate((size_t)n, 4), *companion = allocate((size_t)n, 4), *item = allocate((size_t)n, 4);
  double *dkeys = allocate((size_t)n, 8);
  int32_t *ix = allocate((size_t)n, 4);
  keys_t o;
  int deepest, ok;
  for (p = 0; p < n; ++p) {
    keys[p] = 5;
    companion[p] = p + 1;
  }
  memset(&o, 0, sizeof o);
  o.stride = 1;
  o.ikeys = keys;
  identity(n, item);
  deepest = reference_sort(n, item, &o);
  /* Equal keys split evenly, and the part that starts at 1 is never handed to the insertion sort,
     so it is halved down to one item. Each halving leaves one part waiting: 8, 4, 2, 1 holds
     three, and 2^23 holds 23. */
  check_detail(deepest == 23, "equal keys hold 23 pending parts", deepest);
  SRTI1(&n, keys, companion);
  check_detail(memcmp(companion, item, (size_t)n * 4) == 0, "SRTI1 of 2^23 equal keys against the steps", n);

  for (p = 0; p < n; ++p) dkeys[p] = n - p;
  /* Clears ikeys from the first half, which compare_keys would otherwise prefer to dkeys. */
  memset(&o, 0, sizeof o);
  o.stride = 1;
  o.dkeys = dkeys;
  o.ties_by_item = 1;
  o.counting = 1;
  identity(n, item);
  deepest = reference_sort(n, item, &o);
  /* Pins the depth these keys need, so a changed key pattern that no longer went past 21 entries
     would be noticed. */
  check_detail(deepest == 22, "descending keys hold 22 pending parts", deepest);
  GRIL(&n, dkeys, ix);
  ok = 1;
  /* No ties occur, so the expected index is simply n down to 1, and item is needed only for the
     depth. */
  for (p = 0; p < n; ++p) ok &= ix[p] == n - p;
  check_detail(ok, "GRIL of 2^23 descending keys", n);
  free(keys); free(companion); free(item); free(dkeys); free(ix);
}

int main(int argc, char **argv) {
  /* The large run replaces the ordinary cases, so covering both takes two runs of the program. */
  if (argc > 1 && strcmp(argv[1], "large") == 0) {
    large_counts();
  } else {
    srti1_cases();
    srtl1_cases();
    short_arrays();
    bad_shapes();
    index_cases();
    random_arrays();
    unordered_keys();
  }
  return check_totals();
}
