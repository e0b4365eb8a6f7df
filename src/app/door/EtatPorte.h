#pragma once

#include "app/door/ApplicationPorte.h"
#include "kit/door/PorteJSON.h"
#include "kit/voice/MondeVoix.h"

// The board as the door's "etat" verb returns it: the world snapshot with each agent's
// activity and where its terminal runs.
namespace EtatPorte {

// "travaille", "besoin" or "idle".
QString mot(SessionPorte::Activite activite);

// Sessions in store order; when two share a call sign the first one speaks for it.
PorteJSON donnees(const MondeVoix &monde, const QList<SessionPorte> &sessions, const QString &dossier,
                  const QString &theme);

} // namespace EtatPorte
