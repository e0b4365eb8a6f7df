#include "aviary/MarkdownLite.h"

#include "support/ImpressionQt.h"

#include <QTextDocumentFragment>

#include <gtest/gtest.h>

namespace {

namespace B = MarkdownLite::Bloc;
using MarkdownLite::BlocMD;
using MarkdownLite::Segment;

std::string decrire(const BlocMD &b)
{
    return std::visit(
        [](const auto &v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, B::Titre>)
                return "titre" + std::to_string(v.niveau) + "(" + v.texte.toStdString() + ")";
            else if constexpr (std::is_same_v<T, B::Puce>)
                return std::string("puce") + (v.coche ? (*v.coche ? "[x]" : "[ ]") : "") + "(" +
                       v.texte.toStdString() + ")";
            else if constexpr (std::is_same_v<T, B::Numero>)
                return "numero" + std::to_string(v.rang) + "(" + v.texte.toStdString() + ")";
            else if constexpr (std::is_same_v<T, B::Regle>)
                return "regle";
            else if constexpr (std::is_same_v<T, B::Vide>)
                return "vide";
            else if constexpr (std::is_same_v<T, B::Citation>)
                return "citation(" + v.texte.toStdString() + ")";
            else if constexpr (std::is_same_v<T, B::Code>)
                return "code(" + v.texte.toStdString() + ")";
            else if constexpr (std::is_same_v<T, B::Schema>)
                return "schema(" + v.texte.toStdString() + ")";
            else
                return "paragraphe(" + v.texte.toStdString() + ")";
        },
        b);
}

std::vector<std::string> decrire(const QList<BlocMD> &blocs)
{
    std::vector<std::string> sortie;
    for (const BlocMD &b : blocs)
        sortie.push_back(decrire(b));
    return sortie;
}

// Each row a text and the blocks it reads as, written out so a wrong case or payload shows.
TEST(MarkdownLite, EachLineGivesTheBlockItsMarksSay)
{
    struct Cas {
        const char *texte;
        std::vector<std::string> blocs;
    };
    const Cas cas[] = {
        {"# Titre", {"titre1(Titre)"}},
        {"###### six", {"titre6(six)"}},
        {"####### sept", {"paragraphe(####### sept)"}},
        {"#", {"paragraphe(#)"}},
        {"#   ", {"paragraphe(#)"}},
        {"#mot", {"titre1(mot)"}},
        {"   ## indenté  ", {"titre2(indenté)"}},
        {"---", {"regle"}},
        {"***", {"regle"}},
        {"----", {"paragraphe(----)"}},
        {"- - -", {"puce(- -)"}},
        {"- [x] fait", {"puce[x](fait)"}},
        {"- [X] fait", {"puce[x](fait)"}},
        {"+ [ ] ouvert", {"puce[ ](ouvert)"}},
        {"- [ ]", {"puce([ ])"}},
        {"* étoile", {"puce(étoile)"}},
        {"-mot", {"paragraphe(-mot)"}},
        {"1. un", {"numero1(un)"}},
        {"12) douze", {"numero12(douze)"}},
        {"999. beaucoup", {"numero999(beaucoup)"}},
        {"2024. année", {"paragraphe(2024. année)"}},
        {"1.mot", {"paragraphe(1.mot)"}},
        {"½. moitié", {"numero0(moitié)"}},
        // Digits outside the basic plane count one character each.
        {"\U0001D7CF\U0001D7D0. gras", {"numero0(gras)"}},
        {"\U0001D7CF\U0001D7D0\U0001D7D1. trois", {"numero0(trois)"}},
        {"\U0001D7CF\U0001D7D0\U0001D7D1\U0001D7D2. quatre",
         {"paragraphe(\U0001D7CF\U0001D7D0\U0001D7D1\U0001D7D2. quatre)"}},
        {"- 3. trois", {"puce(3. trois)"}},
        {"> cité", {"citation(cité)"}},
        {">", {"citation()"}},
        {">mot", {"paragraphe(>mot)"}},
        {"```ASCII\n  [a]──▶[b]\n```", {"schema(  [a]──▶[b])"}},
        {"```schéma\nx\n```", {"schema(x)"}},
        {"```cpp\nint a;\n  b;\n```", {"code(int a;\n  b;)"}},
        {"```\n```", {"code()"}},
        {"```\nreste", {"code(reste)"}},
        {"```", {}},
        {"```\n``` fin", {"code()"}},
        {"un\ndeux", {"paragraphe(un)", "paragraphe(deux)"}},
        {"", {"vide"}},
        {"mot\n", {"paragraphe(mot)", "vide"}},
        {"a\r\nb", {"paragraphe(a)", "vide", "paragraphe(b)"}},
        {"a\u2028b\u0085c", {"paragraphe(a)", "paragraphe(b)", "paragraphe(c)"}},
        {"\t- [ ] tab\t", {"puce[ ](tab)"}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(decrire(MarkdownLite::blocs(QString::fromUtf8(c.texte))), c.blocs) << c.texte;
}

TEST(MarkdownLite, SchemaRunsHighlightBracketsAndBlockElements)
{
    struct Cas {
        const char *texte;
        QList<Segment> segments;
    };
    const Cas cas[] = {
        {"voir [ici] puis", {{"voir ", false}, {"[ici]", true}, {" puis", false}}},
        {"▁▃█ fin", {{"▁▃█", true}, {" fin", false}}},
        {"a [ouvert\nsuite", {{"a ", false}, {"[ouvert", true}, {"\nsuite", false}}},
        {"a ] b", {{"a ] b", false}}},
        {"[[x]] y", {{"[[x]", true}, {"] y", false}}},
        {"", {}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(MarkdownLite::segmentsSchema(QString::fromUtf8(c.texte)), c.segments) << c.texte;
}

TEST(MarkdownLite, InlineKeepsAnUnmatchedStarAndEscapesMarkup)
{
    const QString seule = MarkdownLite::enLigne(QStringLiteral("2 * 3 font six"));
    EXPECT_EQ(QTextDocumentFragment::fromHtml(seule).toPlainText().replace(QChar(0xa0), u' '),
              "2 * 3 font six")
        << seule.toStdString();
    const QString fort = MarkdownLite::enLigne(QStringLiteral("un **gras** et <img src=x>"));
    EXPECT_TRUE(fort.contains(QStringLiteral("<b>gras</b>")) ||
                fort.contains(QStringLiteral("<strong>gras</strong>")))
        << fort.toStdString();
    EXPECT_FALSE(fort.contains(QStringLiteral("<img"))) << fort.toStdString();
}

// Only web and mail links stay links; any other target is drawn as the link's text.
TEST(MarkdownLite, OnlyWebAndMailLinksStayLinks)
{
    struct Cas {
        const char *texte;
        bool lien;
    };
    const Cas cas[] = {
        {"[site](https://exemple.org/a?b=1&c=2)", true},
        {"[site](http://exemple.org)", true},
        {"[écrire](mailto:ada@exemple.org)", true},
        {"[fichier](file:///etc/passwd)", false},
        {"[relatif](../secret.md)", false},
        {"[script](javascript:alert(1))", false},
        {"[appli](vscode://ouvrir)", false},
        {"[vide](https://)", false},
    };
    for (const Cas &c : cas) {
        const QString html = MarkdownLite::enLigne(QString::fromUtf8(c.texte));
        EXPECT_EQ(html.contains(QStringLiteral("<a href")), c.lien)
            << c.texte << " -> " << html.toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("](")) && c.lien) << c.texte;
    }
}

} // namespace
