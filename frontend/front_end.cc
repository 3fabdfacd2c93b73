// Trampolines from the engine's plain callbacks to the active FrontEnd.
#include "frontend/front_end.h"

#include <algorithm>

#include "zevo/frontend_link.h"

namespace zevo::frontend {
namespace {

// The callbacks carry no context, so the session's front end is kept here;
// nested sessions restore the outer one when they end.
FrontEnd* active_front_end = nullptr;

int32_t get_callback(int32_t* type, int32_t* length, void* buffer, int32_t* extra) {
  std::int32_t wanted = type ? *type : 0;
  std::int32_t delivered = 0;
  std::int32_t extra_value = extra ? *extra : 0;
  std::span<std::uint8_t> room;
  // Without a buffer, or for a type that carries no payload, the room stays an empty span, so
  // get() must look at its size before it writes.
  if (buffer) room = {static_cast<std::uint8_t*>(buffer), get_buffer_size(wanted)};
  std::int32_t result = active_front_end->get(wanted, room, delivered, extra_value);
  // The reported length never exceeds the room: 2500 delivered for a line becomes 2000, and a
  // negative count or an empty room gives 0.
  if (length) *length = std::clamp<std::int32_t>(delivered, 0, static_cast<std::int32_t>(room.size()));
  if (extra) *extra = extra_value;
  return result;
}

int32_t put_callback(int32_t* type, int32_t* flags, int32_t* length, const void* data,
                     int32_t* extra) {
  Message message;
  message.type = type ? *type : 0;
  message.flags = flags ? *flags : 0;
  message.extra = extra ? *extra : 0;
  // Keeps a null pointer apart from an empty payload, since both leave the data empty.
  message.data_was_null = data == nullptr;
  std::int32_t n = length ? *length : 0;
  if (data && n > 0) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    message.data.assign(bytes, bytes + n);
  }
  // Kept before put() runs, so a put() that handles the notice already finds it in
  // time_series_notice().
  active_front_end->keep_time_series_notice(message);
  return active_front_end->put(message);
}

void reset_callback() { active_front_end->reset_channel(); }

int16_t setting_callback(int16_t* code, const char* key, const char* value) {
  return active_front_end->offer_setting(code ? *code : 0, key ? key : "", value ? value : "");
}

void flush_callback(int16_t* n) { active_front_end->flush(n ? *n : 0); }

void yield_callback() { active_front_end->yield(); }

}  // namespace

std::size_t get_buffer_size(std::int32_t type) {
  return type == IPCT_LINE || type == IPCT_DATA ? 2000 : 0;
}

std::int32_t FrontEnd::run_session(const char* options, const zevo_version_record& version,
                                   std::string_view module, win::StringTable strings) {
  // The texts must be registered before WINBASEM starts, because the engine loads them from this
  // module by number, even for failures at session entry.
  win::ModuleHandle handle = win::register_module(module, std::move(strings));
  FrontEnd* outer = active_front_end;
  active_front_end = this;
  std::int32_t reserved1 = 0;
  std::int32_t reserved2 = 0;
  // A string_view need not end in a null character, so the name is copied for c_str().
  std::string module_name(module);
  std::int32_t result =
      WINBASEM(options, &version, module_name.c_str(), &reserved1, &reserved2, get_callback,
               put_callback, reset_callback, setting_callback, flush_callback,
               has_yield() ? yield_callback : nullptr);
  // Puts back the outer session's front end, or null after the outermost one; callbacks
  // dereference this pointer unchecked.
  active_front_end = outer;
  win::unregister_module(handle);
  return result;
}

const std::vector<std::uint8_t>& FrontEnd::time_series_notice(std::int32_t type) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::vector<std::uint8_t> none;
  if (type < kFirstTimeSeriesNotice || type > kLastTimeSeriesNotice) return none;
  return time_series_notices_[type - kFirstTimeSeriesNotice];
}

void FrontEnd::keep_time_series_notice(const Message& message) {
  if (message.type < kFirstTimeSeriesNotice || message.type > kLastTimeSeriesNotice) return;
  // Type 48 goes to slot 0 and 52 to slot 4; a newer notice replaces the older one, even when it
  // is empty.
  time_series_notices_[message.type - kFirstTimeSeriesNotice] = message.data;
}

}  // namespace zevo::frontend
