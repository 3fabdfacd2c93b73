/* Exports of libzevogrid.so that other modules of the front end call: the
 * edit text of a value, and the reading of the engine's value-label file.
 * Integers are 32-bit unless marked; texts are NUL-terminated CP1252.
 *
 * The value-label file holds, per variable, consecutive records: the 8-byte
 * value (a double, or the blank-padded bytes of a short string), a length
 * byte L, then L characters and filler up to a whole number of 8-byte units
 * for length byte and text together: 8 + ((L >> 3) + 1) * 8 bytes a record. */
#ifndef ZEVO_ZEVOGRID_LABELS_H
#define ZEVO_ZEVOGRID_LABELS_H

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One value label: the 8 value bytes and the label text (own block). */
typedef struct zevo_label_entry {
  uint8_t value[8];
  char *label;
} zevo_label_entry;

/* A list of value labels. KIND 2: values read from the label file (binary);
 * 1: values that are texts. */
typedef struct zevo_label_list {
  int32_t position; /* the file position the labels were read from */
  int32_t count;
  zevo_label_entry *entries;
  uint8_t kind;
} zevo_label_list;

/* The edit text of VALUE (a double, or STRING_WIDTH bytes of a string) by
 * the format TYPE, WIDTH, DECIMALS: every significant digit of a number is
 * kept; KEEP_DECIMALS nonzero keeps at least the format's decimals. OUTPUT
 * takes at least 258 bytes. The conversion's code, 0 on success. */
int32_t _DMBBIN2EDIT(int32_t string_width, int32_t type, int32_t width, int32_t decimals,
                     int16_t keep_decimals, const void *value, char *output);

/* The value-label file (its path comes from the engine), opened for binary
 * reading while the engine may still append to it; NULL when it cannot be
 * opened. */
FILE *LABOPEN(void);
/* Closes STREAM; nothing for NULL. */
void LABCLOSE(FILE *stream);
/* Reads COUNT labels from byte POSITION into a new list (*LIST). *STREAM
 * may be replaced by a new stream when the file had to be opened again to
 * see what was appended. 0 ok; 1 read or seek error (the list holds the
 * labels read so far); 2 no stream or COUNT <= 0 (no list); 3 no memory. */
int32_t LABVLGET(FILE **stream, int32_t count, int32_t position, zevo_label_list **list);
/* The greatest label length among COUNT labels from POSITION into *MAXIMUM.
 * 0 ok; 1 read or seek error; 2 no stream or COUNT <= 0. */
int32_t LABVLMAX(FILE **stream, int32_t count, int32_t position, int16_t *maximum);
/* Frees every label text, the entries and LIST; nothing for NULL. */
void LABLFREE(zevo_label_list *list);

#ifdef __cplusplus
}
#endif
#endif
