#include "hermes/PosteChatHermes.h"

#include "canvas/Choregraphe.h"
#include "files/FenetreFichiers.h"
#include "files/FichiersStore.h"
#include "files/JournauxFichiers.h"
#include "hermes/AbonnementNtfyVivant.h"
#include "hermes/ClientGatewayHermes.h"
#include "hermes/ExecuteurHermes.h"
#include "hermes/PorteChatHermes.h"
#include "hermes/StoreCartesChat.h"
#include "hermes/StoreFilsHermes.h"
#include "hermes/TexteCarteChat.h"
#include "hermes/TunnelHermesVivant.h"
#include "hosts/HotesStore.h"
#include "intents/SourcesMonde.h"
#include "kit/hermes/CommandeHermes.h"
#include "kit/hermes/ComptesRendusVoix.h"
#include "kit/hermes/HoteHermes.h"
#include "kit/ssh/CommandeSSH.h"
#include "kit/texte/Pliage.h"
#include "platform/UserDefaults.h"
#include "review/RevueDiff.h"
#include "scenes/CadrageCanvas.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/EntreeDemandes.h"
#include "terminals/InstalleurCLI.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/ServicesTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "windows/CarteTerminal.h"
#include "windows/FenetresStore.h"
#include "windows/StageFenetres.h"

#include <QProcessEnvironment>
#include <QSettings>
#include <QUuid>

namespace {

QString idNeuf()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString trimmed(const QString &texte)
{
    return texte.trimmed();
}

} // namespace

PosteChatHermes::PosteChatHermes(AppState &app, Crochets crochets, QObject *parent)
    : QObject(parent), m_app(app), m_crochets(std::move(crochets)), m_cartes(new StoreCartesChat(this)),
      m_fils(new StoreFilsHermes(m_crochets.surLHote.fonction(), this))
{
}

PosteChatHermes::~PosteChatHermes() = default;

namespace {

QCoro::Task<bool> hermesAbsent(HoteSSH hote)
{
    const std::optional<InstalleurCLI> installeur = InstalleurCLI::pour(AgentCLI::hermes());
    if (!installeur)
        co_return false;
    const auto verdict = co_await PosteTerminaux::sonderPresence(*installeur, hote);
    co_return verdict == PosteTerminaux::VerdictSonde::absent;
}

BasculeChat enBasculeChat(const BasculeHermes::Bascule &b)
{
    namespace B = BasculeHermes;
    using C = BasculeChat::Cas;
    BasculeChat r;
    r.avis = TexteCarteChat::avisBascule(b);
    if (std::holds_alternative<B::GatewayIndisponible>(b))
        r.cas = C::gatewayIndisponible;
    else if (const auto *l = std::get_if<B::LiaisonCoupee>(&b)) {
        r.cas = C::liaisonCoupee;
        r.hermesAuTravail = l->auTravail;
    } else if (std::holds_alternative<B::FilNonReconnu>(b))
        r.cas = C::filNonReconnu;
    else
        r.cas = C::ouvertureEnCLI;
    return r;
}

QCoro::Task<IssueTourChat> tourVivant(HoteSSH hote, QString texte, std::optional<QString> sid,
                                      std::optional<QString> conversation, PosteChatHermes::SurEvenement ev,
                                      PosteChatHermes::SurBascule ba, Horloge *horloge)
{
    // Named, not a temporary of the co_await: GCC 12 destroys those twice.
    const ExecuteurHermes::SurBascule bascule = [ba](const BasculeHermes::Bascule &b) { ba(enBasculeChat(b)); };
    const BilanHermes bilan =
        co_await ExecuteurHermes::demanderPrefere(hote, texte, sid, conversation, ev, bascule, StoreTunnels::partage(), *horloge);
    IssueTourChat issue;
    issue.texte = bilan.texte;
    issue.sid = bilan.sid;
    if (bilan.echec)
        issue.echec = TexteCarteChat::avis(*bilan.echec, hote.nom);
    issue.parLaLigneDeCommande = bilan.chemin == CheminHermes::ssh;
    issue.fichiers = bilan.fichiers;
    co_return issue;
}

QCoro::Task<std::optional<QString>> surLHoteVivant(HoteSSH hote, QString corps)
{
    const CommandeSSH::Arguments arguments = CommandeSSH::argumentsCorpsHermes(hote, corps, 10);
    if (!arguments)
        co_return std::nullopt;
    const BilanHermes bilan = co_await ExecuteurHermes::tour(*arguments, hote.nom);
    if (bilan.echec)
        co_return std::nullopt;
    co_return bilan.texte;
}

QCoro::Task<bool> verdictVivant(HoteSSH hote, std::optional<QString> sid, QString idDemande,
                                DecisionApprobation decision)
{
    const TunnelHermesVivant::Resultat adresse = co_await StoreTunnels::partage().pour(hote).monter();
    if (!adresse)
        co_return false;
    co_return co_await ClientGatewayHermes::repondreApprobation(*adresse, sid, idDemande, decision);
}

} // namespace

PosteChatHermes::Crochets PosteChatHermes::crochetsVivants(AppState &app)
{
    Crochets c;
    c.demander = [horloge = &app.horloge()](HoteSSH hote, QString texte, std::optional<QString> sid,
                                            std::optional<QString> conversation, SurEvenement ev, SurBascule ba) {
        return tourVivant(hote, texte, sid, conversation, std::move(ev), std::move(ba), horloge);
    };
    c.nommerLeFil = ExecuteurHermes::nommerLeFil;
    c.repondreApprobation = verdictVivant;
    c.sonde = hermesAbsent;
    c.conversationDuLancement = conversationDuLancement;
    c.surLHote = surLHoteVivant;
    return c;
}

std::optional<QString> PosteChatHermes::conversationDuLancement()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(CommandeHermes::cleConversationLocale))
        return std::nullopt;
    return CommandeHermes::conversationChoisie(env.value(CommandeHermes::cleConversationLocale));
}

PosteChatHermes &PosteChatHermes::de(AppState &app)
{
    if (auto *p = app.findChild<PosteChatHermes *>(QString(), Qt::FindDirectChildrenOnly))
        return *p;
    auto *p = new PosteChatHermes(app, crochetsVivants(app), &app);
    // Chat cards and terminals share one call-sign namespace.
    app.posteTerminaux().crochets.nomsCartesChat = [p] { return p->cartes().noms(); };
    app.sourcesMonde().cartesChat = [p] {
        QList<SourcesMonde::CarteChat> l;
        for (const CarteChatHermes *c : p->cartes().cartes())
            l.append(SourcesMonde::CarteChat{.id = c->id(),
                                             .nom = c->nom(),
                                             .enVol = c->vue().enVol,
                                             .initiativesNonLues = c->vue().initiativesNonLues,
                                             .hote = c->hote() ? c->hote()->nom : QString(),
                                             .nomDuFil = c->nomDuFil(),
                                             .sessionId = c->vue().sessionId.value_or(QString()),
                                             .messages = c->vue().messages});
        return l;
    };
    app.choregraphe().sources.cartesChat = [p] {
        QStringList ids;
        for (const CarteChatHermes *c : p->cartes().cartes())
            ids.append(c->id());
        return ids;
    };
    p->m_crochets.rafraichirFils = [p](const std::optional<HoteSSH> &hote, bool force) { p->fils().rafraichir(hote, force); };
    // The Files window lists the chat cards after the terminals and the headless runs, each
    // under its thread's name; their files are those their turns pushed to the journal.
    app.fichiers().agentsChat = [p] {
        const AgentCLI &hermes = AgentCLI::hermes();
        QList<AgentFichiers> agents;
        for (const CarteChatHermes *c : p->cartes().cartes())
            agents.append({.id = c->id(),
                           .nom = c->nomDuFil(),
                           .symbole = hermes.symbole,
                           .marque = MarqueEditeur::pour(hermes.id),
                           .teinte = CarteTerminal::teinte(hermes.teinte),
                           .racine = {},
                           .nature = NatureSourceFichiers::hermes,
                           .debut = {},
                           .outil = hermes.teinte});
        return agents;
    };
    // A review sent to a chat card leaves as its next message: refused while a turn is in
    // flight or when the card has no host.
    app.revueDiff().crochets.envoyerAuChat = [p](const QString &id, const QString &texte) {
        CarteChatHermes *carte = p->cartes().carte(id);
        return carte && p->poserEtEnvoyer(carte, texte) == EnvoiChat::envoye;
    };
    // The review's menu of other agents follows the cards as they open and close.
    connect(&p->cartes(), &StoreCartesChat::cartesChanged, &app.revueDiff(), &RevueDiff::vueChanged);
    app.entree().installerEtapeAccueil(EntreeDemandes::EtapeAccueil::ressusciterChats, [p] { p->ressusciter(); });
    connect(&p->cartes(), &StoreCartesChat::cartesChanged, &app, [&app] { app.scheduleSave(); });
    return *p;
}

QList<ChatHermesDTO> PosteChatHermes::aSauver() const
{
    QList<ChatHermesDTO> l;
    for (const CarteChatHermes *c : m_cartes->cartes())
        l.append(ChatHermesDTO{c->hote() ? std::optional<QString>(c->hote()->nom) : std::nullopt, c->vue().sessionId,
                               c->titre(), c->nom()});
    return l + m_app.chatsARessusciter;
}

void PosteChatHermes::ressusciter()
{
    const QList<ChatHermesDTO> chats = std::exchange(m_app.chatsARessusciter, {});
    for (const ChatHermesDTO &d : chats) {
        std::optional<HoteSSH> hote = d.hote ? m_app.hotes().hote(*d.hote) : std::nullopt;
        if (!hote)
            hote = hoteHermesPresenti();
        if (d.fil)
            reprendreFilHermes(AgentCLI::hermes(), hote, *d.fil, d.titre, d.nom);
        else
            ouvrirChatHermes(AgentCLI::hermes(), hote, false, d.nom);
    }
}

bool PosteChatHermes::estChat(const AgentCLI &outil)
{
    return outil.id == AgentCLI::hermes().id;
}

void PosteChatHermes::historique(const QString &texte)
{
    m_app.addHistory(QStringLiteral("•"), texte);
}

std::optional<HoteSSH> PosteChatHermes::hoteHermesPresenti() const
{
    QList<HoteSSH> sessions;
    for (const SessionTerminal &s : m_app.terminaux().sessions())
        if (s.cli.id == AgentCLI::hermes().id && s.hote)
            sessions.append(*s.hote);
    const QVariant reglage = UserDefaults::ouvrir()->value(HoteHermes::cleReglage);
    const std::optional<QString> nom =
        reglage.typeId() == QMetaType::QString ? std::optional<QString>(reglage.toString()) : std::nullopt;
    const QHash<QString, bool> &joignables = m_app.hotes().joignables();
    return HoteHermes::choisir(sessions, nom, m_app.hotes().hotes(),
                               [&](const HoteSSH &h) { return joignables.value(h.nom, true); });
}

CarteChatHermes *PosteChatHermes::ouvrirChatHermes(const AgentCLI &outil, const std::optional<HoteSSH> &hoteDonne,
                                                   bool regard, const std::optional<QString> &nomDonne)
{
    if (!estChat(outil))
        return nullptr;
    const std::optional<HoteSSH> hote = hoteDonne ? hoteDonne : hoteHermesPresenti();
    const QString nom = nomDonne ? *nomDonne : m_cartes->nommer(m_app.terminaux().noms());
    const std::optional<QString> conversation =
        m_crochets.conversationDuLancement ? m_crochets.conversationDuLancement() : std::nullopt;
    auto *carte = new CarteChatHermes(hote, conversation, nom, m_crochets.sonde, m_cartes);
    const QString id = carte->id();
    QPointer<CarteChatHermes> garde(carte);
    m_app.choregraphe().naitreDansLaGrille(
        id, QStringLiteral("chat-hermes-ouvert"),
        [this, id] {
            FenetresStore &f = m_app.fenetres();
            QHash<QString, double> rangs = f.rangs();
            rangs.insert(id, f.prochainRang());
            f.setRangs(rangs);
            f.setFocusId(id);
        },
        [this, garde] {
            if (garde)
                m_cartes->poser(garde);
        });
    historique(hote ? Lf(QStringLiteral("Conversation avec Ridaru : %@ — %@"), nom, hote->nom)
                    : Lf(QStringLiteral("Conversation avec Ridaru : %@ — aucun hôte"), nom));
    if (ServicesTerminaux *services = m_app.terminaux().services())
        services->rafraichirVocabulaireVocal();
    if (conversation) {
        const QString note =
            Lf(QStringLiteral("Conversation « %@ » — un fil à part, hors de la mémoire habituelle."), *conversation);
        carte->modifierVue([&](VueCarteChat &v) { v.systeme(note, idNeuf(), QDateTime::currentDateTime()); });
        historique(note);
    }
    if (m_crochets.rafraichirFils)
        m_crochets.rafraichirFils(hote, false);
    if (regard)
        CadrageCanvas::amenerAuRegard(m_app, id);
    return carte;
}

void PosteChatHermes::reprendreFilHermes(const AgentCLI &outil, const std::optional<HoteSSH> &hote, const QString &sid,
                                         const std::optional<QString> &titre, const std::optional<QString> &nom)
{
    if (!estChat(outil))
        return;
    for (CarteChatHermes *c : m_cartes->cartes()) {
        if (c->vue().sessionId == sid) {
            m_app.fenetres().setFocusId(c->id());
            CadrageCanvas::amenerAuRegard(m_app, c->id());
            historique(Lf(QStringLiteral("Ce fil est déjà ouvert : %@"), c->nomDuFil()));
            return;
        }
    }
    CarteChatHermes *carte = ouvrirChatHermes(outil, hote, true, nom);
    if (!carte)
        return;
    carte->setTitre(titre);
    carte->setTitreDemande(titre.has_value());
    carte->modifierVue([&](VueCarteChat &v) {
        v.messages.clear();
        v.sessionId = sid;
        v.activite.reset();
        v.aAnnonceUneDegradation = false;
    });
    const QString note = Lf(QStringLiteral("Je reprends « %@ ». Ce qui précède vit toujours chez Ridaru."),
                            carte->nomDuFil());
    carte->modifierVue([&](VueCarteChat &v) { v.systeme(note, idNeuf(), QDateTime::currentDateTime()); });
}

void PosteChatHermes::envoyerAHermes(CarteChatHermes *carte)
{
    if (!carte)
        return;
    const QString texte = trimmed(carte->champ());
    // Without a road to Hermes the request would stay in flight for ever: it is not sent.
    if (texte.isEmpty() || carte->vue().enVol || !carte->vue().hote || !carte->hote() || !m_crochets.demander)
        return;
    carte->setChamp(QString());
    carte->modifierVue([&](VueCarteChat &v) { v.envoyer(texte, idNeuf(), QDateTime::currentDateTime()); });
    m_app.choreograph(QStringLiteral("chat-hermes-envoi"), true, false);
    tour(QPointer<CarteChatHermes>(carte), *carte->hote(), texte);
}

QCoro::Task<void> PosteChatHermes::tour(QPointer<CarteChatHermes> carte, HoteSSH hote, QString texte)
{
    QPointer<PosteChatHermes> moi(this);
    // Whether this turn changed its road: only then does its end not say "back to live".
    auto bascule = std::make_shared<bool>(false);
    SurEvenement surEvenement = [moi, carte](const EvenementGateway::Evenement &e) {
        if (moi && carte)
            moi->appliquer(*carte, e);
    };
    SurBascule surBascule = [moi, carte, bascule, nomHote = hote.nom](const BasculeChat &b) {
        if (!moi || !carte)
            return;
        *bascule = true;
        moi->basculer(*carte, b, nomHote);
    };
    const IssueTourChat issue = co_await m_crochets.demander(hote, texte, carte->vue().sessionId,
                                                             carte->conversation(), surEvenement, surBascule);
    if (!moi || !carte)
        co_return;
    JournalHermesFichiers::pousser(carte->id(), issue.fichiers);
    const QDateTime maintenant = QDateTime::currentDateTime();
    if (issue.echec) {
        carte->modifierVue([&](VueCarteChat &v) {
            v.activite.reset();
            v.abandonnerLeFlux(true);
            v.echouer(*issue.echec, idNeuf(), maintenant);
        });
    } else if (issue.parLaLigneDeCommande) {
        carte->modifierVue([&](VueCarteChat &v) {
            // The request is received; the whole answer comes in one piece.
            for (qsizetype i = v.messages.size() - 1; i >= 0; --i)
                if (v.messages[i].role == RoleChat::moi && v.messages[i].etat == EtatMessage::envoi) {
                    v.messages[i].etat = EtatMessage::recu;
                    break;
                }
            if (issue.sid && !issue.sid->isEmpty())
                v.sessionId = issue.sid;
            MessageChat reponse;
            reponse.id = idNeuf();
            reponse.role = RoleChat::lui;
            reponse.texte = issue.texte;
            reponse.date = maintenant;
            reponse.etat = EtatMessage::recu;
            v.messages.append(reponse);
            v.enVol = false;
        });
    } else {
        const bool deRetour = !*bascule && carte->vue().aAnnonceUneDegradation;
        carte->modifierVue([&](VueCarteChat &v) {
            v.terminerReponse(issue.sid);
            if (deRetour) {
                v.systeme(TexteCarteChat::deRetour(), idNeuf(), maintenant);
                v.aAnnonceUneDegradation = false;
            }
        });
    }
    m_app.choreograph(QStringLiteral("chat-hermes-reponse"), true, false);
    faireNommerLeFil(*carte, hote);
}

void PosteChatHermes::appliquer(CarteChatHermes &carte, const EvenementGateway::Evenement &evenement)
{
    namespace E = EvenementGateway;
    const auto maintenant = [] { return QDateTime::currentDateTime(); };
    if (const auto *t = std::get_if<E::Texte>(&evenement)) {
        carte.modifierVue([&](VueCarteChat &v) {
            v.commencerReponse(idNeuf, maintenant);
            v.accumuler(t->texte);
        });
    } else if (const auto *o = std::get_if<E::Outil>(&evenement)) {
        carte.modifierVue([&](VueCarteChat &v) {
            v.commencerReponse(idNeuf, maintenant);
            v.activite = o->nom;
        });
    } else if (std::holds_alternative<E::OutilFini>(evenement)) {
        carte.modifierVue([](VueCarteChat &v) { v.activite.reset(); });
    } else if (const auto *s = std::get_if<E::Session>(&evenement)) {
        if (!s->id.isEmpty())
            carte.modifierVue([&](VueCarteChat &v) { v.sessionId = s->id; });
    } else if (const auto *a = std::get_if<E::Approbation>(&evenement)) {
        carte.modifierVue([&](VueCarteChat &v) { v.demanderFeuVert(a->demande, idNeuf(), maintenant()); });
        m_app.choreograph(QStringLiteral("chat-hermes-feu-vert"), true, false);
    } else if (const auto *d = std::get_if<E::ApprobationTranchee>(&evenement)) {
        carte.modifierVue([&](VueCarteChat &v) { v.trancherFeuVert(d->id, d->decision); });
    }
}

void PosteChatHermes::basculer(CarteChatHermes &carte, const BasculeChat &bascule, const QString &hote)
{
    using C = BasculeChat::Cas;
    const QDateTime maintenant = QDateTime::currentDateTime();
    carte.modifierVue([&](VueCarteChat &v) {
        if (bascule.cas == C::gatewayIndisponible || bascule.cas == C::liaisonCoupee) {
            // Replayed over the command line unless Hermes had started: then the partial stays.
            const bool rejoue = bascule.cas == C::gatewayIndisponible || !bascule.hermesAuTravail;
            v.abandonnerLeFlux(rejoue);
            v.systeme(bascule.avis, idNeuf(), maintenant);
            v.aAnnonceUneDegradation = true;
            if (const int caducs = v.caduquerLesFeuxVerts(); caducs > 0)
                v.systeme(TexteCarteChat::avisFeuxVertsCaduques(caducs, hote), idNeuf(), maintenant);
        } else {
            v.systeme(bascule.avis, idNeuf(), maintenant);
        }
    });
    m_app.choreograph(QStringLiteral("chat-hermes-bascule"), true, false);
}

void PosteChatHermes::faireNommerLeFil(CarteChatHermes &carte, const HoteSSH &hote)
{
    const auto &sid = carte.vue().sessionId;
    if (!sid || sid->isEmpty() || carte.titre() || carte.titreDemande() || !m_crochets.nommerLeFil)
        return;
    carte.setTitreDemande(true);
    nommer(QPointer<CarteChatHermes>(&carte), hote, *sid);
}

QCoro::Task<void> PosteChatHermes::nommer(QPointer<CarteChatHermes> carte, HoteSSH hote, QString sid)
{
    QPointer<PosteChatHermes> moi(this);
    const std::optional<QString> titre = co_await m_crochets.nommerLeFil(hote, sid);
    if (!moi || !carte || !titre)
        co_return;
    carte->setTitre(titre);
    emit carte->titreNomme();
    historique(Lf(QStringLiteral("Ridaru a nommé son fil : %@"), *titre));
    if (m_crochets.rafraichirFils)
        m_crochets.rafraichirFils(hote, true);
}

void PosteChatHermes::trancherFeuVertHermes(CarteChatHermes *carte, const QString &idDemande,
                                            DecisionApprobation decision)
{
    if (!carte || !carte->hote())
        return;
    if (!carte->modifierVue([&](VueCarteChat &v) { return v.trancherFeuVert(idDemande, decision); }))
        return;
    m_app.choreograph(QStringLiteral("chat-hermes-verdict"), true, false);
    verdict(QPointer<CarteChatHermes>(carte), *carte->hote(), idDemande, decision);
}

QCoro::Task<void> PosteChatHermes::verdict(QPointer<CarteChatHermes> carte, HoteSSH hote, QString idDemande,
                                           DecisionApprobation decision)
{
    QPointer<PosteChatHermes> moi(this);
    const bool livre = m_crochets.repondreApprobation
                           ? co_await m_crochets.repondreApprobation(hote, carte->vue().sessionId, idDemande, decision)
                           : false;
    if (livre || !moi || !carte)
        co_return;
    carte->modifierVue([&](VueCarteChat &v) {
        v.rouvrirLeFeuVert(idDemande);
        v.systeme(Lf(QStringLiteral("Le verdict n'a pas pu partir chez %@ — le feu vert reste à trancher."), hote.nom),
                  idNeuf(), QDateTime::currentDateTime());
    });
    m_app.choreograph(QStringLiteral("chat-hermes-verdict-perdu"), true, false);
}

void PosteChatHermes::fermerCarteChat(CarteChatHermes *carte)
{
    if (!carte)
        return;
    const QString id = carte->id();
    FenetreFichiers::oublierFichiersDe(m_app, id);
    m_cartes->retirer(id);
    m_app.choregraphe().oublierLeNoeud(id);
    FenetresStore &f = m_app.fenetres();
    QSet<QString> masquees = f.masquees();
    if (masquees.remove(id))
        f.setMasquees(masquees);
    if (f.agrandieId() == id)
        f.setAgrandieId(std::nullopt);
    if (f.focusId() == id) {
        const QStringList ordre = f.idsOrdonnes();
        f.setFocusId(ordre.isEmpty() ? std::nullopt : std::optional<QString>(ordre.first()));
    }
    StageFenetres::rangerAgrandissementOrphelin(m_app);
    m_app.choreograph(QStringLiteral("chat-hermes-ferme"), true, false);
}

PosteChatHermes::EnvoiChat PosteChatHermes::poserEtEnvoyer(CarteChatHermes *carte, const QString &texte)
{
    const QString t = trimmed(texte);
    if (t.isEmpty())
        return EnvoiChat::vide;
    if (!carte->hote())
        return EnvoiChat::sansHote;
    if (carte->vue().enVol || !carte->vue().hote)
        return EnvoiChat::occupe;
    carte->setChamp(t);
    envoyerAHermes(carte);
    return EnvoiChat::envoye;
}

CarteChatHermes *PosteChatHermes::carteChatNommee(AppState &app, const QString &nom)
{
    return de(app).cartes().carteNommee(nom);
}

QString PosteChatHermes::refusEnvoiNomme(EnvoiChat envoi, const CarteChatHermes &carte)
{
    switch (envoi) {
    case EnvoiChat::sansHote:
        return Lf(QStringLiteral("%@ n'a aucun hôte : rien ne peut partir."), carte.nom());
    case EnvoiChat::occupe:
        return Lf(QStringLiteral("%@ est déjà en train de répondre."), carte.nom());
    case EnvoiChat::vide:
    case EnvoiChat::envoye:
        break;
    }
    return {};
}

void PosteChatHermes::parlerAHermesALaVoix(const QString &texte)
{
    CarteChatHermes *carte = PorteChatHermes::carteChatPour(m_app, QString());
    if (!carte)
        return;
    CadrageCanvas::place(m_app, carte->id(), true);
    switch (poserEtEnvoyer(carte, texte)) {
    case EnvoiChat::sansHote:
        m_app.say(ComptesRendusVoix::hermesSansHote());
        m_app.choreograph(QStringLiteral("chat-hermes-voix-sans-hote"), true, false);
        break;
    case EnvoiChat::occupe:
        m_app.say(L(QStringLiteral("Ridaru est déjà occupé — sa carte attend la réponse.")));
        break;
    case EnvoiChat::vide:
        break;
    case EnvoiChat::envoye:
        m_app.say(L(QStringLiteral("C'est parti chez Ridaru — la réponse s'affichera sur sa carte.")));
        break;
    }
}

void PosteChatHermes::demarrerAbonnementNtfy()
{
    if (m_app.headless || m_app.demoSeed)
        return;
    const ReglageNtfy reglage = reglageNtfyCourant();
    if (!AbonnementNtfy::doitSAbonner(reglage, false, false)) {
        // Without a topic the ear is simply not wanted: nothing to say.
        if (const auto refus = reglage.refus(); refus && !Pliage::rognerEspacesTabs(reglage.topic).isEmpty())
            m_app.addHistory(QStringLiteral("✕"), *refus);
        return;
    }
    historique(Lf(QStringLiteral("L'oreille d'Ridaru s'ouvre sur %@."), reglage.topicMasque()));
    QPointer<PosteChatHermes> moi(this);
    AbonnementNtfyVivant::partage().demarrer(
        reglage, false, false,
        [moi](const QString &verdict) {
            if (moi)
                moi->oreilleHermesSEstTue(verdict);
        },
        [moi](const MessageNtfy &message) { return moi && moi->recevoirInitiativeHermes(message); });
}

bool PosteChatHermes::recevoirInitiativeHermes(const MessageNtfy &message)
{
    const QString t = Pliage::rognerEspacesTabs(message.titre.value_or(QString()));
    const std::optional<QString> titre = t.isEmpty() ? std::nullopt : std::optional<QString>(t);
    std::optional<QString> hoteNomme;
    if (titre && m_app.hotes().hote(*titre))
        hoteNomme = titre;
    QList<RoutageCarteChat::Carte> cartes;
    for (const CarteChatHermes *c : m_cartes->cartes())
        cartes.append(RoutageCarteChat::Carte{c->id(), c->vue().hote});
    const std::optional<HoteSSH> presenti = hoteHermesPresenti();
    const auto decision = RoutageCarteChat::choisir(cartes, hoteNomme,
                                                    presenti ? std::optional<QString>(presenti->nom) : std::nullopt);
    CarteChatHermes *carte = nullptr;
    if (const auto *e = std::get_if<RoutageCarteChat::Existante>(&decision)) {
        carte = m_cartes->carte(e->id);
    } else {
        const auto &nouvelle = std::get<RoutageCarteChat::Nouvelle>(decision);
        std::optional<HoteSSH> hote = nouvelle.hote ? m_app.hotes().hote(*nouvelle.hote) : std::nullopt;
        if (!hote)
            hote = presenti;
        carte = ouvrirChatHermes(AgentCLI::hermes(), hote, false, std::nullopt);
    }
    if (!carte)
        return false;
    const QDateTime date =
        message.date.isValid() && message.date.toSecsSinceEpoch() > 0
            ? message.date
            : QDateTime::currentDateTime();
    const bool prise = carte->modifierVue([&](VueCarteChat &v) {
        return v.recevoirInitiative(InitiativeHermes{message.id, titre}, message.texte, idNeuf(), date);
    });
    if (prise) {
        historique(TexteCarteChat::initiativeJournal(carte->vue().hote));
        m_app.choreograph(QStringLiteral("chat-hermes-initiative"), true, false);
    }
    return true;
}

void PosteChatHermes::oreilleHermesSEstTue(const QString &verdict)
{
    const QString phrase =
        Lf(QStringLiteral("%@ Ridaru ne pourra plus prendre l'initiative jusqu'au prochain lancement."), verdict);
    m_app.addHistory(QStringLiteral("✕"), phrase);
    if (m_cartes->cartes().isEmpty())
        return;
    m_cartes->cartes().last()->modifierVue(
        [&](VueCarteChat &v) { v.systeme(phrase, idNeuf(), QDateTime::currentDateTime()); });
    m_app.choreograph(QStringLiteral("chat-hermes-oreille-tue"), true, false);
}
