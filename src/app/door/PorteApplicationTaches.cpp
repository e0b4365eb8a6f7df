// The door's tracked tasks: work handed to headless agent cards, followed to their
// verification command.
#include "app/door/LedgerPorte.h"
#include "app/door/PorteApplication.h"
#include "canvas/Choregraphe.h"
#include "headless/CarteHeadless.h"
#include "kit/temps/Horloge.h"
#include "scenes/CadrageCanvas.h"
#include "scenes/LayoutStore.h"
#include "settings/RosterNoms.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/TerminauxStore.h"

#include <QPointer>

ReponsePorte PorteApplication::pondreAgentPorte(const CommandeControle::PondreAgent &demande)
{
    const QString prompt = demande.prompt.trimmed();
    if (prompt.isEmpty())
        return ReponsePorte::echec(L(QStringLiteral("Rien à confier : le prompt est vide.")));
    const std::optional<AgentCLI> cli = LedgerPorte::cliPourPondre(demande.cli);
    if (!cli)
        return ReponsePorte::echec(
            L(QStringLiteral("pondre_agent ne sait lancer qu'un CLI headless (claude) pour l'instant.")));
    if (!cli->binaire())
        return ReponsePorte::echec(
            Lf(QStringLiteral("%@ n'est pas installé sur cette machine."), cli->titre));

    const int total = LedgerPorte::nombreBorne(demande.nombre);
    const QString dossier =
        m_etat.geo().dossierDeSceneCourante().value_or(m_etat.terminaux().dernierDossier());
    const QString verify = demande.verify.trimmed();
    LedgerPorte &ledger = m_etat.ledgerPorte();
    StoreCartesHeadless &store = m_etat.cartesHeadless();
    const qsizetype lignesAvant = ledger.taches().size();
    const QStringList roster = RosterNoms::effectif();

    QStringList noms;
    for (int i = 0; i < total; ++i) {
        CarteHeadless *carte = store.ouvrir(*cli, dossier);
        CadrageCanvas::place(m_etat, carte->id(), true);
        QStringList pris = store.ids() + noms;
        for (const TacheLedger &t : ledger.taches())
            pris << t.nom;
        const QString nom = LedgerPorte::nomPourTache(demande.nom, i, total, pris, roster, lignesAvant);
        noms << nom;
        ledger.ajouter({.id = carte->id(), .nom = nom, .cli = cli->id, .verify = verify, .verifePassee = {}});
        carte->setChamp(prompt);
        AgentHeadless::envoyerConsigneHeadless(m_etat, *carte);
        if (!verify.isEmpty())
            armerVerifyPorte(carte, dossier, verify);
    }

    m_etat.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Porte — %lld tâche(s) pondue(s) : %@"),
                                              qint64(total), noms.join(QStringLiteral(", "))));
    ledger.setNoeudMasque(false);
    m_etat.choreograph(QStringLiteral("porte-pondre"), true, false);

    const QString parle = total == 1 ? Lf(QStringLiteral("Tâche %@ lancée."), noms.first())
                                     : Lf(QStringLiteral("%lld tâches lancées : %@."), qint64(total),
                                          noms.join(QStringLiteral(", ")));
    PorteJSON::Tableau listeNoms;
    for (const QString &nom : noms)
        listeNoms.push_back(PorteJSON::texte(nom));
    return ReponsePorte::succes(parle,
                                PorteJSON::objet({{QStringLiteral("noms"), PorteJSON::tableau(listeNoms)},
                                                  {QStringLiteral("cli"), PorteJSON::texte(cli->id)},
                                                  {QStringLiteral("verify"), PorteJSON::texte(verify)}}));
}

namespace {

// One verification's wait: its link to the card and its deadline, gone with the card or once
// the wait is over.
class AttenteVerify : public QObject {
public:
    using QObject::QObject;
    QMetaObject::Connection suivi;
    std::unique_ptr<Echeance> limite;
};

// As long as 3,600 checks half a second apart.
constexpr std::chrono::milliseconds attenteVerifyMax{3600 * 500};

} // namespace

void PorteApplication::armerVerifyPorte(CarteHeadless *carte, const QString &chantier, const QString &verify)
{
    // The card's own state says when the run is over; a run still going after the longest wait
    // is left, and its task keeps no outcome.
    QPointer<CarteHeadless> suivie(carte);
    QPointer<AppState> etat(&m_etat);
    QPointer<AttenteVerify> attente = new AttenteVerify(carte);
    auto examiner = [suivie, etat, chantier, verify, attente](bool derniere) {
        if (!suivie || !etat || !attente)
            return;
        const std::optional<EtatHeadless> e = suivie->vue().etat;
        if (!derniere && (!e || EtatsHeadless::enVol(*e)))
            return;
        QObject::disconnect(attente->suivi);
        attente->deleteLater();
        if (e != EtatHeadless::finieSucces)
            return;
        const QString id = suivie->id();
        LedgerPorte::jouerVerify(verify, chantier, &etat->ledgerPorte(), [etat, id](bool passe) {
            if (!etat)
                return;
            etat->ledgerPorte().marquerVerify(id, passe);
            etat->choreograph(QStringLiteral("porte-verify"), true, false);
        });
    };
    attente->suivi =
        QObject::connect(carte, &CarteHeadless::vueChanged, attente, [examiner] { examiner(false); });
    attente->limite = m_etat.horloge().apres(attenteVerifyMax, [examiner] { examiner(true); });
    examiner(false);
}

ReponsePorte PorteApplication::tachesPorte()
{
    const LedgerPorte &ledger = m_etat.ledgerPorte();
    const StoreCartesHeadless &store = m_etat.cartesHeadless();
    PorteJSON::Tableau lignes;
    for (const TacheLedger &t : ledger.taches()) {
        const CarteHeadless *carte = store.carte(t.id);
        const std::optional<EtatHeadless> etat = carte ? carte->vue().etat : std::nullopt;
        lignes.push_back(PorteJSON::objet({
            {QStringLiteral("nom"), PorteJSON::texte(t.nom)},
            {QStringLiteral("cli"), PorteJSON::texte(t.cli)},
            {QStringLiteral("statut"), PorteJSON::texte(LedgerPorte::statut(carte != nullptr, etat, t))},
            {QStringLiteral("cout_usd"), PorteJSON::reel(carte ? carte->vue().coutUSD : 0.0)},
            {QStringLiteral("session"),
             PorteJSON::texte(carte ? carte->vue().sessionId.value_or(QString()) : QString())},
            {QStringLiteral("dernier"), PorteJSON::texte(carte ? carte->vue().derniereLigne : QString())},
            {QStringLiteral("verify"), PorteJSON::texte(t.verify)},
        }));
    }
    if (lignes.empty())
        return ReponsePorte::succes(L(QStringLiteral("Aucune tâche pondue.")), PorteJSON::tableau({}));
    const QString parle = Lf(QStringLiteral("%lld tâche(s) au ledger."), qint64(lignes.size()));
    return ReponsePorte::succes(parle, PorteJSON::tableau(std::move(lignes)));
}
