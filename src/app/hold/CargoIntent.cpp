#include "hold/CargoIntent.h"

#include "hold/CargoLookup.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"

#include <algorithm>

namespace {

bool contientUn(const QString &texte, const QStringList &mots)
{
    return std::any_of(mots.cbegin(), mots.cend(), [&](const QString &m) { return texte.contains(m); });
}

// The words after a keyword such as « classeur », without the little words and the plural's s.
std::optional<QString> apresMotCle(const QString &f, const QString &cle)
{
    const qsizetype i = f.indexOf(cle);
    if (i < 0)
        return std::nullopt;
    QString reste = f.mid(i + cle.size());
    for (const char *petit :
         {" le ", " la ", " les ", " du ", " de ", " des ", " the ", " my ", " mon ", " ma "})
        reste.replace(QLatin1StringView(petit), QStringLiteral(" "));
    static const QString bords = QStringLiteral(" :,\u00AB\u00BB\"");
    qsizetype debut = 0;
    qsizetype fin = reste.size();
    while (debut < fin && bords.contains(reste.at(debut)))
        ++debut;
    while (fin > debut && bords.contains(reste.at(fin - 1)))
        --fin;
    reste = reste.mid(debut, fin - debut);
    if (reste == QLatin1StringView("s"))
        reste.clear();
    else if (reste.startsWith(QLatin1StringView("s ")))
        reste.remove(0, 2);
    static const QStringList generiques{"soute",    "classeur",    "fichier", "tableau",
                                        "workbook", "spreadsheet", "hold"};
    if (Graphemes::compter(reste) < 2 || generiques.contains(reste))
        return std::nullopt;
    return reste;
}

} // namespace

CargoIntent CargoIntent::classify(const QString &requete)
{
    return classify(requete, Pliage::plier(requete));
}

CargoIntent CargoIntent::classify(const QString &requete, const QString &plie)
{
    const QString &f = plie;
    static const QStringList montrer{"montre", "affiche", "ouvre", "show", "open", "display"};
    if (contientUn(f, montrer))
        if (const auto indice = fileToken(requete, f))
            return {MontreFichier{*indice}};
    static const QStringList soute{"soute",    "classeur",    "mes fichiers", "mes tableaux",
                                   "workbook", "spreadsheet", "binder",       "the hold"};
    if (contientUn(f, soute))
        return {ListeSoute{}};
    if (const auto query = CargoLookup::classifyPlie(f))
        return {Ligne{*query}};
    return {Aucune{}};
}

std::optional<QString> CargoIntent::fileToken(const QString &requete)
{
    return fileToken(requete, Pliage::plier(requete));
}

std::optional<QString> CargoIntent::fileToken(const QString &requete, const QString &plie)
{
    QStringList mots;
    QString courant;
    for (const QChar c : requete) {
        if (c == u' ' || c == QChar(0x00AB) || c == QChar(0x00BB) || c == u'"') {
            if (!courant.isEmpty())
                mots.append(std::exchange(courant, QString()));
        } else {
            courant.append(c);
        }
    }
    if (!courant.isEmpty())
        mots.append(courant);

    for (const QString &mot : mots) {
        const QString bas = mot.toLower();
        for (const char *ext : {".xlsx", ".csv", ".xls"})
            if (bas.endsWith(QLatin1StringView(ext)))
                return mot;
    }
    for (const QString &mot : mots)
        if (mot.contains(u'.') && !mot.startsWith(u'.'))
            return mot;

    const QString &f = plie;
    for (const char *cle : {"classeur", "fichier", "workbook", "spreadsheet", "tableau"})
        if (const auto indice = apresMotCle(f, QString::fromLatin1(cle)))
            return indice;
    // English names the workbook before its word: "the measurements binder", "the sales workbook".
    static const QStringList devant{"show", "open", "display", "me", "the", "my", "a"};
    for (const char *cle : {" binder", " workbook", " spreadsheet"}) {
        const qsizetype i = f.indexOf(QLatin1StringView(cle));
        if (i <= 0)
            continue;
        QStringList avant = f.left(i).split(u' ', Qt::SkipEmptyParts);
        while (!avant.isEmpty() && devant.contains(avant.first()))
            avant.removeFirst();
        if (!avant.isEmpty())
            return avant.join(u' ');
    }
    return std::nullopt;
}
