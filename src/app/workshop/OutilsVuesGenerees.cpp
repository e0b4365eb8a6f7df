#include "workshop/OutilsVuesGenerees.h"

#include "aviary/ClarifyForm.h"
#include "cards/ModeleClarification.h"
#include "workshop/Ressorts.h"
#include "workshop/VuesGenerees.h"

#include <algorithm>

namespace {

QList<TableRow> lignes(const QVariantList &rows)
{
    QList<TableRow> l;
    for (const QVariant &r : rows)
        l.append(TableRow{r.toMap().value(QStringLiteral("cells")).toStringList(), {}, {}, {}});
    return l;
}

VuesGenerees::Tri tri(int colonne, bool ascendant)
{
    return {colonne >= 0 ? std::optional(colonne) : std::nullopt, ascendant};
}

QList<ClarifyForm::Field> champs(const QVariantList &liste)
{
    QList<ClarifyForm::Field> l;
    for (const QVariant &v : liste) {
        const QVariantMap m = v.toMap();
        ClarifyForm::Field f;
        f.id = m.value(QStringLiteral("id")).toString();
        f.label = m.value(QStringLiteral("label")).toString();
        f.required = m.value(QStringLiteral("requis")).toBool();
        if (m.value(QStringLiteral("texte")).toBool()) {
            f.kind = ClarifyForm::Field::Text{m.value(QStringLiteral("prefill")).toString(),
                                              m.value(QStringLiteral("multiligne")).toBool()};
        } else {
            ClarifyForm::Field::Picker p;
            const QStringList affichages = m.value(QStringLiteral("options")).toStringList();
            const QStringList valeurs = m.value(QStringLiteral("valeurs")).toStringList();
            for (qsizetype i = 0; i < valeurs.size(); ++i)
                p.options.append({valeurs[i], affichages.value(i)});
            p.selected = m.value(QStringLiteral("selection")).toInt();
            f.kind = p;
        }
        l.append(f);
    }
    return l;
}

} // namespace

QVariantList OutilsVuesGenerees::ordre(const QVariantList &rows, int colonne, bool ascendant, const QString &filtre) const
{
    QVariantList l;
    for (int i : VuesGenerees::visibleOrder(lignes(rows), tri(colonne, ascendant), filtre))
        l.append(i);
    return l;
}

int OutilsVuesGenerees::masquees(const QVariantList &rows, int colonne, bool ascendant, const QString &filtre) const
{
    return VuesGenerees::hiddenCount(lignes(rows), tri(colonne, ascendant), filtre);
}

QString OutilsVuesGenerees::texteMasquees(int n) const { return VuesGenerees::texteMasquees(n); }

QVariantMap OutilsVuesGenerees::trier(int colonne, bool ascendant, int choisie) const
{
    const VuesGenerees::Tri t = VuesGenerees::cycleSort(tri(colonne, ascendant), choisie);
    return {{QStringLiteral("colonne"), t.colonne.value_or(-1)}, {QStringLiteral("ascendant"), t.ascendant}};
}

QString OutilsVuesGenerees::compteur(const QString &target, double ecoule) const
{
    return VuesGenerees::CountUpText::texte(target, ecoule);
}

bool OutilsVuesGenerees::compte(const QString &target) const
{
    return VuesGenerees::CountUpText::nombre(target).has_value();
}

QString OutilsVuesGenerees::remplir(const QVariantMap &form, const QVariantMap &texts, const QVariantMap &picks) const
{
    return ModeleClarification::remplir(form.value(QStringLiteral("intentTemplate")).toString(),
                                        champs(form.value(QStringLiteral("champs")).toList()), texts, picks);
}

QVariantList OutilsVuesGenerees::courbe(const QVariantList &valeurs, double w, double h) const
{
    QVariantList points;
    const qsizetype n = valeurs.size();
    if (n <= 1)
        return points;
    double lo = valeurs[0].toDouble(), hi = lo;
    for (const QVariant &v : valeurs) {
        lo = std::min(lo, v.toDouble());
        hi = std::max(hi, v.toDouble());
    }
    const double etendue = hi - lo;
    for (qsizetype i = 0; i < n; ++i) {
        const double r = etendue > 0 ? (valeurs[i].toDouble() - lo) / etendue : 0.5;
        points << w * double(i) / double(n - 1) << (1 - r) * h;
    }
    return points;
}

QString OutilsVuesGenerees::couleurTendance(const QVariant &tendance, const QString &teinte) const
{
    if (!tendance.isValid() || tendance.isNull())
        return teinte;
    const double d = tendance.toDouble();
    return d > 0 ? QStringLiteral("ok") : d < 0 ? QStringLiteral("danger") : teinte;
}

QEasingCurve OutilsVuesGenerees::ressort(int reponseMs, int amortissementCentiemes) const
{
    return Ressorts::courbe({reponseMs, amortissementCentiemes});
}

int OutilsVuesGenerees::dureeRessort(int reponseMs, int amortissementCentiemes) const
{
    return Ressorts::duree({reponseMs, amortissementCentiemes});
}
