/* What the C front end of c_front_end.c offers the procedure library that
 * runs inside its session: checks, the message numbers shown, the finished
 * cases and the console transcript. */
#ifndef C_FRONT_END_LIBRARY_H
#define C_FRONT_END_LIBRARY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void ctest_check(int ok, const char *what);
int ctest_take_messages(int32_t *numbers, int max);
void ctest_case_done(int number);
const char *ctest_take_transcript(void);

#ifdef __cplusplus
}
#endif

#endif
