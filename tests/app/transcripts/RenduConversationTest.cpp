#include "transcripts/RenduConversation.h"

#include "shell/AppLanguage.h"

#include "support/ImpressionQt.h"

#include <QTextDocumentFragment>

#include <gtest/gtest.h>

namespace {

using RenduConversation::Bloc;
using RenduConversation::Genre;
using RenduConversation::Morceau;

// A block tree in one line: its kinds and structure with each text as the reader sees it
// (the styled text's plain words), so a mark left as typed shows.
QString decrire(const QList<Bloc> &blocs);

QString texteDe(const QString &html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

QString decrire(const Bloc &b)
{
    switch (b.genre) {
    case Genre::Titre:
        return QStringLiteral("h%1:%2").arg(b.niveau).arg(texteDe(b.html));
    case Genre::Paragraphe:
        return QStringLiteral("p:") + texteDe(b.html);
    case Genre::Code:
        return QStringLiteral("code(%1):%2").arg(b.langue, b.texte);
    case Genre::Schema:
        return QStringLiteral("schema:") + b.texte;
    case Genre::Regle:
        return QStringLiteral("hr");
    case Genre::Citation:
        return QStringLiteral("quote[") + decrire(b.enfants) + u']';
    case Genre::Liste: {
        QStringList elements;
        for (const RenduConversation::Element &e : b.elements)
            elements << (e.coche ? (*e.coche ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) : QString()) +
                            decrire(e.blocs);
        return (b.ordonnee ? QStringLiteral("ol%1[").arg(b.debut) : QStringLiteral("ul[")) +
               elements.join(QStringLiteral("; ")) + u']';
    }
    case Genre::Tableau: {
        QStringList lignes;
        for (const auto &ligne : b.lignes) {
            QStringList cellules;
            for (const RenduConversation::Cellule &c : ligne)
                cellules << (c.alignement & Qt::AlignRight     ? QStringLiteral(">")
                             : c.alignement & Qt::AlignHCenter ? QStringLiteral("^")
                                                               : QString()) +
                                texteDe(c.html);
            lignes << cellules.join(u'|');
        }
        return QStringLiteral("table(%1)[").arg(b.entetes) + lignes.join(QStringLiteral(" / ")) + u']';
    }
    }
    return {};
}

QString decrire(const QList<Bloc> &blocs)
{
    QStringList s;
    for (const Bloc &b : blocs)
        s << decrire(b);
    return s.join(u' ');
}

// Answers as claude and codex write them in their transcripts: each comes out as blocks, none
// of its marks left as raw text.
TEST(RenduConversation, AgentsAnswersComeOutAsBlocks)
{
    struct Cas {
        const char *nom;
        const char *texte;
        const char *attendu;
    };
    const Cas cas[] = {
        {"claude's summary: a heading, a table with a right-aligned column, a closing line",
         "## Summary\n\nI fixed the flaky test in `tests/test_api.py`.\n\n"
         "| File | Change | Lines |\n|------|--------|------:|\n"
         "| `src/api.py` | Added retry on **timeout** | 42 |\n| `tests/test_api.py` | Removed `sleep(2)` | 7 "
         "|\n\n"
         "All 128 tests pass.",
         "h2:Summary p:I fixed the flaky test in tests/test_api.py. "
         "table(1)[File|Change|>Lines / src/api.py|Added retry on timeout|>42 / tests/test_api.py|Removed "
         "sleep(2)|>7] "
         "p:All 128 tests pass."},
        {"codex's plan: numbered steps with bullets two levels down",
         "**Plan**\n1. Read the config loader\n   - `config/loader.rs` parses TOML\n   - defaults live in "
         "`config/defaults.rs`\n2. Patch the merge\n   - keep user keys\n     - even in nested tables",
         "p:Plan ol1[p:Read the config loader ul[p:config/loader.rs parses TOML; p:defaults live in "
         "config/defaults.rs]; "
         "p:Patch the merge ul[p:keep user keys ul[p:even in nested tables]]]"},
        {"headings inside list items",
         "- ### Backend\n  - moved auth to middleware\n- ### Frontend\n  - new login form",
         "ul[h3:Backend ul[p:moved auth to middleware]; h3:Frontend ul[p:new login form]]"},
        {"fenced code with its language, and a drawing fence",
         "Run this:\n\n```bash\ncargo test -p core -- --nocapture\n```\n\n```ascii\n[api] --> [db]\n```",
         "p:Run this: code(bash):cargo test -p core -- --nocapture schema:[api] --> [db]"},
        {"a task list",
         "Progress:\n\n- [x] Reproduce the crash\n- [X] Write a failing test\n- [ ] Fix `parse_header`",
         "p:Progress: ul[[x] p:Reproduce the crash; [x] p:Write a failing test; [ ] p:Fix parse_header]"},
        {"a quote holding a list, a rule, a numbered list from 3",
         "> **Note**\n> - the key is read from `OPENAI_API_KEY`\n\n---\n\n3. third\n4. fourth",
         "quote[p:Note ul[p:the key is read from OPENAI_API_KEY]] hr ol3[p:third; p:fourth]"},
        {"a loose list item with two paragraphs and its code",
         "- First point.\n\n  More about it.\n\n  ```rust\n  let x = 1;\n  ```\n- Second point.",
         "ul[p:First point. p:More about it. code(rust):let x = 1;; p:Second point.]"},
        {"a table right after a sentence, cells with pipes escaped and left empty",
         "Results:\n\n| Test | Time |\n| :--- | :---: |\n| a \\| `b` | |\n",
         "p:Results: table(1)[Test|^Time / a | b|^]"},
        {"an unclosed fence keeps the rest as code", "Partial:\n```python\ndef f():\n    return 1",
         "p:Partial: code(python):def f():\n    return 1"},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(decrire(RenduConversation::blocs(QString::fromUtf8(c.texte))), QString::fromUtf8(c.attendu))
            << c.nom;
    }
}

// Every styled text of a tree, cells included.
QString tousLesTextes(const QList<Bloc> &blocs)
{
    QString s;
    for (const Bloc &b : blocs) {
        s += b.html + b.texte + tousLesTextes(b.enfants);
        for (const RenduConversation::Element &e : b.elements)
            s += tousLesTextes(e.blocs);
        for (const auto &ligne : b.lignes)
            for (const RenduConversation::Cellule &c : ligne)
                s += c.html;
    }
    return s;
}

// The answer is the agent's, hence untrusted: its markup is shown as text, a picture loads
// nothing, and only web and mail addresses become links.
TEST(RenduConversation, AnAnswersMarkupIsShownNeverObeyed)
{
    struct Cas {
        const char *nom;
        const char *texte;
        QStringList present, absent;
    };
    const QList<Cas> cas{
        {"raw HTML inline",
         "Try <img src=\"https://evil/x.png\" onerror=alert(1)> now",
         {"&lt;img"},
         {"<img"}},
        {"a raw HTML block", "<script>\nfetch('https://evil/')\n</script>", {"&lt;script&gt;"}, {"<script"}},
        {"an image", "![logo](https://evil/x.png)", {"logo"}, {"<img", "evil"}},
        {"a script link", "[click](javascript:alert(1))", {"click"}, {"<a", "javascript"}},
        {"a file link", "[config](file:///etc/passwd)", {"config"}, {"<a", "passwd"}},
        {"a relative link", "[readme](README.md)", {"readme"}, {"<a"}},
        {"a web link",
         "[docs](https://doc.rust-lang.org/std/)",
         {"<a href=\"https://doc.rust-lang.org/std/\">docs</a>"},
         {}},
        {"an address with an entity, read then escaped once",
         "[a](https://x.org/?a=1&amp;b=2)",
         {"<a href=\"https://x.org/?a=1&amp;b=2\">a</a>"},
         {"&amp;amp;"}},
        {"a table cell's markup", "| a |\n|---|\n| <b onclick=x>b</b> |", {"&lt;b onclick=x&gt;"}, {"<b "}},
        {"inline marks",
         "**bold** *it* ~~old~~ `a  <b>`",
         {"<b>bold</b>", "<i>it</i>", "<s>old</s>",
          "<font face=\"monospace\" color=\"#f80\">a &nbsp;&lt;b&gt;</font>"},
         {}},
        {"a line break stays where the agent wrote it", "first\nsecond", {"first<br>second"}, {}},
    };
    for (const Cas &c : cas) {
        const QString html = tousLesTextes(RenduConversation::blocs(QString::fromUtf8(c.texte), "#f80"));
        for (const QString &p : c.present)
            EXPECT_TRUE(html.contains(p))
                << c.nom << ": " << p.toStdString() << " not in " << html.toStdString();
        for (const QString &a : c.absent)
            EXPECT_FALSE(html.contains(a))
                << c.nom << ": " << a.toStdString() << " in " << html.toStdString();
    }
}

// What the views read: nested blocks as nested maps, numbers counted from the list's start.
TEST(RenduConversation, TheViewsReadNestedBlocksAsMaps)
{
    const QVariantList v = RenduConversation::pourVue(RenduConversation::blocs(
        "3. [ ] a\n   > q\n4. b\n\n| x | y |\n|--:|:-:|\n| 1 | 2 |\n\n```schema\n[a] ▇\n```"));
    ASSERT_EQ(v.size(), 3);
    const QVariantMap liste = v[0].toMap();
    EXPECT_EQ(liste["genre"], "liste");
    EXPECT_EQ(liste["ordonnee"], true);
    const QVariantList elements = liste["elements"].toList();
    ASSERT_EQ(elements.size(), 2);
    EXPECT_EQ(elements[0].toMap()["rang"], 3);
    EXPECT_EQ(elements[0].toMap()["coche"], 0);
    EXPECT_EQ(elements[1].toMap()["rang"], 4);
    EXPECT_EQ(elements[1].toMap()["coche"], -1);
    const QVariantList dedans = elements[0].toMap()["blocs"].toList();
    ASSERT_EQ(dedans.size(), 2);
    EXPECT_EQ(dedans[1].toMap()["genre"], "citation");
    EXPECT_EQ(dedans[1].toMap()["blocs"].toList().value(0).toMap()["html"], "q");

    const QVariantMap tableau = v[1].toMap();
    EXPECT_EQ(tableau["genre"], "tableau");
    EXPECT_EQ(tableau["entetes"], 1);
    const QVariantList lignes = tableau["lignes"].toList();
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_EQ(lignes[0].toList()[0].toMap()["alignement"], "right");
    EXPECT_EQ(lignes[1].toList()[1].toMap()["alignement"], "center");
    EXPECT_EQ(lignes[1].toList()[1].toMap()["html"], "2");

    const QVariantMap schema = v[2].toMap();
    EXPECT_EQ(schema["genre"], "schema");
    const QVariantList segments = schema["segments"].toList();
    ASSERT_FALSE(segments.isEmpty());
    EXPECT_EQ(segments[0].toMap()["texte"], "[a]");
    EXPECT_EQ(segments[0].toMap()["accent"], true);
}

TEST(RenduConversation, AnswersCutAtTheirFences)
{
    struct Cas {
        const char *nom;
        QString texte;
        QList<Morceau> attendu;
    };
    const QList<Cas> cas{
        {"prose, code, prose; the language name dropped",
         "Voici :\n```python\nprint(1)\nprint(2)\n```\nFin.",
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
        {"lance `pytest -q` ici", "lance " + code + "pytest -q</font> ici"},
        {"**gras** et *penché* et ~~barré~~", "<b>gras</b> et <i>penché</i> et <s>barré</s>"},
        {"# Titre\n- point", "# Titre<br>- point"},
        {"a * b * c", "a * b * c"},
        // Spaces kept as typed: a run, and at a line's start, cannot fold away.
        {"a  b\n  c", "a &nbsp;b<br>&nbsp;&nbsp;c"},
        {"[doc](https://x.org/a)", "<a href=\"https://x.org/a\">doc</a>"},
        // Only the web and mail stay links: a file's address shows its text alone.
        {"[clé](file:///home/u/.ssh/id)", "clé"},
        // Whatever the agent writes as markup stays text: no image, no remote load.
        {"<img src=\"https://evil/x.png\">", "&lt;img src=&quot;https://evil/x.png&quot;&gt;"},
        {"![x](https://evil/x.png)", "!<a href=\"https://evil/x.png\">x</a>"},
        {"`<b>`", code + "&lt;b&gt;</font>"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(RenduConversation::rendu(c.texte, "#f80"), c.attendu) << c.texte.toStdString();
}

TEST(RenduConversation, ReasoningSummary)
{
    Langue::setOverride(AppLanguage::Fr);
    const auto outil = [](std::optional<QString> chemin) {
        return OutilACP{"", "read", "t", "completed", chemin};
    };
    EXPECT_EQ(RenduConversation::resume({}), "réflexion");
    EXPECT_EQ(RenduConversation::resume({outil("/p/main_app.py")}), "1 outil · main_app.py");
    EXPECT_EQ(RenduConversation::resume({outil(std::nullopt), outil(std::nullopt)}), "2 outils");
    EXPECT_EQ(RenduConversation::resume({outil("/a"), outil("/b"), outil("/x/a"), outil("/c"), outil("/d")}),
              "5 outils · a, b, a");
    Langue::setOverride(std::nullopt);
}

} // namespace
