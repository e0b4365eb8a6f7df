#include "journeys/Parcours.h"
#include "support/AutreCompte.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>

#include <sys/stat.h>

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
    const auto pondue =
        c().appel({QStringLiteral("pondre_agent"), QStringLiteral("--cli"), QStringLiteral("claude"),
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
    EXPECT_TRUE(
        attendreQue([&] { return statut() == u"en_attente"; }, QStringLiteral("the headless card closed")));
    photo(QStringLiteral("porte-tout-ferme"));
}

// Another user of the machine, a folder of the user's home open to all, and in it their link
// to the user's ~/Images: « capture --chemin ~/partage/d/photo.png » is refused and the
// user's own picture stays; a folder of the user's in the same shared folder still takes one.
TEST_F(PorteEtCompagnons, ACaptureThroughAnotherUsersFolderLinkIsRefused)
{
    QString pourquoi;
    auto compte = wxtest::AutreCompte::creer(&pourquoi);
    if (!compte)
        GTEST_SKIP() << pourquoi.toStdString();
    passerAccueil();
    const QString maison = c().maison, parent = QFileInfo(maison).path();
    // The other user may go through the home to the shared folder, as on a desktop.
    const auto modeDe = [](const QString &d) {
        struct stat s {};
        return ::stat(QFile::encodeName(d).constData(), &s) == 0 ? mode_t(s.st_mode & 07777) : mode_t(0700);
    };
    const mode_t avantParent = modeDe(parent), avantMaison = modeDe(maison);
    const auto remettre = qScopeGuard([&] {
        ::chmod(QFile::encodeName(maison).constData(), avantMaison);
        ::chmod(QFile::encodeName(parent).constData(), avantParent);
    });
    ASSERT_EQ(::chmod(QFile::encodeName(parent).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(maison).constData(), 0711), 0);
    const QString partage = maison + QStringLiteral("/partage"), images = maison + QStringLiteral("/Images");
    ASSERT_TRUE(QDir().mkpath(partage + QStringLiteral("/vrai")));
    ASSERT_TRUE(QDir().mkpath(images));
    ASSERT_EQ(::chmod(QFile::encodeName(partage).constData(), 0777), 0);
    const QByteArray photo = QByteArray("\x89PNG\r\n\x1a\n", 8) + "la photo de l'utilisateur";
    wxtest::ecrireFichier(images + QStringLiteral("/photo.png"), photo);

    etape(QStringLiteral(
        "the other user links ~/partage/d to ~/Images; capture --chemin ~/partage/d/photo.png"));
    ASSERT_TRUE(compte->lier(images, partage + QStringLiteral("/d")));
    const QString parLeLien = partage + QStringLiteral("/d/photo.png");
    const auto refusee = c().appel({QStringLiteral("capture"), QStringLiteral("--chemin"), parLeLien});
    EXPECT_NE(refusee.code, 0);
    EXPECT_EQ(refusee.texte.trimmed().toStdString(),
              (QStringLiteral("Chemin refusé : un dossier de ") + parLeLien +
               QStringLiteral(" est un lien. Nommez le dossier lui-même."))
                  .toStdString());
    EXPECT_EQ(wxtest::lireFichier(images + QStringLiteral("/photo.png")), photo)
        << "the user's picture stays";

    etape(QStringLiteral("capture --chemin ~/partage/vrai/ok.png: the user's own folder takes it"));
    const auto ecrite = c().appel(
        {QStringLiteral("capture"), QStringLiteral("--chemin"), partage + QStringLiteral("/vrai/ok.png")});
    EXPECT_EQ(ecrite.code, 0) << ecrite.texte.toStdString();
    EXPECT_TRUE(wxtest::lireFichier(partage + QStringLiteral("/vrai/ok.png")).startsWith("\x89PNG"));
}

} // namespace
