"""The program as a screen reader meets it: its windows read through AT-SPI on a private desktop,
driven by the keys and actions that a player without sight would use."""

import argparse
import sys
import unittest

from atspi_session import SKIP, CannotStart, Desktop, ProgramFolder, wait_until

ARGS = None
DESKTOP = None

# X key symbols.
F3 = 0xFFC0
ESCAPE = 0xFF1B

ROWS = [("BRUNO", 40), ("ANA", 55), ("CLARA", 36)]


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def descendants(node):
    for child in children(node):
        if child is not None:
            yield child
            yield from descendants(child)


def find_all(root, role, name=None):
    Role = DESKTOP.Atspi.Role
    return [node for node in descendants(root)
            if node.get_role() == getattr(Role, role) and (name is None or node.get_name() == name)]


def find(root, role, name=None):
    found = find_all(root, role, name)
    if len(found) != 1:
        raise AssertionError(f"expected one {role} {name!r}, found {len(found)}")
    return found[0]


def window(app, name):
    """The top-level window of that title, once it is showing."""
    def showing():
        for child in children(app):
            if child is not None and child.get_name() == name:
                return child
        return None
    return wait_until(showing, 5, f"the window {name!r}", DESKTOP.pump)


def press_key(keysym):
    DESKTOP.Atspi.generate_keyboard_event(keysym, None, DESKTOP.Atspi.KeySynthType.SYM)


class Program:
    """The real program in a program folder of its own, on the private desktop."""

    def __init__(self, rows=()):
        self.folder = ProgramFolder(DESKTOP.folder, ARGS.program, ARGS.setup, rows)
        self.process = DESKTOP.run([self.folder.program])
        self.app = DESKTOP.application(self.process)
        self.main = window(self.app, " VIREL")
        # As a window manager would on a desktop: the new window takes the keyboard.
        self.main.grab_focus()
        wait_until(lambda: self.main.get_state_set().contains(DESKTOP.Atspi.StateType.ACTIVE), 5,
                   "the main window to be active", DESKTOP.pump)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(5)


class ProgramTest(unittest.TestCase):
    def start(self, rows=()):
        program = Program(rows)
        self.addCleanup(program.close)
        return program

    def test_main_window_has_its_menu(self):
        main = self.start().main
        self.assertEqual(main.get_role_name(), "frame")
        menu = find(main, "MENU_ITEM", "OPCIONES")
        items = [item.get_name() for item in find_all(menu, "MENU_ITEM")]
        self.assertEqual(items, ["JUGAR", "LOS MEJORES", "ACERCA DE ...", "SALIR"])

    def test_best_players_list_has_its_rows_and_captions(self):
        program = self.start(ROWS)
        press_key(F3)
        best = window(program.app, "  LOS MEJORES JUGADORES")
        table = find(best, "TABLE")
        self.assertEqual(table.get_n_columns(), 2)
        self.assertEqual([table.get_column_header(c).get_name() for c in range(2)], ["JUGADOR", "PUNTOS"])
        self.assertEqual(table.get_n_rows(), 3)
        listed = [tuple(table.get_accessible_at(r, c).get_name() for c in range(2)) for r in range(3)]
        self.assertEqual(listed, [("ANA", "55"), ("BRUNO", "40"), ("CLARA", "36")])


def main():
    global ARGS, DESKTOP
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--setup", required=True)
    ARGS, rest = parser.parse_known_args()
    DESKTOP = Desktop()
    try:
        try:
            DESKTOP.start()
        except CannotStart as why:
            print(f"SKIP: no accessibility bus here: {why}")
            return SKIP
        result = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2).result
        return 0 if result.wasSuccessful() else 1
    finally:
        DESKTOP.close()


if __name__ == "__main__":
    sys.exit(main())
