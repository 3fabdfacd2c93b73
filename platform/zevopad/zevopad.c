/* The font dialog's hook; see zevopad.h. */
#include "platform/zevopad/zevopad.h"

uintptr_t pad_font_hook(intptr_t dialog, uint32_t message, uintptr_t word, intptr_t data) {
  (void)dialog;
  (void)message;
  (void)word;
  (void)data;
  return 0;
}
