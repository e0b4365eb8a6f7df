#include "background/RelaisGrammaire.h"

#include "intents/Intents.h"
#include "kit/agents/NommageTerminal.h"
#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QStringList introducteurs{"quand ", "des que ", "une fois que ", "lorsque ", "when ", "once ", "as soon as "};
const QStringList marqueursBesoin{"a besoin de moi", "a besoin", "me demande", "pose une question",
                                  "bloque", "needs me", "asks"};
const QStringList marqueursFin{"aura fini", "a fini", "a termine", "aura termine", "finit",
                               "termine", "finira", "terminera", "a fini de", "is done",
                               "has finished", "finishes", "is finished"};
const QStringList articles{"le ", "la ", "l ", "les ", "the "};
const QStringList sujetsMission{"la mission", "mission", "le crew", "crew"};
const QStringList phrasesPrevenir{"previens moi", "previens", "dis le moi", "dis moi", "fais moi signe",
                                  "avertis moi", "tell me", "let me know", "ping me", "notify me"};
const QStringList phrasesDormir{"va dormir", "vas dormir", "dors", "mets toi en veille", "passe en veille",
                                "go to sleep", "sleep"};
const QStringList verbesAnnuler{"annule", "annuler", "annules", "oublie", "supprime", "retire",
                                "cancel", "forget", "remove"};
const QStringList verbesLister{"montre", "affiche", "liste", "quels", "quel", "show", "list"};

std::optional<QString> premierDebut(const QString &texte, const QStringList &liste)
{
    for (const QString &m : liste)
        if (texte.startsWith(m))
            return m;
    return std::nullopt;
}

QString rognerBlancs(const QString &t)
{
    return t.trimmed();
}

bool surMission(const QString &sujet)
{
    return sujetsMission.contains(sujet) || sujet.endsWith(u"mission");
}

QString plierLeger(const QString &t)
{
    return Pliage::plier(t);
}

} // namespace

namespace RelaisGrammaire {

std::optional<RelaisDicte> parse(const QString &phrase, const QStringList &sessions)
{
    const QString brut = rognerBlancs(phrase);
    const QString plie = Intents::plier(brut);
    const auto intro = premierDebut(plie, introducteurs);
    if (!intro)
        return std::nullopt;
    const auto coupe = couper(brut, plie, intro->size());
    if (!coupe)
        return std::nullopt;
    const auto &[condition, actionPliee, actionBrute] = *coupe;

    std::optional<DeclencheurRelais> declencheur;
    qsizetype coupure = -1;
    for (const auto &[liste, d] : {std::pair{&marqueursBesoin, DeclencheurRelais::besoin},
                                   std::pair{&marqueursFin, DeclencheurRelais::fini}}) {
        for (const QString &m : *liste)
            if (const qsizetype i = condition.indexOf(m); i >= 0) {
                declencheur = d;
                coupure = i;
                break;
            }
        if (declencheur)
            break;
    }
    if (!declencheur)
        return std::nullopt;

    QString sujet = condition.left(coupure).trimmed();
    if (const auto article = premierDebut(sujet, articles))
        sujet = sujet.mid(article->size()).trimmed();

    const bool mission = surMission(sujet);
    if (!mission) {
        if (sujet.isEmpty() || sujet.contains(u' '))
            return std::nullopt;
        const QString cle = NommageTerminal::replier(sujet).toLower();
        const QStringList candidats = Intents::nomsAdressables(sessions);
        if (std::none_of(candidats.begin(), candidats.end(),
                         [&](const QString &c) { return NommageTerminal::replier(c).toLower() == cle; }))
            return std::nullopt;
    }
    const auto action = actionDicte(actionBrute, actionPliee, sessions);
    if (!action)
        return std::nullopt;
    return RelaisDicte{mission ? L(QStringLiteral("la mission")) : sujet, mission, *declencheur, *action};
}

std::optional<std::tuple<QString, QString, QString>> couper(const QString &phrase, const QString &plie,
                                                            qsizetype debutPlie)
{
    const qsizetype virgule = phrase.indexOf(u',');
    if (virgule >= 0) {
        const QString tete = Intents::plier(phrase.left(virgule));
        const auto intro = premierDebut(tete, introducteurs);
        if (!intro)
            return std::nullopt;
        const QString actionBrute = rognerBlancs(phrase.mid(virgule + 1));
        if (actionBrute.isEmpty())
            return std::nullopt;
        return std::tuple{tete.mid(intro->size()), Intents::plier(actionBrute), actionBrute};
    }
    const QString reste = plie.mid(debutPlie);
    qsizetype debut = -1;
    qsizetype longueur = 0;
    for (const QStringList *liste : {&marqueursBesoin, &marqueursFin})
        for (const QString &m : *liste) {
            const qsizetype i = reste.indexOf(m);
            if (i >= 0 && (debut < 0 || i < debut)) {
                debut = i;
                longueur = m.size();
            }
        }
    if (debut < 0)
        return std::nullopt;
    const QString condition = reste.left(debut + longueur);
    const QString actionPliee = reste.mid(debut + longueur).trimmed();
    if (actionPliee.isEmpty())
        return std::nullopt;
    const qsizetype mots = actionPliee.split(u' ', Qt::SkipEmptyParts).size();
    QString actionBrute = queueBrute(phrase, mots);
    if (actionBrute.isEmpty())
        actionBrute = actionPliee;
    return std::tuple{condition, actionPliee, actionBrute};
}

QString queueBrute(const QString &phrase, qsizetype motsDeQueue)
{
    static const QRegularExpression blancs(QStringLiteral("\\s+"));
    const QStringList pieces = phrase.split(blancs, Qt::SkipEmptyParts);
    if (motsDeQueue < 1 || pieces.size() < motsDeQueue)
        return {};
    return pieces.mid(pieces.size() - motsDeQueue).join(u' ');
}

std::optional<ActionRelais> actionDicte(const QString &brut, const QString &plie, const QStringList &sessions)
{
    const QString p = plie.trimmed();
    if (p.isEmpty())
        return std::nullopt;
    if (premierDebut(p, phrasesPrevenir))
        return ActionRelais{ActionRelais::Prevenir{}};
    if (premierDebut(p, phrasesDormir))
        return ActionRelais{ActionRelais::Dormir{}};
    if (const auto envoi = Intents::adeEnvoiNomme(p, brut, sessions))
        if (const auto *e = envoi->si<IntentADE::EnvoyerANomme>())
            return ActionRelais{ActionRelais::Envoyer{e->nom, e->texte}};
    const QString texte = rognerBlancs(brut);
    if (texte.isEmpty())
        return std::nullopt;
    return ActionRelais{ActionRelais::Consigne{texte}};
}

std::optional<QString> annulation(const QString &phrase)
{
    const QString t = Intents::plier(phrase);
    if (std::none_of(verbesAnnuler.begin(), verbesAnnuler.end(),
                     [&](const QString &v) { return t.startsWith(v + u' '); }))
        return std::nullopt;
    qsizetype i = t.indexOf(u"relais");
    qsizetype longueur = 6;
    if (i < 0) {
        i = t.indexOf(u"relay");
        longueur = 5;
    }
    if (i < 0)
        return std::nullopt;
    QString reste = Intents::nettoyerLiant(t.mid(i + longueur).trimmed());
    // « de la mission » names the mission's relays, not every relay.
    QString sansArticle = reste;
    if (const auto article = premierDebut(sansArticle, articles))
        sansArticle = sansArticle.mid(article->size()).trimmed();
    if (!sansArticle.isEmpty() && surMission(sansArticle))
        return QStringLiteral("mission");
    if (reste.isEmpty() || reste.contains(u' '))
        return QString();
    return reste;
}

bool listage(const QString &phrase)
{
    const QString t = Intents::plier(phrase);
    return (t.contains(u"relais") || t.contains(u"relay")) && premierDebut(t, verbesLister).has_value();
}

} // namespace RelaisGrammaire

namespace RelaisCalcul {

QList<Relais> armes(const QList<Relais> &relais)
{
    QList<Relais> a;
    for (const Relais &r : relais)
        if (r.etat == EtatRelais::arme)
            a.append(r);
    std::stable_sort(a.begin(), a.end(), [](const Relais &x, const Relais &y) { return x.creeA < y.creeA; });
    return a;
}

QStringList pourSource(const QList<Relais> &relais, const QString &nom)
{
    const QString cle = plierLeger(nom);
    QStringList ids;
    for (const Relais &r : relais) {
        if (r.etat != EtatRelais::arme)
            continue;
        const bool choisi = std::visit(
            [&](const auto &s) {
                if constexpr (std::is_same_v<std::decay_t<decltype(s)>, SourceRelais::Terminal>)
                    return plierLeger(s.nom) == cle;
                else
                    return cle.endsWith(u"mission");
            },
            r.source.cas);
        if (choisi)
            ids.append(r.id);
    }
    return ids;
}

QString resume(const QList<Relais> &relais)
{
    const QList<Relais> a = armes(relais);
    if (a.isEmpty())
        return L(QStringLiteral("Aucun relais armé."));
    QStringList lignes;
    for (const Relais &r : a.mid(0, 3))
        lignes.append(r.ligne());
    return Lf(QStringLiteral("%lld relais armé(s) : %@"), qint64(a.size()), lignes.join(QStringLiteral(" · ")));
}

} // namespace RelaisCalcul

namespace RelaisJuge {

bool fini(const ObservationRelais &o)
{
    const bool rapide = RelaisTuning::fastTest();
    if (!o.vivante)
        return true;
    if (o.attendReponse)
        return false;
    if (!o.statut)
        return o.calmeDepuis >= (rapide ? 0.5 : 20);
    switch (*o.statut) {
    case StatutExact::demarre:
    case StatutExact::travaille: return o.calmeDepuis >= (rapide ? 1.5 : 90);
    case StatutExact::besoinDeVous: return false;
    case StatutExact::fini: return o.calmeDepuis >= (rapide ? 0.2 : 3);
    }
    return false;
}

bool declenche(DeclencheurRelais declencheur, EtatMission mission)
{
    if (declencheur == DeclencheurRelais::besoin)
        return mission == EtatMission::BesoinHumain;
    return mission == EtatMission::Terminee || mission == EtatMission::Annulee;
}

} // namespace RelaisJuge
