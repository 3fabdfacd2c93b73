// Stored token streams: a command's tokens kept in the workspace so that a
// parser can read them in order, look ahead, step back and read them again.
// A stream is named by the workspace index of its directory. Reads fill the
// current-token record exactly as the live tokenizer does.
#pragma once

#include <cstdint>

namespace zevo::command {

bool start_stream(std::int32_t* w, std::int32_t& s);                 // SSTART; true on failure
bool put_token(std::int32_t* w, std::int32_t s);                     // SSPUTS; true on failure
void end_stream(std::int32_t* w, std::int32_t s);                    // SSENDS
void read_stream_token(std::int32_t* w, std::int32_t s);             // SSNXT1
void fetch_stream_token(std::int32_t* w, std::int32_t s, std::int32_t p);  // SSDIRS
void set_stream_position(std::int32_t* w, std::int32_t s, std::int32_t p); // SSETPT
std::int32_t stream_size(std::int32_t* w, std::int32_t s);           // SSIZE
void replace_stream_token(std::int32_t* w, std::int32_t s);          // SSREPL
void delete_stream(std::int32_t* w, std::int32_t& s);                // SSDELS
bool stack_command(std::int32_t* w, std::int32_t& s, bool list_mode);  // SSTACK; true on failure

}  // namespace zevo::command
