// Fixtures in the earlier personal-computer product's layouts, written byte
// by byte: its data files (header, variable records, label block, compressed
// cases) and version-2 and version-3 system files (directory, header,
// variable records, labels, cases, data-entry block).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/earlier_product_records.h"

namespace zevo::dict::testing {

using Bytes = std::string;

inline void put16(Bytes& b, std::size_t at, std::int32_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(Bytes& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}
inline void put_double(Bytes& b, std::size_t at, double v) { std::memcpy(b.data() + at, &v, 8); }
inline void put_sysmis(Bytes& b, std::size_t at) {
  const std::uint64_t bits = files::kEarlierSysmisBits;
  std::memcpy(b.data() + at, &bits, 8);
}
inline std::int32_t format(int type, int width, int decimals) { return type * 65536 + width * 256 + decimals; }

// One variable of a fixture: name, format, and for system files the
// missing-value byte and values.
struct Var {
  std::string name;
  std::int32_t type, width, decimals;
  std::int32_t spec = 0;
  double missing[3] = {0, 0, 0};
  bool has_missing = false;
};

// The common 176-byte header.
inline Bytes header(std::int32_t values, std::int32_t cases, bool data_file, const std::string& label) {
  Bytes h(176, '\0');
  put16(h, 0, 1);
  if (data_file) h[2] = 'P', h[3] = 'C';
  put16(h, 82, 1);
  put16(h, 84, values);
  put16(h, 86, cases);
  put32(h, 92, cases);
  std::memcpy(h.data() + 96, "01/15/9010:30:00", 16);
  Bytes text = label;
  text.resize(64, ' ');
  std::memcpy(h.data() + 112, text.data(), 64);
  return h;
}

// The values of a case, 3 system values first, in the compressed stream:
// numbers as codes, everything raw when CODE is 1.
inline Bytes cases_stream(const std::vector<std::vector<int>>& codes, const std::vector<Bytes>& raws) {
  Bytes out;
  std::size_t raw = 0;
  std::vector<int> all;
  for (const auto& c : codes) {
    all.insert(all.end(), {6, 6, 6});
    all.insert(all.end(), c.begin(), c.end());
  }
  all.push_back(2);
  for (std::size_t i = 0; i < all.size(); i += 8) {
    Bytes block(8, '\2');
    Bytes behind;
    for (std::size_t k = 0; k < 8 && i + k < all.size(); ++k) {
      block[k] = static_cast<char>(all[i + k]);
      if (all[i + k] == 1) behind += raws[raw++];
    }
    out += block + behind;
  }
  return out;
}

inline Bytes data_file(const std::vector<Var>& vars, const Bytes& labels, const Bytes& stream, std::int32_t cases) {
  std::int32_t values = 3;
  for (const Var& v : vars) values += v.type == 1 && v.width > 8 ? (v.width + 7) / 8 : 1;
  Bytes f = header(values, cases, true, "");
  for (int i = 0; i < 3; ++i) {
    Bytes r(32, '\0');
    put16(r, 0, 2);
    f += r;
  }
  for (const Var& v : vars) {
    Bytes r(32, '\0');
    put16(r, 0, 2);
    Bytes name = v.name;
    name.resize(8, ' ');
    std::memcpy(r.data() + 8, name.data(), 8);
    if (v.has_missing) put_double(r, 16, v.missing[0]); else put_sysmis(r, 16);
    put32(r, 24, format(v.type, v.width, v.decimals));
    f += r;
  }
  Bytes lr(8, '\0');
  put16(lr, 0, 3);
  put16(lr, 2, static_cast<std::int32_t>(labels.size()) + 1);
  Bytes block = labels;
  block.resize((labels.size() + 7) / 8 * 8, '\0');
  return f + lr + block + stream;
}

// The data-entry header record (type 5) and a block of BYTES bytes, byte k
// being k mod 251, with int32 4 = 123456 and int32 6 = 654321; none when 0.
inline Bytes data_entry_records(std::size_t bytes) {
  if (bytes == 0) return {};
  Bytes de(48 + bytes, '\0');
  put32(de, 0, 5);
  for (std::size_t k = 0; k < bytes; ++k) de[48 + k] = static_cast<char>(k % 251);
  if (bytes >= 24) {
    put32(de, 48 + 12, 123456);
    put32(de, 48 + 20, 654321);
  }
  return de;
}

// A system file of VERSION with a directory, header, variables, labels
// and cases; DATA_ENTRY bytes of data-entry block.
inline Bytes system_file(int version, const std::vector<Var>& vars, const Bytes& stream, std::size_t data_entry = 0,
                  const std::string& label = "") {
  std::int32_t values = 3;
  for (const Var& v : vars) values += v.type == 1 && v.width > 8 ? (v.width + 7) / 8 : 1;
  const std::int32_t size = version == 2 ? 32 : 48;
  Bytes records;
  auto add = [&](const Var* v, std::int32_t fmt) {
    Bytes r(static_cast<std::size_t>(size), '\0');
    put32(r, 12, fmt | (v ? v->spec << 24 : 0));
    Bytes name = v ? v->name : "";
    name.resize(8, ' ');
    std::memcpy(r.data() + 16, name.data(), 8);
    if (v && v->has_missing) {
      for (int m = 0; m < (version == 2 ? 1 : 3); ++m) put_double(r, 24 + 8 * m, v->missing[m]);
    } else {
      put_sysmis(r, 24);
    }
    records += r;
  };
  for (int i = 0; i < 3; ++i) add(nullptr, format(5, 8, 0));
  for (const Var& v : vars) {
    add(&v, format(v.type, v.width, v.decimals));
    for (std::int32_t rest = v.type == 1 ? v.width - 8 : 0; rest >= 1; rest -= 8) add(nullptr, 0);
  }
  Bytes f(56, '\0');
  put16(f, 0, version);
  const std::int32_t head = 56, vars_at = head + 176, labels_at = vars_at + static_cast<std::int32_t>(records.size());
  const std::int32_t cases_at = labels_at + 16, de_header = cases_at + static_cast<std::int32_t>(stream.size());
  const std::int32_t de_block = de_header + 48;
  const std::int32_t dir[12] = {head, 176, vars_at, static_cast<std::int32_t>(records.size()), labels_at, 9,
                                cases_at, static_cast<std::int32_t>(stream.size()),
                                data_entry ? de_header : 0, data_entry ? 48 : 0,
                                data_entry ? de_block : 0, static_cast<std::int32_t>(data_entry)};
  for (int i = 0; i < 12; ++i) put32(f, 8 + 4 * static_cast<std::size_t>(i), dir[i]);
  Bytes h = header(values, 2, false, label);
  Bytes labels(16, '\0');
  return f + h + records + labels + stream + data_entry_records(data_entry);
}

}  // namespace zevo::dict::testing
