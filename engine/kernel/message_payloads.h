// Byte-exact payloads of the front-end messages, and the sender that puts
// them through the link. Integers are int32 and doubles IEEE 8-byte values,
// both written byte by byte little-endian, without padding.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zevo::kernel {

using Payload = std::vector<std::uint8_t>;

class PayloadWriter {
 public:
  PayloadWriter& byte(std::int32_t value);
  PayloadWriter& int32(std::int32_t value);
  PayloadWriter& float64(double value);
  PayloadWriter& text(std::string_view text);
  PayloadWriter& bytes(std::span<const std::uint8_t> bytes);
  PayloadWriter& zeros(std::size_t count);
  Payload take() { return std::move(bytes_); }

 private:
  Payload bytes_;
};

// Variable record of IPCT_VARNEW and IPCT_VARCHG: 57 bytes plus the label.
struct VariableRecord {
  std::int32_t dictionary = 1;
  std::string_view name;            // up to 8 characters; cut at its first blank
  std::int32_t width = 0;           // 0 numeric, else the string width 1..255
  std::int32_t pending = 0;
  std::int32_t number = 0;          // position in the dictionary
  std::array<std::uint8_t, 3> print_format{};  // type, width, decimals
  std::array<std::uint8_t, 3> write_format{};
  std::int32_t missing_code = 0;
  std::array<double, 3> missing_values{};
  std::int32_t value_label_count = 0;
  std::int32_t value_label_position = 0;  // in the label file, 0 none
  std::string_view label;                 // at most 120 characters are sent
};
inline constexpr std::size_t kVariableLabelLimit = 120;
Payload variable_record(const VariableRecord& variable);

Payload dictionary_begin(std::int32_t dictionary, std::int32_t variables);  // IPCT_DICBEGIN
Payload dictionary_number(std::int32_t dictionary);  // IPCT_DICEND, IPCT_DICVOID
Payload variable_range(std::int32_t dictionary, std::int32_t first, std::int32_t last);  // VARDEL
Payload variable_move(std::int32_t dictionary, std::int32_t first, std::int32_t last,
                      std::int32_t new_position);

// IPCT_FILENAME, kinds 1 and 3.
Payload file_name(std::int32_t kind, std::string_view name);

struct WorkFileState {
  std::int32_t outside_position = 0;  // 0: one of the engine's work files
  std::int32_t entries = 0;
  std::int32_t variables = 0;
  std::int32_t cases = -1;
  bool compressed = false;
  bool earlier_product_file = false;
  std::string_view name;
};
Payload work_file(const WorkFileState& state);  // IPCT_WORKFILE, kind 2

Payload int32_value(std::int32_t value);  // IPCT_LOCK, IPCT_WEIGHT, IPCT_FILTER, IPCT_TSET
Payload changed();                        // IPCT_CHANGED
Payload one_blank();                      // IPCT_NEWFILE, IPCT_VARSETS
Payload machine_values(double system_missing, double largest, double lowest);
Payload currency(std::int32_t format_number, std::string_view text);
// IPCT_SPLIT: always the count and eight indexes; slots past the count are
// sent as held.
Payload split(std::int32_t count, std::span<const std::int32_t, 8> indexes);
Payload sample(std::int32_t kind, std::int32_t n, std::int32_t m, double fraction);
Payload transformation_error(std::string_view report);
Payload setting(std::int32_t code, std::string_view key);
// IPCT_FATAL: at most 300 characters of text and a counted zero byte.
inline constexpr std::size_t kFatalTextLimit = 300;
Payload fatal(std::string_view text);

// Time-series notices. The unnamed fields are the time-series facility's
// own; entries are sent whole (IPCT_DATEVARS three int32 per date variable,
// IPCT_PREDICT 16 and IPCT_USE 24 bytes per entry) and counted by the builder.
Payload date_variables(std::int32_t word4, std::int32_t word5, std::int32_t flag,
                       std::span<const std::array<std::int32_t, 3>> entries);
struct PeriodHeader {
  std::int32_t byte4 = 0, byte5 = 0;
  std::int32_t first = 0, last = 0;
  std::int32_t byte14 = 0, byte15 = 0, byte16 = 0;  // byte16: IPCT_USE only
};
Payload predict(const PeriodHeader& header, std::span<const std::uint8_t> entries);
Payload use(const PeriodHeader& header, std::span<const std::uint8_t> entries);
Payload period(std::int32_t flag, std::int32_t periodicity);

// Puts a message through the link: flags 0, extra -1. Returns the put
// callback's result, or 1 when no front end is linked.
std::int32_t send_message(std::int32_t type, std::span<const std::uint8_t> payload);
std::int32_t send_text(std::int32_t type, std::string_view text);

// A notice: sent only while a front end is attached (CMNSYS.ATTACH) and its
// put callback is set; 1 when nothing was sent.
std::int32_t notify(std::int32_t type, std::span<const std::uint8_t> payload);
std::int32_t notify_text(std::int32_t type, std::string_view text);

}  // namespace zevo::kernel
