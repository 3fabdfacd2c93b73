// The SYLK chart file: time-series procedures hand their series to a
// spreadsheet charting program as a text file of cells, two header rows per
// series and a fixed block of chart-description records. One record per
// line, at most 256 characters; a record longer than its line is cut.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::output {

// TGINI1's last step, at start-up: the handle of "ZEVO.SLK" into
// CMNTIM.CHART_FILE (a defined handle of that path that is not open, else a
// new handle " HRGSLK "; 0 when the file is open).
void define_sylk_handle();

std::int32_t open_sylk_file(std::int32_t* w);  // TSMSOF: the handle, 0 for none
void write_sylk_record(std::int32_t file, std::string_view record);  // TSMSWB
void write_series_header(std::int32_t n, std::string_view name, std::string_view label1,
                         std::string_view label2, bool flag1, bool flag2, std::int32_t file);  // TSMSSH
void write_text_cell(std::string_view text, std::int32_t row, std::int32_t col, std::int32_t file);  // TSMSES
void write_number_cell(double value, bool missing, std::int32_t row, std::int32_t col,
                       std::int32_t file);  // TSMSEV
void write_chart_description(std::int32_t file, std::int32_t n, std::string_view title, bool flagc,
                             bool flagb, bool flaga, std::int32_t v);  // TSMSLC
void close_sylk_file(std::int32_t file, bool valid);  // TSMSCF

}  // namespace zevo::output
