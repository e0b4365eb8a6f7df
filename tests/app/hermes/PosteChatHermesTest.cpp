#include "files/JournauxFichiers.h"
#include "hermes/PorteChatHermes.h"
#include "hermes/PosteChatHermes.h"
#include "hermes/StoreCartesChat.h"
#include "hermes/TexteCarteChat.h"
#include "hosts/HotesStore.h"
#include "terminals/PosteTerminaux.h"
#include "windows/FenetresStore.h"

#include "app/state/EtatDeTest.h"
#include "support/Attente.h"

#include <QCoroSignal>
#include <QSignalSpy>

namespace {

namespace E = EvenementGateway;
using Etape = std::variant<E::Evenement, BasculeChat>;

const HoteSSH bancPoste{
    QStringLiteral("banc"), QStringLiteral("moi@127.0.0.1"), {}, HoteSSH::Origine::fichier};

// The road to Hermes as the test scripts it: each turn plays its steps, then, when asked to,
// waits for the test's word before it ends.
struct RouteScriptee {
    struct Tour {
        QList<Etape> etapes;
        IssueTourChat issue;
        bool retenu = false;
    };
    QList<Tour> tours;
    QList<std::optional<QString>> sidsRecus;
    QStringList nommages;
    std::optional<QString> titre;
    bool verdictLivre = true;
    QList<QPair<QString, DecisionApprobation>> verdicts;
    // One gate per held turn, each opened once: a signal that fires twice before its awaiting
    // turn resumes would resume it twice.
    std::vector<std::unique_ptr<QObject>> portes;
    size_t ouvertes = 0;

    void liberer() { portes.at(ouvertes++)->setObjectName(QStringLiteral("ouverte")); }

    PosteChatHermes::Crochets crochets()
    {
        PosteChatHermes::Crochets c;
        c.demander = [this](HoteSSH, QString, std::optional<QString> sid, std::optional<QString>,
                            PosteChatHermes::SurEvenement ev, PosteChatHermes::SurBascule ba) {
            sidsRecus.append(sid);
            Tour tour = tours.takeFirst();
            QObject *porte = nullptr;
            if (tour.retenu) {
                portes.push_back(std::make_unique<QObject>());
                porte = portes.back().get();
            }
            return jouer(std::move(tour), porte, std::move(ev), std::move(ba));
        };
        c.nommerLeFil = [this](HoteSSH, QString sid) -> QCoro::Task<std::optional<QString>> {
            nommages.append(sid);
            co_return titre;
        };
        c.repondreApprobation = [this](HoteSSH, std::optional<QString>, QString id,
                                       DecisionApprobation d) -> QCoro::Task<bool> {
            verdicts.append({id, d});
            co_return verdictLivre;
        };
        return c;
    }

    static QCoro::Task<IssueTourChat> jouer(Tour tour, QObject *porte, PosteChatHermes::SurEvenement ev,
                                             PosteChatHermes::SurBascule ba)
    {
        for (const Etape &e : tour.etapes) {
            if (const auto *evenement = std::get_if<E::Evenement>(&e))
                ev(*evenement);
            else
                ba(std::get<BasculeChat>(e));
        }
        if (porte)
            co_await qCoro(porte, &QObject::objectNameChanged);
        co_return tour.issue;
    }
};

class ChatHermes : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        construire();
        poste = std::make_unique<PosteChatHermes>(*etat, route.crochets());
    }
    void TearDown() override
    {
        poste.reset();
        EtatDeTest::TearDown();
    }

    CarteChatHermes *ouvrir(const std::optional<HoteSSH> &hote = bancPoste)
    {
        CarteChatHermes *c = poste->ouvrirChatHermes(AgentCLI::hermes(), hote, false, QStringLiteral("Juno"));
        EXPECT_TRUE(wxtest::attendre([&] { return poste->cartes().cartes().contains(c); }));
        return c;
    }
    void envoyer(CarteChatHermes *c, const QString &texte)
    {
        c->setChamp(texte);
        poste->envoyerAHermes(c);
    }
    static QList<RoleChat> roles(const CarteChatHermes *c)
    {
        QList<RoleChat> l;
        for (const MessageChat &m : c->vue().messages)
            l.append(m.role);
        return l;
    }
    QStringList historique() const
    {
        QStringList l;
        for (const auto &h : etat->history())
            l.append(h.text);
        return l;
    }
    static DemandeApprobationHermes feu(const QString &id)
    {
        return DemandeApprobationHermes{id, QStringLiteral("terminal"), QStringLiteral("Lancer make"), {}, {}};
    }

    RouteScriptee route;
    std::unique_ptr<PosteChatHermes> poste;
};

TEST_F(ChatHermes, AStreamedTurnEndsReceivedOnItsSessionAndTheThreadIsNamedOnce)
{
    CarteChatHermes *c = ouvrir();
    EXPECT_EQ(etat->fenetres().focusId(), c->id());
    EXPECT_TRUE(historique().contains(QStringLiteral("Conversation avec Ridaru : Juno — banc")));
    route.titre = QStringLiteral("Rangement du dossier");
    route.tours.append({{E::Texte{"Je "}, E::Outil{"terminal", {}}, E::Texte{"range."}, E::OutilFini{"terminal"},
                         E::Session{"20261219_abc123"}, E::Session{""}},
                        IssueTourChat{QString(), QStringLiteral("20261219_abc123"), {}, false},
                        true});
    QSignalSpy nomme(c, &CarteChatHermes::titreNomme);
    envoyer(c, QStringLiteral("  range le dossier \n"));
    EXPECT_TRUE(c->champ().isEmpty());
    EXPECT_TRUE(c->vue().enVol);
    EXPECT_EQ(roles(c), (QList{RoleChat::moi, RoleChat::lui}));
    EXPECT_EQ(c->vue().messages[0].texte, QStringLiteral("range le dossier"));
    EXPECT_EQ(c->vue().messages[1].texte, QStringLiteral("Je range."));
    EXPECT_EQ(c->vue().messages[1].etat, EtatMessage::streaming);
    EXPECT_EQ(c->vue().sessionId, QStringLiteral("20261219_abc123")) << "an empty session event changes nothing";

    route.liberer();
    ASSERT_TRUE(wxtest::attendre([&] { return !c->vue().enVol; }));
    EXPECT_EQ(c->vue().messages[0].etat, EtatMessage::recu);
    EXPECT_EQ(c->vue().messages[1].etat, EtatMessage::recu);
    EXPECT_EQ(c->titre(), QStringLiteral("Rangement du dossier"));
    EXPECT_TRUE(historique().contains(QStringLiteral("Ridaru a nommé son fil : Rangement du dossier")));
    EXPECT_EQ(nomme.count(), 1) << "the views are told to ease the new title in";

    route.tours.append({{E::Texte{"Encore."}}, IssueTourChat{}, false});
    envoyer(c, QStringLiteral("et ensuite ?"));
    EXPECT_EQ(route.sidsRecus.last(), QStringLiteral("20261219_abc123"));
    EXPECT_EQ(route.nommages, QStringList{"20261219_abc123"});
}

TEST_F(ChatHermes, ABlankOrSecondRequestOrAHostlessCardSendsNothingAndKeepsTheField)
{
    CarteChatHermes *sansHote = ouvrir();
    sansHote->setHote(std::nullopt);
    envoyer(sansHote, QStringLiteral("bonjour"));
    EXPECT_EQ(sansHote->champ(), QStringLiteral("bonjour"));
    EXPECT_TRUE(sansHote->vue().messages.isEmpty());

    CarteChatHermes *c = ouvrir();
    envoyer(c, QStringLiteral(" \n\t"));
    EXPECT_TRUE(c->vue().messages.isEmpty());
    route.tours.append({{}, IssueTourChat{}, true});
    envoyer(c, QStringLiteral("un"));
    envoyer(c, QStringLiteral("deux"));
    EXPECT_EQ(c->champ(), QStringLiteral("deux"));
    EXPECT_EQ(c->vue().messages.size(), 1);
    EXPECT_EQ(route.sidsRecus.size(), 1);
    route.liberer();
}

TEST_F(ChatHermes, ARoadChangeShowsItsNoteAndOnlyACutWhileWorkingKeepsThePartialAnswer)
{
    using C = BasculeChat::Cas;
    struct Cas {
        const char *nom;
        BasculeChat bascule;
        bool partielGarde, degrade, enVolApres, feuCaduc;
    };
    const Cas cas[] = {
        {"gateway down", {C::gatewayIndisponible, false, "passe en CLI"}, false, true, true, true},
        {"cut before work", {C::liaisonCoupee, false, "coupée, rejouée"}, false, true, true, true},
        {"cut while working", {C::liaisonCoupee, true, "coupée, continue là-bas"}, true, true, false, true},
        {"thread not recognised", {C::filNonReconnu, false, "session neuve"}, true, false, true, false},
        {"thread opened over ssh", {C::ouvertureEnCLI, false, "fil neuf"}, true, false, true, false},
    };
    for (const Cas &k : cas) {
        CarteChatHermes *c = ouvrir();
        route.tours.append({{E::Approbation{feu("a1")}, E::Texte{"par"}, k.bascule}, IssueTourChat{}, true});
        envoyer(c, QStringLiteral("nettoie"));
        const auto &m = c->vue().messages;
        QStringList textes;
        for (const MessageChat &x : m)
            textes.append(x.texte);
        EXPECT_EQ(textes.contains(QStringLiteral("par")), k.partielGarde) << k.nom;
        EXPECT_TRUE(textes.contains(k.bascule.avis)) << k.nom;
        EXPECT_EQ(c->vue().aAnnonceUneDegradation, k.degrade) << k.nom;
        EXPECT_EQ(c->vue().enVol, k.enVolApres) << k.nom;
        EXPECT_EQ(textes.contains(TexteCarteChat::avisFeuxVertsCaduques(1, "banc")), k.feuCaduc) << k.nom;
        EXPECT_EQ(m[1].feuVertActionnable(), !k.feuCaduc) << k.nom;
        route.liberer();
        ASSERT_TRUE(wxtest::attendre([&] { return !c->vue().enVol; })) << k.nom;
        poste->fermerCarteChat(c);
    }
}

TEST_F(ChatHermes, TheCommandLinesWholeAnswerFollowsTheSwitchAndTheNextLiveTurnSaysBackOnce)
{
    CarteChatHermes *c = ouvrir();
    route.tours.append({{E::Texte{"début"}, BasculeChat{BasculeChat::Cas::gatewayIndisponible, false, "en CLI"}},
                        IssueTourChat{QStringLiteral("La réponse entière."), QStringLiteral("s9"), {}, true},
                        false});
    envoyer(c, QStringLiteral("question"));
    ASSERT_TRUE(wxtest::attendre([&] { return !c->vue().enVol; }));
    EXPECT_EQ(roles(c), (QList{RoleChat::moi, RoleChat::systeme, RoleChat::lui}));
    EXPECT_EQ(c->vue().messages[0].etat, EtatMessage::recu);
    EXPECT_EQ(c->vue().messages[2].texte, QStringLiteral("La réponse entière."));
    EXPECT_EQ(c->vue().sessionId, QStringLiteral("s9"));

    for (int i = 0; i < 2; ++i) {
        route.tours.append({{E::Texte{"direct"}}, IssueTourChat{}, false});
        envoyer(c, QStringLiteral("encore"));
        ASSERT_TRUE(wxtest::attendre([&] { return !c->vue().enVol; }));
    }
    EXPECT_EQ(std::count_if(c->vue().messages.cbegin(), c->vue().messages.cend(),
                            [](const MessageChat &m) { return m.texte == TexteCarteChat::deRetour(); }),
              1);
    EXPECT_FALSE(c->vue().aAnnonceUneDegradation);
}

TEST_F(ChatHermes, AFailedTurnDropsThePartialAnswerAndMarksTheRequest)
{
    CarteChatHermes *c = ouvrir();
    route.tours.append({{E::Texte{"à moitié"}}, IssueTourChat{{}, {}, QStringLiteral("Ridaru a refusé."), false}, false});
    envoyer(c, QStringLiteral("fais-le"));
    ASSERT_TRUE(wxtest::attendre([&] { return !c->vue().enVol; }));
    EXPECT_EQ(roles(c), (QList{RoleChat::moi, RoleChat::systeme}));
    EXPECT_EQ(c->vue().messages[0].etat, EtatMessage::echec);
    EXPECT_EQ(c->vue().messages[1].texte, QStringLiteral("Ridaru a refusé."));
    EXPECT_EQ(c->vue().messages[1].etat, EtatMessage::echec);
    EXPECT_TRUE(route.nommages.isEmpty()) << "no session, no naming";
}

TEST_F(ChatHermes, AVerdictThatDoesNotReachTheGatewayReopensTheGreenLight)
{
    CarteChatHermes *c = ouvrir();
    c->modifierVue([](VueCarteChat &v) { v.demanderFeuVert(feu("a1"), "m1", QDateTime::currentDateTime()); });
    route.verdictLivre = false;
    poste->trancherFeuVertHermes(c, QStringLiteral("a1"), DecisionApprobation::Approuver);
    ASSERT_TRUE(wxtest::attendre([&] { return c->vue().messages.size() == 2; }));
    EXPECT_TRUE(c->vue().messages[0].feuVertActionnable());
    EXPECT_EQ(c->vue().messages[1].texte,
              QStringLiteral("Le verdict n'a pas pu partir chez banc — le feu vert reste à trancher."));

    route.verdictLivre = true;
    poste->trancherFeuVertHermes(c, QStringLiteral("a1"), DecisionApprobation::Refuser);
    poste->trancherFeuVertHermes(c, QStringLiteral("a1"), DecisionApprobation::Approuver); // already decided
    EXPECT_EQ(route.verdicts.size(), 2);
    EXPECT_EQ(c->vue().messages[0].verdict, DecisionApprobation::Refuser);
}

TEST_F(ChatHermes, ResumingAnOpenThreadOnlyBringsItsCardBack)
{
    poste->reprendreFilHermes(AgentCLI::hermes(), bancPoste, QStringLiteral("20261219_abcdef"), std::nullopt,
                              QStringLiteral("Juno"));
    ASSERT_TRUE(wxtest::attendre([&] { return poste->cartes().cartes().size() == 1; }));
    CarteChatHermes *c = poste->cartes().cartes().first();
    EXPECT_EQ(c->vue().sessionId, QStringLiteral("20261219_abcdef"));
    EXPECT_FALSE(c->titreDemande()) << "an untitled thread is still named after its next exchange";
    ASSERT_EQ(c->vue().messages.size(), 1);
    EXPECT_EQ(c->vue().messages[0].texte,
              QStringLiteral("Je reprends « abcdef ». Ce qui précède vit toujours chez Ridaru."));

    CarteChatHermes *autre = ouvrir();
    EXPECT_EQ(etat->fenetres().focusId(), autre->id());
    poste->reprendreFilHermes(AgentCLI::hermes(), bancPoste, QStringLiteral("20261219_abcdef"),
                              QStringLiteral("x"), {});
    EXPECT_EQ(poste->cartes().cartes().size(), 2);
    EXPECT_EQ(etat->fenetres().focusId(), c->id());
    EXPECT_TRUE(historique().contains(QStringLiteral("Ce fil est déjà ouvert : abcdef")));
    EXPECT_EQ(c->vue().messages.size(), 1);
}

TEST_F(ChatHermes, AClosedCardDropsTheLateAnswerOfItsTurn)
{
    CarteChatHermes *c = ouvrir();
    route.tours.append({{E::Texte{"x"}}, IssueTourChat{QString(), QStringLiteral("s1"), {}, false}, true});
    envoyer(c, QStringLiteral("long travail"));
    QPointer<CarteChatHermes> garde(c);
    poste->fermerCarteChat(c);
    EXPECT_TRUE(poste->cartes().cartes().isEmpty());
    EXPECT_NE(etat->fenetres().focusId(), std::optional<QString>(garde ? garde->id() : QString()));
    ASSERT_TRUE(wxtest::attendre([&] { return garde.isNull(); }));
    route.liberer();
    QCoreApplication::processEvents();
    EXPECT_TRUE(route.nommages.isEmpty());
}

TEST_F(ChatHermes, WhatAGatewayTurnTouchedIsKeptUnderItsCard)
{
    CarteChatHermes *c = ouvrir();
    const ToucheFichier ecrit{QStringLiteral("/srv/app/main.c"), NatureTouche::modifie, 3, 1, {}, {}};
    route.tours.append({{E::Texte{"fait"}},
                        IssueTourChat{QString(), QStringLiteral("s1"), {}, false, SourceTouches{QString(), {ecrit}, true}},
                        false});
    envoyer(c, QStringLiteral("corrige main.c"));
    ASSERT_TRUE(wxtest::attendre([&] { return !c->vue().enVol; }));
    const auto retenue = JournalHermesFichiers::retenue(c->id());
    EXPECT_EQ(retenue.touches, QList<ToucheFichier>{ecrit});
    EXPECT_TRUE(retenue.saitLire);
    EXPECT_TRUE(retenue.vuDuFlux);
}

TEST_F(ChatHermes, PuttingAndSendingTellsWhyNothingLeft)
{
    CarteChatHermes *c = ouvrir();
    EXPECT_EQ(poste->poserEtEnvoyer(c, QStringLiteral("  \n")), PosteChatHermes::EnvoiChat::vide);
    route.tours.append({{}, IssueTourChat{}, true});
    EXPECT_EQ(poste->poserEtEnvoyer(c, QStringLiteral(" bonjour ")), PosteChatHermes::EnvoiChat::envoye);
    EXPECT_EQ(c->vue().messages[0].texte, QStringLiteral("bonjour"));
    EXPECT_EQ(poste->poserEtEnvoyer(c, QStringLiteral("encore")), PosteChatHermes::EnvoiChat::occupe);
    route.liberer();
    ASSERT_TRUE(wxtest::attendre([&] { return !c->vue().enVol; }));
    c->setHote(std::nullopt);
    EXPECT_EQ(poste->poserEtEnvoyer(c, QStringLiteral("encore")), PosteChatHermes::EnvoiChat::sansHote);
}

} // namespace

namespace {

class ChatsSauves : public wxtest::EtatDeTest {};

TEST_F(ChatsSauves, SavedCardsReopenOnTheirThreadsAndAreNotLostBeforeTheyDo)
{
    RouteScriptee route;
    AppState &app = construire();
    PosteChatHermes::de(app).crochets() = route.crochets();
    CarteChatHermes *c = PosteChatHermes::de(app).ouvrirChatHermes(AgentCLI::hermes(), bancPoste, false,
                                                                   QStringLiteral("Juno"));
    ASSERT_TRUE(wxtest::attendre([&] { return PosteChatHermes::de(app).cartes().cartes().size() == 1; }));
    c->modifierVue([](VueCarteChat &v) { v.sessionId = QStringLiteral("20261219_abcdef"); });
    c->setTitre(QStringLiteral("Rangement"));
    app.persistSessionNow();

    // Restarted: the card waits for the welcome to close, and a save meanwhile keeps it.
    AppState &suite = redemarrer();
    PosteChatHermes::de(suite).crochets() = route.crochets();
    const QList<ChatHermesDTO> attendu{ChatHermesDTO{QStringLiteral("banc"), QStringLiteral("20261219_abcdef"),
                                                     QStringLiteral("Rangement"), QStringLiteral("Juno")}};
    EXPECT_EQ(suite.chatsARessusciter, attendu);
    suite.persistSessionNow();
    AppState &troisieme = redemarrer();
    troisieme.hotes().setHotes({bancPoste});
    PosteChatHermes &poste = PosteChatHermes::de(troisieme);
    poste.crochets() = route.crochets();
    ASSERT_EQ(troisieme.chatsARessusciter, attendu);

    poste.ressusciter();
    ASSERT_TRUE(wxtest::attendre([&] { return poste.cartes().cartes().size() == 1; }));
    const CarteChatHermes *r = poste.cartes().cartes().first();
    EXPECT_EQ(r->nom(), QStringLiteral("Juno"));
    EXPECT_EQ(r->vue().sessionId, QStringLiteral("20261219_abcdef"));
    EXPECT_EQ(r->titre(), QStringLiteral("Rangement"));
    EXPECT_TRUE(troisieme.chatsARessusciter.isEmpty());
    EXPECT_EQ(poste.aSauver(), attendu) << "the reopened card, once";
    EXPECT_EQ(troisieme.posteTerminaux().crochets.nomsCartesChat(), QStringList{"Juno"});
}

} // namespace

namespace {

class PorteChat : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        construire();
        etat->hotes().setHotes({bancPoste, atelier});
        PosteChatHermes::de(*etat).crochets() = route.crochets();
    }
    PosteChatHermes &poste() { return PosteChatHermes::de(*etat); }
    QString hoteDe(const ReponsePorte &r)
    {
        const auto *objet = r.data ? std::get_if<PorteJSON::Objet>(&r.data->valeur) : nullptr;
        return objet ? std::get<QString>(objet->at(QStringLiteral("hote")).valeur) : QString();
    }

    static inline const HoteSSH atelier{QStringLiteral("atelier"), QStringLiteral("atelier"), {},
                                        HoteSSH::Origine::sshConfig};
    RouteScriptee route;
};

TEST_F(PorteChat, MessagesGoToTheCardOfTheirHostAndABusyCardRefuses)
{
    for (int i = 0; i < 4; ++i)
        route.tours.append({{}, IssueTourChat{}, true});
    const ReponsePorte a = PorteChatHermes::ouvrirChat(*etat, QStringLiteral("banc"), QString());
    ASSERT_TRUE(a.ok) << a.error.value_or(QString()).toStdString();
    EXPECT_TRUE(a.spoken_text->endsWith(QStringLiteral(" ouvre une conversation avec Ridaru sur banc.")))
        << a.spoken_text->toStdString();
    const ReponsePorte b = PorteChatHermes::ouvrirChat(*etat, QStringLiteral("  \n"), QStringLiteral("  "));
    ASSERT_TRUE(wxtest::attendre([&] { return poste().cartes().cartes().size() == 1; }));
    EXPECT_EQ(hoteDe(b), QStringLiteral("banc")) << "no host named: the last card";

    const ReponsePorte c = PorteChatHermes::ouvrirChat(*etat, QStringLiteral("ATELIER"), QStringLiteral("salut"));
    ASSERT_TRUE(c.ok) << c.error.value_or(QString()).toStdString();
    ASSERT_TRUE(wxtest::attendre([&] { return poste().cartes().cartes().size() == 2; }));
    EXPECT_EQ(hoteDe(c), QStringLiteral("atelier")) << "the typed host is replaced by its known name";
    EXPECT_EQ(*c.spoken_text, QStringLiteral("C'est parti chez Ridaru (atelier) — la réponse s'affichera sur sa "
                                             "carte, pas ici."));

    struct Cas {
        QString texte, cible;
        bool ok;
        QString hoteOuErreur;
    };
    const Cas cas[] = {
        {"range le dossier", "banc", true, "banc"},
        {"encore", "banc", false, "Ridaru est déjà occupé — sa carte attend une réponse."},
        {"encore", "", false, "Ridaru est déjà occupé — sa carte attend une réponse."}, // the last card: atelier's
        {" \n", "banc", false, "Rien à écrire à Ridaru."},
    };
    for (const Cas &k : cas) {
        const ReponsePorte r = PorteChatHermes::messageChat(*etat, k.texte, k.cible);
        EXPECT_EQ(r.ok, k.ok) << k.texte.toStdString();
        EXPECT_EQ(r.ok ? hoteDe(r) : r.error.value_or(QString()), k.hoteOuErreur) << k.texte.toStdString();
    }
    EXPECT_EQ(poste().cartes().cartes().size(), 2);
    EXPECT_EQ(route.sidsRecus.size(), 2);

    // A host no table knows and no card holds opens no conversation somewhere else.
    const QString inconnu = QStringLiteral(
        "Je ne connais pas d'hôte zzz-nulle-part. Ajoutez-le à hotes.json ou à votre ssh config.");
    EXPECT_EQ(PorteChatHermes::ouvrirChat(*etat, QStringLiteral(" zzz-nulle-part "), QString()),
              ReponsePorte::echec(inconnu));
    EXPECT_EQ(PorteChatHermes::ouvrirChat(*etat, QStringLiteral("zzz-nulle-part"), QStringLiteral("salut")),
              ReponsePorte::echec(inconnu));
    EXPECT_EQ(PorteChatHermes::messageChat(*etat, QStringLiteral("salut"), QStringLiteral("zzz-nulle-part")),
              ReponsePorte::echec(inconnu));
    EXPECT_EQ(poste().cartes().cartes().size(), 2);
    EXPECT_EQ(route.sidsRecus.size(), 2);
}

} // namespace

namespace {

TEST_F(PorteChat, ASpokenRequestGoesToTheLastCardAndSaysWhereItWent)
{
    route.tours.append({{}, IssueTourChat{}, true});
    PosteChatHermes &p = poste();
    CarteChatHermes *c = p.ouvrirChatHermes(AgentCLI::hermes(), bancPoste, false, QStringLiteral("Juno"));
    ASSERT_TRUE(wxtest::attendre([&] { return p.cartes().cartes().size() == 1; }));
    p.parlerAHermesALaVoix(QStringLiteral("  range le dossier "));
    p.parlerAHermesALaVoix(QStringLiteral("et puis ?"));
    p.parlerAHermesALaVoix(QStringLiteral("  "));
    EXPECT_EQ(c->vue().messages.first().texte, QStringLiteral("range le dossier"));
    EXPECT_EQ(parole->dites, (QStringList{"C'est parti chez Ridaru — la réponse s'affichera sur sa carte.",
                                          "Ridaru est déjà occupé — sa carte attend la réponse."}));
    route.liberer();
}

} // namespace
