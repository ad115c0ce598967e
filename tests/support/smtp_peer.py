#!/usr/bin/env python3
"""SMTP peer for the mail tests: aiosmtpd on 127.0.0.1 at a port the system picks.

Prints "READY <port>" once it listens and runs until its standard input closes or it is
killed. With --cert/--key it offers STARTTLS and takes nothing else before it; without them
it speaks plain text only. One user may log in. Each accepted message is parsed with the
standard library and stored as message-<n>.json in --out; every login attempt is appended
to --out/events.log with whether the session was encrypted at that moment.
"""
import argparse
import asyncio
import base64
import email
import email.policy
import json
import logging
import os
import ssl
import sys
import threading
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

parser = argparse.ArgumentParser()
parser.add_argument("--out", required=True)
parser.add_argument("--user", required=True)
parser.add_argument("--password", required=True)
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--max-tls", choices=["1.1", "1.2", "1.3"], default="1.3")
parser.add_argument("--refuse-domain", default="refused.test")
args = parser.parse_args()
warnings.simplefilter("ignore")
logging.getLogger("mail.log").setLevel(logging.CRITICAL)


def log_event(text):
    with open(os.path.join(args.out, "events.log"), "a") as f:
        f.write(text + "\n")


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword)
          and auth_data.login == args.user.encode()
          and auth_data.password == args.password.encode())
    log_event("AUTH %s tls=%d ok=%d" % (mechanism, session.ssl is not None, ok))
    return AuthResult(success=ok, handled=False, auth_data=auth_data)


class Store:
    count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().endswith("@" + args.refuse_domain):
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        msg = email.message_from_bytes(envelope.content, policy=email.policy.default)
        body, attachments = None, []
        for part in msg.walk():
            if part.is_multipart():
                continue
            data = part.get_payload(decode=True)
            if part.get_filename():
                attachments.append({"filename": part.get_filename(),
                                    "content_type": part.get_content_type(),
                                    "data": base64.b64encode(data).decode()})
            elif body is None:
                body = data.decode(part.get_content_charset() or "ascii")
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": session.ssl is not None,
            "login": session.auth_data.login.decode() if session.auth_data else "",
            "from": str(msg["from"]),
            "to": str(msg["to"]),
            "subject": str(msg["subject"]),
            "has_date": msg["date"] is not None,
            "body": body,
            "attachments": attachments,
            "raw": envelope.content.decode("ascii", "replace"),
        }
        Store.count += 1
        path = os.path.join(args.out, "message-%d.json" % Store.count)
        with open(path + ".tmp", "w") as f:
            json.dump(record, f)
        os.replace(path + ".tmp", path)
        return "250 OK"


context = None
if args.cert:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    if args.max_tls == "1.1":
        context.set_ciphers("DEFAULT:@SECLEVEL=0")
        context.minimum_version = ssl.TLSVersion.TLSv1
        context.maximum_version = ssl.TLSVersion.TLSv1_1
    elif args.max_tls == "1.2":
        context.maximum_version = ssl.TLSVersion.TLSv1_2

loop = asyncio.new_event_loop()
asyncio.set_event_loop(loop)
loop.set_exception_handler(lambda loop, context: None)  # refused handshakes are the tests' business


def make_session():
    return SMTP(Store(), hostname="peer.test", tls_context=context,
                require_starttls=context is not None, auth_required=True,
                auth_require_tls=context is not None, authenticator=authenticator, loop=loop)


server = loop.run_until_complete(loop.create_server(make_session, "127.0.0.1", 0))
threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
print("READY %d" % server.sockets[0].getsockname()[1], flush=True)
loop.run_forever()
