/* libzevolink.so: the channel between the data editor and the engine inside
 * the front end's process. The editor hands command lines to it in requests
 * and data chunks for the engine's reads; the front end takes them out when
 * the engine asks, keeps dictionary 1 from the engine's reports, and owns the
 * settings file, the private temporary directory and the status pane.
 * Integers are 32-bit unless marked; texts are NUL-terminated CP1252. */
#ifndef ZEVO_ZEVOLINK_H
#define ZEVO_ZEVOLINK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- requests of command lines ---- */
/* Opens a request; *STATUS 0 when open (1 when none can be had). Result: the
 * request's handle, 0 when none. */
int32_t link_open_request(int16_t* status);
/* Queues LINE in request HANDLE; the request's identifier (from 1, one per
 * request) goes to *ID. LAST nonzero marks the request's last line: the
 * front end reports the request done once the engine asks for a line after
 * it. 0 taken; 1 no such request; 2 bad argument. */
int32_t link_put_line(int32_t handle, const char* line, int32_t* id, int16_t last);
/* As link_put_line with LAST 1: one line is the whole request. 0 taken, 1
 * refused (the request holds lines already), 2 bad argument. */
int32_t link_submit_line(int32_t handle, const char* line, int32_t* id);
/* Closes the request; nonzero when HANDLE names none. */
int32_t link_close_request(int32_t handle);
/* The hold bracket, nested: while held, no queued line reaches the engine. */
void link_hold_begin(void);
void link_hold_end(void);
/* Queues TEXT (lines separated by LF) as a request of its own; nonzero when
 * accepted. */
int32_t link_submit_command(const char* text);

/* ---- data for the engine's reads ---- */
int32_t link_data_begin(int32_t kind);
/* Queues *BYTES bytes of BUFFER as one chunk of message *TYPE (28). 0 ok; 11
 * the engine takes no more; 2 bad argument; 4 no room. */
int32_t link_put_data(const int32_t* type, const int32_t* flags, const int32_t* bytes,
                      const void* buffer, const int32_t* extra);
int32_t link_data_end(void);
/* Asks the engine to interrupt (its next poll of message TYPE 18 sees it). */
void link_interrupt(int32_t zero, int32_t type);

/* ---- dictionary 1, the working file, from the engine's reports ---- */
/* WHICH 0: variables; 1: variables counted but not yet confirmed (0). */
int32_t link_dict_count(int32_t dict, int32_t which);
int32_t link_find_variable(int32_t dict, const char* name); /* 0: none */
/* The shared record (layout below) of variable NUMBER (from 1), NULL none. */
const uint8_t* link_variable_record(int32_t dict, int32_t number);
int32_t link_variable_width(int32_t dict, int32_t number, int16_t* width);
int32_t link_variable_position(int32_t dict, int32_t number, int32_t* position);
int32_t link_variable_by_id(int32_t dict, int32_t id);
/* Shared record byte offsets. */
enum {
  LINK_REC_NAME = 9, LINK_REC_TYPE = 18, LINK_REC_WIDTH = 19, LINK_REC_POSITION = 21,
  LINK_REC_PRINT = 25, LINK_REC_WRITE = 28, LINK_REC_MISSING_CODE = 31, LINK_REC_MISSING = 32,
  LINK_REC_LABEL = 58, LINK_REC_LABEL_COUNT = 62, LINK_REC_LABEL_POSITION = 66, LINK_REC_SIZE = 70
};

/* ---- settings ($XDG_CONFIG_HOME/zevo/settings, else ~/.config/zevo) ---- */
int16_t link_get_int_setting(int32_t section, int32_t key, int16_t fallback);
int16_t link_set_int_setting(int32_t section, int32_t key, int16_t value);
int32_t link_get_string_setting(int32_t section, int32_t key, char* buffer, int32_t size,
                                const char* fallback);
int32_t link_set_string_setting(int32_t section, int32_t key, const char* value);
int16_t link_get_named_int(int32_t section, const char* name, int16_t fallback);
int32_t link_setting_key_name(int32_t key, char* buffer, int32_t size);

/* ---- directories and the status pane ---- */
/* Copies the directory (at most SIZE - 1 bytes); its full length, which may
 * be larger than SIZE - 1 (then the copy is cut); -1 when there is none. */
int32_t link_program_dir(char* buffer, int32_t size);
int32_t link_temp_dir(char* buffer, int32_t size);
void link_status_text(int32_t pane, const char* text);
void link_status_update(void);

#ifdef __cplusplus
}

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The front end's side of the channel.
namespace zevo::link {

struct QueuedLine {
  std::string text;
  std::int32_t request = 0;  // identifier
  bool last = false;
};
// The next line for the engine, unless the hold is on or none is queued.
bool take_line(QueuedLine& line);
bool held();
bool lines_queued();
// The next data chunk for the engine's read; false when none waits.
bool take_data(std::vector<std::uint8_t>& chunk);
// The engine has read all it wants: later puts answer 11 until the next begin.
void data_refused();
bool take_interrupt();

// Dictionary reports of the engine (message payloads as sent).
void dictionary_void(std::int32_t dict);
void dictionary_record(std::int32_t dict, const std::uint8_t* payload, std::size_t size, bool change);
void dictionary_delete(std::int32_t dict, std::int32_t first, std::int32_t last);
// Where the status pane's text goes (the front end shows it).
void set_status_sink(std::function<void(std::int32_t pane, const std::string& text)> sink);
// The program's directory, set at start; the temporary directory is made on
// first use and removed by remove_temp_dir (and at exit).
void set_program_dir(std::string dir);
void remove_temp_dir();
// Scripted sessions: settings are read from and written to memory only.
void keep_settings_in_memory();
void put_setting(std::int32_t section, const std::string& key, const std::string& value);
// Forgets every request, chunk and variable (tests).
void reset();
// The user's configuration directory of the system ($XDG_CONFIG_HOME/zevo,
// else ~/.config/zevo); empty when neither is set.
std::string config_dir();
// Tests: the next link_open_request finds no request to give.
void fail_next_open_request();

}  // namespace zevo::link
#endif
#endif
