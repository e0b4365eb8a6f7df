#!/usr/bin/python3
# A stand-in for a busy agent, for the busy-terminals bench: after a calm prompt (so the cockpit
# counts its start as done) it prints 200 numbered log lines a second, some in colour, at an
# even pace, and ignores what it reads. Started in print mode (a brain's one-shot call), it
# refuses as the tool does when it cannot serve.
import sys
import time

if "-p" in sys.argv[1:]:
    sys.stdout.write('{"type": "result", "subtype": "success", "is_error": true, "result": "pas de mode -p"}')
    sys.exit(1)

RYTHME = 200
sortie = sys.stdout.buffer
sortie.write(b"\x1b[2J\x1b[HBavard pret\r\n> ")
sortie.flush()
time.sleep(1.5)

etapes = [b"compile", b"teste", b"lit", b"ecrit", b"relit", b"verifie"]
n = 0
prochaine = time.monotonic()
while True:
    n += 1
    etape = etapes[n % len(etapes)]
    ligne = b"ligne %07d  %-8s src/module_%03d/fichier_%04d.rs  \x1b[3%dm%s\x1b[0m  %d ms\r\n" % (
        n, etape, n % 97, n % 4099, 1 + n % 6, b"ok" if n % 13 else b"attention", n % 250)
    sortie.write(ligne)
    sortie.flush()
    prochaine += 1 / RYTHME
    attente = prochaine - time.monotonic()
    if attente > 0:
        time.sleep(attente)
    elif attente < -0.5:
        # Far behind (a stalled terminal): the pace starts again from now rather than bursting.
        prochaine = time.monotonic()
