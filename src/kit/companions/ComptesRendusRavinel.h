#pragma once

#include "kit/companions/EtatAgent.h"
#include "kit/companions/PlateauMac.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct ToucheTerminal;

// What the companion phone says after acting on the agents it holds.
namespace ComptesRendusVoix {

QString dicte(const QString &agent, bool valide);
QString regarde(const QString &agent);
QString touche(const ToucheTerminal &touche, const QString &agent);
QString ouvert(const QString &agent, const QString &cli, const QString &machine, bool consigne);
// Names at most six of the known tools.
QString cliIntrouvable(const QString &entendu, const QStringList &connus);
QString rebranche(const QString &agent);
QString detache(const QString &agent);
QString lecture(const QString &agent, const QString &ecran);
// Every session with its state, the separator written even for an empty state.
QString etat(const QList<EtatAgent> &sessions);
// The Mac's board, when it is known, then the phone's sessions.
QString etat(const QList<EtatAgent> &ravinel, const std::optional<PlateauMac> &mac);
QString agentIntrouvable(const QString &entendu, const QStringList &connus);
QString aucunAgentRegarde();
QString inconnue(const QString &nom);

} // namespace ComptesRendusVoix
