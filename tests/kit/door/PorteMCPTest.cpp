#include "kit/door/PorteMCP.h"
#include "kit/door/AideAnglaise.h"
#include "kit/door/CommandeControle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PorteMCP, LocalToolIsTheGuideExactly)
{
    const struct {
        const char *nom;
        bool local;
    } cas[] = {
        {"hrl_guide", true}, {"guide", true},   {"HRL_GUIDE", false}, {"hrl_Guide", false},
        {" guide", false},   {"guide ", false}, {"hrl_fini", false},  {"hrl_hrl_guide", false},
    };
    for (const auto &c : cas)
        EXPECT_EQ(PorteMCP::estLocal(QString::fromUtf8(c.nom)), c.local) << c.nom;
}

TEST(PorteMCP, VerbFromToolName)
{
    const struct {
        const char *nom;
        const char *verbe;
    } cas[] = {
        {"hrl_Ouvrir-Web", "ouvrir_web"}, {"Ouvrir-Web", "ouvrir_web"},   {"hrl_fini", "fini"},
        {"hrl_close_all", "fermer_tout"}, {"hrl_ pipe-done \n", "fini"}, {"hrl_hrl_fini", "hrl_fini"},
        {" hrl_fini", "hrl_fini"},        {"HRL_fini", "hrl_fini"},       {"hrl_danse", "danse"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(PorteMCP::verbe(QString::fromUtf8(c.nom)), QString::fromUtf8(c.verbe)) << c.nom;
}

TEST(PorteMCP, CallBodyTakesTheVerbFromTheToolAndFillsTheAgent)
{
    const struct {
        const char *outil;
        QJsonObject arguments;
        const char *nodeId;
        QJsonObject attendu;
    } cas[] = {
        {"hrl_fini", {{"action", "etat"}}, "  t-42 \n", {{"action", "fini"}, {"agent", "t-42"}}},
        {"hrl_fini", {{"agent", "Merlin "}}, "t-42", {{"action", "fini"}, {"agent", "Merlin "}}},
        {"hrl_fini", {{"agent", "   "}}, "t-42", {{"action", "fini"}, {"agent", "t-42"}}},
        {"hrl_bloque", {{"raison", "r"}, {"agent", 3}}, "t-42", {{"action", "bloque"}, {"raison", "r"}, {"agent", "t-42"}}},
        {"hrl_pipe_blocked", {}, "t-42", {{"action", "bloque"}, {"agent", "t-42"}}},
        {"hrl_dicter", {{"texte", "x"}}, "t-42", {{"action", "dicter"}, {"texte", "x"}}},
        {"hrl_fini", {}, "  ", {{"action", "fini"}}},
        {"hrl_fini", {}, "", {{"action", "fini"}}},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(PorteMCP::corpsAppel(QString::fromUtf8(c.outil), c.arguments, QString::fromUtf8(c.nodeId)), c.attendu)
            << c.outil << " [" << c.nodeId << "]";
    }
    EXPECT_EQ(PorteMCP::corpsAppel(QStringLiteral("hrl_Lire"), {{"action", "fini"}, {"agent", "M"}}),
              (QJsonObject{{"action", "lire"}, {"agent", "M"}}));
}

TEST(PorteMCP, MessagesAreWrittenAsSortedLines)
{
    EXPECT_EQ(PorteMCP::ligne(PorteMCP::reponseInitialize(1)),
              QByteArray(R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"tools":{}},)"
                         R"("protocolVersion":"2024-11-05","serverInfo":{"name":"harlune-mcp","version":"1.0.0"}}})"));
    EXPECT_EQ(PorteMCP::ligne(PorteMCP::erreur(QJsonValue(), -32601, QStringLiteral("Méthode inconnue"))),
              QByteArray(R"({"error":{"code":-32601,"message":"Méthode inconnue"},"id":null,"jsonrpc":"2.0"})"));
    EXPECT_EQ(PorteMCP::ligne(PorteMCP::resultat(QJsonValue::Null, {{"url", "http://127.0.0.1:8/a/b"}})),
              QByteArray(R"({"id":null,"jsonrpc":"2.0","result":{"url":"http://127.0.0.1:8/a/b"}})"));
    EXPECT_EQ(PorteMCP::ligne(PorteMCP::resultat(QStringLiteral("req-7"), PorteMCP::contenuAppel(R"({"ok":true})", true))),
              QByteArray(R"({"id":"req-7","jsonrpc":"2.0","result":{"content":[{"text":"{\"ok\":true}","type":"text"}],)"
                         R"("isError":false}})"));
    EXPECT_EQ(PorteMCP::contenuAppel(QStringLiteral("pas du JSON"), false).value("isError"), QJsonValue(true));
    EXPECT_EQ(PorteMCP::ligne({{"x", std::nan("")}}), QByteArray("{}"));
    EXPECT_EQ(PorteMCP::ligne(PorteMCP::requete(2, QStringLiteral("tools/list"), {})),
              QByteArray(R"({"id":2,"jsonrpc":"2.0","method":"tools/list","params":{}})"));
    EXPECT_EQ(PorteMCP::ligne(PorteMCP::notification(QStringLiteral("notifications/initialized"), {})),
              QByteArray(R"({"jsonrpc":"2.0","method":"notifications/initialized","params":{}})"));

    // With the id's own bytes, whatever an error message or a result holds.
    EXPECT_EQ(PorteMCP::ligne(PorteMCP::erreur(1, -32601, QStringLiteral(R"(Méthode inconnue : "jsonrpc":)")),
                              "18446744073709551617"),
              QByteArray(R"({"error":{"code":-32601,"message":"Méthode inconnue : \"jsonrpc\":"},)"
                         R"("id":18446744073709551617,"jsonrpc":"2.0"})"));
    EXPECT_EQ(PorteMCP::ligne(PorteMCP::resultat(1, {{"texte", R"("jsonrpc":"2.0")"}}), R"("\u00e9")"),
              QByteArray(R"({"id":"\u00e9","jsonrpc":"2.0","result":{"texte":"\"jsonrpc\":\"2.0\""}})"));
}

TEST(PorteMCP, ToolListIsTheGuideThenEveryVerb)
{
    const QJsonArray outils = PorteMCP::reponseListe(3).value("result").toObject().value("tools").toArray();
    ASSERT_EQ(outils.size(), CommandeControle::outilsPorte().size() + 1);
    EXPECT_EQ(PorteMCP::ligne(outils.at(0).toObject()),
              QByteArray(R"({"description":")") + PorteMCP::outilGuide().description.toUtf8()
                  + R"(","inputSchema":{"properties":{},"required":[],"type":"object"},"name":"hrl_guide"})");
    for (qsizetype i = 0; i < CommandeControle::outilsPorte().size(); ++i) {
        EXPECT_EQ(outils.at(i + 1).toObject().value("name").toString(),
                  QStringLiteral("hrl_") + CommandeControle::outilsPorte().at(i).nom);
    }
    const QJsonObject dicter = outils.at(4).toObject();
    EXPECT_EQ(dicter.value("name").toString(), QStringLiteral("hrl_dicter"));
    const QJsonObject schema = dicter.value("inputSchema").toObject();
    EXPECT_EQ(schema.value("required").toArray(), QJsonArray{"texte"});
    EXPECT_EQ(schema.value("properties").toObject().value("valider").toObject(),
              (QJsonObject{{"type", "boolean"}, {"description", "false pour poser sans envoyer. Défaut true."}}));
    EXPECT_EQ(schema.value("properties").toObject().keys(), (QStringList{"agent", "texte", "valider"}));
}

// The English listing is the French one word for word in its names and schemas; every text a
// user reads in it is the English row's, so a verb or a parameter added in French alone shows.
TEST(PorteMCP, TheEnglishListingTranslatesEveryDescriptionAndKeepsTheSchemas)
{
    const QJsonArray francais = PorteMCP::outilsExposes(false);
    const QJsonArray anglais = PorteMCP::outilsExposes(true);
    ASSERT_EQ(anglais.size(), francais.size());
    for (qsizetype i = 0; i < francais.size(); ++i) {
        const QJsonObject fr = francais.at(i).toObject();
        const QJsonObject en = anglais.at(i).toObject();
        const std::string nom = fr.value("name").toString().toStdString();
        EXPECT_EQ(en.value("name"), fr.value("name")) << nom;
        const QJsonObject schemaFr = fr.value("inputSchema").toObject();
        const QJsonObject schemaEn = en.value("inputSchema").toObject();
        EXPECT_EQ(schemaEn.value("required"), schemaFr.value("required")) << nom;
        EXPECT_EQ(schemaEn.value("properties").toObject().keys(),
                  schemaFr.value("properties").toObject().keys())
            << nom;
        const auto francaisReste = [&](const QString &texteEn, const QString &texteFr, const QString &ou) {
            EXPECT_NE(texteEn, texteFr) << nom << " " << ou.toStdString();
            EXPECT_FALSE(texteEn.contains(QChar(0x00AB)) || texteEn.contains(QStringLiteral(" : ")))
                << nom << " " << texteEn.toStdString();
        };
        francaisReste(en.value("description").toString(), fr.value("description").toString(),
                      QStringLiteral("description"));
        const QJsonObject proprietesFr = schemaFr.value("properties").toObject();
        const QJsonObject proprietesEn = schemaEn.value("properties").toObject();
        for (const QString &p : proprietesFr.keys())
            francaisReste(proprietesEn.value(p).toObject().value("description").toString(),
                          proprietesFr.value(p).toObject().value("description").toString(), p);
    }
    // The verb's short line is the first sentence of its English description.
    for (const OutilVoix &o : CommandeControle::outilsPorte())
        EXPECT_TRUE(AideAnglaise::outil(o).description.startsWith(*AideAnglaise::resume(o.nom) + u'.'))
            << o.nom.toStdString();
}

} // namespace
