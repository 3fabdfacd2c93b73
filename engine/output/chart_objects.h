// Chart objects inside a chart file: object ids and their opening records,
// the title line, the end and the giving up of an object, the element
// writers, and the chart-info table in the workspace that keeps one entry
// of 40 words per object (state, counts, title) and checks the counts
// against the limit rows when an object ends. Writes through chart_file.h;
// the table itself is in chart_table.h.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "engine/output/chart_table.h"

namespace zevo::output {

// One payload piece of an element record.
struct Piece {
  enum Kind { kInt, kReal, kText, kInts, kReals } kind;
  std::int32_t i = 0;
  double r = 0.0;
  std::string_view text;
  std::span<const std::int32_t> ints;
  std::span<const double> reals;
  static Piece of(std::int32_t v) { return {kInt, v, 0.0, {}, {}, {}}; }
  static Piece real(double v) { return {kReal, 0, v, {}, {}, {}}; }
  // The significant characters of TEXT, cut to LIMIT (negative: not cut).
  static Piece text_of(std::string_view t, std::int32_t limit);
  static Piece int_array(std::span<const std::int32_t> v) { return {kInts, 0, 0.0, {}, v, {}}; }
  static Piece real_array(std::span<const double> v) { return {kReals, 0, 0.0, {}, {}, v}; }
};

// Sets CMNXY.CURID = ID and writes the element CODE with PIECES, while
// element writing is on.
void write_element(std::int32_t code, std::int32_t id, std::initializer_list<Piece> pieces);

// Limits.
struct EntryLimits {
  std::array<std::int32_t, 20> limit{};
  std::array<bool, 20> unchecked{};
  std::array<std::int32_t, 20> mode{};
};
// XYRDLF: limit row K + 1 into ROW (6 zeros when none); K is raised; the
// result is false (INVALID) when there is no such row.
bool read_limit_row(std::array<std::int32_t, 6>& row, std::int32_t& k);
EntryLimits entry_limits(std::int32_t kind, std::int32_t v5, std::int32_t state3);  // XYGMIB
std::int32_t check_object(std::int32_t id, std::int32_t* w);                      // XYOKHI

// Objects.
std::int32_t new_object(std::int32_t a, std::int32_t b, std::int32_t kind, std::int32_t flag,
                        std::int32_t* w);                                          // XYIDNW, XYIDN2
std::int32_t end_object(std::int32_t id, std::int32_t* w);                         // XYENDC
void give_up_object(std::int32_t id, std::int32_t reason, bool show, std::int32_t* w);  // XYKILC
void print_not_produced(std::int32_t id, std::int32_t* w);                         // XYWHIC
void write_title_line(std::int32_t id, std::string_view text, std::int32_t* w);    // XYFLOM
void announce_chart(std::int32_t id, std::int32_t before, std::int32_t after, std::int32_t* w);  // XYPROM
bool character_chart_wanted(std::int32_t id, std::int32_t& status, std::int32_t* w);  // QXYLOR
bool object_shown(std::int32_t id, std::int32_t& state, std::int32_t* w);         // QXYSHI

}  // namespace zevo::output
