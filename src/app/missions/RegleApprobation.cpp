#include "missions/RegleApprobation.h"

#include "kit/texte/Pliage.h"
#include "missions/Approbations.h"

#include <QSet>

#include <algorithm>

namespace {

const QStringList motsApprouver{"approuve", "approuver", "valide", "valider", "accepte",
                                "accepter", "approve",   "accept", "allow"};
const QStringList motsRefuser{"refuse", "refuser", "rejette", "rejeter", "annule tout", "decline", "reject", "deny"};
const QStringList marqueursSauf{" sauf ", " excepte ", " except ", " but not ", " apart from "};
const QStringList motsTout{"tout", "toutes", "tous", "everything", "all"};
const QStringList motsNegation{"pas", "jamais", "not", "never"};
const QSet<QString> motsVides{"le",  "la",  "les",    "l",      "un",     "une", "des",    "de",
                              "du",  "d",   "et",     "ou",     "the",    "a",   "an",     "of",
                              "and", "or",  "please", "stp",    "svp",    "actions", "action"};

// Begins with the word, or holds it right after a space; the word may run on into more letters.
bool dit(const QString &phrase, const QString &mot)
{
    return phrase.startsWith(mot) || phrase.contains(u' ' + mot);
}

bool ditUnDe(const QString &phrase, const QStringList &mots)
{
    return std::any_of(mots.begin(), mots.end(), [&phrase](const QString &m) { return dit(phrase, m); });
}

QStringList mots(const QString &texte)
{
    QStringList sortie;
    QString courant;
    for (const QChar c : texte) {
        if (c.isLetterOrNumber()) {
            courant.append(c);
        } else if (!courant.isEmpty()) {
            sortie.append(courant);
            courant.clear();
        }
    }
    if (!courant.isEmpty())
        sortie.append(courant);
    return sortie;
}

bool aUnMot(const QString &texte, const QStringList &liste)
{
    const QStringList lesMots = mots(texte);
    return std::any_of(lesMots.begin(), lesMots.end(), [&liste](const QString &m) { return liste.contains(m); });
}

} // namespace

RegleApprobation RegleApprobation::rien()
{
    return RegleApprobation{Portee{Portee::Aucun{}}, {}};
}

QStringList RegleApprobation::motifs(const QString &texte)
{
    QStringList sortie;
    for (const QString &m : mots(texte))
        if (m.size() >= 2 && !motsVides.contains(m))
            sortie.append(m);
    return sortie;
}

std::optional<RegleApprobation> RegleApprobation::analyser(const QString &texte)
{
    return analyserNormal(Pliage::plier(texte).trimmed());
}

std::optional<RegleApprobation> RegleApprobation::analyserNormal(const QString &phrase)
{
    if (phrase.isEmpty())
        return std::nullopt;
    const bool approuve = ditUnDe(phrase, motsApprouver);
    const bool refuse = ditUnDe(phrase, motsRefuser);
    if (!approuve && !refuse)
        return std::nullopt;

    // The first marker of the list that occurs wins, not the earliest in the sentence.
    QStringList sauf;
    QString tete = phrase;
    for (const QString &marqueur : marqueursSauf) {
        const qsizetype ou = phrase.indexOf(marqueur);
        if (ou >= 0) {
            sauf = motifs(phrase.mid(ou + marqueur.size()));
            tete = phrase.left(ou);
            break;
        }
    }
    // « ne valide pas le push » must not approve the push. Only what the exception clause
    // leaves counts: that clause can only refuse more (and "but not" is one of its markers).
    if (aUnMot(tete, motsNegation))
        return std::nullopt;

    if (refuse && !approuve)
        return RegleApprobation{Portee{Portee::Aucun{}}, sauf};
    // Whole words only: "all" inside "allow" approves nothing by itself.
    if (aUnMot(phrase, motsTout))
        return RegleApprobation{Portee{Portee::Tout{}}, sauf};

    QString corps = phrase;
    for (const QString &mot : motsApprouver) {
        if (phrase.startsWith(mot)) {
            corps = phrase.mid(mot.size());
            break;
        }
    }
    const qsizetype coupe = corps.indexOf(QStringLiteral(" sauf "));
    if (coupe >= 0)
        corps = corps.left(coupe);
    const QStringList lesMotifs = motifs(corps);
    if (lesMotifs.isEmpty())
        return RegleApprobation{Portee{Portee::Tout{}}, sauf};
    return RegleApprobation{Portee{Portee::Seulement{lesMotifs}}, sauf};
}
