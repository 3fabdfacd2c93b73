// Record routines of the earlier personal-computer product's files (binary
// handles, kind 2): raw header and dictionary reads, positions, the case
// reads that decode its compressed stream, and the length map of its string
// variables. The internal API behind FPCRIN, FPCSTP, FPCRD, FPCPRD, FPCNOTE
// and FPCSET; the dictionary reader is engine/dictionary/earlier_product_files.cc.
#pragma once

#include <cstdint>
#include <span>

namespace zevo::files {

// The earlier product's system-missing value: the double whose bytes in
// file order are F5 1E 26 02 8A 8C ED FF (about -1.66e308).
inline constexpr std::uint64_t kEarlierSysmisBits = 0xFFED8C8A02261EF5ull;

// FPCRIN: N items of SIZE bytes; N when all were read, 0 (EOF set) at the
// end of the file; some but not all is fatal 1275.
std::int32_t read_earlier_raw(std::int32_t handle, void* buf, std::int32_t count, std::int32_t size,
                              bool& eof);
// FPCSTP: the length map, the low 16 bits of each of LENGTHS; empty: none.
// 0, or 1274 without memory (then no map).
std::int32_t set_earlier_lengths(std::int32_t handle, std::span<const std::int32_t> lengths);
// FPCRD: the next case, its three system values dropped; state 3 or 6.
std::int32_t read_earlier_case(std::int32_t handle, void* buf, std::int32_t count, std::int32_t size,
                               bool compress, bool& eof);
// FPCRD for the data pass: 0, or the message number of a fault, which is
// listed (no ERROR) with EOF set, as read_binary_reported does.
std::int32_t read_earlier_case_reported(std::int32_t handle, void* buf, std::int32_t count,
                                        std::int32_t size, bool compress, bool& eof);
// The rest of the case being read: COUNT values from value FIRST (0-based,
// the system values not counted) on, with the conversions of FPCRD and no
// system values dropped; 0 or a fault's number as read_earlier_case_reported.
std::int32_t read_earlier_rest_reported(std::int32_t handle, void* buf, std::int32_t first, std::int32_t count,
                                        bool compress, bool& eof);
// FPCPRD: the next case by triples (FIRST, COUNT, SKIP); state 3 or 6.
std::int32_t read_earlier_partial(std::int32_t handle, void* buf, std::span<const std::int32_t> triples,
                                  std::int32_t size, bool compress, bool& eof);
// FPCPRD for the merges' reads in the data pass: 0 or a fault's number as
// read_earlier_case_reported.
std::int32_t read_earlier_partial_reported(std::int32_t handle, void* buf, std::span<const std::int32_t> triples,
                                           std::int32_t size, bool compress, bool& eof);
// FPCNOTE and FPCSET.
std::int32_t note_earlier(std::int32_t handle);
void point_earlier(std::int32_t handle, std::int32_t pos);

}  // namespace zevo::files
