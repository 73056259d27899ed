# Sourced by the idle runs after their settings: a throw-away HOME under a
# fresh WORK folder, QUORLET_OFFLINE=1, and PIDS, the processes the run starts,
# ended (and WORK removed) on exit. Needs DISPLAY_NUMBER.
WORK="$(mktemp -d /tmp/quorlet-idle.XXXXXX)"
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  sleep 0.5
  for pid in "${PIDS[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_CACHE_HOME="$WORK/home/.cache" \
       XDG_DATA_HOME="$WORK/home/.local/share" XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p "$XDG_CONFIG_HOME/Quorlet" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QUORLET_OFFLINE=1 QT_QPA_PLATFORM=xcb DISPLAY=":$DISPLAY_NUMBER"
