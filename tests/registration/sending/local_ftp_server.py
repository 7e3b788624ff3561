#!/usr/bin/env python3
"""A local FTP server with anonymous upload into a folder, and a web page naming the
upload location, both on 127.0.0.1 at ports of the system's choosing.

Usage: local_ftp_server.py <upload folder> <location text>
Prints "ftp <port> http <port>" on one line when both listen; runs until stdin closes.
"""
import http.server
import logging
import sys
import threading
import warnings

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

folder, location = sys.argv[1], sys.argv[2]
logging.basicConfig(level=logging.CRITICAL)
# Anonymous upload is the point of this server.
warnings.simplefilter("ignore")


class LocationPage(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = location.encode("latin-1")
        self.send_response(200 if self.path == "/location" else 404)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


authorizer = DummyAuthorizer()
authorizer.add_anonymous(folder, perm="elradfmw")
FTPHandler.authorizer = authorizer
ftp = FTPServer(("127.0.0.1", 0), FTPHandler)
web = http.server.HTTPServer(("127.0.0.1", 0), LocationPage)
threading.Thread(target=ftp.serve_forever, kwargs={"handle_exit": False}, daemon=True).start()
threading.Thread(target=web.serve_forever, daemon=True).start()
print("ftp", ftp.address[1], "http", web.server_address[1], flush=True)
sys.stdin.read()
