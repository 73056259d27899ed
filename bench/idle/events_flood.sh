#!/usr/bin/env bash
# The events widgets against calendars that flood a day: FILES iCalendar files
# in ~/.local/share/calendars, each with one event repeating every second from
# today's midnight (or, with SMALL=1, one event today each), under WIDGETS
# events widgets (skins 1, 2, ... in turn) on an X server of its own (Xvfb +
# openbox). The GUI thread's CPU time and state are sampled every 100 ms for
# DURATION seconds (30 by default). Printed: the longest stretch the GUI thread
# was busy (consecutive samples in which it ran at least half the time or was
# still runnable; the CPU seconds it used in them and their length on the
# clock), its CPU seconds in all, peak resident memory (VmHWM) and the
# anonymous memory left at the end.
#
#   bench/idle/events_flood.sh [build-dir]
#   FILES=10 WIDGETS=2 DURATION=40 DISPLAY_NUMBER=141 bench/idle/events_flood.sh build
#   FILES=10000 SMALL=1 bench/idle/events_flood.sh build
#   SHOT=/tmp/flood.png bench/idle/events_flood.sh build   the screen at the end
#
# Nothing leaves the machine: QUORLET_OFFLINE=1 and a throw-away HOME.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
APP="$BUILD_DIR/Quorlet"
FILES="${FILES:-1}"
WIDGETS="${WIDGETS:-1}"
DURATION="${DURATION:-30}"
DISPLAY_NUMBER="${DISPLAY_NUMBER:-97}"
for tool in Xvfb openbox python3; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/setup installs it)" >&2; exit 2; }
done
[ -x "$APP" ] || { echo "missing: $APP (build it first)" >&2; exit 2; }

source "$ROOT/bench/idle/sandbox.sh"
mkdir -p "$XDG_DATA_HOME/calendars"
# No session bus: only the files are read.
unset DBUS_SESSION_BUS_ADDRESS

FILES="$FILES" SMALL="${SMALL:-0}" WIDGETS="$WIDGETS" python3 - "$XDG_DATA_HOME/calendars" \
  "$XDG_CONFIG_HOME/Quorlet/Quorlet.conf" <<'PY'
import datetime, json, os, sys
folder, conf = sys.argv[1], sys.argv[2]
today = datetime.date.today().strftime("%Y%m%d")
small = os.environ["SMALL"] == "1"
for i in range(int(os.environ["FILES"])):
    rule = "" if small else "RRULE:FREQ=SECONDLY\r\n"
    start = "%sT%02d%02d00" % (today, 8 + (i // 60) % 12, i % 60) if small else today + "T000000"
    with open(os.path.join(folder, "flood%d.ics" % i), "w", newline="") as f:
        f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Flood %d\r\nBEGIN:VEVENT\r\nUID:flood-%d\r\n"
                "SUMMARY:Tick %d\r\nDTSTART:%s\r\n%sEND:VEVENT\r\nEND:VCALENDAR\r\n" % (i, i, i, start, rule))
sizes = [(224, 352), (192, 192), (280, 280), (352, 224), (328, 248), (208, 240), (296, 320), (240, 240)]
states, x = [], 24
for w in range(int(os.environ["WIDGETS"])):
    skin = w % 8
    width, height = sizes[skin]
    frame = [[x, 1080 - 24 - height], [width, height]]  # y-up, bottom-left origin
    states.append({"type": 9, "nibName": "EventsWindow" + ("" if skin == 0 else str(skin + 1)), "isLocked": False,
                   "isWhite": True, "defaultScale": 1.0, "scale": 1.0, "defaultFrame": frame, "frame": frame})
    x += width + 24
value = '@ByteArray(' + json.dumps(states, separators=(",", ":")) + ')'
value = '"' + value.replace('\\', '\\\\').replace('"', '\\"') + '"'
with open(conf, "w") as f:
    f.write("[General]\nwidgets_saved_states=" + value +
            "\nfirst_start_date=2026-01-01T00:00:00Z\nis_was_first_start=true\n")
PY

Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$WORK/openbox.log" 2>&1 &
PIDS+=($!)
"$APP" >"$WORK/quorlet.log" 2>&1 &
APP_PID=$!
PIDS+=($APP_PID)

python3 - "$APP_PID" "$DURATION" <<'PY'
import os, sys, time
pid, duration = int(sys.argv[1]), float(sys.argv[2])
tick = os.sysconf("SC_CLK_TCK")
def thread():  # the GUI thread is the process's first thread: (state, CPU seconds)
    with open("/proc/%d/task/%d/stat" % (pid, pid)) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return fields[0], (int(fields[11]) + int(fields[12])) / tick
def status(key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) / 1024
def anonymous():
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            if line.startswith("Anonymous:"):
                return int(line.split()[1]) / 1024
longest = stretch = 0.0
wall_longest = wall = 0.0
start = last_t = time.monotonic()
last = thread()[1]
try:
    while time.monotonic() - start < duration:
        time.sleep(0.1)
        now = time.monotonic()
        state, cpu = thread()
        used = cpu - last
        # Busy: it ran most of the sample, or it is still running or waiting
        # for a processor (on a loaded machine it gets only a share of one).
        if used >= 0.5 * (now - last_t) or state == "R":
            stretch, wall = stretch + used, wall + (now - last_t)
        else:
            stretch, wall = 0.0, 0.0
        if stretch > longest:
            longest, wall_longest = stretch, wall
        last, last_t = cpu, now
    print("GUI thread: longest busy stretch %.2f s CPU (%.1f s on the clock), %.2f s CPU in all; "
          "peak RSS %.0f MB, anonymous at the end %.0f MB" % (longest, wall_longest, last, status("VmHWM"), anonymous()))
except FileNotFoundError:
    print("Quorlet exited early")
    sys.exit(1)
PY
[ -n "${SHOT:-}" ] && import -window root "$SHOT"
tail -n 20 "$WORK/quorlet.log" >&2 || true
