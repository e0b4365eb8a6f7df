#include "intents/ContratPlan.h"
#include "intents/Intents.h"
#include "shell/Traduction.h"

#include <QRegularExpression>

namespace Intents {

namespace {

bool commencePar(const QString &texte, const QString &mot)
{
    return texte.startsWith(mot + u' ');
}

} // namespace

std::optional<JobPlanning> planningJob(const QString &texte)
{
    const auto contientUn = [&texte](std::initializer_list<const char *> mots) {
        for (const char *m : mots)
            if (texte.contains(QLatin1String(m)))
                return true;
        return false;
    };
    if (contientUn({"chaque nuit", "toutes les nuits", "every night"}))
        return JobPlanning{JobPlanning::Quotidien{3, 0}};
    if (contientUn({"chaque matin", "tous les matins", "every morning"}))
        return JobPlanning{JobPlanning::Quotidien{8, 0}};
    if (contientUn({"chaque jour", "tous les jours", "every day"})) {
        if (const qsizetype a = texte.indexOf(QStringLiteral(" a ")); a >= 0)
            if (const std::optional<qint64> h = premierEntier(texte.mid(a + 3)))
                return JobPlanning{JobPlanning::Quotidien{int(*h), 0}};
        return JobPlanning{JobPlanning::Quotidien{9, 0}};
    }
    const QString t = u' ' + texte;
    for (const char *m : {" toutes les ", " tous les ", " every ", " each "}) {
        const qsizetype i = t.indexOf(QLatin1String(m));
        if (i < 0)
            continue;
        const QString reste = t.mid(i + qsizetype(strlen(m)));
        const qint64 n = premierEntier(reste).value_or(1);
        double secondes;
        if (reste.contains(QStringLiteral("minute")))
            secondes = double(n) * 60;
        else if (reste.contains(QStringLiteral("heure")) || reste.contains(QStringLiteral("hour")))
            secondes = double(n) * 3600;
        else if (reste.contains(QStringLiteral("jour")) || reste.contains(QStringLiteral("day")))
            secondes = double(n) * 86400;
        else
            secondes = double(std::max<qint64>(n, 1)) * 3600;
        return JobPlanning{JobPlanning::Intervalle{secondes}};
    }
    return std::nullopt;
}

std::optional<QString> titreJob(const QString &texte)
{
    QString t = texte;
    QString avant;
    for (const char *m : {" un job ", " le job ", " job ", " une routine ", " un cron "})
        if (const qsizetype i = t.indexOf(QLatin1String(m)); i >= 0) {
            avant = t.left(i);
            t = t.mid(i + qsizetype(strlen(m)));
            break;
        }
    // The schedule may follow the marker at once ("a review job every 2 hours"): it is no title.
    t.prepend(u' ');
    for (const char *m : {" toutes les ", " tous les ", " chaque ", " every ", " each "})
        if (const qsizetype i = t.indexOf(QLatin1String(m)); i >= 0) {
            t = t.left(i);
            break;
        }
    t = t.trimmed();
    // Then the title stands before the marker, after the verb and its article.
    if (t.isEmpty() && !avant.isEmpty()) {
        QStringList mots = avant.split(u' ', Qt::SkipEmptyParts);
        mots.removeFirst();
        if (!mots.isEmpty() && QStringList{"a", "an", "the", "un", "une", "le", "la"}.contains(mots.first()))
            mots.removeFirst();
        t = mots.join(u' ');
    }
    for (const char *f : {"de ", "qui ", "pour ", "d ", "nomme ", "intitule ", "appele "})
        if (t.startsWith(QLatin1String(f))) {
            t = t.mid(qsizetype(strlen(f)));
            break;
        }
    t = t.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

QString nomJob(const QString &texte)
{
    for (const char *m : {" le job ", " du job ", " le cron ", " la routine ", " job ", " the job "}) {
        const qsizetype i = texte.indexOf(QLatin1String(m));
        if (i < 0)
            continue;
        QString reste = texte.mid(i + qsizetype(strlen(m)));
        if (const qsizetype j = reste.indexOf(QStringLiteral(" toutes les ")); j >= 0)
            reste = reste.left(j);
        if (const qsizetype j = reste.indexOf(QStringLiteral(" chaque ")); j >= 0)
            reste = reste.left(j);
        reste = reste.trimmed();
        if (!reste.isEmpty())
            return reste;
    }
    return {};
}

std::optional<bool> basculeVerbe(const QString &texte)
{
    const auto dit = [&texte](const char *p) {
        const QString phrase = QString::fromLatin1(p);
        return texte.startsWith(phrase + u' ') || texte.contains(u' ' + phrase + u' ');
    };
    for (const char *p : {"desactive", "desactiver", "coupe", "couper", "eteins", "arrete", "suspends le", "disable",
                          "turn off", "deactivate", "stop"})
        if (dit(p))
            return false;
    for (const char *p : {"active", "activer", "actives", "rallume", "remets en service", "mets en service", "enable",
                          "turn on", "activate", "resume"})
        if (dit(p))
            return true;
    return std::nullopt;
}

Resultat adeJobs(const QString &texte, const QString &brut)
{
    if (!parleDeJob(texte))
        return std::nullopt;
    for (const char *v : {"cree", "creer", "crees", "ajoute", "fais", "monte", "programme", "planifie", "create", "add",
                          "schedule", "make"})
        if (commencePar(texte, QString::fromLatin1(v))) {
            // After a colon comes the order itself, as said: the schedule stands before it.
            if (const qsizetype deuxPoints = brut.indexOf(u':'); deuxPoints >= 0) {
                const QString ordre = brut.mid(deuxPoints + 1).trimmed();
                if (!ordre.isEmpty())
                    return IntentADE{IntentADE::CreerJob{
                        ordre, planningJob(plier(brut.left(deuxPoints)))
                                   .value_or(JobPlanning{JobPlanning::Intervalle{3600}})}};
            }
            return IntentADE{IntentADE::CreerJob{titreJob(texte).value_or(L(QStringLiteral("Job"))),
                                                 planningJob(texte).value_or(JobPlanning{JobPlanning::Intervalle{3600}})}};
        }
    for (const char *v : {"lance", "lancer", "lances", "tire", "declenche", "joue", "run", "fire", "trigger", "start"})
        if (commencePar(texte, QString::fromLatin1(v)))
            return IntentADE{IntentADE::TirerJob{nomJob(texte)}};
    const std::optional<bool> actif = basculeVerbe(texte);
    if (!actif)
        return std::nullopt;
    return IntentADE{IntentADE::BasculerJob{nomJob(texte), *actif}};
}

bool estOrdreNu(const QString &texte, const QStringList &verbes)
{
    static const QStringList complements{QString(), "la mission", "the mission", "le travail", "tout", "stp",
                                         "s il te plait", "please", "la", "le"};
    for (const QString &v : verbes) {
        QString reste;
        if (texte == v)
            reste = QString();
        else if (texte.startsWith(v + u' '))
            reste = texte.mid(v.size() + 1);
        else
            continue;
        if (complements.contains(reste))
            return true;
    }
    return false;
}

std::optional<QString> demandeDeMission(const QString &brut)
{
    if (const qsizetype deuxPoints = brut.indexOf(u':'); deuxPoints >= 0) {
        const QString apres = brut.mid(deuxPoints + 1).trimmed();
        if (!apres.isEmpty())
            return apres;
    }
    static const QStringList declencheurs{"lance une mission", "lancer une mission", "nouvelle mission",
                                          "demarre une mission", "demarrer une mission", "ouvre une mission",
                                          "decompose", "decomposer", "decoupe", "decouper", "start a mission",
                                          "new mission", "break down", "mission"};
    const QString plie = plier(brut);
    const QStringList mots = brut.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString &d : declencheurs) {
        const qsizetype i = plie.indexOf(d);
        if (i < 0)
            continue;
        const qsizetype fin = i + d.size();
        if ((i > 0 && plie.at(i - 1) != u' ') || (fin < plie.size() && plie.at(fin) != u' '))
            continue;
        const QString reste = plie.mid(fin).trimmed();
        if (reste.isEmpty())
            continue;
        QString brutReste = reste;
        for (qsizetype n = 1; n <= mots.size(); ++n) {
            const QString queue = mots.mid(mots.size() - n).join(u' ');
            if (plier(queue) == reste) {
                brutReste = queue;
                break;
            }
        }
        static const QStringList liants{": ", "de ", "d ", "pour ", "que ", "sur "};
        for (const QString &l : liants)
            if (brutReste.toLower().startsWith(l)) {
                brutReste = brutReste.mid(l.size());
                break;
            }
        qsizetype a = 0, b = brutReste.size();
        const auto rogne = [](QChar c) { return c == u' ' || c == u':' || c == u','; };
        while (a < b && rogne(brutReste.at(a)))
            ++a;
        while (b > a && rogne(brutReste.at(b - 1)))
            --b;
        brutReste = brutReste.mid(a, b - a);
        if (brutReste.isEmpty())
            return std::nullopt;
        return brutReste;
    }
    return std::nullopt;
}

Resultat adeMissions(const QString &texte, const QString &brut)
{
    static const QStringList lancements{"lance", "lancer", "demarre", "demarrer", "start"};
    if (texte.contains(QStringLiteral("template"))) {
        bool lance = false;
        for (const QString &l : lancements)
            lance = lance || texte.contains(l);
        if (lance) {
            const QString reste =
                nettoyerLiant(texte.mid(texte.indexOf(QStringLiteral("template")) + 8).trimmed());
            if (!reste.isEmpty())
                return IntentADE{IntentADE::LancerTemplate{reste}};
        }
    }
    static const QStringList annulations{"annule", "supprime", "retire", "cancel", "drop"};
    static const QStringList marqueurs{" la tache ", " l etape ", " the task ", " the step "};
    for (const QString &v : annulations) {
        if (!texte.startsWith(v))
            continue;
        for (const QString &m : marqueurs) {
            const qsizetype i = texte.indexOf(m);
            if (i < 0)
                continue;
            const QString nom = nettoyerLiant(texte.mid(i + m.size()));
            if (!nom.isEmpty())
                return IntentADE{IntentADE::AnnulerTache{nom}};
        }
        break;
    }
    if (estOrdreNu(texte, {"suspends", "suspend", "suspendre", "pause", "mets en pause", "suspend the mission"}))
        return IntentADE{IntentADE::SuspendreMission{}};
    if (estOrdreNu(texte, {"reprends", "reprend", "reprendre", "relance la mission", "resume", "resume the mission"}))
        return IntentADE{IntentADE::ReprendreMission{}};
    if (estOrdreNu(texte, {"continue", "continuer", "poursuis", "poursuivre", "keep going", "carry on"}))
        return IntentADE{IntentADE::ContinuerMission{}};
    static const QStringList arrets{"arrete",    "arreter",  "arretes", "arrête", "stoppe", "stopper",
                                    "annule",    "annuler",  "abandonne", "abandonner", "coupe", "interromps",
                                    "stop",      "abort",    "cancel",  "kill",   "call off"};
    static const QStringList complementsArret{"la mission", "the mission", "tout", "everything",
                                              "la mission en cours", "le crew", "the crew", "la mission stp"};
    static const QStringList arretsEntiers{"tout arreter", "tout stopper", "tout annuler", "stop everything",
                                           "cancel everything"};
    for (const QString &v : arrets)
        if (texte.startsWith(v + u' ') && complementsArret.contains(texte.mid(v.size() + 1)))
            return IntentADE{IntentADE::ArreterMission{}};
    if (arretsEntiers.contains(texte))
        return IntentADE{IntentADE::ArreterMission{}};
    static const QStringList declencheurs{"lance une mission", "lancer une mission", "nouvelle mission",
                                          "demarre une mission", "demarrer une mission", "ouvre une mission",
                                          "mission", "decompose", "decomposer", "decoupe", "decouper",
                                          "start a mission", "new mission", "break down", "break this down",
                                          "plan the", "decompose"};
    for (const QString &d : declencheurs) {
        const bool ok = texte.startsWith(d) || (d != u"mission" && texte.contains(u' ' + d));
        if (ok)
            return IntentADE{IntentADE::LancerMission{demandeDeMission(brut).value_or(QString())}};
    }
    return std::nullopt;
}

std::optional<AmendementPlan> amendementPlan(const QString &requete)
{
    const QString f = plier(requete);
    static const QStringList ajouts{"ajoute", "rajoute", "insere", "add", "insert"};
    static const QStringList motsAjout{"une etape de ", "une etape ", "une tache de ", "une tache ", "un pas de ",
                                       "a step for ", "a step ", "a task "};
    for (const QString &v : ajouts) {
        if (!commencePar(f, v))
            continue;
        QString reste = f.mid(v.size() + 1);
        for (const QString &m : motsAjout)
            if (reste.startsWith(m)) {
                reste = reste.mid(m.size());
                break;
            }
        reste = reste.trimmed();
        if (reste.isEmpty())
            return std::nullopt;
        return Amendements::Ajouter{reste};
    }
    static const QStringList retraits{"retire", "retirer", "supprime", "enleve", "vire", "remove", "drop", "delete"};
    static const QStringList motsRetrait{"l etape ", "la tache ", "le pas ", "the step ", "the task ", "la ", "le ", "l "};
    for (const QString &v : retraits) {
        if (!commencePar(f, v))
            continue;
        QString reste = f.mid(v.size() + 1);
        for (const QString &m : motsRetrait)
            if (reste.startsWith(m)) {
                reste = reste.mid(m.size());
                break;
            }
        reste = nettoyerLiant(reste);
        if (const std::optional<int> rang = rangDicte(reste))
            return Amendements::Retirer{*rang};
        if (reste.isEmpty())
            return std::nullopt;
        return Amendements::RetirerNommee{reste};
    }
    return std::nullopt;
}

} // namespace Intents
