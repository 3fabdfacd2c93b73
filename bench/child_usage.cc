// Runs one command for the timed benchmark scripts (bench/many_commands.sh)
// and prints its wall-clock seconds and its peak resident memory in
// kilobytes, as wait4 reports them for that child alone: a small program, so
// that the peak is the command's and not that of a script interpreter whose
// pages a forked child holds until it runs the command.
// Usage: child_usage OUTPUT COMMAND [ARGUMENT...] (OUTPUT takes the
// command's standard output and error); the status is the command's.
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: child_usage OUTPUT COMMAND [ARGUMENT...]\n");
    return 2;
  }
  const int output = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (output < 0) {
    std::perror(argv[1]);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return 2;
  }
  if (child == 0) {
    dup2(output, 1);
    dup2(output, 2);
    close(output);
    execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    _exit(127);
  }
  close(output);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) {
    std::perror("wait4");
    return 2;
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("%.4f %ld\n", elapsed.count(), usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
