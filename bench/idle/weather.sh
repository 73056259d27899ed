# Sourced by run.sh after the stored layout is written: adds two weather
# widgets to it (the forecast design and the current-weather design 7) and
# points the forecast service at a loopback stand-in started here.
WEATHER_PORT_FILE="$WORK/weather.port"
python3 "$ROOT/bench/idle/fake_weather_server.py" --port-file "$WEATHER_PORT_FILE" \
  --lifetime "$(( ${DURATION:-60} + 120 ))" >"$WORK/weather-server.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do [ -s "$WEATHER_PORT_FILE" ] && break; sleep 0.1; done
python3 - "$XDG_CONFIG_HOME/Quorlet/Quorlet.conf" "$(cat "$WEATHER_PORT_FILE")" <<'PY'
import json, re, sys
path, port = sys.argv[1], sys.argv[2]
text = open(path).read()
m = re.search(r'^widgets_saved_states="@ByteArray\((.*)\)"$', text, re.M)
states = json.loads(m.group(1).replace('\\"', '"').replace('\\\\', '\\'))
place = {"location": "Moscow", "latitude": 55.75, "longitude": 37.62}
# A run of the weather designs alone: they all get the place, none is added.
for s in states:
    if s["type"] == 10:
        s["settings"] = place
added = () if any(s["type"] == 10 for s in states) else (("WeatherWindow", (464, 144), 24), ("WeatherWindow7", (192, 80), 520))
for nib, (w, h), x in added:
    frame = [[x, 80], [w, h]]
    states.append({"type": 10, "nibName": nib, "isLocked": False, "isWhite": True, "defaultScale": 1.0,
                   "scale": 1.0, "defaultFrame": frame, "frame": frame, "settings": place})
value = '@ByteArray(' + json.dumps(states, separators=(",", ":")) + ')'
value = '"' + value.replace('\\', '\\\\').replace('"', '\\"') + '"'
text = text[:m.start()] + "widgets_saved_states=" + value + text[m.end():]
text = text.replace("[General]\n", "[General]\nweather_forecast_base_url=http://127.0.0.1:%s\n"
                    "weather_forecast_api_key=bench\n" % port, 1)
open(path, "w").write(text)
PY
