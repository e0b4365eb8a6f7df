// The workshop on a headless state with a simulated clock: its limits and refusals, the
// composer run against a chat-completions stand-in on 127.0.0.1, and the cards' persistence.
#include "brains/BrainRouter.h"
#include "workshop/AtelierStore.h"

#include "../state/EtatDeTest.h"

#include "canvas/TaillesCartes.h"
#include "cardspec/CardSpecJSON.h"
#include "integrations/EnvFile.h"
#include "mcp/CockpitMCP.h"
#include "memory/Memoire.h"
#include "orchestrator/Orchestrator.h"
#include "platform/UserDefaults.h"
#include "scenes/LayoutStore.h"
#include "shell/PulseStore.h"
#include "state/AppState.h"
#include "state/HudStore.h"
#include "support/Attente.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"
#include "workshop/OrdresAtelier.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstddef>
#include <cstring>
#include <new>

namespace {

using wxtest::ServeurOpenAIFactice;

const QString carteAgents = QStringLiteral(
    R"({"title":"Agents","subtitle":"le crew","blocks":[{"kind":"text","text":"cinq agents"},)"
    R"({"kind":"kpis","items":[{"label":"Actifs","value":"2"}]},{"kind":"text","text":"fin"}]})");

CardSpec carteSimple(const QString &titre)
{
    return CardSpec{titre, std::nullopt, {TextBlock{QStringLiteral("texte")}}};
}

GenerativeCardModel prete(const QString &titre, bool epinglee = false)
{
    GenerativeCardModel c;
    c.request = QStringLiteral("un tableau ") + titre;
    c.state = carteSimple(titre);
    c.pinned = epinglee;
    return c;
}

class AtelierStoreTest : public wxtest::EtatDeTest {
protected:
    void TearDown() override
    {
        // No run outlives its state: each ends first.
        if (etat) {
            EXPECT_TRUE(finir());
        }
        QFile::remove(EnvFile::chemin());
        EtatDeTest::TearDown();
    }
    // Every run ended; the clock moves so that a brain's pause before its second try passes.
    bool finir()
    {
        return wxtest::attendre([&] {
            horloge->avancer(std::chrono::milliseconds(600));
            return etat->pulse().activeRequests() == 0;
        }, 15000);
    }

    AtelierStore &demarrer(bool avecCerveau = true)
    {
        if (avecCerveau)
            wxtest::ecrireFichier(EnvFile::chemin(), "BRAIN_WARM=0\nGROQ_API_KEY=cle-de-test\nGROQ_BASE_URL="
                                                         + serveur.base().toUtf8()
                                                         + "\nBRAIN_ROUTING=groq\nBRAIN_COMPOSER=groq\n");
        else
            QFile::remove(EnvFile::chemin());
        construire();
        return AtelierStore::de(*etat);
    }
    AtelierStore &atelier() const { return AtelierStore::de(*etat); }
    const GenerativeCardModel &premiere() const { return atelier().generativeCards().first(); }
    static QString etatDe(const GenerativeCardModel &c)
    {
        return std::holds_alternative<CardSpec>(c.state) ? QStringLiteral("ready")
               : std::holds_alternative<BuildSite>(c.state) ? QStringLiteral("building")
                                                             : QStringLiteral("failed");
    }
    bool attendreEtat(const QString &voulu)
    {
        return wxtest::attendre([&] { return !atelier().generativeCards().isEmpty() && etatDe(premiere()) == voulu; },
                                15000);
    }
    bool dans(const QString &ligne) const { return historique().contains(ligne); }

    ServeurOpenAIFactice serveur;
};

// ---------------------------------------------------------------- rules without a window

TEST(AtelierRegles, SlugWordsAndToolResultsReadAsTheCardsNeedThem)
{
    const struct {
        QString texte, slug;
    } slugs[] = {
        {QStringLiteral("  Ventes: T3 / 2024  "), QStringLiteral("ventes-t3-2024")},
        {QStringLiteral("Ventes — Île-de-France 2024"), QStringLiteral("ventes-ile-de-france-2024")},
        {QStringLiteral("?!… — //"), QStringLiteral("carte")},
        {QString(50, u'a'), QString(40, u'a')},
        // A cut that ends on a hyphen keeps the name tidy.
        {QString(39, u'b') + QStringLiteral(" c"), QString(39, u'b')},
        // Letters beyond the basic plane are letters, and the cut never halves one.
        {QStringLiteral("\U00010400\U00010401"), QStringLiteral("\U00010428\U00010429")},
        {QString(39, u'a') + QStringLiteral("\U00010400\U00010401"),
         QString(39, u'a') + QStringLiteral("\U00010428")},
    };
    for (const auto &c : slugs)
        EXPECT_EQ(AtelierStore::slug(c.texte), c.slug) << c.texte.toStdString();

    EXPECT_EQ(AtelierStore::words(QStringLiteral("Ça va, l'équipe ?")),
              QStringList({QStringLiteral("ca"), QStringLiteral("va"), QStringLiteral("equipe")}));
    // One letter beyond the basic plane is one character, too short to be a word.
    EXPECT_EQ(AtelierStore::words(QStringLiteral("\U00010400 \U00010400\U00010401 va")),
              QStringList({QStringLiteral("\U00010428\U00010429"), QStringLiteral("va")}));

    EXPECT_EQ(AtelierStore::decodeToolJSON(QStringLiteral("[1,2]")), QJsonValue(QJsonArray{1, 2}));
    EXPECT_EQ(AtelierStore::decodeToolJSON(QStringLiteral("42")), QJsonValue(42));
    EXPECT_EQ(AtelierStore::decodeToolJSON(QStringLiteral(R"(Voici : {"n": 3} et voilà)")),
              QJsonValue(QJsonObject{{"n", 3}}));
    EXPECT_FALSE(AtelierStore::decodeToolJSON(QStringLiteral("rien de lisible")));
    EXPECT_FALSE(AtelierStore::decodeToolJSON(QString(5 * 1024 * 1024, u'x')));
}

TEST(AtelierRegles, MemoryLinesGiveTheirAgeInWholeDaysHalvesAwayFromZero)
{
    const QDateTime maintenant(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
    const struct {
        QString customer;
        int heures;
        QString ligne;
    } cas[] = {
        {QStringLiteral("magasin 12"), 36, QStringLiteral("magasin 12 : remboursement envoyé (résolu il y a 2 j)")},
        {QString(), 11, QStringLiteral("remboursement envoyé (résolu il y a 0 j)")},
        {QString(), 12, QStringLiteral("remboursement envoyé (résolu il y a 1 j)")},
    };
    for (const auto &c : cas)
        EXPECT_EQ(AtelierStore::ligneMemoire(c.customer, QStringLiteral("remboursement envoyé"),
                                             maintenant.addSecs(-3600 * c.heures), maintenant),
                  c.ligne);
}

TEST(AtelierRegles, ThePrimaryValueIsTheFirstBoundFigureThenTheFirstBoundBar)
{
    const ValueBinding crew = LocalBinding{SourceID{QStringLiteral("crew")}, {}, BindingAgg{}};
    BarsBlock barres{{BarItem{QStringLiteral("a"), 1, 2, std::nullopt, std::nullopt, crew},
                      BarItem{QStringLiteral("b"), 1, 2, std::nullopt, crew, std::nullopt}}};
    KpisBlock figures{{KPIItem{QStringLiteral("Total"), QStringLiteral("3"), Tone::neutral, crew, std::nullopt,
                               std::nullopt}}};
    EXPECT_EQ(AtelierStore::primaryBinding(CardSpec{QStringLiteral("t"), std::nullopt, {barres}})->second,
              QStringLiteral("b"));
    EXPECT_EQ(AtelierStore::primaryBinding(CardSpec{QStringLiteral("t"), std::nullopt, {barres, figures}})->second,
              QStringLiteral("Total"));
    EXPECT_FALSE(AtelierStore::primaryBinding(carteSimple(QStringLiteral("t"))));

    EXPECT_EQ(AtelierStore::messageSeuil(QStringLiteral("Total"), FilterOp::gt, 1500), QStringLiteral("Total dépasse 1500"));
    EXPECT_EQ(AtelierStore::messageSeuil(QStringLiteral("Total"), FilterOp::lt, 2.5), QStringLiteral("Total sous 2.5"));
}

TEST(AtelierRegles, ARefreshPeriodIsAtLeastTwoMinutes)
{
    for (const auto &[intervalle, periode] : {std::pair{60, 120}, {300, 300}, {120, 120}, {0, 120}, {-5, 120}}) {
        CardRecipe r;
        r.intervalSeconds = intervalle;
        EXPECT_EQ(AtelierStore::periode(r), periode) << intervalle;
    }
}

// The store may go while the memory's workers read for it (a state torn down, a test's state
// going): the reading that comes back then reads nothing of the store. Its place is scrubbed so
// that any such read faults instead of passing on stale bytes.
TEST(AtelierStoreParti, AMemoryReadingThatComesBackOnceTheStoreHasGoneReadsNothingOfIt)
{
    QTemporaryDir dossier;
    AppState app(AppState::Options{.headless = true,
                                   .dossierEtat = [d = dossier.path()] { return d; },
                                   .memoire = *Memoire::ouvrir(QStringLiteral(":memory:"))});
    // A live instrument, so that a local refresh reads the memory.
    GenerativeCardModel vive = prete(QStringLiteral("vive"), true);
    CardRecipe recette;
    recette.hasLocalBindings = true;
    vive.recipe = recette;
    using Lecture = QCoro::Task<> (*)(AtelierStore &);
    const std::pair<const char *, Lecture> cas[] = {
        {"composerContext", [](AtelierStore &s) -> QCoro::Task<> { (void)co_await s.composerContext(); }},
        {"seriesSnapshot", [](AtelierStore &s) -> QCoro::Task<> { (void)co_await s.seriesSnapshot(); }},
        {"refreshInstrumentsLocal",
         [](AtelierStore &s) -> QCoro::Task<> { co_await s.refreshInstrumentsLocal(); }},
    };
    for (const auto &[nom, lire] : cas) {
        alignas(AtelierStore) std::byte place[sizeof(AtelierStore)];
        auto *store = new (place) AtelierStore(app);
        store->setGenerativeCards({vive});
        QCoro::Task<> lecture = lire(*store);
        store->~AtelierStore();
        std::memset(place, 0xA5, sizeof place);
        QCoro::waitFor(std::move(lecture));
        SUCCEED() << nom;
    }
}

// ---------------------------------------------------------------- limits and heights

TEST_F(AtelierStoreTest, SixInstrumentsRefuseASeventhButAStaticCardStillComes)
{
    serveur.toujours(ServeurOpenAIFactice::flux({carteAgents}));
    AtelierStore &a = demarrer();
    QList<GenerativeCardModel> six;
    for (int i = 0; i < 6; ++i)
        six.append(prete(QStringLiteral("instrument %1").arg(i), true));
    a.setGenerativeCards(six);
    a.startGenerativeCard(QStringLiteral("fais-moi un tableau des ventes et tiens-le à jour"));
    EXPECT_EQ(a.generativeCards().size(), 6);
    EXPECT_TRUE(dans(QStringLiteral("• 6 instruments épinglés déjà là — détache-en un d'abord (✕).")));
    EXPECT_TRUE(parole->dites.contains(QStringLiteral("Vous avez déjà six instruments épinglés. Détachez-en un d'abord.")));
    EXPECT_EQ(etat->hud().toast(), std::optional(QStringLiteral("6 instruments max — détache une carte d'abord")));

    a.startGenerativeCard(QStringLiteral("fais-moi un tableau des ventes"));
    EXPECT_EQ(a.generativeCards().size(), 7);
    EXPECT_FALSE(premiere().pinned);
}

TEST_F(AtelierStoreTest, AFourthStaticCardEvictsTheOldestStaticOneNeverAnInstrument)
{
    serveur.toujours(ServeurOpenAIFactice::flux({carteAgents}));
    AtelierStore &a = demarrer();
    const QList<GenerativeCardModel> avant{prete("a"), prete("vieil instrument", true), prete("b"), prete("c"),
                                           prete("d")};
    a.setGenerativeCards(avant);
    a.startGenerativeCard(QStringLiteral("fais-moi un tableau des agents"));
    QStringList titres;
    for (int i = 0; i < a.generativeCards().size(); ++i)
        titres << a.instrumentTitle(i);
    // The restored list held four static cards: the start trims back to three.
    EXPECT_EQ(titres, QStringList({"fais-moi un tableau des agents", "a", "vieil instrument", "b"}));
}

TEST_F(AtelierStoreTest, NodeHeightsFollowTheCardsState)
{
    AtelierStore &a = demarrer(false);
    GenerativeCardModel construction;
    GenerativeCardModel echec;
    echec.state = GenerativeCardModel::Failed{QStringLiteral("non")};
    const GenerativeCardModel pret = prete(QStringLiteral("p"));
    a.setGenerativeCards({construction, echec, pret});
    EXPECT_GE(a.generativeAutoHeight(AtelierStore::noeudId(construction.id)), 240);
    EXPECT_EQ(a.generativeAutoHeight(AtelierStore::noeudId(echec.id)), 200);
    EXPECT_EQ(a.generativeAutoHeight(AtelierStore::noeudId(pret.id)),
              GenerativeCardModel::estimatedHeight(std::get<CardSpec>(pret.state)));
    EXPECT_EQ(a.generativeAutoHeight(QStringLiteral("gen.inconnue")), 240);
}

TEST_F(AtelierStoreTest, TheRequestQuotedInTheHistoryIsCutByWholeCharacters)
{
    AtelierStore &a = demarrer(false);
    const QString pouce = QStringLiteral("\U0001F44D\U0001F3FD");
    const QString demande = QString(39, u'a') + pouce + QString(9, u'b') + pouce + QStringLiteral(" zzz");
    a.startGenerativeCard(demande);
    ASSERT_TRUE(attendreEtat("failed"));
    a.refreshGenerativeCard(premiere().id);
    ASSERT_TRUE(attendreEtat("failed"));
    a.setGenerativeCards({prete(QStringLiteral("Agents"))});
    a.editGenerativeCard(0, demande);
    const QString cinquante = QString(39, u'a') + pouce + QString(9, u'b') + pouce;
    const QString quarante = QString(39, u'a') + pouce;
    for (const QString &ligne :
         {QStringLiteral("✻ Atelier : « ") + cinquante + QStringLiteral(" »"),
          QStringLiteral("✻ Atelier (redessine) : « ") + quarante + QStringLiteral(" »"),
          QStringLiteral("✻ Retouche : « ") + cinquante + QStringLiteral(" »")})
        EXPECT_TRUE(dans(ligne)) << ligne.toStdString() << "\n" << historique().join('\n').toStdString();
}

// ---------------------------------------------------------------- the composer run

TEST_F(AtelierStoreTest, AStreamedAnswerFillsTheCardAsItComesAndAOnePieceAnswerAtTheEnd)
{
    const QStringList morceaux{carteAgents.left(40), carteAgents.left(90), carteAgents.mid(90)};
    QStringList deltas{morceaux[0], morceaux[1].mid(40), morceaux[2]};
    serveur.ajouter(ServeurOpenAIFactice::flux(deltas));
    serveur.ajouter(ServeurOpenAIFactice::flux({carteAgents}));
    demarrer();
    OrdresAtelier::traiter(*etat, QStringLiteral("fais-moi un tableau de bord des agents"));
    ASSERT_TRUE(attendreEtat("ready")) << historique().join('\n').toStdString();
    EXPECT_TRUE(premiere().streamed);
    EXPECT_EQ(std::get<CardSpec>(premiere().state).title, QStringLiteral("Agents"));
    EXPECT_TRUE(dans(QStringLiteral("✓ Carte dessinée : Agents")));
    EXPECT_TRUE(dans(QStringLiteral("✻ Atelier : « fais-moi un tableau de bord des agents »")));
    EXPECT_TRUE(parole->dites.contains(QStringLiteral("Je te construis ça.")));
    const QString prompt = serveur.requetes().at(0).json()["messages"].toArray().last()["content"].toString();
    EXPECT_TRUE(prompt.contains(QStringLiteral("fais-moi un tableau de bord des agents")));

    atelier().refreshGenerativeCard(premiere().id);
    ASSERT_TRUE(attendreEtat("building"));
    ASSERT_TRUE(attendreEtat("ready")) << historique().join('\n').toStdString();
    EXPECT_FALSE(premiere().streamed);
    EXPECT_TRUE(dans(QStringLiteral("✻ Atelier (redessine) : « fais-moi un tableau de bord des agents »")));
}

TEST_F(AtelierStoreTest, UnreadableAnswersAreRetriedOnceThenFailTheCard)
{
    struct Cas {
        const char *nom;
        QList<wxtest::ReponseScriptee> reponses;
        QString fin;
        QStringList lignes;
    };
    const QList<Cas> cas{
        {"unreadable then good",
         {ServeurOpenAIFactice::flux({"pas de carte"}), ServeurOpenAIFactice::flux({carteAgents})},
         "ready",
         {"• Atelier : réponse illisible, 2e essai…", "✓ Carte dessinée : Agents"}},
        {"two unreadable",
         {ServeurOpenAIFactice::flux({"pas de carte"}), ServeurOpenAIFactice::flux({"toujours rien"})},
         "failed",
         {"• Atelier : réponse illisible, 2e essai…", "✕ Atelier : échec (réponse illisible)"}},
        // Cut after two complete blocks, title shown: what was drawn stays.
        {"partial card",
         {ServeurOpenAIFactice::flux({carteAgents.left(30), carteAgents.mid(30, 120)})},
         "ready",
         {"• Atelier : carte partielle conservée (fin de réponse illisible)"}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        serveur.toujours(c.reponses.first());
        for (qsizetype i = 1; i < c.reponses.size(); ++i)
            serveur.ajouter(c.reponses[i]);
        demarrer();
        atelier().startGenerativeCard(QStringLiteral("fais-moi un tableau des agents"));
        ASSERT_TRUE(attendreEtat(c.fin)) << historique().join('\n').toStdString();
        for (const QString &l : c.lignes)
            EXPECT_TRUE(dans(l)) << l.toStdString() << "\n" << historique().join('\n').toStdString();
        ASSERT_TRUE(finir());
        etat.reset();
    }
}

// A brain that fails outright gets one more try, then the card fails with its reason.
TEST_F(AtelierStoreTest, ABrainThatFailsIsTriedOnceMoreThenFailsTheCard)
{
    serveur.toujours(ServeurOpenAIFactice::statut(401, R"({"error":{"message":"cle refusee"}})"));
    demarrer();
    atelier().startGenerativeCard(QStringLiteral("fais-moi un tableau des agents"));
    ASSERT_TRUE(attendreEtat(QStringLiteral("failed"))) << historique().join('\n').toStdString();
    const QStringList h = historique();
    const auto essai = std::find_if(h.begin(), h.end(), [](const QString &l) { return l.startsWith(u"• Atelier : nouvel essai ("); });
    const auto echec = std::find_if(h.begin(), h.end(), [](const QString &l) { return l.startsWith(u"✕ Atelier : échec ("); });
    ASSERT_NE(essai, h.end()) << h.join('\n').toStdString();
    ASSERT_NE(echec, h.end()) << h.join('\n').toStdString();
    EXPECT_LT(echec - h.begin(), essai - h.begin()) << "the failure comes after the second try";
    EXPECT_EQ(serveur.requetes().size(), 2);
}

TEST_F(AtelierStoreTest, ARedrawDuringARunKeepsOnlyTheNewerResult)
{
    const QString ancienne = QString(carteAgents).replace("\"Agents\"", "\"Ancienne\"");
    serveur.retenir = [](const wxtest::RequeteOpenAI &) { return true; };
    serveur.toujours(ServeurOpenAIFactice::flux({ancienne}));
    demarrer();
    atelier().startGenerativeCard(QStringLiteral("fais-moi un tableau des agents"));
    ASSERT_TRUE(wxtest::attendre([&] { return serveur.retenues() == 1; }));
    // The first call stays held; the redraw's own call answers first.
    serveur.retenir = nullptr;
    serveur.toujours(ServeurOpenAIFactice::flux({carteAgents}));
    atelier().refreshGenerativeCard(premiere().id);
    ASSERT_TRUE(attendreEtat("ready"));
    EXPECT_EQ(std::get<CardSpec>(premiere().state).title, QStringLiteral("Agents"));
    serveur.toujours(ServeurOpenAIFactice::flux({ancienne}));
    serveur.relacher();
    ASSERT_TRUE(wxtest::attendre([&] { return etat->pulse().activeRequests() == 0; }));
    EXPECT_EQ(std::get<CardSpec>(premiere().state).title, QStringLiteral("Agents"));
    EXPECT_FALSE(dans(QStringLiteral("✓ Carte dessinée : Ancienne")));
}

// ---------------------------------------------------------------- persistence

TEST_F(AtelierStoreTest, ReadyCardsComeBackAndAnUnreadableRecordIsDroppedAlone)
{
    AtelierStore &a = demarrer(false);
    GenerativeCardModel instrument = prete(QStringLiteral("Instrument"), true);
    CardRecipe r;
    r.intervalSeconds = 600;
    r.mcpCalls = {MCPCallSpec{QStringLiteral("fs.read_file"), QStringLiteral(R"({"path":"/tmp/x"})")}};
    instrument.recipe = r;
    instrument.paused = true;
    GenerativeCardModel enCours;
    enCours.request = QStringLiteral("jamais fini");
    a.setGenerativeCards({prete(QStringLiteral("Statique")), instrument, enCours});
    QList<SessionData::GenCardDTO> records = a.serializedCards();
    ASSERT_EQ(records.size(), 2);
    records.insert(1, SessionData::GenCardDTO{QStringLiteral("cassée"), QStringLiteral("{pas du json")});

    redemarrer();
    atelier().restoreCards(records);
    const auto &cartes = atelier().generativeCards();
    ASSERT_EQ(cartes.size(), 2);
    EXPECT_EQ(std::get<CardSpec>(cartes[0].state).title, QStringLiteral("Statique"));
    EXPECT_TRUE(cartes[0].restored);
    EXPECT_FALSE(cartes[0].recipe);
    EXPECT_TRUE(cartes[1].pinned);
    EXPECT_TRUE(cartes[1].paused);
    ASSERT_TRUE(cartes[1].recipe);
    EXPECT_EQ(cartes[1].recipe->intervalSeconds, 600);
    EXPECT_EQ(cartes[1].recipe->mcpCalls, r.mcpCalls);
    EXPECT_NE(cartes[1].id, instrument.id);
    EXPECT_EQ(etat->geo().cardColumn.value(AtelierStore::noeudId(cartes[1].id)), 1);
    EXPECT_TRUE(dans(QStringLiteral("✕ Cartes générées illisibles dans session.json : 1 ignorée(s).")));
}

TEST_F(AtelierStoreTest, ACardRedrawnOrFailedAtQuitIsSavedAsItLastStoodReady)
{
    serveur.toujours(ServeurOpenAIFactice::flux({"rien de lisible"}));
    AtelierStore &a = demarrer();
    a.setGenerativeCards({prete(QStringLiteral("Agents"))});
    // Two unreadable answers: the redraw fails; the card it was is what the session keeps.
    a.refreshGenerativeCard(premiere().id);
    ASSERT_TRUE(attendreEtat("failed"));
    ASSERT_TRUE(wxtest::attendre([&] { return etat->pulse().activeRequests() == 0; }));
    const QList<SessionData::GenCardDTO> records = a.serializedCards();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(CardSpecParser::parse(records[0].specJSON, SourceCatalog::builtin())->title, QStringLiteral("Agents"));
}

TEST_F(AtelierStoreTest, TheSessionFileKeepsTheCardsAcrossARestart)
{
    demarrer(false);
    atelier().setGenerativeCards({prete(QStringLiteral("Agents")), prete(QStringLiteral("Ventes"))});
    etat->persistSessionNow();
    redemarrer();
    ASSERT_EQ(atelier().generativeCards().size(), 2);
    EXPECT_EQ(atelier().instrumentTitle(0), QStringLiteral("Agents"));
    EXPECT_EQ(atelier().instrumentTitle(1), QStringLiteral("Ventes"));
}

// ---------------------------------------------------------------- instruments

TEST_F(AtelierStoreTest, OrdersFindTheCardTheyNameAndLeaveOtherPhrasesAlone)
{
    AtelierStore &a = demarrer(false);
    a.setGenerativeCards({prete(QStringLiteral("VIP du mois"), true), prete(QStringLiteral("Ventes"), true)});
    EXPECT_EQ(a.resolveInstrument(QStringLiteral("mets la carte des vip en pause"), true), 0);
    EXPECT_EQ(a.resolveInstrument(QStringLiteral("mets les ventes en pause"), true), 1);
    // Only stop words, two candidates: none is taken.
    EXPECT_FALSE(a.resolveInstrument(QStringLiteral("mets la carte en pause"), true));

    ASSERT_TRUE(a.applyInstrumentCommand(InstrumentCommand{InstrumentCommand::Pause{QStringLiteral("mets la carte des vip en pause")}}));
    EXPECT_TRUE(a.generativeCards()[0].paused);
    EXPECT_TRUE(dans(QStringLiteral("• Instrument en pause : VIP du mois")));
    EXPECT_TRUE(parole->dites.contains(QStringLiteral("VIP du mois en pause.")));

    // An order about something else than a card is not swallowed.
    EXPECT_FALSE(a.applyInstrumentCommand(InstrumentCommand{
        InstrumentCommand::Seuil{QStringLiteral("préviens-moi quand l'agent 2 a fini"), FilterOp::gt, 2}}));
    EXPECT_FALSE(dans(QStringLiteral("• « Préviens-moi si … » : je n'ai pas trouvé d'instrument avec une valeur à surveiller.")));
    EXPECT_TRUE(a.applyInstrumentCommand(InstrumentCommand{
        InstrumentCommand::Seuil{QStringLiteral("préviens-moi si la carte des stocks passe sous 3"), FilterOp::lt, 3}}));
    EXPECT_TRUE(dans(QStringLiteral("• « Préviens-moi si … » : je n'ai pas trouvé d'instrument avec une valeur à surveiller.")));
}

TEST_F(AtelierStoreTest, ASpokenAlertOnACardWithoutRecipeFiresAtOnceAndKeepsFollowingTheCrew)
{
    AtelierStore &a = demarrer(false);
    GenerativeCardModel c;
    c.request = QStringLiteral("un tableau du crew");
    c.state = *CardSpecParser::parse(
        QStringLiteral(R"({"title":"Crew","blocks":[{"kind":"kpis","items":[{"label":"Agents","value":"0",)"
                       R"("binding":{"source":"crew","agg":"count"}}]}]})"),
        SourceCatalog::builtin());
    c.pinned = true;
    a.setGenerativeCards({c});
    ASSERT_TRUE(a.applyInstrumentCommand(InstrumentCommand{
        InstrumentCommand::Seuil{QStringLiteral("préviens-moi si le crew dépasse 3"), FilterOp::gt, 3}}));
    EXPECT_TRUE(dans(QStringLiteral("✓ Vigie posée sur « Crew » : Agents dépasse 3")));
    EXPECT_TRUE(parole->dites.contains(QStringLiteral("C'est noté. Je te préviens si Agents dépasse 3.")));
    ASSERT_TRUE(wxtest::attendre([&] { return dans(QStringLiteral("• ⚠︎ Agents dépasse 3")); }));
    // The card follows the crew from now on: a change of the notes refreshes it two seconds later.
    EXPECT_FALSE(premiere().lastRefreshed);
    etat->setNotes({NoteItem{QStringLiteral("n1"), QStringLiteral("une note"), etat->horloge().maintenant()}});
    horloge->avancer(std::chrono::seconds(2));
    EXPECT_TRUE(wxtest::attendre([&] { return premiere().lastRefreshed.has_value(); }));
    EXPECT_EQ(std::get<KpisBlock>(std::get<CardSpec>(premiere().state).blocks.first()).items.first().value,
              QStringLiteral("5"));
}

// ---------------------------------------------------------------- controls, retouch, sharing

TEST_F(AtelierStoreTest, ACardsDirectActionsBecomeDecisionsOrFallBackToTheirPhrase)
{
    AtelierStore &a = demarrer(false);
    using V = GenAction::Verb;
    const auto action = [](V verb, std::optional<QString> text = {}, std::optional<QString> issue = {},
                           std::optional<QString> state = {}, std::optional<QString> target = {},
                           std::optional<QString> tool = {}) {
        return GenAction{verb, issue, text, state, target, tool, std::nullopt};
    };
    const struct {
        const char *nom;
        GenAction action;
        QString phrase;
        std::optional<QString> query; // none: no plan
        QString intent;
    } cas[] = {
        {"mission from the phrase", action(V::mission), "  refais les tests  ", "refais les tests", "lancer une mission"},
        {"blank mission", action(V::mission), "   ", std::nullopt, {}},
        {"comment without text", action(V::linearComment, {}, "ENG-7"), "x", "commente ENG-7", "commenter une issue Linear"},
        {"comment", action(V::linearComment, "vu", "ENG-7"), "x", "commente ENG-7 : vu", "commenter une issue Linear"},
        {"state without state", action(V::linearState, {}, "ENG-7"), "x", "passe ENG-7 en terminé",
         "changer l'état d'une issue Linear"},
        {"comment without issue", action(V::linearComment, "vu"), "x", std::nullopt, {}},
        {"open in another case", action(V::open, {}, {}, {}, "Missions"), "x", std::nullopt, {}},
        {"unknown tool", action(V::mcp, {}, {}, {}, {}, "fs.read_file"), "x", std::nullopt, {}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        const auto plan = a.buildDirectDispatch(c.action, c.phrase);
        ASSERT_EQ(plan.has_value(), c.query.has_value());
        if (!plan)
            continue;
        const auto &envoi = std::get<AtelierStore::Envoi>(plan->cas);
        EXPECT_EQ(envoi.query, *c.query);
        EXPECT_EQ(envoi.decision.intent, c.intent);
    }
    const auto regard = a.buildDirectDispatch(action(V::open, {}, {}, {}, "missions"), "x");
    ASSERT_TRUE(regard);
    EXPECT_EQ(std::get<AtelierStore::Regard>(regard->cas).cible, QStringLiteral("missions"));
}

// A card was written by a model fed outside data: its Linear writes wait on the held-call card
// (its guard and its held Ctrl+Return are the card's own), never on a bare question.
TEST_F(AtelierStoreTest, ALinearWriteFromACardWaitsOnTheHeldCallCard)
{
    using V = GenAction::Verb;
    const struct {
        const char *nom;
        GenAction action;
        const char *qualifie, *arguments;
        bool confirme;
    } cas[] = {
        {"comment, let go", {V::linearComment, "ENG-7", "vu", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
         "linear.commenter", R"({"comment":"vu","issue":"ENG-7"})", true},
        {"state, cancelled", {V::linearState, "ENG-8", std::nullopt, "en cours", std::nullopt, std::nullopt, std::nullopt},
         "linear.changer l'état", R"({"issue":"ENG-8","état":"en cours"})", false},
        {"state left out, let go", {V::linearState, "ENG-9", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
         "linear.changer l'état", R"({"issue":"ENG-9","état":"terminé"})", true},
    };
    AtelierStore &a = demarrer(false);
    CockpitMCP &mcp = etat->mcpCockpit();
    // The crew's reviewer announces each write it is handed.
    const auto envoyes = [&] {
        return parole->dites.count(QStringLiteral("Commenter une issue Linear"))
               + parole->dites.count(QStringLiteral("Changer l'état d'une issue Linear"));
    };
    int attendus = 0;
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        a.submitGenerativeAction(c.action, QStringLiteral("Linear"));
        EXPECT_FALSE(etat->orchestrator().pendingClarification()) << "no bare question";
        ASSERT_TRUE(mcp.pendingTool());
        EXPECT_EQ(mcp.pendingTool()->tool.id(), QString::fromUtf8(c.qualifie));
        EXPECT_EQ(mcp.pendingTool()->argsJSON, QString::fromUtf8(c.arguments));
        EXPECT_EQ(mcp.pendingTool()->resolvedTarget, c.action.issueId);
        EXPECT_TRUE(dans(QStringLiteral("✻ Feu vert demandé : ") + QString::fromUtf8(c.qualifie)));
        EXPECT_EQ(envoyes(), attendus) << "nothing goes before the green light";
        if (c.confirme) {
            mcp.confirmPendingTool();
            ++attendus;
        } else {
            mcp.cancelPendingTool();
            EXPECT_TRUE(dans(QStringLiteral("✕ Annulé : ") + QString::fromUtf8(c.qualifie) +
                             QStringLiteral(" (rien n'a été exécuté)")));
        }
        EXPECT_FALSE(mcp.pendingTool());
        EXPECT_EQ(envoyes(), attendus);
    }

    // At night the Linear road holds the write in the approvals queue itself: no card then,
    // and no question either.
    etat->setVeilleuse(true);
    a.submitGenerativeAction(cas[0].action, QStringLiteral("Linear"));
    EXPECT_FALSE(mcp.pendingTool());
    EXPECT_FALSE(etat->orchestrator().pendingClarification());
    EXPECT_TRUE(dans(QStringLiteral("• Depuis la carte (action directe) : commenter une issue Linear")));
    etat->setVeilleuse(false);
}

TEST_F(AtelierStoreTest, ARetouchSwapsTheCardOrLeavesItAsItWas)
{
    const QString retouchee = QString(carteAgents).replace("\"Agents\"", "\"Agents retouchés\"");
    serveur.ajouter(ServeurOpenAIFactice::json("pas de carte"));
    serveur.ajouter(ServeurOpenAIFactice::json(retouchee));
    AtelierStore &a = demarrer();
    GenerativeCardModel enCours;
    a.setGenerativeCards({prete(QStringLiteral("Agents")), enCours});
    // A card still building takes no retouch, nor an index past the end.
    a.editGenerativeCard(1, QStringLiteral("ajoute une ligne"));
    a.editGenerativeCard(2, QStringLiteral("ajoute une ligne"));
    EXPECT_EQ(serveur.requetes().size(), 0);
    EXPECT_FALSE(dans(QStringLiteral("✻ Retouche : « ajoute une ligne »")));

    a.editGenerativeCard(0, QStringLiteral("ajoute une ligne"));
    EXPECT_TRUE(premiere().editing);
    ASSERT_TRUE(wxtest::attendre([&] { return dans(QStringLiteral("✓ Carte retouchée : Agents retouchés")); }, 15000))
        << historique().join('\n').toStdString();
    EXPECT_TRUE(dans(QStringLiteral("• Retouche : réponse illisible, 2e essai…")));
    EXPECT_FALSE(premiere().editing);
    EXPECT_TRUE(premiere().streamed);
    const QString prompt = serveur.requetes().at(0).json()["messages"].toArray().last()["content"].toString();
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("Tu RETOUCHES une carte de tableau de bord qui EXISTE DÉJÀ.")));
    EXPECT_TRUE(prompt.contains(QStringLiteral("\"title\":\"Agents\"")));

    serveur.toujours(ServeurOpenAIFactice::json("toujours rien"));
    a.editGenerativeCard(0, QStringLiteral("enlève tout"));
    ASSERT_TRUE(wxtest::attendre(
        [&] { return dans(QStringLiteral("✕ Retouche impossible (réponse illisible) — la carte n'a pas bougé")); }, 15000));
    EXPECT_EQ(std::get<CardSpec>(premiere().state).title, QStringLiteral("Agents retouchés"));
    EXPECT_EQ(etat->hud().toast(), std::optional(QStringLiteral("Retouche impossible — la carte n'a pas bougé")));
}

TEST_F(AtelierStoreTest, SharingAskedForAReadyCardOnlyAndSaysWhatCouldNotBeDone)
{
    AtelierStore &a = demarrer(false);
    GenerativeCardModel enCours;
    enCours.request = QStringLiteral("un tableau des stocks");
    a.setGenerativeCards({prete(QStringLiteral("Agents")), enCours});

    EXPECT_TRUE(a.applyShareCommand(ShareIntent::Kind::copy, QStringLiteral("la carte des stocks")));
    EXPECT_TRUE(dans(QStringLiteral("• Aucun instrument reconnu — nomme-le (ex. « la carte des VIP »).")));

    EXPECT_TRUE(a.applyShareCommand(ShareIntent::Kind::copy, QStringLiteral("la carte des agents")));
    EXPECT_TRUE(dans(QStringLiteral("✓ Carte copiée en texte : Agents")));
    EXPECT_TRUE(parole->dites.contains(QStringLiteral("C'est copié.")));

    EXPECT_TRUE(a.applyShareCommand(ShareIntent::Kind::slack, QStringLiteral("la carte des agents")));
    EXPECT_TRUE(dans(QStringLiteral("• Partage Slack : slack_post_message n'est pas branché.")));
    EXPECT_TRUE(parole->dites.contains(QStringLiteral("Slack n'est pas branché.")));

    // No view to draw it with: nothing is written, and that is said. The share words name no
    // card: the only ready one is meant.
    EXPECT_TRUE(a.applyShareCommand(ShareIntent::Kind::image, QStringLiteral("exporte la carte en image")));
    EXPECT_TRUE(dans(QStringLiteral("✕ Export image : rendu impossible")));

    a.rendreImage = [](const GenerativeCardModel &, QSizeF taille) {
        QImage i((taille * 2).toSize(), QImage::Format_ARGB32);
        i.fill(Qt::black);
        return i;
    };
    const QString telechargements = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QDir(telechargements).removeRecursively();
    a.exportCardImage(premiere().id);
    EXPECT_TRUE(historique().first().startsWith(QStringLiteral("✕ Enregistrement image : "))) << historique().first().toStdString();
    EXPECT_EQ(etat->hud().toast(), std::optional(QStringLiteral("Enregistrement impossible")));
    ASSERT_TRUE(QDir().mkpath(telechargements));
    QString revele;
    a.reveler = [&](const QString &chemin) { revele = chemin; };
    a.exportCardImage(premiere().id);
    const QString nom = AtelierStore::nomImage(QStringLiteral("Agents"), etat->horloge().maintenant());
    EXPECT_TRUE(dans(QStringLiteral("✓ Image enregistrée : ") + nom));
    EXPECT_EQ(revele, QDir(telechargements).filePath(nom));
    QImage lue(QDir(telechargements).filePath(nom));
    EXPECT_EQ(lue.size(), (TaillesCartes::tailleRangee(*etat, AtelierStore::noeudId(premiere().id)) * 2).toSize());

    // A link left at that name is not written through.
    QTemporaryDir ailleurs;
    const QString precieux = ailleurs.filePath("precieux");
    wxtest::ecrireFichier(precieux, "à garder");
    ASSERT_TRUE(QFile::remove(QDir(telechargements).filePath(nom)));
    ASSERT_TRUE(QFile::link(precieux, QDir(telechargements).filePath(nom)));
    a.exportCardImage(premiere().id);
    EXPECT_EQ(historique().first(), QStringLiteral("✕ Enregistrement image : ") + nom +
                                        QStringLiteral(" est un lien : je n'écris pas à travers un lien."));
    EXPECT_EQ(wxtest::lireFichier(precieux), "à garder");
}

TEST(AtelierRegles, AnExportedPictureIsNamedAfterTheCardAndTheMinute)
{
    const QDateTime quand = QDateTime(QDate(2026, 3, 14), QTime(9, 5), Qt::LocalTime);
    EXPECT_EQ(AtelierStore::nomImage(QStringLiteral("Ventes — Île-de-France 2024"), quand),
              QStringLiteral("Carte-ventes-ile-de-france-2024-20260314-0905.png"));
    EXPECT_EQ(AtelierStore::nomImage(QStringLiteral("— ? —"), quand), QStringLiteral("Carte-carte-20260314-0905.png"));
}

} // namespace
