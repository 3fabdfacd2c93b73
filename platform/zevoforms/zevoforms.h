/* libzevoforms.so: the dialog-library services the data editor uses: an
 * edit control's selection and the decimal character in effect. */
#ifndef ZEVO_ZEVOFORMS_H
#define ZEVO_ZEVOFORMS_H

#include <stdint.h>

#include "platform/toolkit/toolkit.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Selects characters FIRST to LAST of control ID of DIALOG (the caret after LAST). */
void forms_set_edit_selection(TK_WINDOW dialog, int16_t id, int16_t first, int16_t last);
/* The decimal character in effect: '.' until the engine's SET DECIMAL says otherwise. */
char forms_decimal_char(void);
void forms_set_decimal_char(char c);

#ifdef __cplusplus
}
#endif
#endif
