// The conversation with a stand-in agent speaking the Agent Client Protocol, run as a child
// (tests/fixtures/transcripts/faux-acp.py), and the engine's reading of its wire.
#include "transcripts/ConversationACP.h"

#include "kit/ssh/CommandeSSH.h"
#include "shell/AppLanguage.h"

#include "support/Attente.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

namespace B = BlocACP;
using namespace EvenementACP;

QByteArray maj(const QByteArray &update)
{
    return R"({"jsonrpc":"2.0","method":"session/update","params":{"sessionId":"s","update":)" + update +
           "}}";
}

TEST(LecteurACP, UpdatesToEvents)
{
    struct Cas {
        const char *nom;
        QByteArray message;
        std::optional<Evenement> attendu;
    };
    const QList<Cas> cas{
        {"answer text",
         maj(R"({"sessionUpdate":"agent_message_chunk","content":{"type":"text","text":"Bon"}})"),
         Texte{"Bon"}},
        {"no text: empty", maj(R"({"sessionUpdate":"agent_message_chunk","content":{"type":"image"}})"),
         Texte{""}},
        {"thought", maj(R"({"sessionUpdate":"agent_thought_chunk","content":{"text":"hm"}})"), Pensee{"hm"}},
        {"bare tool call", maj(R"({"sessionUpdate":"tool_call"})"), Outil{"", "other", "", "pending", {}}},
        {"an empty first path gives none",
         maj(R"({"sessionUpdate":"tool_call","toolCallId":"t","locations":[{"path":""},{"path":"/b"}]})"),
         Outil{"t", "other", "", "pending", {}}},
        {"update without status", maj(R"({"sessionUpdate":"tool_call_update","toolCallId":"t"})"),
         MajOutil{"t", "", {}}},
        {"usage without size", maj(R"({"sessionUpdate":"usage_update","used":5})"), Usage{5, 0}},
        {"another kind", maj(R"({"sessionUpdate":"plan"})"), Inconnu{"plan"}},
        {"another method", R"({"method":"session/cancel","params":{"update":{"sessionUpdate":"x"}}})",
         std::nullopt},
        {"broken", "{\"method\":", std::nullopt},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(LecteurACP::lire(c.message), c.attendu);
    }
}

TEST(MoteurACP, LinesCutAndIdsCounted)
{
    MoteurACP moteur;
    QList<QJsonObject> recus;
    moteur.surObjet = [&](const QJsonObject &o) { recus.push_back(o); };
    moteur.absorber("{\"a\":1}\n{\"b\":");
    moteur.absorber("2");
    moteur.absorber("}\n\n[1]\n42\n{casse\n{}\n");
    EXPECT_EQ(recus, (QList<QJsonObject>{{{"a", 1}}, {{"b", 2}}, {}}));
    EXPECT_EQ(moteur.requete("x", {}), 1) << "nothing runs: lost, yet numbered";
    moteur.reponse(9, {});
    EXPECT_EQ(moteur.requete("y", {}), 2);
}

// A line longer than the bound is passed over up to its line feed, whether it comes in one read
// or in many, and the lines after it are read as usual.
TEST(MoteurACP, ALineTooLongIsNotHeld)
{
    const QByteArray longue = "{\"x\":\"" + QByteArray(100, 'a') + "\"}";
    const QByteArray juste = "{\"y\":\"" + QByteArray(64 - 8, 'b') + "\"}";
    ASSERT_EQ(juste.size(), 64);
    struct Cas {
        const char *nom;
        QList<QByteArray> lectures;
        QList<QJsonObject> attendus;
    };
    const QList<Cas> cas{
        {"in one read", {longue + "\n{\"a\":1}\n"}, {{{"a", 1}}}},
        {"in pieces",
         {longue.left(70), longue.mid(70, 20), longue.mid(90) + "\n{\"a\":", "1}\n"},
         {{{"a", 1}}}},
        {"at the bound", {juste.left(30), juste.mid(30) + "\n"}, {{{"y", QString(56, 'b')}}}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        DecoupeACP decoupe(64);
        QList<QJsonObject> recus;
        for (const QByteArray &lecture : c.lectures) {
            decoupe.couper(lecture, [&](QJsonObject &&o, qsizetype) { recus.push_back(o); });
            EXPECT_LE(decoupe.retenue(), 64);
        }
        EXPECT_EQ(recus, c.attendus);
    }
}

TEST(MoteurACP, FindingTheToolAndItsFolder)
{
    QTemporaryDir maison;
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", maison.path().toUtf8());
    QFile pasExecutable(maison.filePath("outil"));
    pasExecutable.open(QIODevice::WriteOnly);
    qputenv("SPIKE_ACP_BIN", pasExecutable.fileName().toUtf8());
    const auto trouve = MoteurACP::binaire();
    EXPECT_TRUE(!trouve || *trouve != pasExecutable.fileName()) << "not executable: the usual folders next";
    qputenv("SPIKE_ACP_CWD", "/nulle/part");
    EXPECT_EQ(MoteurACP::chantier(), maison.path());
    QDir().mkpath(maison.filePath("brelvo"));
    EXPECT_EQ(MoteurACP::chantier(), maison.filePath("brelvo"));
    qunsetenv("SPIKE_ACP_BIN");
    qunsetenv("SPIKE_ACP_CWD");
    qputenv("HOME", home);
}

TEST(ConversationACP, FoldingEvents)
{
    ConversationACP c;
    const OutilACP t1{"t1", "read", "Lire", "pending", {}};
    for (const Evenement &e : QList<Evenement>{
             Pensee{"A"}, Outil{"t1", "read", "Lire", "pending", {}}, Pensee{"B"}, Texte{"Bon"},
             Texte{"jour"}, Outil{"t1", "edit", "Écrire", "pending", {}}, MajOutil{"t1", "completed", {}},
             MajOutil{"t1", "", "/w/a"}, MajOutil{"zz", "failed", {}}, Usage{12000, 200000}, Inconnu{"plan"}})
        c.absorber(e);
    EXPECT_EQ(c.blocs(),
              (QList<B::Bloc>{B::Raisonnement{1, "AB", {t1}}, B::Prose{2, "Bonjour"},
                              B::Raisonnement{3, "", {{"t1", "edit", "Écrire", "completed", "/w/a"}}}}));
    EXPECT_EQ(c.jetons(), 12000);
    EXPECT_EQ(c.taille(), 200000);
}

// An answer or a thought that streams on past what the conversation keeps: its newest lines
// stay, after a "[…]" line, and a quarter of the bound goes at once, so it is not cut again at
// each piece.
TEST(ConversationACP, AnAnswerPastTheBoundKeepsItsNewestLines)
{
    const qsizetype max = ConversationJournal::caracteresMax;
    const QString ligne = QString(99, u'm') + u'\n';
    // A thousand lines a piece, as a batch of the agent's output joins them.
    const QString morceau = ligne.repeated(1000);
    for (const bool pensee : {false, true}) {
        SCOPED_TRACE(pensee ? "thought" : "answer");
        ConversationACP c;
        const auto texte = [&] {
            const B::Bloc &b = c.blocs().last();
            return pensee ? std::get<B::Raisonnement>(b).pensee : std::get<B::Prose>(b).texte;
        };
        const auto dire = [&](const QString &t) {
            c.absorber(pensee ? Evenement{Pensee{t}} : Evenement{Texte{t}});
        };
        dire(QStringLiteral("début\n"));
        qsizetype dit = 6;
        while (dit <= max) {
            dire(morceau);
            dit += morceau.size();
        }
        ASSERT_EQ(c.blocs().size(), 1);
        const QString coupe = texte();
        EXPECT_TRUE(coupe.startsWith(QStringLiteral("[…]\n") + ligne)) << "cut at a line's start";
        EXPECT_LE(coupe.size(), max * 3 / 4 + 4 + ligne.size());
        EXPECT_GE(coupe.size(), max * 3 / 4 - ligne.size());
        // Until another quarter has come, the text only grows.
        for (qsizetype n = 0; n + morceau.size() < max / 4 - 2 * ligne.size(); n += morceau.size())
            dire(morceau);
        EXPECT_TRUE(texte().startsWith(coupe));
        dire(QStringLiteral("fin"));
        EXPECT_TRUE(texte().endsWith(ligne + QStringLiteral("fin")));
    }
}

class ConversationACPReelle : public ::testing::Test {
protected:
    void SetUp() override
    {
        Langue::setOverride(AppLanguage::Fr);
        ASSERT_TRUE(dossier.isValid());
        qputenv("SPIKE_ACP_BIN", wxtest::fixture("transcripts/faux-acp.py").toUtf8());
        qputenv("SPIKE_ACP_CWD", dossier.path().toUtf8());
        qputenv("FAUX_ACP_JOURNAL", dossier.filePath("journal.jsonl").toUtf8());
    }
    void TearDown() override
    {
        for (const char *nom : {"SPIKE_ACP_BIN", "SPIKE_ACP_CWD", "FAUX_ACP_JOURNAL", "FAUX_ACP_DEBIT"})
            qunsetenv(nom);
        Langue::setOverride(std::nullopt);
    }
    QList<QJsonObject> journal()
    {
        QFile f(dossier.filePath("journal.jsonl"));
        QList<QJsonObject> lignes;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &l : f.readAll().split('\n'))
                if (!l.isEmpty())
                    lignes.push_back(QJsonDocument::fromJson(l).object());
        return lignes;
    }
    QTemporaryDir dossier;
};

TEST_F(ConversationACPReelle, ATurnWithAPermissionThenTheAgentEnds)
{
    ConversationACP c;
    EXPECT_EQ(c.etat(), "hors ligne");
    c.setSaisie("trop tôt");
    c.envoyer();
    EXPECT_TRUE(c.blocs().isEmpty());
    c.demarrer();
    ASSERT_TRUE(wxtest::attendre([&] { return c.etat() == "prêt"; })) << c.etat().toStdString();
    c.demarrer();
    const QList<QJsonObject> ouverture = journal();
    ASSERT_EQ(ouverture.size(), 2) << "one initialize, one session";
    EXPECT_EQ(ouverture.at(0).value("method"), "initialize");
    EXPECT_EQ(ouverture.at(0).value("id"), 1);
    EXPECT_EQ(
        ouverture.at(0).value("params").toObject(),
        QJsonDocument::fromJson(R"({"protocolVersion":1,"clientInfo":{"name":"harlune-spike","version":"0.1"},
                  "clientCapabilities":{"fs":{"readTextFile":false,"writeTextFile":false},"terminal":false}})")
            .object());
    EXPECT_EQ(ouverture.at(1).value("method"), "session/new");
    EXPECT_EQ(ouverture.at(1).value("params").toObject(),
              (QJsonObject{{"cwd", dossier.path()}, {"mcpServers", QJsonArray()}}));

    c.setSaisie("  lis main.py\n");
    c.envoyer();
    EXPECT_EQ(c.etat(), "travaille…");
    EXPECT_TRUE(c.enVol());
    ASSERT_TRUE(wxtest::attendre([&] { return c.blocs().size() == 4; }));
    EXPECT_EQ(
        journal().at(2).value("params").toObject(),
        QJsonDocument::fromJson(R"({"sessionId":"ses-1","prompt":[{"type":"text","text":"lis main.py"}]})")
            .object());
    EXPECT_EQ(c.blocs().at(0), B::Bloc(B::Moi{1, "lis main.py"}));
    EXPECT_EQ(
        c.blocs().at(1),
        B::Bloc(B::Raisonnement{2, "Je lis.", {{"t1", "read", "Lire main.py", "completed", "/w/main.py"}}}));
    EXPECT_EQ(c.blocs().at(2), B::Bloc(B::Prose{3, "Bonjour"}));
    EXPECT_EQ(c.blocs().at(3), B::Bloc(B::Permission{4, 100, "Écrire main.py", std::nullopt}));
    EXPECT_EQ(c.jetons(), 12000);
    // The file-system request we never offered is refused as unknown.
    ASSERT_TRUE(wxtest::attendre([&] { return journal().size() >= 4; }));
    EXPECT_EQ(journal().at(3).value("id"), 101);
    EXPECT_EQ(journal().at(3).value("error").toObject().value("code"), -32601);

    c.repondrePermission(4, 100, true);
    EXPECT_EQ(c.blocs().at(3), B::Bloc(B::Permission{4, 100, "Écrire main.py", "autorisé"}));
    ASSERT_TRUE(wxtest::attendre([&] { return !c.enVol(); }));
    EXPECT_EQ(c.etat(), "prêt");
    EXPECT_EQ(journal().at(4).value("result").toObject(),
              QJsonDocument::fromJson(R"({"outcome":{"outcome":"selected","optionId":"oui-1"}})").object());

    c.setSaisie("stop");
    c.envoyer();
    ASSERT_TRUE(wxtest::attendre([&] { return c.etat() == "agent arrêté (3)"; })) << c.etat().toStdString();
    EXPECT_FALSE(c.enVol());
    const qsizetype lignes = journal().size();
    c.setSaisie("encore");
    c.envoyer();
    EXPECT_EQ(c.saisie(), "encore") << "nobody to send to: the text stays";
    EXPECT_EQ(c.blocs().size(), 5);
    EXPECT_EQ(journal().size(), lignes);
}

// An agent that writes as fast as it can, in short lines or in one line with no end: the thread
// the conversation lives on keeps turning and the memory stays bounded, and what follows is read.
TEST_F(ConversationACPReelle, AnAgentWritingWithoutPauseLeavesTheThreadFreeAndMemoryBounded)
{
    struct Cas {
        const char *debit;
        qint64 nombre;
        qsizetype prose; // characters of the answer at the end: a hundred pieces a paragraph
    };
    for (const Cas &cas : {Cas{"flot", 200000, 2000 * (99 * 4 + 6)}, Cas{"sans-fin", 400, 0}}) {
        SCOPED_TRACE(cas.debit);
        qputenv("FAUX_ACP_DEBIT", QByteArray(cas.debit) + ':' + QByteArray::number(cas.nombre));
        const qint64 avant = wxtest::memoireResidente();
        qint64 pointe = avant;
        qint64 ecartMax = 0;
        QElapsedTimer battement;
        QTimer pouls;
        pouls.setInterval(10);
        QObject::connect(&pouls, &QTimer::timeout, [&] {
            ecartMax = std::max(ecartMax, battement.restart());
            pointe = std::max(pointe, wxtest::memoireResidente());
        });
        ConversationACP c;
        c.demarrer();
        battement.start();
        pouls.start();
        EXPECT_TRUE(wxtest::attendre([&] { return c.jetons() == cas.nombre; }, 60000)) << c.jetons();
        pouls.stop();
        // A busy machine may hold any thread a few hundred ms; the fault held it for seconds.
        EXPECT_LT(ecartMax, 2000) << "the longest the thread was held, in ms";
        EXPECT_LT(pointe - avant, 150 * 1024 * 1024) << "bytes of memory taken";
        qsizetype prose = 0;
        for (const B::Bloc &b : c.blocs())
            if (const auto *p = std::get_if<B::Prose>(&b))
                prose += p->texte.size();
        EXPECT_EQ(prose, cas.prose);
    }
}

// A session longer than the journal keeps: the newest blocks stay, the older ones are counted
// and said.
TEST_F(ConversationACPReelle, ALongSessionKeepsItsNewestBlocks)
{
    wxtest::EnFrancais fr;
    qputenv("FAUX_ACP_DEBIT", "blocs:1500");
    ConversationACP c;
    c.demarrer();
    ASSERT_TRUE(wxtest::attendre([&] { return c.jetons() == 1500; }, 60000)) << c.jetons();
    ASSERT_EQ(c.blocs().size(), ConversationJournal::blocsMax);
    EXPECT_EQ(c.modeleBlocs()->omis(), 3000 - ConversationJournal::blocsMax);
    EXPECT_EQ(c.blocs().first(), B::Bloc(B::Raisonnement{1001, "pensée 500", {}}));
    EXPECT_EQ(c.blocs().last(), B::Bloc(B::Prose{3000, "réponse 1499"}));
    EXPECT_EQ(c.plusAnciens(), "1000 entrées plus anciennes ne sont plus affichées");
}

TEST_F(ConversationACPReelle, RefusalsPickTheOfferedRejectOption)
{
    ConversationACP c;
    c.demarrer();
    ASSERT_TRUE(wxtest::attendre([&] { return c.etat() == "prêt"; }));
    c.setSaisie("lis");
    c.envoyer();
    ASSERT_TRUE(wxtest::attendre([&] { return c.blocs().size() == 4; }));
    c.repondrePermission(4, 100, false);
    EXPECT_EQ(std::get<B::Permission>(c.blocs().at(3)).verdict, "refusé");
    // The answer to each request, found by its id: the agent's other request (the file read we
    // never offered) may be answered before or after it.
    const auto reponse = [&](int id) {
        for (const QJsonObject &l : journal())
            if (l.value("id").toInt() == id && l.contains("result"))
                return l.value("result").toObject();
        return QJsonObject();
    };
    ASSERT_TRUE(wxtest::attendre([&] { return !reponse(100).isEmpty(); }));
    EXPECT_EQ(reponse(100),
              QJsonDocument::fromJson(R"({"outcome":{"outcome":"selected","optionId":"non-1"}})").object());
    // A request whose options we do not know is cancelled, not answered with a made-up id.
    c.repondrePermission(99, 555, true);
    ASSERT_TRUE(wxtest::attendre([&] { return !reponse(555).isEmpty(); }));
    EXPECT_EQ(reponse(555), QJsonDocument::fromJson(R"({"outcome":{"outcome":"cancelled"}})").object());
}

// The SDK's own example agent (installed by scripts/install-deps --tests) as the peer: it offers the
// option ids "allow" and "reject", and only goes on with the option it offered.
class ConversationACPExempleSDK : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The example needs Node.js 20 (its Web Crypto global).
        const QString node = wxtest::nodeRecent();
        if (node.isEmpty())
            GTEST_SKIP() << "node is missing: run scripts/install-deps --tests";
        const QString agent =
            wxtest::buildDir() + "/acp-sdk/node_modules/@agentclientprotocol/sdk/dist/examples/agent.js";
        ASSERT_TRUE(QFileInfo::exists(agent))
            << agent.toStdString() << " is missing: run scripts/install-deps --tests";
        Langue::setOverride(AppLanguage::Fr);
        ASSERT_TRUE(dossier.isValid());
        // The engine starts its tool with the one argument "acp"; the example takes none.
        QFile lanceur(dossier.filePath("agent-exemple"));
        ASSERT_TRUE(lanceur.open(QIODevice::WriteOnly));
        lanceur.write("#!/bin/sh\nexec " + CommandeSSH::guillemeter(node).toUtf8() + ' ' +
                      CommandeSSH::guillemeter(agent).toUtf8() + "\n");
        lanceur.close();
        lanceur.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("SPIKE_ACP_BIN", lanceur.fileName().toUtf8());
        qputenv("SPIKE_ACP_CWD", dossier.path().toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("SPIKE_ACP_BIN");
        qunsetenv("SPIKE_ACP_CWD");
        Langue::setOverride(std::nullopt);
    }
    static QString prose(const ConversationACP &c)
    {
        QString texte;
        for (const B::Bloc &b : c.blocs())
            if (const auto *p = std::get_if<B::Prose>(&b))
                texte += p->texte;
        return texte;
    }
    static const B::Permission *permission(const ConversationACP &c)
    {
        for (qsizetype i = c.blocs().size() - 1; i >= 0; --i)
            if (const auto *p = std::get_if<B::Permission>(&c.blocs().at(i)))
                return p->verdict ? nullptr : p;
        return nullptr;
    }
    QTemporaryDir dossier;
};

TEST_F(ConversationACPExempleSDK, TheExampleAgentsTurnsEndWithTheOptionChosen)
{
    ConversationACP c;
    c.demarrer();
    ASSERT_TRUE(wxtest::attendre([&] { return c.etat() == "prêt"; }, 15000)) << c.etat().toStdString();

    struct Tour {
        bool autoriser;
        const char *verdict;
        const char *suite; // what the agent says only after the option it offered for that verdict
    };
    for (const Tour &t : {Tour{true, "autorisé", "I've successfully updated the configuration"},
                          Tour{false, "refusé", "I'll skip the configuration update"}}) {
        SCOPED_TRACE(t.verdict);
        c.setSaisie("change la configuration");
        c.envoyer();
        ASSERT_TRUE(c.enVol());
        ASSERT_TRUE(wxtest::attendre([&] { return permission(c) != nullptr; }, 20000));
        const B::Permission demande = *permission(c);
        EXPECT_EQ(demande.titre, "Modifying critical configuration file");
        EXPECT_TRUE(c.enVol()) << "the turn waits for the answer";
        c.repondrePermission(demande.id, demande.requete, t.autoriser);
        ASSERT_TRUE(wxtest::attendre([&] { return !c.enVol(); }, 20000)) << prose(c).toStdString();
        EXPECT_EQ(c.etat(), "prêt");
        EXPECT_TRUE(prose(c).contains(QLatin1String(t.suite))) << prose(c).toStdString();
        EXPECT_TRUE(c.blocs().contains(B::Bloc(
            B::Permission{demande.id, demande.requete, demande.titre, QString::fromUtf8(t.verdict)})));
    }
    // The tools the agent reported, folded with their final states.
    QList<OutilACP> outils;
    for (const B::Bloc &b : c.blocs())
        if (const auto *r = std::get_if<B::Raisonnement>(&b))
            outils += r->outils;
    ASSERT_FALSE(outils.isEmpty());
    EXPECT_EQ(outils.first(),
              (OutilACP{"call_1", "read", "Reading project files", "completed", "/project/README.md"}));
}

TEST(ConversationACPSansOutil, NoToolFound)
{
    Langue::setOverride(AppLanguage::Fr);
    QTemporaryDir maison;
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", maison.path().toUtf8());
    qputenv("SPIKE_ACP_BIN", "/nulle/part");
    ConversationACP c;
    c.demarrer();
    if (!MoteurACP::binaire()) {
        EXPECT_EQ(c.etat(), "opencode introuvable");
    }
    qunsetenv("SPIKE_ACP_BIN");
    qputenv("HOME", home);
    Langue::setOverride(std::nullopt);
}

} // namespace
