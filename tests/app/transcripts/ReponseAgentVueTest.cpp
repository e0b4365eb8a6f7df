#include "mainwindow/OutilsVues.h"
#include "transcripts/RenduConversation.h"

#include "support/ElementsQuick.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickView>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <functional>

namespace {

// The answer view alone in a 480-wide window, given what the chat faces give it.
class ReponseAgentVue : public ::testing::Test {
protected:
    void SetUp() override
    {
        TypesQml::enregistrer();
        vue = std::make_unique<QQuickView>();
        TypesQml::equiper(*vue->engine());
        QObject::connect(vue->engine(), &QQmlEngine::warnings, [this](const QList<QQmlError> &w) {
            for (const QQmlError &e : w)
                avertissements << e.toString();
        });
        vue->setSource(QUrl(QStringLiteral("qrc:/wexmoor/transcripts/ReponseAgent.qml")));
        ASSERT_EQ(vue->status(), QQuickView::Ready) << vue->errors().value(0).toString().toStdString();
        vue->rootObject()->setWidth(480);
        vue->resize(480, 700);
        vue->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vue.get()));
    }
    void montrer(const QString &texte)
    {
        vue->rootObject()->setProperty("blocs", RenduConversation::pourVue(RenduConversation::blocs(texte)));
        QCoreApplication::processEvents();
    }
    QList<QQuickItem *> tous(const QString &nom)
    {
        QList<QQuickItem *> trouves;
        const std::function<void(QQuickItem *)> parcourir = [&](QQuickItem *i) {
            if (i->objectName() == nom && i->isVisible())
                trouves << i;
            for (QQuickItem *e : i->childItems())
                parcourir(e);
        };
        parcourir(vue->rootObject());
        return trouves;
    }
    static qreal haut(QQuickItem *i) { return i->mapToScene(QPointF(0, 0)).y(); }
    static qreal gauche(QQuickItem *i) { return i->mapToScene(QPointF(0, 0)).x(); }

    std::unique_ptr<QQuickView> vue;
    QStringList avertissements;
};

// A list within a list with a heading and code inside its items, a quote, a table: each is
// drawn as its kind, one level in where it is nested, one block below the other.
TEST_F(ReponseAgentVue, NestedBlocksAreDrawnInsideTheirItemsAndTablesAsTables)
{
    montrer("- ### Backend\n"
            "  - moved auth\n"
            "  - [x] wrote the test\n"
            "- ### Frontend\n"
            "  ```ts\n  login()\n  ```\n\n"
            "> careful\n\n"
            "| File | Lines |\n|---|--:|\n| `a.rs` | 42 |\n");
    EXPECT_TRUE(avertissements.isEmpty()) << avertissements.join(u'\n').toStdString();

    const QList<QQuickItem *> titres = tous("reponse.titre");
    ASSERT_EQ(titres.size(), 2);
    const QList<QQuickItem *> elements = tous("reponse.element");
    ASSERT_EQ(elements.size(), 4) << "two items, and two inside the first";
    // The inner items' texts stand right of their item's heading, and below it.
    const QList<QQuickItem *> paragraphes = tous("reponse.paragraphe");
    ASSERT_EQ(paragraphes.size(), 3) << "two in the items, one in the quote";
    EXPECT_GT(gauche(paragraphes[0]), gauche(titres[0]) + 8);
    EXPECT_GE(haut(elements[1]), haut(titres[0]) + titres[0]->height());
    ASSERT_EQ(tous("reponse.case").size(), 1);

    const QList<QQuickItem *> codes = tous("texteCode");
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes[0]->property("text").toString(), "login()");
    EXPECT_GT(haut(codes[0]), haut(titres[1]));

    const QList<QQuickItem *> tableaux = tous("reponse.tableau");
    ASSERT_EQ(tableaux.size(), 1);
    // Laid out by the text engine as a table of its own cells, marks gone.
    auto *document = tableaux[0]->property("textDocument").value<QQuickTextDocument *>();
    ASSERT_NE(document, nullptr);
    const QList<QTextFrame *> cadres = document->textDocument()->rootFrame()->childFrames();
    ASSERT_EQ(cadres.size(), 1);
    auto *table = qobject_cast<QTextTable *>(cadres[0]);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    const QTextTableCell cellule = table->cellAt(1, 1);
    QTextCursor curseur = cellule.firstCursorPosition();
    curseur.setPosition(cellule.lastPosition(), QTextCursor::KeepAnchor);
    EXPECT_EQ(curseur.selectedText(), "42");
    EXPECT_TRUE(cellule.firstCursorPosition().blockFormat().alignment() & Qt::AlignRight);
    EXPECT_FALSE(document->textDocument()->toPlainText().contains(u'|'));
    ASSERT_EQ(tous("reponse.citation").size(), 1);
    EXPECT_GT(haut(tableaux[0]), haut(tous("reponse.citation")[0]));
    EXPECT_GT(haut(tous("reponse.citation")[0]), haut(codes[0]));

    // The view is as tall as what it draws.
    EXPECT_GE(vue->rootObject()->height(), haut(tableaux[0]) + tableaux[0]->height() - 1);
}

} // namespace
