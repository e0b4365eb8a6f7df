#include "hermes/AbonnementNtfyVivant.h"

#include "support/HorlogeSimulee.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Ecoute = AbonnementNtfyVivant;
const QString topic = QStringLiteral("wx-oreille-0123456789abcdef");

QString message(const char *id, const char *texte, const QString &sur = topic)
{
    return QStringLiteral(R"(data: {"event":"message","topic":"%1","id":"%2","time":1700000000,"message":"%3"})")
        .arg(sur, id, texte);
}
const QString vivant = QStringLiteral(R"(data: {"event":"keepalive","topic":"%1"})").arg(topic);

class OreilleHermes : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripter({});
        serveur.start("python3", {wxtest::fixture("hermes/ntfy.py"), dossier.filePath("script.json"),
                                  dossier.filePath("log")});
        ASSERT_TRUE(serveur.waitForReadyRead(10000));
        port = serveur.readLine().trimmed().toInt();
    }
    void TearDown() override
    {
        ecoute.arreter();
        serveur.kill();
        serveur.waitForFinished(5000);
    }

    void scripter(const QList<QJsonObject> &passes)
    {
        QJsonArray a;
        for (const QJsonObject &p : passes)
            a.append(p);
        QSaveFile f(dossier.filePath("script.json"));
        f.open(QIODevice::WriteOnly);
        f.write(QJsonDocument(a).toJson());
        f.commit();
    }
    static QJsonObject passe(const QStringList &lignes, int statut = 200, bool garde = false)
    {
        return {{"status", statut}, {"lines", QJsonArray::fromStringList(lignes)}, {"hold", garde}};
    }
    QStringList requetes() const
    {
        QFile f(dossier.filePath("log"));
        QStringList r;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &l : f.readAll().split('\n'))
                if (!l.isEmpty())
                    r << QJsonDocument::fromJson(l).object().value("path").toString();
        return r;
    }
    bool attendreRequetes(int n) const
    {
        return QTest::qWaitFor([&] { return requetes().size() >= n; }, 10000);
    }
    bool attendreEtat(const Ecoute::Etat &e) const
    {
        return QTest::qWaitFor([&] { return ecoute.etat() == e; }, 10000);
    }
    void demarrer(std::function<bool(const MessageNtfy &)> prendre = {})
    {
        ecoute.demarrer(
            ReglageNtfy{QStringLiteral("http://127.0.0.1:%1/").arg(port), topic, " jeton "}, false, false,
            [this](const QString &p) { renoncements << p; },
            [this, prendre](const MessageNtfy &m) {
                const bool pris = prendre ? prendre(m) : true;
                if (pris)
                    recus << m.id + u'=' + m.texte;
                return pris;
            });
    }

    QTemporaryDir dossier;
    QProcess serveur;
    int port = 0;
    wxtest::HorlogeSimulee horloge;
    Ecoute ecoute{horloge};
    QStringList recus;
    QStringList renoncements;
};

} // namespace

TEST_F(OreilleHermes, AMessageIsDeliveredOnceAcrossAReconnectionThatCatchesUp)
{
    scripter({passe({R"(data: {"event":"open","topic":")" + topic + "\"}", message("m1", "un"), "data: pas du json",
                     message("x9", "autre topic", "ailleurs-0123456789abcdef")}),
              passe({message("m1", "un"), message("m2", "deux")}, 200, true)});
    demarrer();
    ASSERT_TRUE(attendreEtat(Ecoute::Attente{2}));
    horloge.avancer(std::chrono::seconds(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recus.size() == 2; }, 10000));
    EXPECT_EQ(recus, (QStringList{"m1=un", "m2=deux"}));
    const QStringList r = requetes();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r.at(0), "/" + topic + "/sse");
    EXPECT_EQ(r.at(1), "/" + topic + "/sse?since=2s");
    EXPECT_EQ(ecoute.etat(), Ecoute::Etat(Ecoute::Ecoute{}));
}

TEST_F(OreilleHermes, AMessageNoCardCouldTakeComesBackWithTheNextCatchUp)
{
    scripter({passe({message("m1", "un")}), passe({message("m1", "un")}, 200, true)});
    bool carteOuverte = false;
    demarrer([&](const MessageNtfy &) { return std::exchange(carteOuverte, true); });
    ASSERT_TRUE(attendreEtat(Ecoute::Attente{2}));
    EXPECT_TRUE(recus.isEmpty());
    horloge.avancer(std::chrono::seconds(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recus.size() == 1; }, 10000));
    EXPECT_EQ(recus, QStringList{"m1=un"});
}

TEST_F(OreilleHermes, RefusalsGiveUpAndEverythingElseWaitsItsTurn)
{
    // 401: the ear stops for good and says why.
    scripter({passe({}, 401)});
    demarrer();
    ASSERT_TRUE(attendreEtat(Ecoute::Renonce{
        QString::fromUtf8("L'oreille d'Ridaru se tait : le serveur refuse l'accès à ce canal.")}));
    EXPECT_EQ(renoncements.size(), 1);
    ecoute.arreter();

    // 400: once more at once, bare; a second 400 gives up.
    QFile::remove(dossier.filePath("log"));
    serveur.kill();
    serveur.waitForFinished();
    SetUp();
    scripter({passe({}, 400), passe({}, 400)});
    demarrer();
    ASSERT_TRUE(attendreEtat(
        Ecoute::Renonce{QString::fromUtf8("L'oreille d'Ridaru se tait : le serveur refuse la demande.")}));
    EXPECT_EQ(requetes(), (QStringList{"/" + topic + "/sse", "/" + topic + "/sse"}));
}

TEST_F(OreilleHermes, BackOffGrowsAndASignOfLifeResetsIt)
{
    scripter({passe({}, 429), passe({}, 500), passe({}, 503), passe({vivant}), passe({}, 200, true)});
    demarrer();
    ASSERT_TRUE(attendreEtat(Ecoute::Attente{60}));
    horloge.avancer(std::chrono::seconds(59));
    EXPECT_EQ(ecoute.etat(), Ecoute::Etat(Ecoute::Attente{60}));
    EXPECT_EQ(requetes().size(), 1);
    horloge.avancer(std::chrono::seconds(1));
    ASSERT_TRUE(attendreEtat(Ecoute::Attente{4}));
    horloge.avancer(std::chrono::seconds(4));
    ASSERT_TRUE(attendreEtat(Ecoute::Attente{8}));
    horloge.avancer(std::chrono::seconds(8));
    // The keep-alive of the fourth connection brings the delay back to 2 s.
    ASSERT_TRUE(attendreEtat(Ecoute::Attente{2}));
    horloge.avancer(std::chrono::seconds(2));
    ASSERT_TRUE(attendreRequetes(5));
    EXPECT_TRUE(requetes().at(4).endsWith("?since=2s"));

    // Stopped during a pause: the loop ends there, whatever the clock does next.
    ASSERT_TRUE(attendreEtat(Ecoute::Ecoute{}));
    scripter({});
    ecoute.arreter();
    EXPECT_EQ(ecoute.etat(), Ecoute::Etat(Ecoute::Eteint{}));
    horloge.avancer(std::chrono::minutes(5));
    QCoreApplication::processEvents();
    EXPECT_EQ(ecoute.etat(), Ecoute::Etat(Ecoute::Eteint{}));
    EXPECT_EQ(requetes().size(), 5);
}

TEST(RoutageCarteChat, ANamedHostTakesItsLatestCardAndNoNameTheLatestOfAll)
{
    using namespace RoutageCarteChat;
    const QList<Carte> cartes{{"c1", QString("banc")}, {"c2", QString("atelier")}, {"c3", QString("banc")},
                              {"c4", std::nullopt}};
    struct Cas {
        QList<Carte> cartes;
        std::optional<QString> hote;
        Decision attendu;
    };
    const Cas cas[] = {
        {cartes, QString(" banc\t"), Existante{"c3"}},
        {cartes, QString("atelier"), Existante{"c2"}},
        {cartes, QString("loin"), Nouvelle{QString("loin")}},
        {cartes, std::nullopt, Existante{"c4"}},
        {cartes, QString("  "), Existante{"c4"}},
        {{}, std::nullopt, Nouvelle{QString("presenti")}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(choisir(c.cartes, c.hote, QString("presenti")), c.attendu) << c.hote.value_or("∅").toStdString();
}
