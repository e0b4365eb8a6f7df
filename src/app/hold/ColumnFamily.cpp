#include "hold/ColumnFamily.h"

#include "hold/CargoHeader.h"
#include "kit/texte/Pliage.h"

#include <QRegularExpression>

#include <functional>

namespace {

struct Famille {
    ColumnFamily famille;
    const char *raw;
    QStringList mots;
};

const QList<Famille> &familles()
{
    static const QList<Famille> table{
        {ColumnFamily::reference, "reference",
         {"commande", "order", "reference", "ref", "facture", "invoice", "numero", QString::fromUtf8("n°"), "no ", "bon"}},
        {ColumnFamily::client, "client", {"client", "customer", "acheteur", "buyer", "destinataire", "nom", "name", "contact"}},
        {ColumnFamily::montant, "montant", {"prix", "price", "montant", "amount", "total", "tarif", "cost", "cout", "somme"}},
        {ColumnFamily::produit, "produit",
         {"produit", "product", "article", "item", "designation", "libelle", "label", "description"}},
        {ColumnFamily::date, "date", {"date", "jour", "expedi", "shipped", "livraison", "delivery", "created", "commande le"}},
        {ColumnFamily::statut, "statut", {"statut", "status", "etat", "state", "situation"}},
        {ColumnFamily::email, "email", {"email", "e-mail", "courriel", "mail", "adresse mail"}},
    };
    return table;
}

const Famille &de(ColumnFamily f)
{
    return familles().at(int(f));
}

double part(const QStringList &valeurs, const std::function<bool(const QString &)> &compte)
{
    qsizetype oui = 0;
    for (const QString &v : valeurs)
        oui += compte(v) ? 1 : 0;
    return double(oui) / double(valeurs.size());
}

bool estNombre(const QString &v) { return CargoHeader::number(v).has_value(); }

bool estDate(const QString &v)
{
    // Only the day-first form must reach the end: "2024-03-01 10:00" is still a date.
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{1,2}-\\d{1,2}"));
    static const QRegularExpression jourMois(QStringLiteral("^\\d{1,2}[/.]\\d{1,2}[/.]\\d{2,4}$"));
    static const QRegularExpression barres(QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2}"));
    return v.size() >= 6 && (iso.match(v).hasMatch() || jourMois.match(v).hasMatch() || barres.match(v).hasMatch());
}

} // namespace

QList<ColumnFamily> allColumnFamilies()
{
    QList<ColumnFamily> l;
    for (const Famille &f : familles())
        l.append(f.famille);
    return l;
}

QString toRaw(ColumnFamily famille) { return QString::fromLatin1(de(famille).raw); }

std::optional<ColumnFamily> columnFamilyFromRaw(const QString &raw)
{
    for (const Famille &f : familles())
        if (raw == QLatin1StringView(f.raw))
            return f.famille;
    return std::nullopt;
}

const QStringList &headerWords(ColumnFamily famille) { return de(famille).mots; }

double shapeScore(ColumnFamily famille, const QStringList &valeurs)
{
    QStringList gardees;
    for (const QString &v : valeurs) {
        const QString t = Pliage::rognerEspaces(v);
        if (!t.isEmpty())
            gardees.append(t);
    }
    if (gardees.isEmpty())
        return 0;
    switch (famille) {
    case ColumnFamily::reference:
    case ColumnFamily::montant:
        return part(gardees, estNombre);
    case ColumnFamily::date:
        return part(gardees, estDate);
    case ColumnFamily::email:
        return part(gardees, [](const QString &v) { return v.contains(u'@') && v.contains(u'.'); });
    case ColumnFamily::client:
    case ColumnFamily::produit:
    case ColumnFamily::statut:
        return part(gardees, [](const QString &v) { return !estNombre(v); }) / 2;
    }
    return 0;
}

namespace CargoSoute {

std::optional<ColumnFamily> family(const QString &requete)
{
    if (const auto exacte = columnFamilyFromRaw(requete))
        return exacte;
    for (const Famille &f : familles())
        for (const QString &mot : f.mots)
            if (requete.contains(mot))
                return f.famille;
    return std::nullopt;
}

} // namespace CargoSoute
