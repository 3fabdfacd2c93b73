// The dictionary's structures in the workspace: control blocks, the chain of
// entry blocks and the missing-value pool, and the operations that read and
// change them. The exported entry points are in dictionary_exports.cc; the
// name index that keeps searches fast is in name_index.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/dictionary/dictionary_layout.h"
#include "engine/memory/workspace.h"

namespace zevo::dict {

using memory::Workspace;

// Loads the active control block into CMNICB: false when there is none; a
// damaged one reports DAMAGED (fatal).
bool load_active_block(Workspace w, std::int32_t damaged);
// Writes CMNICB back: the header to the active handle, the extension to its
// place.
void store_active_block(Workspace w);

void initialise();
void refresh_counts(Workspace w);
bool document_line(Workspace w, std::int32_t n, std::int32_t& pos, std::int32_t& len);
std::int32_t saved_position(Workspace w);
std::int32_t entry_position(Workspace w, std::int32_t n);

void get_entry(Workspace w, std::int32_t n);
// Number of the first entry named NAME (eight bytes), loaded as the current
// variable; 0 when none or no dictionary.
std::int32_t search_name(Workspace w, const char* name);
std::int32_t search_prefix(Workspace w, const char* four);

bool new_dictionary(Workspace w);
std::int32_t put_entry(Workspace w, std::int32_t n, std::int32_t expected);  // 0 or 403
std::int32_t insert_gap(Workspace w, std::int32_t n, std::int32_t k);
void delete_entries(Workspace w, std::int32_t first, std::int32_t last);
void truncate(Workspace w, std::int32_t n);
// A block for COUNT entries, or for as many as the largest free block holds
// (at least one; 0 when none fits); CAPACITY gets its entries.
std::int32_t new_block_for_image(Workspace w, std::int32_t count, std::int32_t& capacity);
void share_extension(Workspace w, std::int32_t h1, std::int32_t h2);
std::int32_t new_sharing_header(Workspace w);

}  // namespace zevo::dict
