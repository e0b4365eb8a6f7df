// No hook left empty in the cockpit as the executable composes it, and no hook declared where
// that check cannot see it.
#include "shell/CompositionCockpit.h"
#include "shell/Crochet.h"

#include "background/HeartbeatRunner.h"
#include "background/JobsRunner.h"
#include "background/RelaisRunner.h"
#include "headless/CarteHeadless.h"
#include "integrations/OAuthFlow.h"
#include "kit/agents/AgentCLI.h"
#include "mainwindow/VueRacine.h"
#include "missions/MissionRunner.h"
#include "missions/OrchestrateurBoucle.h"
#include "orchestrator/Orchestrator.h"
#include "platform/StateDirectory.h"
#include "shell/AppDelegate.h"
#include "state/AppState.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "transcripts/ConversationACP.h"
#include "transcripts/ConversationJournal.h"
#include "transcripts/SourceJournal.h"
#include "voice/VoiceEngine.h"

#include "support/Attente.h"
#include "support/OutilsFactices.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Hooks the composed cockpit rightly leaves empty, each with why.
const QMap<QString, QString> &videsPermis()
{
    static const QMap<QString, QString> permis{
        {"ApparenceCockpit::horlogeMs", "a test's clock; left out, the steady clock"},
        {"AtelierStore::rendreImage", "left out, the canvas's view draws the card (imageDemandee)"},
        {"AtelierStore::reveler", "left out, the desktop's file manager shows the picture"},
        {"EntreeDemandes::annulation", "set by the request in flight; none at rest"},
        {"HudStore::toastUndo", "the undo of the confirmation on screen; none at rest"},
        {"SourcesCanvas::agentRevele", "a test's override; left out, the appearance's zen state decides"},
        {"TerminauxStore::fabrique", "tests' stand-in surfaces; left out, the terminal emulator"},
        {"VoiceEngine::preparerModele",
         "observes model preparation for tests; the engine prepares it itself"},
        {"VoixADE::finDuTour", "the end of the voice turn in flight; none at rest"},
    };
    return permis;
}

// Records copied as values, each carrying its functions along: plain std::function members,
// since a hook does not copy.
const QMap<QString, QString> &valeursPermises()
{
    static const QMap<QString, QString> permises{
        {"Cadence::Attente", "one redraw asked of the shared clock, with the action its tick runs"},
        {"Cadre", "an agent tool's forge run: its folder, limits and who is told it runs uncapped"},
        {"CascadeEchap::Pas", "a step of the Escape cascade, kept in its list"},
        {"EcrituresEnAttente::Attente", "a write the disk refused, with the retry that writes it"},
        {"Encadrement", "what caps a forge script's memory, and who is told when nothing can"},
        {"EncadrementBac::Capacites", "what the machine offers to cap a forge run, each check replaceable"},
        {"FicheComptesCLI", "a row of the tools' accounts catalogue"},
        {"GestesVoixTenus::Actions",
         "what a voice gesture does, handed whole to the gestures at their making"},
        {"HorlogeVoix::Tache", "an action queued on the campaign clock"},
        {"OpenAICompatBrain::Preset", "a row of the brains' table, copied into each brain"},
        {"PendingClarification", "the open question, copied with its resumption"},
        {"PendingToolCall", "a held call, copied into the queue with what its green light does"},
        {"RaccourciCanvas", "a row of the canvas shortcuts table"},
        {"ReconnaisseurSysteme::Rappels", "one recognition's callbacks, copied before each call"},
        {"RegistreAttentes::Attente", "a door wait, copied as each look at it is judged"},
        {"Regle", "a row of the keyboard rules table"},
        {"SourceJournal", "a row of the transcript sources catalogue, copied per followed file"},
        {"TraceVocale", "the undo of one voice gesture, handed to the confirmation"},
    };
    return permises;
}

TEST(Crochet, ANamedHookIsListedWhileEmptyWhereverItMoves)
{
    const QString nom = QStringLiteral("CrochetTest::essai");
    std::optional<Crochet<int(int)>> crochet;
    crochet.emplace("CrochetTest::essai");
    EXPECT_TRUE(RegistreCrochets::vides().contains(nom));
    *crochet = [](int x) { return x + 1; };
    EXPECT_FALSE(RegistreCrochets::vides().contains(nom));
    EXPECT_EQ((*crochet)(1), 2);
    // Handed out as a plain function, the hook is left empty: listed again.
    const std::function<int(int)> pris = crochet->prendre();
    EXPECT_EQ(pris(2), 3);
    EXPECT_TRUE(RegistreCrochets::vides().contains(nom));
    // A record written out with the hook empty on purpose is no forgotten wiring; a named one
    // moved into it brings its name along.
    Crochet<int(int)> expres{};
    expres = std::move(*crochet);
    crochet.reset();
    EXPECT_TRUE(RegistreCrochets::vides().contains(nom)) << "the empty one named by the move";
    expres = pris;
    EXPECT_FALSE(RegistreCrochets::vides().contains(nom));
    // A plain copy is no hook: emptied, it is not listed.
    std::function<int(int)> copie = expres.fonction();
    copie = nullptr;
    EXPECT_FALSE(RegistreCrochets::vides().contains(nom));
    EXPECT_EQ(expres(4), 5);
}

// The cockpit as main() composes it, off screen in the test's home, its parts that are made at
// first use made as a first request makes them.
TEST(CockpitCompose, NoHookThatTheCockpitCallsIsLeftEmpty)
{
    // Hooks that earlier cases of this process left behind are not the cockpit's.
    const quint64 depuis = RegistreCrochets::marque();
    auto cockpit = std::make_unique<CompositionCockpit>(CompositionCockpit::Lancement{
        .dossierEtat = StateDirectory::url(), .verrouTenu = false, .liens = {}});
    AppState &etat = cockpit->etat();
    ASSERT_TRUE(wxtest::attendre([&] { return cockpit->vueRacine().installee(); }, 20000));
    etat.orchestrator();
    etat.missionRunner();
    etat.orchestrateurBoucle();
    etat.jobsRunner();
    etat.relaisRunner();
    etat.heartbeatRunner();

    QStringList oublies;
    const QStringList vides = RegistreCrochets::vides(depuis);
    for (const QString &nom : vides)
        if (!videsPermis().contains(nom))
            oublies << nom;
    EXPECT_TRUE(oublies.isEmpty()) << "hooks left empty in the composed cockpit:\n  "
                                   << oublies.join(QStringLiteral("\n  ")).toStdString();
    QStringList perimes;
    for (const QString &nom : videsPermis().keys())
        if (!vides.contains(nom))
            perimes << nom;
    EXPECT_TRUE(perimes.isEmpty()) << "allowed empty, yet plugged in (or gone): "
                                   << perimes.join(QStringLiteral(", ")).toStdString();
    cockpit.reset();
}

// Hooks of the objects made later that are rightly left empty, each with why.
const QMap<QString, QString> &videsPermisPlusTard()
{
    static const QMap<QString, QString> permis{
        {"OAuthFlow::ouvrir", "a test's browser; left out, the desktop's"},
        {"VueEmulateur::horloge", "a test's clock; left out, the steady clock"},
    };
    return permis;
}

// Objects the cockpit makes as it goes (a headless run, a terminal's view, a transcript
// follower, an ACP conversation, the wake-word listener, a sign-in flow), each made through
// the product's own road in the composed cockpit: none leaves a hook that it calls empty.
TEST(CockpitCompose, NoHookOfAnObjectMadeLaterIsLeftEmpty)
{
    wxtest::OutilsFactices outils;
    outils.installer(QStringLiteral("claude"));
    auto cockpit = std::make_unique<CompositionCockpit>(CompositionCockpit::Lancement{
        .dossierEtat = StateDirectory::url(), .verrouTenu = false, .liens = {}});
    AppState &etat = cockpit->etat();
    ASSERT_TRUE(wxtest::attendre([&] { return cockpit->vueRacine().installee(); }, 20000));

    QStringList oublies;
    const auto verifier = [&](const char *quoi, const std::function<void()> &faire) {
        const quint64 depuis = RegistreCrochets::marque();
        faire();
        for (const QString &nom : RegistreCrochets::vides(depuis))
            if (!videsPermisPlusTard().contains(nom))
                oublies << QString::fromLatin1(quoi) + QStringLiteral(": ") + nom;
    };

    CarteHeadless *carte = nullptr;
    verifier("a headless run", [&] {
        carte = AgentHeadless::ouvrirAgentHeadless(etat, AgentCLI::claude());
        if (!carte)
            return;
        carte->setChamp(QStringLiteral("bonjour"));
        AgentHeadless::envoyerConsigneHeadless(etat, *carte);
    });
    ASSERT_NE(carte, nullptr);
    ASSERT_NE(carte->executeur(), nullptr);

    std::optional<QString> terminal;
    verifier("a terminal and its view", [&] {
        terminal = etat.posteTerminaux().ouvrirShellNu(QStringLiteral("test"));
        if (terminal)
            wxtest::attendre([&] { return etat.terminaux().surfacesMontees().contains(*terminal); }, 20000);
    });
    ASSERT_TRUE(terminal);
    EXPECT_TRUE(etat.terminaux().surfacesMontees().contains(*terminal));

    verifier("a transcript conversation", [&] {
        if (const SourceJournal *source = SourceJournal::pour(AgentCLI::claude().id))
            ConversationJournal::actualiserFenetre(etat, ConversationJournal::partagee(etat, *source));
    });
    verifier("an ACP conversation", [&] { ConversationACP::partage(etat).demarrer(); });
    VoiceEngine *voix = cockpit->vueRacine().voix();
    ASSERT_NE(voix, nullptr);
    verifier("the wake-word listener", [&] {
        voix->setHandsFreeEnabled(true);
        voix->startWakeListening();
    });
    voix->stopHandsFree();
    voix->setHandsFreeEnabled(false);
    verifier("a sign-in flow", [&] { OAuthFlow::shared(); });

    EXPECT_TRUE(oublies.isEmpty()) << "hooks left empty on objects made later:\n  "
                                   << oublies.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_TRUE(wxtest::attendre([&] { return !carte->executeur(); }, 20000));
    etat.posteTerminaux().fermerTerminal(*terminal, false);
    cockpit.reset();
}

// Where a type is written, in text with its comments and strings blanked.
struct Source {
    QString texte;
    static Source lire(const QString &chemin)
    {
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QString t = QString::fromUtf8(f.readAll());
        static const QRegularExpression bruit(QStringLiteral(R"(//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*")"),
                                              QRegularExpression::DotMatchesEverythingOption);
        for (auto it = bruit.globalMatch(t); it.hasNext();) {
            const auto m = it.next();
            for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
                if (t[i] != u'\n')
                    t[i] =
                        m.captured().startsWith(u'"') && (i == m.capturedStart() || i == m.capturedEnd() - 1)
                            ? u'"'
                            : u' ';
        }
        return {t};
    }
    // Past the '<' of a template argument list, the position after its closing '>'.
    qsizetype finDesArguments(qsizetype i) const
    {
        for (int niveau = 1; i < texte.size(); ++i) {
            if (texte[i] == u'<')
                ++niveau;
            else if (texte[i] == u'>' && --niveau == 0)
                return i + 1;
        }
        return i;
    }
};

// Every data member of the app's headers typed std::function, or a hook declared without its
// name: "file: Owner::member". Members of construction options (left out: their default) and
// private members (m_…, …_) are no hooks.
QStringList crochetsHorsDeVue(const QString &racine, const QMap<QString, QString> &valeurs = {},
                              QSet<QString> *valeursVues = nullptr)
{
    QSet<QString> vues;
    static const QRegularExpression jalon(
        QStringLiteral(R"(\b(?:struct|class)\s+(\w+)[^;{()]*\{|\{|\}|\bstd::function<|\bCrochet<)"));
    static const QRegularExpression espaces(QStringLiteral(R"(\s+)"));
    static const QRegularExpression membre(QStringLiteral(R"(^\s*(\w+)\s*(;|\{|=))"));
    static const QRegularExpression avant(
        QStringLiteral(R"((?:[(,]|using\s+\w+\s*=|return|static|inline|const)\s*$)"));
    QStringList fautes;
    QDirIterator it(racine, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        const Source s = Source::lire(chemin);
        // The braces open at each point: a class's name, or none for any other block.
        QList<std::optional<QString>> blocs;
        for (auto j = jalon.globalMatch(s.texte); j.hasNext();) {
            const auto m = j.next();
            const QString quoi = m.captured();
            if (!m.captured(1).isEmpty()) {
                blocs.append(m.captured(1));
                continue;
            }
            if (quoi == u"{") {
                blocs.append(std::nullopt);
                continue;
            }
            if (quoi == u"}") {
                if (!blocs.isEmpty())
                    blocs.removeLast();
                continue;
            }
            // A member lies directly in a class, not in a function body nor in a parameter list.
            if (blocs.isEmpty() || !blocs.last())
                continue;
            const qsizetype fin = s.finDesArguments(m.capturedEnd());
            const auto d = membre.match(s.texte.mid(fin, 200));
            if (!d.hasMatch() || avant
                                     .match(s.texte.mid(std::max<qsizetype>(0, m.capturedStart() - 40),
                                                        std::min<qsizetype>(40, m.capturedStart())))
                                     .hasMatch())
                continue;
            const QString nom = d.captured(1);
            QStringList proprietaires;
            for (const auto &b : blocs)
                if (b)
                    proprietaires << *b;
            const QString ou = QDir(racine).relativeFilePath(chemin) + QStringLiteral(": ") +
                               proprietaires.join(QStringLiteral("::")) + QStringLiteral("::") + nom;
            if (quoi.startsWith(QStringLiteral("Crochet"))) {
                const QString suite = s.texte.mid(fin + d.capturedStart(2), 200).remove(espaces);
                if (!suite.startsWith(QStringLiteral("{\"")))
                    fautes << ou + QStringLiteral(" (a hook without its name)");
                continue;
            }
            const bool option = std::any_of(proprietaires.begin(), proprietaires.end(), [](const QString &p) {
                return p == u"Options" || p == u"Dependances";
            });
            const QString proprietaire = proprietaires.join(QStringLiteral("::"));
            if (valeurs.contains(proprietaire)) {
                vues.insert(proprietaire);
                continue;
            }
            if (!option && !nom.startsWith(QStringLiteral("m_")) && !nom.endsWith(u'_'))
                fautes << ou;
        }
    }
    fautes.sort();
    if (valeursVues)
        *valeursVues = vues;
    return fautes;
}

TEST(CockpitCompose, EveryHookIsDeclaredWhereTheCheckSeesIt)
{
    const QString racine = wxtest::sourceDir() + QStringLiteral("/src/app");
    ASSERT_TRUE(QFileInfo(racine + QStringLiteral("/shell/Crochet.h")).exists()) << racine.toStdString();
    QSet<QString> vues;
    const QStringList fautes = crochetsHorsDeVue(racine, valeursPermises(), &vues);
    EXPECT_TRUE(fautes.isEmpty()) << "declare these as Crochet<…> member{\"Owner::member\"}:\n  "
                                  << fautes.join(QStringLiteral("\n  ")).toStdString();
    QStringList perimees;
    for (const QString &valeur : valeursPermises().keys())
        if (!vues.contains(valeur))
            perimees << valeur;
    EXPECT_TRUE(perimees.isEmpty()) << "allowed as values, yet holding no std::function member: "
                                    << perimees.join(QStringLiteral(", ")).toStdString();
}

// The scan itself, on a header written for it.
TEST(CockpitCompose, TheScanFindsAPlainFunctionMemberAndANamelessHook)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    wxtest::ecrireFichier(dossier.path() + QStringLiteral("/Essai.h"), QByteArray(R"(#pragma once
struct Options { std::function<void()> laisse; };
class Poste {
public:
    struct Crochets {
        Crochet<void()> nomme{"Poste::Crochets::nomme"};
        Crochet<void(const QString &, const QString &)> replie{
            "Poste::Crochets::replie"}; // a name on the next line
        Crochet<void(int)> anonyme;
    };
    std::function<bool(const QString &)> oublie; // "std::function<void()> commentaire;"
    void faire(std::function<void()> rappel, const std::function<void()> &autre = {});
    std::function<void()> fabrique() const { std::function<void()> local = [] {}; return local; }
    using Rappel = std::function<void()>;
private:
    std::function<void()> m_prive;
    std::function<void()> prive_;
};
)"));
    EXPECT_EQ(crochetsHorsDeVue(dossier.path()),
              (QStringList{QStringLiteral("Essai.h: Poste::Crochets::anonyme (a hook without its name)"),
                           QStringLiteral("Essai.h: Poste::oublie")}));
}

} // namespace
