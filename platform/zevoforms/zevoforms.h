/* libzevoforms.so: the dialog library. It keeps per dialog number an item
 * table and a refusal word; every item has a live and a stored value record;
 * hooks read and change the items through the calls below, and the library
 * calls the time-series hook back through forms_exec_rules. It also keeps
 * what the front end last heard of the engine's dates, USE range,
 * periodicity and TSET limit, which the dialogs read instead of the engine.
 * Every value that names a dialog, an item or an event is 32 bits wide. */
#ifndef ZEVO_ZEVOFORMS_H
#define ZEVO_ZEVOFORMS_H

#include <stdint.h>

#include "platform/toolkit/toolkit.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- edit fields and the decimal character (used by the data editor) ---- */
/* Selects characters FIRST to LAST of control ID of DIALOG (the caret after LAST). */
void forms_set_edit_selection(TK_WINDOW dialog, int16_t id, int16_t first, int16_t last);
/* The selection of control ID of DIALOG into FIRST and LAST (0, 0 without one). */
void forms_get_edit_selection(TK_WINDOW dialog, int16_t id, int16_t* first, int16_t* last);
/* The decimal character in effect: '.' until the engine's SET DECIMAL says otherwise. */
char forms_decimal_char(void);
void forms_set_decimal_char(char c);

/* ---- dialog table ---- */
/* Defines dialog DIALOG with COUNT items of the ids IDS (an old definition is
 * dropped). Every item starts enabled, with the live record in force, off,
 * empty, no limit (0) and all variable types allowed. OWNER is the dialog's
 * owner number (0 none). */
void forms_dialog_define(int32_t dialog, const int32_t* ids, int32_t count, int32_t owner);
void forms_dialog_drop(int32_t dialog);
/* The refusal word: a hook sets it to 1 when a check fails; the dialog then
 * stays open and no command is built. */
int16_t forms_refusal(int32_t dialog);
void forms_set_refusal(int32_t dialog, int16_t value);

/* ---- showing a dialog through the toolkit ---- */
/* Opens DIALOG on the screen from the registered toolkit dialog resource
 * LAYOUT (modeless), points its items at the controls of the same ids and
 * shows the records in force; 0 when it cannot be opened. */
TK_WINDOW forms_show(int32_t dialog, const void* layout, int16_t left, int16_t top);
/* Puts the records in force into the controls again (after a hook ran). */
void forms_update_window(int32_t dialog);
/* What a person does to a shown dialog's controls reaches OBSERVER: the
 * item (the control's id) and the toolkit's notice (TK_NOTICE_...); closing
 * the dialog's window is reported as a press of Cancel (item 2). Without an
 * observer the window just closes. */
typedef void (*FORMS_CONTROL_OBSERVER)(int32_t dialog, int32_t item, int16_t notice);
void forms_set_control_observer(FORMS_CONTROL_OBSERVER observer);

/* ---- item calls: (item, four operands, dialog); unknown items do nothing ---- */
void forms_item_enable(int32_t item, int32_t a, int32_t b, int32_t c, int32_t d, int32_t dialog);
void forms_item_disable(int32_t item, int32_t a, int32_t b, int32_t c, int32_t d, int32_t dialog);
void forms_item_focus(int32_t item, int32_t a, int32_t b, int32_t c, int32_t d, int32_t dialog);
/* Checks ITEM and clears the other items from FIRST to LAST (a radio group). */
void forms_item_check(int32_t item, int32_t first, int32_t last, int32_t c, int32_t d, int32_t dialog);
/* The text of the record in force becomes front-end string STRING (0 clears). */
void forms_item_text_id(int32_t item, int32_t string, int32_t b, int32_t c, int32_t d, int32_t dialog);
/* Live record takes the stored one (init) or is emptied (reset); refresh
 * re-reads the live text from the item's window when it has one. */
void forms_item_init(int32_t item, int32_t a, int32_t b, int32_t c, int32_t d, int32_t dialog);
void forms_item_reset(int32_t item, int32_t a, int32_t b, int32_t c, int32_t d, int32_t dialog);
void forms_item_refresh(int32_t item, int32_t a, int32_t b, int32_t c, int32_t d, int32_t dialog);
/* Runs ITEM of the front end's own dialog DIALOG (the data editor asks for
 * the save-data dialog, item 268 of dialog 168, this way); nothing happens
 * while the front end has set no handler. */
typedef void (*FORMS_DIALOG_COMMAND)(int32_t item, int32_t a, int32_t b, int32_t c, int32_t d,
                                     int32_t dialog);
void forms_set_dialog_command(FORMS_DIALOG_COMMAND handler);
void forms_dialog_command(int32_t item, int32_t a, int32_t b, int32_t c, int32_t d, int32_t dialog);
/* Selects entry INDEX of a list (adding to the selection when ADD is 1). */
void forms_list_select(int32_t item, int32_t index, int32_t add, int32_t c, int32_t d, int32_t dialog);
/* Clears a list's selection. */
void forms_list_reset(int32_t item, int32_t a, int32_t b, int32_t c, int32_t d, int32_t dialog);
/* MODE 1 an order field, 2 a span field (the limit becomes 5 characters). */
void forms_list_mode(int32_t item, int32_t mode, int32_t b, int32_t c, int32_t d, int32_t dialog);
/* Choice item ITEM shows entry INDEX of choice list LIST. */
void forms_choice_select(int32_t item, int32_t index, int32_t list, int32_t c, int32_t d, int32_t dialog);
/* The transfer button BUTTON points from SOURCE to TARGET (forward) or back. */
void forms_transfer_forward(int32_t source, int32_t button, int32_t target, int32_t c, int32_t d, int32_t dialog);
void forms_transfer_back(int32_t source, int32_t button, int32_t target, int32_t c, int32_t d, int32_t dialog);
void forms_transfer_state(int32_t item, int32_t button, int32_t state, int32_t c, int32_t d, int32_t dialog);
/* 1 forward, 2 back, 0 not a transfer button. */
int32_t forms_transfer_direction(int32_t dialog, int32_t button);

/* ---- item state for hooks ---- */
int32_t forms_item_index(int32_t dialog, int32_t item); /* negative when absent */
TK_WINDOW forms_item_window(int32_t dialog, int32_t item);
void forms_set_item_window(int32_t dialog, int32_t item, TK_WINDOW window);
/* LIVE 1 chooses the live record, 0 the stored one, -1 the one in force. */
int32_t forms_item_text(int32_t dialog, int32_t item, int32_t live, char* buffer, int32_t size);
void forms_set_item_text(int32_t dialog, int32_t item, int32_t live, const char* text);
int16_t forms_item_checked(int32_t dialog, int32_t item, int32_t live);
void forms_set_item_state(int32_t dialog, int32_t item, int32_t live, int16_t state);
int32_t forms_item_enabled(int32_t dialog, int32_t item, int32_t live);
/* 1 while the live record is in force, 0 for the stored one. */
int32_t forms_item_live(int32_t dialog, int32_t item);
void forms_set_item_live(int32_t dialog, int32_t item, int32_t live);
/* Copies the live record of every item into the stored one (the library's
 * commit before the command is built). */
void forms_commit(int32_t dialog);
int16_t forms_item_limit(int32_t dialog, int32_t item);
void forms_set_item_limit(int32_t dialog, int32_t item, int16_t limit);
uint8_t forms_allowed_types(int32_t dialog, int32_t item);
void forms_set_allowed_types(int32_t dialog, int32_t item, uint8_t types);
int32_t forms_item_shown(int32_t dialog, int32_t item);
void forms_item_show(int32_t dialog, int32_t item, int32_t shown);
int32_t forms_item_has_focus(int32_t dialog, int32_t item);
/* A radio button's selection: 1 when on (live record). */
int32_t forms_list_count(int32_t dialog, int32_t item);
int32_t forms_dialog_owner(int32_t dialog);
TK_WINDOW forms_dialog_state(int32_t dialog);
void forms_set_dialog_window(int32_t dialog, TK_WINDOW window);
int32_t forms_dialog_title(int32_t dialog, char* buffer, int32_t size);
void forms_set_dialog_title(int32_t dialog, const char* title);
int32_t forms_choice_index(int32_t dialog, int32_t item);
int32_t forms_choice_text(int32_t dialog, int32_t item, char* buffer, int32_t size);
void forms_define_choice_list(int32_t list, const char* const* texts, int32_t count);
int32_t forms_option(int32_t option);
void forms_set_option(int32_t option, int32_t value);
int32_t forms_item_width(int32_t dialog, int32_t item);
int32_t forms_text_width(int32_t dialog, const char* text);

/* ---- lists: entries of a list item's record in force ---- */
int32_t forms_slist_count(int32_t dialog, int32_t item, int32_t live);
/* Entry INDEX's text (length answered; -1 past the end) and data word. */
int32_t forms_slist_element(int32_t dialog, int32_t item, int32_t live, int32_t index, char* buffer,
                            int32_t size, int32_t* data);
int32_t forms_slist_find(int32_t dialog, int32_t item, int32_t live, const char* text); /* -1 none */
void forms_slist_add(int32_t dialog, int32_t item, int32_t live, const char* text, int32_t data);
void forms_slist_replace(int32_t dialog, int32_t item, int32_t live, int32_t index, const char* text, int32_t data);
void forms_slist_remove(int32_t dialog, int32_t item, int32_t live, int32_t index);
/* Copies the entries of FROM's record in force into TO's stored record. */
void forms_slist_copy(int32_t dialog, int32_t from, int32_t to);
void forms_slist_dispose(int32_t dialog, int32_t item, int32_t live);
/* Selects the entry of ITEM whose text is TEXT; its index, -1 none. */
int32_t forms_slist_pick(int32_t dialog, int32_t item, const char* text);
/* The selected entries' indexes into INDEXES (at most SIZE); their count. */
int32_t forms_list_selection(int32_t dialog, int32_t item, int32_t* indexes, int32_t size);
void forms_list_done(int32_t item, int32_t old_count, int32_t dialog);
void forms_list_changed(int32_t dialog, int32_t item);
/* Name lists 6 (reserved names) and 7 (names of variables): one name a
 * line, null-terminated, allocated; the caller frees with forms_free_text. */
char* forms_builtin_value(int32_t which, int32_t unused);
void forms_free_text(char* text);
/* A zero-filled text of SIZE bytes from the library's heap (forms_free_text frees it). */
char* forms_alloc_text(int32_t size);
void forms_set_builtin_names(int32_t which, const char* names);

/* ---- entry payloads ---- */
/* A node attached to a data word: free and copy routines and a 14-byte payload. */
typedef struct FormsNode {
  void (*free_payload)(uint8_t* payload);
  void (*copy_payload)(const uint8_t* from, uint8_t* to);
  uint8_t payload[14];
  int16_t size;
} FormsNode;
int32_t forms_new_data(void);
/* A new data word for a copy of DATA's entry: the node's copy routine runs. */
int32_t forms_copy_data(int32_t data);
void forms_link_data(int32_t data, const FormsNode* node);
/* The payload attached to DATA (SIZE must be 14), null when none. */
uint8_t* forms_entry_record(int32_t data, int32_t size);
void forms_free_data(int32_t data);

/* ---- rules and hooks ---- */
typedef int32_t (*FORMS_HOOK)(int32_t dialog, int32_t item, int32_t event);
typedef int32_t (*FORMS_PROCEDURE)(int32_t event, int32_t a, int32_t b, int32_t c, int32_t d,
                                   int32_t dialog, int32_t e);
void forms_set_hooks(FORMS_HOOK hook, FORMS_PROCEDURE procedure);
/* Runs ITEM's rules with EVENT: the hook is called back. */
int32_t forms_exec_rules(int32_t item, int32_t dialog, int32_t event);
int32_t forms_default_proc(int32_t dialog, int32_t event, int32_t a, int32_t b, int32_t c, int32_t d);
int32_t forms_default_proc_dated(int32_t dialog, int32_t event, int32_t a, int32_t b, int32_t c, int32_t d);

/* ---- named text slots ---- */
/* A zero-filled slot of SIZE bytes named NAME; its handle (never 0). */
int32_t forms_slot_alloc(int32_t size, const char* name);
char* forms_slot_text(int32_t slot);
int32_t forms_slot_size(int32_t slot);
void forms_slot_free(int32_t slot);
int32_t forms_slot_count(void); /* slots not freed (tests look for leaks) */

/* ---- what the front end last heard of the engine ---- */
typedef struct FormsDateEntry {
  int32_t variable;    /* variable id */
  int32_t component;   /* 1 CYCLE .. 9 SECOND */
  int32_t periodicity;
} FormsDateEntry;
typedef struct FormsDateTable {
  int32_t count;       /* components + 1 */
  uint8_t defined;     /* the working file has a date definition */
  FormsDateEntry entries[12];
} FormsDateTable;
typedef struct FormsUseEntry {
  double first, last, variable;
} FormsUseEntry;
typedef struct FormsUseRange {
  int32_t count;
  uint8_t has_first, has_last;
  int32_t first_case, last_case;
  uint8_t first_by_date, last_by_date;
  FormsUseEntry entries[12];
} FormsUseRange;
const FormsDateTable* forms_date_table(void);
void forms_set_date_table(const FormsDateTable* table);
const FormsUseRange* forms_use_range(void);
void forms_set_use_range(const FormsUseRange* range);
/* 0 when no periodicity is in effect. */
int32_t forms_periodicity(void);
void forms_set_periodicity(int32_t periodicity);
int32_t forms_limit_word(void);
void forms_set_limit_word(int32_t limit);
double forms_sysmis(void);
void forms_set_sysmis(double value);
int32_t forms_range_variable(void);
void forms_set_range_variable(int32_t id);
int32_t forms_confirm_switch(void);
void forms_set_confirm_switch(int32_t on);
/* A bit per dialog kind; a date notice sets all of them. */
uint32_t forms_date_change_mask(void);
void forms_set_date_change_mask(uint32_t mask);
/* Forgets every dialog, slot, node and notice (tests start clean). */
void forms_reset_all(void);

#ifdef __cplusplus
}
#endif
#endif
