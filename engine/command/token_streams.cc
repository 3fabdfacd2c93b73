// Token streams in the workspace: a 5-cell directory [5, last, read
// position, table, capacity], a position table that grows by 100 cells, and
// one record per token of 11 cells and its text. Every block is taken with
// GETMEM in 4-byte elements and freed with FREMEM with the size it records.
#include "engine/command/token_streams.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/tokenizer.h"
#include "zevo/workspace.h"

namespace zevo::command {
namespace {

// Saves tokens from the shared blocks CMNSYM and CMASYM as workspace records and plays them back
// into the same blocks. put_token appends the current token and leaves the read position on it, so
// end_stream has to rewind before read_stream_token can start at token 1. A stream is named by the
// workspace index of its directory, with 0 for no stream. The calls that take memory return true
// on failure. stack_command stores a whole command this way, and delete_stream gives the blocks
// back.
constexpr std::int32_t kDirectoryCells = 5;
constexpr std::int32_t kTableStep = 100;
constexpr std::int32_t kRecordCells = 11;
// A replacement chain longer than this is a loop of references.
constexpr int kMaxReplacementDepth = 1000;

// Record cells (1-based offsets from the record's index).
enum RecordCell : std::int32_t {
  kValue = 0,  // cells 1-2
  kSize = 2,
  kTag = 3,  // cells 4-5
  kSeparators = 5,
  kLine = 6,
  kColumn = 7,
  kLength = 8,
  kCode = 9,
  kType = 10,
  kText = 11,
};

// The workspace's cells, W(1) at w[0].
struct Cells {
  std::int32_t* w;
  std::int32_t& at(std::int32_t i) const { return w[i - 1]; }
  char* bytes(std::int32_t i) const { return reinterpret_cast<char*>(&w[i - 1]); }
  // A record may start on any 4-byte cell, so the double is copied bytewise and not read through a
  // pointer that might be misaligned.
  double real(std::int32_t i) const {
    double v;
    std::memcpy(&v, bytes(i), sizeof v);
    return v;
  }
  void set_real(std::int32_t i, double v) const { std::memcpy(bytes(i), &v, sizeof v); }
};

// A view and no copy: the accessors return references into the workspace, so assigning to them
// changes the stream. entry looks up the table index at each call and so follows a table that has
// been replaced. S must be above 0 before an accessor is used.
struct Directory {
  Cells c;
  std::int32_t s;
  std::int32_t& last() const { return c.at(s + 1); }
  std::int32_t& read() const { return c.at(s + 2); }
  std::int32_t& table() const { return c.at(s + 3); }
  std::int32_t& capacity() const { return c.at(s + 4); }
  std::int32_t& entry(std::int32_t p) const { return c.at(table() + p - 1); }
};

std::int32_t take_cells(std::int32_t* w, std::int32_t count, std::int32_t& got) {
  std::int32_t index = 0, unit = 4, elsize = 4;
  got = 0;
  GETMEM(&index, &unit, &count, &elsize, &got, w);
  return index;
}

// COUNT must be the size the block was taken with. An index or count of 0 or less does nothing, so
// failure paths can pass on what take_cells gave them.
void free_cells(std::int32_t* w, std::int32_t index, std::int32_t count) {
  if (index <= 0 || count <= 0) return;
  std::int32_t unit = 4, elsize = 4;
  FREMEM(&index, &unit, &elsize, &count, w);
}

// Text is rounded up to whole cells of 4 characters: length 5 gives 11 + 2 = 13 cells, length 0
// gives 11.
std::int32_t record_cells(std::int32_t length) { return kRecordCells + (length + 3) / 4; }

std::int32_t clamp_length(std::int32_t length) {
  return std::clamp(length, 0, blocks::kTokenTextLength);
}

// The record at position P of stream S (P held to 1..last); 0 when empty.
std::int32_t record_at(Cells c, std::int32_t s, std::int32_t p) {
  Directory d{c, s};
  if (s <= 0 || d.last() < 1) return 0;
  return d.entry(std::clamp(p, 1, d.last()));
}

}  // namespace

bool start_stream(std::int32_t* w, std::int32_t& s) {
  std::int32_t got = 0;
  s = take_cells(w, kDirectoryCells, got);
  if (s <= 0 || got < kDirectoryCells) {
    free_cells(w, s, got);
    s = 0;
    return true;
  }
  std::int32_t table_got = 0;
  std::int32_t table = take_cells(w, kTableStep, table_got);
  if (table <= 0 || table_got < 1) {
    free_cells(w, s, kDirectoryCells);
    s = 0;
    return true;
  }
  const std::int32_t capacity = std::min(table_got, kTableStep);
  Cells c{w};
  c.at(s) = kDirectoryCells;
  c.at(s + 1) = 0;
  c.at(s + 2) = 0;
  c.at(s + 3) = table;
  c.at(s + 4) = capacity;
  std::fill_n(&c.at(table), capacity, 0);
  return false;
}

// Both blocks are taken before the directory is changed, so a failure leaves the stream as it was
// and puts POSITN back to the last token.
bool put_token(std::int32_t* w, std::int32_t s) {
  Directory d{Cells{w}, s};
  const std::int32_t p = d.last() + 1;
  CMNSYM.POSITN = p;
  const std::int32_t length = clamp_length(CMNSYM.LENGTH);
  const std::int32_t size = record_cells(length);
  std::int32_t got = 0;
  std::int32_t r = take_cells(w, size, got);
  if (r <= 0 || got < size) {
    free_cells(w, r, got);
    CMNSYM.POSITN = p - 1;
    return true;
  }
  if (p > d.capacity()) {
    // Token 101 finds capacity 100 and asks for 200 cells; the 100 old entries are copied and the
    // other 100 zeroed before the old table is freed.
    const std::int32_t wanted = d.capacity() + kTableStep;
    std::int32_t table_got = 0;
    std::int32_t table = take_cells(w, wanted, table_got);
    if (table <= 0 || table_got < wanted) {
      free_cells(w, table, table_got);
      free_cells(w, r, size);
      CMNSYM.POSITN = p - 1;
      return true;
    }
    Cells c{w};
    std::copy_n(&c.at(d.table()), d.last(), &c.at(table));
    std::fill_n(&c.at(table + d.last()), wanted - d.last(), 0);
    free_cells(w, d.table(), d.capacity());
    d.table() = table;
    d.capacity() = wanted;
  }
  Cells c{w};
  c.set_real(r + kValue, CMNSYM.VALUE);
  c.at(r + kSize) = size;
  std::memcpy(c.bytes(r + kTag), CMASYM.TAG, 8);
  c.at(r + kSeparators) = CMNSYM.NSEP;
  c.at(r + kLine) = CMNSYM.LINE;
  c.at(r + kColumn) = CMNSYM.COLUMN;
  c.at(r + kLength) = length;
  c.at(r + kCode) = CMNSYM.CODE;
  c.at(r + kType) = CMNSYM.TYPE;
  std::memset(c.bytes(r + kText), ' ', static_cast<std::size_t>(size - kRecordCells) * 4);
  std::memcpy(c.bytes(r + kText), CMASYM.TEXT, static_cast<std::size_t>(length));
  d.last() = p;
  d.read() = p;
  d.entry(p) = r;
  return false;
}

void end_stream(std::int32_t* w, std::int32_t s) {
  if (s > 0) Directory{Cells{w}, s}.read() = 0;
}

void fetch_stream_token(std::int32_t* w, std::int32_t s, std::int32_t p) {
  Cells c{w};
  Directory d{c, s};
  const std::int32_t r = record_at(c, s, p);
  if (r == 0) return;
  p = std::clamp(p, 1, d.last());
  CMNSYM.LINE = c.at(r + kLine);
  CMNSYM.COLUMN = c.at(r + kColumn);
  CMNSYM.NSEP = c.at(r + kSeparators);
  std::memcpy(CMASYM.TAG, c.bytes(r + kTag), 8);
  // A negative type -k stands for token (k - 1) x stride + base of the
  // replacement stream; the chain is followed to a real token.
  std::int32_t source = r;
  for (int depth = 0; c.at(source + kType) < 0 && CMNSTK.RPSTRM > 0; ++depth) {
    if (depth == kMaxReplacementDepth) break;
    const std::int32_t k = -c.at(source + kType);
    // With stride 4 and base 2, type -3 leads to position (3 - 1) x 4 + 2 = 10. Line, column,
    // separators and tag stay those of the token asked for; value, type, code and text come from
    // the replacement.
    const std::int32_t next =
        record_at(c, CMNSTK.RPSTRM, (k - 1) * CMNSTK.RPSTRD + CMNSTK.RPBASE);
    if (next == 0) break;
    source = next;
  }
  CMNSYM.VALUE = c.real(source + kValue);
  CMNSYM.TYPE = c.at(source + kType);
  CMNSYM.CODE = c.at(source + kCode);
  const std::int32_t length = clamp_length(c.at(source + kLength));
  CMNSYM.LENGTH = length;
  std::fill_n(CMASYM.TEXT, std::clamp(CMNSTK.MAXTOK, 0, blocks::kTokenTextLength), ' ');
  std::memcpy(CMASYM.TEXT, c.bytes(source + kText), static_cast<std::size_t>(length));
  CMNSYM.POSITN = p;
}

void read_stream_token(std::int32_t* w, std::int32_t s) {
  if (s <= 0) return;
  Directory d{Cells{w}, s};
  // Reading on past the end gives the last token again: with 3 tokens and read position 3, the
  // next is still 3. An empty stream gives 0 and leaves CMNSYM alone.
  const std::int32_t p = std::min(d.read() + 1, d.last());
  if (p < 1) return;
  fetch_stream_token(w, s, p);
  d.read() = p;
}

// P is the token counted as read last, so the next read gives P + 1, and 0 starts over. No token
// is loaded; only POSITN changes in CMNSYM.
void set_stream_position(std::int32_t* w, std::int32_t s, std::int32_t p) {
  if (s <= 0) return;
  Directory d{Cells{w}, s};
  p = std::clamp(p, 0, d.last());
  d.read() = p;
  CMNSYM.POSITN = p;
}

std::int32_t stream_size(std::int32_t* w, std::int32_t s) {
  return s > 0 ? Directory{Cells{w}, s}.last() : 0;
}

void replace_stream_token(std::int32_t* w, std::int32_t s) {
  Cells c{w};
  Directory d{c, s};
  if (s <= 0 || CMNSYM.POSITN < 1 || CMNSYM.POSITN > d.last()) return;
  const std::int32_t r = d.entry(CMNSYM.POSITN);
  c.set_real(r + kValue, CMNSYM.VALUE);
  c.at(r + kCode) = CMNSYM.CODE;
  c.at(r + kSeparators) = CMNSYM.NSEP;
  c.at(r + kLine) = CMNSYM.LINE;
  c.at(r + kColumn) = CMNSYM.COLUMN;
  std::memcpy(c.bytes(r + kTag), CMASYM.TAG, 8);
  // While a replacement stream is set, CMNSYM.TYPE may be the resolved type; storing it would
  // overwrite the negative reference.
  if (CMNSTK.RPSTRM == 0) c.at(r + kType) = CMNSYM.TYPE;
}

void delete_stream(std::int32_t* w, std::int32_t& s) {
  if (s <= 0) return;
  // A stream let go while an exception unwinds (from a destructor) stays:
  // the engine throws only after clearing the workspace (an abandoned pass,
  // an interrupt) or when the session ends, and the stream's cells are
  // free already.
  if (std::uncaught_exceptions() > 0) {
    s = 0;
    return;
  }
  Cells c{w};
  Directory d{c, s};
  // The records go first, because their indexes are in the table and the table's index is in the
  // directory.
  for (std::int32_t p = 1; p <= d.last(); ++p) {
    const std::int32_t r = d.entry(p);
    if (r > 0) free_cells(w, r, c.at(r + kSize));
  }
  free_cells(w, d.table(), d.capacity());
  free_cells(w, s, kDirectoryCells);
  s = 0;
}

// On success the stream holds the command name, the remaining tokens and, last, the end of the
// command, and is rewound. On failure the result is true, S is 0 and the rest of the command has
// been read away.
bool stack_command(std::int32_t* w, std::int32_t& s, bool list_mode) {
  auto skip_rest = [list_mode] {
    while (CMNSYM.TYPE != blocks::kEndOfCommand) next_token(list_mode);
  };
  // Building the name token overwrites CMNSYM, so a token waiting to be read again is saved here
  // and restored before the next_token loop.
  const bool pushed_back = static_cast<bool>(CMNSYM.AGAIN);
  const blocks::CmnSym saved_token = CMNSYM;
  const blocks::CmaSym saved_text = CMASYM;
  CMNSYM.LINE = CMNSYS.LINENO;
  if (start_stream(w, s)) {
    CMNSYM.LINE = saved_token.LINE;
    next_token(list_mode);
    skip_rest();
    return true;
  }

  CMNSYM.TYPE = blocks::kName;
  CMNSYM.CODE = 0;
  CMNSYM.VALUE = 0;
  CMNSYM.COLUMN = 1;
  CMNSYM.NSEP = 0;
  std::copy_n(CMNSTA.TAG, 8, CMASYM.TAG);
  blocks::blank(CMASYM.TEXT);
  std::copy_n(CMASYS.CMDNAM, blocks::kCommandWordLength, CMASYM.TEXT);
  std::int32_t length = blocks::kCommandWordLength;
  while (length > 0 && CMASYS.CMDNAM[length - 1] == ' ') --length;
  CMNSYM.LENGTH = length;
  bool failed = put_token(w, s);

  if (pushed_back) {
    CMNSYM = saved_token;
    CMASYM = saved_text;
  }
  CMNSYM.LINE = saved_token.LINE;

  while (!failed) {
    next_token(list_mode);
    failed = put_token(w, s);
    if (CMNSYM.TYPE == blocks::kEndOfCommand) break;
  }
  if (!failed) {
    end_stream(w, s);
    return false;
  }
  delete_stream(w, s);
  // If the token that failed was the end of the command, nothing more is read, so the skip does
  // not run into the next command.
  skip_rest();
  return true;
}

}  // namespace zevo::command
