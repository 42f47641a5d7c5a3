#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Nimbrel developers
# SPDX-License-Identifier: Apache-2.0
"""The application as a screen reader sees it.

Starts nimbrel-sim, a virtual X server, a private session bus with the accessibility bus and
registry on it, and the application in English and then in German; walks the accessibility tree
with the AT-SPI client library and checks that every list screen is a list with one named item
per row (all rows, not only those on screen), that the current item follows Up and Down, that
the tabs and every button and switch carry a name in the application's language, and that the
rating stars are a slider read as so many of five stars and moved by the arrow keys.

usage: accessibility_tree_test.py NIMBREL NIMBREL_SIM
"""
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

LIMIT = 60.0  # seconds any one condition may take before the test gives up


class Failure(Exception):
    pass


def wait_for(what, condition, limit=LIMIT):
    end = time.monotonic() + limit
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("gave up waiting for " + what)
        time.sleep(0.1)


def read_line(stream, what, limit=LIMIT):
    ready, _, _ = select.select([stream], [], [], limit)
    if not ready:
        raise Failure("no " + what)
    line = stream.readline()
    if not line:
        raise Failure("no " + what + " (ended)")
    return line.decode().strip() if isinstance(line, bytes) else line.strip()


class Session:
    """Xvfb, a session bus and the simulator; stopped in reverse order."""

    def __init__(self, sim):
        self.processes = []
        self.home = tempfile.mkdtemp(prefix="nimbrel-a11y-")
        self.env = dict(os.environ)
        for key in list(self.env):
            if key.startswith(("NIMBREL_", "DBUS_", "AT_SPI", "QT_", "LC_")) or key in ("DISPLAY", "LANG", "LANGUAGE"):
                del self.env[key]
        self.env.update(HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                        XDG_DATA_HOME=os.path.join(self.home, "data"),
                        XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                        XDG_RUNTIME_DIR=os.path.join(self.home, "runtime"), NO_AT_BRIDGE="0")
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        # The simulator on free loopback ports.
        simulator = self.start([sim, "--port", "0", "--numbers-per-source", "40"])
        words = read_line(simulator.stdout, "ready line from nimbrel-sim").split()
        if not words or words[0] != "ready":
            raise Failure("nimbrel-sim said " + " ".join(words))
        for word in words[1:]:
            name, _, url = word.partition("=")
            self.env["NIMBREL_" + name.upper() + "_URL"] = url
        # A virtual display; it names its number once it listens.
        read_end, write_end = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x1000x24", "-nolisten", "tcp"],
                   pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as display:
            self.env["DISPLAY"] = ":" + read_line(display, "display number from Xvfb")
        # The session bus; the accessibility bus and its registry start on demand from it.
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"])
        self.env["DBUS_SESSION_BUS_ADDRESS"] = read_line(bus.stdout, "address from dbus-daemon")
        os.environ.update({k: self.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})

    def start(self, command, **options):
        process = subprocess.Popen(command, env=getattr(self, "env", None), stdout=subprocess.PIPE,
                                   stdin=subprocess.DEVNULL, start_new_session=True, **options)
        self.processes.append(process)
        return process

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
        shutil.rmtree(self.home, ignore_errors=True)


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def walk(node, depth=0):
    if node is None or depth > 60:
        return
    yield node
    for child in children(node):
        yield from walk(child, depth + 1)


def showing(node):
    import pyatspi
    states = node.getState()
    return states.contains(pyatspi.STATE_SHOWING) or states.contains(pyatspi.STATE_VISIBLE)


def has_state(node, state):
    return node.getState().contains(state)


def do_action(node, name):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            action.doAction(i)
            return
    raise Failure("%s '%s' has no action %s (%s)" % (node.getRoleName(), node.name, name,
                  [action.getName(i) for i in range(action.nActions)]))


def press_key(name):
    import pyatspi
    keysym = {"Down": 0xFF54, "Up": 0xFF52, "Right": 0xFF53, "Left": 0xFF51, "End": 0xFF57, "Return": 0xFF0D,
              "Escape": 0xFF1B}[name]
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


class App:
    def __init__(self, session, binary, language):
        env = dict(session.env)
        env.update(LANG=language + ".UTF-8", LC_ALL=language + ".UTF-8", LANGUAGE=language.split("_")[0],
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", QT_QPA_PLATFORM="xcb",
                   # A first start in each language: the first-run notice comes up again.
                   XDG_CONFIG_HOME=os.path.join(session.home, "config-" + language),
                   XDG_DATA_HOME=os.path.join(session.home, "data-" + language))
        self.process = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                                        start_new_session=True)

    def node(self):
        import pyatspi
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and app.name == "Nimbrel":
                return app
        return None

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()


def find_all(root, role, only_showing=True):
    return [n for n in walk(root) if n.getRole() == role and (not only_showing or showing(n))]


def check_list(root, where, least_rows):
    """The list on screen: a list with one named item per row; returns it."""
    import pyatspi

    def ready():
        for candidate in find_all(root, pyatspi.ROLE_LIST):
            items = [c for c in children(candidate) if c.getRole() == pyatspi.ROLE_LIST_ITEM]
            if len(items) >= least_rows:
                return candidate
        return None

    found = wait_for(where + ": a list with at least %d items" % least_rows, ready)
    items = [c for c in children(found) if c.getRole() == pyatspi.ROLE_LIST_ITEM]
    unnamed = [i for i, item in enumerate(items) if not item.name.strip()]
    if unnamed:
        raise Failure("%s: items without a name: %s" % (where, unnamed[:10]))
    offscreen = [item for item in items if not has_state(item, pyatspi.STATE_SHOWING)]
    print("%s: a list of %d named items (%d off screen), first: %s" % (where, len(items), len(offscreen),
                                                                        items[0].name[:80]))
    return found, items


def current_index(items):
    import pyatspi
    marked = [i for i, item in enumerate(items) if has_state(item, pyatspi.STATE_SELECTED)]
    return marked[0] if len(marked) == 1 else None


def check_tab_order(root, where, expected):
    """Tab walks the screen from the top: the roles reached, in order, go round `expected`."""
    import pyatspi
    reached = []
    for _ in range(2 * len(expected)):
        pyatspi.Registry.generateKeyboardEvent(0xFF09, None, pyatspi.KEY_SYM)  # Tab
        before = reached[-1] if reached else None

        def focused():
            found = [n.getRoleName() for n in walk(root) if has_state(n, pyatspi.STATE_FOCUSED)
                     and n.getRole() != pyatspi.ROLE_LIST_ITEM]
            return found[0] if len(found) == 1 and found[0] != before else None
        reached.append(wait_for(where + ": focus moves on Tab", focused))
    start = reached.index(expected[0])
    if reached[start:start + len(expected)] != expected:
        raise Failure("%s: Tab reaches %s, expected the order %s" % (where, reached, expected))


def check_current_follows_keys(where, items):
    do_action(items[0], "SetFocus")
    wait_for(where + ": the first item current", lambda: current_index(items) == 0)
    press_key("Down")
    wait_for(where + ": Down makes the second item current", lambda: current_index(items) == 1)
    press_key("Down")
    wait_for(where + ": Down again makes the third item current", lambda: current_index(items) == 2)
    press_key("Up")
    wait_for(where + ": Up goes back to the second", lambda: current_index(items) == 1)


def named_controls(root):
    import pyatspi
    roles = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_PAGE_TAB,
             pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SLIDER)
    found = []
    for node in walk(root):
        if node.getRole() in roles and showing(node):
            found.append((node.getRoleName(), node.name))
    return found


def check_names(controls, where):
    unnamed = [role for role, name in controls if not name.strip()]
    if unnamed:
        raise Failure("%s: controls without a name: %s" % (where, unnamed))


def check_rating(root, language, texts):
    """The stars read as a rating: a slider from 0 to 5 whose value is read in words, moved by keys."""
    import pyatspi
    sliders = find_all(root, pyatspi.ROLE_SLIDER)
    if len(sliders) != 1 or sliders[0].name != texts["rating"]:
        raise Failure("%s settings: one slider named %s expected, found %s" % (
            language, texts["rating"], [(n.name, n.getRoleName()) for n in sliders]))
    stars = sliders[0]
    value = stars.queryValue()
    if (value.minimumValue, value.maximumValue) != (0, 5):
        raise Failure("%s rating: from %s to %s, expected 0 to 5" % (language, value.minimumValue, value.maximumValue))
    do_action(stars, "SetFocus")
    wait_for(language + " rating: focused", lambda: has_state(stars, pyatspi.STATE_FOCUSED))
    start = value.currentValue
    press_key("Right")
    wait_for(language + " rating: Right adds a star", lambda: stars.queryValue().currentValue == min(5, start + 1))
    press_key("End")
    wait_for(language + " rating: End gives all stars", lambda: stars.queryValue().currentValue == 5)
    press_key("Left")
    wait_for(language + " rating: Left takes one away", lambda: stars.queryValue().currentValue == 4)
    wait_for(language + " rating: read as %r" % texts["four stars"], lambda: stars.description == texts["four stars"])
    print("%s rating: %s, %s" % (language, stars.name, stars.description))


def tab(root, title):
    import pyatspi
    tabs = [t for t in find_all(root, pyatspi.ROLE_PAGE_TAB, only_showing=False)]
    for t in tabs:
        if t.name == title:
            return t
    raise Failure("no tab named %s among %s" % (title, [t.name for t in tabs]))


def run_language(session, binary, language, texts):
    import pyatspi
    app = App(session, binary, language)
    seen = {}
    try:
        root = wait_for("the application on the accessibility bus", app.node)
        # The first-run notice holds the keyboard: Return takes its OK.
        wait_for("the first-run notice", lambda: [b for b in find_all(root, pyatspi.ROLE_PUSH_BUTTON)
                                                  if b.name == texts["ok"]])
        press_key("Return")
        wait_for("the notice gone", lambda: not [b for b in find_all(root, pyatspi.ROLE_PUSH_BUTTON)
                                                 if b.name == texts["ok"]])

        tabs = [t.name for t in find_all(root, pyatspi.ROLE_PAGE_TAB, only_showing=False)]
        if tabs != texts["tabs"]:
            raise Failure("%s: tabs %s, expected %s" % (language, tabs, texts["tabs"]))
        seen["tabs"] = tabs

        _, items = check_list(root, language + " numbers", 20)
        # The country button, the search field above the list, the list, the tab bar.
        check_tab_order(root, language + " numbers", ["push button", "text", "list", "page tab list"])
        fields = [n.name for n in find_all(root, pyatspi.ROLE_TEXT) if n.name == texts["search"]]
        if not fields:
            raise Failure("%s numbers: no search field named %s among %s" % (
                language, texts["search"], [n.name for n in find_all(root, pyatspi.ROLE_TEXT)]))
        check_current_follows_keys(language + " numbers", items)
        seen["numbers"] = named_controls(root)
        check_names(seen["numbers"], language + " numbers")
        do_action(items[1], "Press")
        # The messages of the second number.
        check_list(root, language + " messages", 1)
        controls = named_controls(root)
        check_names(controls, language + " messages")
        back = [b for b in find_all(root, pyatspi.ROLE_PUSH_BUTTON) if b.name == texts["back"]]
        if not back:
            raise Failure("%s: no button named %s among %s" % (language, texts["back"], controls))
        do_action(back[0], "Press")
        wait_for(language + ": back on the numbers", lambda: not [b for b in find_all(root, pyatspi.ROLE_PUSH_BUTTON)
                                                                  if b.name == texts["back"]])

        do_action(tab(root, texts["tabs"][1]), "Press")
        _, mailbox_items = check_list(root, language + " mailboxes", 1)
        if len(mailbox_items) >= 3:
            check_current_follows_keys(language + " mailboxes", mailbox_items)
        seen["mailboxes"] = named_controls(root)
        check_names(seen["mailboxes"], language + " mailboxes")
        do_action(mailbox_items[0], "Press")
        check_list(root, language + " mailbox messages", 1)
        check_names(named_controls(root), language + " mailbox messages")

        do_action(tab(root, texts["tabs"][2]), "Press")
        wait_for(language + " settings", lambda: [c for c in named_controls(root) if c[1] == texts["dark"]])
        seen["settings"] = named_controls(root)
        check_names(seen["settings"], language + " settings")
        for wanted in (texts["dark"], texts["interval"]):
            if not [c for c in seen["settings"] if c[1].startswith(wanted)]:
                raise Failure("%s settings: no control named %s among %s" % (language, wanted, seen["settings"]))
        print("%s settings controls: %s" % (language, seen["settings"]))
        check_rating(root, language, texts)
    finally:
        app.stop()
    return seen


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    binary, sim = sys.argv[1], sys.argv[2]
    for tool in ("Xvfb", "dbus-daemon"):
        if shutil.which(tool) is None:
            print("SKIP: %s is not installed" % tool)
            return 77
    session = Session(sim)
    try:
        try:
            import pyatspi  # noqa: F401  (imported once the session bus is set)
        except ImportError:
            print("SKIP: the AT-SPI client library (pyatspi) is not installed")
            return 77
        english = run_language(session, binary, "en_GB", {
            "ok": "OK", "tabs": ["Numbers", "Mail", "Settings"], "back": "Back",
            "dark": "Dark theme", "interval": "Refresh open lists", "rating": "Rating",
            "four stars": "4 of 5 stars", "search": "Search the numbers"})
        german = run_language(session, binary, "de_DE", {
            "ok": "OK", "tabs": ["Nummern", "E-Mail", "Einstellungen"], "back": "Zurück",
            "dark": "Dunkles Design", "interval": "Offene Listen aktualisieren", "rating": "Bewertung",
            "four stars": "4 von 5 Sternen", "search": "Nummern durchsuchen"})
        # No control of the settings keeps its English name in German.
        same = set(name for _, name in english["settings"]) & set(name for _, name in german["settings"])
        if same:
            raise Failure("named alike in English and German: %s" % sorted(same))
    except Failure as failure:
        print("FAIL:", failure)
        return 1
    finally:
        session.stop()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
