#!/usr/bin/env bash
# What the events of Evolution Data Server cost the app: Quorlet with five
# events widgets and a calendar widget, once with no store on the session bus,
# once with an empty store (CALENDARS calendars, no events) and once per count
# in EVENTS, that many events in the fetch window spread over the calendars.
# Each run has a session bus, a store (registry and calendar factory) and an
# X server (Xvfb + openbox) of its own; the app's anonymous memory is read from
# /proc/PID/smaps_rollup once it has held still for 5 s. Printed: anonymous MB
# per run, the store's fixed cost (empty store against none) and the cost of
# one event (beyond the empty store).
#
#   bench/calendar/evolution_memory.sh [build-dir]
#   EVENTS="100 2000 5000" CALENDARS=50 DISPLAY_NUMBER=150 bench/calendar/evolution_memory.sh build
#   KEEP=1 ...                        keeps the runs' folders (logs, the store's files)
#
# Nothing leaves the machine: QUORLET_OFFLINE=1, throw-away HOMEs, private buses.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
APP="$BUILD_DIR/Quorlet"
EVENTS="${EVENTS:-100 2000 5000}"
CALENDARS="${CALENDARS:-50}"
DISPLAY_NUMBER="${DISPLAY_NUMBER:-150}"
REGISTRY=/usr/libexec/evolution-source-registry
FACTORY=/usr/libexec/evolution-calendar-factory

for tool in Xvfb openbox dbus-daemon python3 "$REGISTRY" "$FACTORY"; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/setup installs it)" >&2; exit 2; }
done
[ -x "$APP" ] || { echo "missing: $APP (build it first)" >&2; exit 2; }

WORK="$(mktemp -d /tmp/quorlet-evolution-memory.XXXXXX)"
PIDS=()
stop_all() {
  for pid in "${PIDS[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
  done
  PIDS=()
}
trap 'stop_all; [ -n "${KEEP:-}" ] || rm -rf "$WORK"' EXIT

anon_kb() { awk '$1 == "Anonymous:" { print $2 }' "/proc/$1/smaps_rollup"; }

# One run: $1 its name, $2 the events in the store ("none": no store at all).
run_case() {
  local name="$1" events="$2" dir="$WORK/$1"
  mkdir -p "$dir/home/.config/Quorlet" "$dir/runtime"
  chmod 700 "$dir/runtime"
  export HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_DATA_HOME="$dir/home/.local/share" \
         XDG_CACHE_HOME="$dir/home/.cache" XDG_RUNTIME_DIR="$dir/runtime" GSETTINGS_BACKEND=memory \
         QUORLET_OFFLINE=1 QT_QPA_PLATFORM=xcb DISPLAY=":$DISPLAY_NUMBER"
  python3 - "$dir" "$events" "$CALENDARS" <<'PY'
import datetime, json, os, sys
home, events, calendars = sys.argv[1] + "/home", sys.argv[2], int(sys.argv[3])
# Five events widgets (designs 1-5) and a calendar, not a first start.
sizes = [(224, 352), (192, 192), (280, 280), (352, 224), (328, 248)]
states, x = [], 24
for design, (w, h) in enumerate(sizes, start=1):
    frame = [[x, 400], [w, h]]
    states.append({"type": 9, "nibName": "EventsWindow" + ("" if design == 1 else str(design)), "isLocked": False,
                   "isWhite": True, "defaultScale": 1.0, "scale": 1.0, "defaultFrame": frame, "frame": frame})
    x += w + 24
frame = [[24, 40], [232, 248]]
states.append({"type": 1, "nibName": "CalendarWindow", "isLocked": False, "isWhite": True, "defaultScale": 1.0,
               "scale": 1.0, "defaultFrame": frame, "frame": frame})
value = '@ByteArray(' + json.dumps(states, separators=(",", ":")) + ')'
value = '"' + value.replace('\\', '\\\\').replace('"', '\\"') + '"'
with open(home + "/.config/Quorlet/Quorlet.conf", "w") as f:
    f.write("[General]\nwidgets_saved_states=" + value +
            "\nfirst_start_date=2026-01-01T00:00:00Z\nis_was_first_start=true\n")
if events == "none":
    sys.exit(0)
# The store's local calendars: a source file each and its calendar file.
count = int(events)
start = datetime.datetime.now(datetime.timezone.utc).replace(hour=0, minute=0, second=0, microsecond=0)
sources = home + "/.config/evolution/sources"
os.makedirs(sources, exist_ok=True)
for c in range(calendars):
    uid = "bench-%02d" % c
    with open("%s/%s.source" % (sources, uid), "w") as f:
        f.write("[Data Source]\nDisplayName=Calendar %d\nEnabled=true\nParent=local-stub\n\n"
                "[Calendar]\nBackendName=local\nColor=#%06x\nSelected=true\n" % (c, (c * 0x2f3b5d) & 0xffffff))
    folder = "%s/.local/share/evolution/calendar/%s" % (home, uid)
    os.makedirs(folder, exist_ok=True)
    lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Quorlet bench//EN"]
    for i in range(c, count, calendars):
        # Spread over the three days read, from 07:00 to 21:00 (UTC).
        t = start + datetime.timedelta(days=i % 3, minutes=420 + (i * 7) % 840)
        stamp = lambda d: d.strftime("%Y%m%dT%H%M%SZ")
        lines += ["BEGIN:VEVENT", "UID:bench-%d@quorlet" % i, "DTSTAMP:20260101T000000Z",
                  "DTSTART:" + stamp(t), "DTEND:" + stamp(t + datetime.timedelta(minutes=30)),
                  "SUMMARY:Planning meeting %d" % i, "END:VEVENT"]
    lines.append("END:VCALENDAR")
    with open(folder + "/calendar.ics", "w") as f:
        f.write("\r\n".join(lines) + "\r\n")
PY
  dbus-daemon --session --nofork --print-address=1 >"$dir/bus.address" 2>/dev/null &
  PIDS+=($!)
  for _ in $(seq 50); do [ -s "$dir/bus.address" ] && break; sleep 0.1; done
  export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$dir/bus.address")"
  if [ "$events" != none ]; then
    setsid "$REGISTRY" >"$dir/registry.log" 2>&1 &
    PIDS+=($!)
    for _ in $(seq 100); do
      dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.gnome.evolution.dataserver.Sources5 2>/dev/null | grep -q true && break
      sleep 0.1
    done
    setsid "$FACTORY" >"$dir/factory.log" 2>&1 &
    PIDS+=($!)
  fi
  setsid Xvfb ":$DISPLAY_NUMBER" -screen 0 1920x1080x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
  PIDS+=($!)
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  setsid openbox >"$dir/openbox.log" 2>&1 &
  PIDS+=($!)
  setsid "$APP" >"$dir/quorlet.log" 2>&1 &
  local app=$! last=0 still=0 now
  PIDS+=($app)
  # Settled: the same figure (within 64 KB) for 5 s in a row, at most 120 s.
  for _ in $(seq 120); do
    sleep 1
    now=$(anon_kb "$app" 2>/dev/null || echo 0)
    if [ $((now > last ? now - last : last - now)) -le 64 ]; then still=$((still + 1)); else still=0; fi
    last=$now
    [ "$still" -ge 5 ] && break
  done
  echo "$name $events $last" >>"$WORK/results"
  stop_all
}

run_case none none
run_case empty 0
for n in $EVENTS; do run_case "events-$n" "$n"; done

python3 - "$CALENDARS" "$WORK/results" <<'PY'
import sys
calendars = sys.argv[1]
rows = [r.split() for r in open(sys.argv[2])]
kb = {name: int(v) for name, _, v in rows}
print("Quorlet with 5 events widgets and a calendar; Evolution Data Server with %s calendars" % calendars)
print("%-14s %10s %10s %16s" % ("run", "events", "anon MB", "KB per event"))
for name, events, v in rows:
    per = "" if not events.isdigit() or int(events) == 0 else "%.2f" % ((int(v) - kb["empty"]) / int(events))
    print("%-14s %10s %10.1f %16s" % (name, events, int(v) / 1024, per))
print("the store's fixed cost (empty store against none): %.1f MB" % ((kb["empty"] - kb["none"]) / 1024))
PY
