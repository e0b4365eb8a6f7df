#include "app/door/DispatcheurPorte.h"

#include "app/door/EtatPorte.h"
#include "app/door/PipeCalcul.h"
#include "kit/texte/Pliage.h"
#include "kit/voice/ComptesRendusHarlune.h"
#include "shell/ChronoPerf.h"
#include "shell/Traduction.h"

#include <QUuid>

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

ReponsePorte statutNonEcrit(ApplicationPorte &app, const SessionPorte &session)
{
    return ReponsePorte::echec(app.lf(QStringLiteral("Le statut de %@ n'a pas pu être écrit."), {session.nom}));
}

bool estPlanAuto(const QString &plan)
{
    static const QStringList phrases{
        QStringLiteral("auto"),
        QStringLiteral("automatique"),
        QStringLiteral("en auto"),
        QStringLiteral("en automatique"),
        QStringLiteral("mode auto"),
        QStringLiteral("en mode auto"),
        QStringLiteral("plan auto"),
        QStringLiteral("layout auto"),
        QStringLiteral("auto layout"),
        QStringLiteral("organise auto"),
        QStringLiteral("automatic"),
        QStringLiteral("auto arrange"),
        QStringLiteral("arrange auto"),
        QStringLiteral("le meilleur plan"),
        QStringLiteral("le meilleur layout"),
        QStringLiteral("debrouille toi"),
    };
    return phrases.contains(plan);
}

} // namespace

std::optional<QString> DispatcheurPorte::cheminIllisible(const CommandeControle &commande)
{
    const auto [argument, chemin] = std::visit(
        Cas{
            [](const C::OuvrirAgent &v) { return std::pair{QStringLiteral("dossier"), v.dossier}; },
            [](const C::Script &v) { return std::pair{QStringLiteral("dossier"), v.dossier}; },
            [](const C::Capture &v) { return std::pair{QStringLiteral("chemin"), v.chemin}; },
            [](const C::CaptureWeb &v) { return std::pair{QStringLiteral("chemin"), v.chemin}; },
            [](const auto &) { return std::pair{QString(), QString()}; },
        },
        commande.cas);
    // Line ends and blanks around it are trimmed by the verb, as everywhere else.
    for (const QChar c : chemin.trimmed()) {
        if (c.category() == QChar::Other_Control)
            return Lf(QStringLiteral("Chemin refusé : « %@ » contient un caractère de contrôle (U+%@)."),
                      argument, QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper());
    }
    return std::nullopt;
}

void DispatcheurPorte::executer(const CommandeControle &commande, Repondre repondre)
{
    if (const auto refus = cheminIllisible(commande))
        return repondre(ReponsePorte::echec(*refus));
    // The GUI thread's part of an `etat`, its reply written out included: what every agent adds to it.
    const std::uint64_t t0 =
        std::holds_alternative<C::Etat>(commande.cas) && ChronoPerf::actif() ? ChronoPerf::maintenant() : 0;
    ApplicationPorte &app = m_app;
    // The awaited verbs answer through the callback; every other one answers at once.
    std::optional<ReponsePorte> reponse = std::visit(
        Cas{
            [&](const C::Focus &v) -> std::optional<ReponsePorte> { return pilote({I::Focus{v.cible}}); },
            [&](const C::Fermer &v) -> std::optional<ReponsePorte> {
                return app.fermerALaPorte(v.cible, false).value_or(ReponsePorte::pasCable());
            },
            [&](const C::FermerTout &v) -> std::optional<ReponsePorte> {
                return texteOuPasCable(app.fermerToutALaPorte(v.sauf, false));
            },
            [&](const C::AllerScene &v) -> std::optional<ReponsePorte> {
                return pilote({I::AllerScene{v.nom}});
            },
            [&](const C::Dicter &v) -> std::optional<ReponsePorte> {
                return pilote({I::Dicter{v.agent, v.texte, v.valider}});
            },
            [&](const C::OuvrirAgent &v) -> std::optional<ReponsePorte> {
                // A tool that is not there is a refusal, not a sentence that reads like success.
                if (const auto absent = app.outilIntrouvable(v.cli, v.hote))
                    return ReponsePorte::echec(*absent);
                // On a host the tool is looked for there first: the answer waits for that, to
                // name the agent or say why it did not start.
                if (!v.hote.trimmed().isEmpty()) {
                    app.ouvrirAgentSurHote(v.cli, v.hote.trimmed(), v.dossier.trimmed(), repondre);
                    return std::nullopt;
                }
                return pilote({I::OuvrirAgent{v.cli, v.dossier, v.hote}});
            },
            [&](const C::OuvrirWeb &v) -> std::optional<ReponsePorte> {
                return pilote({I::OuvrirWeb{v.cible, v.externe}});
            },
            [&](const C::Lire &v) -> std::optional<ReponsePorte> {
                return pilote({I::Lire{v.agent, false}});
            },
            [&](const C::Resumer &v) -> std::optional<ReponsePorte> { return pilote({I::Resumer{v.agent}}); },
            [&](const C::Retiens &v) -> std::optional<ReponsePorte> {
                retiensPorte(v.texte, v.portee, repondre);
                return std::nullopt;
            },
            [&](const C::Rappelle &v) -> std::optional<ReponsePorte> {
                rappellePorte(v.requete, v.limite, repondre);
                return std::nullopt;
            },
            [&](const C::Commande &v) -> std::optional<ReponsePorte> { return this->commande(v.texte); },
            [&](const C::PondreAgent &v) -> std::optional<ReponsePorte> { return app.pondreAgentPorte(v); },
            [&](const C::Souffler &v) -> std::optional<ReponsePorte> {
                return app.soufflerPorte(v.agent, v.texte);
            },
            [&](const C::LireTerminal &v) -> std::optional<ReponsePorte> {
                return app.lireTerminalPorte(v.agent, v.depuisPrompt);
            },
            [&](const C::Shell &v) -> std::optional<ReponsePorte> {
                return app.shellPorte(v.commande, v.cible);
            },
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
            [&](const C::NommerZone &v) -> std::optional<ReponsePorte> {
                return app.nommerZonePorte(v.nom, v.cible);
            },
            [&](const C::RelancerAgent &v) -> std::optional<ReponsePorte> {
                app.relancerAgentPorte(v.agent, repondre);
                return std::nullopt;
            },
            [&](const C::Script &v) -> std::optional<ReponsePorte> {
                return app.scriptPorte(v.genre, v.dossier);
            },
            [&](const C::OuvrirChat &v) -> std::optional<ReponsePorte> {
                return app.ouvrirChatPorte(v.hote, v.texte);
            },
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
            [&](const C::Ranger &v) -> std::optional<ReponsePorte> { return rangerPorte(v.plan, v.vedette); },
            [&](const C::Nommage &v) -> std::optional<ReponsePorte> { return app.nommagePorte(v.noms); },
            [&](const C::Inconnue &v) -> std::optional<ReponsePorte> {
                return ReponsePorte::echec(app.lf(QStringLiteral("Verbe inconnu : %@"), {v.verbe}));
            },
            [&](const C::Etat &) -> std::optional<ReponsePorte> { return etat(); },
            [&](const C::Taches &) -> std::optional<ReponsePorte> { return app.tachesPorte(); },
        },
        commande.cas);
    if (reponse)
        repondre(std::move(*reponse));
    if (t0)
        ChronoPerf::ecrire(QStringLiteral("porte.etat"), double(ChronoPerf::maintenant() - t0) / 1e6);
}

ReponsePorte DispatcheurPorte::pilote(const IntentionHarlune &intention)
{
    return texteOuPasCable(m_app.piloter(intention));
}

ReponsePorte DispatcheurPorte::etat()
{
    // The world and the sessions taken once: the pilot's sentence and the data tell the same board.
    const auto plateau = m_app.plateau();
    if (!plateau)
        return ReponsePorte::pasCable();
    // The pilot's report of the board is this very sentence; it is worded here while the
    // pilot is not wired.
    const auto pilote = m_app.piloterEtat(plateau->monde);
    const QString parle = pilote ? *pilote : ComptesRendusHarlune::etat(plateau->monde);
    return ReponsePorte::succes(parle, EtatPorte::donnees(plateau->monde, plateau->sessions,
                                                          m_app.dossierDeSceneCourante(), m_app.themeNomme()));
}

ReponsePorte DispatcheurPorte::commande(const QString &texte)
{
    const QString demande = texte.trimmed();
    if (demande.isEmpty())
        return ReponsePorte::echec(m_app.lf(QStringLiteral("Rien à faire."), {}));
    if (!m_app.soumettre(demande))
        return ReponsePorte::pasCable();
    // A request that cannot run says so rather than that it started.
    if (const auto refus = m_app.refusDeLaDemande())
        return ReponsePorte::echec(*refus);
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
        return ReponsePorte::echec(L(QStringLiteral(
            "Je ne sais pas qui parle : nommez l'agent (--agent), ou appelez la porte depuis son terminal.")));
    return ReponsePorte::echec(Lf(QStringLiteral("Aucun agent ouvert ne répond au nom « %@ »."), nom));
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
        return statutNonEcrit(m_app, *session);

    m_app.oublierStatutExact(session->id);
    // An earlier "bloque" left its reason: the agent is no longer blocked.
    m_app.poserRaison(session->id, QString());
    const QString nette = PipeCalcul::raisonNette(note);
    m_app.addHistory(QStringLiteral("✓"),
                     nette.isEmpty()
                         ? m_app.lf(QStringLiteral("Pipe — %@ a fini"), {session->nom})
                         : m_app.lf(QStringLiteral("Pipe — %@ a fini : %@"), {session->nom, nette}));
    const QString parle = nette.isEmpty() ? m_app.lf(QStringLiteral("%@ a fini."), {session->nom})
                                          : m_app.lf(QStringLiteral("%@ a fini : %@"), {session->nom, nette});
    return ReponsePorte::succes(parle,
                                PorteJSON::objet({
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
        return ReponsePorte::echec(m_app.lf(QStringLiteral("Bloqué par quoi ? La raison est obligatoire."), {}));
    const auto session = sessionDuPipe(agent);
    if (!session)
        return echecDuPipe(agent);
    const auto ecrit = m_app.poserStatut(session->id, StatutPipe::besoinDeVous, m_app.maintenant());
    if (!ecrit)
        return ReponsePorte::pasCable();
    if (!*ecrit)
        return statutNonEcrit(m_app, *session);

    m_app.poserRaison(session->id, nette);
    m_app.oublierStatutExact(session->id);
    m_app.addHistory(QStringLiteral("✕"),
                     m_app.lf(QStringLiteral("Pipe — %@ est bloqué : %@"), {session->nom, nette}));
    return ReponsePorte::succes(m_app.lf(QStringLiteral("%@ est bloqué : %@"), {session->nom, nette}),
                                PorteJSON::objet({
                                    {QStringLiteral("agent"), PorteJSON::texte(session->nom)},
                                    {QStringLiteral("session"), PorteJSON::texte(session->id)},
                                    {QStringLiteral("statut"), PorteJSON::texte(QStringLiteral("besoin"))},
                                    {QStringLiteral("raison"), PorteJSON::texte(nette)},
                                }));
}

std::optional<PlanPorte> DispatcheurPorte::planDeCommande(const QString &plan)
{
    QString mots = plan.trimmed().toLower();
    mots.replace(u'_', u' ');
    mots.replace(u'-', u' ');
    mots = Pliage::plier(mots);
    if (mots.isEmpty())
        return std::nullopt;
    static const QList<std::pair<QStringList, PlanPorte>> table{
        {{"grille", "grid", "quadrants"}, PlanPorte::grille},
        {{"colonnes", "columns", "rows", "rangees"}, PlanPorte::colonnes},
        {{"scene", "stage"}, PlanPorte::scene},
        {{"apercu agents", "preview agents", "main sidebar", "apercu", "preview", "rail"},
         PlanPorte::previewAgents},
    };
    for (const auto &[noms, p] : table) {
        if (noms.contains(mots))
            return p;
    }
    return m_app.planNomme(plan);
}

ReponsePorte DispatcheurPorte::rangerPorte(const QString &planDemande, const QString &vedetteDemandee)
{
    if (!m_app.fenetresCablees())
        return ReponsePorte::pasCable();
    const QString plan = planDemande.trimmed();
    const QString nomVedette = vedetteDemandee.trimmed();

    std::optional<FenetrePorte> vedette;
    if (!nomVedette.isEmpty()) {
        vedette = m_app.fenetreNommee(nomVedette, QStringLiteral("porte-ranger"));
        if (!vedette)
            return ReponsePorte::echec(
                m_app.lf(QStringLiteral("Aucune fenêtre ne répond au nom « %@ »."), {nomVedette}));
        if (m_app.fenetreMasquee(vedette->id))
            return ReponsePorte::echec(m_app.lf(QStringLiteral("%@ est dans une autre scène."), {vedette->libelle}));
    }
    auto planAuto = [this] {
        m_app.activerPlanAuto();
        return ReponsePorte::succes(m_app.lf(QStringLiteral("Rangement automatique."), {}));
    };
    if (!vedette && plan.isEmpty())
        return planAuto();
    if (estPlanAuto(Pliage::rognerEspacesTabs(plan.toLower()))) {
        if (vedette)
            return ReponsePorte::echec(m_app.lf(QStringLiteral("Le plan auto ne prend pas de vedette : nommez un "
                                                               "plan (apercu_agents, scene) ou retirez la vedette."),
                                                {}));
        return planAuto();
    }
    const std::optional<PlanPorte> choisi =
        plan.isEmpty() ? std::optional(PlanPorte::previewAgents) : planDeCommande(plan);
    if (!choisi)
        return ReponsePorte::echec(m_app.lf(
            QStringLiteral("Plan inconnu : « %@ ». Les plans sont grille, colonnes, scene, apercu_agents, auto."),
            {plan}));

    m_app.appliquerPlan(*choisi, vedette ? std::optional(vedette->id) : std::nullopt);
    const QString libelle = m_app.libellePlan(*choisi);
    if (vedette) {
        m_app.showToast(libelle + QStringLiteral(" — ") + vedette->libelle);
        return ReponsePorte::succes(
            m_app.lf(QStringLiteral("%@ : %@ prend la grande place."), {libelle, vedette->libelle}));
    }
    m_app.showToast(libelle);
    return ReponsePorte::succes(m_app.lf(QStringLiteral("Rangé — %@."), {libelle.toLower()}));
}

namespace {

ReponsePorte memoireAbsente(ApplicationPorte &app)
{
    return ReponsePorte::echec(app.lf(QStringLiteral("La mémoire n'est pas disponible."), {}));
}

} // namespace

void DispatcheurPorte::retiensPorte(const QString &texteDemande, const QString &porteeDemandee, Repondre repondre)
{
    const QString texte = texteDemande.trimmed();
    if (texte.isEmpty())
        return repondre(ReponsePorte::echec(m_app.lf(QStringLiteral("Rien à retenir."), {})));
    if (!m_app.memoireCablee())
        return repondre(ReponsePorte::pasCable());
    MemoirePorte *memoire = m_app.memoire();
    if (!memoire)
        return repondre(memoireAbsente(m_app));

    const bool global = porteeDemandee.toLower() == u"global";
    const QString portee = global ? QStringLiteral("global") : QStringLiteral("canvas");
    const MemoirePorte::Scene scene = global ? MemoirePorte::Scene{} : m_app.sceneActive();
    const QString dossier = m_app.dossierDeSceneCourante();
    const QDateTime maintenant = m_app.maintenant();
    // Worded here: the answer is made off the GUI thread.
    const QString nonEcrite = m_app.lf(QStringLiteral("La fiche n'a pas pu être écrite."), {});
    const QString retenu = m_app.lf(QStringLiteral("Retenu."), {});

    memoire->horsFil(
        [=](MemoirePorte &m) {
            std::optional<QString> fiche;
            if (!dossier.isEmpty())
                fiche = m.ecrireFiche(texte, portee, scene, dossier, maintenant);
            const QString id =
                fiche ? *fiche
                      : QStringLiteral("porte-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();

            MemoirePorte::Entree entree{.source = QStringLiteral("note"),
                                        .sourceId = id,
                                        .artefact = texte,
                                        .reformulations = QString(),
                                        .brut = texte,
                                        .metadata = {{QStringLiteral("portee"), portee},
                                                     {QStringLiteral("scene"), scene.id},
                                                     {QStringLiteral("scene_libelle"), scene.libelle}}};
            if (fiche)
                entree.metadata.insert(QStringLiteral("fiche"), *fiche);
            if (!m.upsert(entree))
                return ReponsePorte::echec(nonEcrite);
            return ReponsePorte::succes(retenu,
                                        PorteJSON::objet({{QStringLiteral("id"), PorteJSON::texte(id)},
                                                          {QStringLiteral("portee"), PorteJSON::texte(portee)}}));
        },
        std::move(repondre));
}

void DispatcheurPorte::rappellePorte(const QString &requete, qint64 limite, Repondre repondre)
{
    if (!m_app.memoireCablee())
        return repondre(ReponsePorte::pasCable());
    MemoirePorte *memoire = m_app.memoire();
    if (!memoire)
        return repondre(memoireAbsente(m_app));
    const qint64 k = std::max<qint64>(limite, 1);
    const QDateTime maintenant = m_app.maintenant();
    const MemoirePorte::Scene scene = m_app.sceneActive();
    const QString rien = m_app.lf(QStringLiteral("Rien en mémoire pour ça."), {});

    memoire->horsFil(
        [=](MemoirePorte &m) {
            const QList<MemoirePorte::Hit> hits =
                m.search(requete, k, maintenant, scene).value_or(QList<MemoirePorte::Hit>());
            PorteJSON::Tableau donnees;
            QStringList premiers;
            for (const MemoirePorte::Hit &hit : hits) {
                donnees.push_back(PorteJSON::objet({{QStringLiteral("source"), PorteJSON::texte(hit.source)},
                                                    {QStringLiteral("id"), PorteJSON::texte(hit.sourceId)},
                                                    {QStringLiteral("artefact"), PorteJSON::texte(hit.artefact)},
                                                    {QStringLiteral("score"), PorteJSON::reel(hit.score)}}));
                if (premiers.size() < 3)
                    premiers << hit.artefact;
            }
            const QString parle = premiers.isEmpty() ? rien
                                                     : premiers.join(QStringLiteral(" ; "));
            return ReponsePorte::succes(parle, PorteJSON::tableau(std::move(donnees)));
        },
        std::move(repondre));
}
