#include "hold/VueClasseur.h"

#include "hold/CargoShape.h"
#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

namespace VueClasseur {

qint64 ligneFeuille(const CargoTable &table, int rang) { return qint64(table.headerRowIndex) + rang + 2; }

QString provenanceLabel(const CargoTable &table, qint64 ligne)
{
    const QString texte = Lf(QStringLiteral("ligne %lld"), ligne);
    return table.feuille.isEmpty() ? texte : table.feuille + QStringLiteral(" · ") + texte;
}

QString detailEntete(const CargoTable &table)
{
    const QString texte = Lf(QStringLiteral("%lld lignes"), qint64(table.lignes.size()));
    return table.feuille.isEmpty() ? texte : table.feuille + QStringLiteral(" · ") + texte;
}

int largeurColonne(const QString &nom) { return nom.size() < 5 ? 64 : 110; }

bool isDispoColumn(const CargoTable &table, int colonne)
{
    if (colonne < 0 || colonne >= table.colonnes.size())
        return false;
    const QString plie = Pliage::plier(table.colonnes[colonne]);
    return plie.contains(QLatin1StringView("dispo")) || plie.contains(QLatin1StringView("quantit"))
           || plie.contains(QLatin1StringView("stock"));
}

std::optional<Chiffre> chiffreStock(const CargoTable &table, int colonne, const QString &valeur)
{
    if (!CargoShape::isStock(table.colonnes) || !isDispoColumn(table, colonne))
        return std::nullopt;
    const QString t = Pliage::rognerEspaces(valeur);
    // An optional sign then ASCII digits: « 4.5 », « 1e3 » and « ４ » stay text.
    QStringView chiffres(t);
    if (chiffres.startsWith(u'+') || chiffres.startsWith(u'-'))
        chiffres = chiffres.sliced(1);
    if (chiffres.isEmpty())
        return std::nullopt;
    for (const QChar c : chiffres)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 n = (t.startsWith(u'+') ? QStringView(t).sliced(1) : QStringView(t)).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const Ton ton = n == 0 ? Ton::danger : n > 5 ? Ton::ok : Ton::warn;
    return Chiffre{QString::number(n), ton};
}

} // namespace VueClasseur
