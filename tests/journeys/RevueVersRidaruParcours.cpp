#include "journeys/Parcours.h"

#include "app/hermes/PasserelleHermes.h"
#include "support/ServeurSSH.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

// A user talks to Ridaru on the SSH host « banc » (the throw-away OpenSSH server on 127.0.0.1,
// a fake hermes on its PATH) while Ada works in a repository where she rewrote line 12 of
// src/main.cpp. Ridaru's chat card is one of the agents the Files window knows: the user
// comments on Ada's line 12 and sends the comment to Ridaru instead, whose card answers it.
namespace {

class RevueVersRidaru : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_serveur = std::make_unique<wxtest::ServeurSSH>();
        if (!s_serveur->pret())
            return;
        s_passerelle = std::make_unique<wxtest::PasserelleHermes>(s_serveur->home());
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            k.enregistrerLaVoix();
            k.env.insert(QStringLiteral("FAUX_AGENT_COLLAGE_ENTIER"), QStringLiteral("1"));
            const QJsonObject banc{
                {QStringLiteral("nom"), QStringLiteral("banc")},
                {QStringLiteral("destination"), s_serveur->alias()},
                {QStringLiteral("options"), QJsonArray::fromStringList(s_serveur->optionsClient())}};
            const QString dossier = k.maison + QStringLiteral("/.config/harlune");
            QDir().mkpath(dossier);
            wxtest::ecrireFichier(
                dossier + QStringLiteral("/hotes.json"),
                QJsonDocument(QJsonObject{{QStringLiteral("hotes"), QJsonArray{banc}}}).toJson());
            depotLigneDouzeChangee(k.maison + QStringLiteral("/chantier"));
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        if (s_passerelle)
            s_passerelle->arreter();
        s_passerelle.reset();
        s_serveur.reset();
    }
    void SetUp() override
    {
        if (!s_serveur || !s_serveur->pret())
            GTEST_SKIP() << (s_serveur ? s_serveur->erreur().toStdString() : std::string("no sshd"));
        Parcours::SetUp();
    }

    // The fake hermes on the host's PATH, its gateway stand-in switched on in its settings.
    static void installerHermes()
    {
        ASSERT_TRUE(s_serveur->installer(QStringLiteral("hermes"),
                                         wxtest::lireFichier(wxtest::fixture("ssh/hermes")),
                                         s_serveur->home() + QStringLiteral("/.local/bin")));
        QFile::remove(s_serveur->home() + QStringLiteral("/passerelle.py"));
        ASSERT_TRUE(QFile::copy(wxtest::PasserelleHermes::programme(),
                                s_serveur->home() + QStringLiteral("/passerelle.py")));
        const int port = s_passerelle->demarrer(
            {QStringLiteral("hermes"), QStringLiteral("gateway"), QStringLiteral("run")});
        ASSERT_GT(port, 0);
        QDir().mkpath(s_serveur->home() + QStringLiteral("/.hermes"));
        wxtest::ecrireFichier(s_serveur->home() + QStringLiteral("/.hermes/.env"),
                              "API_SERVER_ENABLED=true\nAPI_SERVER_KEY=cle-banc-7\nAPI_SERVER_PORT=" +
                                  QByteArray::number(port) + "\n");
        s_passerelle->scripter({{QStringLiteral("health"), QJsonArray{wxtest::statut(200)}}});
    }
    // Each call of the fake hermes, its arguments joined by spaces.
    static QStringList appels()
    {
        QStringList calls;
        for (const QString &l :
             QString::fromUtf8(wxtest::lireFichier(s_serveur->home() + QStringLiteral("/hermes-appels")))
                 .split(u'\n')) {
            if (l == u"--")
                calls.append(QString());
            else if (!calls.isEmpty())
                calls.last() += (calls.last().isEmpty() ? QString() : QStringLiteral(" ")) + l;
        }
        return calls;
    }
    static QString chantier() { return c().maison + QStringLiteral("/chantier"); }

    static inline std::unique_ptr<wxtest::ServeurSSH> s_serveur;
    static inline std::unique_ptr<wxtest::PasserelleHermes> s_passerelle;
};

TEST_F(RevueVersRidaru, ACommentOnAdasLineSentToRidaruIsAnsweredInItsCard)
{
    passerAccueil();
    installerHermes();
    ASSERT_TRUE(ouvrirAdaDans(chantier()));
    QImage revue;
    const QList<QRect> verts = revueDansFichiers(QStringLiteral("Ada"), QStringLiteral("main"),
                                                 QStringLiteral("RevueVersRidaru"), revue);
    ASSERT_FALSE(verts.isEmpty()) << "no review of main.cpp with its added line 12";
    ASSERT_TRUE(commenterAuPanier(revue, verts.first(), QStringLiteral("Pourquoi ce changement ?"),
                                  QStringLiteral("RevueVersRidaru")));

    etape(QStringLiteral("harlunectl ouvrir_chat --hote banc: Ridaru's card beside them"));
    const auto chat = c().appel({QStringLiteral("ouvrir_chat"), QStringLiteral("--hote"),
                                 QStringLiteral("banc"), QStringLiteral("--json")});
    ASSERT_EQ(chat.code, 0) << chat.texte.toStdString();
    const QString ridaru = chat.data().value(QStringLiteral("nom")).toString();
    ASSERT_FALSE(ridaru.isEmpty()) << chat.texte.toStdString();
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 750), QStringLiteral("the three windows at rest")));
    // The Files window focused first: a click inside it moves the windows around.
    for (const QRect &t :
         taches(photo(QStringLiteral("attente")), QRect(0, 40, 1440, 740), pastilleRevue, 15))
        if (t.height() >= 12 && t.height() <= 36 && t.width() > 200) {
            cliquer(t.left() - 40, t.center().y() - 40);
            break;
        }
    ASSERT_TRUE(
        attendreImmobile(QRect(0, 30, 1440, 750), QStringLiteral("the Files window focused, at rest")));
    const QImage trois = photo(QStringLiteral("RevueVersRidaru-trois"));

    etape(QStringLiteral("the menu beside the send pill: the review to %1").arg(ridaru));
    std::optional<QRect> pilule;
    // The widest teal capsule on screen: « Envoyer 1 commentaire à Ada ».
    for (const QRect &t : taches(trois, QRect(0, 40, 1440, 740), pastilleRevue, 15))
        if (t.height() >= 12 && t.height() <= 36 && (!pilule || t.width() > pilule->width()))
            pilule = t;
    ASSERT_TRUE(pilule) << "no send pill";
    const QPoint menu(pilule->right() + 16, pilule->center().y());
    cliquer(menu.x(), menu.y());
    ASSERT_TRUE(
        attendreDessin(trois, QRect(menu.x() - 240, menu.y(), 240, 40), QStringLiteral("the agents' menu")));
    attendreImmobile(QRect(menu.x() - 240, menu.y(), 240, 40), QStringLiteral("the menu at rest"));
    photo(QStringLiteral("RevueVersRidaru-menu"));
    // Two lines of text: its heading « Le panier entier », then its one row, Ridaru's card under
    // its thread's name; the menu stands left of the pointer at the screen's edge.
    const QList<QPair<int, int>> lignes =
        lignesEncrees(photo(QStringLiteral("attente")), QRect(menu.x() - 140, menu.y() + 4, 80, 66));
    ASSERT_GE(lignes.size(), 2) << "the menu's heading and Ridaru's row";
    cliquer(menu.x() - 80, (lignes[1].first + lignes[1].second) / 2);
    const QString envoyee = QStringLiteral("✓ Revue → fil neuf · 1 commentaire(s)");
    ASSERT_TRUE(attendreQue([&] { return c().historique().contains(envoyee); },
                            QStringLiteral("the review sent to Ridaru")))
        << c().historique().mid(0, 8).join(u'\n').toStdString();

    etape(QStringLiteral("Ridaru answers the review in its card"));
    ASSERT_TRUE(attendreQue(
        [&] {
            for (const QString &a : appels())
                if (a.startsWith(QStringLiteral("chat -Q")) &&
                    a.contains(QStringLiteral("Pourquoi ce changement ?")) &&
                    a.contains(QStringLiteral("src/main.cpp:12")))
                    return true;
            return false;
        },
        QStringLiteral("the review's prompt asked of hermes on banc"), 60000))
        << appels().join(u'\n').toStdString();
    ASSERT_TRUE(attendreQue(
        [&] {
            const auto r = c().appel({QStringLiteral("ouvrir_chat"), QStringLiteral("--hote"),
                                      QStringLiteral("banc"), QStringLiteral("--json")});
            return r.data().value(QStringLiteral("fil")).toString() == u"sid-neuf";
        },
        QStringLiteral("the card on the thread its answer opened"), 60000));
    attendreImmobile(QRect(0, 30, 1440, 750), QStringLiteral("the answer at rest"));
    photo(QStringLiteral("RevueVersRidaru-reponse"));
}

} // namespace
