#pragma once

#include "memory/Lecon.h"
#include "memory/MemoireHit.h"
#include "memory/Skill.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The seven slots of a crew prompt, in assembly order.
enum class FenteNom { regles, soul, user, memory, skills, contexte, ephemere };

inline constexpr std::array<FenteNom, 7> toutesLesFentes{FenteNom::regles, FenteNom::soul,     FenteNom::user,
                                                         FenteNom::memory, FenteNom::skills,   FenteNom::contexte,
                                                         FenteNom::ephemere};

QString toRaw(FenteNom fente); // "REGLES", "SOUL", …
std::optional<FenteNom> fenteNomFromRaw(const QString &raw);
int limite(FenteNom fente);

struct PromptFente {
    FenteNom nom;
    QString corps; // already neutralised and truncated
    bool operator==(const PromptFente &) const = default;
};

// Builds a crew system prompt from named slots, each between its markers; content can never
// open or close a slot.
namespace PromptSlots {

QString tronquer(const QString &texte, int max);
QString neutraliser(const QString &texte);
std::optional<PromptFente> fente(FenteNom nom, const QString &contenu);
QString assembler(const QList<PromptFente> &fentes);
QString corpsMemoire(const QList<MemoireHit> &fiches, const QList<Lecon> &lecons, int maxFiches);
QString corpsSkills(const QList<Skill> &skills);
QString corpsEphemere(const QStringList &backendsEnPause, const std::optional<QDateTime> &reprise, qint64 appelsAujourdhui,
                      double coutUSD);

} // namespace PromptSlots
