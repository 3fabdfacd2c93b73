// The operand tables of the merge operations MFBY, AFBY and MFAF: the fillers
// that turn the merge procedure's description (CMNMFL, CMNMFB) into a header,
// file records and a list area, and the views the merge executors
// (merge_executors.cc) read them through. All cells are int32, positions 1-based.
#pragma once

#include <cstdint>

namespace zevo::casepass {

// Fields of a keyed file record (16 cells), by cell index.
namespace keyed {
inline constexpr int kPcMap = 0, kPcPairs = 1, kSavedKey = 2, kBuffer = 3, kProjection = 4, kProjectionEntries = 5,
                     kInVariable = 6, kReadMap = 7, kReadEntries = 8, kHandle = 9, kPcCells = 10, kPartial = 11,
                     kState = 12, kKind = 13, kEnded = 14, kCasesLeft = 15, kCells = 16;
// Header cells.
inline constexpr int kFirst = 0, kLast = 1, kKeyTypes = 2, kKeys = 3, kFirstCall = 4, kCarriedFirst = 5,
                     kHeaderCells = 6;
}  // namespace keyed

// Fields of an unkeyed file record (12 cells) and header (3 cells).
namespace unkeyed {
inline constexpr int kInVariable = 0, kState = 1, kHandle = 2, kReadEntries = 3, kReadMap = 4, kPartial = 5,
                     kPcRecord = 6, kPcFlag = 7, kPcFields = 8, kProjection = 9, kProjectionEntries = 10,
                     kCasesLeft = 11, kCells = 12;
inline constexpr int kMode = 0, kFirstFree = 1, kFirstCall = 2, kHeaderCells = 3;
}  // namespace unkeyed

// Cells one key of type TYPE takes: 1 for a number (type 0), else its width
// rounded up to whole 8-byte cells.
inline std::int32_t key_cells(std::int32_t type) { return type == 0 ? 1 : (type + 7) / 8; }

// The error of tables that do not fit the list area the library gave.
inline constexpr std::int32_t kTablesDoNotFit = 5133;

// MFOUB2 / MFUOT2: the keyed tables; UPDATE_LENGTH > 0 appends the update
// type list (UPDATE_LENGTH cells of SRC at UPDATE_POSITION). ROOM is the
// list area's size in cells; false when the lists do not fit (then nothing
// is written and the error is reported).
bool fill_keyed_tables(const std::int32_t* src, std::int32_t room, std::int32_t n, std::int32_t* head,
                       std::int32_t* recs, std::int32_t* dst, std::int32_t update_position,
                       std::int32_t update_length);

// MFOUM2: the unkeyed tables; MODE 1 ADD FILES, else MATCH FILES.
bool fill_unkeyed_tables(const std::int32_t* src, std::int32_t n, std::int32_t* head, std::int32_t* recs,
                         std::int32_t room, std::int32_t* dst, std::int32_t mode);

}  // namespace zevo::casepass
