#pragma once

#include "app/door/ApplicationPorte.h"
#include "kit/door/PorteJSON.h"
#include "kit/voice/MondeVoix.h"

// The board as the door's "etat" verb returns it: the world snapshot with each agent's
// activity, where its terminal runs, how its tool ended and the texts it holds back.
namespace EtatPorte {

// "travaille", "besoin", "idle", or "mort" once its tool has ended.
QString mot(SessionPorte::Activite activite);

// Sessions in store order; when two share a call sign the first one speaks for it.
PorteJSON donnees(const MondeVoix &monde, const QList<SessionPorte> &sessions, const QString &dossier,
                  const QString &theme);

} // namespace EtatPorte
