#include "kit/voice/ComptesRendusHarlune.h"
#include "kit/voice/CorrectionVecue.h"
#include "kit/voice/IntentionHarlune.h"
#include "kit/voice/MondeVoix.h"
#include "kit/voice/RedressementDictee.h"
#include "kit/voice/TamponVoix.h"
#include "kit/voice/TexteVoix.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using I = IntentionHarlune;
using R = RedressementDictee;

TEST(MondeVoix, TellsTheBoardInOneParagraph)
{
    struct Cas {
        MondeVoix monde;
        QString recit;
    };
    const QList<Cas> cas{
        {{}, QString()},
        {{.sceneActive = "Prod"},
         "SCÈNE VISIBLE : « Prod ». Aucun agent de terminal n'est ouvert sur cette scène."},
        {{.hotes = {"atelier"}},
         "Aucun agent de terminal n'est ouvert sur cette scène. Hôtes distants connus : atelier."},
        {{.sceneActive = "Prod",
          .agentsEnScene = {{"Merlin", "travaille"}, {"Milan", "au repos"}},
          .autresScenes = {"API"},
          .agentsAilleurs = {{"Harfang", "API"}},
          .crew = {"Chef"}},
         "SCÈNE VISIBLE : « Prod ». Agents SOUS LES YEUX : Merlin (travaille), Milan (au repos). "
         "Agents vivants AILLEURS (il faut changer de scène pour les voir) : Harfang sur « API ». "
         "Autres scènes : « API ». Membres du crew du cockpit (des fenêtres, pas des terminaux) : Chef."},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(c.monde.recit(), c.recit);
        EXPECT_EQ(c.monde.estVide(), c.recit.isEmpty());
    }
    EXPECT_EQ(cas[3].monde.nomsAgents(), (QStringList{"Merlin", "Milan", "Harfang"}));
}

TEST(MondeVoix, RoundTripsThroughJSONAndRequiresEveryKey)
{
    const MondeVoix monde{"Prod",     {{"Merlin", "travaille"}}, {"API"}, {{"Harfang", "API"}}, {"Chef"},
                          {"atelier"}};
    const QJsonObject json = monde.versJSON();
    EXPECT_EQ(MondeVoix::depuisJSON(json), monde);
    for (const QString &cle : json.keys()) {
        QJsonObject sans = json;
        sans.remove(cle);
        EXPECT_FALSE(MondeVoix::depuisJSON(sans).has_value()) << cle.toStdString();
    }
    QJsonObject abime = json;
    abime["agentsEnScene"] = QJsonArray{QJsonObject{{"nom", "Merlin"}}};
    EXPECT_FALSE(MondeVoix::depuisJSON(abime).has_value());
}

TEST(IntentionHarlune, DecodesToolCalls)
{
    struct Cas {
        QString nom;
        QString args;
        I attendue;
    };
    const QList<Cas> cas{
        {"dicter", R"({"texte":"lance les tests"})", {I::Dicter{"", "lance les tests", true}}},
        {"dicter", R"({"agent":"Merlin","texte":"x","valider":false})", {I::Dicter{"Merlin", "x", false}}},
        {"Dicter", R"({"texte":"x"})", {I::Inconnue{"Dicter"}}},
        {"focus", R"({"cible":" Merlin "})", {I::Focus{" Merlin "}}},
        {"aller_scene", R"({"nom":"API"})", {I::AllerScene{"API"}}},
        {"ouvrir_agent", R"({"cli":"claude","hote":"atelier"})", {I::OuvrirAgent{"claude", "", "atelier"}}},
        {"ouvrir_web", R"({"cible":"qt.io","externe":"oui"})", {I::OuvrirWeb{"qt.io", true}}},
        {"lire", R"({"agent":"Milan","depuis_prompt":true})", {I::Lire{"Milan", true}}},
        {"resumer", "pas du json", {I::Resumer{""}}},
        {"etat", R"({"n'importe":1})", {I::Etat{}}},
        {"handle_command", R"({"texte":"seulement texte"})", {I::Repli{""}}},
        {"handle_command", R"({"text":"fais ça"})", {I::Repli{"fais ça"}}},
        {"confirm", R"({"verdict":true})", {I::Verdict{true}}},
        // Only a JSON boolean approves: text that merely says "true" is a refusal.
        {"confirm", "verdict=true", {I::Verdict{false}}},
        {"confirm", R"({"verdict":false})", {I::Verdict{false}}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE((c.nom + " " + c.args).toStdString());
        EXPECT_EQ(I::decoder(c.nom, c.args), c.attendue);
    }
    EXPECT_TRUE((I{I::Repli{"x"}}.passeParLOrchestrateur()));
    EXPECT_TRUE((I{I::Verdict{false}}.passeParLOrchestrateur()));
    EXPECT_FALSE((I{I::Etat{}}.passeParLOrchestrateur()));
}

TEST(ComptesRendusHarlune, WordsTheReports)
{
    namespace C = ComptesRendusHarlune;
    EXPECT_EQ(C::dicte("Merlin", true), "Envoyé à Merlin.");
    EXPECT_EQ(C::dicte("Merlin", false), "Posé chez Merlin, pas encore envoyé.");
    EXPECT_EQ(C::sceneIntrouvable("", {}), "Je ne trouve aucune scène nommée «  ».");
    EXPECT_EQ(C::sceneIntrouvable("Zoo", {"Prod", "API"}),
              "Je ne trouve aucune scène « Zoo ». Il y a Prod, API.");
    EXPECT_EQ(C::lecture("Merlin", "\n\n  \n"), "L'écran de Merlin est vide.");
    EXPECT_EQ(C::lecture("Merlin", "\n ok \n"), "Écran de Merlin :\nok");
    EXPECT_EQ(C::lectureDepuisPrompt("Merlin", " "), "Merlin n'a rien répondu depuis.");
    EXPECT_EQ(C::lectureSansRepere("Merlin", "fin"),
              "Je ne retrouve pas où en était Merlin — voici le bas de son écran :\nfin");
    EXPECT_EQ(C::agentIntrouvable("Bob", {}), "Aucun agent n'est ouvert pour l'instant.");
    EXPECT_EQ(C::agentIntrouvable("Bob", {"Merlin", "Milan"}),
              "Je ne vois pas d'agent « Bob ». Il y a Merlin, Milan.");
    EXPECT_EQ(C::etat({.sceneActive = "Prod",
                       .agentsEnScene = {{"Merlin", "travaille"}},
                       .agentsAilleurs = {{"Harfang", "API"}}}),
              "Scène Prod — Merlin travaille — ailleurs : Harfang sur API.");
    EXPECT_EQ(C::etat({}), "aucun agent ouvert ici.");
}

// The installed lookup gets each sentence's French format; the values are filled after it and
// never read as formats themselves.
TEST(ComptesRendusHarlune, SpeaksThroughTheInstalledLookup)
{
    namespace C = ComptesRendusHarlune;
    QStringList demandes;
    C::installerTraduction([&](const QString &format) {
        demandes << format;
        return format == u"Envoyé à %@." ? QStringLiteral("Sent to %@.") : format;
    });
    EXPECT_EQ(C::dicte("Merlin", true), "Sent to Merlin.");
    EXPECT_EQ(C::dicte("%@ et %@", true), "Sent to %@ et %@.");
    EXPECT_EQ(C::sceneIntrouvable("Zoo", {"Prod"}), "Je ne trouve aucune scène « Zoo ». Il y a Prod.");
    EXPECT_EQ(demandes.last(), "Je ne trouve aucune scène « %@ ». Il y a %@.");
    C::installerTraduction({});
    EXPECT_EQ(C::dicte("Merlin", true), "Envoyé à Merlin.");
}

TEST(CorrectionVecue, MarksADisavowalOnlyWithinTheWindow)
{
    EXPECT_TRUE(CorrectionVecue::estUnDesaveu("C'EST PAS ÇA !"));
    EXPECT_TRUE(CorrectionVecue::estUnDesaveu("c est pas ca"));
    EXPECT_FALSE(CorrectionVecue::estUnDesaveu("non merci"));
    EXPECT_FALSE(CorrectionVecue::estUnDesaveu("?!"));

    const std::optional<QString> derniere = QStringLiteral("Envoyé à Merlin.");
    EXPECT_EQ(CorrectionVecue::marque(" annule ça \n", derniere, 20.0),
              "✗ « Envoyé à Merlin. » — désavoué : « annule ça »");
    EXPECT_FALSE(CorrectionVecue::marque("non", derniere, 20.5));
    EXPECT_FALSE(CorrectionVecue::marque("non", derniere, -1.0));
    EXPECT_FALSE(CorrectionVecue::marque("non", QString(), 1.0));
    EXPECT_FALSE(CorrectionVecue::marque("non", std::nullopt, 1.0));
}

TEST(TamponVoix, KeepsTheCleanedTailOfTheScreen)
{
    EXPECT_EQ(TamponVoix::aLire("\n\na\n\n\n b \n\n\n", 14, 600), "a\n\nb");
    EXPECT_EQ(TamponVoix::aLire("\n \n", 14, 600), QString());
    EXPECT_EQ(TamponVoix::aLire("a\tb\r\x1b[0m\n", 14, 600), "a\tb[0m");

    QStringList trente;
    for (int i = 1; i <= 30; ++i)
        trente << QString::number(i);
    EXPECT_EQ(TamponVoix::aLire(trente.join(u'\n'), 14, 600), trente.mid(16).join(u'\n'));
    EXPECT_EQ(TamponVoix::aLire(trente.join(u'\n'), 0, 600), "30");

    const QString longue = QString(100, u'a') + QString(600, u'b');
    EXPECT_EQ(TamponVoix::aLire(longue, 14, 600), "(…) " + QString(600, u'b'));
    // Accented letters written as letter + combining mark count once.
    const QString decompose = QString("e\u0301").repeated(5);
    EXPECT_EQ(TamponVoix::aLire(decompose, 14, 5), decompose);
    EXPECT_EQ(TamponVoix::aLire(decompose, 14, 2), "(…) " + QString("e\u0301").repeated(2));
}

TEST(TexteVoix, NormalisesAndMatchesHeardNames)
{
    EXPECT_EQ(TexteVoix::normaliser("Qu'est-ce que C'EST ?"), "qu est ce que c est");
    EXPECT_EQ(TexteVoix::normaliser("?! …"), QString());
    // A letter outside the basic plane is a letter; an emoji beside it is not.
    EXPECT_EQ(TexteVoix::normaliser(QStringLiteral(u"l'équipe \U00020000\U00020001🚀ok")),
              QStringLiteral(u"l equipe \U00020000\U00020001 ok"));

    const QStringList noms{"Milan", "Merlin"};
    struct Cas {
        QString entendu;
        std::optional<QString> nom;
    };
    const QList<Cas> cas{
        {"MERLIN", "Merlin"},  {"merlin et milan", "Milan"}, {"mil", "Milan"},      {"m", std::nullopt},
        {"Merlins", "Merlin"}, {"", std::nullopt},           {"Bob", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(TexteVoix::agent(c.entendu, noms), c.nom) << c.entendu.toStdString();
}

TEST(RedressementDictee, FindsTheAddresseeOfADictation)
{
    const QStringList agents{"Merlin", "Milan", "Harfang"};
    struct Cas {
        QString phrase;
        R attendu;
    };
    const QList<Cas> cas{
        {"dis à Merlin de lancer les tests", {R::Vers{"Merlin", "lancer les tests"}}},
        {"Demande à Milan qu'il relance le build", {R::Vers{"Milan", "relance le build"}}},
        {"dites à l'agent Harfang d'ouvrir le fichier", {R::Vers{"Harfang", "ouvrir le fichier"}}},
        {"dis à Merlin de corriger l’erreur du Parser", {R::Vers{"Merlin", "corriger l'erreur du Parser"}}},
        {"dis à Bob de partir", {R::Clarifier{"bob"}}},
        {"dis à Merlin de", {R::Clarifier{"merlin"}}},
        {"dis à de partir", {R::TelQuel{}}},
        {"dis bonjour", {R::TelQuel{}}},
        {"lance les tests", {R::TelQuel{}}},
        {"", {R::TelQuel{}}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(R::redresser(c.phrase, agents), c.attendu) << c.phrase.toStdString();
}

} // namespace
