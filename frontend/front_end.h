// The front end's half of the link: one interface over the six callbacks
// that WINBASEM takes. The console program and the scripted front end of the
// tests both derive from it, so the engine sees one and the same link.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/modules.h"
#include "zevo/session.h"

namespace zevo::frontend {

// The version this front end reports to the engine.
inline constexpr zevo_version_record kFrontEndVersion = {60002, 60002};

// One message the engine put.
struct Message {
  std::int32_t type = 0;
  std::int32_t flags = 0;
  std::vector<std::uint8_t> data;
  std::int32_t extra = 0;
  bool data_was_null = false;

  std::string_view text() const {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
  }
};

// Room the engine gives a get of TYPE: 2000 bytes for lines and data
// chunks, none for the requests that carry no payload.
std::size_t get_buffer_size(std::int32_t type);

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Answers a get of TYPE: 0 delivered (LENGTH bytes in BUFFER), 3 nothing
  // yet, anything else nothing. BUFFER is as large as the engine's.
  virtual std::int32_t get(std::int32_t type, std::span<std::uint8_t> buffer,
                           std::int32_t& length, std::int32_t& extra) = 0;
  virtual std::int32_t put(const Message& message) = 0;
  virtual void reset_channel() {}
  virtual std::int16_t offer_setting(std::int16_t /*code*/, std::string_view /*key*/,
                                     std::string_view /*value*/) {
    return 0;
  }
  virtual void flush(std::int16_t /*n*/) {}
  // A front end with its own yield returns true and implements yield().
  virtual bool has_yield() const { return false; }
  virtual void yield() {}

  // Registers STRINGS as the string resources of MODULE and runs one
  // session with this front end's callbacks; returns WINBASEM's result.
  std::int32_t run_session(const char* options, const zevo_version_record& version,
                           std::string_view module, win::StringTable strings);

  // The last time-series notice of each type 48 to 52 (date variables,
  // PREDICT, USE, periodicity, TSET), byte for byte, kept for the
  // time-series dialogs; empty until one arrives. Other types: empty.
  static constexpr std::int32_t kFirstTimeSeriesNotice = 48, kLastTimeSeriesNotice = 52;
  const std::vector<std::uint8_t>& time_series_notice(std::int32_t type) const;
  void keep_time_series_notice(const Message& message);

 private:
  std::vector<std::uint8_t> time_series_notices_[kLastTimeSeriesNotice - kFirstTimeSeriesNotice + 1];
};

}  // namespace zevo::frontend
