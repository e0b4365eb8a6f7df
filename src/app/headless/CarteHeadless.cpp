#include "headless/CarteHeadless.h"

#include "canvas/Choregraphe.h"
#include "files/FenetreFichiers.h"
#include "files/JournauxFichiers.h"
#include "headless/ExecuteurHeadless.h"
#include "missions/ApprobationsEtat.h"
#include "scenes/CadrageCanvas.h"
#include "scenes/LayoutStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/TerminauxStore.h"
#include "kit/temps/Horloge.h"
#include "kit/theme/MarqueEditeur.h"
#include "kit/texte/Graphemes.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace {

template <class... F> struct Cas : F... {
    using F::operator()...;
};
template <class... F> Cas(F...) -> Cas<F...>;

bool estBlanc(QChar c)
{
    // Line breaks other than the line feed stay: only blanks on one line are trimmed.
    return c.isSpace() && c != u'\n' && c != u'\r' && c != QChar(0x0B) && c != QChar(0x0C) && c != QChar(0x85) &&
           c != QChar(0x2028) && c != QChar(0x2029);
}

QString sansBlancs(const QString &texte)
{
    qsizetype debut = 0, fin = texte.size();
    while (debut < fin && estBlanc(texte.at(debut)))
        ++debut;
    while (fin > debut && estBlanc(texte.at(fin - 1)))
        --fin;
    return texte.mid(debut, fin - debut);
}

} // namespace

// ---- The view record

bool VueCarteHeadless::enVol() const { return etat && EtatsHeadless::enVol(*etat); }

bool VueCarteHeadless::peutEnvoyer() const { return !enVol(); }

void VueCarteHeadless::appliquer(const EvenementHeadless &evenement)
{
    namespace E = Evenements;
    std::visit(Cas{
                   [&](const E::Demarrage &e) {
                       if (!e.sessionId.isEmpty())
                           sessionId = e.sessionId;
                   },
                   [&](const E::Texte &e) { derniereLigne = TexteCarteHeadless::uneLigne(e.texte); },
                   [&](const E::Outil &e) {
                       const QString resume = e.resume.trimmed();
                       if (resume.isEmpty()) {
                           derniereLigne = e.nom;
                           return;
                       }
                       QString ligne = e.nom + u' ' + resume;
                       ligne.replace(u'\n', u' ');
                       derniereLigne = Graphemes::abreger(ligne, 60);
                   },
                   [&](const E::ResultatOutil &e) {
                       if (e.erreur)
                           derniereLigne = Lf(QStringLiteral("échec d'outil : %@"), e.extrait);
                   },
                   [&](const E::Fin &e) {
                       if (!e.sessionId.isEmpty())
                           sessionId = e.sessionId;
                       coutUSD += e.coutUSD;
                       if (!e.texte.isEmpty())
                           derniereLigne = TexteCarteHeadless::uneLigne(e.texte);
                   },
                   [](const auto &) {},
               },
               evenement);
    if (etat)
        etat = MachineHeadless::suivant(*etat, evenement);
}

void VueCarteHeadless::marquer(EtatHeadless nouveau)
{
    if (!etat)
        return;
    if (*etat == nouveau || MachineHeadless::autorisee(*etat, nouveau))
        etat = nouveau;
}

void VueCarteHeadless::terminer(EtatHeadless final_, const std::optional<QString> &session, double coutTour,
                                const QString &texte)
{
    etat = final_;
    if (session && !session->isEmpty())
        sessionId = session;
    coutUSD += coutTour;
    if (const QString ligne = TexteCarteHeadless::uneLigne(texte); !ligne.isEmpty())
        derniereLigne = ligne;
    consigne.clear();
}

// ---- Texts

QString TexteCarteHeadless::uneLigne(const QString &texte)
{
    QString ligne = texte;
    ligne.replace(u'\n', u' ');
    return Graphemes::abreger(sansBlancs(ligne), 120);
}

QString TexteCarteHeadless::resume(const VueCarteHeadless &vue)
{
    if (!vue.etat)
        return L(QStringLiteral("Écrivez une consigne — l'agent travaille sans terminal."));
    QStringList morceaux{EtatsHeadless::libelle(*vue.etat)};
    if (!vue.derniereLigne.isEmpty())
        morceaux << vue.derniereLigne;
    if (vue.coutUSD > 0)
        morceaux << MissionHeadlessTexte::cout(vue.coutUSD);
    return morceaux.join(QStringLiteral(" · "));
}

QString TexteCarteHeadless::invite(const VueCarteHeadless &vue)
{
    if (vue.etat == EtatHeadless::attendPermission)
        return L(QStringLiteral("Un feu vert vous attend sur la carte à approuver."));
    if (vue.enVol())
        return L(QStringLiteral("L'agent travaille — une consigne à la fois."));
    if (vue.sessionId)
        return L(QStringLiteral("Répondez, ou donnez la suite…"));
    return L(QStringLiteral("Votre consigne, en une ligne…"));
}

QString MissionHeadlessTexte::cout(double usd)
{
    if (!(usd > 0))
        return QStringLiteral("—");
    if (usd < 0.01)
        return L(QStringLiteral("< 0,01 $"));
    return QString::asprintf("%.2f $", usd);
}

ActionEnAttente FeuVertCarteHeadless::action(const DemandePermission &demande, AgentKind agent,
                                             const QDateTime &maintenant)
{
    ActionEnAttente a;
    a.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    a.agent = agent;
    if (PolitiquePermission::ecriture().contains(demande.outil))
        a.categorie = ApprobationCategorie::McpEcriture;
    else if (demande.outil == u"WebFetch" || demande.outil == u"WebSearch")
        a.categorie = ApprobationCategorie::Navigateur;
    else
        a.categorie = ApprobationCategorie::Autre;
    a.titre = PolitiquePermission::titre(demande);
    a.cible = Graphemes::debut(demande.resume, 120);
    a.detail = demande.chemin;
    a.outil = demande.outil;
    a.bloqueLaTache = false;
    a.creeeA = maintenant;
    return a;
}

// ---- The card

CarteHeadless::CarteHeadless(const AgentCLI &cli, const QString &chantier, QObject *parent)
    : QObject(parent),
      m_id(QStringLiteral("headless-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(8)),
      m_cli(cli),
      m_chantier(chantier)
{
}

CarteHeadless::~CarteHeadless() = default;

void CarteHeadless::setVue(const VueCarteHeadless &vue)
{
    if (vue == m_vue)
        return;
    m_vue = vue;
    emit vueChanged();
}

void CarteHeadless::setChamp(const QString &champ)
{
    if (champ == m_champ)
        return;
    m_champ = champ;
    emit champChanged();
}

void CarteHeadless::interrompre()
{
    if (m_executeur)
        m_executeur->interrompre();
}

QString CarteHeadless::dossier() const { return QFileInfo(QDir::cleanPath(m_chantier)).fileName(); }

QString CarteHeadless::teinte() const
{
    if (!m_vue.etat)
        return {};
    switch (*m_vue.etat) {
    case EtatHeadless::attendPermission:
        return QStringLiteral("ambre");
    case EtatHeadless::finieSucces:
        return QStringLiteral("ok");
    case EtatHeadless::finieEchec:
    case EtatHeadless::interrompue:
        return QStringLiteral("danger");
    default:
        return QStringLiteral("accent");
    }
}

QString CarteHeadless::titreEntete() const { return Lf(QStringLiteral("%@ — headless"), m_cli.titre); }

QString CarteHeadless::infobulle() const { return Lf(QStringLiteral("%@ — headless, sans terminal"), m_cli.titre); }

QString CarteHeadless::marque() const { return MarqueEditeur::pour(m_cli.id) ? m_cli.id : QString(); }

QString CarteHeadless::etatBrut() const { return m_vue.etat ? toRaw(*m_vue.etat) : QString(); }

QString CarteHeadless::libelleEtat() const { return m_vue.etat ? EtatsHeadless::libelle(*m_vue.etat) : QString(); }

// ---- The store

StoreCartesHeadless::StoreCartesHeadless(AppState *app, QObject *parent) : QAbstractListModel(parent), m_app(app) {}

StoreCartesHeadless::~StoreCartesHeadless() { qDeleteAll(m_cartes); }

CarteHeadless *StoreCartesHeadless::carte(const QString &id) const
{
    for (CarteHeadless *c : m_cartes) {
        if (c->id() == id)
            return c;
    }
    return nullptr;
}

QStringList StoreCartesHeadless::ids() const
{
    QStringList ids;
    for (const CarteHeadless *c : m_cartes)
        ids << c->id();
    return ids;
}

CarteHeadless *StoreCartesHeadless::ouvrir(const AgentCLI &cli, const QString &chantier)
{
    auto *carte = new CarteHeadless(cli, chantier);
    const int ligne = int(m_cartes.size());
    beginInsertRows({}, ligne, ligne);
    m_cartes << carte;
    endInsertRows();
    emit cartesChanged();
    return carte;
}

void StoreCartesHeadless::fermer(const QString &id)
{
    const qsizetype ligne = m_cartes.indexOf(carte(id));
    if (ligne < 0)
        return;
    CarteHeadless *c = m_cartes.at(ligne);
    c->interrompre();
    c->setExecuteur(nullptr);
    beginRemoveRows({}, int(ligne), int(ligne));
    m_cartes.removeAt(ligne);
    endRemoveRows();
    emit cartesChanged();
    // Its turn may still be ending: the end steps find no card and do nothing.
    c->deleteLater();
}

void StoreCartesHeadless::arreterLesTours()
{
    qDeleteAll(findChildren<ExecuteurHeadless *>(Qt::FindDirectChildrenOnly));
}

void StoreCartesHeadless::envoyer(const QString &id)
{
    if (CarteHeadless *c = carte(id); c && m_app)
        AgentHeadless::envoyerConsigneHeadless(*m_app, *c);
}

void StoreCartesHeadless::fermerCarte(const QString &id)
{
    if (CarteHeadless *c = carte(id); c && m_app)
        AgentHeadless::fermerCarteHeadless(*m_app, *c);
}

int StoreCartesHeadless::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cartes.size());
}

QVariant StoreCartesHeadless::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cartes.size())
        return {};
    CarteHeadless *c = m_cartes.at(index.row());
    switch (role) {
    case CarteRole:
        return QVariant::fromValue<QObject *>(c);
    case IdRole:
        return c->id();
    default:
        return {};
    }
}

QHash<int, QByteArray> StoreCartesHeadless::roleNames() const
{
    return {{CarteRole, "carteHeadless"}, {IdRole, "identifiant"}};
}

// ---- The cockpit's operations

namespace AgentHeadless {

const QStringList &idsHeadless()
{
    static const QStringList ids{QStringLiteral("claude")};
    return ids;
}

QString dossierBoites(const AppState &app) { return QDir(app.dossierEtat()).filePath(QStringLiteral("headless")); }

CarteHeadless *ouvrirAgentHeadless(AppState &app, const AgentCLI &cli)
{
    if (!idsHeadless().contains(cli.id))
        return nullptr;
    if (!cli.binaire()) {
        app.showToast(Lf(QStringLiteral("%@ n'est pas installé."), cli.titre));
        return nullptr;
    }
    const QString dossier = app.geo().dossierDeSceneCourante().value_or(app.terminaux().dernierDossier());
    CarteHeadless *carte = app.cartesHeadless().ouvrir(cli, dossier);
    CadrageCanvas::place(app, carte->id(), true);
    app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Agent %@ headless — %@"), cli.titre,
                                          QFileInfo(QDir::cleanPath(dossier)).fileName()));
    app.choreograph(QStringLiteral("headless-ouvert"), true, false);
    return carte;
}

void envoyerConsigneHeadless(AppState &app, CarteHeadless &carte)
{
    const QString consigne = carte.champ().trimmed();
    if (consigne.isEmpty() || !carte.vue().peutEnvoyer())
        return;
    carte.setChamp({});
    VueCarteHeadless vue = carte.vue();
    vue.consigne = consigne;
    vue.etat = EtatHeadless::lancee;
    vue.tours += 1;
    vue.derniereLigne.clear();
    carte.setVue(vue);

    auto *executeur = new ExecuteurHeadless(app.horloge(), &app.cartesHeadless());
    carte.setExecuteur(executeur);
    QPointer<CarteHeadless> faible(&carte);
    QPointer<AppState> etat(&app);
    executeur->surEvenement = [faible](const EvenementHeadless &evenement, EtatHeadless etatRun) {
        if (!faible)
            return;
        VueCarteHeadless v = faible->vue();
        v.appliquer(evenement);
        // The run knows better: a line read late does not end the wait for the human.
        if (v.etat && EtatsHeadless::enVol(*v.etat) && EtatsHeadless::enVol(etatRun))
            v.etat = etatRun;
        faible->setVue(v);
    };
    executeur->surEtat = [faible](EtatHeadless nouveau) {
        if (!faible)
            return;
        VueCarteHeadless v = faible->vue();
        v.marquer(nouveau);
        faible->setVue(v);
    };
    // Every line goes to the card's touched-files journal, turn by turn.
    executeur->surLigne = [id = carte.id(), horloge = &app.horloge()](const QString &ligne) {
        JournalHeadlessFichiers::ingerer(id, ligne, horloge->maintenant());
    };
    // One request waits at a time; the id of its approval, to withdraw it when it expires.
    auto enAttente = std::make_shared<QString>();
    executeur->arbitre = [etat, enAttente](const DemandePermission &demande, std::function<void(bool)> reponse) {
        if (!etat) {
            reponse(false);
            return;
        }
        const ActionEnAttente action =
            FeuVertCarteHeadless::action(demande, AgentKind::Codeur, etat->horloge().maintenant());
        *enAttente = action.id;
        differerApprobation(*etat, action, [reponse, enAttente](bool oui) -> QCoro::Task<> {
            enAttente->clear();
            reponse(oui);
            co_return;
        });
    };
    executeur->arbitrageAbandonne = [etat, enAttente](const DemandePermission &) {
        const QString id = std::exchange(*enAttente, QString());
        if (etat && !id.isEmpty())
            expirerApprobation(*etat, id);
    };

    ExecuteurHeadless::Reglages reglages;
    reglages.binaire = carte.cli().binaire();
    reglages.chantier = carte.chantier();
    reglages.regime = RegimesFeuVert::courant();
    reglages.timeoutInactivite = 180;
    reglages.attenteMax = 3600;
    reglages.dossierBoites = dossierBoites(app);
    const std::optional<QString> reprise =
        vue.sessionId && !vue.sessionId->isEmpty() ? vue.sessionId : std::optional<QString>();

    QObject::connect(executeur, &ExecuteurHeadless::termine, executeur, [executeur, faible, etat] {
        executeur->deleteLater();
        // A closed card, or one already in its next turn, keeps what it shows.
        if (!faible || faible->executeur() != executeur)
            return;
        faible->setExecuteur(nullptr);
        const ExecuteurHeadless::Bilan &bilan = executeur->bilan();
        bool aUneFin = false;
        for (const EvenementHeadless &e : bilan.evenements)
            aUneFin = aUneFin || std::holds_alternative<Evenements::Fin>(e);
        const double coutTour = aUneFin ? 0 : bilan.suivi.coutUSD;
        QString texte = bilan.suivi.texte;
        if (texte.isEmpty())
            texte = Graphemes::debut(bilan.stderr_, 200);
        VueCarteHeadless v = faible->vue();
        v.terminer(bilan.suivi.etat, bilan.suivi.sessionId, coutTour, texte);
        faible->setVue(v);
        if (etat)
            etat->choreograph(QStringLiteral("headless-fini"), true, false);
    });
    executeur->tourner(consigne, reprise, reglages);
    app.choreograph(QStringLiteral("headless-consigne"), true, false);
}

void fermerCarteHeadless(AppState &app, CarteHeadless &carte)
{
    const QString id = carte.id();
    // The card's run is ended first: a line it still prints would file its touched files
    // again, and the Files window would refresh for a card on its way out.
    app.cartesHeadless().fermer(id);
    FenetreFichiers::oublierFichiersDe(app, id);
    app.geo().retirerPosition(id);
    app.choreograph(QStringLiteral("headless-ferme"), true, false);
}

} // namespace AgentHeadless
