/* A fault injector for the console tests, preloaded into zevo: fclose of a
 * stream whose file's path contains ZEVO_FAIL_CLOSE closes the file and then
 * reports an I/O error, as a disk that fails at the last write does. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int fclose(FILE* stream) {
  static int (*next_fclose)(FILE*);
  if (!next_fclose) next_fclose = (int (*)(FILE*))dlsym(RTLD_NEXT, "fclose");
  const char* wanted = getenv("ZEVO_FAIL_CLOSE");
  char path[4096] = "";
  const int fd = stream ? fileno(stream) : -1;
  if (wanted && *wanted && fd >= 0) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    path[n > 0 ? n : 0] = '\0';
  }
  const int rc = next_fclose(stream);
  if (wanted && *wanted && strstr(path, wanted)) {
    errno = EIO;
    return EOF;
  }
  return rc;
}
