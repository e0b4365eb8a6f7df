#include "app/door/PorteApplication.h"

#include "app/door/ReglagePorte.h"
#include "canvas/Choregraphe.h"
#include "headless/HooksStatut.h"
#include "headless/StatutsExacts.h"
#include "intents/Intents.h"
#include "intents/MondeCockpit.h"
#include "intents/VoixADE.h"
#include "kit/agents/SaisieTerminal.h"
#include "kit/texte/Graphemes.h"
#include "memory/MemoireCrew.h"
#include "orchestrator/Orchestrator.h"
#include "platform/UserDefaults.h"
#include "scenes/LayoutStore.h"
#include "settings/NommagePorte.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/EcrituresEnAttente.h"
#include "state/EntreeDemandes.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"

namespace {

// One request turn: the whole pipeline, then the end of the turn.
QCoro::Task<void> tour(Orchestrator &orchestrateur, QString texte, std::function<void()> fin)
{
    co_await orchestrateur.handle(std::move(texte));
    if (fin)
        fin();
}

} // namespace

PorteApplication::PorteApplication(AppState &etat, LimitesPorte limites)
    : m_etat(etat), m_dispatcheur(*this), m_injecteur([] { return ReglagePorteInjection::actif(); }),
      m_commutateur(
          m_dispatcheur, etat.demoSeed, [] { return ReglagePorte::actif(); }, &m_injecteur, limites)
{
    for (const SessionTerminal &s : etat.terminaux().sessions())
        m_ouvertes.insert(s.sessionId);
    m_suivi = QObject::connect(&etat.terminaux(), &TerminauxStore::sessionsChanged,
                               [this] { suivreFermetures(); });
    m_publication =
        QObject::connect(&m_commutateur, &CommutateurPorte::porteChangee, [this] { suivrePublication(); });
    // Every local agent terminal opened from now on is wired to this door.
    etat.posteTerminaux().crochets.equiper = [this](const QString &idCli, const QString &session,
                                                    const QString &dossier, QStringList &args,
                                                    QProcessEnvironment &env) {
        m_injecteur.equiper(idCli, session, dossier, args, env);
    };
    // The waits on terminals: looked at again by every tick, ended by every closing.
    etat.posteTerminaux().crochets.evaluerAttentes = [this](const QDateTime &maintenant) {
        evaluerAttentes(maintenant);
    };
    etat.posteTerminaux().crochets.oublierAttentes = [this](const QString &session) { oublierAttentes(session); };
    // Every request goes through the grammar and the executor; the turn ends with it.
    m_voix = std::make_unique<VoixADE>(etat, *this);
    Orchestrator &orchestrateur = etat.orchestrator();
    orchestrateur.voix = m_voix.get();
    orchestrateur.porte = this;
    etat.entree().traiterDemande = [&orchestrateur](const QString &texte, std::function<void()> fin) {
        tour(orchestrateur, texte, std::move(fin));
    };
    etat.entree().marquerCorrectionVecue = [this](const QString &texte) { m_voix->marquerCorrectionVecue(texte); };
    // Whoever asked for the close-all, an agent included.
    plateauVide = [&etat] {
        if (const auto &observer = etat.choregraphe().sources.observerBrevet)
            observer(GesteBrevet::plateauVide);
    };
}

PorteApplication::~PorteApplication()
{
    m_etat.orchestrator().voix = nullptr;
    m_etat.orchestrator().porte = nullptr;
    QObject::disconnect(m_suivi);
    QObject::disconnect(m_publication);
    m_etat.ecrituresEnAttente().oublier(QStringLiteral("porte"));
    m_etat.entree().traiterDemande = nullptr;
    m_etat.entree().marquerCorrectionVecue = nullptr;
    PosteTerminaux::Crochets &crochets = m_etat.posteTerminaux().crochets;
    crochets.equiper = nullptr;
    crochets.evaluerAttentes = [](const QDateTime &) {};
    crochets.oublierAttentes = [](const QString &) {};
}

void PorteApplication::suivreFermetures()
{
    QSet<QString> ouvertes;
    for (const SessionTerminal &s : m_etat.terminaux().sessions())
        ouvertes.insert(s.sessionId);
    for (const QString &id : std::as_const(m_ouvertes)) {
        if (!ouvertes.contains(id))
            m_injecteur.oublierSession(id);
    }
    m_ouvertes = std::move(ouvertes);
}

bool PorteApplication::soumettre(const QString &texte)
{
    m_refus.reset();
    m_ecouteRefus = true;
    m_etat.entree().submit(texte, false, true);
    m_ecouteRefus = false;
    return true;
}

void PorteApplication::noterRefus(const QString &phrase)
{
    if (m_ecouteRefus && !m_refus)
        m_refus = phrase;
}

void PorteApplication::addHistory(const QString &glyphe, const QString &texte)
{
    m_etat.addHistory(glyphe, texte);
}

void PorteApplication::showToast(const QString &texte)
{
    m_etat.showToast(texte);
}

QDateTime PorteApplication::maintenant()
{
    return m_etat.horloge().maintenant();
}

QString PorteApplication::themeNomme()
{
    const QVariant valeur = UserDefaults::valeur(QStringLiteral("themeNomme"));
    return valeur.typeId() == QMetaType::QString ? valeur.toString() : QString();
}

// A plan named in words the door's own table does not hold, read as the command grammar reads it.
std::optional<PlanPorte> PorteApplication::planNomme(const QString &texte)
{
    const auto plan = Intents::planNomme(Intents::plier(texte));
    if (!plan)
        return std::nullopt;
    switch (*plan) {
    case PlanFenetres::Grille:
        return PlanPorte::grille;
    case PlanFenetres::Colonnes:
        return PlanPorte::colonnes;
    case PlanFenetres::Scene:
        return PlanPorte::scene;
    case PlanFenetres::PreviewAgents:
        return PlanPorte::previewAgents;
    }
    return std::nullopt;
}

QList<SessionPorte> PorteApplication::sessions(const QDateTime &maintenant)
{
    return sessions(maintenant, m_etat.terminaux().etatsTerminaux(maintenant));
}

std::optional<PlateauPorte> PorteApplication::plateau()
{
    // Each session's status read once for the world and the sessions alike, at one instant.
    const QDateTime maintenant = this->maintenant();
    const QList<FenetreEtat> etats = m_etat.terminaux().etatsTerminaux(maintenant);
    return PlateauPorte{.monde = MondeCockpit::mondeVoix(m_etat, false, etats), .sessions = sessions(maintenant, etats)};
}

QList<SessionPorte> PorteApplication::sessions(const QDateTime &maintenant, const QList<FenetreEtat> &etats)
{
    const TerminauxStore &store = m_etat.terminaux();
    QList<SessionPorte> liste;
    liste.reserve(store.sessions().size());
    for (qsizetype i = 0; i < store.sessions().size(); ++i) {
        const SessionTerminal &s = store.sessions()[i];
        SessionPorte::Activite activite = SessionPorte::Activite::idle;
        switch (i < etats.size() ? etats[i] : FenetreEtat::idle) {
        case FenetreEtat::travaille:
            activite = SessionPorte::Activite::travaille;
            break;
        case FenetreEtat::besoinDeVous:
            activite = SessionPorte::Activite::besoin;
            break;
        case FenetreEtat::idle:
            break;
        }
        // An ended tool is said so, whatever its last screen looks like.
        if (CycleTerminal::estFini(s.vie))
            activite = SessionPorte::Activite::mort;
        QList<SessionPorte::Attente> enAttente;
        for (const TexteEnAttente &t : m_etat.posteTerminaux().textesEnAttente(s.sessionId, maintenant))
            enAttente.append({.texte = Graphemes::debut(SaisieTerminal::nettoyer(t.texte).simplified(),
                                                        LivreurTuning::longueurExtrait),
                              .raison = t.raison});
        liste.append({.id = s.sessionId,
                      .nom = s.nom,
                      .tmux = s.tmux.value_or(QString()),
                      .hote = s.hote ? s.hote->nom : QString(),
                      .activite = activite,
                      .fin = CycleTerminal::estFini(s.vie) ? CycleTerminal::libelle(s.vie) : QString(),
                      .enAttente = enAttente});
    }
    return liste;
}

std::optional<QString> PorteApplication::terminalNomme(const QString &nom)
{
    const auto session = m_etat.terminaux().terminalNomme(nom);
    if (!session)
        return std::nullopt;
    return session->sessionId;
}

std::optional<bool> PorteApplication::poserStatut(const QString &session, StatutPipe statut, const QDateTime &a)
{
    const StatutExact exact = statut == StatutPipe::fini ? StatutExact::fini : StatutExact::besoinDeVous;
    return HooksStatut::poserStatut(exact, m_etat.dossierEtat(), session, a);
}

void PorteApplication::poserRaison(const QString &session, const QString &texte)
{
    HooksStatut::poserRaison(texte, m_etat.dossierEtat(), session);
}

void PorteApplication::oublierStatutExact(const QString &session)
{
    m_etat.statutsExacts().oublier(session);
}

std::optional<MondeVoix> PorteApplication::mondeVoix()
{
    return MondeCockpit::mondeVoix(m_etat, false);
}

QString PorteApplication::dossierDeSceneCourante()
{
    return m_etat.geo().dossierDeSceneCourante().value_or(QString());
}

void PorteApplication::suivrePublication()
{
    EcrituresEnAttente &attentes = m_etat.ecrituresEnAttente();
    const QString nom = QStringLiteral("porte");
    PorteCommande *porte = m_commutateur.porte();
    if (!porte || !porte->ecoute()) {
        attentes.oublier(nom);
        return;
    }
    if (porte->endpointPublie()) {
        attentes.reussie(nom);
        return;
    }
    attentes.echouee(
        nom,
        L(QStringLiteral("La porte de commande écoute, mais son adresse n'a pas pu être écrite sur le "
                         "disque : harlunectl et les agents ne la trouvent pas. Nouvel essai dès que "
                         "possible.")),
        [this] {
            PorteCommande *p = m_commutateur.porte();
            return p && p->republier();
        },
        L(QStringLiteral("La porte de commande est ouverte : son adresse est écrite.")));
}

ReponsePorte PorteApplication::nommagePorte(const QStringList &noms)
{
    return NommagePorte::appliquer(m_etat, noms);
}

MemoirePorte *PorteApplication::memoire()
{
    return m_etat.memoireCrew().porte();
}

MemoirePorte::Scene PorteApplication::sceneActive()
{
    const SceneWorkspace scene = m_etat.geo().sceneCourante();
    return {scene.id, scene.libelle()};
}
