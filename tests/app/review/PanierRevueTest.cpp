// The basket of review comments and the prompt it goes back as.
#include "review/PanierRevue.h"
#include "review/PromptRevue.h"

#include "support/EnFrancais.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using wxtest::u8;

const QDateTime t0 = QDateTime(QDate(2026, 5, 4), QTime(10, 0), Qt::UTC);

CommentaireRevue commentaire(const QString &id, const QString &fichier, qint64 ligne, int minute = 0,
                             EtatCommentaire etat = EtatCommentaire::pose, CoteLigne cote = CoteLigne::nouvelle)
{
    return {.id = id,
            .fichier = fichier,
            .ligne = ligne,
            .cote = cote,
            .citation = QStringLiteral("x"),
            .texte = QStringLiteral("texte ") + id,
            .etat = etat,
            .pose = t0.addSecs(minute * 60)};
}

QStringList ids(const QList<CommentaireRevue> &liste)
{
    QStringList r;
    for (const CommentaireRevue &c : liste)
        r.append(c.id);
    return r;
}

TEST(PanierRevue, AddingTrimsTheTextCutsTheQuotationAndStopsAtAHundred)
{
    PanierRevue panier;
    CommentaireRevue c = commentaire(QStringLiteral("a"), QStringLiteral("f"), 1);
    c.texte = QStringLiteral("  \n Garder ceci \n ");
    c.citation = QStringLiteral("\t  let x = 1  \t");
    ASSERT_TRUE(panier.ajouter(c));
    EXPECT_EQ(panier.commentaires.value(0).texte, QStringLiteral("Garder ceci"));
    EXPECT_EQ(panier.commentaires.value(0).citation, QStringLiteral("let x = 1"));

    c.id = QStringLiteral("long");
    c.citation = QString(250, u'é');
    ASSERT_TRUE(panier.ajouter(c));
    EXPECT_EQ(panier.commentaires.value(1).citation, QString(200, u'é') + u8("…"));

    c.texte = QStringLiteral(" \n\t ");
    EXPECT_FALSE(panier.ajouter(c)) << "a blank text adds nothing";
    EXPECT_EQ(panier.commentaires.size(), 2);

    // Sent and resolved comments count towards the cap too.
    panier.marquerEnvoyes({QStringLiteral("a")});
    panier.resoudre(QStringLiteral("long"));
    c.texte = QStringLiteral("encore");
    while (panier.commentaires.size() < 99)
        ASSERT_TRUE(panier.ajouter(c));
    EXPECT_TRUE(panier.ajouter(c)) << "the hundredth is accepted";
    EXPECT_FALSE(panier.ajouter(c)) << "the hundred and first is refused";
    EXPECT_EQ(panier.commentaires.size(), 100);
}

// Each operation on a comment in each state: whether it acts, and the state it leaves.
TEST(PanierRevue, OnlyWaitingCommentsAreEditedOrDeletedAndStatesMoveAsTheyShould)
{
    enum class Op { modifier, modifierBlanc, supprimer, rouvrir, resoudre };
    const struct {
        EtatCommentaire avant;
        Op op;
        bool agit;
        std::optional<EtatCommentaire> apres; // none: the comment is gone
        QString texte;
    } cas[] = {
        {EtatCommentaire::pose, Op::modifier, true, EtatCommentaire::pose, QStringLiteral("nouveau")},
        {EtatCommentaire::pose, Op::modifierBlanc, false, EtatCommentaire::pose, QStringLiteral("texte c")},
        {EtatCommentaire::envoye, Op::modifier, false, EtatCommentaire::envoye, QStringLiteral("texte c")},
        {EtatCommentaire::resolu, Op::modifier, false, EtatCommentaire::resolu, QStringLiteral("texte c")},
        {EtatCommentaire::pose, Op::supprimer, true, std::nullopt, {}},
        {EtatCommentaire::envoye, Op::supprimer, false, EtatCommentaire::envoye, QStringLiteral("texte c")},
        {EtatCommentaire::resolu, Op::supprimer, false, EtatCommentaire::resolu, QStringLiteral("texte c")},
        {EtatCommentaire::pose, Op::rouvrir, false, EtatCommentaire::pose, QStringLiteral("texte c")},
        {EtatCommentaire::envoye, Op::rouvrir, true, EtatCommentaire::pose, QStringLiteral("texte c")},
        {EtatCommentaire::resolu, Op::rouvrir, true, EtatCommentaire::pose, QStringLiteral("texte c")},
        {EtatCommentaire::pose, Op::resoudre, true, EtatCommentaire::resolu, QStringLiteral("texte c")},
        {EtatCommentaire::envoye, Op::resoudre, true, EtatCommentaire::resolu, QStringLiteral("texte c")},
        {EtatCommentaire::resolu, Op::resoudre, false, EtatCommentaire::resolu, QStringLiteral("texte c")},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(toRaw(c.avant).toStdString() + " op " + std::to_string(int(c.op)));
        PanierRevue panier{{commentaire(QStringLiteral("c"), QStringLiteral("f"), 1, 0, c.avant)}};
        const QString id = QStringLiteral("c");
        bool agit = false;
        switch (c.op) {
        case Op::modifier:
            agit = panier.modifier(id, QStringLiteral("  nouveau \n"));
            break;
        case Op::modifierBlanc:
            agit = panier.modifier(id, QStringLiteral(" \n "));
            break;
        case Op::supprimer:
            agit = panier.supprimer(id);
            break;
        case Op::rouvrir:
            agit = panier.rouvrir(id);
            break;
        case Op::resoudre:
            agit = panier.resoudre(id);
            break;
        }
        EXPECT_EQ(agit, c.agit);
        if (!c.apres) {
            EXPECT_TRUE(panier.commentaires.isEmpty());
            continue;
        }
        ASSERT_EQ(panier.commentaires.size(), 1);
        EXPECT_EQ(panier.commentaires[0].etat, *c.apres);
        EXPECT_EQ(panier.commentaires[0].texte, c.texte);
    }
    PanierRevue panier{{commentaire(QStringLiteral("c"), QStringLiteral("f"), 1)}};
    EXPECT_FALSE(panier.modifier(QStringLiteral("inconnu"), QStringLiteral("x")));
    EXPECT_FALSE(panier.rouvrir(QStringLiteral("inconnu")));
    EXPECT_FALSE(panier.resoudre(QStringLiteral("inconnu")));
    EXPECT_FALSE(panier.supprimer(QStringLiteral("inconnu")));
}

TEST(PanierRevue, CommentsSortByFileThenLineThenTimeThenIdWhateverTheirSide)
{
    PanierRevue panier{{
        commentaire(QStringLiteral("z"), QStringLiteral("b/x"), 1, 0),
        commentaire(QStringLiteral("m2"), QStringLiteral("a/y"), 12, 5, EtatCommentaire::pose, CoteLigne::ancienne),
        commentaire(QStringLiteral("m1"), QStringLiteral("a/y"), 12, 5),
        commentaire(QStringLiteral("tot"), QStringLiteral("a/y"), 12, 1, EtatCommentaire::pose, CoteLigne::ancienne),
        commentaire(QStringLiteral("envoye"), QStringLiteral("a/y"), 3, 0, EtatCommentaire::envoye),
        commentaire(QStringLiteral("deux"), QStringLiteral("a/y"), 2, 9),
        // The same name spelled decomposed sorts as the precomposed one.
        commentaire(QStringLiteral("nfd"), u8("a/e\u0301"), 1, 0),
        commentaire(QStringLiteral("nfc"), u8("a/é"), 1, 1),
    }};
    EXPECT_EQ(ids(PanierRevue::trier(panier.commentaires)),
              (QStringList{"deux", "envoye", "tot", "m1", "m2", "nfd", "nfc", "z"}));
    EXPECT_EQ(ids(panier.aEnvoyer()), (QStringList{"deux", "tot", "m1", "m2", "nfd", "nfc", "z"}));
    EXPECT_EQ(panier.compteAEnvoyer(), 7);
    EXPECT_EQ(ids(panier.a(QStringLiteral("a/y"), 12, CoteLigne::ancienne)), (QStringList{"tot", "m2"}));
    EXPECT_EQ(ids(panier.a(QStringLiteral("a/y"), 3, CoteLigne::nouvelle)), QStringList{"envoye"});
    EXPECT_TRUE(panier.a(QStringLiteral("a/y"), 3, CoteLigne::ancienne).isEmpty());
}

TEST(PromptRevue, ThreeCommentsOnTwoFilesGiveTheEighteenLines)
{
    wxtest::EnFrancais fr;
    const QList<CommentaireRevue> lot{
        {.id = QStringLiteral("3"), .fichier = QStringLiteral("src/a.swift"), .ligne = 40,
         .cote = CoteLigne::ancienne, .citation = QStringLiteral("foo()"), .texte = QStringLiteral("Garder\nceci"),
         .pose = t0},
        {.id = QStringLiteral("2"), .fichier = QStringLiteral("src/a.swift"), .ligne = 12,
         .citation = QStringLiteral("let x = 1"), .texte = QStringLiteral("Pourquoi ?"), .pose = t0},
        {.id = QStringLiteral("1"), .fichier = QStringLiteral("README.md"), .ligne = 3,
         .citation = QStringLiteral("Installation"), .texte = QStringLiteral("Ajouter la commande de test."),
         .pose = t0},
    };
    const QStringList attendu{
        u8("Revue de code — 3 commentaires sur 2 fichiers."),
        u8("Reprends chaque point ci-dessous, dans l'ordre. Ne touche à rien d'autre. Si un point te paraît faux ou "
           "ambigu, dis-le au lieu de deviner."),
        QStringLiteral("## README.md"),
        QString(),
        QStringLiteral("- README.md:3"),
        QStringLiteral("  > Installation"),
        QStringLiteral("  Ajouter la commande de test."),
        QString(),
        QStringLiteral("## src/a.swift"),
        QString(),
        QStringLiteral("- src/a.swift:12"),
        QStringLiteral("  > let x = 1"),
        QStringLiteral("  Pourquoi ?"),
        QString(),
        u8("- src/a.swift:40 (ligne supprimée)"),
        QStringLiteral("  > foo()"),
        QStringLiteral("  Garder"),
        QStringLiteral("  ceci"),
    };
    EXPECT_EQ(PromptRevue::construire(lot), attendu.join(u'\n') + u'\n');
    EXPECT_EQ(PromptRevue::construire({}), QString());
}

TEST(PromptRevue, OneCommentWithoutQuotationAndWithAnEmptyLine)
{
    wxtest::EnFrancais fr;
    const CommentaireRevue c{.id = QStringLiteral("1"), .fichier = QStringLiteral("a.txt"), .ligne = 7,
                             .citation = {}, .texte = QStringLiteral("avant\n\naprès"), .pose = t0};
    EXPECT_EQ(PromptRevue::construire({c}),
              u8("Revue de code — 1 commentaire sur 1 fichier.\n"
                 "Reprends chaque point ci-dessous, dans l'ordre. Ne touche à rien d'autre. Si un point te paraît "
                 "faux ou ambigu, dis-le au lieu de deviner.\n"
                 "## a.txt\n\n- a.txt:7\n  avant\n  \n  après\n"));
    EXPECT_EQ(PromptRevue::libelleEnvoi(1, QStringLiteral("Ada")), u8("Envoyer 1 commentaire à Ada"));
    EXPECT_EQ(PromptRevue::libelleEnvoi(4, QStringLiteral("Ada")), u8("Envoyer 4 commentaires à Ada"));
}

TEST(NavigationRevue, StepsStopAtBothEndsAndStartFromTheFirst)
{
    const QStringList trois{QStringLiteral("/r/a"), QStringLiteral("/r/b"), QStringLiteral("/r/c")};
    const struct {
        std::optional<QString> de;
        QStringList dans;
        qsizetype pas;
        std::optional<QString> voisin;
    } cas[] = {
        {QStringLiteral("/r/a"), trois, 1, QStringLiteral("/r/b")},
        {QStringLiteral("/r/b"), trois, -1, QStringLiteral("/r/a")},
        {QStringLiteral("/r/c"), trois, 1, std::nullopt},
        {QStringLiteral("/r/a"), trois, -1, std::nullopt},
        {QStringLiteral("/ailleurs"), trois, -1, QStringLiteral("/r/a")},
        {std::nullopt, trois, 1, QStringLiteral("/r/a")},
        {std::nullopt, trois, -1, QStringLiteral("/r/a")},
        {QStringLiteral("/r/a"), {}, 1, std::nullopt},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.de.value_or(QStringLiteral("-")).toStdString() + " " + std::to_string(c.pas));
        EXPECT_EQ(NavigationRevue::voisin(c.de, c.dans, c.pas), c.voisin);
    }
}

} // namespace
