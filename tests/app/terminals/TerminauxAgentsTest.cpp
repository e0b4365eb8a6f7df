#include "PosteReel.h"
#include "support/ElementsQuick.h"
#include "SurfaceScriptee.h"

#include "app/door/PorteApplication.h"
#include "brains/QuotaCache.h"
#include "canvas/Choregraphe.h"
#include "cards/Palette.h"
#include "cards/PaletteVue.h"
#include "files/FichiersTouches.h"
#include "headless/Comptes.h"
#include "headless/HooksStatut.h"
#include "headless/StatutsExacts.h"
#include "hosts/HotesStore.h"
#include "kit/door/PorteControle.h"
#include "kit/shim/OuvertureRoutee.h"
#include "mainwindow/OutilsVues.h"
#include "platform/UserDefaults.h"
#include "scenes/LayoutStore.h"
#include "settings/ThemeApplique.h"
#include "state/HudStore.h"
#include "terminals/EnvTerminal.h"
#include "terminals/ShellNu.h"
#include "terminals/SondeTmux.h"
#include "windows/FenetresStore.h"

#include <QClipboard>
#include <QDirIterator>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>

using namespace std::chrono_literals;

namespace {

using wxtest::PosteReel;

const QByteArray debutCollage = "\x1b[200~";
const QByteArray finCollage = "\x1b[201~";

// Everything every process of the machine shows on its command line, NULs included.
QByteArray toutesLesLignesDeCommande()
{
    QByteArray tout;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        QFile f(it.next() + QStringLiteral("/cmdline"));
        if (f.open(QIODevice::ReadOnly))
            tout += f.readAll() + '\n';
    }
    return tout;
}

class TerminauxAgents : public PosteReel {
protected:
    // Every terminal opened from now on is a scripted surface showing an empty prompt, kept here
    // in opening order.
    QList<std::shared_ptr<wxtest::SurfaceScriptee>> &surfacesAuPrompt()
    {
        store().fabrique = [this] {
            m_surfaces.push_back(std::make_shared<wxtest::SurfaceScriptee>());
            m_surfaces.last()->ecran = QStringLiteral("> ");
            return m_surfaces.last();
        };
        return m_surfaces;
    }
    QList<std::shared_ptr<wxtest::SurfaceScriptee>> m_surfaces;

    // The door up, then claude opened as the operator would; its start waits 0.35 s.
    void ouvrirPorte()
    {
        porte = std::make_unique<PorteApplication>(*etat);
        porte->demarrerPorte();
        ASSERT_TRUE(wxtest::attendre([] { return PorteControle::lireEndpoint().has_value(); }));
    }
    // The next launch: a state of its own, its door up; its survivors' probe has found `n`.
    StoreSurvivants *relancerAvecSurvivants(qsizetype n)
    {
        porte.reset();
        redemarrer();
        espionner(*etat);
        ouvrirPorte();
        StoreSurvivants &survivants = poste().survivants();
        return wxtest::attendre([&] { return survivants.nombre() == n; }) ? &survivants : nullptr;
    }
    QString ouvrirClaude()
    {
        const auto id = poste().ouvrirTerminal(AgentCLI::claude(), {.reason = QStringLiteral("terminal-ouvrir")});
        EXPECT_TRUE(id.has_value());
        return id.value_or(QString());
    }
    // Started, drawn its prompt, and judged ready by the tick.
    bool pret(const QString &id)
    {
        const bool ok =
            jusqua([&] { return ecran(id).contains(QStringLiteral("Faux agent pret")) && session(id).preteA.has_value(); });
        if (!ok)
            ADD_FAILURE() << id.toStdString() << " not ready: " << CycleTerminal::libelle(session(id).vie).toStdString()
                          << "\n" << ecran(id).toStdString();
        return ok;
    }
    // The agent's answer shows on its screen; when it never does, what the agent read and showed.
    ::testing::AssertionResult repond(const QString &id, const QString &reponse)
    {
        if (jusqua([&] { return ecran(id).contains(reponse); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no « " << reponse.toStdString() << " » on the screen of " << id.toStdString()
                                             << "; the agent read: " << octetsLus(id).toPercentEncoding(" :,'").constData()
                                             << "\nits screen:\n" << ecran(id).toStdString();
    }
    void TearDown() override
    {
        porte.reset();
        PosteReel::TearDown();
    }
    // The door up, two claudes opened and ready.
    std::pair<QString, QString> deuxClaudesPrets()
    {
        demarrer();
        ouvrirPorte();
        const QString premier = ouvrirClaude();
        const QString second = ouvrirClaude();
        passer(400);
        EXPECT_TRUE(pret(premier) && pret(second));
        return {premier, second};
    }
    std::unique_ptr<PorteApplication> porte;
};

TEST_F(TerminauxAgents, TwoClaudesEachGetTheirOwnIdentityAndTheDoorThroughTheirEnvironmentOnly)
{
    const auto [premier, second] = deuxClaudesPrets();
    ASSERT_FALSE(HasFailure());

    EXPECT_EQ(session(premier).tmux, QStringLiteral("harlune-claude"));
    EXPECT_EQ(session(second).tmux, QStringLiteral("harlune-claude-2"));
    EXPECT_EQ(session(premier).nom, QStringLiteral("Merlin"));
    EXPECT_EQ(session(second).nom, QStringLiteral("Milan"));
    EXPECT_EQ(etat->hotes().tmuxOuverts,
              (QStringList{QStringLiteral("local:harlune-claude"), QStringLiteral("local:harlune-claude-2")}));

    const QString jeton = PorteControle::lireEndpoint()->token;

    const QString shims = PorteControle::dossierSupport() + u'/' + QString::fromLatin1(OuvertureRoutee::dossierShims);
    for (const QString &id : {premier, second}) {
        SCOPED_TRACE(id.toStdString());
        const QJsonObject env = envDe(id);
        EXPECT_EQ(env.value(QStringLiteral("HARLUNE_NODE_ID")).toString(), id);
        EXPECT_EQ(env.value(QStringLiteral("HARLUNE_CONTROL_TOKEN")).toString(), jeton);
        EXPECT_TRUE(env.value(QStringLiteral("PATH")).toString().startsWith(shims + u':'));
        EXPECT_EQ(env.value(QStringLiteral("COLORTERM")).toString(), QStringLiteral("truecolor"));
        EXPECT_TRUE(env.value(QStringLiteral("TMUX")).toString().startsWith(tmux.path()))
            << "the agent still knows it runs inside tmux";
    }
    EXPECT_FALSE(toutesLesLignesDeCommande().contains(jeton.toUtf8()));
    EXPECT_TRUE(QDir(poste().dossierLancements()).entryList(QDir::Files).isEmpty())
        << "each environment file is gone once read";

    // A tool that is not installed opens nothing.
    if (!AgentCLI::codex().binaire()) {
        const qsizetype avant = store().sessions().size();
        EXPECT_FALSE(poste().ouvrirTerminal(AgentCLI::codex(), {.reason = QStringLiteral("terminal-ouvrir")}));
        EXPECT_EQ(etat->hud().toast(), QStringLiteral("Codex n'est pas installé."));
        EXPECT_EQ(parole->dites.value(parole->dites.size() - 1),
                  QStringLiteral("Je ne trouve pas le binaire Codex sur cette machine."));
        EXPECT_EQ(store().sessions().size(), avant);
    }
}

// Routing on and the stock account nearly used up: claude starts under the other account.
TEST_F(TerminauxAgents, ClaudeRunsUnderTheAccountWithQuotaLeft)
{
    demarrer();
    // Where the settings window keeps the accounts.
    const auto fichier = UserDefaults::ouvrir();
    QSettings &reglages = *fichier;
    const auto dossier = Comptes::dossierPour(ComptesCLI::claude(), "autre", maison.path() + "/etat");
    ASSERT_TRUE(dossier);
    EtatComptesClaude comptes;
    comptes.comptes = {CompteClaude{"autre", "Autre", *dossier}};
    comptes.autoRoute = true;
    Comptes::enregistrer(ComptesCLI::claude(), comptes, reglages);
    const auto lecture = [](const QString &cle, double pourcent) {
        return BrainQuota{cle, {QuotaFenetre{"5h", pourcent, std::nullopt}}, std::nullopt, QDateTime::currentDateTimeUtc()};
    };
    QuotaCache::shared().poser(lecture("claude#stock", 97));
    QuotaCache::shared().poser(lecture("claude#autre", 3));

    const QString id = ouvrirClaude();
    const bool parti = jusqua([&] { return !journalDe(id).isEmpty(); });
    QuotaCache::shared().oublier();
    Comptes::retirer(ComptesCLI::claude(), "autre", reglages);
    comptes = Comptes::charger(ComptesCLI::claude(), reglages);
    comptes.autoRoute = false;
    Comptes::enregistrer(ComptesCLI::claude(), comptes, reglages);
    ASSERT_TRUE(parti);
    EXPECT_EQ(envDe(id).value("CLAUDE_CONFIG_DIR").toString(), *dossier);
    EXPECT_FALSE(reglages.contains("claude.comptes.v1"));
}

TEST_F(TerminauxAgents, APasteIsSubmittedOnceItsEchoShows)
{
    demarrer();
    const QString id = ouvrirClaude();
    passer(400);
    ASSERT_TRUE(pret(id));

    const ResultatEnvoi r = poste().livrerAuTerminal(id, QStringLiteral("lance les tests"),
                                                     NaturesLivraison::Collage{true}, false, horloge->maintenant());
    EXPECT_EQ(r, ResultatEnvoi(ResultatsEnvoi::Livre{}));
    ASSERT_TRUE(repond(id, QStringLiteral("12 tests passed")));
    EXPECT_TRUE(std::holds_alternative<EtatsLivraison::Livree>(store().livraisons.value(0).etat));

    const QByteArray lus = octetsLus(id);
    const QByteArray collage = debutCollage + "lance les tests" + finCollage;
    ASSERT_TRUE(lus.contains(collage)) << lus.toStdString();
    EXPECT_EQ(lus.mid(lus.indexOf(collage) + collage.size()), "\r") << "one Return, after the paste";
    // The Return went once the echo was on the screen: it came in its own read.
    const auto lignes = journalDe(id);
    EXPECT_EQ(lignes.last().value(QStringLiteral("octets")).toString(), QStringLiteral("\r"));
    EXPECT_TRUE(session(id).ancrePrompt.contains(QStringLiteral("Faux agent pret"))) << "where the paste began";
    EXPECT_TRUE(session(id).dernierPromptA.has_value());
}

// An agent that reads and never shows: typed again only where it never asked for bracketed
// paste (it may have dropped the text while setting its terminal up); one that asked has read
// it once, and a second copy would give it the order twice. Both end on the clipboard. Each
// case has a tmux server of its own, which gives its agents the environment it started with.
class AgentSourd : public TerminauxAgents, public ::testing::WithParamInterface<bool> {};

TEST_P(AgentSourd, IsGivenUpAndTypedAgainOnlyWithoutBracketedPaste)
{
    const bool encadre = GetParam();
    demarrer();
    qputenv("FAUX_AGENT_SOURD", "1");
    qputenv("FAUX_AGENT_SANS_COLLAGE", encadre ? "" : "*");
    const QString id = ouvrirClaude();
    passer(400);
    ASSERT_TRUE(pret(id));

    QList<ResultatEnvoi> rappels;
    const ResultatEnvoi r = poste().livrerAuTerminal(id, QStringLiteral("lance les tests"),
                                                     NaturesLivraison::Collage{true}, false, horloge->maintenant());
    ASSERT_EQ(r, ResultatEnvoi(ResultatsEnvoi::Livre{}));
    poste().surLivraison(store().livraisons.value(0).id, [&](const ResultatEnvoi &e) { rappels.push_back(e); });
    ASSERT_TRUE(jusqua([&] { return !estEnCours(store().livraisons.value(0).etat); }, 100));

    const QString raison = QStringLiteral("le terminal n'a pas réagi à la consigne");
    EXPECT_EQ(store().livraisons.value(0).etat, EtatLivraison(EtatsLivraison::Parquee{raison}));
    if (encadre)
        EXPECT_EQ(octetsLus(id).count(debutCollage + "lance les tests" + finCollage), 1);
    else
        EXPECT_EQ(octetsLus(id).count("lance les tests"), 3);
    EXPECT_FALSE(octetsLus(id).contains('\r'));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("lance les tests"));
    EXPECT_EQ(etat->hud().toast(), QStringLiteral("Pas passé chez Merlin — le terminal n'a pas réagi à la consigne. "
                                                  "Le texte est dans le presse-papiers."));
    EXPECT_EQ(etat->fenetres().focusId(), id);
    EXPECT_EQ(rappels, QList<ResultatEnvoi>{ResultatsEnvoi::Refuse{raison}});
}

INSTANTIATE_TEST_SUITE_P(TerminauxAgents, AgentSourd, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return i.param ? "BracketedPaste" : "NoBracketedPaste";
                         });

TEST_F(TerminauxAgents, AQuestionOnScreenHoldsTheTextAndRingsOnce)
{
    demarrer();
    QList<EvenementAppeau> appels;
    poste().crochets.appelerLAppeau = [&](const EvenementAppeau &e) { appels.push_back(e); };
    const QString id = ouvrirClaude();
    passer(400);
    ASSERT_TRUE(pret(id));

    store().surface(id)->ecrire(QStringLiteral("question\r"));
    ASSERT_TRUE(jusqua([&] { return session(id).attendReponse; }));
    passer(1000);
    ASSERT_EQ(appels.size(), 1);
    EXPECT_EQ(appels[0].titre, QStringLiteral("Merlin a besoin de vous"));
    EXPECT_EQ(appels[0].corps, QStringLiteral("Claude Code attend une réponse dans sa fenêtre."));
    EXPECT_EQ(appels[0].session, QStringLiteral("harlune-claude"));
    EXPECT_EQ(espion->sons, std::vector{ServicesTerminaux::Son::attention});

    const ResultatEnvoi r = poste().livrerAuTerminal(id, QStringLiteral("lance les tests"),
                                                     NaturesLivraison::Collage{true}, true, horloge->maintenant());
    ASSERT_TRUE(std::holds_alternative<ResultatsEnvoi::EnFile>(r));
    EXPECT_EQ(etat->hud().toast(), QStringLiteral("Merlin attend une réponse à l'écran."));
    EXPECT_FALSE(octetsLus(id).contains(debutCollage));

    // Answered: the question leaves the screen, and the text goes through.
    store().surface(id)->ecrire(QStringLiteral("y\r"));
    ASSERT_TRUE(repond(id, QStringLiteral("12 tests passed")));
    EXPECT_EQ(appels.size(), 1);
}

TEST_F(TerminauxAgents, ClosingALocalTerminalEndsItsTmuxSession)
{
    demarrer();
    const QString id = ouvrirClaude();
    passer(400);
    ASSERT_TRUE(pret(id));
    ASSERT_TRUE(tmuxDit({QStringLiteral("ls"), QStringLiteral("-F"), QStringLiteral("#S")}).contains(u"harlune-claude"));

    poste().fermerTerminal(id);
    EXPECT_FALSE(store().index(id));
    EXPECT_FALSE(store().surface(id));
    EXPECT_TRUE(etat->hotes().tmuxOuverts.isEmpty());
    EXPECT_EQ(etat->history().value(0).text, QStringLiteral("Terminal fermé : Merlin"));
    EXPECT_NE(etat->history().value(1).text.left(9), QStringLiteral("Merlin se")) << "nothing detaches here";
    SondeTmux::attendreFile();
    EXPECT_TRUE(wxtest::attendre([&] {
        return !tmuxDit({QStringLiteral("ls"), QStringLiteral("-F"), QStringLiteral("#S")}).contains(u"harlune-claude");
    }));
}

} // namespace

namespace {

TEST_F(TerminauxAgents, AFourthAgentStartsOnceOneOfTheFirstThreeIsReady)
{
    demarrer();
    auto &surfaces = surfacesAuPrompt();
    QStringList ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(ouvrirClaude());
    passer(400);
    ASSERT_EQ(surfaces.size(), 4);
    // Each one was born on the canvas: ranked, placed, and counted as a birth for the gaze.
    for (const QString &id : ids) {
        EXPECT_TRUE(etat->fenetres().rangs().contains(id)) << id.toStdString();
        EXPECT_TRUE(etat->geo().positions().contains(id)) << id.toStdString();
        EXPECT_TRUE(etat->choregraphe().naissances.contains(id)) << id.toStdString();
    }
    const auto lances = [&] {
        int n = 0;
        for (const auto &s : surfaces)
            n += s->lance.has_value();
        return n;
    };
    EXPECT_EQ(lances(), 3);
    EXPECT_EQ(poste().gouverneur().enFile(), QStringList{ids[3]});
    // Nothing moves on the first three screens and no hook reports: after the quiet time the
    // first is ready, its slot goes to the fourth at that tick, which starts 0.35 s later.
    ASSERT_TRUE(jusqua([&] { return session(ids[0]).preteA.has_value(); }));
    passer(400);
    EXPECT_EQ(lances(), 4);
    EXPECT_EQ(surfaces[3]->lance->binaire.section(u'/', -1), QStringLiteral("tmux"));
}

// A start's slot goes to the next agent the moment its tool says it is ready, long before the
// quiet time and without waiting for a tick: claude through the status hook it was given,
// another tool by its prompt coming up on screen.
TEST_F(TerminauxAgents, AStartFreesItsSlotTheMomentItsToolSaysItIsReady)
{
    installerAgent(QStringLiteral("codex"));
    demarrer();
    poste().tuning = LivreurTuning::normal();
    auto &surfaces = surfacesAuPrompt();
    QStringList ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(ouvrirClaude());
    passer(400);
    ASSERT_EQ(poste().gouverneur().enFile(), QStringList{ids[3]});
    // Still loading on screen: only the hook can say it is up.
    for (const auto &surface : surfaces)
        surface->ecran = QStringLiteral("Chargement…");
    // The door asked its status a moment before, when its hooks had not spoken yet: that
    // empty reading is not the answer once the hook writes.
    ASSERT_FALSE(etat->statutsExacts().statut(etat->dossierEtat(), ids[1], horloge->maintenant()));
    // claude runs its SessionStart hook: a line appended to its status file.
    ASSERT_TRUE(HooksStatut::poserStatut(StatutExact::demarre, etat->dossierEtat(), ids[1], horloge->maintenant()));
    ASSERT_TRUE(wxtest::attendre([&] { return poste().gouverneur().enFile().isEmpty(); }));
    EXPECT_FALSE(poste().gouverneur().compte(ids[1]));
    EXPECT_TRUE(poste().gouverneur().compte(ids[0]) && poste().gouverneur().compte(ids[2]))
        << "the silent ones keep their slots";
    passer(400);
    ASSERT_EQ(surfaces.size(), 4);
    EXPECT_TRUE(surfaces[3]->lance.has_value());

    // Real terminals from here: the fake agent draws its prompt once started.
    store().fabrique = {};
    for (const QString &id : ids)
        poste().fermerTerminal(id);
    QStringList codex;
    for (int i = 0; i < 4; ++i)
        codex.push_back(
            poste().ouvrirTerminal(AgentCLI::codex(), {.reason = QStringLiteral("terminal-ouvrir")}).value_or(QString()));
    passer(400);
    ASSERT_EQ(poste().gouverneur().enFile(), QStringList{codex[3]});
    // The clock stands still: no tick runs, no quiet time passes, while the prompts come up.
    ASSERT_TRUE(wxtest::attendre([&] { return poste().gouverneur().enFile().isEmpty(); }, 15000))
        << ecran(codex[0]).toStdString();
    const auto libere = std::find_if(codex.begin(), codex.begin() + 3,
                                     [&](const QString &id) { return !poste().gouverneur().compte(id); });
    ASSERT_NE(libere, codex.begin() + 3);
    EXPECT_TRUE(ecran(*libere).contains(QStringLiteral("Faux agent pret")));
    EXPECT_FALSE(session(*libere).preteA.has_value()) << "freed by its prompt, not by the tick";
}

// Reattaching joins an agent that already runs: it is not a start. However many sessions come
// back, none waits for a slot nor takes one from the agents opened afterwards, and each keeps
// the call sign it went by, unless another terminal has taken it meanwhile.
TEST_F(TerminauxAgents, ReattachedSessionsTakeNoStartSlotAndKeepTheirCallSigns)
{
    demarrer();
    auto &surfaces = surfacesAuPrompt();
    const QString deja = ouvrirClaude(); // Merlin, still starting
    const QList<Survivant> survivants{
        {QStringLiteral("harlune-claude-2"), QStringLiteral("claude"), 2, QStringLiteral("Aiglon")},
        {QStringLiteral("harlune-claude-3"), QStringLiteral("claude"), 3, QStringLiteral("Harfang")},
        {QStringLiteral("harlune-claude-4"), QStringLiteral("claude"), 4, QStringLiteral("Tiercelet")},
        {QStringLiteral("harlune-claude-5"), QStringLiteral("claude"), 5, QStringLiteral("merlin")},
        {QStringLiteral("harlune-claude-6"), QStringLiteral("claude"), 6, QString()},
    };
    for (const Survivant &s : survivants)
        poste().rebrancherSurvivant(s);
    const QString cinquieme = ouvrirClaude();
    passer(400);

    QStringList noms;
    for (const SessionTerminal &s : store().sessions())
        noms.push_back(s.nom);
    // The one whose call sign an open terminal holds (whatever its case) and the one that kept
    // none get the next free names, as a new terminal would.
    EXPECT_EQ(noms, (QStringList{"Merlin", "Aiglon", "Harfang", "Tiercelet", "Milan", "Gerfaut", "Lanier"}));
    ASSERT_EQ(surfaces.size(), 7);
    for (qsizetype i = 0; i < surfaces.size(); ++i)
        EXPECT_TRUE(surfaces[i]->lance.has_value()) << "terminal " << i << " never started";
    QStringList comptes;
    for (const DemarrageEnCours &d : poste().gouverneur().actifs())
        comptes.push_back(d.session);
    EXPECT_EQ(comptes, (QStringList{deja, cinquieme})) << "only the two real starts are counted";
    EXPECT_TRUE(poste().gouverneur().enFile().isEmpty());
    // The session keeps the call sign it is given for the run after this one.
    const auto aiglon = store().terminalNomme(QStringLiteral("Aiglon"));
    ASSERT_TRUE(aiglon.has_value());
    const auto surface = std::dynamic_pointer_cast<wxtest::SurfaceScriptee>(store().surface(aiglon->sessionId));
    ASSERT_TRUE(surface && surface->lance);
    const QStringList arguments = surface->lance->arguments;
    EXPECT_TRUE(arguments.join(u' ').contains(QStringLiteral("; set -t harlune-claude-2 @harlune-indicatif Aiglon ;")))
        << arguments.join(u' ').toStdString();
}

} // namespace

namespace {

using wxtest::cliquer;
using wxtest::trouver;

// Agents outlive the cockpit in their tmux sessions; the next launch offers them back.
TEST_F(TerminauxAgents, SessionsThatOutliveTheCockpitAreOfferedReattachedOrEnded)
{
    const auto [premier, second] = deuxClaudesPrets();
    ASSERT_FALSE(HasFailure());
    poste().livrerAuTerminal(second, QStringLiteral("lance les tests"), NaturesLivraison::Collage{true}, false,
                             horloge->maintenant());
    ASSERT_TRUE(repond(second, QStringLiteral("12 tests passed")));

    // A call sign changed on the card is the one the session comes back under.
    ASSERT_TRUE(store().renommerTerminal(second, QStringLiteral("Zéphyr ;")));
    SondeTmux::attendreFile();

    store().arreterTousLesTerminauxMaintenant(std::chrono::milliseconds(150));
    const QString vivants = tmuxDit({QStringLiteral("ls"), QStringLiteral("-F"), QStringLiteral("#S")});
    EXPECT_EQ(vivants, QStringLiteral("harlune-claude\nharlune-claude-2\n")) << "the agents keep running";

    // The next launch: a state of its own, whose survivors' probe finds both.
    StoreSurvivants *trouves = relancerAvecSurvivants(2);
    ASSERT_TRUE(trouves);
    StoreSurvivants &survivants = *trouves;
    EXPECT_EQ(survivants.survivants(),
              (QList<Survivant>{{QStringLiteral("harlune-claude"), QStringLiteral("claude"), 1, QStringLiteral("Merlin")},
                                {QStringLiteral("harlune-claude-2"), QStringLiteral("claude"), 2,
                                 QStringLiteral("Zéphyr ;")}}));

    TypesQml::enregistrer();
    QQuickView vue;
    vue.setInitialProperties({{"store", QVariant::fromValue<QObject *>(&survivants)}});
    vue.setColor(QColor("#0d0d10"));
    vue.setSource(QUrl("qrc:/wexmoor/terminals/SurvivantsCard.qml"));
    ASSERT_EQ(vue.status(), QQuickView::Ready) << vue.errors().value(0).toString().toStdString();
    vue.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vue));
    QQuickItem *racine = vue.rootObject();
    ASSERT_TRUE(wxtest::attendre([&] { return trouver(racine, "ligne.harlune-claude-2") != nullptr; }));
    EXPECT_EQ(trouver(racine, "titre")->property("text").toString(), QStringLiteral("Sessions retrouvées"));
    EXPECT_EQ(trouver(racine, "nombre")->property("text").toString(), QStringLiteral("2"));
    EXPECT_EQ(trouver(trouver(racine, "ligne.harlune-claude-2"), "titreLigne")->property("text").toString(),
              QStringLiteral("Claude Code 2"));
    const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts");
    QDir().mkpath(artefacts);
    EXPECT_TRUE(vue.grabWindow().save(artefacts + QStringLiteral("/sessions-retrouvees.png")));

    // On a light theme its texts still read on the card chrome the canvas draws under it.
    const auto lumiere = [](const QColor &c) {
        return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
    };
    ThemeApplique::appliquerThemeNomme(*etat, QStringLiteral("Aurore"));
    // What the root view does with the theme's tick.
    PaletteVue::instance().rafraichir();
    ASSERT_GT(lumiere(PaletteVue::instance().cardFill()), 0.7) << "Aurore is a light theme";
    for (const char *texte : {"titre", "titreLigne", "nomLigne", "pied"}) {
        QQuickItem *item = trouver(texte == std::string_view("titre") || texte == std::string_view("pied")
                                       ? racine
                                       : trouver(racine, "ligne.harlune-claude-2"),
                                   texte);
        ASSERT_NE(item, nullptr) << texte;
        EXPECT_GT(lumiere(PaletteVue::instance().cardFill()) -
                      lumiere(item->property("color").value<QColor>()),
                  0.3)
            << texte << " drawn light on the light card";
    }
    EXPECT_TRUE(vue.grabWindow().save(artefacts + QStringLiteral("/sessions-retrouvees-aurore.png")));
    // The palette is the whole process's; the next tests start from the default one.
    Palette::setTheme(ThemeCouleurs::nuit());
    PaletteVue::instance().rafraichir();

    // Reattached: the same screen, the same process.
    ASSERT_NE(trouver(racine, "rebrancher.harlune-claude-2"), nullptr);
    cliquer(vue, trouver(racine, "rebrancher.harlune-claude-2"));
    ASSERT_EQ(store().sessions().size(), 1);
    const QString rebranchee = store().sessions().first().sessionId;
    EXPECT_TRUE(session(rebranchee).rebranchee);
    EXPECT_EQ(session(rebranchee).tmux, QStringLiteral("harlune-claude-2"));
    EXPECT_EQ(session(rebranchee).nom, QStringLiteral("Zéphyr ;"));
    passer(400);
    ASSERT_TRUE(repond(rebranchee, QStringLiteral("12 tests passed")));
    EXPECT_EQ(survivants.nombre(), 1);
    int demarrages = 0;
    for (const QString &f : QDir(journal.path()).entryList(QDir::Files))
        for (const QJsonObject &l : journalDe(f.chopped(6)))
            demarrages += l.contains(QStringLiteral("argv"));
    EXPECT_EQ(demarrages, 2) << "no second start";

    // Ended for real, after the confirmation; the scene that held it forgets it, so that coming
    // back to that scene does not start it anew.
    QList<SceneWorkspace> scenes = etat->geo().scenes();
    ASSERT_FALSE(scenes.isEmpty());
    scenes.first().tmuxLocaux = {QStringLiteral("harlune-claude"), QStringLiteral("harlune-codex")};
    etat->geo().setScenes(scenes);
    ASSERT_TRUE(wxtest::attendre([&] { return trouver(racine, "ligne.harlune-claude-2") == nullptr; }));
    cliquer(vue, trouver(racine, "terminer.harlune-claude"));
    ASSERT_TRUE(wxtest::attendre([&] { return trouver(racine, "terminerVraiment.harlune-claude")->isVisible(); }));
    EXPECT_FALSE(trouver(racine, "rebrancher.harlune-claude")->isVisible());
    cliquer(vue, trouver(racine, "terminerVraiment.harlune-claude"));
    EXPECT_EQ(survivants.nombre(), 0);
    EXPECT_EQ(etat->history().value(0).text, QStringLiteral("Session terminée : harlune-claude"));
    EXPECT_EQ(etat->geo().scenes().first().tmuxLocaux, QStringList{QStringLiteral("harlune-codex")});
    SondeTmux::attendreFile();
    EXPECT_TRUE(wxtest::attendre([&] {
        return tmuxDit({QStringLiteral("ls"), QStringLiteral("-F"), QStringLiteral("#S")}) ==
               QStringLiteral("harlune-claude-2\n");
    }));
}

// An agent that ended while the cockpit was closed is found again as ended, never as a live
// agent at rest: the card says how it ended, and reattaching shows its last screen with that end.
TEST_F(TerminauxAgents, AnAgentThatEndedWhileNobodyLookedComesBackAsEnded)
{
    const auto [premier, second] = deuxClaudesPrets();
    ASSERT_FALSE(HasFailure());
    store().arreterTousLesTerminauxMaintenant(std::chrono::milliseconds(150));
    tmuxDit({QStringLiteral("send-keys"), QStringLiteral("-t"), QStringLiteral("harlune-claude"),
             QStringLiteral("quitte 4"), QStringLiteral("Enter")});
    ASSERT_TRUE(wxtest::attendre([&] {
        return tmuxDit({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"),
                        QStringLiteral("=harlune-claude:"), QStringLiteral("#{pane_dead}")})
                   .trimmed() == u"1";
    }));

    StoreSurvivants *trouves = relancerAvecSurvivants(2);
    ASSERT_TRUE(trouves);
    StoreSurvivants &survivants = *trouves;
    EXPECT_EQ(survivants.survivants().value(0).fin, std::optional<EtatTerminal>(EtatsTerminal::Termine{4}));
    EXPECT_EQ(survivants.survivants().value(1).fin, std::nullopt);
    EXPECT_EQ(survivants.lignes().value(0).toMap().value(QStringLiteral("fin")).toString(),
              QStringLiteral("terminé (code 4)"));

    poste().rebrancherSurvivant(survivants.survivants().value(0));
    ASSERT_EQ(store().sessions().size(), 1);
    const QString id = store().sessions().first().sessionId;
    passer(400);
    ASSERT_TRUE(jusqua([&] { return CycleTerminal::estFini(session(id).vie); }));
    EXPECT_EQ(session(id).vie, EtatTerminal(EtatsTerminal::Termine{4}));
    EXPECT_TRUE(ecran(id).contains(QStringLiteral("Au revoir : code 4"))) << ecran(id).toStdString();
    EXPECT_EQ(porte->sessions(horloge->maintenant()).value(0).activite, SessionPorte::Activite::mort);

    poste().fermerTerminal(id);
    SondeTmux::attendreFile();
    EXPECT_TRUE(wxtest::attendre([&] {
        return tmuxDit({QStringLiteral("ls"), QStringLiteral("-F"), QStringLiteral("#S")}) ==
               QStringLiteral("harlune-claude-2\n");
    })) << "closing its card removed the dead session";
}

} // namespace

namespace {

TEST_F(TerminauxAgents, ALocalInstallAsksThenOpensItsTerminal)
{
    demarrer();
    QStringList questions;
    poste().crochets.demanderFeuVert = [&questions](PosteTerminaux::FeuVert f) -> QCoro::Task<bool> {
        questions.push_back(f.message);
        co_return true;
    };
    EXPECT_FALSE(QCoro::waitFor(poste().installerCLILocal(AgentCLI::claude()))) << "already there";
    EXPECT_FALSE(QCoro::waitFor(poste().installerCLILocal(AgentCLI::grok()))) << "no recipe";
    EXPECT_TRUE(questions.isEmpty());

    auto surface = std::make_shared<wxtest::SurfaceScriptee>();
    store().fabrique = [surface] { return surface; };
    ASSERT_TRUE(QCoro::waitFor(poste().installerCLILocal(AgentCLI::goose())));
    EXPECT_EQ(questions, QStringList{QStringLiteral("Installer Goose ?")});
    ASSERT_EQ(store().sessions().size(), 1);
    const SessionTerminal s = store().sessions().first();
    EXPECT_TRUE(s.preteA.has_value()) << "a complete launch is ready at once";
    EXPECT_FALSE(s.tmux.has_value());
    ASSERT_TRUE(surface->lance.has_value()) << "started without the governor";
    EXPECT_EQ(surface->lance->binaire, QStringLiteral("/bin/sh"));
    EXPECT_EQ(surface->lance->arguments.value(1), InstalleurCLI::pour(AgentCLI::goose())
                                                      ->configLocale(EnvTerminal::environnementProcessus(), maison.path())
                                                      .arguments.value(1));
    EXPECT_EQ(etat->history().value(0).text, QStringLiteral("Installation de Goose lancée dans une fenêtre."));
    EXPECT_EQ(etat->history().value(0).glyph, QStringLiteral("✓"));
}

// The plain shell and a local install run on this machine, even from a scene on a host: their
// launch is a local one, never a command for ssh.
TEST_F(TerminauxAgents, ThePlainShellAndALocalInstallRunHereFromASceneOnAHost)
{
    demarrer();
    etat->hotes().setHotes(
        {HoteSSH{QStringLiteral("atelier"), QStringLiteral("moi@atelier"), {}, HoteSSH::Origine::fichier}});
    etat->geo().setScenes({SceneWorkspace{.id = QStringLiteral("A"),
                                          .nom = QStringLiteral("Atelier"),
                                          .dossier = QStringLiteral("~/chantier"),
                                          .hote = QStringLiteral("atelier")}});
    etat->geo().setSceneActive(QStringLiteral("A"));
    ASSERT_TRUE(etat->geo().hoteDeSceneCourante(etat->hotes().hotes()));
    poste().crochets.demanderFeuVert = [](PosteTerminaux::FeuVert) -> QCoro::Task<bool> { co_return true; };
    QList<std::shared_ptr<wxtest::SurfaceScriptee>> surfaces;
    store().fabrique = [&surfaces] {
        surfaces.push_back(std::make_shared<wxtest::SurfaceScriptee>());
        return surfaces.last();
    };
    const struct {
        const char *quoi;
        std::function<void()> ouvrir;
        QString binaire;
    } cas[] = {
        {"the plain shell", [&] { poste().ouvrirShellNu(QStringLiteral("appeaux-shell")); },
         ShellNu::chemin(EnvTerminal::environnementProcessus())},
        {"a local install", [&] { ASSERT_TRUE(QCoro::waitFor(poste().installerCLILocal(AgentCLI::goose()))); },
         QStringLiteral("/bin/sh")},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        const qsizetype avant = store().sessions().size();
        c.ouvrir();
        ASSERT_EQ(store().sessions().size(), avant + 1);
        const SessionTerminal s = store().sessions().last();
        EXPECT_FALSE(s.hote.has_value());
        ASSERT_TRUE(surfaces.last()->lance.has_value());
        EXPECT_EQ(surfaces.last()->lance->binaire, c.binaire);
    }
}

} // namespace

TEST_F(TerminauxAgents, AClaudesFileEditReachesItsToolJournalThroughItsHooks)
{
    demarrer();
    QTemporaryDir chantier;
    const auto id = poste().ouvrirTerminal(AgentCLI::claude(),
                                           {.dossier = chantier.path(), .reason = QStringLiteral("terminal-ouvrir")});
    ASSERT_TRUE(id);
    passer(400);
    ASSERT_TRUE(pret(*id));
    EXPECT_TRUE(FichiersTouches::evenementsSurDisque(etat->dossierEtat(), *id).isEmpty()) << "emptied at launch";

    poste().livrerAuTerminal(*id, QStringLiteral("édite notes.txt"), NaturesLivraison::Collage{true}, false,
                             horloge->maintenant());
    ASSERT_TRUE(jusqua([&] { return ecran(*id).contains(QStringLiteral("Édité : notes.txt")); }));
    const QList<FichiersTouches::EvenementFichier> evenements =
        FichiersTouches::evenementsSurDisque(etat->dossierEtat(), *id);
    ASSERT_EQ(evenements.size(), 1);
    EXPECT_EQ(evenements.first().chemin, QDir(chantier.path()).canonicalPath() + QStringLiteral("/notes.txt"));
    EXPECT_EQ(evenements.first().nature, FichiersTouches::NatureToucher::modifie);
}
