"""Orca, the desktop's screen reader, reading a private desktop (atspi_session.Desktop), and what
it says read back from its debug file.

Orca logs every utterance there as a line "SPEECH OUTPUT: '...'" before it hands it to the speech
server. The server here is a speech-dispatcher of the session's own, on its own socket and
configuration, whose one output module is the silent dummy: nothing is heard and nothing of the
machine's own speech set-up is used. Orca writes its debug file through a buffer; a
customization file in its private settings folder makes that buffer go out at every line, so
that what it said can be read while it runs."""

import os
import re
import shutil
import subprocess
import tempfile
import time

from atspi_session import CannotStart, wait_until

# Orca indents the further lines of a long utterance by as much as the time stamp takes.
_UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S+)? ?\{", re.S)
_CONTINUATION = "\n" + " " * 18

_CUSTOMIZATIONS = """\
import orca.debug
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
"""

# Orca's own command, but for its refusal to start while the same user runs another Orca anywhere
# on the machine: other runs of this test may be reading desktops of their own at the same time.
_LAUNCH = """\
import importlib.machinery, importlib.util, sys
loader = importlib.machinery.SourceFileLoader("orca_command", sys.argv.pop(1))
command = importlib.util.module_from_spec(importlib.util.spec_from_loader("orca_command", loader))
loader.exec_module(command)
command.otherOrcas = lambda: []
sys.exit(command.main())
"""

_SPEECHD_CONF = """\
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "libao"
LogLevel 1
"""


class Orca:
    def __init__(self, desktop):
        self._desktop = desktop
        self._log = None
        self._process = None
        self._server = None

    def start(self):
        """Starts Orca and its speech server, in a folder of their own: settings, debug file and
        all, so that a reader started after another one stopped begins afresh."""
        orca = shutil.which("orca") or "/usr/bin/orca"
        speechd = shutil.which("speech-dispatcher") or "/usr/bin/speech-dispatcher"
        for program in (orca, speechd):
            if not os.access(program, os.X_OK):
                raise CannotStart(f"{os.path.basename(program)} is not installed")
        own = tempfile.mkdtemp(prefix="orca-", dir=self._desktop.folder)
        self._log = os.path.join(own, "orca-debug.out")
        home = os.path.join(own, "home")
        speech = os.path.join(own, "speech-dispatcher")
        prefs = os.path.join(own, "orca")
        for folder in (home, speech, prefs):
            os.mkdir(folder, 0o700)
        with open(os.path.join(speech, "speechd.conf"), "w", encoding="utf-8") as conf:
            conf.write(_SPEECHD_CONF)
        with open(os.path.join(prefs, "orca-customizations.py"), "w", encoding="utf-8") as custom:
            custom.write(_CUSTOMIZATIONS)

        env = dict(self._desktop.env, HOME=home, SPEECHD_ADDRESS="unix_socket:" + os.path.join(speech, "speechd.sock"))
        env.pop("NO_AT_BRIDGE", None)
        socket = os.path.join(speech, "speechd.sock")
        server = self._server = self._desktop.spawn([speechd, "--run-single", "--timeout", "0", "--config-dir", speech,
                                      "--log-dir", speech, "--communication-method", "unix_socket",
                                      "--socket-path", socket],
                                     env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_until(lambda: server.poll() is not None or os.path.exists(socket), 10, "the speech server")
        except AssertionError:
            raise CannotStart("speech-dispatcher did not start")
        if server.poll() is not None:
            raise CannotStart(f"speech-dispatcher ended at its start with code {server.returncode}")
        # Orca's own interpreter, named in its first line.
        with open(orca, encoding="utf-8") as script:
            python = script.readline()[2:].split()[0]
        self._process = self._desktop.spawn([python, "-c", _LAUNCH, orca, "--debug-file=" + self._log, "--user-prefs", prefs,
                                             "--disable", "braille"],
                                            env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            # Its first utterance, whatever its release words it in, says it is reading.
            wait_until(lambda: self._process.poll() is not None or self.said(), 20, "Orca to start")
        except AssertionError:
            raise CannotStart("Orca did not start")
        if self._process.poll() is not None:
            raise CannotStart(f"Orca ended at its start with code {self._process.returncode}")

    def stop(self):
        """Ends Orca, then its speech server."""
        for process in (self._process, self._server):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self._process = self._server = None

    def said(self, since=0):
        """Every utterance so far, from the `since`-th on."""
        try:
            with open(self._log, encoding="utf-8", errors="replace") as log:
                text = log.read()
        except FileNotFoundError:
            return []
        return [m.group(1).replace(_CONTINUATION, "\n") for m in _UTTERANCE.finditer(text)][since:]

    def mark(self):
        return len(self.said())

    def wait_for(self, since, *parts, timeout=10):
        """The utterances since the mark, once they hold the given parts in this order."""
        def heard():
            utterances = self.said(since)
            return utterances if _in_order(" ".join(utterances), parts) else None
        try:
            return wait_until(heard, timeout, f"Orca to say {parts!r}", self._desktop.pump)
        except AssertionError:
            raise AssertionError(f"Orca did not say {parts!r} in order; it said {self.said(since)!r}")

    def idle(self, quiet=0.25, timeout=5):
        """Waits until Orca has written nothing for `quiet` seconds: it has dealt with every event
        so far. A key pressed in the middle of them can leave Orca taking a new window for one
        it already knows, as a player who waits a moment never meets."""
        deadline = time.monotonic() + timeout
        size, changed = -1, time.monotonic()
        while time.monotonic() < deadline:
            self._desktop.pump()
            now = os.path.getsize(self._log) if os.path.exists(self._log) else 0
            if now != size:
                size, changed = now, time.monotonic()
            elif time.monotonic() - changed >= quiet:
                return
            time.sleep(0.02)

    def settle(self, since, quiet=0.3, timeout=5):
        """The utterances since the mark, once Orca has said nothing new for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        count, changed = -1, time.monotonic()
        while time.monotonic() < deadline:
            self._desktop.pump()
            now = len(self.said(since))
            if now != count:
                count, changed = now, time.monotonic()
            elif time.monotonic() - changed >= quiet:
                break
            time.sleep(0.05)
        return self.said(since)


def _in_order(text, parts):
    position = 0
    for part in parts:
        found = text.find(part, position)
        if found < 0:
            return False
        position = found + len(part)
    return True
