#include "kit/door/EndpointPorte.h"
#include "kit/door/PorteControle.h"
#include "kit/door/ReponsePorte.h"
#include "kit/json/EcrivainJSON.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

using J = PorteJSON;

TEST(PorteJSON, DecodesEachCaseByTheFormOfTheValue)
{
    const struct {
        const char *texte;
        PorteJSON attendu;
    } cas[] = {
        {"null", J::nul()},
        {"true", J::booleen(true)},
        {"3", J::entier(3)},
        {"3.0", J::reel(3.0)},
        {"3.25", J::reel(3.25)},
        {"\"3\"", J::texte("3")},
        {"99999999999999999999", J::reel(1e20)},
        {"-9223372036854775808", J::entier(std::numeric_limits<qint64>::min())},
        {"[null]", J::tableau({J::nul()})},
        {R"({"b":[1,{"c":false}],"a":"x"})",
         J::objet({{"a", J::texte("x")}, {"b", J::tableau({J::entier(1), J::objet({{"c", J::booleen(false)}})})}})},
    };
    for (const auto &c : cas) {
        const auto lu = PorteJSON::depuisJSON(c.texte);
        ASSERT_TRUE(lu.has_value()) << c.texte;
        EXPECT_EQ(*lu, c.attendu) << c.texte;
        // What is written reads back as the same value.
        EXPECT_EQ(PorteJSON::depuisJSON(lu->versJSON()), c.attendu) << c.texte;
    }
    EXPECT_NE(J::entier(1), J::reel(1.0));
    EXPECT_NE(J::booleen(true), J::entier(1));
    EXPECT_EQ(J::reel(3.0).versJSON(), QByteArray("3.0"));
    EXPECT_EQ(PorteJSON::depuisJSON("{\"a\":").error(), QStringLiteral("PorteJSON illisible"));
}

// Replies are written straight from their values: the same bytes as the kit's writer gives
// for their CBOR form, member order and number forms included.
TEST(PorteJSON, WritesTheBytesOfTheKitsWriter)
{
    const QString bmpHaut = QString(QChar(0xE000));
    const QString horsBmp = QString::fromUcs4(U"\U0001F680");
    const PorteJSON valeurs[] = {
        J::nul(),
        J::booleen(false),
        J::entier(std::numeric_limits<qint64>::min()),
        J::reel(3.0),
        J::reel(-0.0),
        J::reel(1e300),
        J::reel(0.1),
        J::reel(std::nan("")),
        J::reel(-INFINITY),
        J::texte(QStringLiteral("guillemet \" barre \\ / tab\t fin\n nul\x01 é")),
        J::texte(QString()),
        J::texte(QStringLiteral("plain ascii / slash \x7f end")),
        J::tableau({J::texte("travaille"), J::texte("Scène"), J::texte("")}),
        J::tableau({}),
        J::objet({}),
        // UTF-16 order puts the emoji's surrogates before U+E000; byte order puts it after.
        J::objet({{horsBmp, J::entier(1)}, {bmpHaut, J::entier(2)}, {"b", J::tableau({J::reel(2.5), J::nul()})},
                  {"a", J::objet({{"z", J::texte("x")}, {"", J::booleen(true)}})}, {"A", J::entier(0)}}),
        // Keys below U+D800, accented or not, keep one order either way.
        J::objet({{QStringLiteral("é"), J::entier(1)}, {"z", J::entier(2)}, {"en_attente", J::tableau({})},
                  {"e\"q", J::texte("y")}, {"ailleurs", J::objet({{"nom", J::texte("Merlin")}})}}),
    };
    for (const PorteJSON &v : valeurs) {
        const QByteArray attendu = EcrivainJSON::ecrire(v.versCbor()).value();
        EXPECT_EQ(v.versJSON(), attendu);
        for (const ReponsePorte &r : {ReponsePorte::succes(QStringLiteral("dit"), v),
                                      ReponsePorte{false, std::nullopt, v, QStringLiteral("non")}})
            EXPECT_EQ(r.versJSON(), EcrivainJSON::ecrire(QCborValue(r.versCbor())).value()) << attendu.constData();
    }
}

// A reply written straight to JSON stands for the value its bytes read back as: it is written
// as it stands, converts to that value's CBOR, and compares equal to it alone.
TEST(PorteJSON, AWrittenValueIsTheValueItsBytesReadAs)
{
    const PorteJSON arbre = J::objet(
        {{"agents", J::tableau({J::objet({{"nom", J::texte("Crécerelle")}})})}, {"n", J::entier(2)}});
    const QByteArray octets = arbre.versJSON();
    const PorteJSON ecrit = J::ecrit(octets);
    EXPECT_EQ(ecrit, arbre);
    EXPECT_EQ(arbre, ecrit);
    EXPECT_EQ(J::tableau({ecrit}), J::tableau({arbre}));
    EXPECT_NE(ecrit, J::objet({{"agents", J::tableau({})}, {"n", J::entier(2)}}));
    // 2 and 2.0 stay apart here too.
    EXPECT_NE(J::ecrit(R"({"n":2.0})"), J::objet({{"n", J::entier(2)}}));
    EXPECT_EQ(ecrit.versJSON(), octets);
    EXPECT_EQ(ecrit.versCbor(), arbre.versCbor());
    EXPECT_EQ(ReponsePorte::succes(QStringLiteral("dit"), ecrit).versJSON(),
              ReponsePorte::succes(QStringLiteral("dit"), arbre).versJSON());
    // Bytes that are not JSON equal no value, only themselves.
    EXPECT_NE(J::ecrit("{\"a\":"), J::nul());
    EXPECT_EQ(J::ecrit("{\"a\":"), J::ecrit("{\"a\":"));
}

TEST(ReponsePorte, ReadyMadeRepliesEncodeOnlyTheirMembers)
{
    EXPECT_EQ(ReponsePorte::echec(QStringLiteral("agent inconnu")).versJSON(),
              QByteArray(R"({"error":"agent inconnu","ok":false})"));
    EXPECT_EQ(ReponsePorte::pasCable().versJSON(), QByteArray(R"({"error":"pas encore câblé","ok":false})"));
    EXPECT_EQ(ReponsePorte::succes().versJSON(), QByteArray(R"({"ok":true})"));
    EXPECT_EQ(ReponsePorte::succes(QStringLiteral("C'est fait."), J::objet({{"url", J::texte("http://x/y")}})).versJSON(),
              QByteArray(R"({"data":{"url":"http://x/y"},"ok":true,"spoken_text":"C'est fait."})"));
    // Nothing forbids a refusal that also speaks.
    const ReponsePorte mixte{false, QStringLiteral("Non."), J::nul(), QStringLiteral("refusé")};
    EXPECT_EQ(ReponsePorte::depuisJSON(mixte.versJSON()).value().spoken_text, QStringLiteral("Non."));
}

TEST(ReponsePorte, DecodesAbsentAndNullMembersAsAbsent)
{
    const struct {
        const char *texte;
        ReponsePorte attendu;
    } cas[] = {
        {R"({"ok":true})", ReponsePorte::succes()},
        {R"({"ok":true,"data":null,"spoken_text":null,"error":null,"extra":3})", ReponsePorte::succes()},
        {R"({"ok":true,"data":[null]})", ReponsePorte::succes(std::nullopt, J::tableau({J::nul()}))},
        {R"({"ok":true,"data":3})", ReponsePorte::succes(std::nullopt, J::entier(3))},
        {R"({"ok":true,"data":3.25})", ReponsePorte::succes(std::nullopt, J::reel(3.25))},
        {R"({"ok":true,"data":"3"})", ReponsePorte::succes(std::nullopt, J::texte("3"))},
        {R"({"ok":true,"data":true,"spoken_text":"Oui."})", ReponsePorte::succes(QStringLiteral("Oui."), J::booleen(true))},
        {R"({"ok":false,"error":"non"})", ReponsePorte::echec(QStringLiteral("non"))},
    };
    for (const auto &c : cas) {
        const auto lu = ReponsePorte::depuisJSON(c.texte);
        ASSERT_TRUE(lu.has_value()) << c.texte;
        EXPECT_EQ(*lu, c.attendu) << c.texte;
    }
}

TEST(ReponsePorte, AMemberOfTheWrongTypeMakesTheReplyUnreadable)
{
    for (const char *texte : {"{}", R"({"ok":"true"})", R"({"ok":1})", R"({"ok":null})", R"({"ok":true,"spoken_text":3})",
                              R"({"ok":false,"error":{"m":"x"}})", R"([{"ok":true}])", "", "pas du JSON"})
        EXPECT_FALSE(ReponsePorte::depuisJSON(texte).has_value()) << texte;
}

TEST(EndpointPorte, EncodesAllFourMembersOnOneLine)
{
    const EndpointPorte endpoint{QStringLiteral("127.0.0.1"), 4242, 51234, QStringLiteral("jeton-abc")};
    EXPECT_EQ(endpoint.versJSON(), QByteArray(R"({"host":"127.0.0.1","pid":4242,"port":51234,"token":"jeton-abc"})"));
    EXPECT_EQ(EndpointPorte::depuisJSON(endpoint.versJSON()), endpoint);
}

class EndpointFichier : public ::testing::Test
{
protected:
    void SetUp() override { QDir(PorteControle::dossierSupport()).removeRecursively(); }
    void TearDown() override { QDir(PorteControle::dossierSupport()).removeRecursively(); }
};

TEST_F(EndpointFichier, SupportFolderIsHarluneUnderTheDataFolderAndNothingIsCreated)
{
    const QString attendu = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Harlune"));
    EXPECT_EQ(PorteControle::dossierSupport(), attendu);
    EXPECT_EQ(PorteControle::cheminEndpoint(), attendu + QStringLiteral("/porte-commande.json"));
    EXPECT_FALSE(QFileInfo::exists(attendu));
    EXPECT_EQ(PorteControle::lireEndpoint(), std::nullopt);
    ASSERT_TRUE(QDir().mkpath(attendu));
    EXPECT_EQ(PorteControle::dossierSupport(), attendu);
}

TEST_F(EndpointFichier, ReadsOnlyACompleteRecord)
{
    const struct {
        const char *fixture;
        bool lisible;
    } cas[] = {
        {"endpoint-membre-en-plus.json", true}, {"endpoint-port-texte.json", false},
        {"endpoint-port-reel.json", false},     {"endpoint-sans-pid.json", false},
        {"endpoint-vide.json", false},          {"endpoint-tronque.json", false},
    };
    ASSERT_TRUE(QDir().mkpath(PorteControle::dossierSupport()));
    for (const auto &c : cas) {
        SCOPED_TRACE(c.fixture);
        QFile::remove(PorteControle::cheminEndpoint());
        ASSERT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("door/") + QString::fromUtf8(c.fixture)),
                                PorteControle::cheminEndpoint()));
        const auto lu = PorteControle::lireEndpoint();
        if (c.lisible) {
            EXPECT_EQ(lu, (EndpointPorte{QStringLiteral("127.0.0.1"), 4242, 51234, QStringLiteral("jeton-abc")}));
        } else {
            EXPECT_EQ(lu, std::nullopt);
        }
    }
    // A folder in place of the file reads as nothing.
    QFile::remove(PorteControle::cheminEndpoint());
    ASSERT_TRUE(QDir().mkpath(PorteControle::cheminEndpoint()));
    EXPECT_EQ(PorteControle::lireEndpoint(), std::nullopt);
}

TEST_F(EndpointFichier, WriterReplacesTheFileOwnerOnly)
{
    const EndpointPorte premier{QStringLiteral("127.0.0.1"), 1, 2, QStringLiteral("a")};
    const EndpointPorte second{QStringLiteral("127.0.0.1"), 3, 4, QStringLiteral("b")};
    ASSERT_TRUE(PorteControle::ecrireEndpoint(premier).has_value());
    // An older file left readable by others is replaced by an owner-only one.
    QFile::setPermissions(PorteControle::cheminEndpoint(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    ASSERT_TRUE(PorteControle::ecrireEndpoint(second).has_value());
    EXPECT_EQ(PorteControle::lireEndpoint(), second);
    EXPECT_EQ(std::filesystem::status(PorteControle::cheminEndpoint().toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(QDir(PorteControle::dossierSupport()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("porte-commande.json")});

    QFile fichier(PorteControle::cheminEndpoint());
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_FALSE(fichier.readAll().contains('\n'));
}

} // namespace
