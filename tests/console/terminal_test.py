#!/usr/bin/env python3
# zevo at a terminal, as a user meets it: each session runs on a
# pseudo-terminal of its own, with keys typed into it and the screen read
# back. Ctrl-C at every prompt throws away the line typed (and a command not
# finished) and prompts again at once; only FINISH or end of file ends the
# session; the lines typed are kept in the history file between sessions.
# Usage: terminal_test.py ZEVO
import os
import pty
import re
import select
import signal
import sys
import tempfile
import time

ZEVO = os.path.abspath(sys.argv[1])
WORK = tempfile.mkdtemp(prefix="zevo-terminal-")
failures = []


class Session:
    """One zevo at a terminal: keys in, screen text out."""

    def __init__(self, history=""):
        env = dict(os.environ)
        env["ZEVOTMP"] = WORK
        env["HOME"] = WORK
        env["TERM"] = "dumb"
        if history is None:
            env.pop("ZEVO_HISTORY", None)
        else:
            env["ZEVO_HISTORY"] = history
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(WORK)
            os.execve(ZEVO, [ZEVO], env)
        self.screen = ""
        self.seen = 0  # what expect() has matched so far
        self.status = None

    def read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 4096)
        except OSError:
            data = b""
        if not data:
            return False
        self.screen += data.decode("utf-8", "replace").replace("\r", "")
        return True

    def expect(self, pattern, timeout=20):
        """Waits for PATTERN after what was matched before; returns the text
        up to its end, or None."""
        deadline = time.time() + timeout
        while True:
            match = re.compile(pattern).search(self.screen, self.seen)
            if match:
                text = self.screen[self.seen:match.end()]
                self.seen = match.end()
                return text
            left = deadline - time.time()
            if left <= 0 or not self.read(left) and self.ended():
                return None

    def ended(self):
        if self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid != 0:
                self.status = os.waitstatus_to_exitcode(status)
        return self.status is not None

    def type(self, keys):
        os.write(self.fd, keys.encode())

    def line(self, text):
        self.type(text + "\r")

    def wait(self, timeout=20):
        deadline = time.time() + timeout
        while not self.ended() and time.time() < deadline:
            self.read(0.1)
        if not self.ended():
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
            self.status = "killed"
        return self.status


def check(what, condition, session=None):
    if not condition:
        failures.append(what)
        print("FAIL:", what)
        if session is not None:
            print("--- screen ---\n" + session.screen + "\n--------------")


PROMPT = r"ZEVO> $"


def start(history=""):
    session = Session(history)
    check("the session starts", session.expect(PROMPT) is not None, session)
    return session


def run(session, line, pattern=PROMPT):
    session.line(line)
    return session.expect(pattern)


def interrupt(session, what):
    """Ctrl-C: "Interrupted.." and a fresh command prompt at once, nothing
    more typed."""
    session.type("\x03")
    text = session.expect(r"Interrupted\.\.\s*\nZEVO> $", timeout=10)
    check(what + ": Ctrl-C gives Interrupted and a fresh prompt at once", text is not None, session)
    return text or ""


def with_data(session):
    for line in ["DATA LIST / X 1.", "BEGIN DATA.", "1", "2", "END DATA."]:
        session.line(line)
        session.expect(r"(ZEVO|DATA)> $")


# Ctrl-C at each kind of prompt. Each case types its lines, ends at a
# prompt with some text typed and no Enter, and after Ctrl-C runs a check
# command whose output shows that nothing of the abandoned command ran or
# reached the engine.
CASES = [
    # what, the lines typed before (each with Enter), the text left typed,
    # the check command, what its output must show, what it must not
    ("a partial line at the command prompt", [], "COMPUTE X = ",
     "SHOW WIDTH.", r"WIDTH = 80", r"Error"),
    ("a command not finished at CONTINUE>", ["COMPUTE Y ="], "",
     "SHOW WIDTH.", r"WIDTH = 80", r"Error"),
    ("a continuation line typed at CONTINUE>", ["COMPUTE Y ="], "3",
     "DISPLAY VARIABLES.", r"X +1", r"\nY "),
    ("a procedure not finished: it does not run", ["SAVE OUTFILE='kept.sav'"], "",
     "DISPLAY VARIABLES.", r"X +1", r"lost|Error"),
    ("a definition at DEFINE>", ["DEFINE !m ()."], "ab",
     "DISPLAY MACROS.", r"no defined macros", r"Error"),
    ("a definition's command at CONTINUE>", ["DEFINE !m ().", "abc"], "def",
     "DISPLAY MACROS.", r"no defined macros", r"Error"),
    ("a comment not finished", ["* a comment"], "goes on",
     "SHOW WIDTH.", r"WIDTH = 80", r"Error"),
    ("in-line data at DATA>: those typed are kept", ["DATA LIST / Z 1.", "BEGIN DATA.", "7"], "8",
     "DUMP.", r"Z +7", r"Z +8|Error"),
]

for what, before, typed, probe, shows, never in CASES:
    session = start()
    with_data(session)
    for line in before:
        session.line(line)
        session.expect(r"(CONTINUE|DEFINE|DATA|ZEVO)> $")
    session.type(typed)
    time.sleep(0.3)  # as a user stops typing before Ctrl-C
    interrupt(session, what)
    output = run(session, probe) or ""
    check(what + ": " + probe + " shows " + shows, re.search(shows, output), session)
    check(what + ": " + probe + " shows no " + never, not re.search(never, output), session)
    check(what + ": no file of the abandoned command", not os.path.exists(os.path.join(WORK, "kept.sav")))
    session.line("FINISH.")
    check(what + ": FINISH ends the session with status 0", session.wait() == 0, session)

# Ctrl-C again and again at the prompt never ends the session, and the
# working file stays: the cases typed before are there.
session = start()
with_data(session)
for i in range(4):
    interrupt(session, "Ctrl-C number %d at the prompt" % (i + 1))
output = run(session, "DUMP.") or ""
check("the working file outlives Ctrl-C at the prompt", re.search(r"X +2", output), session)
session.type("\x04")
check("end of file (Ctrl-D) ends the session with status 0", session.wait() == 0, session)

# FINISH typed, abbreviated or in lower case, ends the session in order;
# typed inside a definition it is the definition's (it ends it alone).
for finish in ["FINISH.", "finish", "Fin."]:
    session = start()
    with_data(session)
    session.line(finish)
    text = session.expect(r"End of job:[^\n]*\n")
    check("%s ends the session with its end-of-job line" % finish, text is not None, session)
    check("%s: no warning 41" % finish, "# 41" not in session.screen, session)
    check("%s: status 0" % finish, session.wait() == 0, session)
session = start()
run(session, "DEFINE !m ().", r"DEFINE> $")
run(session, "FINISH.")
check("FINISH inside a definition ends the definition alone", "6806" in session.screen, session)
check("and the session goes on", not session.ended(), session)
session.line("FINISH.")
check("FINISH after it ends the session", session.wait() == 0, session)

# The history file: the lines typed in one session are there in the next
# (the up arrow brings the last one back); ZEVO_HISTORY names the file, an
# empty one keeps none, and without it the file is in the home directory.
history = os.path.join(WORK, "typed.history")
session = start(history)
run(session, "SHOW WIDTH.")
session.line("FINISH.")
session.wait()
check("the history file holds the lines typed",
      os.path.exists(history) and "SHOW WIDTH." in open(history).read())
session = start(history)
session.type("\x1b[A")
session.expect(r"FINISH\.$")
session.type("\x1b[A")
session.expect(r"SHOW WIDTH\.$")
session.type("\r")
check("the up arrow brings back the line of the session before",
      session.expect(r"WIDTH = 80[\s\S]*ZEVO> $") is not None, session)
session.line("FINISH.")
session.wait()
session = start("")
run(session, "SHOW LENGTH.")
session.line("FINISH.")
session.wait()
check("an empty ZEVO_HISTORY keeps no history file",
      not os.path.exists(os.path.join(WORK, ".zevo_history"))
      and "SHOW LENGTH" not in open(history).read())
session = start(None)
run(session, "SHOW LENGTH.")
session.line("FINISH.")
session.wait()
home_history = os.path.join(WORK, ".zevo_history")
check("without ZEVO_HISTORY the history is kept in the home directory",
      os.path.exists(home_history) and "SHOW LENGTH." in open(home_history).read())

leftover = [name for name in os.listdir(WORK) if name.startswith("zevo") and os.path.isdir(os.path.join(WORK, name))]
check("no session left its scratch directory", not leftover)
for name in os.listdir(WORK):
    path = os.path.join(WORK, name)
    if os.path.isfile(path):
        os.remove(path)
os.rmdir(WORK) if not os.listdir(WORK) else None

if failures:
    print("%d failures" % len(failures))
    sys.exit(1)
print("every terminal session behaved as expected")
