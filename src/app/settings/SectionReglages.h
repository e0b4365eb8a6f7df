#pragma once

#include <QList>
#include <QString>

#include <optional>

// The settings window's sections, in sidebar order, and the anchors inside their pages.
enum class SectionReglages { voix, ssh, ravinel, agents, apparence, son, raccourcis, resumes, veilleuse, majs, langue };

enum class SousSectionReglages {
    mode, cles, tempsReel, sortie, micro, activation, touches, dictee, porte, diagnostic,
    sshMode, sshHotes,
    ravinelPrerequis, ravinelAppairage,
    agentsCommunication, agentsLanceurs, agentsSessions,
    apparenceTheme, apparenceCanvas, apparenceTerminal,
    sonEvenements, sonParole,
    raccourcisClavier, raccourcisCanvas,
    resumesTitrage, resumesCadence,
    veilleuseSeuil, veilleuseComportement,
    majsVersion, majsMisesAJour,
    langueInterface, langueVoix,
};

namespace SectionsReglages {

QList<SectionReglages> toutes();
QString toRaw(SectionReglages section);
// Exact raw value only.
std::optional<SectionReglages> fromRaw(const QString &texte);
// Looked up in the interface language at each call.
QString titre(SectionReglages section);
QString sousTitre(SectionReglages section);
QString glyphe(SectionReglages section);
QList<SousSectionReglages> sousSections(SectionReglages section);

QString toRaw(SousSectionReglages sous);
std::optional<SousSectionReglages> sousFromRaw(const QString &texte);
QString titre(SousSectionReglages sous);
SectionReglages section(SousSectionReglages sous);

// The section a free text names (a menu's object, a spoken word); the voice page when it names none.
SectionReglages resoudre(const std::optional<QString> &texte);

} // namespace SectionsReglages
