// The chart file and its writer: a binary stream of typed element records
// that the front end renders after the procedure (header 30000, 3, HDRW3,
// HDRW4, then records of code, object id, payload length and payload, last
// the end-of-file record 220). The state is CMNXY and CMNHIR
// (engine/blocks/chart_blocks.h); chart_objects.cc writes the elements,
// chart_exports.cc exports both.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::output {

inline constexpr std::int32_t kChartMark = 30000;
inline constexpr std::int32_t kChartLevel = 3;
inline constexpr std::int32_t kMaxObjectId = 999;

void start_chart_writer();                                 // XYINIT
bool begin_chart_file(std::int32_t* w, std::int32_t n);    // XYBEG: the OK flag
void end_chart_file(std::int32_t* w);                      // XYENDF
void write_chart_bytes(const void* bytes, std::int32_t count);  // XYBWRI
void write_chart_int32(std::int32_t value);                // XYWLIN
void write_chart_int16(std::int16_t value);                // XYWINT
void write_chart_real(double value);                       // XYWLR
// XYSTR: the bytes of TEXT and one zero byte, while element writing is on.
void write_chart_text(std::string_view text);
void write_element_header(std::int32_t code, std::int32_t id, std::int32_t len);  // XYELHD
void abandon_chart(std::int32_t reason, bool show);        // XYKILP
bool low_resolution_wanted();                              // QXYLOW

}  // namespace zevo::output
