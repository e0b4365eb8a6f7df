#include "browser/RechercheYouTube.h"

#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace RechercheYouTube {

namespace {

// The last piece between double quotes of a matched entry: the id it ends with.
std::optional<QString> idDe(const QString &entree)
{
    const QStringList morceaux = entree.split(u'"', Qt::SkipEmptyParts);
    if (morceaux.isEmpty() || morceaux.last().size() != 11)
        return std::nullopt;
    return morceaux.last();
}

QString titreApres(const QString &page, qsizetype position)
{
    static const QRegularExpression motif(QStringLiteral(R"re("title":\{"runs":\[\{"text":"(([^"\\]|\\.)*)")re"));
    const QString fenetre = page.mid(position, 4096);
    const QRegularExpressionMatch m = motif.match(fenetre);
    if (!m.hasMatch())
        return {};
    QString texte = m.captured(0);
    const QString cle = QStringLiteral("\"text\":\"");
    texte = texte.mid(texte.lastIndexOf(cle) + cle.size());
    if (texte.endsWith(u'"'))
        texte.chop(1);
    return deechapper(texte);
}

std::optional<ResultatYouTube> idNu(const QString &page)
{
    static const QRegularExpression motif(QStringLiteral(R"re("videoId":"([A-Za-z0-9_-]{11})")re"));
    const QRegularExpressionMatch m = motif.match(page);
    if (!m.hasMatch())
        return std::nullopt;
    const auto id = idDe(m.captured(0));
    if (!id)
        return std::nullopt;
    return ResultatYouTube{*id, {}};
}

bool chiffreHexa(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

QString rogner(const QString &texte, QStringView bords)
{
    qsizetype debut = 0, fin = texte.size();
    while (debut < fin && bords.contains(texte[debut]))
        ++debut;
    while (fin > debut && bords.contains(texte[fin - 1]))
        --fin;
    return texte.mid(debut, fin - debut);
}

// Where each character the user sees ends, in code units.
QList<qsizetype> finsDeGraphemes(const QString &texte)
{
    QList<qsizetype> fins;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, texte);
    while (f.toNextBoundary() > 0)
        fins.append(f.position());
    return fins;
}

} // namespace

std::optional<ResultatYouTube> premierResultat(const QString &html)
{
    static const QRegularExpression motif(QStringLiteral(R"re("videoRenderer":\{"videoId":"([A-Za-z0-9_-]{11})")re"));
    const QRegularExpressionMatch m = motif.match(html);
    if (m.hasMatch())
        if (const auto id = idDe(m.captured(0)))
            return ResultatYouTube{*id, titreApres(html, m.capturedEnd(0))};
    return idNu(html);
}

QString deechapper(const QString &texte)
{
    QString sortie;
    sortie.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (c != u'\\' || i + 1 == texte.size()) {
            sortie += c;
            continue;
        }
        const QChar suivant = texte[++i];
        if (suivant == u'u') {
            const QStringView chiffres = QStringView(texte).mid(i + 1, 4);
            if (chiffres.size() == 4 && std::all_of(chiffres.begin(), chiffres.end(), chiffreHexa)) {
                const uint valeur = chiffres.toUInt(nullptr, 16);
                if (valeur < 0xD800 || valeur > 0xDFFF) {
                    sortie += QChar(char16_t(valeur));
                    i += 4;
                    continue;
                }
            }
            sortie += u'u';
        } else if (suivant == u'n') {
            sortie += u'\n';
        } else if (suivant == u't') {
            sortie += u'\t';
        } else {
            sortie += suivant;
        }
    }
    return sortie;
}

QString titreCourt(const QString &titre)
{
    QString t = titre.trimmed();
    if (t.isEmpty())
        return {};
    const qsizetype coupe = t.indexOf(QRegularExpression(QStringLiteral("[(\\[]")));
    if (coupe >= 0)
        t = t.left(coupe);
    for (const QString &separateur : {QStringLiteral(" - "), QStringLiteral(" \u2013 "), QStringLiteral(" \u2014 "),
                                     QStringLiteral(" | ")}) {
        QStringList morceaux;
        for (const QString &m : t.split(separateur))
            if (const QString r = Pliage::rognerEspaces(m); !r.isEmpty())
                morceaux.append(r);
        if (morceaux.size() >= 2) {
            t = morceaux.last();
            break;
        }
    }
    t = rogner(t, u" .,;:-\u2013\u2014|");
    const QList<qsizetype> fins = finsDeGraphemes(t);
    if (fins.size() <= 60)
        return t;
    const QString tete = t.left(fins[59]);
    const qsizetype espace = tete.lastIndexOf(u' ');
    return espace < 0 ? tete : tete.left(espace);
}

QString phraseDeLecture(const QString &titre, const QString &demande)
{
    QString nom = titreCourt(titre);
    if (nom.isEmpty())
        nom = demande.trimmed();
    if (!nom.isEmpty())
        return Lf(QStringLiteral("%@ — c'est parti."), nom);
    return L(QStringLiteral("C'est parti."));
}

} // namespace RechercheYouTube
