"""The program under Orca, the desktop's screen reader: what Orca says when each window opens,
as a player without sight hears it, on a private desktop driven by the keys alone."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import unittest

from atspi_session import SKIP, CannotStart, Desktop, ProgramFolder, RunningProgram, children, wait_until
from orca_reader import Orca

ARGS = None
DESKTOP = None
ORCA = None

ROWS = [("BRUNO", 40), ("ANA", 55), ("CLARA", 36)]
BEST = "  LOS MEJORES JUGADORES"


def keys(*names):
    """Key presses as the keyboard gives them, to the window that has the keyboard."""
    subprocess.run(["xdotool", "key", "--delay", "40", *names], env=DESKTOP.env, check=True)


def key_down(name, up):
    subprocess.run(["xdotool", "keydown" if not up else "keyup", name], env=DESKTOP.env, check=True)


def setting(folder, key):
    with open(os.path.join(folder.path, "VIREL.ini"), encoding="utf-8") as ini:
        return re.search(rf"^{key}=(.*)$", ini.read(), re.M).group(1).strip()


def tell(what, utterances):
    """What Orca said, printed for whoever reads the test's output."""
    print(f"{what}: " + " | ".join(repr(u) for u in utterances), flush=True)


class PadLights:
    """The pads as they light, in order, told by the bus as their description turns "encendido"."""

    def __init__(self):
        Atspi = DESKTOP.Atspi
        self.events = []
        self._listener = Atspi.EventListener.new(self._arrived)
        self._listener.register("object:property-change:accessible-description")
        self._used = 0

    def _arrived(self, event):
        self.events.append((event.source.get_name(), event.source.get_description()))

    def close(self):
        self._listener.deregister("object:property-change:accessible-description")

    def next_round(self, count):
        """The digits of the next `count` pads to light, once the last of them has gone dark."""
        def shown():
            lit = [i for i, (_, description) in enumerate(self.events) if description == "encendido"]
            if len(lit) < self._used + count:
                return None
            last = lit[self._used + count - 1]
            name = self.events[last][0]
            if not any(n == name and d == "" for n, d in self.events[last + 1:]):
                return None
            return [self.events[i][0][0] for i in lit[self._used:self._used + count]]
        digits = wait_until(shown, 10, f"a round of {count} pads", DESKTOP.pump)
        self._used += count
        return digits


class Program(RunningProgram):
    """The real program on the private desktop, its main window active; what Orca says is read
    from the mark taken just before it starts."""

    def __init__(self, rows=()):
        folder = ProgramFolder(DESKTOP.folder, ARGS.program, ARGS.setup, rows)
        self.mark = ORCA.mark()
        super().__init__(DESKTOP, folder)
        self.activate(" VIREL")

    def gone(self, name):
        return lambda: all(c is None or c.get_name() != name for c in children(self.app))

    def close_by(self, key, name):
        """Closes the window of that title by the key; once it has closed, the main window takes
        the keyboard again. The key is let go only then: Qt 6.4's accessibility bridge holds each
        key event until Orca has seen it, and never frees one whose window has gone meanwhile,
        which the sanitizer build reports when the program ends."""
        key_down(key, up=False)
        try:
            wait_until(self.gone(name), 5, f"the window {name!r} to close", DESKTOP.pump)
        finally:
            key_down(key, up=True)
        self.activate(" VIREL")


class Listening(unittest.TestCase):
    """A test that starts the program and hears what Orca says to what it does."""

    def setUp(self):
        # A screen reader of its own for each test, as at the start of a player's session, which
        # no program read before and ended has left anything to. Orca 48, once several programs
        # had come and gone under it, took the confirmation's live text for one of theirs that was
        # gone, and left it out; it keeps what it found gone by a key a new object can be given
        # again, for up to a minute.
        ORCA.stop()
        ORCA.start()

    def start(self, rows=()):
        self.program = Program(rows)
        self.addCleanup(self.program.close)
        return self.program

    def hear(self, what, keys_pressed, *parts, window=None):
        """Presses the keys, and returns what Orca then says, once it holds the parts in order.
        A window of that title that they open takes the keyboard, as a window manager would."""
        ORCA.idle()
        mark = ORCA.mark()
        *first, last = keys_pressed
        if first:
            keys(*first)
        # The last key is let go only once Orca has told the window it opened, as a player's
        # finger does a moment later: Orca takes a window that opens between a key's press and
        # its release for one it knows already, and does not tell it.
        key_down(last, up=False)
        try:
            if window:
                self.program.activate(window)
            ORCA.wait_for(mark, *parts)
        finally:
            key_down(last, up=True)
        said = ORCA.settle(mark)
        tell(what, said)
        return said


class SpokenWindows(Listening):
    """Each window as it opens, by a key or at the start: a few seconds each."""

    def test_best_players_about_box_and_farewell_are_read_whole(self):
        program = self.start(ROWS)
        phone, email = setting(program.folder, "SupportPhone"), setting(program.folder, "ContactEmail")
        tell("main window", ORCA.wait_for(program.mark, " VIREL"))

        self.hear("best players with rows", ["F3"], BEST, "ANA 55", "BRUNO 40", "CLARA 36", window=BEST)
        program.close_by("Escape", BEST)

        self.hear("about box", ["ctrl+a"], " KADRIM", "QUENDRIX Version 1.0.0", "Juego de memoria", "MARVENT",
                  "Sugerencias y comentarios :", email, window=" KADRIM")
        program.close_by("Escape", " KADRIM")

        said = self.hear("farewell", ["ctrl+x"], "GRACIAS POR USAR ESTE JUEGO", "CONSULTAS Y SUGERENCIAS :", phone,
                         "e-mail :", email, window="GRACIAS POR USAR ESTE JUEGO")
        # One line for the speech: a line break in the middle of an utterance is where speech stops.
        self.assertTrue(all("\n" not in u and "\r" not in u for u in said), said)
        # OK ends the program at the press; its release comes after (see close_by).
        key_down("Return", up=False)
        try:
            self.assertEqual(program.process.wait(5), 0)
        finally:
            key_down("Return", up=True)

    def test_empty_list_and_missing_database_are_told(self):
        program = self.start()
        phone = setting(program.folder, "SupportPhone")
        self.hear("menu", ["F10"], "JUGAR")
        keys("Escape")
        self.hear("best players, empty", ["F3"], BEST, "La lista está vacía.", window=BEST)
        program.close_by("Escape", BEST)

        os.remove(os.path.join(program.folder.path, "VIREL.mdb"))
        self.hear("missing database", ["F3"], "FALTA BASE DE DATOS", "NO PUEDO MOSTRAR LOS MEJORES ...",
                  "LLAME AL " + phone, window="FALTA BASE DE DATOS")
        program.close_by("Return", "FALTA BASE DE DATOS")
        wait_until(program.gone(BEST), 5, "the list to close by itself", DESKTOP.pump)

    def test_a_wrong_press_is_told_by_the_score_box(self):
        lights = PadLights()
        self.addCleanup(lights.close)
        self.start()
        keys("F2")
        lit = lights.next_round(1)[0]
        wrong = next(d for d in "1234" if d != lit)
        self.hear("score box", [wrong], "JUEGO TERMINADO", "TU PUNTAJE ES DE 0", window="JUEGO TERMINADO")

    def test_name_entry_and_its_confirmation(self):
        """The name entry as a game above 30 points opens it, started on its own."""
        folder = ProgramFolder(DESKTOP.folder, ARGS.program, ARGS.setup)
        mark = ORCA.mark()
        self.program = RunningProgram(DESKTOP, folder, [ARGS.name_entry, folder.path, "31"])
        self.addCleanup(self.program.close)
        self.program.activate("BUEN PUNTAJE")
        tell("name entry", ORCA.wait_for(mark, "BUEN PUNTAJE", "Ingresa tu Nombre", "31"))
        keys("D", "A", "N", "A")
        self.hear("confirmation", ["Return"], "BUEN JUGADOR", "NOMBRE REGISTRADO !", window="BUEN JUGADOR")
        key_down("Return", up=False)
        try:
            self.assertEqual(self.program.process.wait(5), 0)
        finally:
            key_down("Return", up=True)


class WholeGame(Listening):
    """A whole game by keys, in real time: half a minute or more."""

    def test_a_game_by_keys_above_30_points_through_the_name_entry(self):
        lights = PadLights()
        self.addCleanup(lights.close)
        program = self.start()
        keys("F2")
        # Seven whole rounds make 28 points; three more right and a wrong one end the game at 31.
        for count in range(1, 8):
            keys(*lights.next_round(count))
        eighth = lights.next_round(8)
        wrong = next(d for d in "1234" if d != eighth[3])
        self.hear("score box", [*eighth[:3], wrong], "JUEGO TERMINADO", "TU PUNTAJE ES DE 31", window="JUEGO TERMINADO")
        self.hear("name entry", ["Return"], "BUEN PUNTAJE", "Ingresa tu Nombre", "31", window="BUEN PUNTAJE")
        keys("D", "A", "N", "A")
        self.hear("confirmation", ["Return"], "BUEN JUGADOR", "NOMBRE REGISTRADO !", window="BUEN JUGADOR")
        keys("Return")
        wait_until(lambda: len(children(program.app)) == 1, 5, "the windows to close", DESKTOP.pump)
        program.activate(" VIREL")
        self.hear("best players after the game", ["F3"], BEST, "DANA 31", window=BEST)


def main():
    global ARGS, DESKTOP, ORCA
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--setup", required=True)
    parser.add_argument("--name-entry", required=True)
    ARGS, rest = parser.parse_known_args()
    under_ci = os.environ.get("CI") == "true"
    DESKTOP = Desktop()
    try:
        try:
            DESKTOP.start()
            # A key held down while Orca speaks stays one key press.
            if not shutil.which("xkbset"):
                raise CannotStart("xkbset is not installed")
            subprocess.run(["xkbset", "-repeatkeys"], env=DESKTOP.env, check=True)
            ORCA = Orca(DESKTOP)
            ORCA.start()
        except CannotStart as why:
            if under_ci:
                print(f"FAIL: Orca cannot read the program here: {why}")
                return 1
            print(f"SKIP: Orca cannot read the program here: {why}")
            return SKIP
        result = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2).result
        return 0 if result.wasSuccessful() else 1
    finally:
        DESKTOP.close()


if __name__ == "__main__":
    sys.exit(main())
