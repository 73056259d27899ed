#!/usr/bin/env bash
# Idle cost of the desktop widgets against conky.
#
# Starts Quorlet with a stored layout of the eight CPU widgets, a memory, a
# disk and a processes widget, two battery, two fan, two network-speed and two
# network-data widgets, clock skins 1 and 2, a calendar, a stock chart and a
# stock list (their quote service answers on 127.0.0.1), a player widget (beside
# a fake MPRIS player on a private session bus), and beside it conky with an
# equivalent configuration (per-core bars and a graph, memory, disk, the
# applications using most memory, battery, 1 s updates) and, when the build has it,
# quorlet_qt_floor (ten plain Qt windows repainted once a second: what the
# toolkit itself costs such a program). Each runs on an X server (Xvfb +
# openbox) of its own for DURATION seconds (60 by default). Printed per program:
# CPU seconds used (utime + stime from /proc/<pid>/stat, with cutime + cstime:
# the helpers it ran and reaped, such as the volume tool), the part of that its
# children used, the CPU seconds its X
# server spent meanwhile, peak resident memory (VmHWM), the memory the system
# pays for it at the end of the run (anonymous memory, which only this process
# holds, and PSS, its fair share of every page it maps, from
# /proc/<pid>/smaps_rollup) and the CPU rate once start-up is over (from 10 s
# on), with the Quorlet/conky ratios.
#
#   bench/idle/run.sh [build-dir]        (default: build)
#   DURATION=60 DISPLAY_NUMBER=97 bench/idle/run.sh build
#   KIND=0 bench/idle/run.sh build       one kind's eight designs alone (0 clock ...
#                                        13 network speed, as in the design table)
#   bench/idle/per_kind.sh build         every kind alone, one table
#   HOOK='perf record -p $APP_PID -- sleep 10' bench/idle/run.sh build
#                                        a command against the settled app
#   WRAP='perf record -o /tmp/start.data --' bench/idle/run.sh build
#                                        the app started under a tool (its
#                                        figures then include the tool's pid)
#
# Nothing leaves the machine: QUORLET_OFFLINE=1 and a throw-away HOME.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
APP="$BUILD_DIR/Quorlet"
FLOOR="$BUILD_DIR/bench/quorlet_qt_floor"
DURATION="${DURATION:-60}"
DISPLAY_NUMBER="${DISPLAY_NUMBER:-97}"

for tool in Xvfb openbox conky python3; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/setup installs it)" >&2; exit 2; }
done
[ -x "$APP" ] || { echo "missing: $APP (build it first)" >&2; exit 2; }

source "$ROOT/bench/idle/sandbox.sh"

# The stock widgets ask a quote service on this machine (recorded answers).
python3 "$ROOT/bench/idle/quote_server.py" >"$WORK/quotes.port" 2>"$WORK/quotes.log" &
PIDS+=($!)
for _ in $(seq 50); do [ -s "$WORK/quotes.port" ] && break; sleep 0.1; done
export QUOTES_PORT="$(cat "$WORK/quotes.port")"

# --- stored layout: eight CPU widgets, memory, disk, two clocks, a calendar ----
ROOT="$ROOT" python3 - "$XDG_CONFIG_HOME/Quorlet/Quorlet.conf" <<'PY'
import json, os, sys
sizes = {"CPUWindow": (264, 40), "CPUWindow2": (176, 88), "CPUWindow3": (216, 64), "CPUWindow4": (368, 48),
         "CPUWindow5": (328, 184), "CPUWindow6": (368, 176), "CPUWindow7": (184, 120), "CPUWindow8": (288, 184)}
states, x, y, row_h = [], 24, 1080 - 24, 0
def place(kind, nib, w, h, white=True, settings=None):
    global x, y, row_h
    if x + w > 1900:
        x, y, row_h = 24, y - row_h - 24, 0
    frame = [[x, y - h], [w, h]]  # y-up, bottom-left origin
    states.append({"type": kind, "nibName": nib, "isLocked": False, "isWhite": white, "defaultScale": 1.0,
                   "scale": 1.0, "defaultFrame": frame, "frame": frame})
    if settings is not None:
        states[-1]["settings"] = settings
    x += w + 24
    row_h = max(row_h, h)
for i, (nib, (w, h)) in enumerate(sizes.items()):
    place(8, nib, w, h, white=(i % 2 == 0))
place(7, "RAMWindow", 200, 100)
place(4, "HDDWindow", 200, 100)
# Battery (its loader turns all day on a machine without a battery) and fan.
place(2, "BatteryWindow", 112, 72)
place(2, "BatteryWindow4", 120, 80, white=False)
place(6, "FANWindow", 264, 40)
place(6, "FANWindow7", 64, 120, white=False)
# Two clocks (one with a second dot moving thirty times a second) and a calendar.
place(0, "ClockWindow", 368, 152)
states[-1]["settings"] = {"zone": None}
place(0, "ClockWindow2", 608, 608)
states[-1]["settings"] = {"zone": {"identifier": "Asia/Kathmandu"}}
place(1, "CalendarWindow", 232, 248)
place(5, "ProcessesWindow", 264, 144)
# Network speed: the sliding graph and the gradient rows.
place(13, "NetworkSpeedWindow2", 272, 112)
place(13, "NetworkSpeedWindow8", 360, 144, white=False)
# Stocks: a chart design and a list design with the default three tickers.
tickers = {"tickers": [{"name": "Apple Inc.", "ticker": "AAPL"}, {"name": "EUR/USD", "ticker": "EUR/USD"},
                       {"name": "Bitcoin USD", "ticker": "BTC/USD"}], "frequency": 5}
place(11, "StockWindow", 168, 192)
states[-1]["settings"] = tickers
place(11, "StockWindow2", 200, 192, white=False)
states[-1]["settings"] = tickers
# A player widget following the fake player on the run's own session bus.
place(3, "PlayerWindow8", 288, 88, settings={"isPreferedSpotify": True})
# Network data: the bar chart and the line graph.
place(12, "NetworkDataWindow", 272, 96)
place(12, "NetworkDataWindow4", 320, 176, white=False)
kind = os.environ.get("KIND", "")
if kind != "":
    # One kind's eight designs, light and dark in turn, sized from the design table itself.
    import re
    import glob
    # Each kind's record (widgets/<kind>/*KindRecord.cpp) names its kind, layout family and design sizes.
    root = os.environ["ROOT"]
    enum = open(os.path.join(root, "Quorlet/engine/WidgetKind.h")).read()
    numbers = {name: int(n) for name, n in re.findall(r"KIND\((\w+), (\d+)\)", enum)}
    families, rows = {}, {}
    for path in glob.glob(os.path.join(root, "Quorlet/widgets/**/*KindRecord.cpp"), recursive=True):
        src = open(path).read()
        n = numbers[re.search(r"r\.kind = WidgetKind::(\w+);", src).group(1)]
        families[n] = re.search(r'r\.family = QStringLiteral\("(\w+)"\);', src).group(1)
        sizes = re.search(r"r\.designSizes = \{\{(.*?)\}\};", src).group(1)
        rows[n] = [tuple(map(int, p)) for p in re.findall(r"\{(\d+), (\d+)\}", sizes)]
    k = int(kind)
    kept = {s["type"]: s.get("settings") for s in states if "settings" in s}
    states, x, y, row_h = [], 24, 1080 - 24, 0
    for design, (w, h) in enumerate(rows[k], start=1):
        nib = families[k] + ("" if design == 1 else str(design))
        place(k, nib, w, h, white=(design % 2 == 1), settings=kept.get(k))
data = json.dumps(states, separators=(",", ":"))
value = '@ByteArray(' + data + ')'
value = '"' + value.replace('\\', '\\\\').replace('"', '\\"') + '"'
with open(sys.argv[1], "w") as f:
    # Not a first start: the main window stays closed, as in all-day use.
    f.write("[General]\nwidgets_saved_states=" + value + "\nfirst_start_date=2026-01-01T00:00:00Z\nis_was_first_start=true\n")
    f.write("stocks_base_url=http://127.0.0.1:%s\nstocks_api_key=%s\n" % (os.environ["QUOTES_PORT"], "0" * 32))
PY

# --- weather widgets on a loopback forecast service --------------------------
if [ -z "${KIND:-}" ] || [ "${KIND}" = 10 ]; then
  source "$ROOT/bench/idle/weather.sh"
fi

# --- conky: per-core bars and a graph, memory, disk, 1 s updates --------------
cores=$(getconf _NPROCESSORS_ONLN)
bars=""
for ((i = 1; i <= cores; i++)); do bars+="cpu$i \${cpubar cpu$i 6,120}\n"; done
cat > "$WORK/conky.conf" <<CONF
conky.config = {
  out_to_x = true, out_to_console = false, own_window = true, own_window_type = 'desktop',
  own_window_transparent = false, double_buffer = true, update_interval = 1.0,
  alignment = 'top_right', minimum_width = 300, use_xft = true, font = 'DejaVu Sans:size=9',
  background = false, total_run_times = 0,
}
conky.text = [[
CPU \${cpu cpu0}% \${cpubar cpu0 8,200}
$(printf "%b" "$bars")\${cpugraph cpu0 40,300}
RAM \$memperc% \${membar 8,200}
Disk / \${fs_used_perc /}% \${fs_bar 8,200 /}
Battery \${battery_percent}% \${battery_bar 8,200}
\${top_mem name 1} \${top_mem mem 1}
\${top_mem name 2} \${top_mem mem 2}
\${top_mem name 3} \${top_mem mem 3}
\${top_mem name 4} \${top_mem mem 4}
\${top_mem name 5} \${top_mem mem 5}
]]
CONF

# Each program gets an X server (and window manager) of its own, so the
# server's work for it can be told apart: a program that leaves its drawing to
# the server (conky draws with Xlib and Xft) looks cheaper than one that renders
# its pixels itself unless both columns are read.
ticks=$(getconf CLK_TCK)
cpu_seconds() { # utime + stime of a live process, and cutime + cstime of its reaped children
  awk -v t="$ticks" '{ sub(/^.*\) /, ""); printf "%.2f", ($12 + $13 + $14 + $15) / t }' "/proc/$1/stat"
}
children_seconds() { # cutime + cstime alone
  awk -v t="$ticks" '{ sub(/^.*\) /, ""); printf "%.2f", ($14 + $15) / t }' "/proc/$1/stat"
}
peak_rss_mb() {
  awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"
}
smaps_mb() { # pid field -> that smaps_rollup field in MB (Anonymous, Pss)
  awk -v f="$2:" '$1 == f { printf "%.1f", $2 / 1024; found = 1 } END { if (!found) printf "nan" }' \
    "/proc/$1/smaps_rollup" 2>/dev/null || printf "nan"
}
start_display() { # number -> sets XPID; the server's CPU so far goes to XBASE
  Xvfb ":$1" -screen 0 1920x1080x24 -nolisten tcp >"$WORK/xvfb$1.log" 2>&1 &
  XPID=$!
  PIDS+=($XPID)
  for _ in $(seq 50); do DISPLAY=":$1" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY=":$1" openbox >"$WORK/openbox$1.log" 2>&1 &
  PIDS+=($!)
}
start_display "$DISPLAY_NUMBER"; Q_XPID=$XPID
start_display "$((DISPLAY_NUMBER + 1))"; C_XPID=$XPID
FLOOR_PID=""
[ -x "$FLOOR" ] && { start_display "$((DISPLAY_NUMBER + 2))"; F_XPID=$XPID; }
sleep 1
q_xbase=$(cpu_seconds "$Q_XPID"); c_xbase=$(cpu_seconds "$C_XPID")
[ -x "$FLOOR" ] && f_xbase=$(cpu_seconds "$F_XPID")

# The player widget's player: a private session bus with the fake player on it.
FAKE_PLAYER="$BUILD_DIR/bench/quorlet_fake_mpris"
if command -v dbus-daemon >/dev/null && [ -x "$FAKE_PLAYER" ]; then
  dbus-daemon --session --nofork --print-address=1 >"$WORK/bus.address" 2>/dev/null &
  PIDS+=($!)
  for _ in $(seq 50); do [ -s "$WORK/bus.address" ] && break; sleep 0.1; done
  export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$WORK/bus.address")"
  "$FAKE_PLAYER" >"$WORK/fake_mpris.log" 2>&1 &
  PIDS+=($!)
fi

# WRAP (e.g. 'perf record -o /tmp/start.data --call-graph dwarf --') runs the app
# under a tool from its first instruction: start-up is otherwise out of reach.
${WRAP:-} "$APP" >"$WORK/quorlet.log" 2>&1 &
APP_PID=$!
PIDS+=($APP_PID)
DISPLAY=":$((DISPLAY_NUMBER + 1))" conky -c "$WORK/conky.conf" >"$WORK/conky.log" 2>&1 &
CONKY_PID=$!
PIDS+=($CONKY_PID)
if [ -x "$FLOOR" ]; then
  DISPLAY=":$((DISPLAY_NUMBER + 2))" "$FLOOR" >"$WORK/floor.log" 2>&1 &
  FLOOR_PID=$!
  PIDS+=($FLOOR_PID)
fi

# Start-up is paid once a login; what the programs cost all day is their rate
# once running, taken from SETTLE seconds on.
SETTLE=$(( DURATION > 20 ? 10 : 0 ))
sleep "$SETTLE"
q_settled=$(cpu_seconds "$APP_PID" 2>/dev/null || echo nan)
c_settled=$(cpu_seconds "$CONKY_PID" 2>/dev/null || echo nan)
[ -n "$FLOOR_PID" ] && f_settled=$(cpu_seconds "$FLOOR_PID" 2>/dev/null || echo nan)
# A look inside the settled app (perf record, strace -c, a copy of smaps),
# given its pid. It lengthens the run: read the figures of runs without one.
if [ -n "${HOOK:-}" ]; then APP_PID=$APP_PID bash -c "$HOOK"; fi
sleep "$((DURATION - SETTLE))"

report() { # name pid xserver-pid xserver-baseline
  if [ -d "/proc/$2" ]; then
    local x
    x=$(python3 -c "print(f'{$(cpu_seconds "$3") - $4:.2f}')")
    echo "$1 $(cpu_seconds "$2") $(children_seconds "$2") $x $(peak_rss_mb "$2") $(smaps_mb "$2" Anonymous) $(smaps_mb "$2" Pss)"
  else
    echo "$1 exited early" >&2
    echo "$1 nan nan nan nan nan nan"
  fi
}
rate() { # cpu-now cpu-at-settle -> CPU milliseconds per second once settled
  python3 -c "import math; a, b = float('$1'), float('$2'); d = $DURATION - $SETTLE; print('nan' if math.isnan(a - b) or d <= 0 else f'{1000 * (a - b) / d:.1f}')"
}
read -r _ q_cpu q_kids q_x q_rss q_anon q_pss <<<"$(report Quorlet $APP_PID $Q_XPID $q_xbase)"
read -r _ c_cpu c_kids c_x c_rss c_anon c_pss <<<"$(report conky $CONKY_PID $C_XPID $c_xbase)"
[ -n "$FLOOR_PID" ] && read -r _ f_cpu f_kids f_x f_rss f_anon f_pss <<<"$(report qt-floor $FLOOR_PID $F_XPID $f_xbase)"

echo "idle run: ${DURATION} s, stored layout of 8 CPU widgets + memory + disk + processes + 2 battery + 2 fan + 2 network speed + 2 network data + clock skins 1 and 2 + calendar + 2 stock + player"
row="%-8s %10s %16s %16s %14s %10s %8s %18s"
printf "$row\n" "program" "CPU s" "of it children s" "its X server s" "peak RSS MB" "anon MB" "PSS MB" "settled CPU ms/s"
printf "$row\n" "Quorlet" "$q_cpu" "$q_kids" "$q_x" "$q_rss" "$q_anon" "$q_pss" "$(rate "$q_cpu" "$q_settled")"
printf "$row\n" "conky" "$c_cpu" "$c_kids" "$c_x" "$c_rss" "$c_anon" "$c_pss" "$(rate "$c_cpu" "$c_settled")"
[ -n "$FLOOR_PID" ] && printf "$row   (ten plain Qt windows, 1 s repaints)\n" \
  "qt-floor" "$f_cpu" "$f_kids" "$f_x" "$f_rss" "$f_anon" "$f_pss" "$(rate "$f_cpu" "$f_settled")"
python3 - "$q_cpu" "$c_cpu" "$q_rss" "$c_rss" "$q_x" "$c_x" "$q_anon" "$q_pss" <<'PY'
import sys, math
q, c, qr, cr, qx, cx, qa, qp = (float(v) for v in sys.argv[1:])
ratio = lambda a, b: "n/a" if b == 0 or math.isnan(a) or math.isnan(b) else f"{a / b:.2f}"
print(f"ratio Quorlet/conky: CPU {ratio(q, c)}, CPU with X server {ratio(q + qx, c + cx)}, RSS {ratio(qr, cr)}")
print(f"targets: CPU <= conky: {'met' if q <= c else 'missed'}; anonymous <= 18 MB: {'met' if qa <= 18 else 'missed'}; "
      f"PSS <= 30 MB: {'met' if qp <= 30 else 'missed'}")
PY
grep -E "^\[" "$WORK/quorlet.log" | sort | uniq -c | sort -rn | head -5 || true
