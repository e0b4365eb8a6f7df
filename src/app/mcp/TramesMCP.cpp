#include "mcp/TramesMCP.h"

#include <QStringDecoder>

namespace TramesMCP {

namespace {

const QByteArray separateur = QByteArrayLiteral("\r\n\r\n");
const QByteArray crlf = QByteArrayLiteral("\r\n");

bool caractereJeton(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("!#$%&'*+.^_`|~-").contains(c);
}

// "Name:" at the start, one line only.
bool ligneEnTete(QByteArrayView ligne)
{
    if (ligne.contains('\n'))
        return false;
    qsizetype i = 0;
    while (i < ligne.size() && caractereJeton(ligne[i]))
        ++i;
    return i > 0 && i < ligne.size() && ligne[i] == ':';
}

QByteArrayView rognerHorizontal(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t'))
        v.chop(1);
    return v;
}

// A decimal integer with an optional sign, nothing else, within 64 bits; else 0.
qint64 entier(QByteArrayView v)
{
    if (v.isEmpty())
        return 0;
    bool ok = false;
    QByteArrayView chiffres = v;
    if (chiffres.front() == '+' || chiffres.front() == '-')
        chiffres = chiffres.sliced(1);
    if (chiffres.isEmpty())
        return 0;
    for (char c : chiffres)
        if (c < '0' || c > '9')
            return 0;
    const qint64 n = (v.front() == '+' ? v.sliced(1) : v).toByteArray().toLongLong(&ok);
    return ok ? n : 0;
}

struct Forme {
    enum class Sorte { lignes, enTeteIncomplet, enTete } sorte = Sorte::lignes;
    qint64 longueur = 0;
};

Forme forme(const QByteArray &tampon)
{
    const qsizetype sep = tampon.indexOf(separateur);
    if (sep < 0) {
        // Header lines so far and no end of block yet: wait, unless something else shows.
        qsizetype pos = 0, lignes = 0;
        for (qsizetype i; (i = tampon.indexOf(crlf, pos)) >= 0; pos = i + 2, ++lignes)
            if (!ligneEnTete(QByteArrayView(tampon).sliced(pos, i - pos)))
                return {};
        if (lignes == 0 || QByteArrayView(tampon).sliced(pos).contains('\n'))
            return {};
        return {Forme::Sorte::enTeteIncomplet};
    }
    const QByteArray bloc = tampon.left(sep);
    auto decodeur = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texte = decodeur.decode(bloc);
    if (decodeur.hasError() || !texte.toLower().contains(QStringLiteral("content-length:")))
        return {};
    qint64 longueur = 0;
    for (qsizetype pos = 0;;) {
        const qsizetype suivante = bloc.indexOf(crlf, pos);
        const qsizetype fin = suivante < 0 ? bloc.size() : suivante;
        const QByteArrayView ligne = QByteArrayView(bloc).sliced(pos, fin - pos);
        if (!ligneEnTete(ligne))
            return {};
        const qsizetype deuxPoints = ligne.indexOf(':');
        const QByteArrayView nom = rognerHorizontal(ligne.first(deuxPoints));
        const QByteArrayView valeur = ligne.sliced(deuxPoints + 1);
        // A line with nothing after its colon gives one piece only, and does not count.
        if (!valeur.isEmpty() && nom.toByteArray().toLower() == "content-length")
            longueur = entier(rognerHorizontal(valeur));
        if (suivante < 0)
            break;
        pos = suivante + 2;
    }
    return {Forme::Sorte::enTete, longueur};
}

} // namespace

Lecture prochain(QByteArray &tampon, qsizetype limite)
{
    for (;;) {
        const Forme f = forme(tampon);
        if (f.sorte == Forme::Sorte::enTeteIncomplet)
            return {};
        if (f.sorte == Forme::Sorte::enTete) {
            if (f.longueur > limite)
                return {std::nullopt, true};
            const qsizetype debut = tampon.indexOf(separateur) + separateur.size();
            const qsizetype longueur = f.longueur < 0 ? 0 : qsizetype(f.longueur);
            if (tampon.size() - debut < longueur)
                return {};
            QByteArray message = tampon.sliced(debut, longueur);
            tampon.remove(0, debut + longueur);
            return {std::move(message)};
        }
        const qsizetype lf = tampon.indexOf('\n');
        if (lf < 0)
            return {};
        QByteArray ligne = tampon.left(lf);
        tampon.remove(0, lf + 1);
        if (ligne.endsWith('\r'))
            ligne.chop(1);
        if (!ligne.isEmpty())
            return {std::move(ligne)};
    }
}

} // namespace TramesMCP
