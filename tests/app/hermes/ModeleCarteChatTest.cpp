#include "hermes/ModeleCarteChat.h"
#include "cards/Palette.h"
#include "cards/PaletteVue.h"
#include "hermes/ModeleBulles.h"
#include "hermes/PosteChatHermes.h"
#include "hermes/StoreCartesChat.h"
#include "hermes/TexteCarteChat.h"
#include "kit/hermes/ComptesRendusVoix.h"
#include "platform/MouvementReduit.h"
#include "state/HudStore.h"

#include "app/cards/RacineDeTest.h"
#include "app/state/EtatDeTest.h"
#include "support/Attente.h"
#include "support/EnFrancais.h"

#include <QCoroSignal>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QUuid>

namespace {

const HoteSSH bancModele{
    QStringLiteral("banc"), QStringLiteral("moi@127.0.0.1"), {}, HoteSSH::Origine::fichier};

// The host as the test scripts it: each command body is answered from `reponses` by the word
// it carries (list, export, delete), at once or, when `retenu`, at the test's word.
struct HoteModele {
    QHash<QString, std::optional<QString>> reponses;
    QStringList corps;
    bool retenu = false;
    std::vector<std::unique_ptr<QObject>> portes;
    size_t ouvertes = 0;
    void repondre() { portes.at(ouvertes++)->setObjectName(QStringLiteral("ouverte")); }

    ListeFilsCarte::Executer executer()
    {
        return [this](HoteSSH, QString c) {
            corps.append(c);
            std::optional<QString> r;
            for (auto it = reponses.cbegin(); it != reponses.cend(); ++it)
                if (c.contains(it.key()))
                    r = it.value();
            QObject *porte = nullptr;
            if (retenu) {
                portes.push_back(std::make_unique<QObject>());
                porte = portes.back().get();
            }
            return attendre(porte, r);
        };
    }
    static QCoro::Task<std::optional<QString>> attendre(QObject *porte, std::optional<QString> r)
    {
        if (porte)
            co_await qCoro(porte, &QObject::objectNameChanged);
        co_return r;
    }
    int appels(const QString &mot) const
    {
        return int(std::count_if(corps.cbegin(), corps.cend(), [&](const QString &c) { return c.contains(mot); }));
    }
};

const QString tableModele = QStringLiteral("Title            Last Active  ID\n"
                                           "---------------- ------------ ----------\n"
                                           "Rangement        2h ago       s-range\n"
                                           "—                1d ago       s-sanstitre\n"
                                           "API              now          api-xyz\n");

QString export_(const QString &id, const QString &titre, const QString &reponse)
{
    return QStringLiteral("{\"id\":\"%1\",\"title\":\"%2\",\"messages\":[{\"role\":\"user\",\"content\":\"range\"},"
                          "{\"role\":\"assistant\",\"content\":\"%3\",\"id\":\"m2\"}]}\n")
        .arg(id, titre, reponse);
}

class ModeleChat : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        construire();
        poste = std::make_unique<PosteChatHermes>(*etat, PosteChatHermes::Crochets{});
        hote.reponses.insert(QStringLiteral("sessions list"), tableModele);
    }
    void TearDown() override
    {
        modele.reset();
        poste.reset();
        EtatDeTest::TearDown();
    }

    ModeleCarteChat &ouvrir()
    {
        carte = poste->ouvrirChatHermes(AgentCLI::hermes(), bancModele, false, QStringLiteral("Juno"));
        modele = std::make_unique<ModeleCarteChat>(*etat, *poste, *carte, hote.executer());
        EXPECT_TRUE(wxtest::attendre([&] { return !modele->liste().fils().isEmpty(); }));
        return *modele;
    }
    QStringList textes() const
    {
        QStringList l;
        for (const MessageChat &m : carte->vue().messages)
            l.append(m.texte);
        return l;
    }
    void surLeFil(const QString &sid, const QList<MessageChat> &messages = {})
    {
        carte->modifierVue([&](VueCarteChat &v) {
            v.sessionId = sid;
            v.messages = messages;
        });
    }
    static MessageChat message(const QString &id, RoleChat role, const QString &texte,
                               EtatMessage etat = EtatMessage::recu)
    {
        return MessageChat{.id = id, .role = role, .texte = texte, .date = QDateTime::currentDateTime(), .etat = etat};
    }

    HoteModele hote;
    std::unique_ptr<PosteChatHermes> poste;
    CarteChatHermes *carte = nullptr;
    std::unique_ptr<ModeleCarteChat> modele;
};

TEST_F(ModeleChat, ResumingAThreadSwitchesToItNamesItAndReReadsIt)
{
    struct Cas {
        const char *nom;
        QString ligne;
        std::optional<QString> titre; // the card's title afterwards
        bool titreDemande;
        QString note;
    };
    const Cas cas[] = {
        {"a titled thread of the host", "s-range", QStringLiteral("Rangement"), true, "Je reprends « Rangement »."},
        {"an untitled thread", "s-sanstitre", std::nullopt, false, "Je reprends « stitre »."},
        {"a thread the list no longer holds", "s-parti", std::nullopt, false, "Je reprends « -parti »."},
    };
    for (const Cas &k : cas) {
        ouvrir();
        hote.reponses.insert(QStringLiteral("sessions export"), std::nullopt);
        modele->reprendre(k.ligne);
        EXPECT_EQ(carte->vue().sessionId, k.ligne) << k.nom;
        EXPECT_EQ(carte->titre(), k.titre) << k.nom;
        EXPECT_EQ(carte->titreDemande(), k.titreDemande) << k.nom;
        ASSERT_TRUE(wxtest::attendre([&] { return carte->vue().messages.size() == 2; })) << k.nom;
        EXPECT_EQ(textes(), (QStringList{k.note, "Je n'ai pas pu relire ce fil — il continue quand même chez Ridaru."}))
            << k.nom << ": the export failed, the thread stays current";
        EXPECT_EQ(carte->vue().sessionId, k.ligne) << k.nom;
    }
}

TEST_F(ModeleChat, TheCurrentLineDoesNothingAndTheFreshLineStartsAFreshThread)
{
    ouvrir();
    modele->repartirDUnFilNeuf();
    EXPECT_TRUE(carte->vue().messages.isEmpty()) << "an empty card without session adds no line";
    modele->reprendre(LigneFil::neuf);
    EXPECT_TRUE(carte->vue().messages.isEmpty());

    surLeFil(QStringLiteral("s-range"), {message("m1", RoleChat::moi, "range")});
    carte->setTitre(QStringLiteral("Rangement"));
    const int exports = hote.appels(QStringLiteral("sessions export"));
    modele->reprendre(QStringLiteral("s-range"));
    EXPECT_EQ(textes(), QStringList{"range"}) << "resuming the current thread";
    EXPECT_EQ(hote.appels(QStringLiteral("sessions export")), exports);

    modele->reprendre(LigneFil::neuf);
    EXPECT_EQ(carte->vue().sessionId, std::nullopt);
    EXPECT_EQ(carte->titre(), std::nullopt);
    EXPECT_FALSE(carte->titreDemande());
    EXPECT_EQ(textes(), QStringList{"Fil neuf. Ridaru le nommera après le premier échange."});
    EXPECT_EQ(modele->lignesDesFils().first().id, LigneFil::neuf);
}

TEST_F(ModeleChat, DeletingTheCurrentThreadOnARefusingHostMovesToAFreshThreadThenSaysSo)
{
    ouvrir();
    surLeFil(QStringLiteral("s-range"), {message("m1", RoleChat::moi, "range")});
    hote.reponses.insert(QStringLiteral("sessions delete"), std::nullopt);
    hote.retenu = true;
    modele->supprimer(QStringLiteral("s-range"));
    EXPECT_TRUE(std::none_of(modele->liste().fils().cbegin(), modele->liste().fils().cend(),
                             [](const FilHermesDistant &f) { return f.id == u"s-range"; }))
        << "the row goes before the host answers";
    hote.repondre();
    ASSERT_TRUE(wxtest::attendre([&] { return carte->vue().messages.size() == 2; }));
    EXPECT_EQ(textes(), (QStringList{"Fil neuf. Ridaru le nommera après le premier échange.",
                                     "« Rangement » n'a pas pu être supprimé sur la machine."}));
    const QString suppression = hote.corps.filter(QStringLiteral("sessions delete")).first();
    EXPECT_TRUE(suppression.contains(QStringLiteral("s-range")) && suppression.contains(QStringLiteral("--yes")))
        << suppression.toStdString();

    modele->supprimer(LigneFil::neuf);
    EXPECT_EQ(hote.appels(QStringLiteral("sessions delete")), 1) << "the fresh line cannot be deleted";
}

TEST_F(ModeleChat, AReReadLandsOnlyOnTheThreadItWasAskedFor)
{
    ouvrir();
    hote.reponses.insert(QStringLiteral("sessions export"), export_("s-range", "Rangé", "C'est rangé."));
    hote.retenu = true;
    surLeFil(QStringLiteral("s-range"));
    modele->relire(QStringLiteral("s-range"));
    surLeFil(QStringLiteral("s-autre"));
    hote.repondre();
    modele->relire(QStringLiteral("s-autre"));
    hote.repondre();
    ASSERT_TRUE(wxtest::attendre([&] { return !carte->vue().messages.isEmpty(); }));
    EXPECT_EQ(textes(), QStringList{"Je n'ai pas pu relire ce fil — il continue quand même chez Ridaru."})
        << "the first answer came for a thread left meanwhile, the second is another thread's";

    surLeFil(QStringLiteral("s-range"));
    modele->relire(QStringLiteral("s-range"));
    hote.repondre();
    ASSERT_TRUE(wxtest::attendre([&] { return carte->vue().messages.size() == 2; }));
    EXPECT_EQ(textes(), (QStringList{"range", "C'est rangé."}));
    EXPECT_EQ(carte->titre(), QStringLiteral("Rangé"));
    EXPECT_TRUE(carte->titreDemande());
}

TEST_F(ModeleChat, TheHostsThreadsReloadWhenATurnEndsOrTheTitleChangesButNotWhenOneStarts)
{
    ouvrir();
    const int avant = hote.appels(QStringLiteral("sessions list"));
    carte->modifierVue([](VueCarteChat &v) { v.enVol = true; });
    EXPECT_EQ(hote.appels(QStringLiteral("sessions list")), avant);
    carte->modifierVue([](VueCarteChat &v) { v.enVol = false; });
    EXPECT_EQ(hote.appels(QStringLiteral("sessions list")), avant + 1);
    carte->setTitre(QStringLiteral("Nommé"));
    EXPECT_EQ(hote.appels(QStringLiteral("sessions list")), avant + 2);
}

TEST_F(ModeleChat, TheBarShowsFromFourHundredEightyPointsAndTheCounterSaysWhy)
{
    ouvrir();
    struct Cas {
        double largeur;
        bool depliee, visible;
        QString infobulle;
    };
    const Cas cas[] = {
        {480, true, true, "3 fils. Replier la barre pour élargir la conversation."},
        {479.9, true, false, "3 fils sur cette machine. La carte est trop étroite pour la barre."},
        {600, false, false, "3 fils. Déplier la barre."},
    };
    for (const Cas &k : cas) {
        modele->setLargeur(k.largeur);
        if (modele->barreDepliee() != k.depliee)
            modele->basculerBarre();
        EXPECT_EQ(modele->barreVisible(), k.visible) << k.largeur;
        EXPECT_EQ(modele->infobulleCompteur(), k.infobulle) << k.largeur;
    }
    EXPECT_EQ(modele->accessibleCompteur(), QStringLiteral("3 fils — déplier la barre"));
}

TEST_F(ModeleChat, UnreadInitiativesAskForAttentionUntilTheCardIsFocused)
{
    ouvrir();
    carte->modifierVue([](VueCarteChat &v) {
        v.initiativesNonLues = 3;
        v.enVol = true;
    });
    EXPECT_EQ(modele->etatEntete(), QStringLiteral("besoinDeVous"));
    EXPECT_TRUE(modele->attention());
    etat->hud().setFocusedCardId(carte->id());
    EXPECT_EQ(carte->vue().initiativesNonLues, 0);
    EXPECT_EQ(modele->etatEntete(), QStringLiteral("travaille"));
}

TEST_F(ModeleChat, SpacesEnableTheSendButtonAndAHostlessOrBusyCardDisablesTheField)
{
    ouvrir();
    EXPECT_FALSE(modele->peutEnvoyer());
    modele->setChamp(QStringLiteral("   "));
    EXPECT_TRUE(modele->peutEnvoyer());
    modele->envoyer();
    EXPECT_TRUE(carte->vue().messages.isEmpty()) << "a blank request is not sent";
    modele->sautDeLigne();
    EXPECT_EQ(carte->champ(), QStringLiteral("   \n"));
    carte->modifierVue([](VueCarteChat &v) { v.enVol = true; });
    EXPECT_FALSE(modele->peutSaisir());
    carte->modifierVue([](VueCarteChat &v) { v.enVol = false; });
    carte->setHote(std::nullopt);
    EXPECT_FALSE(modele->peutSaisir());
    EXPECT_EQ(modele->libelleHote(), QStringLiteral("choisir un hôte"));
    EXPECT_TRUE(modele->liste().fils().isEmpty()) << "no host, no threads";
}

TEST_F(ModeleChat, AStreamedAnswerRepaintsItsOwnBubbleOnceAFrameWhateverThePiecesAndOtherChangesAtOnce)
{
    ouvrir();
    surLeFil(QStringLiteral("s1"), {message("m1", RoleChat::moi, "range"),
                                    message("m2", RoleChat::lui, "Je", EtatMessage::streaming)});
    const ModeleBulles &bulles = modele->modeleBulles();
    QSignalSpy changes(&bulles, &QAbstractItemModel::dataChanged);
    QSignalSpy remises(&bulles, &QAbstractItemModel::modelReset);
    QSignalSpy ajouts(&bulles, &QAbstractItemModel::rowsInserted);
    for (int i = 0; i < 200; ++i)
        carte->modifierVue([](VueCarteChat &v) { v.accumuler(QStringLiteral(" range")); });
    EXPECT_EQ(changes.size(), 0) << "nothing repaints before the next frame";
    ASSERT_TRUE(changes.wait(1000));
    EXPECT_EQ(changes.size(), 1) << "two hundred pieces, one repaint";
    EXPECT_EQ(changes[0][0].toModelIndex().row(), 1);
    EXPECT_TRUE(bulles.data(bulles.index(1), ModeleBulles::BulleRole)
                    .toMap()[QStringLiteral("texte")]
                    .toString()
                    .endsWith(QStringLiteral("range range")));

    carte->modifierVue([](VueCarteChat &v) { v.terminerReponse(QStringLiteral("s1")); });
    EXPECT_EQ(changes.size(), 2) << "the end of the answer shows at once";
    carte->modifierVue([](VueCarteChat &v) { v.systeme(QStringLiteral("note"), QStringLiteral("m3"), {}); });
    EXPECT_EQ(ajouts.size(), 1);
    EXPECT_EQ(remises.size(), 0);
    modele->repartirDUnFilNeuf();
    EXPECT_EQ(remises.size(), 1);
    EXPECT_EQ(bulles.rowCount(), 1);
}

TEST_F(ModeleChat, PiecesOfAStreamedAnswerLeaveTheThreadBarAloneAndTellTheRestOnceAFrame)
{
    ouvrir();
    surLeFil(QStringLiteral("s1"), {message("m1", RoleChat::moi, "range"),
                                    message("m2", RoleChat::lui, "Je", EtatMessage::streaming)});
    carte->modifierVue([](VueCarteChat &v) { v.enVol = true; });
    QSignalSpy changes(modele.get(), &ModeleCarteChat::change);
    QSignalSpy fils(modele.get(), &ModeleCarteChat::filsChange);
    for (int i = 0; i < 200; ++i)
        carte->modifierVue([](VueCarteChat &v) { v.accumuler(QStringLiteral(" range")); });
    EXPECT_EQ(changes.size(), 0) << "nothing is told before the next frame";
    ASSERT_TRUE(changes.wait(1000));
    EXPECT_EQ(changes.size(), 1) << "two hundred pieces, told once";
    EXPECT_EQ(fils.size(), 0) << "the thread list is not rebuilt for a piece";
    EXPECT_TRUE(modele->texteEnFlux().endsWith(QStringLiteral("range range")));

    struct Cas {
        const char *quoi;
        std::function<void(VueCarteChat &)> changer;
    };
    const Cas cas[] = {
        {"a tool starts", [](VueCarteChat &v) { v.activite = QStringLiteral("terminal"); }},
        {"a green light arrives",
         [](VueCarteChat &v) {
             v.demanderFeuVert({QStringLiteral("a1"), QStringLiteral("terminal"), QStringLiteral("make"), {}, {}},
                               QStringLiteral("m3"), {});
         }},
        {"the answer ends", [](VueCarteChat &v) { v.terminerReponse(QStringLiteral("s1")); }},
    };
    for (const Cas &c : cas) {
        const auto avant = changes.size();
        const auto filsAvant = fils.size();
        carte->modifierVue(c.changer);
        EXPECT_EQ(changes.size(), avant + 1) << c.quoi << " is told at once";
        EXPECT_GT(fils.size(), filsAvant) << c.quoi; // the end reloads the list too
    }
}

TEST(BullesDUneCarte, BetweenTwoFramesTheModelHoldsNothingOfTheGrowingTextSoNoPieceCopiesIt)
{
    auto carte = std::make_unique<CarteChatHermes>(std::nullopt, std::nullopt, QStringLiteral("Juno"),
                                                   CarteChatHermes::Sonde{});
    ModeleBulles bulles;
    bulles.suivre(carte.get());
    carte->modifierVue([](VueCarteChat &v) {
        v.envoyer(QStringLiteral("raconte"), QStringLiteral("m1"), {});
        v.commencerReponse(QStringLiteral("m2"), {});
    });
    ASSERT_EQ(bulles.rowCount(), 2);
    QSignalSpy changes(&bulles, &QAbstractItemModel::dataChanged);
    int partages = 0;
    for (int i = 0; i < 100; ++i) {
        // Made at run time: an empty text takes its first piece by sharing it.
        carte->modifierVue([](VueCarteChat &v) { v.accumuler(QString::fromLatin1(" mot")); });
        // A text shared with the model is copied whole by the next piece.
        if (!carte->vue().messages[1].texte.isDetached())
            ++partages;
    }
    EXPECT_EQ(partages, 0);
    ASSERT_TRUE(changes.wait(1000));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(bulles.data(bulles.index(1), ModeleBulles::BulleRole).toMap()[QStringLiteral("texte")].toString(),
              QStringLiteral(" mot").repeated(100));

    carte->modifierVue([](VueCarteChat &v) { v.accumuler(QStringLiteral(" fin")); });
    carte.reset(); // closed while its answer waits for its frame
    ASSERT_TRUE(changes.wait(1000));
    EXPECT_EQ(bulles.rowCount(), 2);
}

TEST(BulleChat, EachMessageShowsWhatItsRoleAndStateCall)
{
    wxtest::EnFrancais francais;
    const QDateTime date(QDate(2026, 12, 19), QTime(15, 4));
    const DemandeApprobationHermes demande{"a1", "terminal", "Lancer make", "make -j4 all", {}};
    struct Cas {
        const char *nom;
        MessageChat message;
        QVariantMap attendu;
    };
    const Cas cas[] = {
        {"an empty answer", {.role = RoleChat::lui, .date = date},
         {{"texte", ComptesRendusVoix::hermesReponseVide()}}},
        {"an empty answer streaming", {.role = RoleChat::lui, .date = date, .etat = EtatMessage::streaming},
         {{"texte", ""}, {"etat", "streaming"}}},
        {"a green light waiting",
         {.role = RoleChat::approbation, .texte = "make", .date = date, .demande = demande},
         {{"titreFeuVert", "Lancer make — terminal"}, {"detail", "make -j4 all"}, {"actionnable", true},
          {"attention", true}, {"statut", ""}, {"refuser", "Refuser make"}, {"approuver", "Approuver make"}}},
        {"a green light without its request",
         {.role = RoleChat::approbation, .texte = "make", .date = date},
         {{"titreFeuVert", "make"}, {"actionnable", false}, {"attention", true}}},
        {"a green light approved",
         {.role = RoleChat::approbation, .texte = "make", .date = date, .demande = demande,
          .verdict = DecisionApprobation::Approuver},
         {{"statut", "approuvé · 15:04"}, {"statutTon", "ok"}, {"actionnable", false}}},
        {"a green light refused",
         {.role = RoleChat::approbation, .texte = "make", .date = date, .demande = demande,
          .verdict = DecisionApprobation::Refuser},
         {{"statut", "refusé · 15:04"}, {"statutTon", "danger"}}},
        {"a green light whose link was lost",
         {.role = RoleChat::approbation, .texte = "make", .date = date, .etat = EtatMessage::echec, .demande = demande},
         {{"statut", TexteCarteChat::feuVertCaduc()}, {"statutTon", "faible"}, {"actionnable", false},
          {"attention", false}}},
        {"an initiative with a blank title",
         {.role = RoleChat::lui, .texte = "Coucou", .date = date, .initiative = InitiativeHermes{"n1", " \t"}},
         {{"proactif", true}, {"titreInitiative", ""}, {"accessible", "Ridaru, de lui-même : Coucou"}}},
        {"a failed request", {.role = RoleChat::moi, .texte = "range", .date = date, .etat = EtatMessage::echec},
         {{"etat", "echec"}, {"heure", "15:04"}, {"accessible", "vous : range"}}},
    };
    for (const Cas &k : cas) {
        const QVariantMap b = ModeleBulles::bulle(k.message);
        for (auto it = k.attendu.cbegin(); it != k.attendu.cend(); ++it)
            EXPECT_EQ(b.value(it.key()), it.value()) << k.nom << ": " << it.key().toStdString();
    }
    // Ridaru's markup is drawn, never obeyed: nothing it writes loads from elsewhere.
    const QVariantList blocs =
        ModeleBulles::bulle({.role = RoleChat::lui, .texte = "voir <img src=\"http://x/y.png\"> **ici**", .date = date})
            .value("blocs")
            .toList();
    ASSERT_EQ(blocs.size(), 1);
    const QString html = blocs[0].toMap().value("html").toString();
    EXPECT_FALSE(html.contains("<img")) << html.toStdString();
    EXPECT_TRUE(html.contains("&lt;img")) << html.toStdString();
}

// A chat card on the real root view's canvas: its thread bar folds and unfolds with a short ease,
// and its list eases down to the newest message; with reduced motion both happen at once.
class CarteChatSurLeCanvas : public wxtest::RacineDeTest {};

TEST_F(CarteChatSurLeCanvas, TheThreadBarFoldsAndTheListGoesDownToTheNewestMessageWithTheirEases)
{
    CarteChatHermes *carte = PosteChatHermes::de(*etat).ouvrirChatHermes(AgentCLI::hermes(), std::nullopt,
                                                                         false, QStringLiteral("Juno"));
    ASSERT_NE(carte, nullptr);
    QQuickItem *vue = visibleNomme(QStringLiteral("carteChat.") + carte->id());
    ASSERT_NE(vue, nullptr);
    ASSERT_GE(vue->width(), 480) << "the bar shows only on a card this wide";
    QQuickItem *volet = wxtest::trouver(vue, QStringLiteral("voletFils"));
    QQuickItem *barre = wxtest::trouver(vue, QStringLiteral("barreFils"));
    ASSERT_TRUE(volet && barre);
    ASSERT_TRUE(wxtest::attendre([&] { return volet->isVisible() && volet->width() == barre->width(); }));
    QObject *modele = vue->property("modele").value<QObject *>();
    ASSERT_NE(modele, nullptr);
    const auto retour = qScopeGuard([] { MouvementReduit::simuler(std::nullopt); });
    for (const bool reduit : {false, true}) {
        MouvementReduit::simuler(reduit);
        QMetaObject::invokeMethod(modele, "basculerBarre");
        if (reduit) {
            EXPECT_FALSE(volet->isVisible()) << "reduced motion: it folds at once";
        } else {
            EXPECT_TRUE(volet->isVisible() && volet->width() > barre->width() / 2) << "it folded at once";
            EXPECT_TRUE(wxtest::attendre([&] { return !volet->isVisible(); }));
        }
        QMetaObject::invokeMethod(modele, "basculerBarre");
        if (reduit) {
            EXPECT_EQ(volet->width(), barre->width()) << "reduced motion: it unfolds at once";
        } else {
            EXPECT_LT(volet->width(), barre->width() / 2) << "it unfolded at once";
        }
        EXPECT_TRUE(wxtest::attendre([&] { return volet->isVisible() && volet->width() == barre->width(); }));
    }

    VueCarteChat v = carte->vue();
    for (int i = 0; i < 40; ++i)
        v.systeme(QStringLiteral("ligne %1").arg(i), QUuid::createUuid().toString(),
                  QDateTime::currentDateTimeUtc());
    carte->setVue(v);
    QQuickItem *liste = wxtest::trouver(vue, QStringLiteral("bullesChat"));
    ASSERT_NE(liste, nullptr);
    QObject *defilement = liste->findChild<QObject *>(QStringLiteral("defilementChat"));
    ASSERT_NE(defilement, nullptr);
    ASSERT_TRUE(wxtest::attendre(
        [&] { return liste->property("atYEnd").toBool() && !defilement->property("running").toBool(); }));
    for (const bool reduit : {false, true}) {
        MouvementReduit::simuler(reduit);
        QSignalSpy court(defilement, SIGNAL(runningChanged(bool)));
        const double avant = liste->property("contentY").toDouble();
        v = carte->vue();
        v.systeme(QStringLiteral("encore une"), QUuid::createUuid().toString(),
                  QDateTime::currentDateTimeUtc());
        carte->setVue(v);
        // The new message lies below: the list goes down to it and comes to rest at its end.
        EXPECT_TRUE(wxtest::attendre([&] {
            return liste->property("contentY").toDouble() > avant && liste->property("atYEnd").toBool() &&
                   !defilement->property("running").toBool();
        })) << "reduced motion "
            << reduit;
        if (reduit) {
            EXPECT_EQ(court.count(), 0) << "reduced motion: the list jumps to the end";
        } else {
            EXPECT_GE(court.count(), 1) << "the list jumped to the end";
        }
    }
}

// The bubbles' texts at their sizes: the messages and a green light's title at 11.5, its detail,
// the time and the initiative's mark at 10, medium; the thread bar's heading and rows too.
TEST_F(CarteChatSurLeCanvas, TheBubblesAndTheThreadBarAreDrawnAtTheirSizes)
{
    CarteChatHermes *carte = PosteChatHermes::de(*etat).ouvrirChatHermes(AgentCLI::hermes(), std::nullopt,
                                                                         false, QStringLiteral("Juno"));
    ASSERT_NE(carte, nullptr);
    VueCarteChat v = carte->vue();
    const QDateTime maintenant = QDateTime::currentDateTimeUtc();
    v.envoyer(QStringLiteral("range"), QUuid::createUuid().toString(), maintenant);
    v.demanderFeuVert({QStringLiteral("a1"),
                       QStringLiteral("terminal"),
                       QStringLiteral("Lancer make"),
                       QStringLiteral("make -j4 all"),
                       {}},
                      QUuid::createUuid().toString(), maintenant);
    v.recevoirInitiative({QStringLiteral("n1"), QStringLiteral("Le point")}, QStringLiteral("Coucou"),
                         QUuid::createUuid().toString(), maintenant);
    carte->setVue(v);
    QQuickItem *vue = visibleNomme(QStringLiteral("carteChat.") + carte->id());
    ASSERT_NE(vue, nullptr);
    const PaletteVue &palette = PaletteVue::instance();
    struct Taille {
        const char *bulle, *texte;
        double points;
        bool moyen;
    };
    for (const Taille &t :
         {Taille{"bulle.moi", "texteBulle", 11.5, false}, Taille{"bulle.moi", "heureBulle", 10, true},
          Taille{"bulle.approbation", "titreFeuVert", 11.5, false},
          Taille{"bulle.approbation", "detailFeuVert", 10, true},
          Taille{"bulle.lui", "marqueInitiative", 10, true}}) {
        QQuickItem *bulle = nullptr;
        ASSERT_TRUE(wxtest::attendre([&] {
            return (bulle = wxtest::trouver(vue, QString::fromLatin1(t.bulle)));
        })) << t.bulle;
        QQuickItem *texte = wxtest::trouver(bulle, QString::fromLatin1(t.texte));
        ASSERT_NE(texte, nullptr) << t.texte;
        const QFont f = texte->property("font").value<QFont>();
        EXPECT_DOUBLE_EQ(f.pointSizeF(), palette.pt(t.points)) << t.texte;
        EXPECT_EQ(f.weight(), t.moyen ? QFont::Medium : QFont::Normal) << t.texte;
        EXPECT_NE(f.family(), palette.familleMono()) << t.texte << " in the system face";
    }
    // The thread bar: its heading at 10, medium; the fresh thread's row, current, at 12, medium.
    QQuickItem *barre = wxtest::trouver(vue, QStringLiteral("barreFils"));
    ASSERT_NE(barre, nullptr);
    QQuickItem *titre = wxtest::trouver(barre, QStringLiteral("titreBarreFils"));
    ASSERT_NE(titre, nullptr);
    EXPECT_DOUBLE_EQ(titre->property("font").value<QFont>().pointSizeF(), palette.pt(10));
    EXPECT_EQ(titre->property("font").value<QFont>().weight(), QFont::Medium);
    QQuickItem *neuf = nullptr;
    ASSERT_TRUE(wxtest::attendre(
        [&] { return (neuf = wxtest::trouver(barre, QString::fromUtf8("ligneFil.\u2022neuf"))); }));
    QQuickItem *nom = wxtest::trouver(neuf, QStringLiteral("nomLigneFil"));
    ASSERT_NE(nom, nullptr);
    EXPECT_DOUBLE_EQ(nom->property("font").value<QFont>().pointSizeF(), palette.pt(12));
    EXPECT_EQ(nom->property("font").value<QFont>().weight(), QFont::Medium);
}

// Zen mode or another theme redraws the host's probe dot in the colours in force, with nothing
// of the card or its host changed; the card's frame keeps the tool's fixed orange.
TEST_F(CarteChatSurLeCanvas, TheProbeDotFollowsTheColoursInForce)
{
    const auto retour = qScopeGuard([] {
        Palette::setZen(false);
        Palette::setT(0);
        PaletteVue::instance().setZenT(0);
    });
    CarteChatHermes *carte = PosteChatHermes::de(*etat).ouvrirChatHermes(AgentCLI::hermes(), std::nullopt,
                                                                         false, QStringLiteral("Juno"));
    ASSERT_NE(carte, nullptr);
    QQuickItem *vue = visibleNomme(QStringLiteral("carteChat.") + carte->id());
    ASSERT_NE(vue, nullptr);
    QQuickItem *sonde = wxtest::trouver(vue, QStringLiteral("sondeHote"));
    QQuickItem *entete = wxtest::trouver(vue, QStringLiteral("enTeteNoeud"));
    ASSERT_TRUE(sonde && entete);
    const auto couleurs = [&] {
        return std::pair(sonde->property("color").value<QColor>().name(),
                         entete->property("accent").value<QColor>().name());
    };
    const QString orange = QColor::fromRgbF(1.0f, 0.62f, 0.24f).name();
    const QString faible = PaletteVue::instance().textFaint().name();
    EXPECT_EQ(couleurs(), std::pair(faible, orange)) << "no host: faint";

    Palette::setZen(true);
    Palette::setT(1);
    PaletteVue::instance().setZenT(1);
    const QString zen = Palette::zenDe(Palette::Couleur::textFaint).color().name();
    ASSERT_NE(zen, faible) << "the fixture needs a colour that zen changes";
    EXPECT_TRUE(wxtest::attendre([&] { return couleurs() == std::pair(zen, orange); }))
        << couleurs().first.toStdString() << " " << couleurs().second.toStdString();
}

// The title Ridaru gives the thread eases in over a quarter of a second in the footer and on the
// bar's current row; with reduced motion it is there at once.
TEST_F(CarteChatSurLeCanvas, TheTitleRidaruGivesTheThreadEasesIn)
{
    CarteChatHermes *carte = PosteChatHermes::de(*etat).ouvrirChatHermes(AgentCLI::hermes(), std::nullopt,
                                                                         false, QStringLiteral("Juno"));
    ASSERT_NE(carte, nullptr);
    VueCarteChat v = carte->vue();
    v.sessionId = QStringLiteral("20261219_abc123");
    carte->setVue(v);
    QQuickItem *vue = visibleNomme(QStringLiteral("carteChat.") + carte->id());
    ASSERT_NE(vue, nullptr);
    QQuickItem *pied = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] {
        pied = wxtest::trouver(vue, QStringLiteral("textePied"));
        return pied && pied->isVisible();
    }));
    const auto retour = qScopeGuard([] { MouvementReduit::simuler(std::nullopt); });
    for (const bool reduit : {false, true}) {
        MouvementReduit::simuler(reduit);
        carte->setTitre(reduit ? QStringLiteral("Rangement") : QStringLiteral("Rangement du dossier"));
        emit carte->titreNomme();
        if (reduit) {
            EXPECT_EQ(pied->opacity(), 1) << "reduced motion: the title is there at once";
            continue;
        }
        EXPECT_LT(pied->opacity(), 0.5) << "the title came at once";
        EXPECT_TRUE(wxtest::attendre([&] { return pied->opacity() == 1; }));
    }
    EXPECT_TRUE(pied->property("text").toString().startsWith(QStringLiteral("Rangement")));
}

} // namespace
