#include "kit/companions/EtatAgent.h"
#include "kit/companions/PlateauMac.h"
#include "kit/door/CommandeControle.h"
#include "kit/voice/ContratVoix.h"
#include "kit/voice/RealtimeRequest.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using ComptesRendusVoix::EtatAgent;

QStringList noms(const QList<OutilVoix> &outils)
{
    QStringList n;
    for (const OutilVoix &o : outils)
        n << o.nom;
    return n;
}

const QStringList dixOutils = {"dicter", "demander_hermes", "regarder_agent", "touche", "lire",
                               "etat",   "ouvrir_ici",      "rebrancher",     "detacher", "confirm"};

TEST(ContratRavinel, WithoutSessionsOrMacTheContractIsThePhonesAlone)
{
    const ContratVoix c = ContratVoix::ravinel({}, std::nullopt);
    EXPECT_EQ(noms(c.outils), dixOutils);
    EXPECT_TRUE(c.instructions.startsWith("Tu ES la voix de Ravinel — ")) << c.instructions.toStdString();
    EXPECT_FALSE(c.instructions.contains("LE RAVINEL, MAINTENANT"));
    EXPECT_FALSE(c.instructions.contains("LE MAC EST À PORTÉE"));
    // The generic naming sentence, then the closing rule, end the text.
    const QString generique = RealtimeRequest::phraseDeNommage({});
    const qsizetype ou = c.instructions.indexOf(generique);
    ASSERT_GE(ou, 0);
    EXPECT_TRUE(c.instructions.mid(ou + generique.size()).startsWith(" Quand l'opérateur ne nomme personne"));
    EXPECT_TRUE(c.instructions.endsWith("puis dis seulement le résultat."));
    // No tone, no microphone rule: the phone's contract is the same whatever the cockpit's settings.
    EXPECT_EQ(c, ContratVoix::ravinel({{"  ", "travaille"}}, std::nullopt));
}

TEST(ContratRavinel, TellsThePhonesSessionsByName)
{
    struct Cas {
        QList<EtatAgent> sessions;
        QString recit;
    };
    const Cas cas[] = {
        {{{"Merlin", ""}, {"Milan", "travaille"}}, "LE RAVINEL, MAINTENANT : Merlin, Milan (travaille)."},
        {{{" \t", "attend"}, {"Merlin", "attend"}}, "LE RAVINEL, MAINTENANT : Merlin (attend)."},
        {{{"   ", "x"}}, ""},
        {{}, ""},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(ContratVoix::recitRavinel(c.sessions), c.recit);
        const QString instructions = ContratVoix::instructionsRavinel(c.sessions, std::nullopt);
        if (!c.recit.isEmpty()) {
            EXPECT_TRUE(instructions.contains("en UNE phrase courte. " + c.recit + " Tu ne fais JAMAIS"));
        }
    }
    const QString deux = ContratVoix::instructionsRavinel({{" ", ""}, {"Merlin", ""}}, std::nullopt);
    EXPECT_TRUE(deux.contains(RealtimeRequest::phraseDeNommage({"Merlin"})));
    EXPECT_TRUE(deux.contains("Les agents ouverts s'appellent Merlin. "));
}

TEST(ContratRavinel, WithTheMacInReachItsFourDoorVerbsJoin)
{
    PlateauMac porte;
    porte.scene = "Atelier";
    porte.agents = {{"Harfang", "travaille"}};
    const ContratVoix c = ContratVoix::ravinel({{"Merlin", ""}}, porte);
    ASSERT_EQ(c.outils.size(), 14);
    EXPECT_EQ(noms(c.outils.mid(0, 10)), dixOutils);
    EXPECT_EQ(noms(c.outils.mid(10)), (QStringList{"aller_scene", "ouvrir_web", "ouvrir_agent", "focus"}));
    for (const OutilVoix &outil : c.outils.mid(10)) {
        const auto &porteOutils = CommandeControle::outilsPorte();
        const auto original = std::find_if(porteOutils.cbegin(), porteOutils.cend(),
                                           [&](const OutilVoix &o) { return o.nom == outil.nom; });
        ASSERT_NE(original, porteOutils.cend());
        EXPECT_EQ(outil.parametres, original->parametres) << outil.nom.toStdString();
        EXPECT_EQ(outil.description, "SUR L'ÉCRAN DU MAC, pas au ravinel. " + original->description);
    }
    EXPECT_TRUE(c.instructions.contains("LE MAC EST À PORTÉE. Harlune est ouvert sur la machine de l'opérateur et tu "
                                        "peux agir sur SON écran. " +
                                        porte.recit() + " aller_scene, ouvrir_web"));
    // The phone's board comes before the Mac's.
    EXPECT_LT(c.instructions.indexOf("LE RAVINEL, MAINTENANT : Merlin."), c.instructions.indexOf("LE MAC EST"));
}

TEST(ContratRavinel, ToolsAreDeclaredAsTheProviderExpects)
{
    const QJsonArray outils = ContratVoix::ravinel({}, std::nullopt).outilsJSON();
    ASSERT_EQ(outils.size(), 10);
    struct Attendu {
        int rang;
        QStringList requis;
        QStringList proprietes;
    };
    for (const Attendu &a : {Attendu{0, {"texte"}, {"agent", "texte", "valider"}}, {5, {}, {}},
                             {6, {"agent"}, {"agent", "consigne", "machine"}}, {9, {"verdict"}, {"verdict"}}}) {
        const QJsonObject outil = outils[a.rang].toObject();
        EXPECT_EQ(outil["type"].toString(), "function");
        const QJsonObject params = outil["parameters"].toObject();
        QStringList requis;
        for (const auto &r : params["required"].toArray())
            requis << r.toString();
        EXPECT_EQ(requis, a.requis) << a.rang;
        EXPECT_EQ(params["properties"].toObject().keys(), a.proprietes) << a.rang;
    }
    const QJsonObject verdict = outils[9].toObject()["parameters"].toObject()["properties"].toObject()["verdict"].toObject();
    EXPECT_EQ(verdict["type"].toString(), "boolean");
    const QJsonObject valider = outils[0].toObject()["parameters"].toObject()["properties"].toObject()["valider"].toObject();
    EXPECT_EQ(valider["type"].toString(), "boolean");
}

} // namespace
