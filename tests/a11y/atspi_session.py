"""A private desktop for the accessibility tests: its own X display (Xvfb), its own D-Bus session
bus and the accessibility bus on it (at-spi-bus-launcher, which starts at-spi2-registryd), so that
nothing of the machine's own desktop is read or disturbed. Programs started here register on that
bus as they would under a screen reader, and the tree they show is read through libatspi.

Everything started here runs in one process group of its own, ended as a whole when the session
closes."""

import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

# The exit code that CTest reads as "skipped".
SKIP = 77


class CannotStart(Exception):
    """The private display or the accessibility bus could not be brought up here."""


def _which(name, *extra_dirs):
    path = os.pathsep.join([*extra_dirs, os.environ.get("PATH", "")])
    found = shutil.which(name, path=path)
    if not found:
        raise CannotStart(f"{name} is not installed")
    return found


def wait_until(predicate, timeout, what, pump=None):
    """Polls predicate (pumping events meanwhile) until it returns something true; raises
    AssertionError naming `what` when it has not within `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        if pump:
            pump()
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.005)


class Desktop:
    def __init__(self):
        self._folder = tempfile.TemporaryDirectory(prefix="virel-a11y-")
        self.folder = self._folder.name
        self._processes = []
        self._group = None
        self.env = {}

    # -- starting ---------------------------------------------------------------------------

    def spawn(self, argv, env, **kwargs):
        if self._group is None:
            process = subprocess.Popen(argv, env=env, process_group=0, **kwargs)
            self._group = process.pid
        else:
            process = subprocess.Popen(argv, env=env, process_group=self._group, **kwargs)
        self._processes.append(process)
        return process

    def start(self):
        xvfb = _which("Xvfb")
        dbus = _which("dbus-daemon")
        launcher = _which("at-spi-bus-launcher", "/usr/libexec", "/usr/lib/at-spi2-core")
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)

        base = {key: value for key, value in os.environ.items()
                if key not in ("AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY",
                               "WAYLAND_DISPLAY", "XAUTHORITY")}
        base.update(XDG_RUNTIME_DIR=runtime,
                    XDG_CONFIG_HOME=os.path.join(self.folder, "config"),
                    XDG_CACHE_HOME=os.path.join(self.folder, "cache"),
                    XDG_DATA_HOME=os.path.join(self.folder, "data"),
                    GSETTINGS_BACKEND="memory",
                    NO_AT_BRIDGE="1")  # only the program under test joins the bus

        read_end, write_end = os.pipe()
        self.spawn([xvfb, "-displayfd", str(write_end), "-screen", "0", "800x600x24",
                     "-nolisten", "tcp", "-noreset"],
                    base, pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        display = self._read_line(read_end, 10, "the private display")
        os.close(read_end)
        base["DISPLAY"] = ":" + display

        bus = self.spawn([dbus, "--session", "--nofork", "--print-address=1",
                           "--address=unix:dir=" + runtime],
                          base, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        base["DBUS_SESSION_BUS_ADDRESS"] = self._read_line(bus.stdout.fileno(), 10, "the session bus")
        bus.stdout.close()

        self.spawn([launcher, "--launch-immediately"], base,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env = base
        self._connect()

    @staticmethod
    def _read_line(fd, timeout, what):
        deadline = time.monotonic() + timeout
        data = b""
        while b"\n" not in data:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise CannotStart(f"{what} did not start")
            ready, _, _ = select.select([fd], [], [], remaining)
            if ready:
                chunk = os.read(fd, 4096)
                if not chunk:
                    raise CannotStart(f"{what} did not start")
                data += chunk
        return data.split(b"\n", 1)[0].decode().strip()

    def _connect(self):
        # libatspi finds the bus through the environment when it starts: point it at ours.
        for key in ("AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY"):
            os.environ.pop(key, None)
        os.environ.update({k: self.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        try:
            import gi
            gi.require_version("Atspi", "2.0")
            from gi.repository import Atspi, GLib
        except (ImportError, ValueError) as error:
            raise CannotStart(f"the AT-SPI bindings are missing ({error})")
        self.Atspi = Atspi
        self.GLib = GLib
        if Atspi.init() not in (0, 1):
            raise CannotStart("libatspi could not start")
        try:
            wait_until(lambda: Atspi.get_desktop(0).get_role() == Atspi.Role.DESKTOP_FRAME, 5, "the registry")
        except (AssertionError, GLib.Error) as error:
            raise CannotStart(f"the accessibility registry does not answer ({error})")

    # -- running ------------------------------------------------------------------------------

    def pump(self):
        """Delivers the events that have arrived."""
        context = self.GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def run(self, argv):
        """Starts a program on the private desktop, registered on the accessibility bus as it
        would be under a screen reader, and returns the process."""
        env = dict(self.env)
        env.pop("NO_AT_BRIDGE")
        # Qt joins the accessibility bus only when it finds it through the session bus itself.
        env.pop("AT_SPI_BUS_ADDRESS", None)
        env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   SDL_AUDIODRIVER="dummy")
        return self.spawn(argv, env, stdout=subprocess.DEVNULL)

    def application(self, process, timeout=10):
        """The accessible application of a program this session started."""
        def find():
            if process.poll() is not None:
                raise AssertionError(f"the program ended with code {process.returncode}")
            desktop = self.Atspi.get_desktop(0)
            for index in range(desktop.get_child_count()):
                app = desktop.get_child_at_index(index)
                try:
                    if app is not None and app.get_process_id() == process.pid:
                        return app
                except self.GLib.Error:
                    continue
            return None
        return wait_until(find, timeout, "the program on the accessibility bus", self.pump)

    def close(self):
        for process in reversed(self._processes):
            if process.poll() is None:
                process.terminate()
        if self._group is not None:
            try:
                os.killpg(self._group, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for process in self._processes:
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        if self._group is not None:
            try:
                os.killpg(self._group, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self._folder.cleanup()


def children(node):
    """A node's accessible children as the bus lists them; one that is going may be None."""
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def top_window(desktop, app, title):
    """The application's top-level window of that title, once it is showing."""
    def showing():
        return next((c for c in children(app) if c is not None and c.get_name() == title), None)
    return wait_until(showing, 5, f"the window {title!r}", desktop.pump)


class RunningProgram:
    """The real program started from a program folder of its own on the private desktop, or
    another command given for it that shows one of its windows on its own."""

    def __init__(self, desktop, folder, argv=None):
        self.desktop = desktop
        self.folder = folder
        self.process = desktop.run(argv or [folder.program])
        self.app = desktop.application(self.process)

    def activate(self, title):
        """As a window manager would: the window of that title, once it is there, takes the
        keyboard. Returns the window."""
        Atspi = self.desktop.Atspi
        window = top_window(self.desktop, self.app, title)
        Atspi.Component.grab_focus(window)
        wait_until(lambda: window.get_state_set().contains(Atspi.StateType.ACTIVE), 5,
                   f"the window {title!r} to be active", self.desktop.pump)
        return window

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(5)


class ProgramFolder:
    """A program folder of its own: the program, its cues, settings and a score database made by
    the build's own setup tool, with the given rows stored through the engine's command-line tool."""

    def __init__(self, root, program, setup, rows=()):
        self.path = tempfile.mkdtemp(prefix="program-", dir=root)
        source = os.path.dirname(program)
        for name in ("A1.wav", "A2.wav", "A3.wav", "A4.wav", "APLAUSO.wav"):
            if os.path.exists(os.path.join(source, name)):
                shutil.copy2(os.path.join(source, name), self.path)
        # The program reads its folder from where it runs: a copy, not a link.
        self.program = shutil.copy2(program, self.path)
        subprocess.run([setup, self.path], check=True, stdout=subprocess.DEVNULL)
        if rows:
            self._store(rows)

    def password(self):
        with open(os.path.join(self.path, "VIREL.ini"), encoding="utf-8") as ini:
            match = re.search(r"^DatabasePassword=(\w+)$", ini.read(), re.M)
        return match.group(1)

    def _store(self, rows):
        script = [f"PRAGMA key='{self.password()}';", "PRAGMA cipher_compatibility = 3;"]
        for name, points in rows:
            script.append("INSERT INTO NOMBRE (JUGADOR, PUNTOS) VALUES ('%s', %d);"
                          % (name.replace("'", "''"), points))
        subprocess.run(["sqlcipher", "-batch", "-bail", os.path.join(self.path, "VIREL.mdb")],
                       input="\n".join(script) + "\n", text=True, check=True,
                       stdout=subprocess.DEVNULL)
