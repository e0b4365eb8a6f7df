#include "campaigns/ScenarioVoix.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QJsonObject objet(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

TEST(ScenarioVoixEvenement, ReadsAnAnnouncementObject)
{
    using G = EvenementAnnonce::Genre;
    using T = std::optional<QString>;
    struct Cas {
        const char *json;
        QString agent;
        G genre;
        QString scene;
        bool aLEcran;
        T titre;
        T resume;
    };
    const Cas cas[] = {
        {R"({"agent":"claude"})", "claude", G::fini, {}, true, {}, {}},
        {R"({"agent":"claude","genre":"besoin"})", "claude", G::besoin, {}, true, {}, {}},
        {R"({"agent":"claude","genre":"Besoin"})", "claude", G::fini, {}, true, {}, {}},
        {R"({"agent":"claude","genre":"fini"})", "claude", G::fini, {}, true, {}, {}},
        {R"({"agent":"claude","genre":true})", "claude", G::fini, {}, true, {}, {}},
        {R"({"agent":"claude","a_l_ecran":"false"})", "claude", G::fini, {}, true, {}, {}},
        {R"({"agent":"claude","a_l_ecran":false})", "claude", G::fini, {}, false, {}, {}},
        {R"({"agent":"claude","titre":"  \n"})", "claude", G::fini, {}, true, {}, {}},
        {R"({"agent":"codex","scene":" Atelier ","titre":"\n Corriger le build \t","resume":"Tests verts.\n"})",
         "codex", G::fini, " Atelier ", true, "Corriger le build", "Tests verts."},
        {R"({"agent":"codex","resume":"\u2028 \r"})", "codex", G::fini, {}, true, {}, {}},
        {R"({"agent":7,"scene":3,"titre":["a"],"autre":"ignoré"})", "", G::fini, {}, true, {}, {}},
        {R"({})", "", G::fini, {}, true, {}, {}},
    };
    const QDateTime instant = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());
    for (const Cas &c : cas) {
        const EvenementAnnonce e = ScenarioVoix::evenement(objet(c.json));
        EXPECT_EQ(e.agent, c.agent) << c.json;
        EXPECT_EQ(e.genre, c.genre) << c.json;
        EXPECT_EQ(e.scene, c.scene) << c.json;
        EXPECT_EQ(e.aLEcran, c.aLEcran) << c.json;
        EXPECT_EQ(e.titre, c.titre) << c.json;
        EXPECT_EQ(e.resume, c.resume) << c.json;
        EXPECT_EQ(e.source, (SourceAnnonce{SourceAnnonce::Genre::terminal, "scenario." + c.agent})) << c.json;
        EXPECT_EQ(e.exactitude, ExactitudeAnnonce::exacte) << c.json;
        EXPECT_EQ(e.a, instant) << c.json;
    }
    EXPECT_EQ(instant, QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20), QTimeZone::utc()));
}

using namespace LigneScenario;

Ligne annonceDe(const char *json)
{
    return Annonce{ScenarioVoix::evenement(objet(json))};
}

TEST(ScenarioVoixLecture, CutsNumbersAndReadsEveryPiece)
{
    struct Cas {
        QString texte;
        QList<Ligne> lignes;
        QStringList erreurs;
    };
    const Cas cas[] = {
        {"", {}, {}},
        {"\n  \t\n# un commentaire\n   # indenté\n\u3000\n", {}, {}},
        {R"({"dialecte":"xai"})", {Dialecte{DialecteRealtime::xai}}, {}},
        {R"({"dialecte":"XAI"})", {Dialecte{DialecteRealtime::openai}}, {}},
        {R"({"dialecte":"live"})"
         "\n"
         R"({"dialecte":"xai"})",
         {Dialecte{DialecteRealtime::live}, Dialecte{DialecteRealtime::xai}},
         {}},
        // Order of the keys decides, and a key of the wrong kind lets the next one try.
        {R"({"serveur":{"type":"x"},"dialecte":"live"})", {Dialecte{DialecteRealtime::live}}, {}},
        {R"({"dialecte":3,"serveur":{"type":"session.created","n":1}})",
         {Serveur{R"({"n":1,"type":"session.created"})"}},
         {}},
        {R"({"attendre_ms":20000})", {AttendreMs{20000}}, {}},
        {R"({"attendre_ms":1500.9})", {AttendreMs{1500}}, {}},
        {R"({"attendre_ms":" -250	"})", {AttendreMs{-250}}, {}},
        {R"({"attendre_ms":"12 ms","attendre_envoi":"response.create"})",
         {AttendreEnvoi{"response.create"}},
         {}},
        {R"({"attendre_ms":true,"attendu_envoi":"session.update"})", {AttenduEnvoi{"session.update"}}, {}},
        {R"({"annonce":{"agent":"claude","genre":"besoin"}})",
         {annonceDe(R"({"agent":"claude","genre":"besoin"})")},
         {}},
        {R"({"annonce":"claude","outil_repond":"{\"ok\":true}"})", {OutilRepond{R"({"ok":true})"}}, {}},
        {R"({"attendu_metriques":{"tours":1,"annonces":"2","usd":0.5,"outils":"un","x":null}})",
         {AttenduMetriques{{{"tours", 1}, {"annonces", 2}, {"usd", 0}}}},
         {}},
        {R"({"attendu_metriques":{}})", {AttenduMetriques{}}, {}},
        // Errors keep file order and valid lines are still read around them.
        {"{\"attendu_envoi\":\"a\"}\nnot json\n[1,2]\n{\"inconnu\":1}\n\"texte\"\n{\"outil_repond\":4}\n"
         "{\"attendu_envoi\":\"b\"}",
         {AttenduEnvoi{"a"}, AttenduEnvoi{"b"}},
         {"ligne 2 illisible", "ligne 3 illisible", "ligne 4 sans directive connue", "ligne 5 illisible",
          "ligne 6 sans directive connue"}},
        // Each of CR and LF is a break: the n-th line of a CRLF file is piece 2n − 1.
        {"{\"dialecte\":\"xai\"}\r\n{oops\r\n{}\r\n",
         {Dialecte{DialecteRealtime::xai}},
         {"ligne 3 illisible", "ligne 5 sans directive connue"}},
        {"{\"attendu_envoi\":\"a\"}\u2028{\"attendu_envoi\":\"b\"}\u0085x\u2029\x0b"
         "y\x0c"
         "z",
         {AttenduEnvoi{"a"}, AttenduEnvoi{"b"}},
         {"ligne 3 illisible", "ligne 5 illisible", "ligne 6 illisible"}},
    };
    for (const Cas &c : cas) {
        const ScenarioVoix::Lecture l = ScenarioVoix::lire(c.texte);
        EXPECT_EQ(l.lignes, c.lignes) << c.texte.toStdString();
        EXPECT_EQ(l.erreurs, c.erreurs) << c.texte.toStdString();
    }
}

} // namespace
