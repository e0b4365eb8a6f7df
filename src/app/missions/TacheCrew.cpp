#include "missions/TacheCrew.h"

#include "missions/Identifiant.h"
#include "missions/LectureSouple.h"
#include "missions/MachineTache.h"

#include <QJsonArray>

TacheCrew TacheCrew::nouvelle(const QString &titre, std::optional<QString> id)
{
    TacheCrew t;
    t.id = id.value_or(Identifiant::nouveau());
    t.titre = titre;
    return t;
}

bool TacheCrew::appliquer(EtatTache vers, std::optional<QString> nouvelleRaison)
{
    if (vers != etat && !MachineTache::autorisee(etat, vers))
        return false;
    etat = vers;
    if (nouvelleRaison)
        raison = std::move(nouvelleRaison);
    if (vers == EtatTache::Active || vers == EtatTache::Terminee)
        reprenable = false;
    if (vers != EtatTache::Active)
        outilCourant.reset();
    return true;
}

namespace {

void ecrire(QJsonObject &o, const QString &cle, const std::optional<QString> &valeur)
{
    if (valeur)
        o.insert(cle, *valeur);
}

} // namespace

QJsonObject TacheCrew::versJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("titre"), titre},
                  {QStringLiteral("agent"), toRaw(agent)},
                  {QStringLiteral("dependsOn"), QJsonArray::fromStringList(dependsOn)},
                  {QStringLiteral("etat"), toRaw(etat)},
                  {QStringLiteral("reprenable"), reprenable},
                  {QStringLiteral("executeur"), toRaw(executeur)},
                  {QStringLiteral("coutUSD"), coutUSD}};
    ecrire(o, QStringLiteral("chantierId"), chantierId);
    ecrire(o, QStringLiteral("chantierChemin"), chantierChemin);
    ecrire(o, QStringLiteral("raison"), raison);
    ecrire(o, QStringLiteral("journalExtrait"), journalExtrait);
    ecrire(o, QStringLiteral("sessionHeadless"), sessionHeadless);
    if (gestesRefuses > 0)
        o.insert(QStringLiteral("gestesRefuses"), gestesRefuses);
    return o;
}

std::optional<TacheCrew> TacheCrew::depuisJson(const QJsonValue &valeur, bool *propre)
{
    if (!valeur.isObject()) {
        if (propre)
            *propre = false;
        return std::nullopt;
    }
    LectureSouple l(valeur.toObject());
    TacheCrew t;
    t.id = l.texte(QStringLiteral("id")).value_or(Identifiant::nouveau());
    t.titre = l.texte(QStringLiteral("titre")).value_or(QString());
    if (const auto agent = l.texte(QStringLiteral("agent"))) {
        if (const auto kind = agentKindFromRaw(*agent))
            t.agent = *kind;
        else
            l.salir();
    }
    t.dependsOn = l.textes(QStringLiteral("dependsOn")).value_or(QStringList{});
    t.chantierId = l.texte(QStringLiteral("chantierId"));
    t.chantierChemin = l.texte(QStringLiteral("chantierChemin"));
    if (const auto etat = l.texte(QStringLiteral("etat"))) {
        if (const auto e = etatTacheFromRaw(*etat))
            t.etat = *e;
        else
            l.salir();
    }
    t.reprenable = l.booleen(QStringLiteral("reprenable")).value_or(false);
    t.raison = l.texte(QStringLiteral("raison"));
    t.journalExtrait = l.texte(QStringLiteral("journalExtrait"));
    if (const auto executeur = l.texte(QStringLiteral("executeur"))) {
        if (const auto e = executeurCibleFromRaw(*executeur))
            t.executeur = *e;
        else
            l.salir();
    }
    t.sessionHeadless = l.texte(QStringLiteral("sessionHeadless"));
    t.coutUSD = l.nombre(QStringLiteral("coutUSD")).value_or(0.0);
    t.gestesRefuses = std::max<qint64>(0, l.entier(QStringLiteral("gestesRefuses")).value_or(0));
    // outilCourant is live only: whatever a file holds under it is not read.
    if (propre && !l.propre())
        *propre = false;
    return t;
}
