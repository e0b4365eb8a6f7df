#!/usr/bin/python3
"""A scripted stand-in for a realtime voice provider, on 127.0.0.1 at a free port.

Run with Debian's python3 (python3-websockets): an implementation independent of Qt's, so
framing faults that Qt talking to Qt would hide show up.

    fournisseur_realtime.py SCENARIO.json

The first line on standard output is {"evenement": "port", "port": N}. Then one JSON line per
fact: the handshake ("poignee": path, query, headers), every message received ("recu": its
text, or "binaire" in Base64), and the end of each connection ("fin": close code and reason).
Handshakes, received messages and played steps carry "t", the CLOCK_MONOTONIC nanoseconds at
which they arrived or began to leave (time.monotonic_ns reads that clock on Linux).

The scenario is a JSON array of steps, played in order on each connection; more steps may be
given on standard input, one JSON object per line, and join the current connection's script:
  {"refuser": 401}              first step only: answer the handshake with that HTTP status
  {"muet": true}                first step only: accept TCP but never answer the handshake
  {"attendre": "type"}          wait for the next received message of that "type"
  {"envoyer": {...}}            send one JSON text message
  {"envoyer_texte": "..."}      send a text message as is
  {"envoyer_binaire": "b64"}    send a binary message
  {"envoyer_fragments": [...]}  send one text message in several frames
  {"fermer": code, "raison": s} close with that code
  {"couper": true}              drop the TCP connection without a close frame
"""

import asyncio
import base64
import http
import json
import os
import sys
import time

import websockets


def dire(**fait):
    print(json.dumps(fait, ensure_ascii=False, separators=(",", ":")), flush=True)


class Fournisseur:
    def __init__(self, scenario):
        self.scenario = scenario
        self.etapes = None  # the queue of the connection being played

    def premiere(self, cle):
        return bool(self.scenario) and cle in self.scenario[0]

    async def poignee(self, chemin, entetes):
        route, _, requete = chemin.partition("?")
        dire(evenement="poignee", chemin=route, requete=requete,
             entetes={nom: valeur for nom, valeur in entetes.raw_items()}, t=time.monotonic_ns())
        if self.premiere("refuser"):
            statut = http.HTTPStatus(self.scenario[0]["refuser"])
            return statut, [("Content-Type", "application/json")], b'{"error":{"code":"invalid_api_key"}}'
        if self.premiere("muet"):
            await asyncio.Future()
        return None

    async def session(self, ws, _chemin=None):
        self.etapes = asyncio.Queue()
        for etape in self.scenario:
            if "refuser" not in etape and "muet" not in etape:
                self.etapes.put_nowait(etape)
        recus = asyncio.Queue()

        async def lire():
            try:
                async for message in ws:
                    if isinstance(message, bytes):
                        dire(evenement="recu", binaire=base64.b64encode(message).decode())
                        continue
                    dire(evenement="recu", texte=message, t=time.monotonic_ns())
                    try:
                        type_ = json.loads(message).get("type")
                    except (ValueError, AttributeError):
                        type_ = None
                    recus.put_nowait(type_)
            except websockets.ConnectionClosed:
                pass

        lecteur = asyncio.ensure_future(lire())
        joueur = asyncio.ensure_future(self.jouer(ws, recus))
        await lecteur
        joueur.cancel()
        dire(evenement="fin", code=ws.close_code, raison=ws.close_reason)

    async def jouer(self, ws, recus):
        while True:
            etape = await self.etapes.get()
            debut = time.monotonic_ns()
            if "attendre" in etape:
                while await recus.get() != etape["attendre"]:
                    pass
            elif "envoyer" in etape:
                await ws.send(json.dumps(etape["envoyer"], ensure_ascii=False, separators=(",", ":")))
            elif "envoyer_texte" in etape:
                await ws.send(etape["envoyer_texte"])
            elif "envoyer_binaire" in etape:
                await ws.send(base64.b64decode(etape["envoyer_binaire"]))
            elif "envoyer_fragments" in etape:
                await ws.send(iter(etape["envoyer_fragments"]))
            elif "fermer" in etape:
                await ws.close(code=etape["fermer"], reason=etape.get("raison", ""))
            elif "couper" in etape:
                ws.transport.abort()
            dire(evenement="etape", etape=etape, t=debut)


async def principal():
    with open(sys.argv[1], encoding="utf-8") as f:
        fournisseur = Fournisseur(json.load(f))
    serveur = await websockets.serve(fournisseur.session, "127.0.0.1", 0,
                                     process_request=fournisseur.poignee, max_size=None)
    dire(evenement="port", port=serveur.sockets[0].getsockname()[1])

    boucle = asyncio.get_running_loop()
    lecteur = asyncio.StreamReader()
    await boucle.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(lecteur), sys.stdin)
    while True:
        ligne = await lecteur.readline()
        if not ligne:
            # The test is gone: leave at once, without waiting for clients to close politely.
            sys.stdout.flush()
            os._exit(0)
        if ligne.strip() and fournisseur.etapes is not None:
            fournisseur.etapes.put_nowait(json.loads(ligne))


asyncio.run(principal())
