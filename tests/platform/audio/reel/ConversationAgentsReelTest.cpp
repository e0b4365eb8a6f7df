// The built cockpit in a conversation with the stand-in realtime provider, with the fake agents
// in a tmux of the test's own: the model's tools open an agent, ask the board and go down the
// request road; an agent that finishes is announced into the conversation; a dropped socket
// reconnects; a spend past the budget hangs up. The voice key goes through the fixture's X
// server, the microphone and the speaker through a PulseAudio server of the test's own.

#include "kit/voice/ContratVoix.h"
#include "kit/voice/TonVoix.h"
#include "voicecost/PrixRealtime.h"

#include "support/Attente.h"
#include "CockpitSonore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {


QJsonObject envoyer(const QJsonObject &e) { return {{"envoyer", e}}; }
QJsonObject envoyer(const char *json) { return envoyer(QJsonDocument::fromJson(json).object()); }
QJsonObject attendreType(const char *type) { return {{"attendre", type}}; }

QJsonObject appelOutil(const char *nom, const char *id, const QJsonObject &args)
{
    return envoyer(QJsonObject{
        {"type", "response.output_item.done"},
        {"item", QJsonObject{{"type", "function_call"}, {"name", nom}, {"call_id", id},
                             {"arguments", QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact))}}}});
}

// Start and end of what is louder than silence, in samples.
std::pair<size_t, size_t> etendueParole(const std::vector<float> &s, float seuil)
{
    size_t debut = s.size(), fin = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (std::abs(s[i]) > seuil) {
            debut = std::min(debut, i);
            fin = i;
        }
    return {debut, fin};
}

class ConversationAgentsReel : public wxtest::CockpitRealtime {
protected:
    void SetUp() override
    {
        CockpitRealtime::SetUp();
        if (HasFatalFailure())
            return;
        env.insert("WX_VOIX_BUDGET", "0.01");
        surEcranX();
        if (IsSkipped() || HasFatalFailure())
            return;
        enregistrerLaVoix();
        if (IsSkipped() || HasFatalFailure())
            return;
        installerAgents({"claude"});
    }

    // The cockpit starts on the stand-in and the voice key opens the conversation.
    void ouvrir(const QJsonArray &scenario)
    {
        lancer(scenario);
        if (HasFatalFailure())
            return;
        xdo({"key", "Alt_R"});
        ASSERT_TRUE(wxtest::attendre([&] { return connexions() >= 1 && !fournisseur.recusDeType("session.update").isEmpty(); }, 20000));
    }

    int connexions()
    {
        int n = 0;
        for (const QJsonObject &f : fournisseur.faits())
            n += f.value("evenement") == "poignee";
        return n;
    }
    QList<QJsonObject> journalVoix(const QString &evt = {})
    {
        QList<QJsonObject> l;
        for (const QJsonObject &o : wxtest::lignesJSON(support() + "/voix-realtime.jsonl"))
            if (evt.isEmpty() || o.value("evt") == evt)
                l << o;
        return l;
    }
    QString registre() const { return support() + "/voix-usage.jsonl"; }
    // The outputs to a call received after the n-th handshake.
    QStringList sortiesApres(int poignees, const QString &callID)
    {
        QStringList l;
        int vues = 0;
        for (const QJsonObject &f : fournisseur.faits()) {
            vues += f.value("evenement") == "poignee";
            if (vues < poignees || f.value("evenement") != "recu")
                continue;
            const QJsonObject item = QJsonDocument::fromJson(f.value("texte").toString().toUtf8()).object().value("item").toObject();
            if (item.value("type") == "function_call_output" && item.value("call_id") == callID)
                l << item.value("output").toString();
        }
        return l;
    }
    // One of the only agent's status hooks, as the cockpit wrote it into the settings it started the
    // agent with, run as claude runs it.
    bool crochet(const QString &evenement)
    {
        // The agent makes its journal before it has written its first line.
        QList<QByteArray> lignes;
        if (!wxtest::attendre(
                [&] {
                    lignes = wxtest::lignesFinies(journal + u'/' + QDir(journal).entryList({"*.jsonl"}).value(0));
                    return !lignes.isEmpty();
                },
                10000))
            return false;
        const QJsonArray argv = QJsonDocument::fromJson(lignes.first()).object().value("argv").toArray();
        QString fichier;
        for (qsizetype i = 0; i + 1 < argv.size(); ++i)
            if (argv.at(i).toString() == "--settings")
                fichier = argv.at(i + 1).toString();
        const QString commande = QJsonDocument::fromJson(wxtest::lireFichier(fichier))
                                     .object()
                                     .value("hooks")
                                     .toObject()
                                     .value(evenement)
                                     .toArray()
                                     .at(0)
                                     .toObject()
                                     .value("hooks")
                                     .toArray()
                                     .at(0)
                                     .toObject()
                                     .value("command")
                                     .toString();
        if (commande.isEmpty())
            return false;
        QProcess sh;
        sh.setProcessEnvironment(env);
        sh.start("/bin/sh", {"-c", commande});
        return sh.waitForFinished(10000) && sh.exitCode() == 0;
    }
    // The types the stand-in received, in order, from the `depuis`-th on.
    QStringList typesDepuis(qsizetype depuis)
    {
        const QStringList t = fournisseur.typesRecus();
        return t.mid(depuis);
    }

};

QJsonArray ouverture()
{
    return {envoyer(R"({"type":"session.created","session":{"id":"s"}})"), attendreType("session.update"),
            envoyer(R"({"type":"session.updated","session":{"id":"s"}})")};
}

TEST_F(ConversationAgentsReel, TheModelsToolsReachTheAgentsTheBoardAndTheRequestRoad)
{
    ouvrir(ouverture());
    if (HasFatalFailure())
        return;
    const QJsonObject reglages = fournisseur.recusDeType("session.update").first().value("session").toObject();
    EXPECT_EQ(reglages.value("tools").toArray().size(), 10);
    // The open microphone's instructions in the default tone.
    EXPECT_TRUE(reglages.value("instructions").toString().startsWith(ContratVoix::prefixeStableHarlune(TonVoix::sobre(), true)));

    // "Open a claude": the fake claude starts in tmux; the pilot's sentence is the output, and
    // the model is asked to go on once the response that carried the call is over.
    fournisseur.ajouter(appelOutil("ouvrir_agent", "c1", {{"cli", "claude"}}));
    ASSERT_TRUE(wxtest::attendre([&] { return !fournisseur.sortiesVers("c1").isEmpty(); }, 20000)) << fournisseur.typesRecus().join(' ').toStdString();
    EXPECT_TRUE(fournisseur.recusDeType("response.create").isEmpty());
    fournisseur.ajouter(envoyer(R"({"type":"response.done","response":{}})"));
    ASSERT_TRUE(wxtest::attendre([&] { return fournisseur.recusDeType("response.create").size() == 1; }, 10000));
    QString nom;
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            const QJsonArray agents = appel({"etat", "--json"}).data().value("agents").toArray();
            nom = agents.isEmpty() ? QString() : agents.first().toObject().value("nom").toString();
            return !nom.isEmpty() && !tmux({"ls", "-F", "#S"}).trimmed().isEmpty();
        },
        20000));
    EXPECT_TRUE(fournisseur.sortiesVers("c1").first().contains(nom)) << fournisseur.sortiesVers("c1").first().toStdString();
    // The new terminal joins the board the model is told about.
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            for (const QJsonObject &m : fournisseur.recusDeType("session.update"))
                if (m.value("session").toObject().value("instructions").toString().contains(nom))
                    return true;
            return false;
        },
        15000));

    // The board's report at once.
    fournisseur.ajouter(appelOutil("etat", "c2", {}));
    ASSERT_TRUE(wxtest::attendre([&] { return !fournisseur.sortiesVers("c2").isEmpty(); }, 10000));
    EXPECT_TRUE(fournisseur.sortiesVers("c2").first().contains(nom)) << fournisseur.sortiesVers("c2").first().toStdString();
    fournisseur.ajouter(envoyer(R"({"type":"response.done","response":{}})"));
    ASSERT_TRUE(wxtest::attendre([&] { return fournisseur.recusDeType("response.create").size() == 2; }, 10000));

    // A command goes down the request road; the cockpit's spoken reply comes back as the output.
    fournisseur.ajouter(appelOutil("handle_command", "c3", {{"text", "approuve tout"}}));
    ASSERT_TRUE(wxtest::attendre([&] { return !fournisseur.sortiesVers("c3").isEmpty(); }, 14000));
    EXPECT_EQ(fournisseur.sortiesVers("c3"), QStringList{"Rien n'attend votre feu vert."});
    fournisseur.ajouter(envoyer(R"({"type":"response.done","response":{}})"));
    ASSERT_TRUE(wxtest::attendre([&] { return fournisseur.recusDeType("response.create").size() == 3; }, 10000));

    // The screen with the conversation open and the agent on the canvas.
    EXPECT_FALSE(photo("conversation-agents.png").isNull());

    // The agent works, then finishes while the model is speaking: the note waits for the end of
    // that answer, then goes in the system role and the model is asked to say it.
    const QString agent = tmux({"ls", "-F", "#S"}).trimmed().section(u'\n', 0, 0);
    ASSERT_TRUE(crochet("UserPromptSubmit"));
    tmux({"send-keys", "-t", agent, "travaille", "Enter"});
    ASSERT_TRUE(wxtest::attendre([&] { return ctl({"etat"}).contains("travaille"); }, 15000)) << ctl({"etat"}).toStdString();
    // The announcements sample the agents every 2 s: long enough for two samples to see it.
    QTest::qWait(4500);
    fournisseur.ajouter(envoyer(QJsonObject{{"type", "response.output_audio.delta"},
                                            {"delta", QString::fromLatin1(QByteArray(4800, '\0').toBase64())}}));
    ASSERT_TRUE(crochet("Stop"));
    tmux({"send-keys", "-t", agent, "fini", "Enter"});
    ASSERT_TRUE(wxtest::attendre([&] { return ctl({"etat"}).contains("au repos"); }, 20000)) << ctl({"etat"}).toStdString();
    const auto notes = [&] {
        QStringList l;
        for (const QJsonObject &o : fournisseur.recusDeType("conversation.item.create")) {
            const QJsonObject item = o.value("item").toObject();
            if (item.value("type") == "message" && item.value("role") == "system")
                l << QJsonDocument(item.value("content").toArray()).toJson(QJsonDocument::Compact);
        }
        return l;
    };
    // Settled and quiet before it is said; the answer in progress holds it meanwhile.
    QTest::qWait(7000);
    EXPECT_TRUE(notes().isEmpty()) << notes().join(" | ").toStdString();
    const qsizetype avant = fournisseur.typesRecus().size();
    fournisseur.ajouter(envoyer(R"({"type":"response.done","response":{}})"));
    ASSERT_TRUE(wxtest::attendre([&] { return notes().size() == 1; }, 15000))
        << typesDepuis(avant).filter(QRegularExpression("^(?!input_audio)")).join(' ').toStdString() << "\n"
        << QJsonDocument(QJsonArray::fromStringList(historique())).toJson().toStdString()
        << wxtest::lireFichier(erreurs()).right(3000).toStdString();
    EXPECT_TRUE(notes().first().contains(nom)) << notes().first().toStdString();
    ASSERT_TRUE(wxtest::attendre([&] { return typesDepuis(avant).contains("response.create"); }, 5000));
    EXPECT_LT(typesDepuis(avant).indexOf("conversation.item.create"), typesDepuis(avant).indexOf("response.create"));
    const auto annonces = journalVoix("annonce");
    ASSERT_EQ(annonces.size(), 1);
    EXPECT_EQ(annonces.first().value("role").toString(), "system");
    EXPECT_TRUE(historique().contains("• Conversation ouverte.")) << historique().join(" | ").toStdString();
}

TEST_F(ConversationAgentsReel, TheOrderStreamsWholeADroppedSocketComesBackAndTheBudgetHangsUp)
{
    const QString ordre = wxtest::phraseWav(racine.path(), "ordre", "fr+klatt", "ouvre un agent claude dans Sources");
    ASSERT_FALSE(ordre.isEmpty());
    // The settings are confirmed only once the order is playing.
    QJsonArray scenario{envoyer(R"({"type":"session.created","session":{"id":"s"}})"), attendreType("session.update")};
    ouvrir(scenario);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(pulse.direDansMicro(ordre));
    fournisseur.ajouter(envoyer(R"({"type":"session.updated","session":{"id":"s"}})"));

    // The order left as 24 kHz PCM: its speech lasts as long as the WAV's.
    std::vector<float> joue;
    for (qint16 s : wxtest::echantillonsWav(ordre))
        joue.push_back(float(s) / 32768.0f);
    const auto [d1, f1] = etendueParole(joue, 0.02f);
    ASSERT_LT(d1, f1);
    const double dureeWav = double(f1 - d1) / 16000.0;
    double dureeEnvoyee = 0;
    const bool entier = wxtest::attendre(
        [&] {
            std::vector<float> envoye;
            for (const QJsonObject &a : fournisseur.recusDeType("input_audio_buffer.append")) {
                const QByteArray pcm = QByteArray::fromBase64(a.value("audio").toString().toLatin1());
                for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
                    envoye.push_back(float(qint16(quint16(quint8(pcm[i])) | quint16(quint8(pcm[i + 1])) << 8)) / 32768.0f);
            }
            const auto [d2, f2] = etendueParole(envoye, 0.02f);
            dureeEnvoyee = d2 < f2 ? double(f2 - d2) / 24000.0 : 0.0;
            return std::abs(dureeEnvoyee - dureeWav) <= dureeWav * 0.1;
        },
        10000);
    EXPECT_TRUE(entier) << dureeEnvoyee << " s sent for " << dureeWav << " s played";
    // A first answer that costs a little, on this socket.
    fournisseur.ajouter(envoyer(R"({"type":"response.done","response":{"usage":{
        "input_tokens":100,"output_tokens":0,
        "input_token_details":{"text_tokens":0,"audio_tokens":100},
        "output_token_details":{"text_tokens":0,"audio_tokens":0}}}})"));
    ASSERT_TRUE(wxtest::attendre([&] { return journalVoix("usage").size() == 1; }, 10000));

    // The provider drops TCP right after a command call: a new handshake about a second later,
    // with the conversation's settings; the old call is never answered.
    fournisseur.ajouter(appelOutil("handle_command", "perdu", {{"text", "approuve tout"}}));
    fournisseur.ajouter({{"couper", true}});
    ASSERT_TRUE(wxtest::attendre([&] { return connexions() == 2 && fournisseur.recusDeType("session.update").size() >= 2; }, 15000));
    const QStringList fins = [&] {
        QStringList l;
        for (const QJsonObject &o : journalVoix("fin"))
            l << o.value("raison").toString();
        return l;
    }();
    EXPECT_EQ(fins, QStringList{"socket tombé"});
    EXPECT_EQ(journalVoix("connexion").size(), 2);
    // About a second: the stand-in stamps both the drop and the new handshake on one clock;
    // the bounds are loose enough for a loaded machine, but a reconnection at once, or one
    // several seconds late, falls outside them.
    qint64 coupe = -1, retour = -1;
    for (const QJsonObject &f : fournisseur.faits()) {
        if (f.value("evenement") == "etape" && f.value("etape").toObject().contains("couper"))
            coupe = qint64(f.value("t").toDouble());
        else if (f.value("evenement") == "poignee" && coupe >= 0 && retour < 0)
            retour = qint64(f.value("t").toDouble());
    }
    ASSERT_GE(coupe, 0);
    ASSERT_GE(retour, 0);
    EXPECT_GE(retour - coupe, 500'000'000) << (retour - coupe) / 1e6 << " ms";
    EXPECT_LT(retour - coupe, 4'000'000'000) << (retour - coupe) / 1e6 << " ms";
    EXPECT_EQ(fournisseur.recusDeType("session.update").last().value("session").toObject().value("tools").toArray().size(), 10);

    // A response whose usage crosses the 0.01 $ budget ends the conversation after it.
    fournisseur.ajouter(envoyer(R"({"type":"session.updated","session":{"id":"s"}})"));
    fournisseur.ajouter(envoyer(R"({"type":"response.done","response":{"usage":{
        "input_tokens":1000,"output_tokens":1000,
        "input_token_details":{"text_tokens":0,"audio_tokens":1000},
        "output_token_details":{"text_tokens":0,"audio_tokens":1000}}}})"));
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            const auto j = journalVoix();
            return !j.isEmpty() && j.last().value("evt") == "fin" && j.last().value("raison") == "budget atteint";
        },
        15000));
    EXPECT_TRUE(sortiesApres(2, "perdu").isEmpty());
    const auto erreursJournal = journalVoix("erreur");
    ASSERT_FALSE(erreursJournal.isEmpty());
    EXPECT_EQ(erreursJournal.last().value("message").toString(), BudgetVoix::messageParle("openai"));
    const auto j = journalVoix();
    EXPECT_EQ(j.at(j.size() - 2).value("evt").toString(), "metriques");
    EXPECT_TRUE(QRegularExpression("^Conversation — .* · 2 tours · ~.* \\$").match(j.last().value("cout").toString()).hasMatch())
        << j.last().value("cout").toString().toStdString();
    ASSERT_TRUE(wxtest::attendre([&] { return fournisseur.fin().has_value() && connexions() == 2; }, 10000));

    // Each socket wrote what it spent: the lines, keys sorted and dollars at six decimals at
    // most, add up to the conversation's cost at the "openai" prices.
    QFile f(registre());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lignesRegistre = f.readAll().trimmed().split('\n');
    ASSERT_EQ(lignesRegistre.size(), 2);
    double somme = 0;
    for (const QByteArray &l : lignesRegistre) {
        const QJsonObject o = QJsonDocument::fromJson(l).object();
        qsizetype avant = -1;
        for (const QString &k : o.keys()) { // in sorted order
            const qsizetype ici = l.indexOf("\"" + k.toUtf8() + "\":");
            EXPECT_GT(ici, avant) << k.toStdString() << " in " << l.toStdString();
            avant = ici;
        }
        const QRegularExpressionMatch usd = QRegularExpression("\"usd\":(-?[0-9.eE+-]+)").match(QString::fromUtf8(l));
        ASSERT_TRUE(usd.hasMatch());
        EXPECT_LE(usd.captured(1).section('.', 1).size(), 6) << l.toStdString();
        somme += o.value("usd").toDouble();
    }
    EXPECT_NEAR(somme, 100 / 1e6 * 10.0 + 1000 / 1e6 * 10.0 + 1000 / 1e6 * 20.0, 1e-6);

    // The budget's sentence is said by the ordinary voice, the conversation being gone.
    ASSERT_TRUE(wxtest::attendre([&] { return ditsParLaVoix().contains(BudgetVoix::messageParle("openai")); }, 15000))
        << ditsParLaVoix().join(" | ").toStdString();

    ASSERT_TRUE(arreter());
    EXPECT_EQ(QJsonDocument::fromJson(reglage("cumulVoixDuJour").toString().toUtf8()).object().value("sessions").toInt(), 1);
    EXPECT_TRUE(historique().contains("• Conversation raccrochée.")) << historique().join(" | ").toStdString();
    // The key is nowhere but in the key file, standard error included.
    EXPECT_EQ(wxtest::fichiersAvecLaCle(racine.path(), cle), QStringList());
}

} // namespace
