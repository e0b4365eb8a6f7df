#include "browser/BrowserStore.h"
#include "browser/PendingPageAction.h"
#include "orchestrator/WebPilot.h"

#include "support/ImpressionQt.h"

#include <QCoroTask>
#include <QTimer>
#include <QVariantMap>

#include <QJSEngine>

#include <gtest/gtest.h>

namespace {

// A web view that records what the store asks of it and answers scripts with a set value,
// later on the event loop, as the engine does.
class VueFactice : public VueWeb {
public:
    QList<QUrl> adresses, fichiers;
    QStringList scripts;
    QVariant reponse;
    bool repondre = true;

    void chargerAdresse(const QUrl &url) override { adresses << url; }
    void chargerFichier(const QUrl &fichier) override { fichiers << fichier; }
    void evaluer(const QString &script, Resultat fini) override
    {
        scripts << script;
        if (repondre)
            QTimer::singleShot(0, this, [this, fini] { fini(reponse); });
    }
    void precedent() override {}
    void suivant() override {}
    void recharger() override {}
    void effacerDonneesSite(const QString &hote) override { hotesEffaces << hote; }
    QImage photographier() override { return {}; }
    QStringList hotesEffaces;
};

TEST(AdresseNavigateur, TypedTextBecomesAWebAddressOrNothing)
{
    struct Cas {
        const char *texte;
        std::optional<QString> attendu;
    };
    const Cas cas[] = {
        {"  exemple.fr \n", "https://exemple.fr"},
        // The same address, without a second prefix; the URL writes its scheme and host in lower case.
        {"HTTPS://Exemple.fr/Page", "https://exemple.fr/Page"},
        {"http://127.0.0.1:8080/form.html", "http://127.0.0.1:8080/form.html"},
        {"   ", std::nullopt},
        {"", std::nullopt},
        {"deux mots", std::nullopt},
    };
    for (const Cas &c : cas) {
        const auto url = BrowserStore::normalized(QString::fromUtf8(c.texte));
        const std::optional<QString> obtenu = url ? std::optional(url->toString()) : std::nullopt;
        EXPECT_EQ(obtenu, c.attendu) << c.texte;
    }
}

TEST(AdresseNavigateur, TheStartPageVariableTakesHttpsOrThisMachineOnly)
{
    struct Cas {
        const char *variable;
        QUrl attendu;
    };
    const Cas cas[] = {
        {"http://127.0.0.1:4321/accueil.html", QUrl("http://127.0.0.1:4321/accueil.html")},
        {"https://exemple.fr/", QUrl("https://exemple.fr/")},
        {"http://exemple.fr/", BrowserStore::homeParDefaut()},
        {"file:///etc/passwd", BrowserStore::homeParDefaut()},
        {"", BrowserStore::homeParDefaut()},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(BrowserStore::accueilDe(QString::fromUtf8(c.variable)), c.attendu) << c.variable;
}

TEST(CoupeNavigateur, LongTextsAreCutAtALateSpaceWithTheMark)
{
    const QString mille = QString(1150, u'a') + u' ' + QString(349, u'b');
    const QString tot = QString(900, u'a') + u' ' + QString(599, u'b');
    struct Cas {
        const char *nom;
        QString texte;
        int limite;
        QString attendu;
    };
    const Cas cas[] = {
        {"a short word among blanks", QStringLiteral("  mot \n"), 100, QStringLiteral("mot")},
        {"a space within 200 of the limit cuts", mille, 1200, QString(1150, u'a') + QStringLiteral(" […]")},
        {"a space too early does not", tot, 1200, tot.left(1200) + QStringLiteral(" […]")},
        {"exactly the limit stays whole", QString(50, u'x'), 50, QString(50, u'x')},
        {"a line end is no space to cut at", QString(100, u'a') + u'\n' + QString(100, u'b'), 150,
         (QString(100, u'a') + u'\n' + QString(100, u'b')).left(150) + QStringLiteral(" […]")},
        {"fifty megabytes are cut like any long text", QString(50 * 1024 * 1024, u'x'), 20000,
         QString(20000, u'x') + QStringLiteral(" […]")},
        // "é" written as e and a combining accent is one character.
        {"characters as the user sees them", QString(10, u'x') + QStringLiteral("e\u0301e\u0301e\u0301"), 12,
         QString(10, u'x') + QStringLiteral("e\u0301e\u0301 […]")},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(BrowserStore::truncate(c.texte, c.limite), c.attendu) << c.nom;
}

TEST(StoreNavigateur, AViewOpensTheRequestOnceThenThePageTheUserWasOn)
{
    BrowserStore store(QUrl("https://accueil.test/"));
    // No view yet: the request waits for one.
    store.setUrlField(QStringLiteral("exemple.fr/a"));
    store.loadFromField();
    EXPECT_EQ(store.currentURL(), QUrl("https://exemple.fr/a"));
    EXPECT_EQ(store.urlField(), QStringLiteral("https://exemple.fr/a"));

    auto vue = std::make_unique<VueFactice>();
    store.attacher(vue.get());
    EXPECT_EQ(vue->adresses, QList<QUrl>{QUrl("https://exemple.fr/a")});

    // The user follows a link, then hides and shows the tile: the new view reopens page B.
    store.navigationFinie(QUrl("https://exemple.fr/b"), QStringLiteral("B"), true, false);
    vue.reset();
    EXPECT_EQ(store.webView(), nullptr);
    auto suivante = std::make_unique<VueFactice>();
    store.attacher(suivante.get());
    EXPECT_EQ(suivante->adresses, QList<QUrl>{QUrl("https://exemple.fr/b")});
}

TEST(StoreNavigateur, FirstViewOpensTheStartPageAndLocalFilesShowTheirName)
{
    BrowserStore store(QUrl("https://accueil.test/"));
    VueFactice vue;
    store.attacher(&vue);
    EXPECT_EQ(vue.adresses, QList<QUrl>{QUrl("https://accueil.test/")});

    const QUrl fichier = QUrl::fromLocalFile(QStringLiteral("/home/u/site/index.html"));
    store.loadFichierLocal(fichier);
    EXPECT_EQ(vue.fichiers, QList<QUrl>{fichier});
    EXPECT_EQ(store.urlField(), QStringLiteral("index.html"));
    // Nothing to clear on a page without a host.
    store.clearSiteData();
    EXPECT_TRUE(vue.hotesEffaces.isEmpty());
}

TEST(StoreNavigateur, ABlankFieldLoadsNothingAndKeepsTheError)
{
    BrowserStore store;
    VueFactice vue;
    store.attacher(&vue);
    store.navigationEchouee(QStringLiteral("Hôte introuvable"));
    store.setUrlField(QStringLiteral("   "));
    store.loadFromField();
    EXPECT_EQ(vue.adresses.size(), 1); // the start page only
    EXPECT_EQ(store.lastError(), QStringLiteral("Hôte introuvable"));
    EXPECT_TRUE(!store.isLoading());
    store.navigationCommencee();
    EXPECT_EQ(store.lastError(), std::nullopt);
}

TEST(StoreNavigateur, ScriptsGiveTextOrNothing)
{
    struct Cas {
        const char *nom;
        QVariant reponse;
        std::optional<QString> attendu;
    };
    const Cas cas[] = {
        {"text", QStringLiteral("ok"), QStringLiteral("ok")},
        {"a number is no text", 42, std::nullopt},
        {"a failed evaluation", QVariant(), std::nullopt},
    };
    for (const Cas &c : cas) {
        BrowserStore store;
        VueFactice vue;
        vue.reponse = c.reponse;
        store.attacher(&vue);
        EXPECT_EQ(QCoro::waitFor(store.runScript(QStringLiteral("1"))), c.attendu) << c.nom;
    }
    // A page that never answers: nothing, once the script's time is up.
    {
        BrowserStore store;
        VueFactice vue;
        vue.repondre = false;
        store.delaiScript = std::chrono::milliseconds(1);
        store.attacher(&vue);
        EXPECT_EQ(QCoro::waitFor(store.runScript(QStringLiteral("while(true){}"))), std::nullopt);
    }
    BrowserStore sansVue;
    EXPECT_EQ(QCoro::waitFor(sansVue.runScript(QStringLiteral("1"))), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(sansVue.pageText(100)), QString());
}

// A page whose thread is stuck: the error line says so, scripts fail at once rather than each
// waiting its time out, and the page that answers again takes only that sentence away.
TEST(StoreNavigateur, AStuckPageIsSaidAndScriptsFailAtOnce)
{
    BrowserStore store;
    VueFactice vue;
    vue.reponse = QStringLiteral("texte");
    store.attacher(&vue);
    store.pageSansReponse();
    EXPECT_TRUE(store.pageBloquee());
    EXPECT_EQ(store.lastError(), BrowserStore::phrasePageBloquee());
    const qsizetype demandes = vue.scripts.size();
    EXPECT_EQ(QCoro::waitFor(store.runScript(QStringLiteral("1"))), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(store.pageText(100)), QString());
    EXPECT_EQ(vue.scripts.size(), demandes);

    store.pageRepond();
    EXPECT_FALSE(store.pageBloquee());
    EXPECT_EQ(store.lastError(), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(store.runScript(QStringLiteral("1"))), QStringLiteral("texte"));

    // A failed navigation's sentence is not the stuck page's: it stays.
    store.pageSansReponse();
    store.navigationEchouee(QStringLiteral("Le serveur ne répond pas."));
    store.pageRepond();
    EXPECT_EQ(store.lastError(), QStringLiteral("Le serveur ne répond pas."));
}

TEST(StoreNavigateur, PageTextIsCutToTheLimitWithItsMark)
{
    BrowserStore store;
    VueFactice vue;
    QString page;
    while (page.size() < 30000)
        page += QStringLiteral("mot ");
    vue.reponse = page;
    store.attacher(&vue);
    const QString texte = QCoro::waitFor(store.pageText(20000));
    EXPECT_LE(texte.size(), 20004);
    EXPECT_TRUE(texte.endsWith(QStringLiteral(" […]")));
    EXPECT_EQ(vue.scripts.last(), QStringLiteral("document.body ? document.body.innerText : ''"));
}

TEST(StoreNavigateur, OpeningOutsideFallsBackToTheFieldThenTheStartPage)
{
    BrowserStore store(QUrl("https://accueil.test/"));
    QList<QUrl> ouvertes;
    store.ouvrirDehors = [&](const QUrl &url) { ouvertes << url; };
    store.openExternal();
    store.setUrlField(QStringLiteral("exemple.fr"));
    store.openExternal();
    EXPECT_EQ(ouvertes, (QList<QUrl>{QUrl("https://accueil.test/"), QUrl("https://exemple.fr")}));
}

// The review's messages count only from the review under way, with its token, and keep to
// the shapes the page script posts.
// A store with a page shown in a view that keeps the scripts it is given.
class RevueNavigateur : public ::testing::Test {
protected:
    void SetUp() override
    {
        vue.repondre = false;
        store.attacher(&vue);
        store.navigationFinie(QUrl("http://127.0.0.1/p"), "P", false, false);
    }
    BrowserStore store;
    VueFactice vue;
};

TEST_F(RevueNavigateur, OnlyTheReviewsOwnMessagesChooseAndEdit)
{
    const QVariantMap choix{{"selector", "body>h1"}, {"label", "Titre"}};
    // Before any review, even a right-looking message does nothing.
    store.recevoirMessageRevue(choix);
    EXPECT_FALSE(store.reviewTarget());

    store.setReviewMode(true);
    const QString jeton = store.jetonRevue();
    ASSERT_FALSE(jeton.isEmpty());
    EXPECT_TRUE(vue.scripts.last().contains(jeton));
    const auto avec = [&](QVariantMap m, const QVariant &j) {
        m.insert("jeton", j);
        return m;
    };
    struct Cas {
        const char *nom;
        QVariantMap message;
    };
    const Cas ignores[] = {
        {"no token", choix},
        {"another token", avec(choix, "forge")},
        {"a token that is no text", avec(choix, 42)},
        {"a selector that is a number", avec({{"selector", 3}, {"label", "x"}}, jeton)},
        {"no label", avec({{"selector", "body>p"}}, jeton)},
    };
    for (const Cas &c : ignores) {
        store.recevoirMessageRevue(c.message);
        EXPECT_FALSE(store.reviewTarget()) << c.nom;
    }
    // An edit without its "after" is a choice.
    store.recevoirMessageRevue(
        avec({{"type", "edit"}, {"selector", "body>p"}, {"label", "P"}, {"before", "a"}}, jeton));
    EXPECT_EQ(store.reviewTarget(), (BrowserReviewTarget{"body>p", "P"}));
    EXPECT_TRUE(store.reviewEdits().isEmpty());

    // A new review, a new token: the old one's messages are the page's now.
    store.setReviewMode(false);
    store.setReviewMode(true);
    EXPECT_NE(store.jetonRevue(), jeton);
    store.recevoirMessageRevue(avec(choix, jeton));
    EXPECT_FALSE(store.reviewTarget());
    store.recevoirMessageRevue(avec(choix, store.jetonRevue()));
    EXPECT_EQ(store.reviewTarget(), (BrowserReviewTarget{"body>h1", "Titre"}));
}

TEST_F(RevueNavigateur, NotesAndEditsCollectUntilThePageLoadsAgain)
{
    // Off: nothing is kept.
    store.receiveReviewEdit("body>p", "P", "a", "b");
    EXPECT_TRUE(store.reviewEdits().isEmpty());

    store.setReviewMode(true);
    const auto choisir = [&](const QString &sel, const QString &label) {
        store.recevoirMessageRevue({{"selector", sel}, {"label", label}, {"jeton", store.jetonRevue()}});
    };
    store.addReviewNote("sans cible");
    EXPECT_TRUE(store.reviewNotes().isEmpty());
    choisir("body>h1", "Titre");
    store.addReviewNote("   ");
    EXPECT_TRUE(store.reviewNotes().isEmpty());
    EXPECT_TRUE(store.reviewTarget()); // a blank remark keeps the target
    store.addReviewNote("  trop gros \n");
    ASSERT_EQ(store.reviewNotes().size(), 1);
    EXPECT_EQ(store.reviewNotes().first().comment, "trop gros");
    EXPECT_EQ(store.reviewNotes().first().url, "http://127.0.0.1/p");
    EXPECT_FALSE(store.reviewTarget());
    EXPECT_TRUE(vue.scripts.last().contains("data-harlune-review-target"));

    // Two edits of one paragraph are one, from before the first to the latest, placed last.
    store.receiveReviewEdit("body>p", "P", "a", "ab");
    store.receiveReviewEdit("body>li", "L", "x", "y");
    store.receiveReviewEdit("body>p", "P", "a", "abc");
    store.receiveReviewEdit("body>li", "L", "x", "x"); // typed back: ignored, the earlier edit stays
    ASSERT_EQ(store.reviewEdits().size(), 2);
    EXPECT_EQ(store.reviewEdits()[0].selector, "body>li");
    EXPECT_EQ(store.reviewEdits()[1].before, "a");
    EXPECT_EQ(store.reviewEdits()[1].after, "abc");
    EXPECT_EQ(store.listeRevue(), "• Titre : trop gros\n✎ L : x → y\n✎ P : a → abc");

    // Off keeps them; the next finished page empties them and, in review mode, reinstalls it.
    store.setReviewMode(false);
    EXPECT_EQ(store.reviewNotes().size(), 1);
    store.setReviewMode(true);
    const qsizetype avant = vue.scripts.size();
    store.navigationFinie(QUrl("http://127.0.0.1/p"), "P", false, false);
    EXPECT_TRUE(store.reviewNotes().isEmpty() && store.reviewEdits().isEmpty());
    EXPECT_EQ(vue.scripts.size(), avant + 1);
    EXPECT_TRUE(vue.scripts.last().contains(store.jetonRevue()));
}

// Labels the review posts are cut to 120 characters as the user sees them: an emoji at the
// boundary stays whole rather than leaving half of itself behind.
TEST(ScriptRevueNavigateur, LabelsAreCutByWholeCharacters)
{
    QJSEngine moteur;
    ASSERT_FALSE(moteur.evaluate(WebPilot::jsDebut()).isError());
    const QString emoji = QStringLiteral("\U0001F600");
    struct Cas {
        QString texte;
        int n;
        QString attendu;
    };
    const Cas cas[] = {
        {QStringLiteral("abc"), 2, QStringLiteral("ab")},
        {QStringLiteral("abc"), 120, QStringLiteral("abc")},
        {QString(119, u'x') + emoji + u'y', 120, QString(119, u'x') + emoji},
        {emoji + emoji, 1, emoji},
    };
    for (const Cas &c : cas) {
        const QJSValue r = moteur.globalObject().property(QStringLiteral("debut")).call({c.texte, c.n});
        EXPECT_EQ(r.toString(), c.attendu) << c.texte.size() << " " << c.n;
    }
    // Every label the page scripts send goes through it: the review's and the page inventory's.
    EXPECT_FALSE(BrowserReviewScript::enable(QStringLiteral("j")).contains(QLatin1String("slice(0,120)")));
    EXPECT_FALSE(PendingPageActions::inventoryScript().contains(QLatin1String("slice(0,60)")));
}

TEST(PromptRevueNavigateur, NumbersRemarksThenEdits)
{
    const QList<BrowserReviewNote> notes{{QUuid::createUuid(), "u", "s1", "Titre", "trop gros"},
                                         {QUuid::createUuid(), "u", "s2", "Bouton", "en bleu"}};
    const QList<BrowserReviewEdit> edits{{QUuid::createUuid(), "u", "s3", "Para", "Ancien", "Neuf"}};
    EXPECT_EQ(RevuePrompt::make(notes, edits, "http://h/p"),
              "Revue humaine de http://h/p :\n1. [Titre] trop gros\n2. [Bouton] en bleu\n"
              "✎ [Para] remplace « Ancien » par « Neuf »\n\nApplique ces retours dans le code source, puis "
              "vérifie le résultat.");
    EXPECT_TRUE(RevuePrompt::make(notes, {}, QString()).startsWith("Revue humaine de page courante :\n"));
}

} // namespace
