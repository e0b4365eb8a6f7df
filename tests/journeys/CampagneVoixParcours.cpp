#include "journeys/Parcours.h"

#include "support/Attente.h"
#include "support/FournisseurRealtimeFactice.h"
#include "support/PulsePrive.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

// The voice campaign a launch asks for with WX_VOIX_CAMPAGNE: the real cockpit plays a plan of
// text, spoken and announcement turns against the realtime stand-in on 127.0.0.1, prints its
// result line, writes its three reports and one ledger line marked as a campaign, and keeps
// running; a stalled reply trips the watchdog; a spent budget, no key, a missing WAV and an
// unknown directive each say so in the line and lose nothing.
namespace {

using wxtest::CockpitReel;

QJsonObject envoyer(const QJsonObject &o) { return {{"envoyer", o}}; }
QJsonObject attendreType(const QString &type) { return {{"attendre", type}}; }

QJsonObject usage(int entree, int cache)
{
    return {{"input_tokens", entree},
            {"output_tokens", 60},
            {"input_token_details", QJsonObject{{"text_tokens", entree}, {"audio_tokens", 0}, {"cached_tokens", cache}}},
            {"output_token_details", QJsonObject{{"text_tokens", 20}, {"audio_tokens", 40}}}};
}
QJsonObject fini(const QJsonObject &u) { return {{"type", "response.done"}, {"response", QJsonObject{{"status", "completed"}, {"usage", u}}}}; }
QJsonObject audio() { return {{"type", "response.output_audio.delta"}, {"delta", "AAAAAAAAAAA="}}; }

// The provider confirms the session, then each step of `tours` in order.
QJsonArray scenario(const QJsonArray &tours)
{
    QJsonArray s{envoyer({{"type", "session.created"}, {"session", QJsonObject{}}}), attendreType("session.update"),
                 envoyer({{"type", "session.updated"}, {"session", QJsonObject{}}})};
    for (const QJsonValue &t : tours)
        s.append(t);
    return s;
}

// A turn answered with speech and its usage.
QJsonArray repondre(int entree, int cache)
{
    return {attendreType("response.create"), envoyer({{"type", "response.created"}}), envoyer(audio()),
            envoyer(fini(usage(entree, cache)))};
}

QJsonArray joindre(std::initializer_list<QJsonArray> morceaux)
{
    QJsonArray tout;
    for (const QJsonArray &m : morceaux)
        for (const QJsonValue &v : m)
            tout.append(v);
    return tout;
}

class CampagneVoix : public wxtest::Parcours {
protected:
    static inline QString s_support, s_plans, s_wav;
    static inline std::unique_ptr<wxtest::FournisseurRealtimeFactice> s_fournisseur;

    static QString rapports() { return s_support + "/campagnes"; }
    static QString registre() { return s_support + "/voix-usage.jsonl"; }
    static QString artefacts()
    {
        const QString d = CockpitReel::artefacts() + "/campagne/voix";
        QDir().mkpath(d);
        return d;
    }

    static void cleVers(CockpitReel &k, quint16 port)
    {
        wxtest::ecrireFichier(k.maison + "/brelvo/.env",
                              QStringLiteral("OPENAI_API_KEY=sk-campagne-test\nOPENAI_REALTIME_BASE_URL=ws://127.0.0.1:%1\n")
                                  .arg(port)
                                  .toUtf8());
    }

    static QString plan(const QString &nom, const QString &texte)
    {
        const QString chemin = s_plans + '/' + nom;
        wxtest::ecrireFichier(chemin, texte.toUtf8());
        return chemin;
    }

    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](CockpitReel &k) {
            s_support = k.racine.path() + "/support";
            s_plans = k.racine.path() + "/plans";
            QDir().mkpath(s_plans);
            // A spoken order, as the campaign sends it: a WAV beside the plan.
            s_wav = wxtest::phraseWav(s_plans, "ouvre", "en", "open a terminal for ada");
            s_fournisseur = std::make_unique<wxtest::FournisseurRealtimeFactice>();
            const QJsonArray tours = joindre({
                repondre(1200, 0),
                {attendreType("input_audio_buffer.commit")},
                repondre(1500, 1024),
                repondre(1300, 1024),
                {attendreType("response.create"),
                 envoyer({{"type", "response.output_item.done"},
                          {"item", QJsonObject{{"type", "function_call"},
                                               {"name", "ouvrir_terminal"},
                                               {"arguments", "{\"nom\":\"ada\"}"},
                                               {"call_id", "appel-1"}}}}),
                 envoyer(fini(usage(1400, 1024))), attendreType("conversation.item.create")},
                repondre(1450, 1024),
            });
            if (s_wav.isEmpty() || !s_fournisseur->demarrer(scenario(tours)))
                return;
            cleVers(k, s_fournisseur->port());
            k.env.insert("WX_SUPPORT_DIR", s_support);
            k.env.insert("WX_VOIX_CAMPAGNE",
                         plan("campagne.jsonl",
                              "{\"dialecte\":\"openai\"}\n"
                              "# une conversation courte\n"
                              "{\"tour_texte\":\"Bonjour, qui es-tu ?\"}\n"
                              "{\"tour_audio\":\"ouvre.wav\"}\n"
                              "{\"annonce\":{\"agent\":\"ada\",\"genre\":\"fini\",\"titre\":\"revue terminée\"}}\n"
                              "{\"tour_texte\":\"Ouvre un terminal pour ada\",\"outil_repond\":\"{\\\"ouvert\\\":\\\"ada\\\"}\"}\n"
                              "{\"attendre_silence_ms\":3000}\n"
                              "{\"fin\":true}\n"
                              "{\"tour_texte\":\"jamais joué\"}\n"));
            k.env.insert("WX_VOIX_CAMPAGNE_QUITTER", "non");
            k.env.insert("WX_VOIX_DEBUG", "1");
        });
    }

    static void TearDownTestSuite()
    {
        s_fournisseur.reset();
        Parcours::TearDownTestSuite();
    }

    // The result line the running cockpit prints, once it has.
    QString ligneResultat(const QString &quoi, int ms = 60000)
    {
        QString sortie;
        attendreQue(
            [&] {
                sortie += QString::fromUtf8(c().cockpit.readAllStandardOutput());
                return sortie.contains("voix-campagne result") && sortie.endsWith('\n');
            },
            quoi, ms);
        const QStringList lignes = sortie.split('\n', Qt::SkipEmptyParts);
        QStringList resultats;
        for (const QString &l : lignes)
            if (l.startsWith("voix-campagne result"))
                resultats << l;
        EXPECT_EQ(resultats.size(), 1) << "une seule ligne de résultat: " << sortie.toStdString();
        return resultats.value(0);
    }

    // The cockpit again, with `changer` applied to its environment.
    void relancer(const std::function<void(QProcessEnvironment &)> &changer)
    {
        ASSERT_TRUE(c().arreter());
        changer(c().env);
        c().demarrer();
    }

    static QStringList fichiersRapports() { return QDir(rapports()).entryList(QDir::Files, QDir::Name); }
    static int lignesRegistre() { return int(wxtest::lignesFinies(registre()).size()); }

    void garder(const QString &nom)
    {
        QFile::remove(artefacts() + '/' + nom);
        QFile::copy(rapports() + '/' + nom, artefacts() + '/' + nom);
    }
};

TEST_F(CampagneVoix, UnePlanDeBoutEnBout)
{
    ASSERT_FALSE(s_wav.isEmpty()) << "espeak-ng et sox font le tour parlé";
    etape("le cockpit joue la campagne au lancement et imprime sa ligne");
    const QString ligne = ligneResultat("la ligne de la campagne");
    const QRegularExpression forme(
        R"(^voix-campagne result fournisseur=openai tours=4 usd=0\.\d{4} cache_ok=true talkover=0 latence_max_ms=\d+ ok=true ecarts=\[\]$)");
    EXPECT_TRUE(forme.match(ligne).hasMatch()) << ligne.toStdString();
    EXPECT_TRUE(pret()) << "WX_VOIX_CAMPAGNE_QUITTER=non: le cockpit reste ouvert";

    etape("le fournisseur a reçu l'audio en PCM, l'annonce et la sortie de l'outil");
    const QList<QJsonObject> ajouts = s_fournisseur->recusDeType("input_audio_buffer.append");
    ASSERT_GE(ajouts.size(), 2);
    qsizetype octets = 0;
    for (qsizetype i = 0; i < ajouts.size(); ++i) {
        const qsizetype n = QByteArray::fromBase64(ajouts[i].value("audio").toString().toLatin1()).size();
        if (i + 1 < ajouts.size()) {
            EXPECT_EQ(n, 9600) << "morceau " << i;
        }
        octets += n;
    }
    const double secondes = double(wxtest::echantillonsWav(s_wav).size()) / 16000.0; // the WAV is 16 kHz
    EXPECT_NEAR(double(octets) / 48000.0, secondes, 0.05) << "24 kHz, 16 bits, mono";
    EXPECT_EQ(s_fournisseur->recusDeType("input_audio_buffer.commit").size(), 1);
    bool annonce = false;
    for (const QJsonObject &o : s_fournisseur->recusDeType("conversation.item.create")) {
        const QJsonObject item = o.value("item").toObject();
        if (item.value("role") == "system")
            annonce = item.value("content").toArray().at(0).toObject().value("text").toString().contains("ada");
    }
    EXPECT_TRUE(annonce) << "l'annonce d'ada est dite par le modèle";
    EXPECT_EQ(s_fournisseur->sortiesVers("appel-1"), QStringList{"{\"ouvert\":\"ada\"}"});
    EXPECT_EQ(s_fournisseur->recusDeType("response.create").size(), 5);

    etape("les trois rapports et la ligne de campagne du registre");
    EXPECT_EQ(fichiersRapports(),
              (QStringList{"campagne-voix-openai-1-trames.jsonl", "campagne-voix-openai-1.jsonl", "campagne-voix-openai-1.md"}));
    const QString md = QString::fromUtf8(wxtest::lireFichier(rapports() + "/campagne-voix-openai-1.md"));
    EXPECT_TRUE(md.startsWith("# Campagne vocale — ")) << md.toStdString();
    EXPECT_TRUE(md.contains("**TOUT VERT**"));
    EXPECT_TRUE(md.contains("- **tour 3** (annonce) — ada — fini"));
    EXPECT_TRUE(md.contains("`ouvrir_terminal` {\"nom\":\"ada\"} · **répondu**"));
    const QList<QByteArray> jsonl = wxtest::lignesFinies(rapports() + "/campagne-voix-openai-1.jsonl");
    ASSERT_EQ(jsonl.size(), 5);
    EXPECT_EQ(QJsonDocument::fromJson(jsonl[2]).object().value("genre"), "audio");
    EXPECT_GT(QJsonDocument::fromJson(jsonl[2]).object().value("secondes_audio_in").toDouble(), 1.0);
    const QString trames = QString::fromUtf8(wxtest::lireFichier(rapports() + "/campagne-voix-openai-1-trames.jsonl"));
    EXPECT_TRUE(trames.contains("session.updated"));
    EXPECT_FALSE(trames.contains("audio.delta")) << "le bruit audio n'est pas gardé";

    const QList<QByteArray> registreLignes = wxtest::lignesFinies(registre());
    ASSERT_EQ(registreLignes.size(), 1);
    const QJsonObject l = QJsonDocument::fromJson(registreLignes[0]).object();
    EXPECT_EQ(l.value("campagne"), true);
    EXPECT_EQ(l.value("fournisseur"), "openai");
    EXPECT_EQ(l.value("tours"), 5) << "une par réponse qui a porté son usage";
    EXPECT_GT(l.value("usd").toDouble(), 0);

    for (const QString &f : fichiersRapports())
        garder(f);
    c().photoVers(artefacts() + "/apres-voix.png");
}

TEST_F(CampagneVoix, UneReponseBloqueeDeclencheLeWatchdog)
{
    etape("le fournisseur ne répond pas; au bout d'une seconde la réponse est annulée");
    wxtest::FournisseurRealtimeFactice muet;
    ASSERT_TRUE(muet.demarrer(scenario({attendreType("response.create"), attendreType("response.cancel"),
                                        envoyer({{"type", "response.done"},
                                                 {"response", QJsonObject{{"status", "cancelled"},
                                                                          {"status_details",
                                                                           QJsonObject{{"reason", "client_cancelled"}}}}}})})));
    const QString p = plan("bloquee.jsonl", "{\"tour_texte\":\"Tu es là ?\"}\n");
    relancer([&](QProcessEnvironment &e) {
        cleVers(c(), muet.port());
        e.insert("WX_VOIX_CAMPAGNE", p);
        e.insert("WX_VOIX_WATCHDOG", "1");
        e.remove("WX_VOIX_DEBUG");
    });
    const QString ligne = ligneResultat("la ligne de la campagne bloquée");
    EXPECT_EQ(ligne, "voix-campagne result fournisseur=openai tours=1 usd=0.0000 cache_ok=false talkover=0 "
                     "latence_max_ms=0 ok=false ecarts=[échec:tour1(client_cancelled) ; watchdog:1]");
    EXPECT_EQ(muet.recusDeType("response.cancel").size(), 1);
    EXPECT_TRUE(QFile::exists(rapports() + "/campagne-voix-openai-2.md")) << "le premier rapport n'est pas écrasé";
    EXPECT_FALSE(QFile::exists(rapports() + "/campagne-voix-openai-2-trames.jsonl"));
    EXPECT_EQ(lignesRegistre(), 1) << "rien mesuré, rien dépensé: pas de ligne au registre";
    garder("campagne-voix-openai-2.md");
    garder("campagne-voix-openai-2.jsonl");
}

TEST_F(CampagneVoix, LesRefusDisentPourquoiEtNeToucheARien)
{
    const QString normal = plan("court.jsonl", "{\"tour_texte\":\"Bonjour\"}\n");
    const QStringList avant = fichiersRapports();
    const int registreAvant = lignesRegistre();
    const QByteArray cle = wxtest::lireFichier(c().maison + "/brelvo/.env");

    const struct {
        const char *quoi;
        std::function<void(QProcessEnvironment &)> changer;
        QString ligne;
    } cas[] = {
        {"le budget est déjà dépensé",
         [&](QProcessEnvironment &e) {
             e.insert("WX_VOIX_CAMPAGNE", normal);
             e.insert("WX_VOIX_BUDGET", "0,0001");
         },
         "fournisseur=openai tours=0 usd=0.0000 cache_ok=false talkover=0 latence_max_ms=0 ok=false ecarts=[Budget voix "
         "atteint pour "},
        {"aucune clé",
         [&](QProcessEnvironment &e) {
             QFile::remove(c().maison + "/brelvo/.env");
             e.insert("WX_VOIX_CAMPAGNE", normal);
             e.remove("WX_VOIX_BUDGET");
         },
         "fournisseur=openai tours=0 usd=0.0000 cache_ok=false talkover=0 latence_max_ms=0 ok=false ecarts=[clé absente — "
         "aucun fournisseur realtime résolu (.env/Trousseau)]"},
        {"un plan écrit pour un autre dialecte",
         [&](QProcessEnvironment &e) {
             wxtest::ecrireFichier(c().maison + "/brelvo/.env", cle);
             e.insert("WX_VOIX_CAMPAGNE", plan("xai.jsonl", "{\"dialecte\":\"xai\"}\n{\"tour_texte\":\"a\"}\n"));
         },
         "fournisseur=openai tours=0 usd=0.0000 cache_ok=false talkover=0 latence_max_ms=0 ok=false ecarts=[dialecte du "
         "plan=xai fournisseur résolu=openai (openai)]"},
        {"une directive inconnue",
         [&](QProcessEnvironment &e) {
             e.insert("WX_VOIX_CAMPAGNE", plan("inconnue.jsonl", "{\"tour_texte\":\"a\"}\r\n{\"dire\":\"b\"}\n[]\n"));
         },
         "fournisseur=? tours=0 usd=0.0000 cache_ok=false talkover=0 latence_max_ms=0 ok=false ecarts=[ligne 3 sans "
         "directive connue ; ligne 4 illisible]"},
        {"un plan introuvable",
         [&](QProcessEnvironment &e) { e.insert("WX_VOIX_CAMPAGNE", s_plans + "/absent.jsonl"); },
         "fournisseur=? tours=0 usd=0.0000 cache_ok=false talkover=0 latence_max_ms=0 ok=false ecarts=[plan illisible: " +
             s_plans + "/absent.jsonl]"},
    };
    for (const auto &k : cas) {
        etape(QString("refus: ") + k.quoi);
        relancer(k.changer);
        const QString ligne = ligneResultat(k.quoi);
        EXPECT_TRUE(ligne.startsWith("voix-campagne result " + k.ligne)) << k.quoi << ": " << ligne.toStdString();
        EXPECT_TRUE(pret()) << k.quoi;
    }
    EXPECT_EQ(fichiersRapports(), avant) << "un refus n'écrit aucun rapport";
    EXPECT_EQ(lignesRegistre(), registreAvant) << "ni de ligne au registre";
}

TEST_F(CampagneVoix, UnWavManquantNePerdPasLeReste)
{
    etape("un tour parlé sans fichier, puis un tour écrit qui est joué");
    wxtest::FournisseurRealtimeFactice f;
    ASSERT_TRUE(f.demarrer(scenario(repondre(800, 0))));
    const QString p = plan("manquant.jsonl", "{\"tour_audio\":\"absent.wav\"}\n{\"tour_texte\":\"toujours là ?\"}\n");
    relancer([&](QProcessEnvironment &e) {
        cleVers(c(), f.port());
        e.insert("WX_VOIX_CAMPAGNE", p);
    });
    const QString ligne = ligneResultat("la ligne de la campagne au WAV manquant");
    EXPECT_TRUE(ligne.startsWith("voix-campagne result fournisseur=openai tours=1 ")) << ligne.toStdString();
    EXPECT_TRUE(ligne.endsWith("ok=false ecarts=[tours_manquants:1/2 ; audio:wav illisible: " + s_plans + "/absent.wav]"))
        << ligne.toStdString();
    EXPECT_EQ(f.recusDeType("input_audio_buffer.append").size(), 0);
    EXPECT_TRUE(QFile::exists(rapports() + "/campagne-voix-openai-3.md"));
    garder("campagne-voix-openai-3.md");
    garder("campagne-voix-openai-3.jsonl");
}

TEST_F(CampagneVoix, SansAvisContraireLeCockpitQuitteApresSaLigne)
{
    etape("WX_VOIX_CAMPAGNE_QUITTER absent: la campagne finit, le cockpit quitte de lui-même");
    ASSERT_TRUE(c().arreter());
    QProcessEnvironment e = c().env;
    e.insert("WX_VOIX_CAMPAGNE", plan("quitter.jsonl", "{\"oups\":1}\n"));
    e.remove("WX_VOIX_CAMPAGNE_QUITTER");
    QProcess cockpit;
    cockpit.setProcessEnvironment(e);
    cockpit.setWorkingDirectory(c().maison);
    cockpit.setStandardErrorFile(c().erreurs());
    cockpit.start(wxtest::builtProgram("wexmoor"), {});
    ASSERT_TRUE(cockpit.waitForStarted());
    ASSERT_TRUE(attendreQue([&] { return cockpit.state() == QProcess::NotRunning; }, "le cockpit qui quitte", 60000));
    EXPECT_EQ(cockpit.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cockpit.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(cockpit.readAllStandardOutput()),
              "voix-campagne result fournisseur=? tours=0 usd=0.0000 cache_ok=false talkover=0 latence_max_ms=0 "
              "ok=false ecarts=[ligne 1 sans directive connue]\n");
}

} // namespace
