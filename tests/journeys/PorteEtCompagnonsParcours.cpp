#include "journeys/Parcours.h"

#include <QJsonArray>
#include <QJsonDocument>

// What harlunectl does to the cockpit, checked on the screen and in the door's own state: the
// windows it names close as their close button closes them.
namespace {

class PorteEtCompagnons : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({"claude"}); }

    QStringList nomsListes()
    {
        QStringList noms;
        for (const auto &[nom, tmux] : agents())
            noms << nom;
        return noms;
    }
};

TEST_F(PorteEtCompagnons, AConversationAndAHeadlessCardCloseThroughTheDoor)
{
    passerAccueil();
    etape(QStringLiteral("harlunectl ouvrir_chat: a conversation card on the canvas"));
    const QStringList avant = nomsListes();
    const auto ouverte = c().appel({QStringLiteral("ouvrir_chat")});
    ASSERT_EQ(ouverte.code, 0) << ouverte.texte.toStdString();
    QString nom;
    ASSERT_TRUE(attendreQue(
        [&] {
            for (const QString &n : nomsListes())
                if (!avant.contains(n))
                    nom = n;
            return !nom.isEmpty();
        },
        QStringLiteral("the conversation in the door's list")));
    photo(QStringLiteral("porte-conversation-ouverte"));

    etape(QStringLiteral("harlunectl fermer %1").arg(nom));
    const auto fermee = c().appel({QStringLiteral("fermer"), nom});
    EXPECT_EQ(fermee.code, 0) << fermee.texte.toStdString();
    EXPECT_EQ(fermee.texte.toStdString(), (QStringLiteral("J'ai fermé ") + nom + u'.').toStdString());
    EXPECT_TRUE(attendreQue([&] { return !nomsListes().contains(nom); },
                            QStringLiteral("the conversation gone from the door's list")));
    photo(QStringLiteral("porte-conversation-fermee"));

    etape(QStringLiteral("harlunectl pondre_agent: a headless card, then harlunectl fermer_tout"));
    const auto pondue = c().appel({QStringLiteral("pondre_agent"), QStringLiteral("--cli"), QStringLiteral("claude"),
                                   QStringLiteral("--prompt"), QStringLiteral("relis le README")});
    ASSERT_EQ(pondue.code, 0) << pondue.texte.toStdString();
    const auto statut = [&] {
        const auto r = c().appel({QStringLiteral("taches"), QStringLiteral("--json")});
        return QJsonDocument::fromJson(r.texte.toUtf8())
            .object()
            .value(QStringLiteral("data"))
            .toArray()
            .at(0)
            .toObject()
            .value(QStringLiteral("statut"))
            .toString();
    };
    // The fake agent answers a one-shot run with a failure: the card stays, showing it.
    ASSERT_TRUE(attendreQue([&] { return statut() == u"echec"; }, QStringLiteral("the headless run ended")));
    photo(QStringLiteral("porte-carte-headless"));
    const auto tout = c().appel({QStringLiteral("fermer_tout")});
    EXPECT_EQ(tout.code, 0) << tout.texte.toStdString();
    // A task whose card is gone waits in the ledger.
    EXPECT_TRUE(attendreQue([&] { return statut() == u"en_attente"; }, QStringLiteral("the headless card closed")));
    photo(QStringLiteral("porte-tout-ferme"));
}

} // namespace
