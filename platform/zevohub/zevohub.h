/* libzevohub.so: the front end's manager services for the data editor and
 * the dialogs: boxes and questions by front-end string number, the close
 * query, help, the clipboard's text, system colours, strings by number,
 * CP1252 case folding and single-byte character steps, file existence. */
#ifndef ZEVO_ZEVOHUB_H
#define ZEVO_ZEVOHUB_H

#include <stdint.h>

#include "platform/toolkit/toolkit.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Front-end string NUMBER into BUFFER (at most SIZE - 1 bytes); the length
 * copied, 0 when the string does not exist (BUFFER is then empty). */
int32_t hub_load_string(int32_t number, char* buffer, int32_t size);
/* A plain message box of string NUMBER. */
void hub_message(int32_t number, int16_t style, int16_t flags);
/* A yes/no question of string NUMBER: 0 yes, 1 no. */
int16_t hub_yes_no(int32_t number, int16_t style, int16_t flags);
/* A question of string NUMBER answered 6 (yes) or 7 (no). */
int16_t hub_message_box(int32_t number, int16_t style, int16_t flags);
int16_t hub_confirm_box(int32_t number, int16_t style, int16_t flags);
/* Asks whether to save before the window closes: 0 save, 1 keep the window
 * open, 2 close without saving. The text names the window's title. */
int16_t hub_close_query(TK_WINDOW window, int16_t kind, int16_t a, int16_t b);
/* Help on TOPIC: a note naming it. */
void hub_help(int32_t topic);
/* System colour INDEX (2, 5, 8, 15, 18) as a toolkit colour; others black. */
TK_COLOR hub_system_color(int32_t index);
/* CP1252 case folding and character steps (one byte a character). */
int hub_to_upper(int c);
int hub_to_lower(int c);
const char* hub_next_char(const char* text);
const char* hub_prev_char(const char* start, const char* at);
int hub_file_exists(const char* path);
/* Case folding of one character for name comparisons (CP1252 upper case). */
int hub_fold_char(int c);
/* A label cleaned in place: trimmed, single blanks between words. */
void hub_clean_label(char* text);
/* A command text finished in place: trailing blanks dropped. */
void hub_finish_text(char* text);
/* Copies COUNT bytes (any size; the blocks may overlap). */
void hub_huge_copy(void* to, const void* from, int64_t count);
/* Checks CHOSEN and unchecks the other radio buttons of GROUP. */
void hub_radio_group(TK_WINDOW chosen, const TK_WINDOW* group, int16_t count);
/* The clipboard's text (CP1252): put; get copies at most SIZE - 1 bytes and
 * answers the whole length, -1 when the clipboard holds no text. */
int hub_clipboard_put_text(const char* text);
int32_t hub_clipboard_get_text(char* buffer, int32_t size);

/* Sees every box the hub shows: KIND "message", "question", "yesno" or
 * "close", the string NUMBER, the text and the answer given. */
typedef void (*HUB_BOX_OBSERVER)(const char* kind, int32_t number, const char* text, int answer);
void hub_set_box_observer(HUB_BOX_OBSERVER observer);
/* True while a hub box is showing (its toolkit box is the hub's). */
int hub_box_showing(void);

#ifdef __cplusplus
}
#endif
#endif
