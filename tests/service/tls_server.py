#!/usr/bin/env python3
"""A one-purpose HTTPS server for the client's TLS test: serves a fixed body on every GET.

usage: tls_server.py CERT KEY
Prints 'listening on https://127.0.0.1:PORT' first, then serves until killed.
"""
import ssl
import sys
from http.server import BaseHTTPRequestHandler, HTTPServer

BODY = b"\xff\xd8\xff\xe0 cover picture \xff\xd9"


class Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "image/jpeg")
        self.send_header("Content-Length", str(len(BODY)))
        self.end_headers()
        self.wfile.write(BODY)

    def log_message(self, *args):
        pass


def main():
    cert, key = sys.argv[1], sys.argv[2]
    server = HTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(f"listening on https://127.0.0.1:{server.server_address[1]}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
