#include "scenes/ScenesDistantes.h"

#include "../state/EtatDeTest.h"
#include "../terminals/PosteSurBanc.h"

#include "door/PorteApplication.h"
#include "hosts/HotesStore.h"
#include "intents/VoixADE.h"
#include "kit/agents/AgentCLI.h"
#include "kit/ssh/HotesSSH.h"
#include "mainwindow/SurfaceStore.h"
#include "scenes/LayoutStore.h"
#include "state/HudStore.h"
#include "support/Attente.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using I = IntentADE;

HoteSSH hoteNomme(const QString &nom)
{
    return HoteSSH{nom, nom + QStringLiteral(".example"), {}, HoteSSH::Origine::fichier};
}

SceneWorkspace sceneSur(const QString &hote, const std::optional<QString> &dossier)
{
    SceneWorkspace s;
    s.id = hote + dossier.value_or(QString());
    s.nom = hote;
    s.hote = hote;
    s.dossier = dossier;
    return s;
}

QStringList lignes(const AppState &app, int n)
{
    QStringList l;
    for (int i = 0; i < n && i < app.history().size(); ++i)
        l.push_front(app.history()[i].glyph + u' ' + app.history()[i].text);
    return l;
}

TEST(ScenesDistantesRegles, TheSceneOfAHostAndFolderIsFoundFolded)
{
    const QList<SceneWorkspace> scenes{SceneWorkspace::principale(), sceneSur(QStringLiteral("banc"), std::nullopt),
                                       sceneSur(QStringLiteral("banc"), QStringLiteral("~/src/app")),
                                       sceneSur(QStringLiteral("Prod"), QStringLiteral("/srv"))};
    const struct {
        const char *hote;
        std::optional<QString> dossier;
        std::optional<qsizetype> attendu;
    } cas[] = {
        {"banc", std::nullopt, 1},
        {" BANC\n", std::nullopt, 1},
        {"bânc", std::nullopt, 1},
        {"banc", QStringLiteral(""), 1},
        {"banc", QStringLiteral("  "), 1},
        {"banc", QStringLiteral("~/src/app/"), 2},
        {"banc", QStringLiteral(" ~/src/app\n"), 2},
        {"banc", QStringLiteral("~/src"), std::nullopt},
        {"prod", std::nullopt, std::nullopt},
        {"prod", QStringLiteral("/srv//"), 3},
        {"autre", std::nullopt, std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ScenesDistantes::indexDeScene(scenes, QString::fromUtf8(c.hote), c.dossier), c.attendu)
            << c.hote << " " << c.dossier.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(ScenesDistantesRegles, TheHostRecordIsFoundTheWayTheVerdictKnowsIt)
{
    const QList<HoteSSH> hotes{hoteNomme(QStringLiteral("banc")), hoteNomme(QStringLiteral("Prod"))};
    const struct {
        const char *nom;
        std::optional<QString> attendu;
    } cas[] = {{"banc", QStringLiteral("banc")},
               {"Banc", QStringLiteral("banc")},
               {" bânc ", QStringLiteral("banc")},
               {"prod", QStringLiteral("Prod")},
               {"ban", std::nullopt},
               {"", std::nullopt}};
    for (const auto &c : cas) {
        const auto h = ScenesDistantes::hoteDeLaScene(hotes, QString::fromUtf8(c.nom));
        EXPECT_EQ(h ? std::optional(h->nom) : std::nullopt, c.attendu) << c.nom;
    }
}

// The operations on a headless state, the scene operations they call played by the test.
class ScenesDistantesEtat : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        AppState &app = construire();
        app.hotes().setHotes({hoteNomme(QStringLiteral("banc")), hoteNomme(QStringLiteral("bancal"))});
        sd().crochets.capturerSceneCourante = [this] { capturesAvecScenes.push_back(etat->geo().scenes().size()); };
        sd().crochets.basculerScene = [this](const QString &id) { bascules.push_back(id); };
    }
    ScenesDistantes &sd() { return ScenesDistantes::de(*etat); }
    QString toast() const { return etat->hud().toast().value_or(QString()); }

    QList<qsizetype> capturesAvecScenes;
    QStringList bascules;
};

TEST_F(ScenesDistantesEtat, ACreatedSceneIsNamedAfterItsFolderElseItsHost)
{
    const struct {
        std::optional<QString> dossier;
        QString nom;
        std::optional<QString> dossierGarde;
        QString ligne;
    } cas[] = {
        {std::nullopt, "banc", std::nullopt, "• Scène distante créée : banc"},
        {QStringLiteral("~/src/app/"), "app", QStringLiteral("~/src/app"), "• Scène distante créée : banc · app"},
        {QStringLiteral("~"), "banc", QStringLiteral("~"), "• Scène distante créée : banc"},
        {QStringLiteral("/"), "banc", QStringLiteral("/"), "• Scène distante créée : banc"},
        {QStringLiteral(" projets \n"), "projets", QStringLiteral("projets"), "• Scène distante créée : banc · projets"},
    };
    for (const auto &c : cas) {
        capturesAvecScenes.clear();
        const qsizetype avant = etat->geo().scenes().size();
        const QString id = sd().assurerSceneDistante(QStringLiteral("banc"), c.dossier);
        ASSERT_EQ(etat->geo().scenes().size(), avant + 1);
        const SceneWorkspace s = etat->geo().scenes().last();
        EXPECT_EQ(s.id, id);
        EXPECT_EQ(s.id, s.id.toUpper());
        EXPECT_EQ(s.id.size(), 36);
        EXPECT_EQ(s.nom, c.nom);
        EXPECT_EQ(s.hote, QStringLiteral("banc"));
        EXPECT_EQ(s.dossier, c.dossierGarde);
        EXPECT_EQ(s.plan, PlanFenetres::Grille);
        EXPECT_TRUE(s.planAuto);
        EXPECT_EQ(lignes(*etat, 1), QStringList{c.ligne});
        EXPECT_EQ(capturesAvecScenes, QList<qsizetype>{avant}) << "the scene left is captured before the new one";
        EXPECT_EQ(etat->geo().sceneActive(), SceneWorkspace::principale().id) << "creating does not switch";
    }
}

TEST_F(ScenesDistantesEtat, AskingAgainForTheSameSceneFindsItAndWritesNothing)
{
    const QString id = sd().assurerSceneDistante(QStringLiteral("banc"), QStringLiteral("~/app"));
    const auto historique = etat->history();
    capturesAvecScenes.clear();
    EXPECT_EQ(sd().assurerSceneDistante(QStringLiteral(" BÂNC "), QStringLiteral("~/app/")), id);
    EXPECT_EQ(etat->geo().scenes().size(), 2);
    EXPECT_EQ(etat->history(), historique);
    EXPECT_TRUE(capturesAvecScenes.isEmpty());
    EXPECT_NE(sd().assurerSceneDistante(QStringLiteral("banc"), std::nullopt), id) << "no folder: another scene";
}

TEST_F(ScenesDistantesEtat, ASpokenHostResolvesOrIsRefusedInFrench)
{
    const struct {
        const char *dit;
        std::optional<QString> hote;
    } cas[] = {{"banc", QStringLiteral("banc")},
               {"BANCAL", QStringLiteral("bancal")},
               {"banca", QStringLiteral("bancal")},
               {"ban", std::nullopt},
               {"atelier", std::nullopt},
               {"   ", std::nullopt}};
    for (const auto &c : cas) {
        bascules.clear();
        parole->dites.clear();
        const auto scenes = etat->geo().scenes();
        const QString dit = QString::fromUtf8(c.dit);
        const bool ok = sd().nouvelleSceneDistante(dit, std::nullopt);
        EXPECT_EQ(ok, c.hote.has_value()) << c.dit;
        if (c.hote) {
            ASSERT_EQ(bascules.size(), 1) << c.dit;
            const auto i = ScenesDistantes::indexDeScene(etat->geo().scenes(), *c.hote, std::nullopt);
            ASSERT_TRUE(i);
            EXPECT_EQ(etat->geo().scenes()[*i].id, bascules.first());
            EXPECT_EQ(etat->geo().scenes()[*i].hote, c.hote) << "the table's name, not the spoken one";
        } else {
            EXPECT_EQ(etat->geo().scenes(), scenes);
            EXPECT_TRUE(bascules.isEmpty());
            EXPECT_EQ(toast(), QStringLiteral("Aucun hôte « ") + dit + QStringLiteral(" » dans la table."));
            EXPECT_EQ(parole->dites, QStringList{QStringLiteral("Je ne connais pas de machine ") + dit + u'.'});
        }
    }
}

TEST_F(ScenesDistantesEtat, GoingToTheActiveRemoteSceneOnlySaysSo)
{
    const QString id = sd().assurerSceneDistante(QStringLiteral("banc"), QStringLiteral("projets"));
    etat->geo().setSceneActive(id);
    EXPECT_TRUE(sd().nouvelleSceneDistante(QStringLiteral("Banc"), QStringLiteral("projets/")));
    EXPECT_TRUE(bascules.isEmpty());
    EXPECT_EQ(toast(), QStringLiteral("Déjà sur banc · projets."));
}

// The voice answers for itself only when the scene operation did not.
TEST_F(ScenesDistantesEtat, TheVoiceNamesTheHostAndFolderItWasGiven)
{
    PorteApplication porte(*etat);
    const struct {
        IntentADE intent;
        QStringList dites;
    } cas[] = {
        {I::NouvelleSceneDistante{QStringLiteral("banc"), QStringLiteral("projets")},
         {QStringLiteral("Scène sur banc, dans projets.")}},
        {I::NouvelleSceneDistante{QStringLiteral("banc"), std::nullopt}, {QStringLiteral("Scène sur banc.")}},
        {I::NouvelleSceneDistante{QStringLiteral("atelier"), std::nullopt},
         {QStringLiteral("Je ne connais pas de machine atelier.")}},
    };
    for (const auto &c : cas) {
        parole->dites.clear();
        porte.voix().executerIntentADEBrut(c.intent);
        EXPECT_EQ(parole->dites, c.dites);
    }
}

TEST_F(ScenesDistantesEtat, ThePaletteOffersAHostAndGoesToItsScene)
{
    SurfaceStore &palette = SurfaceStore::de(*etat);
    std::optional<Appeau> entree;
    for (const AppeauFamille &f : palette.catalogueSurface())
        for (const Appeau &a : f.items)
            if (const auto *d = std::get_if<ActionsAppeau::NouvelleSceneDistante>(&a.action);
                d && d->hote.nom == QStringLiteral("bancal"))
                entree = a;
    ASSERT_TRUE(entree) << "the row of a host is offered";
    palette.launchAppeau(*entree);
    ASSERT_EQ(bascules.size(), 1);
    const auto i = ScenesDistantes::indexDeScene(etat->geo().scenes(), QStringLiteral("bancal"), std::nullopt);
    ASSERT_TRUE(i);
    EXPECT_EQ(bascules.first(), etat->geo().scenes()[*i].id);
}

// Shown, the palette reads the hosts file again and probes: a host that does not answer is
// offered greyed.
TEST_F(ScenesDistantesEtat, ThePaletteGreysAHostThatDoesNotAnswer)
{
    const QString fichier = HotesSSH::fichier(QDir::homePath());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fichier).absolutePath()));
    {
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"hotes": [{"nom": "ferme", "destination": "127.0.0.1", "options": ["-F", "/dev/null", "-p", "1"]}]})");
    }
    SurfaceStore &palette = SurfaceStore::de(*etat);
    palette.ouvrirSurface();
    QFile::remove(fichier);
    ASSERT_EQ(etat->hotes().noms(), QStringList{QStringLiteral("ferme")});
    ASSERT_TRUE(wxtest::attendre([&] { return etat->hotes().joignable(QStringLiteral("ferme")).has_value(); }, 20000));
    std::optional<bool> actif;
    for (const AppeauFamille &f : palette.catalogueSurface())
        for (const Appeau &a : f.items)
            if (std::holds_alternative<ActionsAppeau::NouvelleSceneDistante>(a.action))
                actif = a.actif;
    EXPECT_EQ(actif, false);
}

// Remote scenes against the throw-away OpenSSH server on 127.0.0.1, as host "banc"; the switch
// is played by the test: make the scene active, then reattach it.
class ScenesDistantesSurBanc : public wxtest::PosteSurBanc {
protected:
    void SetUp() override
    {
        PosteSurBanc::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(serveur.installer(QStringLiteral("claude"), agent()));
        sd().crochets.basculerScene = [this](const QString &id) { basculer(id); };
    }
    ScenesDistantes &sd() { return ScenesDistantes::de(*etat); }
    void basculer(const QString &id)
    {
        etat->geo().setSceneActive(id);
        sd().rebrancherSceneDistante(id);
    }
    // What the scene's records hold once its terminals were attached to it.
    void noter(const QString &id, const std::function<void(SceneWorkspace &)> &changement)
    {
        auto scenes = etat->geo().scenes();
        for (SceneWorkspace &s : scenes)
            if (s.id == id)
                changement(s);
        etat->geo().setScenes(scenes);
    }
    // The one terminal open, once its agent's prompt shows.
    std::optional<SessionTerminal> agentPret()
    {
        if (!jusqua([&] { return store().sessions().size() == 1 &&
                                 ecran(store().sessions().first().sessionId).contains(QStringLiteral("Faux agent pret")); },
                    200, 30000))
            return std::nullopt;
        return store().sessions().first();
    }
    QString dossierDuPanneau(const QString &tmux)
    {
        return QString::fromUtf8(serveur.tmux({QStringLiteral("display-message"), QStringLiteral("-p"),
                                               QStringLiteral("-t"), tmux, QStringLiteral("#{pane_current_path}")}))
            .trimmed();
    }
    QString toast() const { return etat->hud().toast().value_or(QString()); }
};

// Created, a terminal in the host's tmux in the scene's folder; closed; back: the same tmux
// session comes back in a window.
TEST_F(ScenesDistantesSurBanc, TheSceneOpensOnItsHostAndItsSessionComesBack)
{
    ASSERT_TRUE(QDir().mkpath(serveur.home() + QStringLiteral("/projets")));
    ASSERT_TRUE(sd().nouvelleSceneDistante(QStringLiteral("banc"), QStringLiteral("~/projets/")));
    const QString id = etat->geo().sceneActive();
    ASSERT_EQ(etat->geo().sceneCourante().libelle(), QStringLiteral("banc · projets"));

    ASSERT_TRUE(poste().ouvrirTerminal(AgentCLI::claude(), {.reason = QStringLiteral("terminal-ouvrir")}));
    passer(400);
    const auto premier = agentPret();
    ASSERT_TRUE(premier) << ecran(store().sessions().value(0).sessionId).toStdString();
    ASSERT_TRUE(premier->hote);
    EXPECT_EQ(premier->hote->nom, QStringLiteral("banc"));
    EXPECT_EQ(dossierDuPanneau(QStringLiteral("harlune-claude")), serveur.home() + QStringLiteral("/projets"));
    noter(id, [](SceneWorkspace &s) { s.tmuxDistants = {QStringLiteral("harlune-claude")}; });

    poste().fermerTerminal(premier->sessionId);
    ASSERT_TRUE(store().sessions().isEmpty());
    etat->geo().setSceneActive(SceneWorkspace::principale().id);
    basculer(id);
    EXPECT_EQ(lignes(*etat, 1), QStringList{QStringLiteral("• Scène distante rebranchée : 1 session(s) sur banc")});
    passer(400);
    const auto retour = agentPret();
    ASSERT_TRUE(retour);
    EXPECT_EQ(retour->tmux, QStringLiteral("harlune-claude"));
    EXPECT_TRUE(retour->rebranchee);
    EXPECT_EQ(QString::fromUtf8(serveur.tmux({QStringLiteral("ls"), QStringLiteral("-F"), QStringLiteral("#S")})),
              QStringLiteral("harlune-claude\n"))
        << "the session was joined, not started again";

    // Coming back while its terminal is open reopens nothing.
    noter(id, [&](SceneWorkspace &s) { s.terminaux = {retour->sessionId}; });
    const auto historique = etat->history();
    basculer(id);
    EXPECT_EQ(etat->history(), historique);
    EXPECT_EQ(store().sessions().size(), 1);
}

// A scene of this machine keeps its sessions on hosts beside their host's name: back to it, those
// no window holds reopen there, joined; one of a host the table lost is told and left.
TEST_F(ScenesDistantesSurBanc, ALocalScenesSessionsOnAHostComeBackThere)
{
    ASSERT_EQ(serveur.tmux({QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-s"),
                            QStringLiteral("harlune-claude"), QStringLiteral("claude")}),
              QByteArray());
    SceneWorkspace locale = SceneWorkspace::principale();
    locale.id = QStringLiteral("LOCALE");
    locale.nom = QStringLiteral("ici");
    locale.tmuxDistants = {QStringLiteral("banc:harlune-claude"), QStringLiteral("perdu:harlune-codex"),
                           QStringLiteral("banc:pas-a-nous")};
    etat->geo().setScenes(etat->geo().scenes() + QList<SceneWorkspace>{locale});
    basculer(locale.id);
    EXPECT_EQ(lignes(*etat, 2),
              (QStringList{QStringLiteral("✕ Scène distante : hôte inconnu — perdu"),
                           QStringLiteral("• Scène distante rebranchée : 1 session(s) sur banc")}));
    passer(400);
    const auto agent = agentPret();
    ASSERT_TRUE(agent);
    ASSERT_TRUE(agent->hote);
    EXPECT_EQ(agent->hote->nom, QStringLiteral("banc"));
    EXPECT_EQ(agent->tmux, QStringLiteral("harlune-claude"));
    EXPECT_TRUE(agent->rebranchee);
    EXPECT_EQ(
        QString::fromUtf8(serveur.tmux({QStringLiteral("ls"), QStringLiteral("-F"), QStringLiteral("#S")})),
        QStringLiteral("harlune-claude\n"));

    // Its window open, coming back opens nothing more; the session ended by the cockpit leaves.
    basculer(locale.id);
    EXPECT_EQ(store().sessions().size(), 1);
    poste().crochets.oublierTmuxDistant(QStringLiteral("BANC"), QStringLiteral("harlune-claude"));
    EXPECT_EQ(etat->geo().scenes().last().tmuxDistants,
              (QStringList{QStringLiteral("perdu:harlune-codex"), QStringLiteral("banc:pas-a-nous")}));
}

// The table writes the host in another case than the scene: the sessions still come back.
TEST_F(ScenesDistantesSurBanc, AHostWrittenOtherwiseInTheTableStillReattaches)
{
    etat->hotes().setHotes({hote(QStringLiteral("Banc"))});
    SceneWorkspace s = sceneSur(QStringLiteral("banc"), std::nullopt);
    s.tmuxDistants = {QStringLiteral("harlune-claude")};
    etat->geo().setScenes(etat->geo().scenes() + QList<SceneWorkspace>{s});
    basculer(s.id);
    EXPECT_EQ(lignes(*etat, 1), QStringList{QStringLiteral("• Scène distante rebranchée : 1 session(s) sur Banc")});
    passer(400);
    ASSERT_TRUE(agentPret());
}

// Whatever the folder holds, the host's shell only ever reads it as a folder name.
TEST_F(ScenesDistantesSurBanc, AFolderNeverRunsOnTheHost)
{
    const QString marques = serveur.racine() + QStringLiteral("/marques");
    ASSERT_TRUE(QDir().mkpath(marques));
    const QString dossier = QStringLiteral("p $(touch %1/a) `touch %1/b` '; touch %1/c; '").arg(marques);
    ASSERT_TRUE(QDir(serveur.home()).mkpath(dossier));
    ASSERT_TRUE(sd().nouvelleSceneDistante(QStringLiteral("banc"), QStringLiteral("~/") + dossier));
    ASSERT_TRUE(poste().ouvrirTerminal(AgentCLI::claude(), {.reason = QStringLiteral("terminal-ouvrir")}));
    passer(400);
    ASSERT_TRUE(agentPret());
    EXPECT_EQ(dossierDuPanneau(QStringLiteral("harlune-claude")), serveur.home() + u'/' + dossier);
    EXPECT_TRUE(QDir(marques).entryList(QDir::Files).isEmpty()) << QDir(marques).entryList(QDir::Files).join(u' ').toStdString();
}

// What the verdict says when the windows cannot come back; nothing opens.
TEST_F(ScenesDistantesSurBanc, AnUnknownOrSilentHostIsToldAndNothingOpens)
{
    const HoteSSH ferme{QStringLiteral("banc"), QStringLiteral("127.0.0.1"),
                        {QStringLiteral("-F"), QStringLiteral("/dev/null"), QStringLiteral("-p"), QStringLiteral("1")},
                        HoteSSH::Origine::fichier};
    const struct {
        QList<HoteSSH> table;
        QString toast;
        QString ligne;
    } cas[] = {
        {{ferme}, "banc ne répond pas — fenêtres non rouvertes. Réessayez plus tard.",
         "✕ Scène distante : banc injoignable"},
        {{}, "banc n'est plus dans la table des hôtes — la scène reste, vide.", "✕ Scène distante : hôte inconnu — banc"},
    };
    SceneWorkspace s = sceneSur(QStringLiteral("banc"), std::nullopt);
    s.tmuxDistants = {QStringLiteral("harlune-claude"), QStringLiteral("pas-a-nous")};
    etat->geo().setScenes(etat->geo().scenes() + QList<SceneWorkspace>{s});
    for (const auto &c : cas) {
        etat->hotes().setHotes(c.table);
        // What the host said last time decides.
        etat->hotes().sonder(horloge->maintenant());
        ASSERT_TRUE(wxtest::attendre([&] { return !etat->hotes().sondeEnVol(QStringLiteral("banc")); }, 20000));
        etat->geo().setSceneActive(SceneWorkspace::principale().id);
        basculer(s.id);
        EXPECT_EQ(toast(), c.toast);
        EXPECT_EQ(lignes(*etat, 1), QStringList{c.ligne});
        EXPECT_TRUE(store().sessions().isEmpty());
        EXPECT_EQ(etat->geo().scenes().last(), s) << "the scene and what it remembers stay";
    }
}

} // namespace
