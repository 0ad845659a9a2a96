"""The program as a screen reader meets it: its windows read through AT-SPI on a private desktop,
driven by the keys and actions that a player without sight would use."""

import argparse
import os
import sys
import unittest

from atspi_session import SKIP, CannotStart, Desktop, ProgramFolder, RunningProgram, children, top_window, wait_until

ARGS = None
DESKTOP = None
Atspi = None  # the bindings, once the session's bus is up

# X key symbols.
F2 = 0xFFBF
F3 = 0xFFC0
ESCAPE = 0xFF1B
LETTER_X = 0x78

PADS = ["1 rojo", "2 amarillo", "3 azul", "4 verde"]

ROWS = [("BRUNO", 40), ("ANA", 55), ("CLARA", 36)]


def descendants(node):
    for child in children(node):
        if child is not None:
            yield child
            yield from descendants(child)


def find_all(root, role, name=None):
    """The descendants of that role, told by its Atspi.Role value: the role's name as a release
    spells it is not the same everywhere (a push button is a "button" on Debian 13)."""
    Role = Atspi.Role
    return [node for node in descendants(root)
            if node.get_role() == getattr(Role, role) and (name is None or node.get_name() == name)]


def find(root, role, name=None):
    found = find_all(root, role, name)
    if len(found) != 1:
        raise AssertionError(f"expected one {role} {name!r}, found {len(found)}")
    return found[0]


def window(app, name):
    return top_window(DESKTOP, app, name)


def press_key(keysym):
    Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)


def gone(app, name):
    return lambda: all(child is None or child.get_name() != name for child in children(app))


class Events:
    """The events of the given kinds that the bus delivers, each with its source's name and
    description and value as they were when it arrived."""

    def __init__(self, *kinds):
        self.seen = []
        self._listener = Atspi.EventListener.new(self._arrived)
        self._kinds = kinds
        for kind in kinds:
            self._listener.register(kind)

    def _arrived(self, event):
        source = event.source
        source.clear_cache()
        value = Atspi.Value.get_current_value(source) if "Value" in source.get_interfaces() else None
        self.seen.append((event.type, source.get_name(), source.get_description(), value))

    def close(self):
        for kind in self._kinds:
            self._listener.deregister(kind)

    def wait_for(self, what, match, timeout=5):
        """The first event seen that `match` accepts, waiting for it if need be."""
        def found():
            return next((event for event in self.seen if match(event)), None)
        return wait_until(found, timeout, what, DESKTOP.pump)


class Program(RunningProgram):
    """The real program on the private desktop, its main window active."""

    def __init__(self, rows=()):
        super().__init__(DESKTOP, ProgramFolder(DESKTOP.folder, ARGS.program, ARGS.setup, rows))
        self.main = self.activate(" VIREL")


class ProgramTest(unittest.TestCase):
    def start(self, rows=()):
        program = Program(rows)
        self.addCleanup(program.close)
        return program

    def listen(self, *kinds):
        events = Events(*kinds)
        self.addCleanup(events.close)
        return events

    def test_pads_are_named_buttons_and_the_score_box_carries_the_score(self):
        main = self.start().main
        sky = find(main, "FILLER")
        Role = Atspi.Role
        self.assertEqual([(child.get_role(), child.get_name()) for child in children(sky)],
                         [(Role.PUSH_BUTTON, name) for name in PADS] + [(Role.LABEL, "PUNTOS")])
        for pad in children(sky)[:4]:
            self.assertEqual(Atspi.Action.get_action_name(pad, 0), "Press")
        self.assertEqual(Atspi.Value.get_current_value(children(sky)[4]), 0)
        # The digits under the pads and the score's caption are no objects of their own.
        self.assertEqual([node.get_name() for node in find_all(main, "LABEL")], ["PUNTOS"])

    def test_pressing_the_lit_pad_scores_and_the_score_box_tells(self):
        events = self.listen("object:property-change:accessible-description",
                             "object:property-change:accessible-value")
        program = self.start()
        press_key(F2)
        _, lit, _, _ = events.wait_for("a pad to light", lambda e: e[2] == "encendido")
        self.assertIn(lit, PADS)
        # The first round shows one pad; it goes dark again before the player answers.
        events.wait_for("the pad to go dark", lambda e: e[1] == lit and e[2] == "")
        self.assertEqual([e[1] for e in events.seen if e[2] == "encendido"], [lit])
        pad = find(program.main, "PUSH_BUTTON", lit)
        self.assertTrue(Atspi.Action.do_action(pad, 0))
        changed = events.wait_for("the score box to tell its new value",
                                  lambda e: e[0] == "object:property-change:accessible-value")
        self.assertEqual(changed[1:], ("PUNTOS", "", 1))

    def test_escape_closes_the_best_players(self):
        program = self.start(ROWS)
        press_key(F3)
        best = window(program.app, "  LOS MEJORES JUGADORES")
        # The key goes to the window that has the keyboard, which comes a moment after it shows.
        wait_until(lambda: best.get_state_set().contains(Atspi.StateType.ACTIVE), 5,
                   "the window to be active", DESKTOP.pump)
        press_key(ESCAPE)
        wait_until(gone(program.app, "  LOS MEJORES JUGADORES"), 5, "the window to close", DESKTOP.pump)
        self.assertIsNone(program.process.poll())

    def test_main_window_has_its_menu(self):
        main = self.start().main
        self.assertEqual(main.get_role(), Atspi.Role.FRAME)
        menu = find(main, "MENU_ITEM", "OPCIONES")
        items = [item.get_name() for item in find_all(menu, "MENU_ITEM")]
        self.assertEqual(items, ["JUGAR", "LOS MEJORES", "ACERCA DE ...", "SALIR"])

    def test_best_players_list_has_its_rows_and_captions(self):
        program = self.start(ROWS)
        press_key(F3)
        best = window(program.app, "  LOS MEJORES JUGADORES")
        table = find(best, "TABLE")
        self.assertEqual(Atspi.Table.get_n_columns(table), 2)
        self.assertEqual([Atspi.Table.get_column_header(table, c).get_name() for c in range(2)], ["JUGADOR", "PUNTOS"])
        self.assertEqual(Atspi.Table.get_n_rows(table), 3)
        listed = [tuple(Atspi.Table.get_accessible_at(table, r, c).get_name() for c in range(2)) for r in range(3)]
        self.assertEqual(listed, [("ANA", "55"), ("BRUNO", "40"), ("CLARA", "36")])


class NameEntryTest(unittest.TestCase):
    def test_name_field_is_labelled_and_escape_keeps_the_window(self):
        folder = ProgramFolder(DESKTOP.folder, ARGS.program, ARGS.setup)
        process = DESKTOP.run([ARGS.name_entry, folder.path, "42"])
        self.addCleanup(lambda: process.poll() is None and (process.terminate(), process.wait(5)))
        entry = window(DESKTOP.application(process), "BUEN PUNTAJE")
        field = find(entry, "TEXT")
        self.assertEqual(field.get_name(), "Ingresa tu Nombre")
        labels = [node.get_name() for node in find_all(entry, "LABEL")]
        self.assertIn("Tu Puntaje es de : 42", labels)
        wait_until(lambda: field.get_state_set().contains(Atspi.StateType.FOCUSED), 5,
                   "the name field to have the focus", DESKTOP.pump)
        press_key(ESCAPE)
        press_key(LETTER_X)
        # The key after Esc reached the field: Esc had been handled and left the window open.
        wait_until(lambda: Atspi.Text.get_text(field, 0, -1) == "x", 5, "the typed letter", DESKTOP.pump)
        self.assertIsNone(process.poll())
        self.assertEqual([child.get_name() for child in children(entry.get_parent())], ["BUEN PUNTAJE"])


def main():
    global ARGS, DESKTOP
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--setup", required=True)
    parser.add_argument("--name-entry", required=True)
    ARGS, rest = parser.parse_known_args()
    DESKTOP = Desktop()
    try:
        try:
            DESKTOP.start()
        except CannotStart as why:
            # A CI run is there to read the program as a screen reader does: not starting is a failure.
            if os.environ.get("CI") == "true":
                print(f"FAIL: the accessibility bus did not start under CI: {why}")
                return 1
            print(f"SKIP: no accessibility bus here: {why}")
            return SKIP
        global Atspi
        Atspi = DESKTOP.Atspi
        result = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2).result
        return 0 if result.wasSuccessful() else 1
    finally:
        DESKTOP.close()


if __name__ == "__main__":
    sys.exit(main())
