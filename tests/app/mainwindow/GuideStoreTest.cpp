#include "app/state/EtatDeTest.h"

#include "hermes/CarteChatHermes.h"
#include "hermes/PosteChatHermes.h"
#include "hermes/StoreCartesChat.h"
#include "mainwindow/GuideStore.h"
#include "mainwindow/SurfaceStore.h"
#include "scenes/TuilesStore.h"
#include "shell/BusWx.h"
#include "shell/I18nCatalog.h"
#include "shell/NomsWx.h"
#include "support/Attente.h"

#include "kit/guide/GuideCatalogue.h"

namespace {

FicheGuide fiche(const QString &id, SectionGuide section, const QString &titre)
{
    FicheGuide f;
    f.id = id;
    f.titre = titre;
    f.section = section;
    return f;
}

const QList<FicheGuide> fiches{
    fiche("b", SectionGuide::agents, "Ouvrir un agent"),
    fiche("a", SectionGuide::demarrer, "Premiers pas"),
    fiche("c", SectionGuide::agents, "Lire un agent"),
};

EtatGuide avec(std::optional<QString> selection, QString requete = {})
{
    return EtatGuide{true, requete, selection, EntreeGuide::boutonOutils};
}

TEST(GuideTransitions, OpeningSelectsTheFirstResultBySection)
{
    EXPECT_EQ(GuideTransitions::ouvrir(EntreeGuide::raccourciClavier, fiches),
              (EtatGuide{true, {}, QStringLiteral("a"), EntreeGuide::raccourciClavier}));
    EXPECT_EQ(GuideTransitions::ouvrir(EntreeGuide::raccourciClavier, {}).selection, std::nullopt);
    const auto groupes = GuideTransitions::sections(avec({}), fiches);
    ASSERT_EQ(groupes.size(), 2);
    EXPECT_EQ(groupes[0].first, SectionGuide::demarrer);
    EXPECT_EQ(groupes[1].second.size(), 2);
}

TEST(GuideTransitions, MovingClampsAndEntersFromEitherEnd)
{
    // Results: a, b, c.
    struct Cas {
        std::optional<QString> de;
        int pas;
        std::optional<QString> vers;
    };
    const QList<Cas> cas{
        {"a", 1, "b"},          {"c", 1, "c"},           {"a", -1, "a"}, {"b", 5, "c"},
        {std::nullopt, 0, "a"}, {std::nullopt, -1, "c"}, {"zz", 1, "a"}, {"zz", -1, "c"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(GuideTransitions::bouger(avec(c.de), c.pas, fiches).selection, c.vers)
            << c.de.value_or("none").toStdString() << " " << c.pas;
    EXPECT_EQ(GuideTransitions::bouger(avec("a", "rien de tel"), 1, fiches), avec("a", "rien de tel"));
}

TEST(GuideTransitions, QueriesSelectionAndDisplayedSheet)
{
    // A query hiding the selection moves it to the first result; clearing keeps the new one.
    const auto filtre = GuideTransitions::resultats(avec("a", "agent"), fiches);
    EXPECT_EQ(GuideTransitions::reconcilier(QStringLiteral("a"), filtre), QStringLiteral("b"));
    EXPECT_EQ(GuideTransitions::reconcilier(QStringLiteral("c"), filtre), QStringLiteral("c"));
    EXPECT_EQ(GuideTransitions::reconcilier(QStringLiteral("a"), {}), std::nullopt);
    // Clicking a sheet outside the results changes nothing.
    EXPECT_EQ(GuideTransitions::selectionner(avec("b", "agent"), "a", fiches), avec("b", "agent"));
    EXPECT_EQ(GuideTransitions::selectionner(avec("b", "agent"), "c", fiches).selection, QStringLiteral("c"));
    EXPECT_EQ(GuideTransitions::ficheAffichee(avec("a", "agent"), fiches), std::nullopt);
    EXPECT_EQ(GuideTransitions::ficheAffichee(avec("c"), fiches)->titre, QStringLiteral("Lire un agent"));
}

TEST(GuideTransitions, GuideCommands)
{
    struct Cas {
        const char *texte;
        bool commande;
    };
    const QList<Cas> cas{{"  /AIDE \n", true}, {"/Help", true},      {"/?", true},    {"/commandes", true},
                         {"/commands", true},  {"/aide moi", false}, {"aide", false}, {"/àide", true}};
    for (const auto &c : cas)
        EXPECT_EQ(GuideTransitions::estCommandeDeGuide(c.texte), c.commande) << c.texte;
}

class Guide : public wxtest::EtatDeTest {};

TEST_F(Guide, TypedGuideRequestsOpenItAndGoNoFurther)
{
    AppState &app = construire();
    GuideStore &g = GuideStore::de(app);
    struct Cas {
        const char *texte;
        bool voix;
        std::optional<EntreeGuide> entree;
    };
    const QList<Cas> cas{
        {"  /AIDE ", false, EntreeGuide::commandeTapee},
        {"Que-peux tu faire ?", false, EntreeGuide::langageNaturel},
        {"?", false, EntreeGuide::langageNaturel},
        {"que peux tu faire", true, std::nullopt},
        {"/aide moi", false, std::nullopt},
    };
    for (const auto &c : cas) {
        g.fermerGuide();
        const QString avant = app.derniereDemande;
        app.submit(c.texte, c.voix);
        EXPECT_EQ(g.etat().ouvert, c.entree.has_value()) << c.texte;
        if (c.entree) {
            EXPECT_EQ(g.etat().entree, c.entree) << c.texte;
            EXPECT_EQ(app.derniereDemande, avant) << c.texte; // not remembered as a request
        }
    }
}

TEST_F(Guide, OpeningOnAnEmptyBoardAndTheShortcut)
{
    AppState &app = construire();
    GuideStore &g = GuideStore::de(app);
    EXPECT_EQ(g.conditionsGuide(), QSet<ConditionFiche>{ConditionFiche::plateauVide});
    g.basculerAuClavier();
    ASSERT_TRUE(g.etat().ouvert);
    EXPECT_EQ(g.etat().entree, EntreeGuide::raccourciClavier);
    // Sheets needing an open agent are not offered; beginners come first in each section.
    for (const auto &f : g.fiches())
        EXPECT_TRUE(f.conditions.isEmpty()) << f.id.toStdString();
    const QString premiere = *g.etat().selection;
    g.setRequete("agent");
    g.basculerAuClavier();
    EXPECT_FALSE(g.etat().ouvert);
    EXPECT_EQ(g.etat().entree, EntreeGuide::raccourciClavier);
    g.basculerAuClavier();
    EXPECT_TRUE(g.etat().requete.isEmpty());
    EXPECT_EQ(g.etat().selection, premiere);
}

// The browser shown or a chat card open makes the board no longer empty and offers the sheets
// that need it; once it is gone they are not offered again.
TEST_F(Guide, AnOpenBrowserOrChatCardOffersItsSheetsAndEndsTheEmptyBoard)
{
    AppState &app = construire();
    GuideStore &g = GuideStore::de(app);
    // The sheets listed by the guide opened now.
    const auto offerte = [&](const QString &titre) {
        g.fermerGuide();
        g.ouvrirGuide(EntreeGuide::commandeTapee);
        for (const FicheGuide &f : g.fiches())
            if (f.titre == titre)
                return true;
        return false;
    };
    StoreCartesChat &chats = PosteChatHermes::de(app).cartes();
    const struct {
        const char *quoi;
        ConditionFiche condition;
        QString fiche;
        std::function<void()> ouvrir, fermer;
    } cas[] = {
        {"the browser", ConditionFiche::unNavigateurOuvert, QStringLiteral("Capturer la page web"),
         [&] { app.tuiles().setBrowserVisible(true); }, [&] { app.tuiles().setBrowserVisible(false); }},
        {"a chat card", ConditionFiche::unChatOuvert, QStringLiteral("Écrire à Ridaru"),
         [&] { chats.poser(new CarteChatHermes(std::nullopt, std::nullopt, QStringLiteral("Mal"), {})); },
         [&] { chats.retirer(chats.cartes().first()->id()); }},
    };
    for (const auto &k : cas) {
        SCOPED_TRACE(k.quoi);
        EXPECT_FALSE(offerte(k.fiche));
        k.ouvrir();
        EXPECT_EQ(g.conditionsGuide(), QSet<ConditionFiche>{k.condition});
        EXPECT_TRUE(offerte(k.fiche));
        k.fermer();
        EXPECT_EQ(g.conditionsGuide(), QSet<ConditionFiche>{ConditionFiche::plateauVide});
        EXPECT_FALSE(offerte(k.fiche));
    }
}

TEST_F(Guide, PuttingACommandInTheBar)
{
    AppState &app = construire();
    GuideStore &g = GuideStore::de(app);
    g.ouvrirGuide(EntreeGuide::commandeTapee);
    const int focus = SurfaceStore::de(app).demandeFocus();
    g.executerActionGuide(ActionsGuide::RemplirCommande{"ouvre un agent claude"});
    EXPECT_FALSE(g.etat().ouvert);
    EXPECT_EQ(SurfaceStore::de(app).etat().texte, QStringLiteral("ouvre un agent claude"));
    EXPECT_EQ(SurfaceStore::de(app).demandeFocus(), focus + 1);
    EXPECT_EQ(GuideStore::libelleActionGuide(ActionsGuide::RemplirCommande{}),
              QStringLiteral("Poser dans la barre"));

    // The displayed sheet's own button does the same.
    g.ouvrirGuide(EntreeGuide::commandeTapee);
    g.setRequete("Ouvrir un agent");
    const QVariantMap f = g.property("fiche").toMap();
    ASSERT_FALSE(f.isEmpty());
    const QVariantList actions = f.value("actions").toList();
    ASSERT_FALSE(actions.isEmpty());
    g.executerAction(actions.first().toMap().value("index").toInt());
    EXPECT_FALSE(SurfaceStore::de(app).etat().texte.isEmpty());
}

// The guide's sheets are written in French; an English interface lists them in English, finds
// them by English words, and an open guide follows a change of language on the same sheet.
TEST_F(Guide, TheSheetsShowInTheInterfaceLanguage)
{
    for (const FicheGuide &f : GuideCatalogue::fiches()) {
        EXPECT_TRUE(I18nCatalog::value(f.titre, QStringLiteral("en")))
            << "no English title: " << f.titre.toStdString();
        // The command sheets are cut from the door's descriptions; the others are written.
        if (f.genre == GenreFiche::commande)
            continue;
        QStringList textes{f.sousTitre};
        for (const EtapeGuide &e : f.etapes)
            textes << e.titre << e.detail;
        for (const PhraseGuide &p : f.phrases) {
            textes << p.texte;
            if (p.variante)
                textes << *p.variante;
        }
        for (const QString &t : textes)
            EXPECT_TRUE(I18nCatalog::value(t, QStringLiteral("en")))
                << f.id.toStdString() << ": " << t.toStdString();
    }
    for (SectionGuide section : toutesLesSections())
        EXPECT_TRUE(I18nCatalog::value(titre(section), QStringLiteral("en"))) << titre(section).toStdString();

    AppState &app = construire();
    GuideStore &g = GuideStore::de(app);
    Langue::setOverride(AppLanguage::En);
    g.ouvrirGuide(EntreeGuide::boutonOutils);
    g.setRequete(QStringLiteral("stopped answering"));
    QVariantMap f = g.property("fiche").toMap();
    EXPECT_EQ(f.value("titre").toString(), QStringLiteral("A remote agent stopped answering"));
    EXPECT_EQ(f.value("sousTitre").toString(),
              QStringLiteral(
                  "Three questions, in order: does the machine answer, does the session exist, has it been "
                  "reattached?"));
    const QString id = f.value("id").toString();
    // A command sheet opens on its verb's English sentence.
    g.setRequete(QStringLiteral("Take stock"));
    EXPECT_EQ(
        g.property("fiche").toMap().value("sousTitre").toString(),
        QStringLiteral("Tells what is going on across the WHOLE board: which agents are open, in which state "
                       "(working, waiting for an answer, at rest) and on which scene."));
    g.setRequete(QStringLiteral("stopped answering"));
    QStringList sections;
    for (const QVariant &s : g.property("sections").toList())
        sections << s.toMap().value("titre").toString();
    EXPECT_EQ(sections, QStringList{QStringLiteral("When it gets stuck")});

    // Back to French while open: the same sheet, in French, the query kept.
    Langue::setOverride(AppLanguage::Fr);
    QSignalSpy change(&g, &GuideStore::etatChanged);
    BusWx::instance().poster(NomsWx::appLanguageChanged);
    ASSERT_TRUE(wxtest::attendre([&] { return change.count() > 0; }));
    g.setRequete(QStringLiteral("ne repond plus"));
    f = g.property("fiche").toMap();
    EXPECT_EQ(f.value("id").toString(), id);
    EXPECT_EQ(f.value("titre").toString(), QStringLiteral("Un agent distant ne répond plus"));
}

// A command sheet is cut from its verb's row of the door's table; in English the whole sheet is
// cut from the English row, with the same parts as the French one.
TEST_F(Guide, ACommandSheetReadsEnglishWhole)
{
    const auto feuille = [](const QString &id) {
        for (const FicheGuide &f : GuideCatalogue::fiches())
            if (f.id == id)
                return GuideStore::dansLaLangue(f);
        return FicheGuide{};
    };
    Langue::setOverride(AppLanguage::En);
    const FicheGuide focus = feuille(QStringLiteral("commande-focus"));
    EXPECT_EQ(focus.titre, QStringLiteral("Make a window big"));
    EXPECT_EQ(focus.sousTitre,
              QStringLiteral("Makes a window BIG on the visible scene: a terminal agent, a crew member, "
                             "or a named window."));
    ASSERT_EQ(focus.etapes.size(), 3);
    EXPECT_EQ(focus.etapes[0].titre, QStringLiteral("To say or type"));
    EXPECT_EQ(focus.etapes[0].detail, QStringLiteral("“put Harfang on stage” · “show me Merlin”"));
    EXPECT_EQ(focus.etapes[1].titre, QStringLiteral("What to specify"));
    EXPECT_EQ(focus.etapes[1].detail,
              QStringLiteral("cible — The name of the agent, of the crew member or of the window"));
    EXPECT_EQ(focus.etapes[2].titre, QStringLiteral("Not to be confused with"));
    EXPECT_EQ(focus.etapes[2].detail,
              QStringLiteral("Does NOT change scene (aller_scene) and opens no terminal (ouvrir_agent)."));
    ASSERT_EQ(focus.phrases.size(), 2);
    EXPECT_EQ(focus.phrases[1].texte, QStringLiteral("show me Merlin"));
    ASSERT_EQ(focus.actions.size(), 1);
    EXPECT_EQ(std::get<ActionsGuide::RemplirCommande>(focus.actions[0]).commande,
              QStringLiteral("put Harfang on stage"));

    // Every command sheet: the parts the French sheet has, each step under its English title,
    // and no French quotation left.
    for (const FicheGuide &f : GuideCatalogue::fiches()) {
        if (f.genre != GenreFiche::commande)
            continue;
        SCOPED_TRACE(f.id.toStdString());
        const FicheGuide en = GuideStore::dansLaLangue(f);
        // A verb whose phrases go to an agent says so first, naming the tool the agent calls.
        const QString verbe = f.id.mid(int(qstrlen("commande-"))).replace(u'-', u'_');
        const qsizetype aUnAgent = GuideStore::ditAUnAgent(verbe) && !f.phrases.isEmpty() ? 1 : 0;
        ASSERT_EQ(en.etapes.size(), f.etapes.size() + aUnAgent);
        if (aUnAgent) {
            EXPECT_EQ(en.etapes[0].titre, QStringLiteral("Who to say it to"));
            EXPECT_TRUE(en.etapes[0].detail.contains(QStringLiteral("`hrl_") + verbe + u'`'))
                << en.etapes[0].detail.toStdString();
        }
        for (qsizetype i = 0; i < f.etapes.size(); ++i) {
            const EtapeGuide &e = en.etapes[i + aUnAgent];
            EXPECT_EQ(e.titre, I18nCatalog::value(f.etapes[i].titre, QStringLiteral("en")));
            EXPECT_NE(e.detail, f.etapes[i].detail);
            EXPECT_FALSE(e.detail.contains(QChar(0x00AB))) << e.detail.toStdString();
        }
        EXPECT_EQ(en.phrases.size(), f.phrases.size());
        EXPECT_EQ(en.actions.size(), f.actions.size());
        EXPECT_NE(en.sousTitre, f.sousTitre);
    }

    // French keeps the French sheet as it was.
    Langue::setOverride(AppLanguage::Fr);
    const FicheGuide francaise = feuille(QStringLiteral("commande-focus"));
    EXPECT_EQ(francaise.etapes[0].detail,
              QStringLiteral("« mets Harfang sur scène » · « montre-moi Merlin »"));
    EXPECT_EQ(francaise.sousTitre,
              QStringLiteral("Met une fenêtre EN GRAND sur la scène visible : un agent de terminal, "
                             "un membre du crew, ou une fenêtre nommée."));
}

} // namespace
