#!/usr/bin/env python3
"""A stock-quote service on 127.0.0.1 for the idle benchmark and manual runs.

Answers /quote, /price and /time_series from the recorded answers in
tests/fixtures/stocks (the symbol picks the quote; every history is the
recorded month) and /symbol_search from the recorded search. Prints the port
it listens on, then serves until killed.

    bench/idle/quote_server.py [port]      (0 or none: any free port)
"""
import http.server
import os
import sys
import urllib.parse

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "fixtures", "stocks")
QUOTES = {"AAPL": "quote_aapl_closed.json", "EUR/USD": "quote_eurusd_open.json", "BTC/USD": "quote_btcusd_open.json"}


def read(name):
    with open(os.path.join(ROOT, name), "rb") as f:
        return f.read()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        symbol = query.get("symbol", [""])[0].split(":")[0]
        if url.path == "/quote":
            body = read(QUOTES.get(symbol, "quote_aapl_closed.json"))
        elif url.path == "/price":
            body = read("price.json")
        elif url.path == "/time_series":
            body = read("time_series_daily_month.json")
        elif url.path == "/symbol_search":
            body = read("search.json")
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
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 0
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
