#include "hold/CargoHeader.h"

#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <algorithm>
#include <cmath>

namespace {

bool ignore(QChar c)
{
    switch (c.unicode()) {
    case 0x20AC: case u'$': case 0x00A3: case u'%': case u' ': case 0x00A0: case 0x202F: case 0x2009:
    case u'\'':
        return true;
    default:
        return false;
    }
}

bool chiffre(QChar c) { return c >= u'0' && c <= u'9'; }

// Sign, digits with an optional fraction (at least one digit), optional exponent: nothing else.
bool decimalEcrit(QStringView s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    qsizetype chiffres = 0;
    while (i < n && chiffre(s[i]))
        ++i, ++chiffres;
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && chiffre(s[i]))
            ++i, ++chiffres;
    }
    if (chiffres == 0)
        return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        qsizetype exposant = 0;
        while (i < n && chiffre(s[i]))
            ++i, ++exposant;
        if (exposant == 0)
            return false;
    }
    return i == n;
}

std::pair<int, int> remplies(const QStringList &ligne)
{
    int f = 0, nombres = 0;
    for (const QString &c : ligne) {
        if (Pliage::rognerEspaces(c).isEmpty())
            continue;
        ++f;
        if (CargoHeader::number(c))
            ++nombres;
    }
    return {f, nombres};
}

} // namespace

namespace CargoHeader {

std::optional<double> number(const QString &cellule)
{
    const QString rogne = Pliage::rognerEspaces(cellule);
    if (rogne.isEmpty())
        return std::nullopt;
    QString s;
    s.reserve(rogne.size());
    for (const QChar c : rogne)
        if (!ignore(c))
            s.append(c == u',' ? QChar(u'.') : c);
    const qsizetype dernier = s.lastIndexOf(u'.');
    if (dernier >= 0 && s.indexOf(u'.') != dernier) {
        QString garde;
        garde.reserve(s.size());
        for (qsizetype i = 0; i < s.size(); ++i)
            if (s.at(i) != u'.' || i == dernier)
                garde.append(s.at(i));
        s = garde;
    }
    if (!decimalEcrit(s))
        return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> detectIndex(const QList<QStringList> &lignes)
{
    QList<std::pair<int, int>> comptes;
    comptes.reserve(lignes.size());
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const auto [f, n] = remplies(lignes.at(i));
        if (f >= 2 && f >= 2 * n)
            return int(i);
        comptes.append({f, n});
    }
    for (qsizetype i = 0; i < comptes.size(); ++i) {
        const auto [f, n] = comptes.at(i);
        if (f >= 1 && f >= 2 * n)
            return int(i);
    }
    return std::nullopt;
}

QString columnLetters(int index)
{
    QString lettres;
    int n = std::max(index, 0);
    while (true) {
        lettres.prepend(QChar(u'A' + n % 26));
        if (n <= 25)
            break;
        n = n / 26 - 1;
    }
    return lettres;
}

QString fallbackName(int index) { return Lf(QStringLiteral("Colonne %@"), columnLetters(index)); }

QList<QStringList> pad(QList<QStringList> lignes, qsizetype largeur)
{
    for (QStringList &l : lignes)
        while (l.size() < largeur)
            l.append(QString());
    return lignes;
}

Resolution resolve(const QList<QStringList> &lignes)
{
    qsizetype largeur = 0;
    for (const QStringList &l : lignes)
        largeur = std::max(largeur, l.size());
    if (largeur == 0)
        return {};
    Resolution r;
    const auto entete = detectIndex(lignes);
    if (!entete) {
        for (int i = 0; i < largeur; ++i)
            r.columns.append(fallbackName(i));
        r.body = lignes;
        return r;
    }
    const QStringList &ligne = lignes.at(*entete);
    for (int i = 0; i < largeur; ++i) {
        const QString nom = i < ligne.size() ? Pliage::rognerEspaces(ligne.at(i)) : QString();
        r.columns.append(nom.isEmpty() ? fallbackName(i) : nom);
    }
    r.headerIndex = *entete;
    r.body = lignes.mid(*entete + 1);
    return r;
}

} // namespace CargoHeader
