// Builders of the front-end message payloads.
#include "engine/kernel/message_payloads.h"

#include <algorithm>
#include <cstring>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/session_record.h"
#include "zevo/frontend_link.h"

namespace zevo::kernel {

// Only the low eight bits are kept, so -1 is stored as 0xFF and 256 as 0. Builders that put a
// length in one byte must limit the text first.
PayloadWriter& PayloadWriter::byte(std::int32_t value) {
  bytes_.push_back(static_cast<std::uint8_t>(value));
  return *this;
}

PayloadWriter& PayloadWriter::int32(std::int32_t value) {
  // The shifts work on the unsigned value, lowest byte first, whatever the host's order: 258
  // becomes 02 01 00 00.
  auto u = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(u >> shift));
  return *this;
}

PayloadWriter& PayloadWriter::float64(double value) {
  std::uint64_t u;
  // The bit pattern is copied, not the number converted; 1.0 ends up as six zero bytes, then F0
  // 3F.
  std::memcpy(&u, &value, 8);
  for (int shift = 0; shift < 64; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(u >> shift));
  return *this;
}

// Writes the characters alone. A length or closing zero is the builder's job, since the messages
// differ in which they carry.
PayloadWriter& PayloadWriter::text(std::string_view text) {
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  return *this;
}

PayloadWriter& PayloadWriter::bytes(std::span<const std::uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

PayloadWriter& PayloadWriter::zeros(std::size_t count) {
  bytes_.insert(bytes_.end(), count, 0);
  return *this;
}

// The fixed part adds up to 57 bytes: 10 for dictionary and name, 12 for width, pending, number
// and formats, 25 for the missing code and values, 8 for the value labels, and 2 for the label's
// length and closing zero. All three missing values are sent whatever the code says, so later
// fields keep their offsets.
Payload variable_record(const VariableRecord& v) {
  PayloadWriter w;
  w.byte(v.dictionary);
  // Eight name bytes, zero from the first blank on, then a zero at offset 9.
  std::string_view name = v.name.substr(0, std::min<std::size_t>(8, v.name.find(' ')));
  // The name is at most 8 characters here, so the subtraction cannot wrap. "AGE" gives three
  // letters, five zeros and the separate closing zero.
  w.text(name).zeros(8 - name.size()).byte(0);
  w.byte(v.width).byte(v.pending).int32(v.number);
  w.bytes(v.print_format).bytes(v.write_format);
  w.byte(v.missing_code);
  for (double value : v.missing_values) w.float64(value);
  w.int32(v.value_label_count).int32(v.value_label_position);
  // The cut comes before the length is written, so the length byte matches the characters sent and
  // 120 fits in it.
  std::string_view label = v.label.substr(0, kVariableLabelLimit);
  w.byte(static_cast<std::int32_t>(label.size())).text(label).byte(0);
  return w.take();
}

Payload dictionary_begin(std::int32_t dictionary, std::int32_t variables) {
  return PayloadWriter().byte(dictionary).int32(variables).take();
}

Payload dictionary_number(std::int32_t dictionary) { return PayloadWriter().byte(dictionary).take(); }

Payload variable_range(std::int32_t dictionary, std::int32_t first, std::int32_t last) {
  return PayloadWriter().byte(dictionary).int32(first).int32(last).take();
}

Payload variable_move(std::int32_t dictionary, std::int32_t first, std::int32_t last,
                      std::int32_t new_position) {
  return PayloadWriter().byte(dictionary).int32(first).int32(last).int32(new_position).take();
}

// The length precedes the kind byte, the same order in which work_file ends.
Payload file_name(std::int32_t kind, std::string_view name) {
  return PayloadWriter().int32(static_cast<std::int32_t>(name.size())).byte(kind).text(name).take();
}

// Six int32 values take 24 bytes, the two flags included as full words; then come name length,
// kind 2 and the name, shaped as in file_name.
Payload work_file(const WorkFileState& s) {
  return PayloadWriter()
      .int32(s.outside_position)
      .int32(s.entries)
      .int32(s.variables)
      .int32(s.cases)
      .int32(s.compressed ? 1 : 0)
      .int32(s.earlier_product_file ? 1 : 0)
      .int32(static_cast<std::int32_t>(s.name.size()))
      .byte(2)
      .text(s.name)
      .take();
}

Payload int32_value(std::int32_t value) { return PayloadWriter().int32(value).take(); }

Payload changed() { return int32_value(1); }

Payload one_blank() { return PayloadWriter().byte(' ').take(); }

Payload machine_values(double system_missing, double largest, double lowest) {
  return PayloadWriter().float64(system_missing).float64(largest).float64(lowest).take();
}

Payload currency(std::int32_t format_number, std::string_view text) {
  // The limit keeps the length within its single byte; 256 would be written as 0 in front of 256
  // characters.
  text = text.substr(0, 255);
  return PayloadWriter()
      .byte(format_number)
      .byte(static_cast<std::int32_t>(text.size()))
      .text(text)
      .take();
}

// The span's fixed size of eight makes the payload 36 bytes for any count.
Payload split(std::int32_t count, std::span<const std::int32_t, 8> indexes) {
  PayloadWriter w;
  w.int32(count);
  for (std::int32_t index : indexes) w.int32(index);
  return w.take();
}

Payload sample(std::int32_t kind, std::int32_t n, std::int32_t m, double fraction) {
  return PayloadWriter().int32(kind).int32(n).int32(m).float64(fraction).take();
}

Payload transformation_error(std::string_view report) {
  return PayloadWriter().int32(1).int32(static_cast<std::int32_t>(report.size())).text(report).take();
}

Payload setting(std::int32_t code, std::string_view key) {
  return PayloadWriter().int32(code).int32(static_cast<std::int32_t>(key.size())).text(key).take();
}

// No length is written; the closing zero is part of the payload, so an empty text still sends one
// byte and the longest sends 301.
Payload fatal(std::string_view text) {
  return PayloadWriter().text(text.substr(0, kFatalTextLimit)).byte(0).take();
}

Payload date_variables(std::int32_t word4, std::int32_t word5, std::int32_t flag,
                       std::span<const std::array<std::int32_t, 3>> entries) {
  // A 13-byte head is followed by 12 bytes per entry, so two entries make 37 bytes.
  PayloadWriter w;
  w.int32(static_cast<std::int32_t>(entries.size())).int32(word4).int32(word5).byte(flag);
  for (const auto& entry : entries) w.int32(entry[0]).int32(entry[1]).int32(entry[2]);
  return w.take();
}

namespace {

// Shared layout of predict and use. The count fills bytes 0 to 3, which puts byte4, byte5, byte14,
// byte15 and byte16 at the offsets in their names; the entries start at 16, or at 17 when byte16
// is sent.
Payload period_payload(const PeriodHeader& h, bool with_byte16, std::size_t entry_bytes,
                       std::span<const std::uint8_t> entries) {
  // The division drops an incomplete last entry: 40 bytes at 16 per entry count as 2, and only 32
  // bytes are sent, so count and data agree.
  std::size_t n = entries.size() / entry_bytes;
  PayloadWriter w;
  w.int32(static_cast<std::int32_t>(n)).byte(h.byte4).byte(h.byte5).int32(h.first).int32(h.last);
  w.byte(h.byte14).byte(h.byte15);
  if (with_byte16) w.byte(h.byte16);
  w.bytes(entries.first(n * entry_bytes));
  return w.take();
}

}  // namespace

Payload predict(const PeriodHeader& header, std::span<const std::uint8_t> entries) {
  return period_payload(header, false, 16, entries);
}

Payload use(const PeriodHeader& header, std::span<const std::uint8_t> entries) {
  return period_payload(header, true, 24, entries);
}

Payload period(std::int32_t flag, std::int32_t periodicity) {
  return PayloadWriter().byte(flag).int32(periodicity).take();
}

// IPCPUT takes its values by address, so they are held in locals for the length of the call. An
// empty payload goes as a null pointer with length 0.
std::int32_t send_message(std::int32_t type, std::span<const std::uint8_t> payload) {
  std::int32_t flags = 0;
  auto length = static_cast<std::int32_t>(payload.size());
  std::int32_t extra = -1;
  return IPCPUT(&type, &flags, &length, payload.empty() ? nullptr : payload.data(), &extra);
}

std::int32_t send_text(std::int32_t type, std::string_view text) {
  return send_message(type, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace zevo::kernel

namespace zevo::kernel {

std::int32_t notify(std::int32_t type, std::span<const std::uint8_t> payload) {
  // Both conditions are tested before the link is touched; send_message tests neither itself, so
  // notices that may be skipped belong here.
  if (!CMNSYS.ATTACH || !session().callbacks.put) return 1;
  return send_message(type, payload);
}

std::int32_t notify_text(std::int32_t type, std::string_view text) {
  // Goes through notify rather than send_text so that the attachment test also covers text.
  return notify(type, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace zevo::kernel
