// zevo: the console front end. Runs a command file as a batch job, or
// standard input as an attached session (interactively at a terminal),
// through the engine's one entry point.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
// readline needs stdio first.
#include <readline/readline.h>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "frontend/console_front_end.h"
#include "frontend/front_end_texts.h"

namespace {

using zevo::frontend::ConsoleFrontEnd;

void usage(std::FILE* stream) {
  std::fputs(
      "usage: zevo [-o OPTIONS] [FILE]\n"
      "  Runs the commands of FILE as a batch job and writes its listing to\n"
      "  standard output. Without FILE, reads commands from standard input in\n"
      "  an attached session, interactively with line editing at a terminal.\n"
      "  -o OPTIONS  start options passed to the engine (for example \"-s512\";\n"
      "              \"-nw -cjob.zvs\" writes the batch listing to job.lst)\n"
      "  Ctrl-C throws away the line being typed (and a command not yet\n"
      "  finished), interrupts the running command of an attached session\n"
      "  (twice: ends the session) and ends a batch job in order; SIGTERM and\n"
      "  SIGHUP end either. FINISH or end of file ends an attached session.\n"
      "  Lines typed at a terminal are kept in ~/.zevo_history, or in the file\n"
      "  ZEVO_HISTORY names (empty: none kept).\n"
      "  Exit status: 0; 1 when the session could not start, ended on a\n"
      "  catastrophic error or could not write its output; 2 for a bad\n"
      "  argument; 3 when a batch job detected errors; 128 + N when ended by\n"
      "  signal N.\n",
      stream);
}

// The file that keeps the lines typed at the terminal: ZEVO_HISTORY when
// it is set (empty: none), else .zevo_history in the home directory.
std::string history_file() {
  if (const char* named = std::getenv("ZEVO_HISTORY")) return named;
  const char* home = std::getenv("HOME");
  return home && *home ? std::string(home) + "/.zevo_history" : std::string();
}

// Each signal becomes a request the engine polls for (see
// ConsoleFrontEnd::signal_request). Only when the engine has not yet taken
// the stop already asked for does a further signal end the program at once.
void on_signal(int signal) {
  if (!ConsoleFrontEnd::signal_request(signal)) {
    ::signal(signal, SIG_DFL);
    raise(signal);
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

  if (file) {
    if (std::FILE* probe = std::fopen(file, "r")) {
      std::fclose(probe);
    } else {
      std::fprintf(stderr, "zevo: cannot open %s: %s\n", file, std::strerror(errno));
      return 2;
    }
    options = zevo::frontend::batch_options(options, file);
    have_options = true;
  }
  const zevo::frontend::SessionKind kind = zevo::frontend::session_kind(options);
  ConsoleFrontEnd::interrupt_stops = kind.batch;
  const bool interactive = !kind.batch && isatty(STDIN_FILENO);

  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  // A reader that goes away (zevo job.zvs | head) makes writes fail instead
  // of ending the program: the session then ends in order, its scratch
  // files removed.
  ::signal(SIGPIPE, SIG_IGN);

  // The interrupt handler is ours alone: readline must not take the
  // signal, and a wait for input must end when a stop is asked for.
  rl_catch_signals = 0;
  // A batch listing on standard output is the engine's own: the console's
  // text then goes to standard error.
  ConsoleFrontEnd front_end(&std::cin, interactive,
                            kind.listing_to_standard_output ? stderr : stdout, stderr);
  if (interactive) front_end.keep_history(history_file());
  front_end.run_session(have_options ? options.c_str() : nullptr,
                        zevo::frontend::kFrontEndVersion, "zevo",
                        zevo::frontend::front_end_texts());
  if (ConsoleFrontEnd::stop_signal != 0) return 128 + ConsoleFrontEnd::stop_signal;
  if (front_end.session_failed()) return 1;
  return kind.batch && front_end.errors_detected() ? 3 : 0;
}
