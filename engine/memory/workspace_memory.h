// The workspace allocator: a free list of blocks kept in decreasing address
// order inside the workspace itself, first fit carved from the top, merged
// on every free. In a long list the free index (free_index.h) finds the
// first fit and a freed block's neighbours without walking it. Blocks are
// named by element index in the caller's unit and carry no header, so the
// owner hands unit, element size and count back when it frees. Also the
// workspace limit, the free list for the workspace reports
// (engine/session/workspace_reports.h) and the requirement arithmetic that
// procedure libraries print.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/memory/workspace.h"

namespace zevo::memory {

// Error numbers of the allocator (kind 1, level 5).
inline constexpr std::int32_t kBrokenListOnAllocate = 2;
inline constexpr std::int32_t kBrokenListOnFree = 3;
inline constexpr std::int32_t kFreedBlockOverlaps = 4;
inline constexpr std::int32_t kUnknownUnit = 14;

// Every block is a whole number of 8-byte units (two cells).
inline constexpr std::int64_t cells_for_bytes(std::int64_t bytes) { return (bytes + 7) / 8 * 2; }

struct Allocation {
  std::int32_t index = 0;  // element index in the caller's unit; 0 when nothing was given
  std::int32_t got = 0;    // elements of the caller's size the block holds
  std::int32_t first = 0;  // first cell of the block
  std::int32_t cells = 0;  // cells actually given
};

// Lays out an empty workspace of CELLS cells (rounded down to even): one free
// block from cell 5. Withdrawn blocks and pool chains of an earlier
// workspace are forgotten.
void init_workspace(Workspace w, std::int32_t cells);

// COUNT elements of ELSIZE bytes; a negative COUNT asks for the largest free
// block. GOT may be smaller than COUNT when no single block is large enough.
// Nothing free, COUNT 0, or a non-positive UNIT or ELSIZE: index 0, got 0.
Allocation allocate(Workspace w, std::int32_t unit, std::int32_t count, std::int32_t elsize);

// All COUNT elements or nothing: index 0 when they are not there in one
// piece (a COUNT of 0 or less is never satisfied).
std::int32_t allocate_exactly(Workspace w, std::int32_t unit, std::int32_t count, std::int32_t elsize);

// Returns a block to the free list. False when nothing was freed: COUNT or
// INDEX not positive (quietly), or an error was reported.
bool release(Workspace w, std::int32_t index, std::int32_t unit, std::int32_t elsize,
             std::int32_t count);
// The same for CELLS cells from cell FIRST (FIRST odd, CELLS even).
bool release_cells(Workspace w, std::int64_t first, std::int64_t cells);

// Keeps the first NEWCOUNT elements of a block of OLDCOUNT and frees the rest.
void keep_first(Workspace w, std::int32_t index, std::int32_t unit, std::int32_t newcount,
                std::int32_t elsize, std::int32_t oldcount);

// Forgets every allocation: the whole area becomes one free block again.
void clear_workspace(Workspace w);

// Limits the free workspace to one block of at most N elements of ELSIZE
// bytes (N <= 0: no limit); returns the elements of that block.
std::int32_t limit_workspace(Workspace w, std::int32_t n, std::int32_t elsize);

// The first cells of the free blocks from the head down, each checked as
// the allocator checks it; none (after catastrophic error 2) when the list is
// broken.
std::optional<std::vector<std::int64_t>> free_block_list(Workspace w);

// Requirement arithmetic. Bytes of COUNT elements of UNIT (8, 4, 1 or 0):
// 0 for COUNT <= 0, -1 when the product exceeds the int32 range.
std::int32_t required_bytes(std::int32_t count, std::int32_t unit);
// The same rounded up to a multiple of 8.
std::int32_t required_aligned_bytes(std::int32_t count, std::int32_t unit);
double required_aligned_bytes(double amount, std::int32_t unit);

// "NAME requires AMOUNT bytes of workspace for execution." on unit 3,
// composed in BUFFER (cut at its end).
void print_requirement(std::span<char> buffer, std::string_view name, std::int32_t amount);
void print_requirement(std::span<char> buffer, std::string_view name, double amount);

// The unit word of the requirement lines, at most MAXLEN characters of
// "BYTES" (lower case on request); empty for MAXLEN <= 0.
std::string_view unit_word(std::int32_t maxlen, bool lower);

// Lays out N arrays of SIZES(i) * COUNTS(i) bytes, repeated for as many sets
// (up to NWANT) as fit, in one block.
struct ArrayLayout {
  std::int32_t index = 0;  // first cell of the block, 0 when none was taken
  std::int32_t got = 0;    // cells obtained
  std::int32_t sets = 0;   // sets that fit
  bool fail = false;       // one set exceeds the byte limit, or is not a positive size
};
ArrayLayout lay_out_arrays(Workspace w, std::int32_t nwant, std::span<const std::int32_t> sizes,
                           std::span<const std::int32_t> counts, std::span<std::int32_t> addr);

}  // namespace zevo::memory
