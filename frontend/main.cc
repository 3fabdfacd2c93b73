// zevo: the console front end. Runs a command file, standard input, or an
// interactive session, through the engine's one entry point.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
// readline needs stdio first.
#include <readline/readline.h>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "frontend/console_front_end.h"
#include "frontend/front_end_texts.h"

namespace {

void usage(std::FILE* stream) {
  std::fputs(
      "usage: zevo [-o OPTIONS] [FILE]\n"
      "  Runs the commands of FILE, or of standard input; reads lines interactively\n"
      "  when standard input is a terminal.\n"
      "  -o OPTIONS  start options passed to the engine (for example \"-s512\")\n",
      stream);
}

// A first interrupt becomes an interrupt request the engine polls for, a
// second one before the engine has taken the first a stop request. Only
// when the engine has not taken even the stop does a further one end the
// program at once.
void on_interrupt(int) {
  if (!zevo::frontend::ConsoleFrontEnd::signal_request()) {
    signal(SIGINT, SIG_DFL);
    raise(SIGINT);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string options;
  bool have_options = false;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      options = argv[++i];
      have_options = true;
    } else if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      usage(stdout);
      return 0;
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      usage(stderr);
      return 2;
    } else if (!file) {
      file = argv[i];
    } else {
      usage(stderr);
      return 2;
    }
  }

  std::ifstream command_file;
  std::istream* input = &std::cin;
  if (file) {
    command_file.open(file);
    if (!command_file) {
      std::fprintf(stderr, "zevo: cannot open %s\n", file);
      return 2;
    }
    input = &command_file;
  }
  bool interactive = !file && isatty(STDIN_FILENO);

  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);

  // The interrupt handler is ours alone: readline must not take the
  // signal, and a wait for input must end when a stop is asked for.
  rl_catch_signals = 0;
  zevo::frontend::ConsoleFrontEnd front_end(input, interactive, stdout, stderr);
  front_end.run_session(have_options ? options.c_str() : nullptr,
                        zevo::frontend::kFrontEndVersion, "zevo",
                        zevo::frontend::front_end_texts());
  return front_end.start_failed() ? 1 : 0;
}
