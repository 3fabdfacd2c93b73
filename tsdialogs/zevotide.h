/* libzevotide.so: the time-series dialogs. The dialog library enters them
 * only through the three routines below; the date-field machinery that the
 * library's own dialogs share is exported beside them. Every argument is a
 * 32-bit value; a dialog number, item or event whose high 16 bits are not 0
 * (the start event -1 of the hook aside) is not handled. */
#ifndef ZEVO_ZEVOTIDE_H
#define ZEVO_ZEVOTIDE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A row of a date-field table: the label item and the field item. */
typedef struct TideDateField {
  int16_t label;
  int32_t field;
} TideDateField;

/* The procedure entry: EVENT 0 starts DIALOG, other events name its action
 * (1 OK, 6 Paste). Answers 1 when DIALOG is one this library serves, else 0;
 * the handler's own result is not passed on. */
int32_t _BTEMPRAPROCEDURE(int32_t event, int32_t a, int32_t b, int32_t c, int32_t d, int32_t dialog,
                          int32_t e);
/* The item hook: ITEM of DIALOG changed with EVENT (-1 the dialog's start).
 * Answers the handler's result (1 handled), 0 for a dialog not served. */
int32_t _BTEMPRAHOOK(int32_t dialog, int32_t item, int32_t event);
/* The command text a dialog builds itself: for NUMBER 30 the sequence
 * chart's, a text the caller frees with forms_free_text; null otherwise. */
char* _SZTEMPRACUSTOMSYNTAX(int32_t number);

/* Fills the 7 in-effect ids of DIALOG (component id - 1, 9 a case number,
 * -1 unused) and the used rows' labels of TABLE; answers 1 when the
 * dialog's date change bit was set (it is cleared and the dialog reset). */
int32_t _BREADDATEIDS(int32_t dialog, int32_t* ids, const TideDateField* table);
/* Shows the periodicity in ITEM and runs CONTROL's rules with event 4 (a
 * periodicity in effect) or 5 (none); answers its low 16 bits. */
int32_t _EXECPERIODBEHRULES(int32_t item, int32_t control, int32_t dialog);
/* Fills the texts of the estimation period (the USE range) into FIRST and LAST. */
void _VFILLESTIMATIONPERIOD(int32_t first, int32_t last, int32_t dialog);

extern TideDateField _SEASDATEFIELDS[7];
extern TideDateField _AREGDATEFIELDS[7];
extern TideDateField _ARIMDATEFIELDS[7];
extern TideDateField _EXSMDATEFIELDS[7];
extern int32_t _SEASINEFFECTDATEID[7];
extern int32_t _AREGINEFFECTDATEID[7];
extern int32_t _ARIMINEFFECTDATEID[7];
extern int32_t _EXSMINEFFECTDATEID[7];

#ifdef __cplusplus
}
#endif
#endif
