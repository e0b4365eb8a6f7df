#include "campaigns/PlanCampagneVoix.h"
#include "campaigns/ScenarioVoix.h"

#include <QJsonDocument>

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

using L = LignePlanCampagne;

L texte(const QString &t, const QString &outil = {}) { return {L::TourTexte{{t, outil}}}; }
L ligneAudio(const QString &t, const QString &outil = {})
{
    return {L::TourAudio{{t, outil}}};
}
L silence(double ms) { return {L::AttendreSilence{ms}}; }
L dialecte(DialecteRealtime d) { return {L::Dialecte{d}}; }
L ligneFin()
{
    return {L::Fin{}};
}

TEST(PlanCampagneVoixTest, LectureEtErreursParLigne)
{
    const struct {
        const char *nom;
        QString texte;
        QList<L> lignes;
        QStringList erreurs;
    } cas[] = {
        {"vide", "", {}, {}},
        {"blancs et commentaires", "\n  \t\n# un plan\n   # indenté\n", {}, {}},
        {"commentaires comptés dans la numérotation", "# a\n# b\n{pas du json\n", {}, {"ligne 3 illisible"}},
        {"CR LF compte deux lignes", "# a\r\n# b\r\n{\"x\":1}\r\n", {}, {"ligne 5 sans directive connue"}},
        {"autres fins de ligne",
         QString("# a\u2028# b\u0085{\"x\":1}\u2029\v{\"fin\":true}"),
         {ligneFin()},
         {"ligne 3 sans directive connue"}},
        {"tableau et nombre nu",
         "[1,2]\n42\n\"texte\"",
         {},
         {"ligne 1 illisible", "ligne 2 illisible", "ligne 3 illisible"}},
        {"objet sans clé connue",
         "{}\n{\"tour\":\"x\"}",
         {},
         {"ligne 1 sans directive connue", "ligne 2 sans directive connue"}},
        {"tout est lu après fin",
         "{\"tour_texte\":\"a\"}\n{\"fin\":true}\n{\"tour_texte\":\"b\"}\n{oups",
         {texte("a"), ligneFin(), texte("b")},
         {"ligne 4 illisible"}},
        {"espaces et tabulations autour",
         " \t{\"tour_audio\":\"x.wav\",\"outil_repond\":\"{}\"}\t ",
         {ligneAudio("x.wav", "{}")},
         {}},
    };
    for (const auto &c : cas) {
        const PlanCampagne::Lecture l = PlanCampagne::lire(c.texte);
        EXPECT_EQ(l.lignes, c.lignes) << c.nom;
        EXPECT_EQ(l.erreurs, c.erreurs) << c.nom;
    }
}

TEST(PlanCampagneVoixTest, Directives)
{
    const struct {
        const char *json;
        std::optional<L> ligne;
    } cas[] = {
        {R"({"dialecte":"xai"})", dialecte(DialecteRealtime::xai)},
        {R"({"dialecte":"live"})", dialecte(DialecteRealtime::live)},
        {R"({"dialecte":"openai"})", dialecte(DialecteRealtime::openai)},
        {R"({"dialecte":"XAI"})", dialecte(DialecteRealtime::openai)},
        {R"({"dialecte":"klingon"})", dialecte(DialecteRealtime::openai)},
        {R"({"dialecte":3,"fin":true})", ligneFin()},
        {R"({"dialecte":"xai","tour_texte":"perdu"})", dialecte(DialecteRealtime::xai)},
        {R"({"tour_texte":"","fin":true})", ligneFin()},
        {R"({"tour_texte":"t","tour_audio":"a.wav"})", texte("t")},
        {R"({"tour_texte":"t","outil_repond":"{\"ok\":1}"})", texte("t", "{\"ok\":1}")},
        {R"({"tour_texte":"t","outil_repond":{"ok":1}})", texte("t")},
        {R"({"tour_audio":"","attendre_silence_ms":5})", silence(5)},
        {R"({"attendre_silence_ms":"1500"})", silence(1500)},
        {R"({"attendre_silence_ms":" -20 "})", silence(-20)},
        {R"({"attendre_silence_ms":1500.7})", silence(1500)},
        {R"({"attendre_silence_ms":"1500,5"})", std::nullopt},
        {R"({"attendre_silence_ms":"1500,5","fin":true})", ligneFin()},
        {R"({"attendre_silence_ms":true})", std::nullopt},
        {R"({"fin":false})", std::nullopt},
        {R"({"fin":"true"})", std::nullopt},
        {R"({"annonce":"ada"})", std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(PlanCampagne::directive(QJsonDocument::fromJson(c.json).object()), c.ligne) << c.json;
}

TEST(PlanCampagneVoixTest, AnnonceLueCommeDansLeScenario)
{
    const QJsonObject objet{{"agent", "ada"}, {"genre", "besoin"}, {"titre", "  revue  "}, {"a_l_ecran", false}};
    const auto ligne = PlanCampagne::directive({{"annonce", objet}});
    ASSERT_TRUE(ligne);
    const auto *a = std::get_if<L::Annonce>(&ligne->cas);
    ASSERT_TRUE(a);
    EXPECT_EQ(*ligne, (L{L::Annonce{ScenarioVoix::evenement(objet)}}));
    EXPECT_EQ(a->evenement.agent, "ada");
    EXPECT_EQ(a->evenement.genre, EvenementAnnonce::Genre::besoin);
    EXPECT_NE(*ligne, (L{L::Annonce{ScenarioVoix::evenement({{"agent", "bob"}})}}));
}

TEST(PlanCampagneVoixTest, DialecteEtToursAttendus)
{
    const L annonce{L::Annonce{ScenarioVoix::evenement({{"agent", "ada"}})}};
    const struct {
        const char *nom;
        QList<L> lignes;
        DialecteRealtime dialecte;
        int tours;
    } cas[] = {
        {"rien", {}, DialecteRealtime::openai, 0},
        {"le premier dialecte compte",
         {dialecte(DialecteRealtime::live), texte("a"), dialecte(DialecteRealtime::xai)},
         DialecteRealtime::live,
         1},
        {"texte, audio, annonce; pas le silence",
         {texte("a"), silence(10), ligneAudio("b.wav"), annonce},
         DialecteRealtime::openai,
         3},
        {"rien après le premier fin",
         {texte("a"), ligneFin(), texte("b"), ligneFin(), texte("c")},
         DialecteRealtime::openai,
         1},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(PlanCampagne::dialecte(c.lignes), c.dialecte) << c.nom;
        EXPECT_EQ(PlanCampagne::toursAttendus(c.lignes), c.tours) << c.nom;
    }
}

} // namespace
