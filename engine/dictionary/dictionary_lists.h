// Document lines, value-label sets, names of listed entries, copies between
// variable lists that share an extension, and format texts (see
// dictionary_lists.cc).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/memory/workspace.h"

namespace zevo::dict {

// Writes the text of a FormatWord ("F8.2") into TEXT; its length, 0 (and
// nothing written) for an unknown type or a text too short.
std::int32_t format_text(std::int32_t word, std::span<char> text);

void add_document_line(memory::Workspace w, std::int32_t pos, std::int32_t len);
void drop_document_lines(memory::Workspace w, bool report);
void load_value_label_set(memory::Workspace w);
// The names of entries VARS, eight bytes each, into NAMES.
void names_of(memory::Workspace w, std::span<const std::int32_t> vars, std::span<char> names);
// Appends copies of active entries VEC to dictionary TARGET; 0, or 1 when
// the workspace ran out.
std::int32_t append_copies(memory::Workspace w, std::span<const std::int32_t> vec, std::int32_t expected,
                           std::int32_t target);
void combine(memory::Workspace w, std::int32_t& h2);

}  // namespace zevo::dict

namespace zevo::dict {
// Copies the entry list at cell VARS to OUT with -1 for each string;
// warns with MSGNO and lists the strings' names when there are any. Result:
// the numeric ones' count.
std::int32_t keep_numeric(memory::Workspace w, std::int32_t n, std::int32_t vars, std::int32_t out,
                          std::int32_t msgno);
// The TO convention: the first entry of dictionary DICT whose name is ROOT
// (its first NUMPOS - 1 characters) followed by a number LOW..HIGH written
// in DIGITS digits (or in as few as it needs); 0 when none or DICT <= 0.
std::int32_t search_numbered(memory::Workspace w, std::int32_t dict, const char* root, std::int32_t root_size,
                             std::int32_t high, std::int32_t low, std::int32_t numpos, std::int32_t digits);
}  // namespace zevo::dict
