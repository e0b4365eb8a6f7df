#include "app/door/DispatcheurPorte.h"

#include "app/door/EtatPorte.h"
#include "app/door/PipeCalcul.h"
#include "kit/voice/ComptesRendusHarlune.h"

namespace {

template <class... F> struct Cas : F... {
    using F::operator()...;
};

using C = CommandeControle;
using I = IntentionHarlune;

ReponsePorte texteOuPasCable(const std::optional<QString> &texte)
{
    return texte ? ReponsePorte::succes(*texte) : ReponsePorte::pasCable();
}

ReponsePorte statutNonEcrit(const SessionPorte &session)
{
    return ReponsePorte::echec(QStringLiteral("Le statut de ") + session.nom + QStringLiteral(" n'a pas pu être écrit."));
}

} // namespace

void DispatcheurPorte::executer(const CommandeControle &commande, Repondre repondre)
{
    ApplicationPorte &app = m_app;
    // The awaited verbs answer through the callback; every other one answers at once.
    std::optional<ReponsePorte> reponse = std::visit(
        Cas{
            [&](const C::Focus &v) -> std::optional<ReponsePorte> { return pilote({I::Focus{v.cible}}); },
            [&](const C::Fermer &v) -> std::optional<ReponsePorte> {
                return texteOuPasCable(app.fermerALaPorte(v.cible, false));
            },
            [&](const C::FermerTout &v) -> std::optional<ReponsePorte> {
                return texteOuPasCable(app.fermerToutALaPorte(v.sauf, false));
            },
            [&](const C::AllerScene &v) -> std::optional<ReponsePorte> { return pilote({I::AllerScene{v.nom}}); },
            [&](const C::Dicter &v) -> std::optional<ReponsePorte> {
                return pilote({I::Dicter{v.agent, v.texte, v.valider}});
            },
            [&](const C::OuvrirAgent &v) -> std::optional<ReponsePorte> {
                return pilote({I::OuvrirAgent{v.cli, v.dossier, v.hote}});
            },
            [&](const C::OuvrirWeb &v) -> std::optional<ReponsePorte> {
                return pilote({I::OuvrirWeb{v.cible, v.externe}});
            },
            [&](const C::Lire &v) -> std::optional<ReponsePorte> { return pilote({I::Lire{v.agent, false}}); },
            [&](const C::Resumer &v) -> std::optional<ReponsePorte> { return pilote({I::Resumer{v.agent}}); },
            [&](const C::Retiens &v) -> std::optional<ReponsePorte> { return app.retiensPorte(v.texte, v.portee); },
            [&](const C::Rappelle &v) -> std::optional<ReponsePorte> {
                return app.rappellePorte(v.requete, v.limite);
            },
            [&](const C::Commande &v) -> std::optional<ReponsePorte> { return this->commande(v.texte); },
            [&](const C::PondreAgent &v) -> std::optional<ReponsePorte> { return app.pondreAgentPorte(v); },
            [&](const C::Souffler &v) -> std::optional<ReponsePorte> { return app.soufflerPorte(v.agent, v.texte); },
            [&](const C::LireTerminal &v) -> std::optional<ReponsePorte> {
                return app.lireTerminalPorte(v.agent, v.depuisPrompt);
            },
            [&](const C::Shell &v) -> std::optional<ReponsePorte> { return app.shellPorte(v.commande, v.cible); },
            [&](const C::Capture &v) -> std::optional<ReponsePorte> {
                return app.capturePorte(v.cible, v.chemin, v.inline_);
            },
            [&](const C::CaptureWeb &v) -> std::optional<ReponsePorte> {
                app.captureWebPorte(v.chemin, v.inline_, repondre);
                return std::nullopt;
            },
            [&](const C::Diffuser &v) -> std::optional<ReponsePorte> {
                return app.diffuserPorte(v.texte, v.sceneSeulement);
            },
            [&](const C::Fini &v) -> std::optional<ReponsePorte> { return finiPorte(v.agent, v.note); },
            [&](const C::Bloque &v) -> std::optional<ReponsePorte> { return bloquePorte(v.agent, v.raison); },
            [&](const C::Postit &v) -> std::optional<ReponsePorte> { return app.postitPorte(v.texte); },
            [&](const C::NommerZone &v) -> std::optional<ReponsePorte> { return app.nommerZonePorte(v.nom, v.cible); },
            [&](const C::RelancerAgent &v) -> std::optional<ReponsePorte> {
                app.relancerAgentPorte(v.agent, repondre);
                return std::nullopt;
            },
            [&](const C::Script &v) -> std::optional<ReponsePorte> { return app.scriptPorte(v.genre, v.dossier); },
            [&](const C::OuvrirChat &v) -> std::optional<ReponsePorte> { return app.ouvrirChatPorte(v.hote, v.texte); },
            [&](const C::MessageChat &v) -> std::optional<ReponsePorte> {
                return app.messageChatPorte(v.texte, v.cible);
            },
            [&](const C::Attendre &v) -> std::optional<ReponsePorte> {
                app.attendrePorte(v, app.maintenant(), repondre);
                return std::nullopt;
            },
            [&](const C::EnvoyerTouches &v) -> std::optional<ReponsePorte> {
                return app.envoyerTouchesPorte(v.agent, v.touches);
            },
            [&](const C::Ranger &v) -> std::optional<ReponsePorte> { return app.rangerPorte(v.plan, v.vedette); },
            [&](const C::Nommage &v) -> std::optional<ReponsePorte> { return app.nommagePorte(v.noms); },
            [&](const C::Inconnue &v) -> std::optional<ReponsePorte> {
                return ReponsePorte::echec(QStringLiteral("Verbe inconnu : ") + v.verbe);
            },
            [&](const C::Etat &) -> std::optional<ReponsePorte> { return etat(); },
            [&](const C::Taches &) -> std::optional<ReponsePorte> { return app.tachesPorte(); },
        },
        commande.cas);
    if (reponse)
        repondre(std::move(*reponse));
}

ReponsePorte DispatcheurPorte::pilote(const IntentionHarlune &intention)
{
    return texteOuPasCable(m_app.piloter(intention));
}

ReponsePorte DispatcheurPorte::etat()
{
    const auto monde = m_app.mondeVoix();
    if (!monde)
        return ReponsePorte::pasCable();
    // The pilot's report of the board is this very sentence; it is worded here while the
    // pilot is not wired.
    const QString parle = m_app.piloter({I::Etat{}}).value_or(ComptesRendusHarlune::etat(*monde));
    return ReponsePorte::succes(parle, EtatPorte::donnees(*monde, m_app.sessions(m_app.maintenant()),
                                                          m_app.dossierDeSceneCourante(), m_app.themeNomme()));
}

ReponsePorte DispatcheurPorte::commande(const QString &texte)
{
    const QString demande = texte.trimmed();
    if (demande.isEmpty())
        return ReponsePorte::echec(QStringLiteral("Rien à faire."));
    if (!m_app.soumettre(demande))
        return ReponsePorte::pasCable();
    return ReponsePorte::succes(ComptesRendusHarlune::repliDiffere());
}

std::optional<SessionPorte> DispatcheurPorte::sessionDuPipe(const QString &agent)
{
    const QList<SessionPorte> sessions = m_app.sessions(m_app.maintenant());
    QList<std::pair<QString, QString>> candidats;
    for (const SessionPorte &s : sessions)
        candidats.append({s.id, s.nom});
    std::optional<QString> id = PipeCalcul::session(agent, candidats);
    if (!id)
        id = m_app.terminalNomme(agent);
    if (!id)
        return std::nullopt;
    for (const SessionPorte &s : sessions) {
        if (s.id == *id)
            return s;
    }
    return std::nullopt;
}

ReponsePorte DispatcheurPorte::echecDuPipe(const QString &agent)
{
    const QString nom = agent.trimmed();
    if (nom.isEmpty())
        return ReponsePorte::echec(
            QStringLiteral("Je ne sais pas qui parle : nommez l'agent (--agent), ou appelez la porte depuis son terminal."));
    return ReponsePorte::echec(QStringLiteral("Aucun agent ouvert ne répond au nom « ") + nom + QStringLiteral(" »."));
}

ReponsePorte DispatcheurPorte::finiPorte(const QString &agent, const QString &note)
{
    const auto session = sessionDuPipe(agent);
    if (!session)
        return echecDuPipe(agent);
    const auto ecrit = m_app.poserStatut(session->id, StatutPipe::fini, m_app.maintenant());
    if (!ecrit)
        return ReponsePorte::pasCable();
    if (!*ecrit)
        return statutNonEcrit(*session);

    m_app.oublierStatutExact(session->id);
    // An earlier "bloque" left its reason: the agent is no longer blocked.
    m_app.poserRaison(session->id, QString());
    const QString nette = PipeCalcul::raisonNette(note);
    m_app.addHistory(QStringLiteral("✓"), nette.isEmpty()
                                              ? m_app.lf(QStringLiteral("Pipe — %@ a fini"), {session->nom})
                                              : m_app.lf(QStringLiteral("Pipe — %@ a fini : %@"), {session->nom, nette}));
    const QString parle = nette.isEmpty() ? session->nom + QStringLiteral(" a fini.")
                                          : session->nom + QStringLiteral(" a fini : ") + nette;
    return ReponsePorte::succes(parle, PorteJSON::objet({
                                           {QStringLiteral("agent"), PorteJSON::texte(session->nom)},
                                           {QStringLiteral("session"), PorteJSON::texte(session->id)},
                                           {QStringLiteral("statut"), PorteJSON::texte(QStringLiteral("fini"))},
                                           {QStringLiteral("note"), PorteJSON::texte(nette)},
                                       }));
}

ReponsePorte DispatcheurPorte::bloquePorte(const QString &agent, const QString &raison)
{
    const QString nette = PipeCalcul::raisonNette(raison);
    if (nette.isEmpty())
        return ReponsePorte::echec(QStringLiteral("Bloqué par quoi ? La raison est obligatoire."));
    const auto session = sessionDuPipe(agent);
    if (!session)
        return echecDuPipe(agent);
    const auto ecrit = m_app.poserStatut(session->id, StatutPipe::besoinDeVous, m_app.maintenant());
    if (!ecrit)
        return ReponsePorte::pasCable();
    if (!*ecrit)
        return statutNonEcrit(*session);

    m_app.poserRaison(session->id, nette);
    m_app.oublierStatutExact(session->id);
    m_app.addHistory(QStringLiteral("✕"), m_app.lf(QStringLiteral("Pipe — %@ est bloqué : %@"), {session->nom, nette}));
    return ReponsePorte::succes(session->nom + QStringLiteral(" est bloqué : ") + nette,
                                PorteJSON::objet({
                                    {QStringLiteral("agent"), PorteJSON::texte(session->nom)},
                                    {QStringLiteral("session"), PorteJSON::texte(session->id)},
                                    {QStringLiteral("statut"), PorteJSON::texte(QStringLiteral("besoin"))},
                                    {QStringLiteral("raison"), PorteJSON::texte(nette)},
                                }));
}
