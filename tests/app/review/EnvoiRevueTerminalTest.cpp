// A basket sent to a real agent terminal (the fake agent in the test's own tmux server): the
// pane shows the prompt's lines as they were built, and a terminal gone before the paste was
// confirmed leaves the comments to send.
#include "app/review/AgentDeTest.h"
#include "app/terminals/PosteReel.h"

#include "review/RevueDiff.h"
#include "shell/Traduction.h"
#include "state/HudStore.h"
#include "support/TestSupport.h"

#include <QScopeGuard>

namespace {

using wxtest::u8;

class EnvoiRevueTerminal : public wxtest::PosteReel {
protected:
    void SetUp() override
    {
        PosteReel::SetUp();
        // The fake agent keeps a paste's lines in its input until Return, as claude does.
        qputenv("FAUX_AGENT_COLLAGE_ENTIER", "1");
        demarrer();
    }
    void TearDown() override
    {
        PosteReel::TearDown();
        qunsetenv("FAUX_AGENT_COLLAGE_ENTIER");
    }
    QString ouvrirClaude()
    {
        const auto id = poste().ouvrirTerminal(AgentCLI::claude(), {.reason = QStringLiteral("terminal-ouvrir")});
        EXPECT_TRUE(id.has_value());
        return id.value_or(QString());
    }
    // The shown agent is this terminal, with three comments of two files in its basket.
    void panierDe(const QString &id)
    {
        const AgentFichiers ada = wxtest::agentDe(id, QStringLiteral("Ada"));
        RevueDiff &revue = etat->revueDiff();
        revue.crochets.agentFichiers = [ada] { return ada; };
        revue.crochets.agentsFichiers = [ada] { return QList<AgentFichiers>{ada}; };
        const QDateTime t = horloge->maintenant();
        PanierRevue p;
        p.commentaires = {
            {.id = QStringLiteral("3"), .fichier = QStringLiteral("src/a.swift"), .ligne = 40,
             .cote = CoteLigne::ancienne, .citation = QStringLiteral("foo()"), .texte = QStringLiteral("Garder\nceci"),
             .etat = EtatCommentaire::pose, .pose = t},
            {.id = QStringLiteral("2"), .fichier = QStringLiteral("src/a.swift"), .ligne = 12,
             .cote = CoteLigne::nouvelle, .citation = QStringLiteral("let x = 1"), .texte = QStringLiteral("Pourquoi ?"),
             .etat = EtatCommentaire::pose, .pose = t},
            {.id = QStringLiteral("1"), .fichier = QStringLiteral("README.md"), .ligne = 3,
             .cote = CoteLigne::nouvelle, .citation = QStringLiteral("Installation"),
             .texte = QStringLiteral("Ajouter la commande de test."), .etat = EtatCommentaire::pose, .pose = t},
        };
        revue.store().setPanier(id, p);
    }
    QList<EtatCommentaire> etats(const QString &id)
    {
        QList<EtatCommentaire> r;
        for (const CommentaireRevue &c : etat->revueDiff().store().panier(id).commentaires)
            r.append(c.etat);
        return r;
    }
};

TEST_F(EnvoiRevueTerminal, ThePaneShowsThePromptLinesAndTheCommentsReadSent)
{
    const QString id = ouvrirClaude();
    passer(400);
    ASSERT_TRUE(jusqua([&] { return ecran(id).contains(QStringLiteral("Faux agent pret")) && session(id).preteA; }));
    panierDe(id);
    etat->revueDiff().envoyerRevue();
    ASSERT_TRUE(jusqua([&] { return etats(id).value(0) == EtatCommentaire::envoye; }, 100));
    EXPECT_EQ(etats(id), (QList{EtatCommentaire::envoye, EtatCommentaire::envoye, EtatCommentaire::envoye}));
    ASSERT_TRUE(jusqua([&] { return ecran(id).contains(u8("Reçu : 18 lignes")); }, 100));

    const QStringList attendu{
        u8("Revue de code — 3 commentaires sur 2 fichiers."),
        u8("Reprends chaque point ci-dessous, dans l'ordre. Ne touche à rien d'autre. Si un point te paraît faux ou "
           "ambigu, dis-le au lieu de deviner."),
        QStringLiteral("## README.md"), QString(), QStringLiteral("- README.md:3"), QStringLiteral("  > Installation"),
        QStringLiteral("  Ajouter la commande de test."), QString(), QStringLiteral("## src/a.swift"), QString(),
        QStringLiteral("- src/a.swift:12"), QStringLiteral("  > let x = 1"), QStringLiteral("  Pourquoi ?"), QString(),
        u8("- src/a.swift:40 (ligne supprimée)"), QStringLiteral("  > foo()"), QStringLiteral("  Garder"),
        QStringLiteral("  ceci"),
    };
    const QString tmux = session(id).tmux.value_or(QString());
    ASSERT_FALSE(tmux.isEmpty());
    QStringList volet = tmuxDit({QStringLiteral("capture-pane"), QStringLiteral("-p"), QStringLiteral("-J"),
                                 QStringLiteral("-S"), QStringLiteral("-"), QStringLiteral("-t"), tmux})
                            .split(u'\n');
    for (QString &l : volet)
        while (l.endsWith(u' '))
            l.chop(1);
    const qsizetype debut = volet.indexOf(QStringLiteral("> ") + attendu.first());
    ASSERT_GE(debut, 0) << volet.join(u'\n').toStdString();
    EXPECT_EQ(volet.mid(debut + 1, attendu.size() - 1), attendu.mid(1)) << volet.join(u'\n').toStdString();
    EXPECT_EQ(etat->history().value(0).text, u8("Revue → Ada · 3 commentaire(s)"));
}

TEST_F(EnvoiRevueTerminal, ATerminalEndedBeforeThePasteShowsLeavesTheCommentsToSend)
{
    const QString id = ouvrirClaude();
    panierDe(id);
    // Still starting: the paste waits in the queue.
    etat->revueDiff().envoyerRevue();
    ASSERT_TRUE(std::holds_alternative<EtatsLivraison::EnFile>(store().livraisons.value(0).etat));
    // Its tmux session comes up and is killed before any tick could hand it the paste.
    horloge->avancer(std::chrono::milliseconds(400));
    const QString tmux = session(id).tmux.value_or(QString());
    ASSERT_FALSE(tmux.isEmpty());
    ASSERT_TRUE(wxtest::attendre([&] {
        return tmuxDit({QStringLiteral("list-sessions"), QStringLiteral("-F"), QStringLiteral("#S")})
            .split(u'\n')
            .contains(tmux);
    }));
    tmuxDit({QStringLiteral("kill-session"), QStringLiteral("-t"), tmux});
    ASSERT_TRUE(wxtest::attendre([&] { return CycleTerminal::estFini(session(id).vie); }, 15000));
    ASSERT_TRUE(jusqua([&] { return !estEnCours(store().livraisons.value(0).etat); }));
    EXPECT_EQ(etats(id), (QList{EtatCommentaire::pose, EtatCommentaire::pose, EtatCommentaire::pose}));
    EXPECT_EQ(etat->hud().toast(), u8("Ada ne peut rien recevoir pour l'instant."));
    EXPECT_EQ(etat->history().value(0).text, u8("Revue refusée · Ada"));
}

} // namespace
