// The model file: the scratch virtual file " IOTSSP " on which time-series
// procedures keep the models they estimate, each part opened by a begin
// record, the models linked newest first from CMNTIM.LAST_MODEL_POS. The
// writer and the readers of begin records, the search for a model, and the
// readers of the count-prefixed lists that follow a begin record. Exported
// by model_file_exports.cc; TGINIT opens the file (settings.cc).
#pragma once

#include <cstdint>
#include <span>

namespace zevo::ts {

inline constexpr std::int32_t kNoNamedModel = 15003;
inline constexpr std::int32_t kNoModel = 15004;
inline constexpr std::int32_t kSpecificationHasNoModels = 15005;
inline constexpr std::int32_t kSpecificationOrPartOutOfRange = 15006;
inline constexpr std::int32_t kListBeyondWorkspace = 15011;
inline constexpr std::int32_t kPartAboveCount = 15040;

// The handle of the model file while it is the open model file, else 0
// (which the file layer refuses with its own message).
std::int32_t model_file_handle();

// Words of COUNT elements of memory unit UNIT, rounded up (TGSPUN).
std::int32_t words_of(std::int32_t count, std::int32_t unit);
// Words of a begin record after its length word: 7, or 28 for part 1.
std::int32_t begin_words_after_length(std::int32_t part);
// 0 when PART is a part of a model of specification SPEC, else the message.
std::int32_t check_part(std::int32_t spec, std::int32_t part);

// Appends the begin record of part PART of the current model; its position.
std::int32_t write_begin_record(std::int32_t part, std::int32_t len);

struct BeginRecord {
  std::int32_t prev = 0, link = 0, len = 0, part = 0, spec = 0;
  char name[8]{};
  char proc[12]{};
};
// Reads a begin record at the model file's position into R; a part-1
// record also fills the model fields of CMNTGT and CMATGT. ROOM: the bytes
// the file holds from the position; a part-1 record longer than that is
// not read on (false).
bool read_begin_record(BeginRecord& r, std::int64_t room = INT64_MAX);

struct ModelSearch {
  std::int32_t pos = 0;
  std::int32_t found = -1;
  std::int32_t error = 0;
};
// Finds the newest model of SPEC, or with NEWEST false the newest named
// NAME; with NEWEST the name found is put in NAME.
ModelSearch find_model(std::int32_t spec, std::span<char, 8> name, bool newest);

// Reads (key, position) pairs at the model file's position until KEY has a
// position or REMAIN pairs are read; the position, 0 when none.
std::int32_t find_pointer(std::int32_t key, std::int32_t& count, std::int32_t& remain);

// The three lists a reader takes: integers and names in 4-byte cells
// (a name two of them), reals in 8-byte cells.
enum class ListKind { kIntegers, kReals, kNames };
struct WorkspaceList {
  std::int32_t& n;
  std::int32_t& index;
  std::int32_t& got;
};
// Reads a count-prefixed list of HANDLE into a new workspace block that
// replaces LIST's when KEEP, or reads past it; the message or 0.
std::int32_t read_list(std::int32_t handle, ListKind kind, bool keep, WorkspaceList list, std::int32_t* w);

// Reads a pair table of the model file into a block of keys in W1 and one
// of values in W2, giving the old blocks back first; the message or 0.
std::int32_t read_pair_table(std::int32_t& n, std::int32_t& index1, std::int32_t& got1, std::int32_t& index2,
                             std::int32_t& got2, std::int32_t* w1, std::int32_t* w2);

}  // namespace zevo::ts
