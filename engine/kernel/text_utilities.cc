// Character and string utilities of the kernel: fields, moves, case and
// code translation, reading integers, collation, searches, element access;
// see text_utilities.h.
#include "engine/kernel/text_utilities.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

#include "engine/blocks/kernel_blocks.h"
#include "platform/win/character_set.h"

namespace zevo::kernel {
namespace {

// Address of 1-based byte position POS. Only formed for fields that hold at
// least one byte.
inline char* at(char* text, std::int32_t pos) { return text + (static_cast<std::ptrdiff_t>(pos) - 1); }
inline const char* at(const char* text, std::int32_t pos) {
  return text + (static_cast<std::ptrdiff_t>(pos) - 1);
}
// The cast to unsigned matters where plain char is signed: a byte of 128 or more would otherwise
// come back negative and break comparisons and table lookups.
inline unsigned char byte_at(const char* text, std::int32_t pos) {
  return static_cast<unsigned char>(*at(text, pos));
}

inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

inline std::int32_t sign_of(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// The tables of POSIX dd: conv=ebcdic (ASCII to EBCDIC) and conv=ascii
// (EBCDIC to ASCII).
constexpr unsigned char kAsciiToEbcdic[256] = {
    0x00, 0x01, 0x02, 0x03, 0x37, 0x2d, 0x2e, 0x2f, 0x16, 0x05, 0x25, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
    0x10, 0x11, 0x12, 0x13, 0x3c, 0x3d, 0x32, 0x26, 0x18, 0x19, 0x3f, 0x27, 0x1c, 0x1d, 0x1e, 0x1f,
    0x40, 0x5a, 0x7f, 0x7b, 0x5b, 0x6c, 0x50, 0x7d, 0x4d, 0x5d, 0x5c, 0x4e, 0x6b, 0x60, 0x4b, 0x61,
    0xf0, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0x7a, 0x5e, 0x4c, 0x7e, 0x6e, 0x6f,
    0x7c, 0xc1, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xd1, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6,
    0xd7, 0xd8, 0xd9, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xad, 0xe0, 0xbd, 0x9a, 0x6d,
    0x79, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96,
    0x97, 0x98, 0x99, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xc0, 0x4f, 0xd0, 0x5f, 0x07,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x15, 0x06, 0x17, 0x28, 0x29, 0x2a, 0x2b, 0x2c, 0x09, 0x0a, 0x1b,
    0x30, 0x31, 0x1a, 0x33, 0x34, 0x35, 0x36, 0x08, 0x38, 0x39, 0x3a, 0x3b, 0x04, 0x14, 0x3e, 0xe1,
    0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57,
    0x58, 0x59, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75,
    0x76, 0x77, 0x78, 0x80, 0x8a, 0x8b, 0x8c, 0x8d, 0x8e, 0x8f, 0x90, 0x6a, 0x9b, 0x9c, 0x9d, 0x9e,
    0x9f, 0xa0, 0xaa, 0xab, 0xac, 0x4a, 0xae, 0xaf, 0xb0, 0xb1, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7,
    0xb8, 0xb9, 0xba, 0xbb, 0xbc, 0xa1, 0xbe, 0xbf, 0xca, 0xcb, 0xcc, 0xcd, 0xce, 0xcf, 0xda, 0xdb,
    0xdc, 0xdd, 0xde, 0xdf, 0xea, 0xeb, 0xec, 0xed, 0xee, 0xef, 0xfa, 0xfb, 0xfc, 0xfd, 0xfe, 0xff,
};

constexpr unsigned char kEbcdicToAscii[256] = {
    0x00, 0x01, 0x02, 0x03, 0x9c, 0x09, 0x86, 0x7f, 0x97, 0x8d, 0x8e, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
    0x10, 0x11, 0x12, 0x13, 0x9d, 0x85, 0x08, 0x87, 0x18, 0x19, 0x92, 0x8f, 0x1c, 0x1d, 0x1e, 0x1f,
    0x80, 0x81, 0x82, 0x83, 0x84, 0x0a, 0x17, 0x1b, 0x88, 0x89, 0x8a, 0x8b, 0x8c, 0x05, 0x06, 0x07,
    0x90, 0x91, 0x16, 0x93, 0x94, 0x95, 0x96, 0x04, 0x98, 0x99, 0x9a, 0x9b, 0x14, 0x15, 0x9e, 0x1a,
    0x20, 0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xd5, 0x2e, 0x3c, 0x28, 0x2b, 0x7c,
    0x26, 0xa9, 0xaa, 0xab, 0xac, 0xad, 0xae, 0xaf, 0xb0, 0xb1, 0x21, 0x24, 0x2a, 0x29, 0x3b, 0x7e,
    0x2d, 0x2f, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xcb, 0x2c, 0x25, 0x5f, 0x3e, 0x3f,
    0xba, 0xbb, 0xbc, 0xbd, 0xbe, 0xbf, 0xc0, 0xc1, 0xc2, 0x60, 0x3a, 0x23, 0x40, 0x27, 0x3d, 0x22,
    0xc3, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9,
    0xca, 0x6a, 0x6b, 0x6c, 0x6d, 0x6e, 0x6f, 0x70, 0x71, 0x72, 0x5e, 0xcc, 0xcd, 0xce, 0xcf, 0xd0,
    0xd1, 0xe5, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0xd2, 0xd3, 0xd4, 0x5b, 0xd6, 0xd7,
    0xd8, 0xd9, 0xda, 0xdb, 0xdc, 0xdd, 0xde, 0xdf, 0xe0, 0xe1, 0xe2, 0xe3, 0xe4, 0x5d, 0xe6, 0xe7,
    0x7b, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0xe8, 0xe9, 0xea, 0xeb, 0xec, 0xed,
    0x7d, 0x4a, 0x4b, 0x4c, 0x4d, 0x4e, 0x4f, 0x50, 0x51, 0x52, 0xee, 0xef, 0xf0, 0xf1, 0xf2, 0xf3,
    0x5c, 0x9f, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0xfa, 0xfb, 0xfc, 0xfd, 0xfe, 0xff,
};

}  // namespace

// --- Fill, store, fetch -----------------------------------------------------

void fill_characters(char* text, std::int32_t pos, std::int32_t n, std::int32_t code) {
  // The guard has to precede the cast to size_t in the next statement, where a negative count
  // would turn into an enormous one. The other movers and fillers here test N first for the same
  // reason.
  if (n <= 0) return;
  std::memset(at(text, pos), code & 0xFF, static_cast<std::size_t>(n));
}

void blank_characters(char* text, std::int32_t pos, std::int32_t n) {
  fill_characters(text, pos, n, kBlank);
}

// There is no count to test here, so POS itself must already name a byte inside the text.
void store_character(char* text, std::int32_t pos, std::int32_t code) {
  *at(text, pos) = static_cast<char>(code & 0xFF);
}

std::int32_t character_code(const char* text, std::int32_t pos) { return byte_at(text, pos); }

// --- Moves of text ----------------------------------------------------------

void move_characters(const char* src, std::int32_t srcpos, char* dst, std::int32_t dstpos,
                     std::int32_t n) {
  if (n <= 0) return;
  // memmove rather than memcpy, because align_characters, move_right_justified and
  // remove_leading_blanks may pass overlapping or identical fields.
  std::memmove(at(dst, dstpos), at(src, srcpos), static_cast<std::size_t>(n));
}

void move_right_justified(const char* src, std::int32_t srcpos, char* dst, std::int32_t dstpos,
                          std::int32_t n) {
  if (n <= 0) return;
  // Measuring through significant_width means a double-byte character whose trail byte looks like
  // a blank is moved whole.
  std::int32_t w = significant_width(src, srcpos, srcpos + n - 1, kBlank);
  // With source and destination the same field "AB  " (N = 4), W is 2: the copy gives "ABAB", then
  // blanking the first N - W = 2 bytes gives "  AB". Blanking first would wipe out the text before
  // it was moved. An all-blank source has W = 0 and only the blanking runs.
  if (w > 0) move_characters(src, srcpos, dst, dstpos + n - w, w);
  if (w < n) blank_characters(dst, dstpos, n - w);
}

void align_characters(const char* src, std::int32_t srcpos, std::int32_t srclen, char* dst,
                      std::int32_t dstpos, std::int32_t dstlen, std::int32_t mode) {
  // Blanking the field first would destroy a source that lies in it: take
  // such a source from a copy.
  std::string copy;
  // The overlap test forms addresses in both fields, so it is made only when both hold at least
  // one byte. The copy is declared outside this block because SRC may point into it until the
  // final move.
  if (srclen > 0 && dstlen > 0) {
    const char* s0 = at(src, srcpos);
    const char* d0 = at(dst, dstpos);
    const std::less<const char*> before;  // a total order also for unrelated buffers
    // Two half-open ranges overlap exactly when each starts before the other ends. Fields that
    // merely touch do not count, so they need no copy.
    if (before(s0, d0 + dstlen) && before(d0, s0 + srclen)) {
      copy.assign(s0, static_cast<std::size_t>(srclen));
      src = copy.data();
      // The copy holds just the source field, so its first byte is position 1 whatever SRCPOS was.
      srcpos = 1;
    }
  }
  blank_characters(dst, dstpos, dstlen);
  // Positive when the source is too long and must be cut, negative when there is room to spare.
  // When it is zero, the three modes place the text identically.
  const std::int32_t excess = srclen - dstlen;
  std::int32_t length = srclen;
  std::int32_t from = srcpos;
  std::int32_t to = dstpos;
  if (mode == -1) {  // left
    if (excess > 0) length = dstlen;
  } else if (mode == 0) {  // centred; the division truncates toward zero
    // EXCESS is negative here, so subtracting moves right. A source of 3 in a field of 8 has
    // EXCESS -5, and -5 / 2 is -2: two blanks come before the text and three after it.
    if (excess < 0) to = dstpos - excess / 2;
    if (excess > 0) {
      // A source of 8 in a field of 5 has EXCESS 3, and 3 / 2 is 1: one byte is dropped at the
      // left and two at the right.
      from = srcpos + excess / 2;
      length = dstlen;
    }
  } else {  // right
    // All the spare room goes before the text: a source of 3 in a field of 8 starts 5 bytes into
    // the field.
    if (excess < 0) to = dstpos - excess;
    if (excess > 0) {
      // The last DSTLEN bytes of the source survive, so the cut falls on its beginning.
      from = srcpos + excess;
      length = dstlen;
    }
  }
  // An empty source reaches this point with LENGTH <= 0, the move does nothing and the field stays
  // blank. An empty destination gives LENGTH <= 0 too.
  move_characters(src, from, dst, to, length);
}

// --- Case and code translation ----------------------------------------------

void upper_case(char* text, std::int32_t pos, std::int32_t n) {
  if (n <= 0) return;
  win::ansi_upper_buff(at(text, pos), static_cast<std::size_t>(n));
}

void lower_case(char* text, std::int32_t pos, std::int32_t n) {
  if (n <= 0) return;
  win::ansi_lower_buff(at(text, pos), static_cast<std::size_t>(n));
}

void translate_code(char* text, std::int32_t pos, std::int32_t n, std::int32_t mode) {
  // An unknown MODE has to be turned away here, since the table choice below treats anything other
  // than 1 as mode 2.
  if (n <= 0 || (mode != 1 && mode != 2)) return;
  const unsigned char* table = mode == 1 ? kAsciiToEbcdic : kEbcdicToAscii;
  char* p = at(text, pos);
  for (std::int32_t i = 0; i < n; ++i) {
    // The byte is made unsigned before it serves as an index, because a negative char would read
    // in front of the table. With 256 entries, any byte value is then a valid index.
    p[i] = static_cast<char>(table[static_cast<unsigned char>(p[i])]);
  }
}

unsigned char ascii_to_ebcdic(unsigned char code) { return kAsciiToEbcdic[code]; }
unsigned char ebcdic_to_ascii(unsigned char code) { return kEbcdicToAscii[code]; }

// --- Field measures and reading ---------------------------------------------

std::int32_t significant_width(const char* text, std::int32_t first, std::int32_t last,
                               unsigned char pad) {
  // K walks back to the last byte that is not PAD. For "AB  " measured over 1..4 it stops at 2 and
  // the width is 2; if it passes FIRST, the field is all PAD or empty and the width is 0.
  std::int32_t k = last;
  while (k >= first && byte_at(text, k) == pad) --k;
  if (k < first) return 0;
  std::int32_t kept = k;
  // A PAD byte right after a lead byte is that character's trail byte.
  if (k < last && multibyte_length(at(text, k), 2) == 2) kept = k + 1;
  return kept - first + 1;
}

// Three loops narrow the end by 32, then 8, then 1 byte. A line of 45 bytes with text in its first
// 3 goes 45, 13, 5, 3. Unlike significant_width, this measure makes no allowance for double-byte
// characters.
std::size_t significant_size(std::string_view text) {
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
  auto differs = [&text](std::size_t end) {  // the eight bytes before END hold a non-blank
    std::uint64_t word;
    // memcpy reads the word without requiring alignment. All eight bytes of the pattern are equal,
    // so the machine's byte order does not affect the test.
    std::memcpy(&word, text.data() + end - 8, sizeof word);
    return word ^ kEightBlanks;
  };
  // N is the length still in question. Each loop tests that N is large enough before reading, so
  // the reads never start before the text. The four results are joined with | instead of || so
  // that a 32-byte step costs one branch.
  std::size_t n = text.size();
  while (n >= 32 && (differs(n) | differs(n - 8) | differs(n - 16) | differs(n - 24)) == 0) n -= 32;
  while (n >= 8 && differs(n) == 0) n -= 8;
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) == kBlank) --n;
  return n;
}

std::int32_t width_after_leading(const char* text, std::int32_t pos, std::int32_t n,
                                 unsigned char pad) {
  // A count of 0 or less goes back unchanged; read_signed relies on this to recognise an empty
  // field by a result <= 0.
  if (n <= 0) return n;
  const char* p = at(text, pos);
  std::int32_t i = 0;
  while (i < n && static_cast<unsigned char>(p[i]) == pad) ++i;
  return n - i;
}

std::int32_t longest_nonblank_run(const char* text, std::int32_t n) {
  std::int32_t longest = 0;
  std::int32_t run = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    // A blank resets the run, so "AB CDE" gives 3. Bytes are counted, not characters.
    run = static_cast<unsigned char>(text[i]) == kBlank ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return longest;
}

bool all_blank(const char* text, std::int32_t pos, std::int32_t n) {
  if (n <= 0) return true;
  const char* p = at(text, pos);
  return std::all_of(p, p + n, [](char c) { return static_cast<unsigned char>(c) == kBlank; });
}

std::int32_t character_bytes(const char* text, std::int32_t pos, std::int32_t n) {
  // Testing N first leaves NUL as the sole reason for a 0 from multibyte_length below, which is
  // what allows that 0 to be turned into -1.
  if (n <= 0) return 0;
  std::int32_t length = multibyte_length(at(text, pos), n);
  return length == 0 ? -1 : length;  // a NUL byte is -1 here
}

std::int32_t find_character(const char* text, std::int32_t pos, std::int32_t n,
                            unsigned char ch) {
  if (n <= 0) return 0;
  const char* p = at(text, pos);
  const void* hit = std::memchr(p, ch, static_cast<std::size_t>(n));
  // The pointer difference counts from 0, hence the + 1: finding 'C' in "ABC" gives 3. The search
  // goes byte by byte and does not recognise double-byte characters.
  return hit ? static_cast<std::int32_t>(static_cast<const char*>(hit) - p) + 1 : 0;
}

void remove_leading_blanks(char* text, std::int32_t n) {
  if (n < 2) return;
  std::int32_t i = 1;
  while (i < n && static_cast<unsigned char>(text[i - 1]) == kBlank) ++i;
  if (i < 2) return;
  move_characters(text, i, text, 1, n - i + 1);
  blank_characters(text, n - i + 2, i - 1);
}

// Each pass skips blanks, takes up to WIDTH bytes and pulls the end back if a word would be cut.
// "AB CDE F" with WIDTH 5 first takes 1..5, sees that position 6 continues the word, and backs up
// to the blank at 3: the lines are 1..2 and 4..8.
std::int32_t wrap_text(const char* text, std::int32_t start, std::int32_t len,
                       std::int32_t width, std::int32_t maxlines, std::int32_t* firsts,
                       std::int32_t* lasts) {
  std::int32_t nlines = 0;
  // MAXLINES <= 0 leaves no room for a line; a first line would be written
  // past the caller's arrays and the count would never reach MAXLINES.
  if (width <= 0 || len <= 0 || maxlines <= 0) return 0;
  // Positions are held in 64 bits because START + LEN or P + WIDTH could exceed the int32 range.
  const std::int64_t end = static_cast<std::int64_t>(start) + len - 1;
  std::int64_t p = start;
  auto blank = [&](std::int64_t q) {
    return static_cast<unsigned char>(text[q - 1]) == kBlank;
  };
  for (;;) {
    // With WIDTH 1 blanks are not skipped, so each byte, blank or not, makes a line of its own.
    if (width != 1) {
      while (p <= end && blank(p)) ++p;
    }
    if (p > end) return nlines;  // trailing blanks make no line
    const std::int64_t first = p;
    std::int64_t last = std::min(end, p + width - 1);
    std::int64_t next = last + 1;
    ++nlines;
    firsts[nlines - 1] = static_cast<std::int32_t>(first);
    // Only a full line followed directly by a non-blank can cut a word. A line that reaches END,
    // or has a blank right after it, stays as it is.
    if (width > 1 && last - first + 1 == width && last != end && !blank(last + 1)) {
      // A word would be cut: end the line before the last blank in it.
      for (std::int64_t q = last; q >= first; --q) {
        // FIRST is never blank when WIDTH > 1, since blanks were skipped, so a blank found here
        // lies after it and the line keeps at least one byte. If there is none, the word is longer
        // than the line and is split at WIDTH.
        if (blank(q)) {
          last = q - 1;
          // The next line starts at the blank itself, which the skip at the top of the loop then
          // passes over.
          next = q;
          break;
        }
      }
    }
    lasts[nlines - 1] = static_cast<std::int32_t>(last);
    // When MAXLINES stops the loop, the rest of the text is left out and the result does not say
    // so. A caller can compare the last entry of LASTS with the end of its text.
    if (next > end || nlines >= maxlines) return nlines;
    p = next;
  }
}

// LAST comes before FIRST in the argument list. "  12,5" with the delimiter "," gives 12, NDIG 2
// and ERR false.
std::int32_t read_unsigned(const char* text, std::int32_t last, std::int32_t first,
                           std::int32_t& ndig, const char* delims, std::int32_t ndelim,
                           bool& err) {
  // ERR starts true and is cleared by a digit, so empty text, all blanks or a delimiter met first
  // leave it set.
  err = true;
  ndig = 0;
  std::uint32_t value = 0;  // wraps like the original on overflow, no UB
  for (std::int32_t i = first; i <= last; ++i) {
    const unsigned char c = byte_at(text, i);
    // This test precedes the delimiter test, so leading blanks are skipped even when a blank is
    // one of the delimiters. After the first digit a blank must be a delimiter, or it is an error.
    if (c == kBlank && ndig == 0) continue;
    // Leaving here keeps ERR as it stands: false if a digit was read, true if not.
    if (ndelim > 0 && std::memchr(delims, c, static_cast<std::size_t>(ndelim))) break;
    if (!is_digit(c)) {
      err = true;
      break;
    }
    value = value * 10 + (c - '0');
    ++ndig;
    err = false;
  }
  // The digits read so far are returned even on an error: "12x" gives 12 with ERR true, whereas
  // read_signed gives 0 for bad text.
  return static_cast<std::int32_t>(value);
}

std::int32_t read_signed(const char* text, std::int32_t pos, std::int32_t n, bool& err) {
  err = true;
  const std::int32_t remaining = width_after_leading(text, pos, n, kBlank);
  if (remaining <= 0) return 0;
  std::int32_t i = pos + n - remaining;
  const std::int32_t end = pos + n - 1;
  const bool negative = byte_at(text, i) == '-';
  if (negative) ++i;
  std::uint32_t value = 0;
  for (; i <= end; ++i) {
    const unsigned char c = byte_at(text, i);
    // A plus sign, or a blank after the number, also ends here with ERR still true, because the
    // number has to run to the end of the field.
    if (!is_digit(c)) return 0;
    value = value * 10 + (c - '0');
  }
  err = false;
  // Negating as unsigned avoids signed overflow, so "-2147483648" is read correctly although its
  // magnitude does not fit in int32.
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

// --- Comparisons ------------------------------------------------------------

bool same_bytes(const char* a, std::int32_t apos, const char* b, std::int32_t bpos,
                std::int32_t n) {
  if (n <= 0) return true;
  return std::memcmp(at(a, apos), at(b, bpos), static_cast<std::size_t>(n)) == 0;
}

// The two sides advance separately, since a single-byte character may be matched against a
// double-byte one. The loop stops at the first difference or when either side runs out; if nothing
// differed by then, the result is 0.
std::int32_t collate(const char* a, std::int32_t apos, const char* b, std::int32_t bpos,
                     std::int32_t n) {
  if (n <= 0) return 0;
  const char* pa = at(a, apos);
  const char* pb = at(b, bpos);
  std::int32_t left_a = n;
  std::int32_t left_b = n;
  const std::int32_t max_length = character_max();
  int result = 0;
  while (result == 0 && left_a > 0 && left_b > 0) {
    // Limiting the look-ahead to the bytes left keeps a lead byte at the end of the field from
    // pulling in the byte after it. Such a character gives -1 and is compared as a plain byte
    // below.
    const std::int32_t la = multibyte_length(pa, std::min(max_length, left_a));
    const std::int32_t lb = multibyte_length(pb, std::min(max_length, left_b));
    if (la >= 1 && lb >= 1) {
      // Three zeroed bytes leave a terminating NUL after a character of one or two bytes, which
      // lstrcmp needs.
      char ca[3] = {};
      char cb[3] = {};
      std::memcpy(ca, pa, static_cast<std::size_t>(la));
      std::memcpy(cb, pb, static_cast<std::size_t>(lb));
      result = win::lstrcmp(ca, cb);
      pa += la;
      left_a -= la;
      pb += lb;
      left_b -= lb;
    } else {  // a NUL byte or an incomplete double-byte character
      // These bytes cannot be handed over as a string, so their unsigned values decide, and both
      // sides move on by one byte.
      result = static_cast<unsigned char>(*pa) - static_cast<unsigned char>(*pb);
      ++pa;
      --left_a;
      ++pb;
      --left_b;
    }
  }
  return sign_of(result);
}

std::int32_t collate_values(const void* a, const void* b) {
  return collate(static_cast<const char*>(a), 1, static_cast<const char*>(b), 1, 8);
}

// memcmp fixes only the sign of its result, not its size, so sign_of brings it to -1, 0 or 1. Both
// names must have 8 readable bytes; a NUL does not end the comparison.
std::int32_t compare_names(const char* a, const char* b) { return sign_of(std::memcmp(a, b, 8)); }

std::int32_t compare_typed(const double* a, const double* b, std::int32_t isstr) {
  // With ISSTR > 0 the doubles are only containers: their 8 bytes are collated as characters. In
  // the numeric case a NaN on either side fails both tests below and gives 1.
  if (isstr > 0) return collate_values(a, b);
  if (*a < *b) return -1;
  if (*a == *b) return 0;
  return 1;
}

// "METER" and "METRE" are equal here because both begin with "MET", and "MM" equals "MM " through
// the padding.
bool abbreviation_equal(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < 3; ++i) {
    const char ca = i < a.size() ? a[i] : static_cast<char>(kBlank);
    const char cb = i < b.size() ? b[i] : static_cast<char>(kBlank);
    if (ca != cb) return false;
  }
  return true;
}

// --- Searches ---------------------------------------------------------------

std::int32_t find_abbreviation(std::string_view word, const char* list, std::int32_t n) {
  for (std::int32_t k = 1; k <= n; ++k) {
    // Entries lie 8 bytes apart but only their first 3 bytes are viewed, so the other 5 play no
    // part in the match.
    if (abbreviation_equal(word, std::string_view(list + 8 * static_cast<std::ptrdiff_t>(k - 1), 3))) {
      return k;
    }
  }
  return 0;
}

std::int32_t find_name8(const char* name, const char* list, std::int32_t n) {
  for (std::int32_t k = 1; k <= n; ++k) {
    if (std::memcmp(name, list + 8 * static_cast<std::ptrdiff_t>(k - 1), 8) == 0) return k;
  }
  return 0;
}

std::int32_t find_word(const char* word, const char* list, std::int32_t wlen, std::int32_t stride,
                       std::int32_t n) {
  for (std::int32_t k = 1; k <= n; ++k) {
    // The test sits inside the loop so that an empty list still gives 0, while a list with entries
    // gives 1.
    if (wlen <= 0) return k;  // entries of no characters are all equal
    // STRIDE is widened before the multiplication, so the offset into a large list is not computed
    // in 32 bits.
    const char* entry = list + static_cast<std::ptrdiff_t>(stride) * (k - 1);
    if (std::memcmp(word, entry, static_cast<std::size_t>(wlen)) == 0) return k;
  }
  return 0;
}

std::int32_t find_int32(std::int32_t value, const std::int32_t* arr, std::int32_t n) {
  for (std::int32_t k = 1; k <= n; ++k) {
    if (arr[k - 1] == value) return k;
  }
  return 0;
}

std::int32_t find_double(double value, const double* arr, std::int32_t n) {
  for (std::int32_t k = 1; k <= n; ++k) {
    if (arr[k - 1] == value) return k;
  }
  return 0;
}

// Scanning from the end makes the first hit the highest index. Bits are compared, not numbers:
// unlike find_double, -0 does not match +0, and a NaN matches one with the same bits.
std::int32_t find_value_last(const void* value, const void* arr, std::int32_t n) {
  const auto* bytes = static_cast<const char*>(arr);
  for (std::int32_t k = n; k >= 1; --k) {
    if (std::memcmp(value, bytes + 8 * static_cast<std::ptrdiff_t>(k - 1), 8) == 0) return k;
  }
  return 0;
}

// --- Array moves, clearing, byte order --------------------------------------

void move_elements(const void* src, void* dst, std::int32_t n, std::size_t element_size) {
  if (n <= 0) return;
  // N is widened before the multiplication so that large arrays do not overflow int32. memmove
  // allows the two arrays to overlap.
  std::memmove(dst, src, static_cast<std::size_t>(n) * element_size);
}

void zero_elements(void* arr, std::int32_t n, std::size_t element_size) {
  if (n <= 0) return;
  std::memset(arr, 0, static_cast<std::size_t>(n) * element_size);
}

void fill_int32(std::int32_t* arr, std::int32_t n, std::int32_t value) {
  if (n <= 0) return;
  std::fill(arr, arr + n, value);
}

void swap_bytes(void* buffer, std::int32_t n, std::int32_t size) {
  // Items of one byte have no order to reverse, and a SIZE of 0 or less would give no valid range.
  if (n <= 0 || size <= 1) return;
  auto* item = static_cast<unsigned char*>(buffer);
  // Each item is reversed in place, 01 02 03 04 becoming 04 03 02 01, so a second call restores
  // the buffer.
  for (std::int32_t i = 0; i < n; ++i, item += size) std::reverse(item, item + size);
}

// --- Bits -------------------------------------------------------------------

std::int32_t bit_and(std::int32_t a, std::int32_t b) { return a & b; }

std::int32_t shift_right(std::int32_t a, std::int32_t n) {
  // Only the low byte counts: N = 256 shifts by 0, and N = -1 becomes 255, which gives 0. The test
  // for 32 is needed because C++ leaves shifts of the full width or more undefined.
  const unsigned count = static_cast<unsigned>(n) & 0xFFu;
  if (count >= 32) return 0;
  // Shifting as unsigned brings in zeros instead of copies of the sign bit: -1 shifted right by 28
  // gives 15.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) >> count);
}

std::int32_t shift_left(std::int32_t a, std::int32_t n) {
  const unsigned count = static_cast<unsigned>(n) & 0xFFu;
  if (count >= 32) return 0;
  // Going through unsigned lets bits move into the sign position without signed overflow: 1
  // shifted left by 31 gives the smallest int32.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << count);
}

// --- Double-byte characters -------------------------------------------------

void set_character_max() { character_max(); }

std::int32_t character_max() {
  // A function-local static is initialised once, even if several threads arrive together, so the
  // code page is scanned a single time.
  static const std::int32_t maximum = [] {
    for (int code = 128; code <= 255; ++code) {
      if (win::is_dbcs_lead_byte(static_cast<unsigned char>(code))) return 2;
    }
    return 1;
  }();
  return maximum;
}

std::int32_t multibyte_length(const char* p, std::int32_t n) {
  // This test comes before the one on N, so a null pointer or a NUL byte gives 0 for any N. It
  // also means that a non-null P must point to a readable byte even when N is 0.
  if (!p || *p == '\0') return 0;
  if (n <= 0) return -1;
  if (!win::is_dbcs_lead_byte(static_cast<unsigned char>(*p))) return 1;
  // The second byte is read only when N allows it. A NUL there cannot complete the character, so
  // the result is -1, as for a missing byte.
  return n >= 2 && p[1] != '\0' ? 2 : -1;
}

// --- Whole-number tests -----------------------------------------------------

bool is_whole_single(float x) {
  const float limit = CMNMCH.MXINT4;
  // A NaN fails the comparisons and is rejected. Within the limits, 2.5 is refused because
  // truncation gives 2.
  return x >= -limit && x <= limit && x == std::trunc(x);
}

bool is_whole_double(double x) {
  const double limit = CMNMCH.MXINT8;
  return x >= -limit && x <= limit && x == std::trunc(x);
}

std::array<char, 8> eight_of(std::string_view text) {
  std::array<char, 8> out;
  // Blanks go in first, so a short text such as "AB" is followed by six of them; anything beyond 8
  // bytes is dropped.
  out.fill(' ');
  std::memcpy(out.data(), text.data(), std::min<std::size_t>(text.size(), 8));
  return out;
}

// The name is read from right to left, adding each digit at its decimal place. "BOLT012" gives
// root "BOLT", NUMBER 12, NUMPOS 5 and DIGITS 3: leading zeros show up only in DIGITS.
SplitName split_name(std::string_view name) {
  const std::array<char, 8> eight = eight_of(name);
  SplitName out;
  out.root.fill(' ');
  std::int32_t scale = 1;
  for (std::int32_t p = 8; p >= 1; --p) {
    const char ch = eight[static_cast<std::size_t>(p - 1)];
    // Mainly this passes the padding on the right, but a blank between digits is stepped over as
    // well, without ending the number.
    if (ch == ' ') continue;
    if (ch < '0' || ch > '9') {
      out.numpos = p + 1;
      std::memcpy(out.root.data(), eight.data(), static_cast<std::size_t>(p));
      return out;
    }
    out.number += (ch - '0') * scale;
    // With at most 8 digits, NUMBER stays at or below 99999999 and SCALE at or below 100000000, so
    // neither overflows.
    scale *= 10;
    ++out.digits;
  }
  // Reached when no root character was found: the name is all digits, or blank. The root stays
  // blank, and a blank name has NUMBER and DIGITS 0.
  out.numpos = 1;
  return out;
}

}  // namespace zevo::kernel
