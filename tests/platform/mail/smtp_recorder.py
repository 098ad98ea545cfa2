"""A small SMTP server for the mail tests: it listens on 127.0.0.1, on a free port it prints as
"PORT <number>", and records every message it accepts in a folder:

  NNN.eml         the message as received
  NNN-K.bin       the bytes of its attachment K (1, 2, ...)
  NNN.json        the envelope and the message as a mail reader decodes it

The JSON file is written last, by renaming, so a reader never sees half a record. With
--auth USER:PASSWORD the server requires that login (PLAIN or LOGIN, without TLS) before mail.
It runs until it gets SIGTERM or its standard input ends (the test that started it is gone).
"""

import argparse
import asyncio
import email
import email.policy
import json
import os
import signal
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Recorder:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        stem = os.path.join(self.folder, "%03d" % self.count)
        raw = envelope.original_content or b""
        with open(stem + ".eml", "wb") as out:
            out.write(raw)
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": session.auth_data.decode("utf-8") if isinstance(session.auth_data, bytes)
            else None,
        }
        record.update(decode(raw, stem))
        with open(stem + ".tmp", "w", encoding="utf-8") as out:
            json.dump(readable(record), out, ensure_ascii=False, indent=1)
        os.rename(stem + ".tmp", stem + ".json")
        return "250 Message accepted for delivery"


def readable(value):
    """The value with raw UTF-8 that the mail parser kept as escaped bytes decoded."""
    if isinstance(value, str):
        return value.encode("utf-8", "surrogateescape").decode("utf-8", "replace")
    if isinstance(value, list):
        return [readable(item) for item in value]
    if isinstance(value, dict):
        return {key: readable(item) for key, item in value.items()}
    return value


def address_fields(message, name):
    header = message[name]
    if header is None:
        return {name.lower(): None}
    fields = {name.lower(): str(header)}
    addresses = getattr(header, "addresses", ())
    if addresses:
        fields[name.lower() + "_name"] = addresses[0].display_name
        fields[name.lower() + "_address"] = addresses[0].addr_spec
    return fields


def decode(raw, stem):
    message = email.message_from_bytes(raw, policy=email.policy.default)
    record = {
        "subject": None if message["subject"] is None else str(message["subject"]),
        "date": None if message["date"] is None else str(message["date"]),
        "header_names": list(message.keys()),
        "content_type": message.get_content_type(),
        "attachments": [],
        "notes": [],
    }
    for name in ("From", "To", "Cc", "Reply-To"):
        record.update(address_fields(message, name))
    for part in message.walk():
        if part.is_multipart():
            continue
        if part.get_content_disposition() == "attachment" or part.get_filename():
            index = len(record["attachments"]) + 1
            path = "%s-%d.bin" % (stem, index)
            with open(path, "wb") as out:
                out.write(part.get_payload(decode=True) or b"")
            record["attachments"].append({
                "filename": part.get_filename(),
                "content_type": part.get_content_type(),
                "file": os.path.basename(path),
            })
        elif part.get_content_type() == "text/plain":
            record["notes"].append({
                "text": part.get_content(),
                "charset": part.get_content_charset(),
            })
    return record


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--auth", help="USER:PASSWORD the server requires")
    options = parser.parse_args()

    authenticator = None
    if options.auth:
        user, password = options.auth.split(":", 1)

        def authenticator(server, session, envelope, mechanism, data):
            ok = (isinstance(data, LoginPassword) and data.login.decode() == user
                  and data.password.decode() == password)
            return AuthResult(success=ok, handled=False, auth_data=data.login if ok else None)

    recorder = Recorder(options.folder)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def factory():
        return SMTP(recorder, hostname="recorder.test", authenticator=authenticator,
                    auth_required=bool(options.auth), auth_require_tls=False,
                    enable_SMTPUTF8=True)

    server = loop.run_until_complete(loop.create_server(factory, host="127.0.0.1", port=0))
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    loop.add_signal_handler(signal.SIGINT, loop.stop)

    def on_input():
        if not os.read(sys.stdin.fileno(), 4096):
            loop.stop()

    loop.add_reader(sys.stdin.fileno(), on_input)
    try:
        loop.run_forever()
    finally:
        server.close()
        loop.run_until_complete(server.wait_closed())
        loop.close()


if __name__ == "__main__":
    main()
