// CP1252 lead bytes, case mapping and the collation table; see
// character_set.h for the order.
#include "platform/win/character_set.h"

#include <cstring>
#include <initializer_list>

namespace zevo::win {
namespace {

// Small letter -> capital for the non-ASCII case pairs of CP1252.
constexpr unsigned char upper_of(unsigned char c) {
  // In both ranges the two cases lie 32 apart, so 0xE9 becomes 0xC9 here just as 'a' (97) becomes
  // 'A' (65).
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  // Without the exception for 0xF7 the division sign would turn into 0xD7, the multiplication
  // sign. The range stops at 0xFE because 0xFF - 32 is 0xDF, sharp s; its real capital is in the
  // switch.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  switch (c) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return c;
  }
}

// Mirrors upper_of pair for pair, so a new pair has to be entered in both functions.
constexpr unsigned char lower_of(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  // Ending at 0xDE keeps sharp s unchanged: 0xDF + 32 would give 0xFF, the y diaeresis.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
  }
}

// Appends codes in ascending collation order; the position at which a code is added becomes its
// rank in build_ranks.
struct Builder {
  std::array<unsigned char, 256> codes{};
  std::size_t next = 0;
  constexpr void add(int code) { codes[next++] = static_cast<unsigned char>(code); }
  constexpr void add_range(int first, int last) {
    for (int c = first; c <= last; ++c) add(c);
  }
  // A base letter: small, capital, then the listed small accented letters,
  // each followed by its capital (when it has one).
  constexpr void add_letter(char small, std::initializer_list<int> variants) {
    add(small);
    add(upper_of(static_cast<unsigned char>(small)));
    for (int v : variants) {
      add(v);
      unsigned char capital = upper_of(static_cast<unsigned char>(v));
      // upper_of returns a code without a capital unchanged, and adding it again would be a
      // duplicate that build_ranks rejects. For 's' with {0x9A, 0xDF} the codes added are s, S,
      // 0x9A, 0x8A, 0xDF.
      if (capital != v) add(capital);
    }
  }
};

// The order of the calls is the collation itself, so moving one shifts the rank of everything
// after it. Each code must be added exactly once.
constexpr std::array<unsigned char, 256> build_sequence() {
  Builder b;
  b.add(0x00);
  // Control codes and the codes CP1252 leaves undefined.
  b.add_range(0x01, 0x1F);
  b.add(0x7F);
  for (int c : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) b.add(c);
  // Blank, punctuation and symbols.
  b.add_range(0x20, 0x2F);
  b.add_range(0x3A, 0x40);
  b.add_range(0x5B, 0x60);
  b.add_range(0x7B, 0x7E);
  b.add(0x80);
  b.add(0x82);
  // The codes passed over in this block are added further down: 0x83 with f, for example, and 0xB2
  // with the digits.
  b.add_range(0x84, 0x89);
  b.add(0x8B);
  b.add_range(0x91, 0x99);
  b.add(0x9B);
  b.add_range(0xA0, 0xA9);
  b.add_range(0xAB, 0xB1);
  b.add(0xB4);
  b.add_range(0xB6, 0xB8);
  b.add_range(0xBB, 0xBF);
  b.add(0xD7);
  b.add(0xF7);
  // Digits with the superscripts.
  b.add('0');
  b.add('1');
  b.add(0xB9);
  b.add('2');
  b.add(0xB2);
  b.add('3');
  b.add(0xB3);
  b.add_range('4', '9');
  // Letters. Ordinal indicators and sharp s have no capital.
  b.add_letter('a', {0xAA, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6});
  // The a group takes 17 codes, ranks 131 to 147, so b gets 148 and B 149.
  b.add_letter('b', {});
  b.add_letter('c', {0xE7});
  b.add_letter('d', {0xF0});
  b.add_letter('e', {0xE8, 0xE9, 0xEA, 0xEB});
  b.add_letter('f', {0x83});
  b.add_letter('g', {});
  b.add_letter('h', {});
  b.add_letter('i', {0xEC, 0xED, 0xEE, 0xEF});
  b.add_letter('j', {});
  b.add_letter('k', {});
  b.add_letter('l', {});
  b.add_letter('m', {});
  b.add_letter('n', {0xF1});
  b.add_letter('o', {0xBA, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF8, 0x9C});
  b.add_letter('p', {});
  b.add_letter('q', {});
  b.add_letter('r', {});
  b.add_letter('s', {0x9A, 0xDF});
  b.add_letter('t', {0xFE});
  b.add_letter('u', {0xF9, 0xFA, 0xFB, 0xFC});
  b.add_letter('v', {});
  b.add_letter('w', {});
  b.add_letter('x', {});
  b.add_letter('y', {0xFD, 0xFF});
  b.add_letter('z', {0x9E});
  b.add(0xB5);
  // A wrong count leaves build_sequence non-constant, so it fails to compile.
  if (b.next != 256) throw "collation table must list 256 codes";
  return b.codes;
}

constexpr std::array<unsigned char, 256> kSequence = build_sequence();

// Inverts kSequence, turning "which code is at position i" into "at which position is this code".
constexpr std::array<unsigned char, 256> build_ranks() {
  std::array<unsigned char, 256> rank{};
  std::array<bool, 256> seen{};
  for (std::size_t i = 0; i < 256; ++i) {
    // With 256 entries and no repeats, every code is present and has its own rank. The throw
    // cannot be evaluated at compile time, so a duplicate stops the build.
    if (seen[kSequence[i]]) throw "collation table lists a code twice";
    seen[kSequence[i]] = true;
    rank[kSequence[i]] = static_cast<unsigned char>(i);
  }
  return rank;
}

constexpr std::array<unsigned char, 256> kRank = build_ranks();

}  // namespace

bool is_dbcs_lead_byte(unsigned char) { return false; }

unsigned char ansi_upper_char(unsigned char code) { return upper_of(code); }
unsigned char ansi_lower_char(unsigned char code) { return lower_of(code); }

std::size_t ansi_upper_buff(char* buffer, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    buffer[i] = static_cast<char>(upper_of(static_cast<unsigned char>(buffer[i])));
  }
  return length;
}

std::size_t ansi_lower_buff(char* buffer, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    buffer[i] = static_cast<char>(lower_of(static_cast<unsigned char>(buffer[i])));
  }
  return length;
}

char* ansi_upper(char* text) {
  // TEXT must be a valid terminated string, since strlen looks for its end first. The terminator
  // lies outside the converted length.
  ansi_upper_buff(text, std::strlen(text));
  return text;
}

char* ansi_lower(char* text) {
  ansi_lower_buff(text, std::strlen(text));
  return text;
}

const std::array<unsigned char, 256>& collation_sequence() { return kSequence; }

int collation_rank(unsigned char code) { return kRank[code]; }

int lstrcmp(const char* a, const char* b) {
  for (std::size_t i = 0;; ++i) {
    // The ranks are indexed by 0..255; where plain char is signed, an accented letter such as 0xE9
    // would give a negative index without the cast.
    auto ca = static_cast<unsigned char>(a[i]);
    auto cb = static_cast<unsigned char>(b[i]);
    // Ranks are distinct, so unequal codes never tie. "a" against "B" compares 131 with 149 and
    // gives -1; "ab" against "a" compares 148 with the terminator's 0 and gives 1.
    if (ca != cb) return kRank[ca] < kRank[cb] ? -1 : 1;
    // Both codes are equal at this point, so one test finds the end of both texts.
    if (ca == 0) return 0;
  }
}

}  // namespace zevo::win
