#include "transcripts/RenduConversation.h"

#include "shell/AppLanguage.h"

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

using RenduConversation::Morceau;

TEST(RenduConversation, AnswersCutAtTheirFences)
{
    struct Cas {
        const char *nom;
        QString texte;
        QList<Morceau> attendu;
    };
    const QList<Cas> cas{
        {"prose, code, prose; the language name dropped", "Voici :\n```python\nprint(1)\nprint(2)\n```\nFin.",
         {{"Voici :", false}, {"print(1)\nprint(2)", true}, {"Fin.", false}}},
        {"an unclosed fence makes the rest code", "a\n```\nb\nc", {{"a", false}, {"b\nc", true}}},
        {"two fences in a row make no box", "a\n```\n```\nb", {{"a", false}, {"b", false}}},
        {"an indented fence is an ordinary line", "a\n  ```\nb", {{"a\n  ```\nb", false}}},
        {"no fence: one piece", "# Titre\n- point", {{"# Titre\n- point", false}}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(RenduConversation::morceaux(c.texte), c.attendu);
    }
}

TEST(RenduConversation, InlineMarksOnEscapedText)
{
    const QString code = "<font face=\"monospace\" color=\"#f80\">";
    struct Cas {
        QString texte, attendu;
    };
    const QList<Cas> cas{
        {"lance `pytest -q` ici", "lance&nbsp;" + code + "pytest&nbsp;-q</font>&nbsp;ici"},
        {"**gras** et *penché* et ~~barré~~", "<b>gras</b>&nbsp;et&nbsp;<i>penché</i>&nbsp;et&nbsp;<s>barré</s>"},
        {"# Titre\n- point", "#&nbsp;Titre<br>-&nbsp;point"},
        {"a * b * c", "a&nbsp;*&nbsp;b&nbsp;*&nbsp;c"},
        {"[doc](https://x.org/a)", "<a href=\"https://x.org/a\">doc</a>"},
        // Whatever the agent writes as markup stays text: no image, no remote load.
        {"<img src=\"https://evil/x.png\">", "&lt;img&nbsp;src=&quot;https://evil/x.png&quot;&gt;"},
        {"![x](https://evil/x.png)", "!<a href=\"https://evil/x.png\">x</a>"},
        {"`<b>`", code + "&lt;b&gt;</font>"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(RenduConversation::rendu(c.texte, "#f80"), c.attendu) << c.texte.toStdString();
}

TEST(RenduConversation, ReasoningSummary)
{
    Langue::setOverride(AppLanguage::Fr);
    const auto outil = [](std::optional<QString> chemin) { return OutilACP{"", "read", "t", "completed", chemin}; };
    EXPECT_EQ(RenduConversation::resume({}), "réflexion");
    EXPECT_EQ(RenduConversation::resume({outil("/p/main_app.py")}), "1 outil · main_app.py");
    EXPECT_EQ(RenduConversation::resume({outil(std::nullopt), outil(std::nullopt)}), "2 outils");
    EXPECT_EQ(RenduConversation::resume({outil("/a"), outil("/b"), outil("/x/a"), outil("/c"), outil("/d")}),
              "5 outils · a, b, a");
    Langue::setOverride(std::nullopt);
}

} // namespace
