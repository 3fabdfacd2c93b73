/* libzevopad.so: the hook of the font dialog, which on this system is the
 * toolkit's own (GTK's font chooser, or the scripted answer headless): it
 * has no messages to filter, so the hook leaves every one to the dialog. */
#ifndef ZEVO_ZEVOPAD_H
#define ZEVO_ZEVOPAD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A message of the font dialog DIALOG; 0: the dialog handles it itself. */
uintptr_t pad_font_hook(intptr_t dialog, uint32_t message, uintptr_t word, intptr_t data);

#ifdef __cplusplus
}
#endif
#endif
