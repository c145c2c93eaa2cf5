#!/usr/bin/env python3
"""One user's session with the built program, under Xvfb and driven by X input (xdotool).

The program folder of the build is copied into a fresh folder (with logging on), and runs against
a fresh simulated keyboard and fresh XDG folders. The scenario: a key gets Ctrl+A in the picker;
a macro is recorded in the macro editor and given to another key; lighting mode 17 with three
painted keys; Apply; the profile is exported through the profile menu, imported into profile 2
and applied; a key of profile 2 changes, profile 2 watches a program, leaving profile 2 asks about
its change (answered Apply), profile 1 is selected and applied, and a process of that name starts,
which switches to profile 2 by itself. The keyboard is unplugged and replugged through the
simulated keyboard's "attached" file (nothing is written), and when the process ends profile 1
comes back.

What is checked is what reached the keyboard (the simulated keyboard's trace.log) and the files
the program wrote, read back with varkelctl; never pixels. A screenshot of every step goes to
--screens as e2e-NN-step.png.

Exit status: 0 passed, 1 failed, 77 (skipped) when Xvfb or xdotool is missing; without ImageMagick's
import the run goes on without screenshots.
"""
import argparse
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77
TITLE_MAIN = "Varkel Keyboard"
TITLE_PICKER = "KeyFunPickTopWindow"
TITLE_MACRO = "MacroTopWindow"
TITLE_MSG = "VarkelMsgTopWindow"
TITLE_PROGRESS = "MyProgressDlg.."
TITLE_LIST = "ProfileListTopWindow"
WATCHED = "e2egame"

# Windows virtual-key code -> HID usage, for the keys this scenario records.
VK_TO_HID = {vk: 0x04 + vk - 0x41 for vk in range(0x41, 0x5B)}  # A..Z


class Failure(Exception):
    pass


def wait_for(what, condition, timeout=20.0, interval=0.05):
    """Polls condition() until it returns something true; its value, or Failure after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


class Session:
    def __init__(self, build, screens, keep):
        self.build = os.path.abspath(build)
        self.screens = os.path.abspath(screens)
        self.root = tempfile.mkdtemp(prefix="varkel-e2e-")
        self.keep = keep
        self.step = 0
        self.xvfb = None
        self.program = None
        self.children = []
        self.prog = os.path.join(self.root, "prog")
        self.sim = os.path.join(self.root, "sim")
        self.data = os.path.join(self.root, "data")
        self.desk = os.path.join(self.root, "desk")
        self.state = os.path.join(self.root, "state")
        self.checks = []
        self.main = None

    # ---- set-up ----

    def copy_program_folder(self):
        os.makedirs(self.prog)
        for name in os.listdir(self.build):
            source = os.path.join(self.build, name)
            if name.lower() == "skins":
                shutil.copytree(source, os.path.join(self.prog, name))
            elif os.path.isfile(source) and (name in ("varkel", "varkelctl", "appico.ico") or name.endswith(".so")
                                             or name.lower() in ("cfg.ini", "led.ini", "text.xml")):
                shutil.copy2(source, self.prog)
        cfg = next(n for n in os.listdir(self.prog) if n.lower() == "cfg.ini")
        with open(os.path.join(self.prog, cfg), encoding="utf-8") as f:
            text = f.read()
        # The log (state/varkel/Log.txt) tells what went wrong when a step fails.
        text = re.sub(r"(?m)^Debug=.*$", "Debug=2", text)
        with open(os.path.join(self.prog, cfg), "w", encoding="utf-8") as f:
            f.write(text)
        self.skins = os.path.join(self.prog, next(n for n in os.listdir(self.prog) if n.lower() == "skins"))

    def start_x(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.display = ":" + number

    def environment(self):
        env = dict(os.environ)
        for key in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LOWERDEV_SIM_FAIL", "LOWERDEV_SIM_COUNT",
                    "LOWERDEV_SIM_ID", "LOWERDEV_SIM_PASSWORD", "LOWERDEV_SIM_PRODUCT", "SESSION_MANAGER"):
            env.pop(key, None)
        runtime = os.path.join(self.root, "run")
        for folder in (runtime, self.data, self.desk, os.path.join(self.root, "config"),
                       os.path.join(self.root, "home"), os.path.join(self.root, "cache")):
            os.makedirs(folder, exist_ok=True)
        os.chmod(runtime, 0o700)
        env.update({
            "DISPLAY": self.display,
            "QT_QPA_PLATFORM": "xcb",
            "HOME": os.path.join(self.root, "home"),
            "XDG_DATA_HOME": self.data,
            "XDG_CONFIG_HOME": os.path.join(self.root, "config"),
            "XDG_CACHE_HOME": os.path.join(self.root, "cache"),
            "XDG_RUNTIME_DIR": runtime,
            "XDG_DESKTOP_DIR": self.desk,
            "XDG_STATE_HOME": self.state,
            "LOWERDEV_SIM": self.sim,
            "LC_ALL": "C.UTF-8",
        })
        return env

    # ---- X input ----

    def xdotool(self, *args, check=True):
        run = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True)
        if check and run.returncode != 0:
            raise Failure(f"xdotool {' '.join(map(str, args))}: {run.stderr.strip()}")
        return run.stdout

    def find(self, title):
        """The visible window with exactly this title, or None."""
        out = self.xdotool("search", "--onlyvisible", "--name", f"^{re.escape(title)}$", check=False).split()
        return out[-1] if out else None

    def wait_window(self, title, timeout=20):
        return wait_for(f"window {title!r}", lambda: self.find(title), timeout)

    def wait_gone(self, title, timeout=20):
        wait_for(f"window {title!r} to close", lambda: not self.find(title), timeout)

    def windows(self):
        """The program's visible windows."""
        return set(self.xdotool("search", "--onlyvisible", "--pid", self.program.pid, check=False).split())

    def click_for_popup(self, window, x, y, button=1):
        """Clicks, then waits for a new window of the program (a menu) to show; returns it."""
        before = self.windows()
        self.click(window, x, y, button)
        return wait_for("a menu to open", lambda: next(iter(self.windows() - before), None), 10)

    def geometry(self, window):
        values = dict(line.split("=", 1) for line in self.xdotool("getwindowgeometry", "--shell", window).split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def click(self, window, x, y, button=1):
        left, top, _, _ = self.geometry(window)
        self.xdotool("mousemove", "--sync", left + x, top + y)
        self.xdotool("click", button)

    def focus(self, window):
        self.xdotool("windowfocus", "--sync", window)

    def keys(self, window, *keys):
        self.focus(window)
        for key in keys:
            self.xdotool("key", "--delay", "60", key)

    def type_text(self, window, text):
        self.focus(window)
        self.xdotool("type", "--delay", "20", text)

    def skin(self, name):
        match = next((n for n in os.listdir(self.skins) if n.lower() == name.lower()), None)
        if not match:
            raise Failure(f"skin picture {name} missing")
        return png_size(os.path.join(self.skins, match))

    def centre(self, at, picture):
        width, height = self.skin(picture)
        return at[0] + width // 2, at[1] + height // 2

    def screenshot(self, name):
        self.step += 1
        if not shutil.which("import"):
            return
        os.makedirs(self.screens, exist_ok=True)
        path = os.path.join(self.screens, f"e2e-{self.step:02d}-{name}.png")
        # The main window's area: the dialogs open centred over it.
        crop = []
        if self.main and self.find(TITLE_MAIN):
            x, y, width, height = self.geometry(self.main)
            crop = ["-crop", f"{width}x{height}+{x}+{y}", "+repage"]
        subprocess.run(["import", "-display", self.display, "-window", "root", *crop, path], env=self.env,
                       capture_output=True, check=False)

    # ---- files and the keyboard ----

    def trace(self):
        try:
            with open(os.path.join(self.sim, "trace.log"), encoding="latin-1") as f:
                return [line.split() for line in f.read().splitlines() if line.strip()]
        except FileNotFoundError:
            return []

    def applies(self):
        """SET reports of each finished apply: the lines from an apply's begin to its end."""
        done, current = [], None
        for fields in self.trace():
            if len(fields) < 4 or fields[0] != "SET":
                continue
            data = fields[3]
            if data.startswith("060576"):
                current = []
            if current is not None:
                current.append(data)
            if data.startswith("060577") and current is not None:
                done.append(current)
                current = None
        return done

    def wait_apply(self, count, what, timeout=30):
        wait_for(what, lambda: len(self.applies()) >= count, timeout)
        return self.applies()[count - 1]

    def varkelctl(self, *args):
        run = subprocess.run([os.path.join(self.prog, "varkelctl"), *args], env=self.env, capture_output=True,
                             text=True)
        if run.returncode != 0:
            raise Failure(f"varkelctl {' '.join(args)} failed: {run.stderr.strip()}")
        return run.stdout

    def log_text(self):
        try:
            with open(os.path.join(self.state, "varkel", "Log.txt"), encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def check(self, what, ok, detail=""):
        self.checks.append((what, bool(ok)))
        print(("ok     " if ok else "FAILED ") + what + ("" if ok or not detail else f"\n       {detail}"))

    def stop(self):
        for child in self.children:
            child.kill()
            child.wait()
        if self.program and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()
        if not self.keep:
            shutil.rmtree(self.root, ignore_errors=True)


# ---- helpers over report bytes ----

def payload(report_hex):
    return bytes.fromhex(report_hex)[8:]


def report_of(apply_reports, prefix):
    found = [r for r in apply_reports if r.startswith(prefix)]
    return found[0] if found else None


def key_entries(apply_reports):
    table = report_of(apply_reports, "0604c8")
    if not table:
        return None
    data = payload(table)
    return [data[4 * i:4 * i + 4].hex() for i in range(256)]


def encode_macro(loop_count, events):
    """The keyboard's 256-byte macro buffer for a macro: play count, then per event a short item
    (delay with the release bit, usage) or a long one for delays over 127 ms."""
    out = bytearray(256)
    plays = loop_count or 1
    out[0], out[1] = plays >> 8, plays & 0xFF
    p = 2
    for code, action, delay in events:
        usage = VK_TO_HID.get(code)
        if usage is None:
            raise Failure(f"the scenario records no key with code 0x{code:02x}")
        release = 0x80 if action == 0 else 0
        if delay <= 127:
            out[p:p + 2] = bytes([release | max(delay, 3), usage])
            p += 2
        else:
            hundreds = delay // 100
            out[p:p + 6] = bytes([release | max(delay % 100, 3), usage, 0, 3, hundreds >> 8, hundreds & 0xFF])
            p += 6
    return bytes(out)


def parse_macro_decode(text):
    loop = re.search(r"^\s*LoopCount\s+(\d+)", text, re.M)
    events = [(int(code, 16), int(action), int(delay)) for code, action, delay in
              re.findall(r"KeyCode=0x([0-9a-f]+) KeyAction=(\d+) \([^)]*\) DelayAfter=(\d+)", text)]
    return (int(loop.group(1)) if loop else 1), events


def key_layout(prog):
    """[KEY] records of cfg.ini by their record number: (left, top, right, bottom, matrix index)."""
    cfg = next(n for n in os.listdir(prog) if n.lower() == "cfg.ini")
    keys, section = {}, None
    with open(os.path.join(prog, cfg), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                section = line.upper()
            elif section == "[KEY]" and re.match(r"K\d+=", line):
                name, values = line.split("=", 1)
                v = values.split(",")
                keys[int(name[1:])] = (int(v[0]), int(v[1]), int(v[2]), int(v[3]), int(v[7]))
    return keys


def options(prog):
    cfg = next(n for n in os.listdir(prog) if n.lower() == "cfg.ini")
    result = {}
    with open(os.path.join(prog, cfg), encoding="utf-8") as f:
        for line in f:
            if "=" in line and not line.startswith(";"):
                name, value = line.strip().split("=", 1)
                result.setdefault(name, value)
    return result


# ---- the scenario ----

def run(s):
    opts = options(s.prog)
    keys = key_layout(s.prog)
    kb_left, kb_top = (int(v) for v in opts["rcKB"].split(",")[:2])

    def key_point(record):
        left, top, right, bottom, _ = keys[record]
        return kb_left + (left + right) // 2, kb_top + (top + bottom) // 2

    def matrix(record):
        return keys[record][4]

    # Where the windows place their controls: from cfg.ini where it gives them, else the places
    # the windows use (main window, picker, macro editor, lighting panel), centred with the size
    # of the control's skin picture.
    apply_x, apply_y = (int(v) for v in opts["ptApplyBtn"].split(","))
    btn_w = int(opts["BtnWH"].split(",")[0])
    step = btn_w + int(opts.get("ApplyH", "6"))
    apply_button = s.centre((apply_x + 2 * step, apply_y), "btn_nr.png")
    profile_button = [s.centre((30, 87 + 35 * n), "button_nr.png") for n in range(3)]
    macro_button = s.centre((30, 219), "button_nr.png")
    close_button = s.centre(tuple(int(v) for v in opts["ptExit"].split(",")), "exit_nr.png")
    picker_category = [s.centre((27, 90 + 64 * n), "btn2_nr.png") for n in range(3)]
    KEY_CTRL_A, KEY_MACRO, KEY_P2 = 2, 3, 4          # F1, F2, F3
    PAINTED = (39, 40, 41)                           # Q, W, E

    env = s.env
    home = env["HOME"]
    s.program = subprocess.Popen([os.path.join(s.prog, "varkel")], env=env, cwd=home, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
    main = s.main = s.wait_window(TITLE_MAIN, 30)
    wait_for("the program to load its profiles", lambda: "Start Thread" in s.log_text(), 30)
    s.screenshot("main")

    _, display_h = s.skin("button_nr.png")        # the picker's combination display
    ctrl_box = s.centre((245 + 2 + 61, 144 + display_h + 15), "Check_nr.png")

    def pick_combo(key_record, key, shot):
        """Ctrl and key in the picker: the box gives the modifier, the key is pressed."""
        s.click(main, *key_point(key_record))
        picker = s.wait_window(TITLE_PICKER)
        s.click(picker, *picker_category[0])
        s.click(picker, *ctrl_box)
        s.keys(picker, key)
        s.screenshot(shot)
        ok_at = picker_ok(picker)
        s.click(picker, *ok_at)
        s.wait_gone(TITLE_PICKER)

    def picker_ok(picker):
        _, _, width, height = s.geometry(picker)
        bw, bh = s.skin("btn_nr.png")
        return width - 2 * bw - 50 + bw // 2, height - bh - 15 + bh // 2

    # The keys take functions while the picture shows the key functions, not the lighting.
    panel = (19, 284)
    s.click(main, *s.centre((panel[0] + 5, panel[1] + 3), "check_nr.png"))

    # A key gets Ctrl+A.
    pick_combo(KEY_CTRL_A, "a", "picker-ctrl-a")

    # A macro is recorded in the macro editor.
    s.click(main, *macro_button)
    editor = s.wait_window(TITLE_MACRO)
    macro_x = int(opts.get("Macro_Opt_X", "350"))
    s.click(editor, *s.centre((macro_x, 294), "btn_nr.png"))       # new macro
    prompt = s.wait_window(TITLE_MSG)
    s.type_text(prompt, "e2e macro")
    s.keys(prompt, "Return")
    s.wait_gone(TITLE_MSG)
    record_button = s.centre((macro_x, 74), "recbtn_nr.png")
    s.click(editor, *record_button)                                # record
    s.keys(editor, "h", "i")
    s.click(editor, *record_button)                                # stop
    macro_files = lambda: [os.path.join(d, f) for d, _, files in os.walk(s.data) for f in files if f.endswith(".mck")]
    macro_file = wait_for("the recorded macro in the macro folder",
                          lambda: next((f for f in macro_files() if len(parse_macro_decode(s.varkelctl("decode", f))[1]) >= 4), None))
    s.screenshot("macro-recorded")
    _, _, editor_width, _ = s.geometry(editor)
    min_w = int(opts.get("MinBtnWH", "16,15").split(",")[0])
    s.click(editor, *s.centre((editor_width - min_w - 20, 3), "exit_nr.png"))
    s.wait_gone(TITLE_MACRO)

    # ... and given to another key on the picker's macro page.
    s.click(main, *key_point(KEY_MACRO))
    picker = s.wait_window(TITLE_PICKER)
    s.click(picker, *picker_category[1])
    s.click(picker, 228 + 60, 95 + 10)                             # the first macro of the list
    s.screenshot("picker-macro")
    s.click(picker, *picker_ok(picker))
    s.wait_gone(TITLE_PICKER)

    # Lighting mode 17 (the last of the list), three keys painted.
    s.click(main, *s.centre((panel[0] + 5, panel[1] + 23), "check_nr.png"))   # lighting view
    combo_w, combo_h = s.skin("combo_nr.png")
    mode_at = (panel[0] + 29, panel[1] + 39)
    menu = s.click_for_popup(main, mode_at[0] + combo_w // 2, mode_at[1] + combo_h // 2)
    _, _, _, menu_height = s.geometry(menu)
    s.click(menu, 40, menu_height - 10)                            # its last row: mode 17
    for record in PAINTED:
        s.click(main, *key_point(record))
    s.screenshot("lighting-painted")

    def apply_by_button(count, what):
        """Clicks Apply; the reports of that apply once its progress window has closed."""
        s.click(main, *apply_button)
        reports = s.wait_apply(count, what)
        wait_for("the apply worker to finish", lambda: s.log_text().count("Apply Over") >= count)
        s.wait_gone(TITLE_PROGRESS)
        return reports

    # Apply.
    first = apply_by_button(1, "the first apply")
    s.screenshot("applied")

    # The key table: what the saved profile gives (the program saves once the progress closes),
    # and against an untouched profile exactly the two keys changed.
    sent = key_entries(first)
    table_of_saved = lambda: [line.split()[1] for line in s.varkelctl("keytable").splitlines()]
    try:
        wait_for("`varkelctl keytable` to give the table sent", lambda: sent == table_of_saved(), 10)
        s.check("the key table sent equals `varkelctl keytable` of the saved profile", True)
    except Failure:
        expected = table_of_saved()
        s.check("the key table sent equals `varkelctl keytable` of the saved profile", False,
                f"differing (index, sent, varkelctl): {[(i, a, b) for i, (a, b) in enumerate(zip(sent or [], expected)) if a != b][:6]}")
    factory = factory_key_table(s)
    changed_first = {i: (factory[i], sent[i]) for i in range(256) if sent and sent[i] != factory[i]}
    s.check(f"two entries changed against an untouched profile, to two functions: {changed_first}",
            len(changed_first) == 2 and len({new for _, new in changed_first.values()}) == 2)
    profiles = s.varkelctl("profiles")
    id_of = [profile_id(profiles, n) for n in range(2)]
    dump = s.varkelctl("decode", pro_dct(s))
    stored = stored_key(dump, id_of[0], KEY_CTRL_A - 1)
    s.check("the saved profile gives the first key Ctrl+A (left Ctrl, code 0x41)",
            stored and stored.get("modifiers") == "0x01" and stored.get("keyCode") == "0x41", f"stored {stored}")

    macro_dump = s.varkelctl("decode", macro_file)
    loop, events = parse_macro_decode(macro_dump)
    macro_id = re.search(r"(?m)^\s*MacroId\s+(0x[0-9a-f]+)", macro_dump)
    stored = stored_key(dump, id_of[0], KEY_MACRO - 1)
    s.check("the saved profile gives the second key the recorded macro",
            macro_id and stored and stored.get("macroId") == macro_id.group(1), f"stored {stored}")
    codes = [(code, action) for code, action, _ in events]
    s.check("the macro file holds H and I pressed and released in order",
            codes == [(0x48, 1), (0x48, 0), (0x49, 1), (0x49, 0)], f"events {events}")
    chunk = report_of(first, "0605cc")
    s.check("a macro chunk was sent", chunk is not None)
    if chunk:
        buffers = payload(chunk)
        s.check("the macro chunk's first buffer is the saved macro file's encoding",
                buffers[:256] == encode_macro(loop, events),
                f"sent {buffers[:24].hex()} expected {encode_macro(loop, events)[:24].hex()}")

    led = report_of(first, "0609ac")
    s.check("an LED table was sent (mode 17)", led is not None)
    if led:
        planes = payload(led)
        colour = lambda m: (planes[m], planes[132 + m], planes[264 + m])
        painted = [colour(matrix(r)) for r in PAINTED]
        s.check(f"the painted keys carry one colour {painted[0]}", len(set(painted)) == 1 and painted[0] != (0, 0, 0),
                f"painted {painted}")
        unpainted = [colour(matrix(r)) for r in (KEY_CTRL_A, KEY_MACRO, 60)]
        s.check("keys not painted differ from the painted ones", all(c != painted[0] for c in unpainted),
                f"unpainted {unpainted}")

    # Export through the profile menu of profile 1.
    exported = os.path.join(home, "profile-1.bk")

    def profile_command(n, row, shot=None):
        menu = s.click_for_popup(main, *profile_button[n], button=3)
        if shot:
            s.screenshot(shot)
        s.click(menu, 60, 20 * row + 10)

    def file_dialog(path, shot):
        titles = ("Save As", "Open", "Save File", "Open File")
        title = wait_for("a file dialog", lambda: next((t for t in titles if s.find(t)), None))
        dialog = s.find(title)
        s.keys(dialog, "ctrl+a")
        s.type_text(dialog, path)
        s.screenshot(shot)
        s.keys(dialog, "Return")
        s.wait_gone(title)

    def acknowledge(shot):
        """Presses OK (57 x 30, 30 from the right and 15 from the bottom) of the box that reports."""
        box = s.wait_window(TITLE_MSG)
        s.screenshot(shot)
        s.click(box, 540 - 30 - 28, 200 - 15 - 15)
        s.wait_gone(TITLE_MSG)

    profile_command(0, 2, "profile-menu")
    file_dialog(exported, "export-dialog")
    wait_for("the exported profile file", lambda: os.path.exists(exported) and os.path.getsize(exported) > 0)
    acknowledge("exported")

    # Select profile 2, import into it and apply.
    s.click(main, *profile_button[1])
    profile_command(1, 3)
    file_dialog(exported, "import-dialog")
    acknowledge("imported")
    second = apply_by_button(2, "the apply after the import")
    s.screenshot("imported-applied")
    s.check("the apply after the import sends the same SET reports as the first apply", second == first,
            f"{len(first)} and {len(second)} reports; first differing: "
            f"{next((i for i, (a, b) in enumerate(zip(first, second)) if a != b), None)}")

    # "More profiles..." lists every profile; its close cross (16 wide, 20 from the right) shuts it.
    profile_command(0, 6)
    listing_window = s.wait_window(TITLE_LIST)
    s.screenshot("profile-list")
    s.click(listing_window, 660 - 20 - 16 + 8, 7 + 7)
    s.wait_gone(TITLE_LIST)

    # Profile 2 gets a changed key and watches a program; profile 1 is selected.
    s.click(main, *s.centre((panel[0] + 5, panel[1] + 3), "check_nr.png"))      # key functions
    pick_combo(KEY_P2, "a", "picker-profile-2")
    profile_command(1, 1)                                          # program to watch
    prompt = s.wait_window(TITLE_MSG)
    s.keys(prompt, "ctrl+a")
    s.type_text(prompt, WATCHED)
    s.screenshot("watch-program")
    s.keys(prompt, "Return")
    s.wait_gone(TITLE_MSG)
    # Leaving profile 2 (selected for the import) with its changed key not applied asks first; the
    # answer Apply (the first of three buttons, 57 x 30 each, 20 apart, the last 30 from the
    # right and 15 from the bottom) stores and sends profile 2, then selects profile 1.
    applied_before = len(s.applies())
    s.click(main, *profile_button[0])
    box = s.wait_window(TITLE_MSG)
    s.screenshot("unapplied-question")
    s.click(box, 540 - 30 - 3 * 57 - 2 * 20 + 28, 200 - 15 - 15)
    s.wait_gone(TITLE_MSG)
    s.wait_apply(applied_before + 1, "the apply of profile 2 the question asked for")
    wait_for("the apply worker to finish", lambda: s.log_text().count("Apply Over") >= applied_before + 1)
    s.wait_gone(TITLE_PROGRESS)
    # Profile 1 goes onto the keyboard: selecting alone sends nothing, and the switch compares
    # with what the keyboard holds.
    profile_1_applied = apply_by_button(len(s.applies()) + 1, "the apply of profile 1")
    listing = s.varkelctl("profiles")
    s.check(f"profile 2 watches {WATCHED} in the saved profiles",
            re.search(r"(?m)^[* ] " + re.escape(id_of[1] or "none") + r" .*\b" + WATCHED + r"\s*$", listing), listing)
    s.screenshot("profile-1-selected")
    id_of_2 = id_of[1]

    applies_before = len(s.applies())
    game = subprocess.Popen(["/bin/bash", "-c", 'exec -a "$0" sleep 60', WATCHED])
    s.children.append(game)
    started = time.monotonic()
    switched = s.wait_apply(applies_before + 1, "an apply after the watched program started", 10)
    took = time.monotonic() - started
    s.check(f"the watched program switched within 3 s ({took:.1f} s)", took <= 3.0)
    s.screenshot("switched")
    table = key_entries(switched)
    base = key_entries(second)
    changed = [i for i in range(256) if table and base and table[i] != base[i]]
    ctrl_a = [new for old, new in changed_first.values() if new in (table or [])]
    s.check("the switch sent profile 2's table with its one changed key (Ctrl+A as on the first key)",
            table is not None and len(changed) == 1 and table[changed[0]] in ctrl_a,
            f"entries that changed: {[(i, base[i], table[i]) for i in changed]}")
    current = wait_for("curid.dct naming profile 2",
                       lambda: id_of_2 if id_of_2 and re.search(r"profileId\s+" + id_of_2 + r"\b",
                                                                 s.varkelctl("decode", curid_dct(s))) else None, 5)
    s.check(f"curid.dct holds profile 2's id {current}", current)
    s.check("the program logged the automatic switch for the watched program",
            f"Automatic switch to profile {int(id_of_2, 16):#x} ({WATCHED} runs)" in s.log_text())

    # Unplug and replug through the simulated keyboard's "attached" file: the window stays, the
    # status line follows, and nothing is written on arrival.
    applies_before = len(s.applies())
    with open(os.path.join(s.sim, "attached"), "w") as f:
        f.write("0\n")
    wait_for("the program to see the keyboard leave", lambda: "Device OUT" in s.log_text(), 10)
    time.sleep(0.3)
    s.screenshot("unplugged")
    with open(os.path.join(s.sim, "attached"), "w") as f:
        f.write("1\n")
    wait_for("the program to see the keyboard arrive", lambda: "Device IN" in s.log_text(), 10)
    time.sleep(1.5)
    s.screenshot("replugged")
    s.check("the replug wrote nothing to the keyboard", len(s.applies()) == applies_before,
            f"{len(s.applies()) - applies_before} applies")

    # The game ends: the profile that was on the keyboard before the switch (profile 1) returns.
    game.terminate()
    game.wait(5)
    returned = s.wait_apply(applies_before + 1, "the apply of the profile from before the game", 10)
    s.check("the profile from before the game came back when it ended",
            key_entries(returned) == key_entries(profile_1_applied),
            "the key table differs from profile 1's")
    back = wait_for("curid.dct naming profile 1 again",
                    lambda: id_of[0] if id_of[0] and re.search(r"profileId\s+" + id_of[0] + r"\b",
                                                             s.varkelctl("decode", curid_dct(s))) else None, 5)
    s.check(f"curid.dct holds profile 1's id {back} again", back)
    s.screenshot("game-ended")

    # The gesture page, for a look.
    gest_w, gest_h = s.skin("guest_nr.png")
    s.click(main, kb_left + 57 + 20 + gest_w // 2, kb_top - 50 + gest_h // 2)
    time.sleep(0.3)
    s.screenshot("gestures")

    # The program ends through its close button.
    s.click(main, *close_button)
    try:
        s.program.wait(20)
        s.check("the program ended on its close button", s.program.returncode == 0)
    except subprocess.TimeoutExpired:
        s.check("the program ended on its close button", False)


def pro_dct(s):
    return wait_for("pro.dct", lambda: next((os.path.join(d, f) for d, _, files in os.walk(s.data)
                                             for f in files if f.lower() == "pro.dct"), None), 5)


def curid_dct(s):
    return wait_for("curid.dct", lambda: next((os.path.join(d, f) for d, _, files in os.walk(s.data)
                                               for f in files if f.lower() == "curid.dct"), None), 5)


def profile_id(listing, position):
    """The id ("0x" and six hex digits, as decode prints it) of the profile at position in
    `varkelctl profiles`."""
    ids = re.findall(r"(?m)^[* ] (0x[0-9a-f]{6}) ", listing)
    return ids[position] if position < len(ids) else None


def stored_key(dump, profile, index):
    """The fields of keys[index].normal of the profile with this id in a `varkelctl decode` dump of pro.dct."""
    for part in re.split(r"(?m)^slot \d+:", dump)[1:]:
        if not re.search(r"(?m)^\s*profileId\s+" + re.escape(profile or "none") + r"\s*$", part):
            continue
        found = re.search(r"(?m)^\s*keys\[" + str(index) + r"\]\n\s*normal\s+(.*)$", part)
        return dict(re.findall(r"(\w+)=(\S+)", found.group(1))) if found else None
    return None


def factory_key_table(s):
    """`varkelctl keytable` over fresh data: the table of a profile nobody has changed."""
    env = dict(s.env)
    env["XDG_DATA_HOME"] = tempfile.mkdtemp(dir=s.root)
    run = subprocess.run([os.path.join(s.prog, "varkelctl"), "keytable"], env=env, capture_output=True, text=True)
    return [line.split()[1] for line in run.stdout.splitlines()]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program-dir", required=True, help="the build folder (the program folder)")
    parser.add_argument("--screens", required=True, help="where the e2e-*.png screenshots go")
    parser.add_argument("--keep", action="store_true", help="keep the session's folder")
    args = parser.parse_args()
    missing = [tool for tool in ("Xvfb", "xdotool") if not shutil.which(tool)]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return SKIP
    if not shutil.which("import"):
        print("no screenshots: ImageMagick's import is missing")
    s = Session(args.program_dir, args.screens, args.keep)
    try:
        for old in os.listdir(s.screens) if os.path.isdir(s.screens) else []:
            if old.startswith("e2e-") and old.endswith(".png"):
                os.remove(os.path.join(s.screens, old))
        s.copy_program_folder()
        s.start_x()
        s.env = s.environment()
        run(s)
    except Failure as failure:
        s.check(str(failure), False)
        s.screenshot("failure")
    finally:
        failed = [what for what, ok in s.checks if not ok]
        if failed:
            s.keep = True
            print(f"session folder kept: {s.root} (state/varkel/Log.txt, sim/trace.log)")
        s.stop()
    print(f"{len(s.checks) - len(failed)} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
