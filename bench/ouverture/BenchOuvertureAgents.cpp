// Many agents opened at once with the real tools (claude, codex, gemini against the local
// stand-in of their model APIs). The sides, one after the other in the same run:
//  - the loop: the same tools started by a plain loop in a tmux server of its own with the
//    cockpit's start rule: at most three starting at once, a start over once its tool says it is
//    ready (claude: its SessionStart hook; codex and gemini: their prompt in the pane), each
//    tool started 0.35 s after its slot is given, the moment the cockpit leaves for its card;
//  - the bare loop, the same without that moment, for comparison;
//  - the cockpit: the real cockpit off screen, the agents opened through its door
//    (`harlunectl ouvrir_agent`) one after the other, each one live once the door's state says
//    it is at rest, waiting for input.
// Prints one JSON line: for each side, the seconds from the first opening until every agent is
// live, and when each one was.
// Usage: ouverture_agents_bench <agents> <tools, comma-separated, taken in turn> (bench/ouverture-agents.sh)

#include "support/Attente.h"
#include "support/CockpitHorsEcran.h"
#include "support/OutilsReels.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <sched.h>
#include <unistd.h>

namespace {

using wxtest::CockpitReel;
using wxtest::ModelesFactices;

int g_agents = 4;
// The cores the cockpit and the loop run on (BANC_COEURS, "0-1"); the agents' tmux servers,
// started beforehand, keep every core.
cpu_set_t g_coeurs;
bool g_epingle = false;
QStringList g_outils{QStringLiteral("claude")};
QJsonObject g_resultat;
QList<double> g_appels; // each opening asked of the door, ms

// What codex and gemini show at their prompt, ready for a message.
QString invite(const QString &outil)
{
    if (outil == u"codex")
        return QStringLiteral("Ask Codex to do anything");
    if (outil == u"gemini")
        return QStringLiteral("Type your message or @path/to/file");
    return QString();
}

void lireCoeurs(const QString &liste)
{
    CPU_ZERO(&g_coeurs);
    for (const QString &morceau : liste.split(u',', Qt::SkipEmptyParts)) {
        const QStringList bornes = morceau.split(u'-');
        const int de = bornes.first().toInt();
        const int a = bornes.last().toInt();
        for (int c = de; c <= a; ++c)
            CPU_SET(c, &g_coeurs);
    }
    g_epingle = CPU_COUNT(&g_coeurs) > 0;
}

void epingler()
{
    if (g_epingle)
        sched_setaffinity(0, sizeof g_coeurs, &g_coeurs);
}

// A tmux server for the side's agents, started before anything is pinned and kept while it
// has no session.
void serveurTmux(CockpitReel &k)
{
    k.tmux({QStringLiteral("start-server"), QStringLiteral(";"), QStringLiteral("set-option"),
            QStringLiteral("-g"), QStringLiteral("exit-empty"), QStringLiteral("off")});
}

// Ends the side: its cockpit, its tmux server, then waits for its agents to be gone, since they
// still write in its home as they exit, and the home goes with `k`.
void fermer(CockpitReel &k)
{
    k.fermer();
    const QByteArray racine = k.racine.path().toUtf8();
    wxtest::attendre(
        [&] {
            for (const QString &pid :
                 QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
                if (pid.front().isDigit() && f.open(QIODevice::ReadOnly) && f.readAll().contains(racine))
                    return false;
            }
            return true;
        },
        10000);
}

// Waits until process `pid` has settled: a second without CPU time beyond a tenth of it. The
// cockpit's start-up (its recogniser's models, the speech client's voice list: seconds of CPU
// on threads of their own) would otherwise share the pinned cores with the openings, which a
// user does in a cockpit already up.
bool auRepos(qint64 pid, int ms)
{
    const auto ticks = [pid]() -> long long {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray l = f.readAll();
        // After the command's closing parenthesis: state is field 3, utime and stime 14 and 15.
        const QList<QByteArray> champs = l.mid(l.lastIndexOf(')') + 2).split(' ');
        return champs.size() > 12 ? champs.at(11).toLongLong() + champs.at(12).toLongLong() : -1;
    };
    const long long seuil = sysconf(_SC_CLK_TCK) / 10;
    QElapsedTimer t;
    t.start();
    long long avant = ticks();
    while (avant >= 0 && t.elapsed() < ms) {
        QTest::qWait(1000);
        const long long apres = ticks();
        if (apres >= 0 && apres - avant <= seuil)
            return true;
        avant = apres;
    }
    return false;
}

QString outilNo(int i)
{
    return g_outils.at(i % g_outils.size());
}

QJsonArray secondes(const QList<double> &ms)
{
    QJsonArray a;
    for (double t : ms)
        a.append(qRound(t) / 1000.0);
    return a;
}

double dernier(const QList<double> &ms)
{
    return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()) / 1000.0;
}

class OuvertureAgents : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::OutilsReels::presents())
            << "the real agent tools are installed into build/agents-reels by scripts/install-deps --tests";
        ASSERT_TRUE(modeles.demarrer(racine.path() + QStringLiteral("/modeles")))
            << wxtest::lireFichier(modeles.erreurs()).toStdString();
        modeles.jouer({wxtest::TourModele::parle({}, QStringLiteral("Réponse par défaut."))});
    }

    // The plain loop: a tmux session per agent, three starting at most, each tmux session made
    // `attente` after its slot was given.
    QList<double> boucle(std::chrono::milliseconds attente, double *dernierDepart)
    {
        CockpitReel k;
        k.preparer();
        wxtest::OutilsReels::preparer(k, modeles, wxtest::Accueil::pret, {});
        const QString bin = k.maison + QStringLiteral("/.local/bin/");
        serveurTmux(k);
        cpu_set_t avant;
        sched_getaffinity(0, sizeof avant, &avant);
        epingler();
        QList<double> prets(g_agents, -1);
        QList<int> enCours;
        QHash<int, qint64> departs; // when each start given a slot is due
        QSet<int> lances;
        int suivant = 0;
        QElapsedTimer t;
        t.start();
        const auto pret = [&](int i) {
            if (!lances.contains(i))
                return false;
            const QString outil = outilNo(i);
            if (outil == u"claude")
                return !wxtest::lireFichier(k.racine.filePath(QStringLiteral("pret-%1").arg(i))).isEmpty();
            return k
                .tmux({QStringLiteral("capture-pane"), QStringLiteral("-p"), QStringLiteral("-t"),
                       QStringLiteral("a%1").arg(i)})
                .contains(invite(outil));
        };
        const auto lancer = [&](int i) {
            const QString outil = outilNo(i);
            QStringList commande{bin + outil};
            if (outil == u"claude") {
                // The hook that tells the loop claude has started, as the cockpit's does.
                const QString reglages = k.racine.filePath(QStringLiteral("reglages-%1.json").arg(i));
                const QString signal = k.racine.filePath(QStringLiteral("pret-%1").arg(i));
                const QJsonObject crochet{
                    {QStringLiteral("type"), QStringLiteral("command")},
                    {QStringLiteral("command"), QStringLiteral("echo demarre >> ") + signal}};
                wxtest::ecrireFichier(
                    reglages,
                    QJsonDocument(
                        QJsonObject{{QStringLiteral("hooks"),
                                     QJsonObject{{QStringLiteral("SessionStart"),
                                                  QJsonArray{QJsonObject{
                                                      {QStringLiteral("hooks"), QJsonArray{crochet}}}}}}}})
                        .toJson());
                commande << QStringLiteral("--settings") << reglages;
            }
            k.tmux(QStringList{QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-s"),
                               QStringLiteral("a%1").arg(i), QStringLiteral("-x"), QStringLiteral("160"),
                               QStringLiteral("-y"), QStringLiteral("45"), QStringLiteral("-c"), k.maison} +
                   commande);
            lances.insert(i);
            *dernierDepart = double(t.elapsed());
        };
        while (std::count(prets.begin(), prets.end(), -1) > 0 && t.elapsed() < 600000) {
            enCours.removeIf([&](int i) {
                if (!pret(i))
                    return false;
                prets[i] = double(t.elapsed());
                return true;
            });
            while (enCours.size() < 3 && suivant < g_agents) {
                departs.insert(suivant, t.elapsed() + attente.count());
                enCours.append(suivant++);
            }
            qint64 sommeil = 50;
            for (int i : enCours) {
                if (lances.contains(i))
                    continue;
                const qint64 reste = departs.value(i) - t.elapsed();
                if (reste <= 0)
                    lancer(i);
                else
                    sommeil = std::min(sommeil, reste);
            }
            QTest::qWait(int(sommeil));
        }
        sched_setaffinity(0, sizeof avant, &avant);
        fermer(k);
        return prets;
    }

    // The cockpit: each agent asked of its door in turn, then its state read until all rest.
    QList<double> cockpit(QString *erreur, double *ouvertes, double *dernierDepart)
    {
        CockpitReel k;
        k.preparer();
        wxtest::OutilsReels::preparer(k, modeles, wxtest::Accueil::pret, {});
        // The delivery's own bounds, as a user has them.
        k.env.insert(QStringLiteral("WX_LIVREUR_FAST"), QStringLiteral("0"));
        serveurTmux(k);
        k.cockpit.setChildProcessModifier([] { epingler(); });
        k.demarrer();
        if (!wxtest::attendre([&] { return k.appel({QStringLiteral("etat")}).code == 0; }, 30000)) {
            *erreur = QStringLiteral("the cockpit's door never answered");
            fermer(k);
            return {};
        }
        if (!auRepos(k.cockpit.processId(), 60000)) {
            *erreur = QStringLiteral("the cockpit never came to rest after its start");
            fermer(k);
            return {};
        }
        QList<double> prets(g_agents, -1);
        QStringList noms;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < g_agents; ++i) {
            const qint64 avant = t.elapsed();
            const CockpitReel::Sortie s =
                k.appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), outilNo(i)});
            g_appels.append(double(t.elapsed() - avant));
            if (s.code != 0) {
                *erreur = QStringLiteral("ouvrir_agent %1: %2").arg(outilNo(i), s.texte);
                fermer(k);
                return {};
            }
        }
        *ouvertes = double(t.elapsed());
        // The cockpit starts each tool in a tmux session of its own: the last start is when the
        // sessions first reach the number they end at.
        qsizetype sessions = 0;
        const auto compterSessions = [&] {
            const qsizetype n = k.tmux({QStringLiteral("list-sessions"), QStringLiteral("-F"),
                                        QStringLiteral("#{session_name}")})
                                    .split(u'\n', Qt::SkipEmptyParts)
                                    .size();
            if (n > sessions) {
                sessions = n;
                *dernierDepart = double(t.elapsed());
            }
        };
        while (std::count(prets.begin(), prets.end(), -1) > 0 && t.elapsed() < 600000) {
            compterSessions();
            const QJsonArray agents = k.appel({QStringLiteral("etat"), QStringLiteral("--json")})
                                          .data()
                                          .value(QStringLiteral("agents"))
                                          .toArray();
            for (const QJsonValue &v : agents) {
                const QJsonObject a = v.toObject();
                const QString nom = a.value(QStringLiteral("nom")).toString();
                if (!noms.contains(nom))
                    noms.append(nom);
                const qsizetype i = noms.indexOf(nom);
                if (i < g_agents && prets[i] < 0 && a.value(QStringLiteral("activite")).toString() == u"idle")
                    prets[i] = double(t.elapsed());
            }
            QTest::qWait(50);
        }
        compterSessions();
        fermer(k);
        return prets;
    }

    QTemporaryDir racine;
    ModelesFactices modeles;
};

TEST_F(OuvertureAgents, Banc)
{
    // Rounds of the three sides in turn, the cockpit first: a change of the machine's load
    // falls on all alike.
    bool lu = false;
    const int demandees = qEnvironmentVariableIntValue("OUVERTURE_RONDES", &lu);
    const int rondes = lu ? std::max(1, demandees) : 3;
    const auto tous = [](const QList<double> &l) { return !l.isEmpty() && !l.contains(-1); };
    QJsonArray resultats;
    for (int r = 0; r < rondes; ++r) {
        QString erreur;
        double ouvertes = 0, departPair = 0, departNue = 0, departCockpit = 0;
        g_appels.clear();
        const QList<double> cockpitPrets = cockpit(&erreur, &ouvertes, &departCockpit);
        if (!erreur.isEmpty()) {
            g_resultat.insert(QStringLiteral("erreur"), erreur);
            return;
        }
        // The cockpit's own start rule: a start waits a moment after its slot, so that its
        // card shows first.
        const QList<double> pair = boucle(std::chrono::milliseconds(350), &departPair);
        const QList<double> nue = boucle(std::chrono::milliseconds(0), &departNue);
        resultats.append(QJsonObject{
            {QStringLiteral("boucle"),
             QJsonObject{{QStringLiteral("total"), dernier(pair)},
                         {QStringLiteral("tous"), tous(pair)},
                         {QStringLiteral("dernierDepart"), qRound(departPair) / 1000.0},
                         {QStringLiteral("prets"), secondes(pair)}}},
            {QStringLiteral("boucleNue"),
             QJsonObject{{QStringLiteral("total"), dernier(nue)},
                         {QStringLiteral("tous"), tous(nue)},
                         {QStringLiteral("dernierDepart"), qRound(departNue) / 1000.0},
                         {QStringLiteral("prets"), secondes(nue)}}},
            {QStringLiteral("cockpit"),
             QJsonObject{{QStringLiteral("total"), dernier(cockpitPrets)},
                         {QStringLiteral("tous"), tous(cockpitPrets)},
                         {QStringLiteral("dernierDepart"), qRound(departCockpit) / 1000.0},
                         {QStringLiteral("ouvertes"), qRound(ouvertes) / 1000.0},
                         {QStringLiteral("appels"), secondes(g_appels)},
                         {QStringLiteral("prets"), secondes(cockpitPrets)}}},
        });
    }
    g_resultat = QJsonObject{
        {QStringLiteral("agents"), g_agents},
        {QStringLiteral("outils"), QJsonArray::fromStringList(g_outils)},
        {QStringLiteral("rondes"), resultats},
    };
}

} // namespace

int main(int argc, char **argv)
{
    // A run under CI is marked so, and gemini then drops its interactive screen.
    for (const QString &nom : QProcessEnvironment::systemEnvironment().keys())
        if (nom == u"CI" || nom == u"CONTINUOUS_INTEGRATION" || nom.startsWith(QStringLiteral("CI_")))
            qunsetenv(nom.toLocal8Bit().constData());
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const QStringList args = application.arguments();
    if (args.size() > 1)
        g_agents = std::max(1, args.at(1).toInt());
    if (args.size() > 2)
        g_outils = args.at(2).split(u',', Qt::SkipEmptyParts);
    lireCoeurs(qEnvironmentVariable("BANC_COEURS"));
    const int code = RUN_ALL_TESTS();
    if (code != 0 || g_resultat.isEmpty()) {
        std::printf("{\"erreur\": \"the bench could not run\"}\n");
        return 2;
    }
    std::printf("%s\n", QJsonDocument(g_resultat).toJson(QJsonDocument::Compact).constData());
    return 0;
}
