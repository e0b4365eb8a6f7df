#include "campaigns/SeanceCampagneVoix.h"
#include "campaigns/HorlogesCampagne.h"
#include "campaigns/PiloteCampagneVoix.h"
#include "kit/voice/TransportRealtime.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "app/campaigns/WavMonoFactice.h"
#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

QString json(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A frame the stand-in sends `apresMs` after the client event that called for it.
struct Trame {
    int apresMs = 0;
    QJsonObject objet;
};

QJsonObject audio()
{
    return {{"type", "response.output_audio.delta"}, {"delta", "AAAA"}};
}
QJsonObject done(const QString &statut = "completed", QJsonObject usage = {}, QJsonObject details = {})
{
    QJsonObject reponse{{"status", statut}};
    if (!usage.isEmpty())
        reponse.insert("usage", usage);
    if (!details.isEmpty())
        reponse.insert("status_details", details);
    return {{"type", "response.done"}, {"response", reponse}};
}
QJsonObject appel(const QString &nom, const QString &args, const QString &callID)
{
    return {
        {"type", "response.output_item.done"},
        {"item",
         QJsonObject{{"type", "function_call"}, {"name", nom}, {"arguments", args}, {"call_id", callID}}}};
}
QJsonObject erreur(const QString &message)
{
    return {{"type", "error"}, {"error", QJsonObject{{"message", message}}}};
}

// The provider's side of the wire, scripted and played on the manual clock: what the session
// sends is kept; frames leave when their instant comes, while the session waits.
class ServeurScripte final : public TransportRealtime {
public:
    explicit ServeurScripte(std::shared_ptr<HorlogeVoix> horloge) : horloge(std::move(horloge)) {}

    // The frames that answer one client event; by default a session is confirmed, nothing more.
    std::function<QList<Trame>(const QJsonObject &)> reagir = [](const QJsonObject &) {
        return QList<Trame>{};
    };
    bool muet = false; // never confirms the session

    QList<QJsonObject> recus;
    QList<QDateTime> instants; // when each of `recus` was sent
    bool ferme = false;

    void demarrer(RappelsTransportRealtime r) override
    {
        rappels = std::move(r);
        if (!muet)
            programmer({{0, {{"type", "session.created"}}}});
    }
    void envoyer(const QString &texte) override
    {
        const QJsonObject o = QJsonDocument::fromJson(texte.toUtf8()).object();
        recus << o;
        instants << horloge->maintenant();
        if (o.value("type") == "session.update") {
            programmer({{0, {{"type", "session.updated"}}}});
            return;
        }
        programmer(reagir(o));
    }
    void fermer() override { ferme = true; }

    void livrer()
    {
        const QDateTime a = horloge->maintenant();
        while (!file.empty() && file.front().first <= a) {
            const QString t = file.front().second;
            file.pop_front();
            rappels.surTexte(t);
        }
    }

    QStringList types() const
    {
        QStringList t;
        for (const QJsonObject &o : recus)
            t << o.value("type").toString();
        return t;
    }

private:
    void programmer(const QList<Trame> &trames)
    {
        const QDateTime a = horloge->maintenant();
        for (const Trame &t : trames) {
            const QDateTime quand = a.addMSecs(t.apresMs);
            auto it = file.begin();
            while (it != file.end() && it->first <= quand)
                ++it;
            file.insert(it, {quand, json(t.objet)});
        }
    }

    std::shared_ptr<HorlogeVoix> horloge;
    RappelsTransportRealtime rappels;
    std::deque<std::pair<QDateTime, QString>> file;
};

// Waits on the manual clock, 10 ms a step, letting the stand-in speak at each step.
class PiloteManuel final : public PiloteCampagne {
public:
    PiloteManuel(std::shared_ptr<HorlogeVoix> h, ServeurScripte *serveur) : h(std::move(h)), serveur(serveur)
    {
    }
    std::shared_ptr<HorlogeCampagne> horloge() const override { return h; }
    bool attendre(double timeout, const std::function<void()> &pendant,
                  const std::function<bool()> &condition) override
    {
        const QDateTime fin = h->maintenant().addMSecs(qint64(std::max(timeout, 0.0) * 1000));
        while (h->maintenant() < fin) {
            serveur->livrer();
            if (condition())
                return true;
            pendant();
            h->avancer(0.01);
        }
        serveur->livrer();
        return condition();
    }

private:
    std::shared_ptr<HorlogeVoix> h;
    ServeurScripte *serveur;
};

struct Banc {
    std::shared_ptr<HorlogeVoix> horloge =
        std::make_shared<HorlogeVoix>(QDateTime::fromSecsSinceEpoch(1700000000));
    std::shared_ptr<ServeurScripte> serveur = std::make_shared<ServeurScripte>(horloge);
    PrixRealtime prix = PrixRealtime::pour("openai", {});
    double watchdog = 20;
    QString racine = "/nulle-part";
    bool verbeux = false;

    RapportCampagne jouer(const QList<LignePlanCampagne> &lignes, double cumul = 0, double plafond = 0)
    {
        auto pilote = std::make_shared<PiloteManuel>(horloge, serveur.get());
        seance =
            std::make_shared<SeanceCampagneVoix>(serveur, pilote, RealtimeProvider::openai(), "gpt-test",
                                                 "marin", prix, SeuilsCampagne{}, watchdog, racine, verbeux);
        seance->fixerBudget(cumul, plafond);
        return seance->jouer(lignes, "plan.jsonl");
    }
    std::shared_ptr<SeanceCampagneVoix> seance;
};

LignePlanCampagne texte(const QString &t, const QString &outil = {})
{
    return {LignePlanCampagne::TourTexte{{t, outil}}};
}
LignePlanCampagne audioTour(const QString &wav)
{
    return {LignePlanCampagne::TourAudio{{wav, {}}}};
}

bool estReponse(const QJsonObject &o)
{
    return o.value("type") == "response.create";
}

TEST(SeanceCampagneVoixTest, UnTourTexteMesure)
{
    Banc b;
    b.serveur->reagir = [](const QJsonObject &o) {
        if (!estReponse(o))
            return QList<Trame>{
                {0, {{"type", "conversation.item.created"}, {"item", QJsonObject{{"id", "i1"}}}}}};
        return QList<Trame>{{50, {{"type", "response.created"}}},
                            {300, audio()},
                            {320, audio()},
                            {700, done("completed", {{"input_tokens", 120}, {"output_tokens", 40}})}};
    };
    const RapportCampagne r = b.jouer({texte("  Bonjour\ntoi  ")});
    ASSERT_EQ(r.mesures.size(), 1);
    const MesureTourCampagne &m = r.mesures[0];
    EXPECT_EQ(m.index, 1);
    EXPECT_EQ(m.genre, MesureTourCampagne::Genre::texte);
    EXPECT_EQ(m.etiquette, "Bonjour toi");
    ASSERT_TRUE(m.msPremierAudio && m.msDone);
    EXPECT_NEAR(*m.msPremierAudio, 300, 10);
    EXPECT_NEAR(*m.msDone, 700, 10);
    EXPECT_EQ(m.evenements, (QStringList{"conversation.item.created", "response.created",
                                         "response.output_audio.delta", "response.done"}));
    EXPECT_EQ(m.usage.entree, 120);
    EXPECT_GT(m.usd, 0);
    EXPECT_EQ(m.statut.statut, "completed");
    EXPECT_EQ(r.ecarts, QStringList{});
    EXPECT_EQ(b.serveur->types(),
              (QStringList{"session.update", "conversation.item.create", "response.create"}));
    EXPECT_EQ(b.serveur->recus[1]["item"].toObject()["content"].toArray()[0].toObject()["text"],
              "  Bonjour\ntoi  ");
    EXPECT_TRUE(b.serveur->ferme) << "la conversation est fermée à la fin";
    EXPECT_EQ(b.seance->metriques().tours, 1);
}

// Raw frames kept in verbose mode are cut to 2,048 characters as the user sees them: an emoji
// at the boundary is kept whole, never half (both frames put a unit boundary inside one).
TEST(SeanceCampagneVoixTest, LesTramesGardeesSontCoupeesEnCaracteresEntiers)
{
    Banc b;
    b.verbeux = true;
    const QString emojis = QStringLiteral("\U0001F600").repeated(2100);
    b.serveur->reagir = [emojis](const QJsonObject &o) {
        if (!estReponse(o))
            return QList<Trame>{
                {0,
                 {{"type", "conversation.item.created"},
                  {"item", QJsonObject{{"id", "i1"}}},
                  {"pad", QStringLiteral("xx") + emojis}}},
                {1, {{"type", "conversation.item.created"}, {"pad", QStringLiteral("x") + emojis}}}};
        return QList<Trame>{{50, {{"type", "response.created"}}},
                            {700, done("completed", {{"input_tokens", 1}, {"output_tokens", 1}})}};
    };
    const RapportCampagne r = b.jouer({texte("Bonjour")});
    int coupees = 0;
    for (const QString &t : r.trames)
        if (t.endsWith(QStringLiteral("…[tronqué]"))) {
            ++coupees;
            EXPECT_TRUE(QStringView(t).isValidUtf16()) << "half an emoji kept";
        }
    EXPECT_EQ(coupees, 2);
}

// The labels and details of a campaign are shortened by whole characters too.
TEST(SeanceCampagneVoixTest, LesTextesCourtsGardentLeursCaracteresEntiers)
{
    const QString e = QStringLiteral("\U0001F600");
    struct Cas {
        QString texte;
        int max;
        QString attendu;
    };
    const Cas cas[] = {
        {QStringLiteral("  court\nici "), 70, QStringLiteral("court ici")},
        {QStringLiteral("un deux trois"), 8, QStringLiteral("un deux…")},
        {QString(69, u'x') + e + e, 70, QString(69, u'x') + e + QStringLiteral("…")},
        {e.repeated(80), 70, e.repeated(70) + QStringLiteral("…")},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(TexteCampagne::raccourcir(c.texte, c.max), c.attendu) << c.max;
}

TEST(SeanceCampagneVoixTest, LePremierStatutNonCompleteReste)
{
    const struct {
        const char *premier;
        const char *second;
        const char *statut;
    } cas[] = {{"failed", "completed", "failed"},
               {"completed", "cancelled", "cancelled"},
               {"completed", "completed", "completed"}};
    for (const auto &c : cas) {
        Banc b;
        const QString premier = c.premier, second = c.second;
        b.serveur->reagir = [premier, second](const QJsonObject &o) {
            if (!estReponse(o))
                return QList<Trame>{};
            return QList<Trame>{
                {100, audio()},
                {200, done(premier, {},
                           {{"error", QJsonObject{{"type", "server_error"}, {"message", "  ça\ncasse "}}}})},
                {200, done(second)}};
        };
        const RapportCampagne r = b.jouer({texte("x")});
        ASSERT_EQ(r.mesures.size(), 1) << c.premier;
        EXPECT_EQ(r.mesures[0].statut.statut, c.statut) << c.premier << " puis " << c.second;
        if (QString(c.statut) == "failed") {
            EXPECT_EQ(r.mesures[0].statut.code, "server_error");
            EXPECT_EQ(r.mesures[0].statut.message, "ça casse");
            EXPECT_EQ(r.ecarts, QStringList{"échec:tour1(server_error)"});
        }
    }
}

TEST(SeanceCampagneVoixTest, ErreursDuServeur)
{
    const struct {
        const char *message;
        bool talkover;
    } cas[] = {{"Conversation already has an ACTIVE Response in progress", true}, {"Invalid value", false}};
    for (const auto &c : cas) {
        Banc b;
        const QString message = c.message;
        b.serveur->reagir = [message](const QJsonObject &o) {
            if (!estReponse(o))
                return QList<Trame>{};
            return QList<Trame>{{10, erreur(message)}, {100, audio()}, {200, done()}};
        };
        const RapportCampagne r = b.jouer({texte("x")});
        ASSERT_EQ(r.mesures.size(), 1);
        EXPECT_EQ(r.mesures[0].talkover, c.talkover) << c.message;
        QStringList attendus;
        if (c.talkover)
            attendus << "talkover:tour1";
        attendus << "erreur:" + message;
        EXPECT_EQ(r.ecarts, attendus);
    }
}

TEST(SeanceCampagneVoixTest, AppelsDOutilReponduesApresLaReponse)
{
    const QString longs = "{\"chemin\":\"" + QString(60, 'a') + " " + QString(60, 'b') + "\",\n\"mode\":\"" +
                          QString(70, 'c') + "\"}";
    const struct {
        const char *nom;
        QString outilRepond;
        QString sortie;
        int appels;
    } cas[] = {{"réponse du plan", "{\"ouvert\":\"ada\"}", "{\"ouvert\":\"ada\"}", 1},
               {"réponse par défaut", "", "{\"ok\":true}", 1},
               {"deux appels dans une réponse", "", "{\"ok\":true}", 2}};
    for (const auto &c : cas) {
        Banc b;
        int reponses = 0;
        const int n = c.appels;
        b.serveur->reagir = [&reponses, n, longs](const QJsonObject &o) {
            if (!estReponse(o))
                return QList<Trame>{};
            if (reponses++ == 0) {
                QList<Trame> t{{100, appel("ouvrir_terminal", longs, "c1")}};
                if (n == 2)
                    t << Trame{120, appel("fermer", "{}", "c2")};
                t << Trame{150, done()};
                return t;
            }
            return QList<Trame>{{200, audio()}, {400, done()}};
        };
        const RapportCampagne r = b.jouer({texte("ouvre ada", c.outilRepond)});
        ASSERT_EQ(r.mesures.size(), 1) << c.nom;
        const MesureTourCampagne &m = r.mesures[0];
        EXPECT_EQ(m.outilNom, "ouvrir_terminal") << c.nom;
        EXPECT_TRUE(m.outilRepondu) << c.nom;
        EXPECT_LE(m.outilArgs.size(), 81) << c.nom;
        EXPECT_TRUE(m.outilArgs.endsWith("…"));
        EXPECT_FALSE(m.outilArgs.contains('\n'));
        EXPECT_EQ(m.outilArgs, "{\"chemin\":\"" + QString(60, 'a') + "…");
        ASSERT_TRUE(m.msDone) << "le tour finit avec la réponse qui suit les sorties";
        EXPECT_GT(*m.msPremierAudio, 150);

        QStringList attendus{"session.update", "conversation.item.create", "response.create"};
        for (int i = 0; i < c.appels; ++i)
            attendus << "conversation.item.create";
        attendus << "response.create";
        EXPECT_EQ(b.serveur->types(), attendus) << c.nom;
        for (int i = 0; i < c.appels; ++i) {
            EXPECT_GE(b.serveur->instants[2].msecsTo(b.serveur->instants[3 + i]), 150)
                << c.nom << ": pas de sortie avant la fin de la réponse qui portait l'appel";
            const QJsonObject item = b.serveur->recus[3 + i]["item"].toObject();
            EXPECT_EQ(item["type"], "function_call_output");
            EXPECT_EQ(item["call_id"], QString("c%1").arg(i + 1)) << "dans l'ordre d'arrivée";
            EXPECT_EQ(item["output"], c.sortie) << c.nom;
        }
        EXPECT_EQ(b.seance->metriques().appelsOutils, c.appels);
        EXPECT_EQ(r.ecarts, QStringList{}) << c.nom;
    }
}

TEST(SeanceCampagneVoixTest, ServeurMuetLeWatchdogAnnuleUneFois)
{
    Banc b;
    const RapportCampagne r = b.jouer({texte("allô ?")});
    ASSERT_EQ(r.mesures.size(), 1);
    EXPECT_FALSE(r.mesures[0].msPremierAudio);
    EXPECT_FALSE(r.mesures[0].msDone);
    EXPECT_EQ(r.watchdogs, 1);
    EXPECT_EQ(b.serveur->types().count("response.cancel"), 1);
    EXPECT_EQ(r.ecarts, (QStringList{"tour_muet:tour1", "watchdog:1"}));
    EXPECT_NEAR(r.secondes, 30, 0.1) << "le tour est clos après 30 s";
}

TEST(SeanceCampagneVoixTest, SessionJamaisPreteEtAppelLaisse)
{
    Banc b;
    b.serveur->muet = true;
    const RapportCampagne r = b.jouer({});
    EXPECT_EQ(r.ecarts, QStringList{"session jamais prête"});

    Banc c;
    c.watchdog = 0;
    c.serveur->reagir = [](const QJsonObject &o) {
        return estReponse(o) ? QList<Trame>{{100, appel("ouvrir", "{}", "c1")}} : QList<Trame>{};
    };
    const RapportCampagne r2 = c.jouer({texte("x")});
    EXPECT_EQ(r2.ecarts, (QStringList{"outil_sans_confirmation:tour1",
                                      "appel d'outil laissé sans function_call_output"}));
}

TEST(SeanceCampagneVoixTest, ToursAudio)
{
    QTemporaryDir tmp;
    QFile f(tmp.filePath("une-seconde.wav"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(wavMono16(QByteArray(48000, '\x02')));
    f.close();

    Banc b;
    b.racine = tmp.path();
    b.serveur->reagir = [](const QJsonObject &o) {
        return o.value("type") == "input_audio_buffer.commit" ? QList<Trame>{{250, audio()}, {500, done()}}
                                                              : QList<Trame>{};
    };
    const RapportCampagne r = b.jouer({audioTour("absent.wav"), audioTour("une-seconde.wav")});
    ASSERT_EQ(r.mesures.size(), 1) << "le WAV manquant ne donne pas de mesure";
    const MesureTourCampagne &m = r.mesures[0];
    EXPECT_EQ(m.genre, MesureTourCampagne::Genre::audio);
    EXPECT_EQ(m.etiquette, "une-seconde.wav");
    EXPECT_DOUBLE_EQ(m.secondesAudioEntree, 1.0);
    EXPECT_NEAR(*m.msPremierAudio, 250, 10);
    EXPECT_EQ(b.serveur->types(),
              (QStringList{"session.update", "input_audio_buffer.append", "input_audio_buffer.append",
                           "input_audio_buffer.append", "input_audio_buffer.append",
                           "input_audio_buffer.append", "input_audio_buffer.commit", "response.create"}));
    EXPECT_EQ(QByteArray::fromBase64(b.serveur->recus[1]["audio"].toString().toLatin1()).size(), 9600);
    EXPECT_EQ(r.ecarts,
              (QStringList{"tours_manquants:1/2", "audio:wav illisible: " + tmp.filePath("absent.wav")}));
}

TEST(SeanceCampagneVoixTest, AnnonceDite)
{
    Banc b;
    b.serveur->reagir = [](const QJsonObject &o) {
        return estReponse(o) ? QList<Trame>{{400, audio()}, {900, done()}} : QList<Trame>{};
    };
    EvenementAnnonce e;
    e.agent = "ada";
    e.genre = EvenementAnnonce::Genre::besoin;
    const RapportCampagne r = b.jouer({{LignePlanCampagne::Annonce{e}}});
    ASSERT_EQ(r.mesures.size(), 1);
    EXPECT_EQ(r.mesures[0].genre, MesureTourCampagne::Genre::annonce);
    EXPECT_EQ(r.mesures[0].etiquette, "ada — besoin");
    EXPECT_NEAR(*r.mesures[0].msPremierAudio, 400, 10);
    ASSERT_EQ(b.serveur->types(),
              (QStringList{"session.update", "conversation.item.create", "response.create"}));
    const QJsonObject item = b.serveur->recus[1]["item"].toObject();
    EXPECT_EQ(item["role"], "system");
    EXPECT_TRUE(
        item["content"].toArray()[0].toObject()["text"].toString().startsWith("[harlune] (Événement : "));
    EXPECT_EQ(b.seance->metriques().annonces, 1);
}

TEST(SeanceCampagneVoixTest, LePlafondArreteLaPasse)
{
    Banc b;
    // 1 text token = 0.2 $.
    b.prix = {"openai", 200000, 0, 0, 0, 0, 0, std::nullopt};
    b.serveur->reagir = [](const QJsonObject &o) {
        const QJsonObject usage{
            {"input_tokens", 1},
            {"output_tokens", 0},
            {"input_token_details", QJsonObject{{"text_tokens", 1}, {"audio_tokens", 0}}}};
        return estReponse(o) ? QList<Trame>{{100, audio()}, {200, done("completed", usage)}} : QList<Trame>{};
    };
    const RapportCampagne r = b.jouer({texte("un"), texte("deux")}, 0.9, 1.0);
    EXPECT_EQ(r.mesures.size(), 1) << "la passe s'arrête après le tour qui atteint le plafond";
    EXPECT_TRUE(b.seance->budgetDepasse());
    EXPECT_NEAR(r.usd, 0.2, 1e-9);
    EXPECT_EQ(r.ecarts, (QStringList{"tours_manquants:1/2", "budget_atteint"}));

    Banc sansPlafond;
    sansPlafond.prix = b.prix;
    sansPlafond.serveur->reagir = b.serveur->reagir;
    EXPECT_EQ(sansPlafond.jouer({texte("un"), texte("deux")}, 0.9, 0).mesures.size(), 2)
        << "0: pas de plafond";
}

TEST(SeanceCampagneVoixTest, StatutDUneTrame)
{
    const QString cent = QString(95, 'm') + " fin du message trop long";
    const struct {
        QString trame;
        std::optional<StatutTourCampagne> statut;
    } cas[] = {
        {"pas du json", std::nullopt},
        {R"({"type":"response.done"})", std::nullopt},
        {R"({"response":{}})", std::nullopt},
        {R"({"response":{"status":"completed"}})", StatutTourCampagne{"completed", "", ""}},
        {R"({"response":{"status":"incomplete","status_details":{"reason":"max_output_tokens"}}})",
         StatutTourCampagne{"incomplete", "max_output_tokens", ""}},
        {R"({"response":{"status":"failed","status_details":{"error":{"code":"rate","type":"t","message":"m"}}}})",
         StatutTourCampagne{"failed", "rate", "m"}},
        {R"({"response":{"status_details":{"error":{"type":"invalid"}}}})",
         StatutTourCampagne{"", "invalid", ""}},
        {json({{"response",
                QJsonObject{{"status", "failed"},
                            {"status_details", QJsonObject{{"error", QJsonObject{{"message", cent}}}}}}}}),
         StatutTourCampagne{"failed", "", QString(95, 'm') + " fin…"}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(StatutReponseCampagne::lire(c.trame), c.statut) << c.trame.toStdString();
}

} // namespace
