#!/usr/bin/python3
# A stand-in agent for the terminal frame bench: after a calm prompt (so the cockpit counts
# its start as done) it redraws its whole screen 60 times a second, every cell changing, in
# eight colours, and ignores what it reads. Started in print mode (a brain's one-shot call),
# it refuses as the tool does when it cannot serve.
import os
import sys
import time

if "-p" in sys.argv[1:]:
    sys.stdout.write('{"type": "result", "subtype": "success", "is_error": true, "result": "pas de mode -p"}')
    sys.exit(1)

sortie = sys.stdout.buffer
sortie.write(b"\x1b[2J\x1b[HProducteur pret\r\n> ")
sortie.flush()
time.sleep(1.5)

motif = b"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
image = 0
prochaine = time.monotonic()
while True:
    try:
        colonnes, lignes = os.get_terminal_size(sys.stdout.fileno())
    except OSError:
        colonnes, lignes = 80, 24
    rangees = []
    for r in range(lignes):
        debut = (image + r) % len(motif)
        texte = (motif[debut:] + motif * (colonnes // len(motif) + 2))[:colonnes]
        rangees.append(b"\x1b[3%dm" % (1 + (image + r) % 7) + texte)
    sortie.write(b"\x1b[?25l\x1b[H" + b"\r\n".join(rangees) + b"\x1b[0m")
    sortie.flush()
    image += 1
    prochaine += 1 / 60
    attente = prochaine - time.monotonic()
    if attente > 0:
        time.sleep(attente)
    else:
        prochaine = time.monotonic()
