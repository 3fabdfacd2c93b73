// The DEFINE compiler: reads a macro definition over the commands it spans
// through stored token streams (definition_reader.cc), checks the name and
// the parameter declarations (macro_definitions.cc), compiles the body
// (body_compiler.cc) and its expressions (macro_expressions.cc) into macro
// code and stores the definition in the chain (macro_records.h). Its state
// is the work block CMNMCD; the index of string constants by text lives
// with the compiler for the one command it reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/blocks/macro_blocks.h"
#include "engine/macro/macro_records.h"

namespace zevo::macro {

// The current token (CMNSYM, CMASYM).
std::string_view token_text();
bool at_macro_word(std::int32_t code);
bool at_delimiter(std::int32_t code);
// WORD matches KEYWORD over max(3, min(8, its length)) characters.
bool matches_abbreviation(std::string_view word, std::string_view keyword);
// The first N characters of WORD equal those of a macro keyword.
bool names_macro_keyword(std::string_view word, std::size_t n);

class DefinitionCompiler {
 public:
  explicit DefinitionCompiler(std::int32_t* w) : raw_(w), w_(w) {}

  void define();  // MCDEFN

  // The string constant TEXT: the offset of an equal one, else of a new
  // pool entry; 0 when the workspace has no room (6833 reported).
  std::int32_t intern(std::string_view text);
  // MCEMIT with OPCODE and the operands given; returns the workspace index
  // of the opcode cell (0 when nothing could be written).
  std::int32_t emit(std::int32_t opcode, std::initializer_list<std::int32_t> operands = {});

 private:
  // Reading (definition_reader.cc).
  void next();                 // MCDTOK
  void read_token();           // MCDRDT
  bool build_stream(bool first_command);  // MCDSTR; false on failure
  void back_one();             // the current token is read again
  // Declarations (macro_definitions.cc).
  void start();                // MCDINI
  void read_name_and_parameters();  // MCDNAM
  void read_parameter();       // MCDPAR
  void store();                // MCDSTO
  void abandon();              // a recovery frame leaves the definition
  void leave_definition_mode();
  bool check_definition_name();
  // MCFPAR: the keyword parameter or local named NAME; 0 none.
  std::int32_t find_parameter(std::string_view name) const;
  std::int32_t new_block_or_fail(std::int32_t kind, std::int32_t size);
  // Body (body_compiler.cc).
  void compile_body();         // MCCBOD
  void compile_text();         // MCCTXT
  void compile_statement();    // MCCSTM
  std::int32_t text_of_run(std::int32_t first, std::int32_t last);  // MCTRUN
  bool resolve_reference(std::int32_t& cls, std::int32_t& number);  // MCPREF
  std::int32_t new_local(std::string_view name);
  std::int32_t hidden_local();  // MCTEMP
  std::int32_t statement_variable(bool for_loop);
  void compile_if();
  void compile_else();
  void compile_if_end();
  void compile_do();
  void compile_to_loop(std::int32_t variable);
  void compile_in_loop(std::int32_t variable);
  void push_loop(std::int32_t kind, std::int32_t head, std::int32_t branch, std::int32_t variable,
                 std::int32_t hidden);
  void compile_do_end();
  void compile_break();
  void compile_let();
  std::int32_t newest_loop() const;
  void free_control_stack();
  void patch(std::int32_t opcode_cell, std::int32_t operand, std::int32_t value);
  // Expressions (macro_expressions.cc).
  bool compile_expression();   // MCCEXP; true after an error
  void reduce(std::int32_t level, bool& error);  // MCREDU
  std::int32_t classify_token(std::int32_t& index, std::int32_t& cls, std::int32_t& number);  // MCETOK
  bool push_operand(std::int32_t type);
  bool pop_operand(std::int32_t& type);
  void drop_operand();
  std::int32_t operand_count() const;

  std::int32_t cell(std::int32_t block, std::int32_t c) const { return w_.cell(block + c - 1); }
  void set(std::int32_t block, std::int32_t c, std::int32_t v) { w_.set_cell(block + c - 1, v); }
  std::int32_t definition_cell(std::int32_t c) const { return cell(CMNMCD.DEFN, c); }
  void error(std::int32_t number);
  void warning(std::int32_t number);
  bool command_failed() const;

  std::int32_t* raw_;
  Workspace w_;
  std::unordered_map<std::string, std::int32_t> constants_;
  // The command of the current token stream ended with a terminator at the
  // end of its last line.
  bool stream_terminated_ = false;
  // The last command of the body read so far ended with a terminator, in an
  // interactive session.
  bool terminated_ = false;
};

}  // namespace zevo::macro
