/* The message-text file ZEVO.ERR of the engine ZEVOKERN: finding a message
 * by number, reading its words, and its text as one line with its
 * placeholders filled. Message N is item N mod 100 of group N div 100. The
 * file's state is the block CMNERR (HANDLE, NGROUP, INDEX, RECLEN); before
 * the file is open (NGROUP -1) every number is undefined.
 *
 * A template's placeholder ")k", k = 1..9, stands for argument k when k is
 * at most the number of arguments given; "))" stands for one ")"; any other
 * ")" is an ordinary character. Texts are passed as a pointer followed by
 * their size in bytes by value; MAXLEN is cut to that size. */
#ifndef ZEVO_MESSAGES_H
#define ZEVO_MESSAGES_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* ERRLOC: finds the text entry of message NUMBER.
 *
 * number   in   any value; negative numbers are undefined.
 * buffer   out  a record buffer of CMNERR.RECLEN words; when FOUND it holds
 *               the record of TEXTPOS (record TEXTPOS / RECLEN + 1).
 * textpos  out  word offset of the text's first line; 0 when not found.
 * nlines   out  its number of lines; 0 when not found.
 * found    out  1 when the entry exists and every read succeeded.
 * ioerr    out  1 when a read failed or the file's offsets point outside it
 *               (a damaged file).
 * An undefined number (group above CMNERR.NGROUP, a group without items,
 * an item above the group's limit, a text offset 0) gives FOUND 0, IOERR 0. */
ZEVO_API void ERRLOC(const int32_t *number, int32_t *buffer, int32_t *textpos, int32_t *nlines,
                     uint8_t *found, uint8_t *ioerr);

/* ERRMV: reads the next NWORDS words of the file after word W of record REC.
 *
 * buffer   in/out  the record buffer holding record REC; the next record is
 *                  read into it whenever W reaches CMNERR.RECLEN.
 * w        in/out  0..CMNERR.RECLEN: words of REC already taken.
 * rec      in/out  the record BUFFER holds.
 * text     out     receives the words' characters from its first byte, four
 *                  per word, at most NCHARS (cut to TEXT_SIZE) of them; the
 *                  words beyond are read and skipped.
 * nwords   in      words to read; 0 or less: nothing.
 * nchars   in      characters to keep.
 * ioerr    out     1 when a read failed or W was outside 0..RECLEN. */
ZEVO_API void ERRMV(int32_t *buffer, int32_t *w, int32_t *rec, char *text, int32_t text_size,
                    const int32_t *nwords, const int32_t *nchars, uint8_t *ioerr);

/* GETTXT: message NUMBER as one line.
 *
 * number  in   the message number.
 * text    out  TEXT(1..MAXLEN): the lines of the message, each without its
 *              trailing blanks, joined by one blank, then blanks; for an
 *              undefined message "Undefined message.".
 * maxlen  in   characters to fill; 0 or less: none.
 * len     out  position of the last non-blank character of TEXT(1..MAXLEN).
 * found   out  1 when the message exists and was read; 0 when it is
 *              undefined or a read failed (the lines read before stay). */
ZEVO_API void GETTXT(const int32_t *number, char *text, int32_t text_size, const int32_t *maxlen,
                     int32_t *len, uint8_t *found);

/* GETTXM: fills a template's placeholders.
 *
 * src     in   the template, SRCLEN characters (cut to SRC_SIZE); leading
 *              and trailing blanks are dropped.
 * args    in   NARGS texts of ARGLEN characters each, one after the other;
 *              each is used without its leading and trailing blanks.
 *              NARGS is cut to the texts ARGS_SIZE holds and to 9.
 * text    out  TEXT(1..MAXLEN): the filled template, blank-filled, its
 *              first character upper-cased. An argument longer than the
 *              room left for it (MAXLEN less what is written and less the
 *              template characters still to come) is cut to that room, and
 *              every later argument is left out.
 * maxlen  in   characters to fill; 0 or less: nothing is written.
 * len     out  characters of the result; template characters beyond
 *              MAXLEN are counted although not written, and with MAXLEN 0
 *              or less the arguments left out are counted too, so MAXLEN 0
 *              measures the full length. Also the result. */
ZEVO_API int32_t GETTXM(const char *src, int32_t src_size, const int16_t *srclen,
                        const char *args, int32_t args_size, const int16_t *arglen,
                        const int16_t *nargs, char *text, int32_t text_size,
                        const int32_t *maxlen, int32_t *len);

/* GETTXS: GETTXT of NUMBER into a 256-character text, then GETTXM with the
 * arguments. The last message read is kept for the session, so the same
 * number asked again is not read from the file again. Arguments as for
 * GETTXT and GETTXM; an undefined message gives LEN 0 and a blank TEXT. */
ZEVO_API void GETTXS(const int32_t *number, const char *args, int32_t args_size,
                     const int16_t *arglen, const int16_t *nargs, char *text, int32_t text_size,
                     const int32_t *maxlen, int32_t *len);

ZEVO_END_DECLS

#endif /* ZEVO_MESSAGES_H */
