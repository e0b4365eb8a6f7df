#include "kit/door/CommandeControle.h"

#include <gtest/gtest.h>

namespace {

using CC = CommandeControle;

CC decoder(const char *action, const char *args)
{
    return CC::decoder(QString::fromUtf8(action), QString::fromUtf8(args));
}

TEST(CommandeControle, VerbsAreNormalisedAndEnglishAliasesFolded)
{
    const struct {
        const char *action;
        const char *canonique;
    } cas[] = {
        {" Spawn-Agent\n", "pondre_agent"}, {"Close", "fermer"}, {"close-all", "fermer_tout"},
        {"type", "dicter"},                 {" PROMPT ", "souffler"}, {"Fermer-Tout", "fermer_tout"},
        {"organise", "ranger"},             {"window_screenshot", "capture"}, {"focus", "focus"},
        {"danse", "danse"},                 {"\u00a0Lire_Terminal\t", "lire_terminal"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(CC::canonique(QString::fromUtf8(c.action)), QString::fromUtf8(c.canonique)) << c.action;
    EXPECT_EQ(CC::normaliserAction(QStringLiteral(" Close-All ")), QStringLiteral("close_all"));
    EXPECT_EQ(CC::aliasEN().size(), 36);
    // No alias chains onto another: every value is a verb, never a key.
    for (const QString &verbe : CC::aliasEN())
        EXPECT_FALSE(CC::aliasEN().contains(verbe)) << qPrintable(verbe);
}

TEST(CommandeControle, DecodesEachVerbFromItsMembers)
{
    const struct {
        const char *action;
        const char *args;
        CC::Cas attendu;
    } cas[] = {
        {"etat", R"({"format":"json"})", CC::Etat{}},
        {"pipe_list", "{}", CC::Taches{}},
        {"focus", R"({"cible":"Merlin","action":"fermer"})", CC::Focus{"Merlin"}},
        {"fermer", R"({"target":"Milan"})", CC::Fermer{"Milan"}},
        {"fermer", R"({"cible":"Merlin","target":"Milan"})", CC::Fermer{"Merlin"}},
        {"fermer", R"({"cible":"","target":"Milan"})", CC::Fermer{"Milan"}},
        {"fermer_tout", R"({"sauf":"Merlin; Milan","except":["Harfang",3]})", CC::FermerTout{"Merlin, Milan, Harfang"}},
        {"fermer_tout", "{}", CC::FermerTout{""}},
        {"scene", R"({"nom":"Sources"})", CC::AllerScene{"Sources"}},
        {"dicter", R"({"agent":"Merlin","texte":" lance les tests "})", CC::Dicter{"Merlin", " lance les tests ", true}},
        {"dicter", R"({"valider":"Non"})", CC::Dicter{"", "", false}},
        {"dicter", R"({"valider":"bof"})", CC::Dicter{"", "", true}},
        {"dicter", R"({"valider":0})", CC::Dicter{"", "", false}},
        {"ouvrir_agent", R"({"cli":"codex","dossier":"~/src","hote":"prod"})", CC::OuvrirAgent{"codex", "~/src", "prod"}},
        {"ouvrir_web", R"({"cible":"exemple.fr","externe":"oui"})", CC::OuvrirWeb{"exemple.fr", true}},
        {"lire", R"({"agent":3})", CC::Lire{""}},
        {"summarize", R"({"agent":"Milan"})", CC::Resumer{"Milan"}},
        {"retiens", R"({"texte":"port 5173","portee":""})", CC::Retiens{"port 5173", "canvas"}},
        {"retiens", R"({"portee":"global"})", CC::Retiens{"", "global"}},
        {"retiens", "pas du JSON", CC::Retiens{"", "canvas"}},
        {"rappelle", R"({"requete":"port","limite":" 12 "})", CC::Rappelle{"port", 12}},
        {"command", R"({"texte":"coupe la musique"})", CC::Commande{"coupe la musique"}},
        {"pondre_agent", R"({"cli":"claude","prompt":"p","verify":"make test","nom":"N","nombre":"3"})",
         CC::PondreAgent{"claude", "p", "make test", "N", 3}},
        {"pondre_agent", "{}", CC::PondreAgent{"", "", "", "", 1}},
        {"prompt", R"({"agent":"Merlin","texte":"salut"})", CC::Souffler{"Merlin", "salut"}},
        {"lire_terminal", R"({"agent":"Merlin","depuis_prompt":true})", CC::LireTerminal{"Merlin", true}},
        {"shell", R"({"commande":"git status","cible":"t1"})", CC::Shell{"git status", "t1"}},
        {"screenshot", R"({"cible":"Merlin","chemin":"/tmp/a.png","inline":1})", CC::Capture{"Merlin", "/tmp/a.png", true}},
        {"capture_web", R"({"chemin":"/tmp"})", CC::CaptureWeb{"/tmp", false}},
        {"broadcast", R"({"texte":"stop","scene_seulement":"yes"})", CC::Diffuser{"stop", true}},
        {"pipe_done", R"({"agent":"Merlin","note":"fait"})", CC::Fini{"Merlin", "fait"}},
        {"bloque", R"({"raison":"permission"})", CC::Bloque{"", "permission"}},
        {"sticky_note", R"({"texte":"démo jeudi"})", CC::Postit{"démo jeudi"}},
        {"nommer_zone", R"({"nom":"le front","cible":"Milan"})", CC::NommerZone{"le front", "Milan"}},
        {"restart_agent", R"({"agent":"Merlin"})", CC::RelancerAgent{"Merlin"}},
        {"run_script", R"({"genre":"test","dossier":"~/p"})", CC::Script{"test", "~/p"}},
        {"open_chat", R"({"hote":"prod","texte":"bonjour"})", CC::OuvrirChat{"prod", "bonjour"}},
        {"message_chat", R"({"texte":"et alors ?","cible":"prod"})", CC::MessageChat{"et alors ?", "prod"}},
        {"wait", R"({"agent":"Merlin","jusqu_a":"motif","motif":"passed","timeout_s":30})",
         CC::Attendre{"Merlin", "motif", "passed", 30}},
        {"attendre", R"({"agent":"Merlin"})", CC::Attendre{"Merlin", "", "", 0}},
        {"send_keys", R"({"agent":"Merlin","touches":"esc"})", CC::EnvoyerTouches{"Merlin", "esc"}},
        {"tidy", R"({"plan":"grille","cible":"Merlin"})", CC::Ranger{"grille", "Merlin"}},
        {"ranger", R"({"vedette":"Milan","cible":"Merlin"})", CC::Ranger{"", "Milan"}},
        {"nommage", R"({"noms":["Mal","Zoe, Wash"]})", CC::Nommage{{"Mal", "Zoe", "Wash"}}},
        {"set_naming", R"({"noms":"","call_signs":"Mal\nZoe"})", CC::Nommage{{"Mal", "Zoe"}}},
        {"nommage", R"({"noms":" , ;"})", CC::Nommage{{}}},
        {"nommage", "{}", CC::Nommage{{}}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(decoder(c.action, c.args).cas, c.attendu) << c.action << " " << c.args;
}

// The door hands the request text over only when the verb reads a member, and then once.
TEST(CommandeControle, AsksForTheRequestTextOnlyWhenAMemberIsRead)
{
    const struct {
        const char *action;
        int lectures;
    } cas[] = {{"etat", 0}, {"state", 0}, {"taches", 0}, {"danse", 0}, {"attendre", 1}, {"nommage", 1}};
    const QString args = QStringLiteral(R"({"agent":"Merlin","timeout_s":"12","call_signs":["a","b"]})");
    for (const auto &c : cas) {
        int lectures = 0;
        const CC lu = CC::decoder(QString::fromUtf8(c.action), std::function<QString()>([&] {
                                      ++lectures;
                                      return args;
                                  }));
        EXPECT_EQ(lectures, c.lectures) << c.action;
        EXPECT_EQ(lu, CC::decoder(QString::fromUtf8(c.action), args)) << c.action;
    }
}

TEST(CommandeControle, UnknownVerbKeepsTheWordAsReceived)
{
    EXPECT_EQ(decoder(" Danse \n", R"({"cible":"x"})").cas, CC::Cas(CC::Inconnue{"Danse"}));
    EXPECT_EQ(decoder("Fermer-Tout!", "{}").cas, CC::Cas(CC::Inconnue{"Fermer-Tout!"}));
    // The verb comes from the caller, never from the request's own "action".
    EXPECT_EQ(decoder("", R"({"action":"etat"})").cas, CC::Cas(CC::Inconnue{""}));
}

TEST(CommandeControle, IntegerReaderIsLenient)
{
    const struct {
        const char *args;
        qint64 attendu;
    } cas[] = {
        {R"({"n":"12"})", 12},       {R"({"n":" 12\t"})", 12},   {R"({"n":"+12"})", 12},
        {R"({"n":"-12"})", -12},     {R"({"n":7.9})", 7},        {R"({"n":-7.9})", -7},
        {R"({"n":true})", 1},        {R"({"n":false})", 0},      {R"({"n":9223372036854775807})", 9223372036854775807LL},
        {R"({"n":"9223372036854775807"})", 9223372036854775807LL},
        {R"({"n":"9223372036854775808"})", 5}, {R"({"n":1e30})", 5}, {R"({"n":"douze"})", 5},
        {R"({"n":""})", 5},          {R"({"n":"12.0"})", 5},     {R"({"n":"1 2"})", 5},
        {R"({"n":"12\n"})", 5},      {R"({"n":"١٢"})", 5},       {R"({"n":null})", 5},
        {R"({"n":[1]})", 5},         {"{}", 5},                  {"12", 5},
    };
    for (const auto &c : cas)
        EXPECT_EQ(CC::entier(QStringLiteral("n"), QString::fromUtf8(c.args), 5), c.attendu) << c.args;
}

TEST(CommandeControle, ListReaderSplitsAndTrims)
{
    const struct {
        const char *args;
        QStringList attendu;
    } cas[] = {
        {R"({"l":"Mal, Zoe;Wash\n  Kaylee "})", {"Mal", "Zoe", "Wash", "Kaylee"}},
        {R"({"l":["Mal",2,null,"Zoe;;Wash"]})", {"Mal", "Zoe", "Wash"}},
        {R"({"l":" "})", {}},
        {R"({"l":3})", {}},
        {R"({"l":{"a":"b"}})", {}},
        {"pas du JSON", {}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(CC::listeTextes(QStringLiteral("l"), QString::fromUtf8(c.args)), c.attendu) << c.args;
}

} // namespace
