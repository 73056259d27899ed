#!/usr/bin/env python3
"""A loopback stand-in for the forecast and place-search service.

Serves /v1/forecast.json (a recorded seven-day answer with its dates moved to
today, the conditions varied) and /v1/search.json (a recorded place list) on
127.0.0.1 only. Writes its port to --port-file and runs until killed or
until --lifetime seconds have passed.

    python3 bench/idle/fake_weather_server.py --port-file /tmp/port
"""
import argparse
import json
import os
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
FIXTURES = os.path.join(ROOT, "tests", "fixtures", "weather")
CONDITIONS = [(1000, "Sunny"), (1003, "Partly cloudy"), (1006, "Cloudy"), (1135, "Fog"),
              (1183, "Light rain"), (1204, "Light sleet"), (1273, "Patchy light rain with thunder")]


def forecast():
    with open(os.path.join(FIXTURES, "forecast_10days_night.json")) as f:
        data = json.load(f)
    now = int(time.time())
    midnight = now - now % 86400
    days = data["forecast"]["forecastday"][:7]
    for i, day in enumerate(days):
        day["date_epoch"] = midnight + i * 86400
        day["date"] = time.strftime("%Y-%m-%d", time.gmtime(day["date_epoch"]))
        code, text = CONDITIONS[i % len(CONDITIONS)]
        day["day"]["condition"]["code"] = code
        day["day"]["condition"]["text"] = text
        day["day"]["avgtemp_c"] = [-3, 2, 5, 1, -1, 4, 7][i]
    data["forecast"]["forecastday"] = days
    data["current"]["last_updated_epoch"] = now
    # The place's own clock (Moscow, UTC+3): the current reading's day is read from it.
    data["location"]["localtime_epoch"] = now
    local = time.gmtime(now + 3 * 3600)
    data["location"]["localtime"] = "%s %d:%02d" % (time.strftime("%Y-%m-%d", local), local.tm_hour, local.tm_min)
    data["current"]["is_day"] = 1
    data["current"]["temp_c"] = -3.2
    data["current"]["condition"]["code"] = 1003
    data["current"]["condition"]["text"] = "Partly cloudy"
    return data


class Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path == "/v1/forecast.json":
            body = json.dumps(forecast()).encode()
        elif path == "/v1/search.json":
            with open(os.path.join(FIXTURES, "search_london.json"), "rb") as f:
                body = f.read()
        else:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--lifetime", type=float, default=3600)
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    with open(args.port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(args.port_file + ".tmp", args.port_file)
    threading.Timer(args.lifetime, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
