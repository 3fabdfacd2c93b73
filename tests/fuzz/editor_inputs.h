// The fuzzing harness of the data editor's readers of outside input: each
// function takes one input, runs it through the reader, checks what the
// reader promises and aborts when a promise is broken. The libFuzzer
// targets call them one input at a time; the test build replays the
// committed inputs under tests/fuzz/editor through them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zevo::fuzz::editor {

// Once per process, before the first input: a headless toolkit, the
// editor's resources and a scratch folder for the files.
void prepare();

// The data manager over the engine's work file. The input: six 32-bit
// words of the description (data start, words a case, spare, case count,
// compressed, layout), the count of the channel's variables, a count of
// operations and six bytes each, then the file's bytes.
void work_file(const std::uint8_t* data, std::size_t size);
// The template file's bytes, decoded, shown, checked, written back and
// read at start.
void template_file(const std::uint8_t* data, std::size_t size);
// The engine's value-label file: a count and a position (32-bit each),
// then the file's bytes.
void label_file(const std::uint8_t* data, std::size_t size);
// The engine's dictionary records in the data matrix: a count of
// variables, their 57-byte records, a case count (32-bit), a compressed
// flag, the length of the label file (16-bit), the label file's bytes and
// the work file's; every column and the first cells are read as the grid
// reads them.
void matrix_records(const std::uint8_t* data, std::size_t size);
// Clipboard text: its shape and its fields read line by line.
void clipboard_text(const std::uint8_t* data, std::size_t size);
// Clipboard text pasted into the grid of an editor over a session with a
// few cases: the first byte chooses the data and the current cell, the
// rest is the text. The session's listing.
std::string paste(const std::uint8_t* data, std::size_t size);

}  // namespace zevo::fuzz::editor
