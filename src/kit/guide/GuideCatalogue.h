#pragma once

#include "kit/guide/FicheGuide.h"
#include "kit/voice/OutilVoix.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Every guide sheet and the rules that search and order them. The command sheets are
// generated from the control door's verb table, so the guide documents exactly the verbs the
// door understands; the hand-written walkthroughs and concepts come before them, the
// troubleshooting sheets after.
namespace GuideCatalogue {

enum class RangCorrespondance { titre, sousTitre, corps }; // strongest first

// Rebuilt at each read: walkthroughs, concepts, the generated command sheets, troubleshooting.
QList<FicheGuide> fiches();

QList<FicheGuide> commandesGenerees(const QList<OutilVoix> &outils);
FicheGuide fiche(const OutilVoix &outil);

QStringList decouperEnPhrases(const QString &texte);
QStringList tournuresCitees(const QString &texte);
bool estUneDemande(const QString &texte);
// `verbes` defaults to the door's verb names, in table order.
QStringList phrasesDeFrontiere(const QStringList &phrases, const QString &verbe,
                               const std::optional<QStringList> &verbes = std::nullopt);

// Matching sheets, best first; a blank query returns them all by section.
QList<FicheGuide> chercher(const QString &requete, const QList<FicheGuide> &fiches);
// `requetePliee` is already trimmed and folded.
std::optional<RangCorrespondance> rang(const FicheGuide &fiche, const QString &requetePliee);
QList<FicheGuide> pour(PublicFiche public_, const QSet<ConditionFiche> &conditions, const QList<FicheGuide> &fiches);
QList<FicheGuide> ordonnees(const QList<FicheGuide> &fiches, const QSet<ConditionFiche> &conditions,
                            bool debutantsDAbord);

} // namespace GuideCatalogue
