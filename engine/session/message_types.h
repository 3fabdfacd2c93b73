// The message vocabulary of the front-end link as a table: type, name,
// direction, payload size and layout, from the one list in the installed
// header. The payload builders and the tests read it.
#pragma once

#include <cstdint>
#include <string_view>

#include "zevo/frontend_link.h"

namespace zevo::session {

enum class Direction { kEngineToFrontEnd, kFrontEndToEngine };

struct MessageTypeInfo {
  std::int32_t type;
  std::string_view name;
  Direction direction;
  std::int32_t payload_bytes;  // -1: variable
  std::string_view layout;
};

namespace detail {
inline constexpr Direction E2F = Direction::kEngineToFrontEnd;
inline constexpr Direction F2E = Direction::kFrontEndToEngine;
}  // namespace detail

inline constexpr MessageTypeInfo kMessageTypes[] = {
#define ZEVO_MESSAGE_ROW(number, name, direction, bytes, layout) \
  {number, #name, detail::direction, bytes, layout},
    ZEVO_MESSAGE_TYPES(ZEVO_MESSAGE_ROW)
#undef ZEVO_MESSAGE_ROW
};

// The row of TYPE, nullptr for a number the vocabulary does not use.
constexpr const MessageTypeInfo* find_message_type(std::int32_t type) {
  for (const MessageTypeInfo& row : kMessageTypes) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

}  // namespace zevo::session
