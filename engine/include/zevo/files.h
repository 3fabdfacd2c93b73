/* The file layer of the engine ZEVOKERN: logical files (handles 1..999) and
 * the record routines every subsystem and procedure library reads and writes
 * files through. A file is described in the info record at the head of the
 * block CMNIO before it is defined or opened, and read back from it after
 * FINFO, FINFO2 or FINFO3.
 *
 * Conventions of every routine below: arguments by pointer; int32 numbers;
 * logicals are one byte (0 false); a NAME is a field of 8 characters and a
 * file name a field of up to 255, both blank-padded. Errors called "fatal"
 * are reported by the routine itself (I/O error report to the listing, then
 * ERROR at level 5, which ends the job); the outputs then hold the values
 * given as safe ("on a fatal error") and the file is closed. Record routines
 * first apply their state table: a file defined but never opened is fatal
 * 1217; a closed file is reopened for read (read routines) or for write,
 * emptied (write routines); a read after the end is fatal 1254.
 *
 * File kinds: 1 character, 2 binary, 3 virtual record file, 4 direct-access
 * file being loaded, 5 direct-access file, 13 image records. Open modes:
 * 1 read, 2 write, 3 append, 4 update. Every routine counts its calls and
 * yields to the front end at every 10th. */
#ifndef ZEVO_FILES_H
#define ZEVO_FILES_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* ---- Logical files ------------------------------------------------------ */

/* CIOINI: starts the file layer for a session.
 * sysmis   in  the engine's system-missing value.
 * attach   in  1 when a front end is attached (kept).
 * inforec  in  the info record (CMNIO); null means CMNIO.
 * Clears the handle table (without closing anything), the console line and
 * the counters. FCLALL must end a session that CIOINI started. */
ZEVO_API void CIOINI(double *sysmis, uint8_t *attach, void *inforec);

/* FDEFIN2: defines or redefines a logical file from the info record
 * (LRECL, MODE, SCRTCH, ASA, RECFM, STDNAM, FNAME).
 * handle  in/out  1..999, or 0: the handle of NAME when defined, else the
 *                 lowest free handle.
 * name    in      8 characters; trailing blanks are not significant,
 *                 case is.
 * flag    out     always 0.
 * rc      out     0; 1206 no memory for the block; 1219 NAME is defined
 *                 under another handle, or its file is open; 1220 handle
 *                 outside 0..999; 1221 handle in use under another name;
 *                 1222 no free handle; 1257 no memory for the path; 1258
 *                 the file name cannot be normalised; 1259 no file name
 *                 and not a scratch file.
 * A redefinition keeps the block: fields the record leaves 0 stay. */
ZEVO_API void FDEFIN2(int32_t *handle, const char *name, int32_t *flag, int32_t *rc);
/* FDEFIN: FDEFIN2; a nonzero RC is fatal (routine "FDefin"). */
ZEVO_API void FDEFIN(int32_t *handle, const char *name, int32_t *flag);

/* FINFO: finds NAME (8 characters) and fills the info record from it.
 * handle  out  its handle; 0 (and CMNIO.KIND -1) when NAME is undefined. */
ZEVO_API void FINFO(int32_t *handle, const char *name);
/* FINFO2: fills the info record from HANDLE.
 * handle  in   1..999 (else fatal 1230).
 * name    out  8 characters: the logical name blank-padded; 8 blanks (and
 *              CMNIO.KIND -1) when the handle is undefined. */
ZEVO_API void FINFO2(int32_t *handle, char *name);
/* FINFO3: finds the lowest handle, not bound to a standard stream, whose
 * path equals PATH (LEN characters) normalised; fills the info record.
 * handle  out  the handle; 0 (and CMNIO.KIND -1) when none, or when PATH
 *              cannot be normalised. */
ZEVO_API void FINFO3(int32_t *handle, const char *path, int32_t *len);

/* FOPEN2: opens HANDLE's file as kind CMNIO.KIND (0: the handle's kind).
 * handle    in   1..999.
 * openmode  in   1..4.
 * rc        out  0; 1224 handle outside 1..999; 1225 undefined; 1226 no
 *                kind; 1257 no memory for the path; the open failures:
 *                1212-1214 a standard stream in the wrong mode, 1215 a kind
 *                or open mode that cannot be opened, 1216 open failed or
 *                access refused, 1251 binary open failed, 1253 no block
 *                buffer, 1260 no file name, 1268 append of a kind that
 *                cannot append, 1270 not seekable, 1277 360 mode without
 *                RECFORM, 1278 RECFORM F without record length.
 * An open file reopened in a compatible mode is flushed and rewound. A
 * scratch file without a name gets a temporary name first (fatal 1208 when
 * none can be made). */
ZEVO_API void FOPEN2(int32_t *handle, int32_t *openmode, int32_t *rc);
/* FIOPEN: FOPEN2; a nonzero RC is fatal (routine "FiOpen"). */
ZEVO_API void FIOPEN(int32_t *handle, int32_t *openmode);

/* FICLOS: closes HANDLE's file (0: every handle); the definition stays.
 * A file written under a user's name (a binary file opened for writing)
 * is written beside its target and put in its place here; closing every
 * handle at once ends the job, and a file still being written then is not
 * whole: it goes, and the file of its name stays as it was.
 * handle  in  0..999 (else fatal 1232). */
ZEVO_API void FICLOS(int32_t *handle);
/* FUNDEF: closes and frees HANDLE (0: every handle, the files still being
 * written going as for FICLOS); a scratch file that was created is emptied
 * and removed.
 * handle  in  0..999 (else fatal 1233). */
ZEVO_API void FUNDEF(int32_t *handle);
/* FDELET: closes and removes HANDLE's file; the handle stays defined.
 * handle  in   1..999 (else fatal 1273); an undefined handle: nothing.
 * rc      out  0; 1271 the file does not exist; 1272 it cannot be removed
 *              (it is left as it was, nothing emptied). */
ZEVO_API void FDELET(int32_t *handle, int32_t *rc);
/* FRENAM: renames HANDLE's file to CMNIO.FNAME (as given); a file of the
 * new name is removed first.
 * rc  out  0; 1274 rename failed (path unchanged); 1257 no memory.
 * HANDLE undefined or outside 1..999: fatal 1228 or 1227. */
ZEVO_API void FRENAM(int32_t *handle, int32_t *rc);
/* FRWIND: returns an open file to its start (a pseudo file asks for its
 * data again). Kinds other than 1, 2, 13: fatal 1231; a file open for
 * append: fatal 1260. */
ZEVO_API void FRWIND(int32_t *handle);
/* FVERFY: exists out: 1 for a standard stream, or when the path names an
 * existing file that is not a directory. */
ZEVO_API void FVERFY(int32_t *handle, uint8_t *exists);
/* FTNAME: a new temporary name "zevob<n>.tmp" (n 0..999) in the session's
 * private directory, blank-padded into CMNIO.FNAME; the file is created
 * empty so that the name stays the session's. None left: fatal 1208. */
ZEVO_API void FTNAME(void);
/* FSCRUB: deletes the scratch files left in the session's directory. */
ZEVO_API void FSCRUB(void);
/* FCLALL: end of session: closes and frees every handle, removes scratch
 * files and the session's directory. Reports nothing. */
ZEVO_API void FCLALL(void);

/* ---- File names --------------------------------------------------------- */

/* FVRDSN: name (LEN characters) in.
 * exists out: the name is an existing file that is not a directory.
 * valid  out: exists, or a file of that name can be created (tried with
 *             exclusive creation and removed again).
 * Both 0 when the name cannot be normalised (empty, longer than 255
 * characters, too long after expanding %NAME% references). */
ZEVO_API void FVRDSN(const char *name, int32_t *len, uint8_t *exists, uint8_t *valid);
/* FSPEXP: FVRDSN; path out (255 characters): the normalised path padded
 * with blanks, or 255 blanks when not valid. */
ZEVO_API void FSPEXP(const char *name, int32_t *len, char *path, uint8_t *exists, uint8_t *valid);
/* FNAMEX: searches NAME (NLEN) as given, then in each directory listed
 * (";"-separated) in the environment variable WHERE (WLEN; 0 none), then
 * beside the program. path out: PLEN characters (at most 255 used), the
 * full path blank-padded. Result 0 found, 1 not found (PATH unchanged). */
ZEVO_API int32_t FNAMEX(const char *where, int32_t *wlen, const char *name, int32_t *nlen,
                        char *path, int32_t *plen);

/* Path helpers. Unlike the routines above these take and return
 * zero-terminated texts and take numbers by value, as the C library's
 * functions of that kind do. Directories are separated by "/".
 *
 * __FULLPATH: the full path of NAME.
 * buf   out  at least MAX bytes: the path and its terminating zero. Null: a
 *            buffer of 260 bytes is made from pool 0 of the pooled heap
 *            (freed with _ZEVOFREE), and at most 260 bytes are used whatever
 *            MAX says.
 * name  in   a path, relative to the current directory unless it starts
 *            with "/". "." components are dropped, ".." removes the one
 *            before it.
 * max   in   bytes BUF holds, >= 4.
 * Result: BUF (or the buffer made), or null, with nothing made, when NAME
 * is null, MAX is below 4, a ".." has nothing to remove, the path has more
 * than 20 components, or it does not fit into MAX bytes. */
ZEVO_API char *__FULLPATH(char *buf, const char *name, int32_t max);
/* _FINDROOTNAME: where the last component of PATH starts.
 * path  in  a zero-terminated path, or null.
 * Result: the character after the last "/" of PATH, PATH itself when it has
 * none, null for a null PATH. */
ZEVO_API char *_FINDROOTNAME(char *path);
/* _GETENV: the value of an environment variable.
 * name  in  its zero-terminated name; compared exactly first, then without
 *           regard to case.
 * Result: the text after "=" in the process's environment (valid until the
 * environment changes; not to be freed or written), or null when the
 * variable is not set, or NAME is null, empty or holds "=". */
ZEVO_API const char *_GETENV(const char *name);

/* ---- File references and the auxiliary output file ------------------------ */

/* FILREF: the command scanner's current token as a file reference: a name
 * token (type 2) is a handle name, a string token (type 4) a file name.
 * handle     out  the handle; 0 whenever RC is not 0.
 * access     in   1: the file will be read (it must exist); other: written.
 * allowopen  in   nonzero: a handle whose file is open is accepted.
 * ext        in   1..23: a handle name that is not defined names a file
 *                 instead: its name in lower case plus, when SET EXTENSIONS
 *                 is on (CMNSYS.DEFEXT) and the last component has no ".",
 *                 "." and default extension EXT (1 bmd, 2 dat, 3 zvc, 4 inf,
 *                 5 osi, 6 por, 7 lst, 8 wk1, 9 sav, 10 sys, 11 scr, 12 tro,
 *                 13 lst, 14 mdl, 15 dat, 16 slk, 17 mst, 18 jnl, 19 dat,
 *                 20 map, 21 rgn, 22 ses, 23 grf); the token becomes that
 *                 string. Another nonzero value: the same without an
 *                 extension. 0: such a name is RC 30.
 * rc         out  0; 30 the handle name is not defined; 31 ACCESS 1 and the
 *                 file does not exist; 32 the token is neither a name nor a
 *                 string; 33 the file is open (ALLOWOPEN 0); 34 not a valid
 *                 file name; 38 a multipunch file (MODE 3) for output; 40 the
 *                 file is open as the active input (CMNSYS.EXTPOS not 0 and
 *                 the handle is CMNSYS.INHDL). Checked in the order 30/32/34,
 *                 33/40, 31, 38.
 * A file name takes the handle already defined on its path, else a new
 * handle (logical name "  1", "  2" ...) on the lowest free handle; RC 31
 * leaves that handle defined. The info record describes the handle
 * afterwards. Fatal: the new definition fails (as FDEFIN); then HANDLE 0
 * and RC 34. */
ZEVO_API void FILREF(int32_t *handle, int32_t *access, int32_t *allowopen, int32_t *ext,
                     int32_t *rc);
/* FCLCHN: chains HANDLE for closing (FICLOS) at the next transformation
 * reset: a 2-cell node of the workspace W holds the old CMNGLB.CLSCHN and
 * HANDLE, and CMNGLB.CLSCHN becomes its index.
 * w       in/out  the workspace.
 * handle  in      the handle.
 * rc      out     0; 18 no room in W (or W null). */
ZEVO_API void FCLCHN(int32_t *w, int32_t *handle, int32_t *rc);
/* BCD2IN: opens the auxiliary output file CMNGLB.AUXHDL as a character
 * file for writing and chains it for closing (FCLCHN in W). Errors are
 * reported at level 3 (kind 1) and leave the file as it was: 3150 no
 * auxiliary handle (0); 3151 the handle is open (or undefined: CMNIO.KIND
 * not 0 after FINFO2); an open failure of FOPEN2 by its number; 18 no room
 * in W (the file stays open). A handle outside 1..999 is fatal 1230. */
ZEVO_API void BCD2IN(int32_t *w);
/* BCD2X: closes the auxiliary output file (FICLOS) when CMNGLB.AUXHDL is
 * not 0 and its file is open. A handle outside 1..999 is fatal 1230. */
ZEVO_API void BCD2X(void);

/* ---- Text records (kinds 1 and 13) --------------------------------------- */

/* FCGMN: reads the next record into BUF (LEN bytes, padded with blanks;
 * MODE=BINARY records with zero bytes). Lines end with LF or CR LF; tabs
 * expand to the next multiple of 4. The standard input asks the front end
 * for IPCT_LINE. eof out: 1 at the end. Result: 3 (Reading) or 6 (AtEnd);
 * 6 on a fatal error. Fatal: 1200 LEN too big, 1201 mode, 1209 platform,
 * 1211 MODE=BINARY record broken, 1279-1287 360 record structure. */
ZEVO_API int32_t FCGMN(int32_t *handle, void *buf, int32_t *len, uint8_t *eof);
/* FCGMC: FCGMN into a character argument of LEN characters. */
ZEVO_API int32_t FCGMC(int32_t *handle, char *text, int32_t *len, uint8_t *eof);
/* FCGSTM: reads up to N raw bytes; got out: bytes read (0 at the end). */
ZEVO_API void FCGSTM(int32_t *handle, void *buf, int32_t *n, int32_t *got);
/* FCPMN: writes one record of LEN bytes (fatal 1246 when above the record
 * length; 1207 multipunch and 1290 360 files cannot be written). Text lines
 * end with LF; to the standard output and error streams the line goes to
 * the front end as IPCT_CONSOLE when the next line starts or on flush. */
ZEVO_API void FCPMN(int32_t *handle, const void *text, int32_t *len);
/* FCPMV: FCPMN for a character argument. */
ZEVO_API void FCPMV(int32_t *handle, const char *text, int32_t *len);
/* FCFLSH: after writes, sends the console line or commits the file. */
ZEVO_API void FCFLSH(int32_t *handle);
/* FCBSP: backspaces over the last line read (fatal 1210 without one). */
ZEVO_API void FCBSP(int32_t *handle);
/* F8GMV: kind 13. Reads one record; BUF's first N int32 elements get its
 * first N bytes (0..255). size in: 4 (else fatal 1247); N at most the record
 * length (else fatal 1248). eof out: a short record. Result 3 or 6. */
ZEVO_API int32_t F8GMV(int32_t *handle, int32_t *buf, int32_t *n, int32_t *size, uint8_t *eof);
/* F8PMV: kind 13. Writes the low bytes of BUF's first N elements as one
 * record padded with zero bytes. size 4 (else fatal 1249); N at most the
 * record length (else fatal 1250). */
ZEVO_API void F8PMV(int32_t *handle, const int32_t *buf, int32_t *n, int32_t *size);

/* ---- Binary records and compressed cases (kind 2) ----------------------- */

/* FBWRTR: writes COUNT items of SIZE bytes. compress in: 1 encodes 8-byte
 * items (SIZE must be 8, else fatal 1203) into the compressed case stream.
 * Result 0, or 1209 after a platform failure (listed, not fatal). */
ZEVO_API int32_t FBWRTR(int32_t *handle, const void *buf, int32_t *count, int32_t *size,
                        uint8_t *compress);
/* FBWRIT: FBWRTR; a nonzero result is fatal 1209 ("FbWrit"). */
ZEVO_API void FBWRIT(int32_t *handle, const void *buf, int32_t *count, int32_t *size,
                     uint8_t *compress);
/* FBREAD: reads COUNT items of SIZE bytes (compressed: SIZE 8). eof out: 1
 * at the end, nothing stored. Result 3 or 6 (6 on a fatal error). Fatal:
 * 1203, 1209, 1236 raw value missing, 1237 end inside a compressed read,
 * 1238 end inside a raw read, 1256 codes left before a raw read. */
ZEVO_API int32_t FBREAD(int32_t *handle, void *buf, int32_t *count, int32_t *size,
                        uint8_t *compress, uint8_t *eof);
/* FBPRD: partial read of one case: LIST holds NLIST triples (FIRST, COUNT,
 * SKIP): COUNT items into BUF at item FIRST (1-based), then SKIP items
 * skipped. Fatal 1239 when the end comes inside the case. Result 3 or 6. */
ZEVO_API int32_t FBPRD(int32_t *handle, void *buf, const int32_t *list, int32_t *nlist,
                       int32_t *size, uint8_t *compress, uint8_t *eof);
/* FBNOTE: pos out: the position (0-based byte). */
ZEVO_API void FBNOTE(int32_t *handle, int32_t *pos);
/* FBPNT: returns to a position noted by FBNOTE; the next compressed read
 * starts a new control block there. Beyond the end: fatal 1209. */
ZEVO_API void FBPNT(int32_t *handle, int32_t *pos);
/* FBFLSH: ends the pending control block and writes everything out.
 * Result 0 (also when the file is not being written), or 1276. */
ZEVO_API int32_t FBFLSH(int32_t *handle);
/* FSETBS: the compression bias of the file's reads (codes 1..251 stand for
 * code - bias). Any defined handle. */
ZEVO_API void FSETBS(int32_t *handle, double *bias);
/* FSETSM: the file's system-missing value: raw items equal to it read as
 * the engine's. The engine's own value (or NaN) changes nothing. */
ZEVO_API void FSETSM(int32_t *handle, double *sysmis);
/* FSetTp: TYPES holds N values, 0 numeric, nonzero string, one per 8-byte
 * item of a case; numeric items read raw are then byte-reversed. Result 0,
 * or 1 without memory (no map). */
ZEVO_API int32_t FSetTp(int32_t *handle, int32_t *n, const int32_t *types);

/* ---- The earlier personal-computer product's files ----------------------
 * Binary handles (kind 2) opened for reading. Every case of such a file
 * starts with three system values, which the case reads drop. Its compressed
 * stream codes: 0, 4, 5 its missing value; 1 a raw 8-byte value behind the
 * control block; 2 the end of the data; 3 the session date text (mm/dd/yy);
 * 6..255 the number code - 105. Fatal reports end the job; a platform read
 * error is fatal 1209 with step "StreamRead". */

/* FPCRIN: reads the header or dictionary record of N items of SIZE bytes.
 * handle  in   an open kind-2 handle.
 * buf     out  N x SIZE bytes.
 * n, size in   counts; either at most 0: nothing is read, result 0.
 * eof     out  1 when nothing was left to read, else 0.
 * Result N when all were read, 0 at the end. Some but not all: fatal 1275. */
ZEVO_API int32_t FPCRIN(int32_t *handle, void *buf, int32_t *n, int32_t *size, uint8_t *eof);
/* FPCSTP: the length map of the case reads: one value per variable, 0 for
 * a number, L above 0 for a string of L characters over (L + 7) div 8
 * values; the low 16 bits of each of the N values of LENGTHS are kept.
 * N at most 0: no map. rc out: 0, or 1274 without memory (no map). */
ZEVO_API void FPCSTP(int32_t *handle, const int32_t *lengths, int32_t *n, int32_t *rc);
/* FPCRD: reads the next case: its three system values are dropped, then N
 * values of SIZE bytes go to BUF (compress 1: SIZE must be 8, else fatal
 * 1203). With a length map, a string's characters are converted from the
 * OEM code page and a number equal to the file's missing value becomes the
 * system-missing value. eof out 1 at the end of the data. Result 3 (reading)
 * or 6 (at end). Fatal: 1240 a raw value missing behind a control block, 1241
 * the end inside a compressed case, 1242 the end inside a raw read. */
ZEVO_API int32_t FPCRD(int32_t *handle, void *buf, int32_t *n, int32_t *size, uint8_t *compress,
                       uint8_t *eof);
/* FPCPRD: FPCRD of the values LIST's NLIST triples (FIRST, COUNT, SKIP)
 * name: COUNT values to BUF at value FIRST (1-based), then SKIP values
 * skipped, the length map walked over both. Fatal 1243 when the data ends
 * inside a later triple, not the last, after values were read. */
ZEVO_API int32_t FPCPRD(int32_t *handle, void *buf, const int32_t *list, int32_t *nlist, int32_t *size,
                        uint8_t *compress, uint8_t *eof);
/* FPCNOTE: pos out: the position (0-based byte) of the next byte to read. */
ZEVO_API void FPCNOTE(int32_t *handle, int32_t *pos);
/* FPCSET: returns to POS, noted by FPCNOTE; the next case read starts a new
 * control block there. Beyond the end of the file: fatal 1209. */
ZEVO_API void FPCSET(int32_t *handle, int32_t *pos);

/* ---- Direct-access and virtual record files ------------------------------ */

/* FDLOAD: kind 4. Appends a record: COUNT x SIZE bytes, zero-padded to the
 * record length (fatal 1244 when longer). recno out: its number. */
ZEVO_API void FDLOAD(int32_t *handle, const void *buf, int32_t *count, int32_t *size,
                     int32_t *recno);
/* FDLDR: FDLOAD; rc out 1209 after a write failure (listed, not fatal). */
ZEVO_API void FDLDR(int32_t *handle, const void *buf, int32_t *count, int32_t *size,
                    int32_t *recno, int32_t *rc);
/* FDUPDT: kind 5. Rewrites record RECNO (1..records, else fatal 1205);
 * COUNT x SIZE above the record length: fatal 1245. */
ZEVO_API void FDUPDT(int32_t *handle, const void *buf, int32_t *count, int32_t *size,
                     int32_t *recno);
/* FDUPDR: FDUPDT; rc out 1209 after a write failure (listed). */
ZEVO_API void FDUPDR(int32_t *handle, const void *buf, int32_t *count, int32_t *size,
                     int32_t *recno, int32_t *rc);
/* FDXTND: kind 5. Appends N blank records; the record count becomes
 * BASE + N. No memory: fatal 1255. */
ZEVO_API void FDXTND(int32_t *handle, int32_t *base, int32_t *n);
/* FDREAD: kind 5. Reads LEN x N bytes of record RECNO; what the record
 * does not supply is zero. eof out: 1 when RECNO is not a record. */
ZEVO_API void FDREAD(int32_t *handle, void *buf, int32_t *len, int32_t *n, int32_t *recno,
                     uint8_t *eof);
/* FRREAD: FDREAD with N = 1. */
ZEVO_API void FRREAD(int32_t *handle, void *buf, int32_t *len, int32_t *recno, uint8_t *eof);
/* FVLODN: kind 3. Appends a piece of COUNT items of SIZE bytes.
 * pos out: its position (1-based byte). Straight after FVPNT: fatal 1217. */
ZEVO_API void FVLODN(int32_t *handle, const void *data, int32_t *count, int32_t *size,
                     int32_t *pos);
/* FVLODC: FVLODN for a character argument. */
ZEVO_API void FVLODC(int32_t *handle, const char *text, int32_t *count, int32_t *size,
                     int32_t *pos);
/* FVPNT: positions at POS (1-based) for FVRDXN. */
ZEVO_API void FVPNT(int32_t *handle, int32_t *pos);
/* FVRDXN: reads COUNT items of SIZE bytes at the position; a short read is
 * fatal 1235; straight after opening fatal 1217. */
ZEVO_API void FVRDXN(int32_t *handle, void *buf, int32_t *count, int32_t *size);
/* FVRDXC: FVRDXN into a character argument. */
ZEVO_API void FVRDXC(int32_t *handle, char *text, int32_t *count, int32_t *size);
/* FVLSET: cuts the file so that the next piece starts at POS (1..length+1,
 * else fatal 1234). Result POS - 1. */
ZEVO_API int32_t FVLSET(int32_t *handle, int32_t *pos);
/* FVFLSH: commits the file to disk. */
ZEVO_API void FVFLSH(int32_t *handle);

/* ---- Pseudo files and pipes --------------------------------------------- */

/* FPSUDO: defines a pseudo file fed by the front end (IPCT_DATA chunks).
 * kind, openmode  in  kept. direction in: 1 the first read (and the first
 * after a rewind) sends IPCT_DATAREQ; 2 data comes without asking.
 * name, reserved  in  not used.
 * handle in/out: 0 the lowest free handle, else a free handle; 0 on failure.
 * rc out: 0; 1220 handle outside 0..999; 1221 handle in use; 1261 no free
 * handle; 1262 direction not 1 or 2; 1263 no memory; 1257 no memory for
 * the name. Name and path are "psudo<handle>". */
ZEVO_API void FPSUDO(int32_t *kind, int32_t *openmode, int32_t *direction, const char *name,
                     int32_t *reserved, int32_t *handle, int32_t *rc);
/* FPSURE: resets a pseudo file's channel at the front end. Fatal 1266
 * handle outside 1..999, 1265 undefined. */
ZEVO_API void FPSURE(int32_t *handle);
/* FPIPE: defines a file on descriptor FD (read when DIRECTION is 1, else
 * write) on the lowest free handle. handle out (0 on failure). rc out: 0;
 * 1223 no free handle; 1206 no memory; 1252 no block buffer; 1257; a
 * descriptor that cannot be a stream: fatal 1209. */
ZEVO_API void FPIPE(int32_t *fd, int32_t *kind, int32_t *direction, int32_t *handle, int32_t *rc);

ZEVO_END_DECLS

#endif
