#include "kit/voice/ComptesRendusHarlune.h"

#include <initializer_list>

namespace ComptesRendusHarlune {

namespace {

std::function<QString(const QString &)> &traduction()
{
    static std::function<QString(const QString &)> t;
    return t;
}

// The format in the interface language, its "%@" filled in order.
QString dire(const QString &format, std::initializer_list<QString> valeurs = {})
{
    const QString f = traduction() ? traduction()(format) : format;
    if (valeurs.size() == 0)
        return f;
    QString resultat;
    auto v = valeurs.begin();
    qsizetype debut = 0; // of the run of the format not yet copied
    for (qsizetype i = 0; i + 1 < f.size() && v != valeurs.end(); ++i) {
        if (f[i] == u'%' && f[i + 1] == u'@') {
            resultat += QStringView(f).sliced(debut, i - debut);
            resultat += *v++;
            debut = ++i + 1;
        }
    }
    resultat += QStringView(f).sliced(debut);
    return resultat;
}

QString virgules(const QStringList &liste) { return liste.join(QStringLiteral(", ")); }

} // namespace

void installerTraduction(std::function<QString(const QString &format)> traduire) { traduction() = std::move(traduire); }

QString dicte(const QString &agent, bool valide)
{
    return valide ? dire(QStringLiteral("Envoyé à %@."), {agent})
                  : dire(QStringLiteral("Posé chez %@, pas encore envoyé."), {agent});
}

QString focus(const QString &agent) { return dire(QStringLiteral("%@ prend la scène."), {agent}); }

QString scene(const QString &libelle) { return dire(QStringLiteral("Scène %@."), {libelle}); }

QString sceneIntrouvable(const QString &nom, const QStringList &connues)
{
    if (connues.isEmpty())
        return dire(QStringLiteral("Je ne trouve aucune scène nommée « %@ »."), {nom});
    return dire(QStringLiteral("Je ne trouve aucune scène « %@ ». Il y a %@."), {nom, virgules(connues)});
}

QString lecture(const QString &agent, const QString &ecran)
{
    const QString t = ecran.trimmed();
    return t.isEmpty() ? dire(QStringLiteral("L'écran de %@ est vide."), {agent})
                       : dire(QStringLiteral("Écran de %@ :"), {agent}) + u'\n' + t;
}

QString lectureDepuisPrompt(const QString &agent, const QString &ecran)
{
    const QString t = ecran.trimmed();
    return t.isEmpty() ? dire(QStringLiteral("%@ n'a rien répondu depuis."), {agent})
                       : dire(QStringLiteral("Réponse de %@ depuis votre consigne :"), {agent}) + u'\n' + t;
}

QString lectureSansRepere(const QString &agent, const QString &ecran)
{
    const QString t = ecran.trimmed();
    return t.isEmpty()
               ? dire(QStringLiteral("L'écran de %@ est vide."), {agent})
               : dire(QStringLiteral("Je ne retrouve pas où en était %@ — voici le bas de son écran :"), {agent}) +
                     u'\n' + t;
}

QString etat(const MondeVoix &monde)
{
    QStringList parties;
    if (!monde.sceneActive.isEmpty())
        parties << dire(QStringLiteral("Scène %@"), {monde.sceneActive});
    if (monde.agentsEnScene.isEmpty()) {
        parties << dire(QStringLiteral("aucun agent ouvert ici"));
    } else {
        // Written in one text: this report lists every agent at each `etat` of the door.
        QString entrees;
        qsizetype taille = 0;
        for (const auto &a : monde.agentsEnScene)
            taille += a.nom.size() + a.etat.size() + 3;
        entrees.reserve(taille);
        for (const auto &a : monde.agentsEnScene) {
            if (!entrees.isEmpty())
                entrees += QStringLiteral(", ");
            entrees += a.nom;
            entrees += u' ';
            entrees += a.etat;
        }
        parties << entrees;
    }
    if (!monde.agentsAilleurs.isEmpty()) {
        QStringList entrees;
        for (const auto &a : monde.agentsAilleurs)
            entrees << dire(QStringLiteral("%@ sur %@"), {a.nom, a.scene});
        parties << dire(QStringLiteral("ailleurs : %@"), {virgules(entrees)});
    }
    return parties.join(QStringLiteral(" — ")) + u'.';
}

QString agentIntrouvable(const QString &nom, const QStringList &connus)
{
    if (connus.isEmpty())
        return dire(QStringLiteral("Aucun agent n'est ouvert pour l'instant."));
    return dire(QStringLiteral("Je ne vois pas d'agent « %@ ». Il y a %@."), {nom, virgules(connus)});
}

QString aucunAgentRegarde() { return dire(QStringLiteral("Aucun agent à l'écran — dites-moi lequel.")); }

QString rienADicter() { return dire(QStringLiteral("Je n'ai rien entendu à taper.")); }

QString repliDiffere() { return dire(QStringLiteral("Lancé — je te préviens sur le canvas.")); }

QString inconnue(const QString &nom) { return dire(QStringLiteral("Je ne sais pas faire ça d'ici : %@."), {nom}); }

} // namespace ComptesRendusHarlune
