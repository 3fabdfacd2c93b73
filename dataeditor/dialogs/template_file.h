// The template file ZEVO.TPL: every variable template the user keeps, shared
// by each run of the editor. It lives in the user's configuration directory
// and is first seeded from the ZEVO.TPL beside the program. Its layout is
// little-endian: a 12-byte header, a 26-byte directory entry per template,
// then each template's 193-byte block followed by its texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dataeditor/dialogs/variable_definition.h"

namespace zevo::grid::dialogs {

// Results of reading and writing.
inline constexpr int kTplOk = 0, kTplCannotOpen = 1, kTplReadError = 2, kTplNotTemplates = 3,
                     kTplNoMemory = 4, kTplWriteError = 5;
inline constexpr std::size_t kTplHeaderSize = 12, kTplEntrySize = 26, kTplBlockSize = 193;

// Reads every valid template into LIST. Without any (no file, an empty or a
// damaged one) LIST is the template "DEFAULT"; a missing or empty file is
// then written with it, and a damaged or foreign one (results 2 and 3) is
// first moved aside as ZEVO.TPL.bad so that its contents survive.
int tpl_read(std::vector<VariableDefinition>& list);
// Writes the file anew with LIST: into a temporary file beside it, renamed
// over it only when every byte was written, so a failure leaves the old file.
// 0, 1 (cannot be created) or 5 (a write failed or a record is too long).
int tpl_write(const std::vector<VariableDefinition>& list);
// Works out the file's path and, when no template file is there yet,
// copies the one beside the program.
void tpl_install();
// The file's path (empty when there is no configuration directory).
const std::string& tpl_path();
// True when the last read moved a damaged file aside.
bool tpl_kept_aside();
// Forgets the path so that the next read works it out again (tests).
void tpl_forget_path();

// The file's bytes for LIST, and LIST from a file's bytes (the same rules as
// tpl_read, without the DEFAULT fallback).
int tpl_encode(const std::vector<VariableDefinition>& list, std::vector<std::uint8_t>& bytes);
int tpl_decode(const std::vector<std::uint8_t>& bytes, std::vector<VariableDefinition>& list);

}  // namespace zevo::grid::dialogs
