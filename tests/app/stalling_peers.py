#!/usr/bin/env python3
"""Peers that take a connection and then stop answering, for the start-up's bound.

usage: stalling_peers.py DIR
  DIR/silent          accepts every connection and never reads from it
  DIR/reading         reads all a client sends and never answers
  DIR/authenticating  a D-Bus server's authentication (each line agreed to, up to BEGIN), then
                      reads and never answers: the client's Hello gets no reply
usage: stalling_peers.py relay TARGET CHUNKS
  takes the first free X11 display from 200 on (its abstract socket "@/tmp/.X11-unix/XN"; other
  test runs may share that namespace), prints its number, and relays between it and the X
  server's socket TARGET (its abstract name first, as libxcb, else its path), byte for byte in
  both directions; after the server's first CHUNKS replies it
  relays nothing more from it: a display server that stops in the middle of a client's start-up.
Runs until it is ended.
"""
import os
import socket
import sys
import threading


def listen(path):
    server = socket.socket(socket.AF_UNIX)
    server.bind(path)
    server.listen(16)
    return server


def serve(server, handle):
    held = []
    while True:
        client, _ = server.accept()
        held.append(client)
        threading.Thread(target=handle, args=(client,), daemon=True).start()


def silent(client):
    pass


def reading(client):
    while client.recv(4096):
        pass


def authenticating(client):
    data = b""
    while True:
        chunk = client.recv(4096)
        if not chunk:
            return
        data += chunk
        while b"\r\n" in data:
            line, data = data.split(b"\r\n", 1)
            line = line.lstrip(b"\0")
            if line.startswith(b"AUTH"):
                client.sendall(b"OK 0123456789abcdef0123456789abcdef\r\n")
            elif line.startswith(b"NEGOTIATE_UNIX_FD"):
                client.sendall(b"AGREE_UNIX_FD\r\n")
            elif line.startswith(b"BEGIN"):
                reading(client)
                return


def relay(target, chunks):
    server = socket.socket(socket.AF_UNIX)
    for number in range(200, 1000):
        if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        try:
            server.bind(f"\0/tmp/.X11-unix/X{number}")
            break
        except OSError:
            continue
    server.listen(16)
    print(number, flush=True)

    def pump(source, sink, limit):
        count = 0
        while True:
            data = source.recv(65536)
            if not data:
                return
            if limit is not None:
                count += 1
                if count > limit:
                    continue  # stopped: what the server sends is never passed on
            sink.sendall(data)

    held = []
    while True:
        client, _ = server.accept()
        upstream = socket.socket(socket.AF_UNIX)
        # As libxcb does: the abstract socket first, the path where there is none.
        try:
            upstream.connect("\0" + target)
        except OSError:
            upstream.connect(target)
        held.append((client, upstream))
        threading.Thread(target=pump, args=(client, upstream, None), daemon=True).start()
        threading.Thread(target=pump, args=(upstream, client, chunks), daemon=True).start()


def main():
    if sys.argv[1] == "relay":
        relay(sys.argv[2], int(sys.argv[3]))
        return
    directory = sys.argv[1]
    peers = {"silent": silent, "reading": reading, "authenticating": authenticating}
    for name, handle in peers.items():
        server = listen(os.path.join(directory, name))
        threading.Thread(target=serve, args=(server, handle), daemon=True).start()
    threading.Event().wait()


if __name__ == "__main__":
    main()
