// The pinned claude, codex and gemini, each run by itself against the local stand-in of its
// model API: the first to fail when a new version changes its wire or its flags.
#include "support/OutilsReels.h"
#include "support/CockpitHorsEcran.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace wxtest;

namespace {

// One tool as a script drives it: a prompt given on the command line, answered, then the end.
struct OutilSeul {
    QString nom;
    QString fil; // the wire its requests come in
    std::function<QStringList(const QString &prompt)> seul;
    QStringList permettreEditions; // what its user passes so that it edits unasked
    QStringList fluxJson;          // its events as JSON lines
    // The answer's text carried by one of those events, if any.
    std::function<QString(const QJsonObject &)> morceauDeFlux;
    bool fluxEnMorceaux = true; // the events carry the answer piece by piece
};

QString chaineJson(const QJsonObject &o, const QStringList &chemin)
{
    QJsonValue v = o;
    for (const QString &cle : chemin)
        v = v.toObject().value(cle);
    return v.toString();
}

const OutilSeul claudeSeul{
    .nom = QStringLiteral("claude"),
    .fil = QStringLiteral("anthropic"),
    .seul =
        [](const QString &prompt) {
            return QStringList{QStringLiteral("-p"), prompt};
        },
    .permettreEditions = {QStringLiteral("--permission-mode"), QStringLiteral("acceptEdits")},
    .fluxJson = {QStringLiteral("--output-format"), QStringLiteral("stream-json"),
                 QStringLiteral("--verbose"), QStringLiteral("--include-partial-messages")},
    .morceauDeFlux =
        [](const QJsonObject &e) {
            return e.value(QStringLiteral("type")).toString() == u"stream_event" &&
                           chaineJson(e, {QStringLiteral("event"), QStringLiteral("delta"),
                                          QStringLiteral("type")}) == u"text_delta"
                       ? chaineJson(
                             e, {QStringLiteral("event"), QStringLiteral("delta"), QStringLiteral("text")})
                       : QString();
        },
};

const OutilSeul codexSeul{
    .nom = QStringLiteral("codex"),
    .fil = QStringLiteral("openai"),
    .seul =
        [](const QString &prompt) {
            // Outside a git repository codex exec wants this, whatever folders its configuration trusts.
            return QStringList{QStringLiteral("exec"), QStringLiteral("--skip-git-repo-check"), prompt};
        },
    .permettreEditions = {QStringLiteral("--sandbox"), QStringLiteral("workspace-write")},
    .fluxJson = {QStringLiteral("--json")},
    .morceauDeFlux =
        [](const QJsonObject &e) {
            return e.value(QStringLiteral("type")).toString() == u"item.completed" &&
                           chaineJson(e, {QStringLiteral("item"), QStringLiteral("type")}) == u"agent_message"
                       ? chaineJson(e, {QStringLiteral("item"), QStringLiteral("text")})
                       : QString();
        },
    // Whole messages only.
    .fluxEnMorceaux = false,
};

const OutilSeul geminiSeul{
    .nom = QStringLiteral("gemini"),
    .fil = QStringLiteral("gemini"),
    .seul =
        [](const QString &prompt) {
            return QStringList{QStringLiteral("-p"), prompt};
        },
    .permettreEditions = {QStringLiteral("--approval-mode"), QStringLiteral("auto_edit")},
    .fluxJson = {QStringLiteral("--output-format"), QStringLiteral("stream-json")},
    .morceauDeFlux =
        [](const QJsonObject &e) {
            return e.value(QStringLiteral("type")).toString() == u"message" &&
                           e.value(QStringLiteral("role")).toString() == u"assistant"
                       ? e.value(QStringLiteral("content")).toString()
                       : QString();
        },
};

void PrintTo(const OutilSeul &o, std::ostream *os)
{
    *os << o.nom.toStdString();
}

struct ExecutionSeule {
    int code = -1;
    bool finie = false;
    QString sortie, erreurs;
};

class OutilsReelsSeuls : public ::testing::TestWithParam<OutilSeul> {
protected:
    void SetUp() override
    {
        if (!OutilsReels::presents())
            GTEST_SKIP() << "the real agent tools are installed into build/agents-reels by "
                            "scripts/install-deps --tests";
        ASSERT_TRUE(racine.isValid());
        maison = racine.path() + QStringLiteral("/maison");
        depot = racine.path() + QStringLiteral("/depot");
        depotGit(depot, {{QStringLiteral("lisez.txt"), "avant\n"}});
        ASSERT_TRUE(modeles.demarrer(racine.path() + QStringLiteral("/modeles")))
            << lireFichier(modeles.erreurs()).toStdString();
        OutilsReels::configurer(maison, modeles, Accueil::pret, {depot});
    }

    void TearDown() override
    {
        if (outil.state() != QProcess::NotRunning)
            tuer();
        if (HasFailure())
            std::fprintf(stderr, "--- the stand-in's journal ---\n%s\n--- its errors ---\n%s\n",
                         lireFichier(modeles.journal()).right(4000).constData(),
                         lireFichier(modeles.erreurs()).right(3000).constData());
    }

    // The tool in the repository, in its own process group so that its children go with it.
    void lancer(const QStringList &arguments)
    {
        outil.setProcessEnvironment(OutilsReels::environnement(maison));
        outil.setWorkingDirectory(depot);
        outil.setStandardInputFile(QProcess::nullDevice());
        outil.setChildProcessModifier([] {
            ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        });
        outil.start(OutilsReels::binaire(GetParam().nom), arguments);
        ASSERT_TRUE(outil.waitForStarted(10000));
    }

    ExecutionSeule executer(const QStringList &arguments, int ms = 90000)
    {
        lancer(arguments);
        ExecutionSeule e;
        e.finie = outil.waitForFinished(ms);
        if (!e.finie)
            tuer();
        e.code = outil.exitStatus() == QProcess::NormalExit ? outil.exitCode() : -1;
        e.sortie = QString::fromUtf8(outil.readAllStandardOutput());
        e.erreurs = QString::fromUtf8(outil.readAllStandardError());
        return e;
    }

    void tuer()
    {
        ::kill(-pid_t(outil.processId()), SIGKILL);
        outil.waitForFinished(10000);
    }

    // The request that played the turn of this kind, in this tool's wire.
    std::optional<RequeteModele> joue(const QString &genre, int ms = 5000)
    {
        return modeles.attendre([&](const RequeteModele &r) { return r.genre == genre && !r.annexe; }, ms);
    }

    QTemporaryDir racine;
    QString maison, depot;
    ModelesFactices modeles;
    QProcess outil;
};

} // namespace

TEST_P(OutilsReelsSeuls, TheStreamedTextArrives)
{
    const QString reponse = QStringLiteral("Bonjour du modèle local, en quatre morceaux.");
    modeles.jouer({TourModele::parle(QStringLiteral("bonjour"), reponse, 4, 30),
                   TourModele::parle({}, QStringLiteral("Réponse par défaut."))});

    const ExecutionSeule e = executer(GetParam().seul(QStringLiteral("bonjour, qui es-tu ?")));
    EXPECT_TRUE(e.finie);
    EXPECT_EQ(e.code, 0) << e.erreurs.toStdString();
    EXPECT_TRUE(e.sortie.contains(reponse)) << e.sortie.toStdString() << e.erreurs.toStdString();

    const auto requete = joue(QStringLiteral("texte"));
    ASSERT_TRUE(requete);
    EXPECT_EQ(requete->fil, GetParam().fil);
    EXPECT_EQ(requete->tour, 0);
    EXPECT_EQ(requete->texte, QStringLiteral("bonjour, qui es-tu ?"));
    EXPECT_TRUE(requete->chemin.startsWith(u'/'));
    // Its side requests (titles, routing) never play a turn.
    for (const RequeteModele &r : modeles.requetes()) {
        if (r.annexe) {
            EXPECT_FALSE(r.tour.has_value()) << r.chemin.toStdString();
        }
    }
}

TEST_P(OutilsReelsSeuls, ItsJsonEventsCarryTheAnswer)
{
    const QString reponse = QStringLiteral("Une réponse en cinq morceaux, pour les lecteurs d'événements.");
    modeles.jouer({TourModele::parle({}, reponse, 5, 30)});

    const ExecutionSeule e = executer(GetParam().seul(QStringLiteral("parle-moi")) + GetParam().fluxJson);
    EXPECT_EQ(e.code, 0) << e.erreurs.toStdString();
    QString recompose;
    int morceaux = 0;
    for (const QString &ligne : e.sortie.split(u'\n', Qt::SkipEmptyParts)) {
        QJsonParseError erreur;
        const QJsonDocument doc = QJsonDocument::fromJson(ligne.toUtf8(), &erreur);
        ASSERT_TRUE(doc.isObject()) << "not one JSON object a line: " << ligne.toStdString();
        if (const QString morceau = GetParam().morceauDeFlux(doc.object()); !morceau.isEmpty()) {
            recompose += morceau;
            ++morceaux;
        }
    }
    EXPECT_EQ(recompose, reponse) << e.sortie.toStdString();
    if (GetParam().fluxEnMorceaux) {
        EXPECT_EQ(morceaux, 5);
    }
}

TEST_P(OutilsReelsSeuls, TheEditLandsInTheRepository)
{
    modeles.jouer({TourModele::edite(QStringLiteral("modifie"), QStringLiteral("lisez.txt"),
                                     QStringLiteral("après, écrit par le modèle\n"),
                                     QStringLiteral("Fichier modifié.")),
                   TourModele::edite(QStringLiteral("crée"), depot + QStringLiteral("/notes/neuf.txt"),
                                     QStringLiteral("tout neuf\n"), QStringLiteral("Fichier créé."))});

    // A file of the repository, named relative to the tool's folder, then a new one by its full path.
    ExecutionSeule e =
        executer(GetParam().seul(QStringLiteral("modifie lisez.txt")) + GetParam().permettreEditions);
    EXPECT_EQ(e.code, 0) << e.erreurs.toStdString();
    EXPECT_EQ(lireFichier(depot + QStringLiteral("/lisez.txt")), "après, écrit par le modèle\n");
    EXPECT_TRUE(e.sortie.contains(QStringLiteral("Fichier modifié."))) << e.sortie.toStdString();
    const auto cloture = joue(QStringLiteral("cloture"));
    ASSERT_TRUE(cloture);
    ASSERT_TRUE(cloture->resultat);
    EXPECT_FALSE(cloture->resultat->isEmpty());

    e = executer(GetParam().seul(QStringLiteral("crée notes/neuf.txt")) + GetParam().permettreEditions);
    EXPECT_EQ(e.code, 0) << e.erreurs.toStdString();
    EXPECT_EQ(lireFichier(depot + QStringLiteral("/notes/neuf.txt")), "tout neuf\n")
        << e.sortie.toStdString();
    EXPECT_TRUE(e.sortie.contains(QStringLiteral("Fichier créé."))) << e.sortie.toStdString();
}

TEST_P(OutilsReelsSeuls, ACommandWaitsForPermissionItIsNotGivenHeadless)
{
    modeles.jouer({TourModele::demande(QStringLiteral("lance"), QStringLiteral("touch permis.txt"),
                                       QStringLiteral("Je n'ai pas pu la lancer."))});

    const ExecutionSeule e = executer(GetParam().seul(QStringLiteral("lance la commande")));
    EXPECT_EQ(e.code, 0) << e.erreurs.toStdString();
    EXPECT_FALSE(QFile::exists(depot + QStringLiteral("/permis.txt")));
    // The refusal went back to the model as the call's result, and the turn closed.
    const auto cloture = joue(QStringLiteral("cloture"));
    ASSERT_TRUE(cloture);
    EXPECT_TRUE(cloture->resultat && !cloture->resultat->isEmpty());
    EXPECT_TRUE(e.sortie.contains(QStringLiteral("Je n'ai pas pu la lancer."))) << e.sortie.toStdString();
}

TEST_P(OutilsReelsSeuls, AnErrorReplyFailsTheToolVisibly)
{
    modeles.jouer({TourModele::echoue({}, 400, QStringLiteral("Refus du modèle local."))});

    const ExecutionSeule e = executer(GetParam().seul(QStringLiteral("bonjour")), 60000);
    EXPECT_TRUE(e.finie) << "an error it cannot retry ends the tool";
    EXPECT_NE(e.code, 0);
    EXPECT_TRUE((e.sortie + e.erreurs).contains(QStringLiteral("Refus du modèle local.")))
        << e.sortie.toStdString() << e.erreurs.toStdString();
    ASSERT_TRUE(joue(QStringLiteral("erreur")));
}

TEST_P(OutilsReelsSeuls, ANeverEndingAnswerKeepsTheToolRunningUntilKilled)
{
    modeles.jouer({TourModele::sansFin({})});

    lancer(GetParam().seul(QStringLiteral("bonjour")));
    ASSERT_TRUE(joue(QStringLiteral("sans_fin"), 30000)) << lireFichier(modeles.journal()).toStdString();
    EXPECT_FALSE(outil.waitForFinished(3000)) << outil.readAllStandardError().toStdString();
    tuer();
    EXPECT_EQ(outil.state(), QProcess::NotRunning);
}

INSTANTIATE_TEST_SUITE_P(Claude, OutilsReelsSeuls, ::testing::Values(claudeSeul));
INSTANTIATE_TEST_SUITE_P(Codex, OutilsReelsSeuls, ::testing::Values(codexSeul));
INSTANTIATE_TEST_SUITE_P(Gemini, OutilsReelsSeuls, ::testing::Values(geminiSeul));

// A cockpit's home as a journey prepares it: the tools reached through the links the cockpit
// finds, in the cockpit's own environment, answer from the stand-in and from nowhere else.
TEST(OutilsReelsDuCockpit, TheCockpitsHomeRunsTheRealTools)
{
    if (!OutilsReels::presents())
        GTEST_SKIP()
            << "the real agent tools are installed into build/agents-reels by scripts/install-deps --tests";
    CockpitReel cockpit;
    cockpit.preparer();
    ModelesFactices modeles;
    ASSERT_TRUE(modeles.demarrer(cockpit.racine.path() + QStringLiteral("/modeles")));
    modeles.jouer({TourModele::parle({}, QStringLiteral("Prêt à servir."))});
    // A machine whose user has accounts of their own: none of it may reach the tools (gemini
    // would take these over its own .env).
    for (const char *nom : {"ANTHROPIC_BASE_URL", "GOOGLE_GEMINI_BASE_URL", "OPENAI_BASE_URL"})
        cockpit.env.insert(QString::fromLatin1(nom), QStringLiteral("http://127.0.0.1:9"));
    for (const char *nom : {"ANTHROPIC_API_KEY", "GEMINI_API_KEY", "OPENAI_API_KEY"})
        cockpit.env.insert(QString::fromLatin1(nom), QStringLiteral("cle-d-un-vrai-compte"));
    OutilsReels::preparer(cockpit, modeles);
    EXPECT_TRUE(cockpit.env.value(QStringLiteral("TMPDIR")).startsWith(cockpit.racine.path()));

    for (const OutilSeul &o : {claudeSeul, codexSeul, geminiSeul}) {
        const QString lien = cockpit.maison + QStringLiteral("/.local/bin/") + o.nom;
        // gemini's entry is a launcher on the set's own Node.js; the others are links.
        if (o.nom != u"gemini") {
            EXPECT_EQ(QFileInfo(lien).canonicalFilePath(),
                      QFileInfo(OutilsReels::binaire(o.nom)).canonicalFilePath());
        }
        QProcess outil;
        outil.setProcessEnvironment(cockpit.env);
        outil.setWorkingDirectory(cockpit.maison);
        outil.setStandardInputFile(QProcess::nullDevice());
        outil.start(lien, o.seul(QStringLiteral("bonjour")));
        ASSERT_TRUE(outil.waitForFinished(90000)) << o.nom.toStdString();
        EXPECT_EQ(outil.exitCode(), 0) << o.nom.toStdString() << outil.readAllStandardError().toStdString();
        EXPECT_TRUE(
            QString::fromUtf8(outil.readAllStandardOutput()).contains(QStringLiteral("Prêt à servir.")))
            << o.nom.toStdString();
    }
    const QList<RequeteModele> requetes = modeles.requetes();
    EXPECT_EQ(
        std::count_if(requetes.cbegin(), requetes.cend(), [](const RequeteModele &r) { return !r.annexe; }),
        3);
    cockpit.fermer();
}
