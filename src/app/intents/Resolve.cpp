#include "intents/Resolve.h"

#include "kit/texte/Graphemes.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Resolve {

namespace {

struct Course {
    qsizetype debut;
    qsizetype fin;
};

// Maximal runs of characters that carry a numeric value ("½" is one, and reads as no integer).
QList<Course> courses(const QString &texte)
{
    QList<Course> liste;
    qsizetype i = 0;
    while (i < texte.size()) {
        if (!texte.at(i).isNumber()) {
            ++i;
            continue;
        }
        const qsizetype debut = i;
        while (i < texte.size() && texte.at(i).isNumber())
            ++i;
        liste.append({debut, i});
    }
    return liste;
}

std::optional<qint64> lire(QStringView chiffres)
{
    for (const QChar c : chiffres) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 n = chiffres.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

std::optional<qint64> standaloneNumber(const QString &texte)
{
    for (const Course &c : courses(texte)) {
        if (c.debut > 0 && texte.at(c.debut - 1).isLetter())
            continue;
        if (c.fin < texte.size() && texte.at(c.fin).isLetter())
            continue;
        if (auto n = lire(QStringView(texte).sliced(c.debut, c.fin - c.debut)))
            return n;
    }
    return std::nullopt;
}

QList<qint64> numberCandidates(const QString &texte)
{
    const QList<Course> liste = courses(texte);
    auto vue = [&](const Course &c) { return QStringView(texte).sliced(c.debut, c.fin - c.debut); };
    QList<qint64> candidats;
    for (const Course &c : liste) {
        if (auto n = lire(vue(c)))
            candidats.append(*n);
    }
    for (qsizetype i = 0; i + 1 < liste.size(); ++i) {
        if (auto n = lire(vue(liste[i]).toString() + vue(liste[i + 1]).toString()))
            candidats.append(*n);
    }
    for (const Course &c : liste) {
        if (c.fin - c.debut >= 3) {
            if (auto n = lire(vue(c).last(2)))
                candidats.append(*n);
        }
    }
    return candidats;
}

std::optional<qint64> firstInt(const QString &texte)
{
    const QList<Course> liste = courses(texte);
    if (liste.isEmpty())
        return std::nullopt;
    return lire(QStringView(texte).sliced(liste.first().debut, liste.first().fin - liste.first().debut));
}

int levenshtein(const QStringList &a, const QStringList &b)
{
    std::vector<int> ligne(size_t(b.size()) + 1);
    for (size_t j = 0; j < ligne.size(); ++j)
        ligne[j] = int(j);
    for (qsizetype i = 0; i < a.size(); ++i) {
        int diagonale = ligne[0];
        ligne[0] = int(i) + 1;
        for (qsizetype j = 0; j < b.size(); ++j) {
            const int haut = ligne[size_t(j) + 1];
            ligne[size_t(j) + 1] =
                std::min({haut + 1, ligne[size_t(j)] + 1, diagonale + (a[i] == b[j] ? 0 : 1)});
            diagonale = haut;
        }
    }
    return ligne.back();
}

bool editDistance(const QString &a, const QString &b, int auPlus)
{
    const QStringList ca = Graphemes::liste(a);
    const QStringList cb = Graphemes::liste(b);
    if (std::abs(ca.size() - cb.size()) > auPlus)
        return false;
    return levenshtein(ca, cb) <= auPlus;
}

} // namespace Resolve
