// The web pilot's plan and page actions, read from requests.
#include "orchestrator/WebPilot.h"

#include "shell/Traduction.h"
#include "support/EnFrancais.h"

#include <gtest/gtest.h>

namespace {

TEST(WebPilot, PlansOpenAWebAddressASiteOrASearch)
{
    std::optional<wxtest::EnFrancais> francais(std::in_place);
    struct Cas {
        const char *demande;
        std::optional<QString> explicite;
        const char *url;
        const char *dit;
    };
    const Cas cas[] = {
        {"ouvre exemple.fr/doc", std::nullopt, "https://exemple.fr/doc", "J'ouvre exemple.fr"},
        {"ouvre le site de la Fnac", std::nullopt, "https://www.fnac.com", "J'ouvre www.fnac.com"},
        {"ouvre le site de la mairie de Lyon", std::nullopt, "https://www.google.com/search?q=mairie%20de%20Lyon",
         "J'ouvre Google pour « mairie de Lyon »"},
        {"va sur youtube et cherche des chats", std::nullopt, "https://www.youtube.com", "J'ouvre www.youtube.com"},
        {"cherche la météo sur internet", std::nullopt, "https://www.google.com/search?q=m%C3%A9t%C3%A9o",
         "J'ouvre Google pour « météo »"},
        {"cherche des chaussures sur amazon", std::nullopt,
         "https://www.google.com/search?q=chaussures%20sur%20amazon", "J'ouvre Google pour « chaussures sur amazon »"},
        {"mets la version 1.2", std::nullopt, "https://www.google.com/search?q=mets%20la%20version%201.2",
         "J'ouvre Google pour « mets la version 1.2 »"},
        // Only web addresses are opened: another scheme is searched instead.
        {"ouvre file:///etc/passwd", std::nullopt, "https://www.google.com/search?q=file%3A%2F%2F%2Fetc%2Fpasswd",
         "J'ouvre Google pour « file:///etc/passwd »"},
        {"montre la page", QString("javascript:alert(1)"), "https://www.google.com/search?q=montre%20la%20page",
         "J'ouvre Google pour « montre la page »"},
        {"montre la page", QString("https://docs.qt.io/6"), "https://docs.qt.io/6", "J'ouvre docs.qt.io"},
    };
    for (const Cas &c : cas) {
        const WebPilot::Plan p = WebPilot::plan(QString::fromUtf8(c.demande), c.explicite);
        EXPECT_EQ(p.url.toString(QUrl::FullyEncoded), c.url) << c.demande;
        EXPECT_EQ(p.spoken, QString::fromUtf8(c.dit)) << c.demande;
    }

    // What it says is in the interface language.
    francais.reset();
    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(WebPilot::plan(QStringLiteral("ouvre exemple.fr/doc"), std::nullopt).spoken,
              QStringLiteral("Opening exemple.fr"));
    Langue::setOverride(std::nullopt);
}

TEST(WebPilot, PageActionsAreRead)
{
    using S = WebPilot::PageActionSpec;
    struct Cas {
        const char *demande;
        std::optional<S> action;
    };
    const Cas cas[] = {
        {"tape bonjour dans le champ recherche", S{S::Cas::fill, "recherche", "bonjour"}},
        {"Tape Été dans le champ Saison", S{S::Cas::fill, "saison", "ete"}},
        {"remplis le champ ville avec Lyon", S{S::Cas::fill, "ville", "lyon"}},
        {"clique sur le bouton Envoyer puis attends", S{S::Cas::click, "envoyer", ""}},
        {"clique sur l'aide", S{S::Cas::click, "aide", ""}},
        {"valide le formulaire puis clique sur ok", S{S::Cas::submit, "", ""}},
        {"ouvre github", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(WebPilot::pageAction(QString::fromUtf8(c.demande)), c.action) << c.demande;
}

TEST(WebPilot, ScriptsTakeTheirTextsAsLiterals)
{
    EXPECT_EQ(WebPilot::jsStringLiteral("a\"b\\c<d>\n&\x01"), R"("a\"b\\c\u003Cd\u003E\n\u0026\u0001")");
    const WebPilot::Plan p = WebPilot::plan("va sur github et clique sur Pull requests'); alert('x", std::nullopt);
    ASSERT_EQ(p.steps.size(), 2);
    EXPECT_EQ(p.steps[0].url.toString(), "https://github.com");
    EXPECT_TRUE(p.steps[1].script.contains(R"(var l="pull requests'); alert('x";)")) << p.steps[1].script.toStdString();
    EXPECT_TRUE(WebPilot::pageFillScript("Ville", "Lyon \"2\"").startsWith(R"((function(){var needle="ville";var val="Lyon \"2\"";)"));
}

} // namespace
