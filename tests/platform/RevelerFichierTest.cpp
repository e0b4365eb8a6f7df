#include "platform/RevelerFichier.h"
#include "platform/OuvreurFichiers.h"

#include "support/Attente.h"
#include "support/TestSupport.h"

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file manager on the bus: it keeps the items it was asked to show.
class GestionnaireFichiers : public QDBusVirtualObject {
public:
    QList<QDBusMessage> appels;
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connexion) override
    {
        if (message.interface() != QStringLiteral("org.freedesktop.FileManager1") ||
            message.member() != QStringLiteral("ShowItems"))
            return false;
        appels.append(message);
        connexion.send(message.createReply());
        return true;
    }
};

// A session bus of the test's own, with no service that starts on demand.
class RevelerFichierTest : public ::testing::Test {
protected:
    QTemporaryDir dossier;
    QProcess bus;
    QStringList ouverts;

    void SetUp() override
    {
        const QString programme = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (programme.isEmpty())
            GTEST_SKIP() << "dbus-daemon is installed by scripts/install-deps --tests";
        wxtest::ecrireFichier(dossier.filePath(QStringLiteral("bus.conf")),
                              "<busconfig><type>session</type><listen>unix:dir=" + dossier.path().toUtf8() +
                                  "</listen><policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                                  "<allow own=\"*\"/></policy></busconfig>");
        bus.start(programme, {QStringLiteral("--config-file=") + dossier.filePath(QStringLiteral("bus.conf")),
                              QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus.waitForStarted());
        ASSERT_TRUE(wxtest::attendre([&] { return bus.canReadLine(); }, 10000));
        adresse = QString::fromUtf8(bus.readLine()).trimmed();
        OuvreurFichiers::remplacer([this](const QString &chemin) {
            ouverts << chemin;
            return true;
        });
        journal = dossier.filePath(QStringLiteral("voix locale#1.jsonl"));
        wxtest::ecrireFichier(journal, "{}\n");
    }
    void TearDown() override
    {
        OuvreurFichiers::remplacer({});
        for (const QString &nom : connexions)
            QDBusConnection::disconnectFromBus(nom);
        if (bus.state() != QProcess::NotRunning) {
            bus.kill();
            bus.waitForFinished();
        }
    }

    QDBusConnection connecter(const QString &nom)
    {
        connexions << nom;
        return QDBusConnection::connectToBus(adresse, nom);
    }

    QString adresse;
    QString journal;
    QStringList connexions;
};

TEST_F(RevelerFichierTest, theFileManagerOnTheBusShowsTheFileSelected)
{
    QDBusConnection service = connecter(QStringLiteral("gestionnaire"));
    ASSERT_TRUE(service.isConnected());
    GestionnaireFichiers gestionnaire;
    ASSERT_TRUE(
        service.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &gestionnaire));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    RevelerFichier::reveler(journal, connecter(QStringLiteral("cockpit")));
    ASSERT_TRUE(wxtest::attendre([&] { return !gestionnaire.appels.isEmpty(); }));
    EXPECT_EQ(gestionnaire.appels.first().signature(), QStringLiteral("ass"));
    const QVariantList arguments = gestionnaire.appels.first().arguments();
    ASSERT_EQ(arguments.size(), 2);
    EXPECT_EQ(arguments[0].toStringList(),
              QStringList{QUrl::fromLocalFile(journal).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(arguments[0].toStringList().value(0).contains(QStringLiteral("voix%20locale%231.jsonl")));
    EXPECT_EQ(arguments[1].toString(), QString());
    EXPECT_TRUE(ouverts.isEmpty()) << ouverts.join(u' ').toStdString();
}

TEST_F(RevelerFichierTest, withoutAFileManagerTheFolderOpens)
{
    const QString leDossier = QDir(dossier.path()).absolutePath();
    const QList<std::tuple<const char *, QString, QDBusConnection>> cas = {
        {"no file manager on the bus", journal, connecter(QStringLiteral("seul"))},
        {"no bus at all", journal, QDBusConnection(QStringLiteral("jamais-connecte"))},
        {"the file not there yet", dossier.filePath(QStringLiteral("absent.jsonl")),
         connecter(QStringLiteral("autre"))},
    };
    for (const auto &[quoi, chemin, connexion] : cas) {
        ouverts.clear();
        RevelerFichier::reveler(chemin, connexion);
        EXPECT_TRUE(wxtest::attendre([&] { return !ouverts.isEmpty(); })) << quoi;
        EXPECT_EQ(ouverts, QStringList{leDossier}) << quoi;
    }
}

} // namespace
