#!/usr/bin/python3
"""A loopback HTTPS server for the tests of the HTTP requests: it records each request's method,
path, content type and body in a file, one JSON object per line, and answers a POST or a GET with
the file that the request's path names under the reply folder (404 when there is none).

usage: https_form_server.py <cert.pem> <key.pem> <reply folder> <record file> <port file>"""
import http.server
import json
import os
import ssl
import sys

cert, key, replies, record, port_file = sys.argv[1:6]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.answer(self.rfile.read(length).decode("utf-8"))

    def do_GET(self):
        self.answer("")

    def answer(self, body):
        with open(record, "a", encoding="utf-8") as out:
            out.write(json.dumps({"method": self.command, "path": self.path, "type": self.headers.get("Content-Type"),
                                  "body": body}) + "\n")
        name = os.path.join(replies, os.path.basename(self.path))
        if not os.path.isfile(name):
            self.send_error(404)
            return
        with open(name, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/xml")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(port_file + ".tmp", "w", encoding="utf-8") as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
