#!/usr/bin/python3
# An SMTP server on 127.0.0.1 that keeps each message it accepts: <folder>/envelope (the
# recipients, one a line, in the order they were given) and <folder>/message. It prints its port.
import os, socket, sys
from aiosmtpd.controller import Controller

folder = sys.argv[1]

class Keep:
    async def handle_DATA(self, server, session, envelope):
        with open(os.path.join(folder, "message"), "wb") as f:
            f.write(envelope.original_content)
        with open(os.path.join(folder, "envelope"), "w") as f:
            f.write("\n".join(envelope.rcpt_tos) + "\n")
        return "250 OK"

probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()
controller = Controller(Keep(), hostname="127.0.0.1", port=port)
controller.start()
print(port, flush=True)
try:
    sys.stdin.read()
finally:
    controller.stop()
