#include "background/Relais.h"

#include "kit/texte/Graphemes.h"
#include "missions/Identifiant.h"
#include "missions/LectureSouple.h"
#include "session/DateSession.h"
#include "shell/Traduction.h"

#include <QProcessEnvironment>

QString toRaw(EtatRelais etat)
{
    switch (etat) {
    case EtatRelais::arme:
        return QStringLiteral("arme");
    case EtatRelais::fait:
        return QStringLiteral("fait");
    case EtatRelais::echoue:
        return QStringLiteral("echoue");
    case EtatRelais::annule:
        return QStringLiteral("annule");
    }
    return QStringLiteral("arme");
}

std::optional<EtatRelais> etatRelaisFromRaw(const QString &raw)
{
    for (const EtatRelais e : EtatsRelais::tous)
        if (raw == toRaw(e))
            return e;
    return std::nullopt;
}

namespace LibellesRelais {

QString declencheur(DeclencheurRelais declencheur)
{
    return declencheur == DeclencheurRelais::fini ? L(QStringLiteral("quand il finit"))
                                                  : L(QStringLiteral("quand il a besoin de vous"));
}

QString source(const SourceRelais &source)
{
    if (const auto *t = std::get_if<SourceRelais::Terminal>(&source.cas))
        return t->nom;
    return L(QStringLiteral("la mission"));
}

QString action(const ActionRelais &action)
{
    if (const auto *e = std::get_if<ActionRelais::Envoyer>(&action.cas))
        return Lf(QStringLiteral("envoyer à %@ : %@"), e->cible, Graphemes::debut(e->texte, 50));
    if (const auto *c = std::get_if<ActionRelais::Consigne>(&action.cas))
        return Lf(QStringLiteral("lancer : %@"), Graphemes::debut(c->texte, 50));
    if (std::holds_alternative<ActionRelais::Prevenir>(action.cas))
        return L(QStringLiteral("vous prévenir"));
    return L(QStringLiteral("aller dormir"));
}

QString etat(EtatRelais etat)
{
    switch (etat) {
    case EtatRelais::arme:
        return L(QStringLiteral("armé"));
    case EtatRelais::fait:
        return L(QStringLiteral("fait"));
    case EtatRelais::echoue:
        return L(QStringLiteral("sans réaction"));
    case EtatRelais::annule:
        return L(QStringLiteral("annulé"));
    }
    return {};
}

} // namespace LibellesRelais

QString Relais::ligne() const
{
    return Lf(QStringLiteral("%@ %@ → %@"), LibellesRelais::source(source),
              LibellesRelais::declencheur(declencheur), LibellesRelais::action(action));
}

QJsonObject Relais::versJson() const
{
    QJsonObject o{
        {QStringLiteral("id"), id},
        {QStringLiteral("declencheur"), toRaw(declencheur)},
        {QStringLiteral("etat"), toRaw(etat)},
        {QStringLiteral("creeA"), DateSession::versJson(creeA)},
    };
    if (tireA)
        o.insert(QStringLiteral("tireA"), DateSession::versJson(*tireA));
    if (raison)
        o.insert(QStringLiteral("raison"), *raison);
    if (const auto *t = std::get_if<SourceRelais::Terminal>(&source.cas)) {
        o.insert(QStringLiteral("sourceType"), QStringLiteral("terminal"));
        o.insert(QStringLiteral("sourceValeur"), t->nom);
    } else {
        o.insert(QStringLiteral("sourceType"), QStringLiteral("mission"));
        o.insert(QStringLiteral("sourceValeur"), std::get<SourceRelais::Mission>(source.cas).id);
    }
    if (const auto *e = std::get_if<ActionRelais::Envoyer>(&action.cas)) {
        o.insert(QStringLiteral("actionType"), QStringLiteral("envoyer"));
        o.insert(QStringLiteral("actionCible"), e->cible);
        o.insert(QStringLiteral("actionTexte"), e->texte);
    } else if (const auto *c = std::get_if<ActionRelais::Consigne>(&action.cas)) {
        o.insert(QStringLiteral("actionType"), QStringLiteral("consigne"));
        o.insert(QStringLiteral("actionTexte"), c->texte);
    } else if (std::holds_alternative<ActionRelais::Prevenir>(action.cas)) {
        o.insert(QStringLiteral("actionType"), QStringLiteral("prevenir"));
    } else {
        o.insert(QStringLiteral("actionType"), QStringLiteral("dormir"));
    }
    return o;
}

Relais Relais::depuisJson(const QJsonObject &objet, const QDateTime &maintenant)
{
    LectureSouple l(objet);
    Relais r;
    r.id = l.texte(QStringLiteral("id")).value_or(Identifiant::nouveau());
    r.declencheur = l.texte(QStringLiteral("declencheur")) == u"besoin" ? DeclencheurRelais::besoin
                                                                        : DeclencheurRelais::fini;
    r.etat =
        etatRelaisFromRaw(l.texte(QStringLiteral("etat")).value_or(QString())).value_or(EtatRelais::arme);
    r.creeA = DateSession::depuisJson(objet.value(QStringLiteral("creeA"))).value_or(maintenant);
    r.tireA = DateSession::depuisJson(objet.value(QStringLiteral("tireA")));
    r.raison = l.texte(QStringLiteral("raison"));
    const QString valeur = l.texte(QStringLiteral("sourceValeur")).value_or(QString());
    if (l.texte(QStringLiteral("sourceType")) == u"mission")
        r.source = {SourceRelais::Mission{valeur}};
    else
        r.source = {SourceRelais::Terminal{valeur}};
    const QString type = l.texte(QStringLiteral("actionType")).value_or(QString());
    const QString texte = l.texte(QStringLiteral("actionTexte")).value_or(QString());
    if (type == u"envoyer")
        r.action = {ActionRelais::Envoyer{l.texte(QStringLiteral("actionCible")).value_or(QString()), texte}};
    else if (type == u"consigne")
        r.action = {ActionRelais::Consigne{texte}};
    else if (type == u"dormir")
        r.action = {ActionRelais::Dormir{}};
    else
        r.action = {ActionRelais::Prevenir{}};
    return r;
}

namespace RelaisTuning {

bool fastTest()
{
    static const bool rapide = qEnvironmentVariable("WX_RELAIS_FAST") == u"1";
    return rapide;
}

} // namespace RelaisTuning
