#!/usr/bin/env python3
"""FTP peer for the FTP tests: pyftpdlib on 127.0.0.1 at a port the system picks.

Prints "READY <port>" once it listens and runs until its standard input closes or it is
killed. One user with full rights on --home. With --cert/--key the control and data
connections must be secured with TLS (AUTH TLS, PROT P). A download of any file whose
name begins with "broken" sends its first 64 KiB and then aborts with a 426 reply.
"""
import argparse
import errno
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FileProducer, FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--home", required=True)
parser.add_argument("--user", required=True)
parser.add_argument("--password", required=True)
parser.add_argument("--cert")
parser.add_argument("--key")
args = parser.parse_args()
logging.basicConfig(level=logging.CRITICAL)


class BreaksOff:
    def __init__(self, path):
        self.file = open(path, "rb")
        self.name = path
        self.reads = 0

    @property
    def closed(self):
        return self.file.closed

    def read(self, size):
        self.reads += 1
        if self.reads > 1:
            raise OSError(errno.EIO, "simulated disk failure")
        return self.file.read(size)

    def close(self):
        self.file.close()


class DataChannel(TLS_DTPHandler):
    # curl starts the TLS handshake as soon as the data connection stands, before the
    # transfer command; pyftpdlib would take that early input for a hang-up.
    def readable(self):
        return True if self._ssl_accepting else super().readable()


base = TLS_FTPHandler if args.cert else FTPHandler


class Handler(base):
    auth_failed_timeout = 0.05
    banner = "peer ready"

    def ftp_RETR(self, file):
        if os.path.basename(file).startswith("broken"):
            fd = BreaksOff(file)
            self.push_dtp_data(FileProducer(fd, self._current_type), isproducer=True, file=fd, cmd="RETR")
            return file
        return super().ftp_RETR(file)


if args.cert:
    Handler.certfile = args.cert
    Handler.keyfile = args.key
    Handler.tls_control_required = True
    Handler.tls_data_required = True
    Handler.dtp_handler = DataChannel

authorizer = DummyAuthorizer()
authorizer.add_user(args.user, args.password, args.home, perm="elradfmwMT")
Handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), Handler)
threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
print("READY %d" % server.socket.getsockname()[1], flush=True)
server.serve_forever(handle_exit=False)
