#include "missions/Mission.h"

#include "missions/Identifiant.h"
#include "missions/LectureSouple.h"
#include "session/DateSession.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <limits>

// ---- CritereFin ----

CritereFin CritereFin::nouveau(const QString &texte)
{
    return CritereFin{Identifiant::nouveau(), texte, false, std::nullopt};
}

QJsonObject CritereFin::versJson() const
{
    QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("texte"), texte}, {QStringLiteral("satisfait"), satisfait}};
    if (preuve)
        o.insert(QStringLiteral("preuve"), *preuve);
    return o;
}

std::optional<CritereFin> CritereFin::depuisJson(const QJsonValue &valeur)
{
    if (!valeur.isObject())
        return std::nullopt;
    const QJsonObject o = valeur.toObject();
    const QJsonValue id = o.value(QStringLiteral("id"));
    const QJsonValue texte = o.value(QStringLiteral("texte"));
    const QJsonValue satisfait = o.value(QStringLiteral("satisfait"));
    const QJsonValue preuve = o.value(QStringLiteral("preuve"));
    if (!id.isString() || !texte.isString() || !satisfait.isBool())
        return std::nullopt;
    CritereFin c{id.toString(), texte.toString(), satisfait.toBool(), std::nullopt};
    if (preuve.isString())
        c.preuve = preuve.toString();
    else if (!preuve.isUndefined() && !preuve.isNull())
        return std::nullopt;
    return c;
}

// ---- RailsMission ----

QJsonObject RailsMission::versJson() const
{
    QJsonObject o{{QStringLiteral("seuilBlocage"), seuilBlocage}};
    if (dureeMax)
        o.insert(QStringLiteral("dureeMax"), *dureeMax);
    return o;
}

std::optional<RailsMission> RailsMission::depuisJson(const QJsonValue &valeur)
{
    if (!valeur.isObject())
        return std::nullopt;
    const QJsonObject o = valeur.toObject();
    const auto seuil = entierJson(o.value(QStringLiteral("seuilBlocage")));
    if (!seuil || *seuil < std::numeric_limits<int>::min() || *seuil > std::numeric_limits<int>::max())
        return std::nullopt;
    RailsMission r;
    r.seuilBlocage = int(*seuil);
    const QJsonValue duree = o.value(QStringLiteral("dureeMax"));
    if (duree.isDouble() && std::isfinite(duree.toDouble()))
        r.dureeMax = duree.toDouble();
    else if (!duree.isUndefined() && !duree.isNull())
        return std::nullopt;
    return r;
}

// ---- Mission ----

Mission Mission::nouvelle(const QString &titre, const QString &demande, QList<TacheCrew> taches,
                          QList<CritereFin> definitionOfDone, std::optional<QString> id, QDateTime creeeA)
{
    Mission m;
    m.id = id.value_or(Identifiant::nouveau());
    m.titre = titre;
    m.demande = demande;
    m.taches = std::move(taches);
    m.creeeA = std::move(creeeA);
    m.definitionOfDone = std::move(definitionOfDone);
    return m;
}

std::optional<TacheCrew> Mission::tache(const QString &idTache) const
{
    for (const TacheCrew &t : taches)
        if (t.id == idTache)
            return t;
    return std::nullopt;
}

QJsonObject Mission::versJson() const
{
    QJsonArray lesTaches;
    for (const TacheCrew &t : taches)
        lesTaches.append(t.versJson());
    QJsonArray dod;
    for (const CritereFin &c : definitionOfDone)
        dod.append(c.versJson());
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("titre"), titre},
                       {QStringLiteral("demande"), demande},
                       {QStringLiteral("statut"), toRaw(statut)},
                       {QStringLiteral("taches"), lesTaches},
                       {QStringLiteral("creeeA"), DateSession::versJson(creeeA)},
                       {QStringLiteral("plafondParallele"), plafondParallele},
                       {QStringLiteral("attenteValidation"), attenteValidation},
                       {QStringLiteral("relanceFaite"), relanceFaite},
                       {QStringLiteral("definitionOfDone"), dod},
                       {QStringLiteral("dodApprouve"), dodApprouve},
                       {QStringLiteral("rails"), rails.versJson()},
                       {QStringLiteral("passesSansProgres"), passesSansProgres},
                       {QStringLiteral("passesTotal"), passesTotal}};
}

namespace {

int borne(qint64 n)
{
    return int(std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Each element on its own: one that cannot be read is dropped and marks the read.
template <typename T, typename Lire>
QList<T> elements(LectureSouple &l, const QString &cle, Lire lire)
{
    const QJsonValue v = l.valeur(cle);
    if (!l.present(cle))
        return {};
    if (!v.isArray()) {
        l.salir();
        return {};
    }
    QList<T> sortie;
    for (const QJsonValue &e : v.toArray()) {
        if (auto lu = lire(e))
            sortie.append(std::move(*lu));
        else
            l.salir();
    }
    return sortie;
}

} // namespace

std::optional<Mission> Mission::depuisJson(const QJsonValue &valeur, const QDateTime &maintenant, bool *propre)
{
    if (!valeur.isObject()) {
        if (propre)
            *propre = false;
        return std::nullopt;
    }
    LectureSouple l(valeur.toObject());
    Mission m;
    m.id = l.texte(QStringLiteral("id")).value_or(Identifiant::nouveau());
    m.titre = l.texte(QStringLiteral("titre")).value_or(QString());
    m.demande = l.texte(QStringLiteral("demande")).value_or(QString());
    if (const auto statut = l.texte(QStringLiteral("statut"))) {
        if (const auto e = etatMissionFromRaw(*statut))
            m.statut = *e;
        else
            l.salir();
    }
    m.taches = elements<TacheCrew>(l, QStringLiteral("taches"), [&l](const QJsonValue &e) {
        bool tacheNette = true;
        auto t = TacheCrew::depuisJson(e, &tacheNette);
        if (!tacheNette)
            l.salir();
        return t;
    });
    if (l.present(QStringLiteral("creeeA"))) {
        const auto date = DateSession::depuisJson(l.valeur(QStringLiteral("creeeA")));
        if (!date)
            l.salir();
        m.creeeA = date.value_or(maintenant);
    } else {
        m.creeeA = maintenant;
    }
    m.plafondParallele =
        int(std::clamp<qint64>(l.entier(QStringLiteral("plafondParallele")).value_or(3), plafondMin, plafondMax));
    m.attenteValidation = l.booleen(QStringLiteral("attenteValidation")).value_or(false);
    m.relanceFaite = l.booleen(QStringLiteral("relanceFaite")).value_or(false);
    m.definitionOfDone = elements<CritereFin>(l, QStringLiteral("definitionOfDone"), &CritereFin::depuisJson);
    m.dodApprouve = l.booleen(QStringLiteral("dodApprouve")).value_or(false);
    if (l.present(QStringLiteral("rails"))) {
        if (const auto rails = RailsMission::depuisJson(l.valeur(QStringLiteral("rails"))))
            m.rails = *rails;
        else
            l.salir();
    }
    m.passesSansProgres = borne(l.entier(QStringLiteral("passesSansProgres")).value_or(0));
    m.passesTotal = borne(l.entier(QStringLiteral("passesTotal")).value_or(0));
    if (propre && !l.propre())
        *propre = false;
    return m;
}
