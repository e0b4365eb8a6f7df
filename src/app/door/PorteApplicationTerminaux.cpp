// The door's verbs on the agent terminals: whisper, broadcast, read, keys, shell and
// scripts, relaunch, and the waits.
#include "app/door/PorteApplication.h"

#include "app/door/DiffusionCalcul.h"
#include "app/door/PipeCalcul.h"
#include "app/door/ScriptCalcul.h"
#include "headless/StatutsExacts.h"
#include "kit/agents/SaisieTerminal.h"
#include "kit/agents/ToucheNommee.h"
#include "kit/ssh/CommandeSSH.h"
#include "kit/texte/Graphemes.h"
#include "kit/voice/TamponVoix.h"
#include "scenes/LayoutStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/ActiviteTerminal.h"
#include "terminals/EnvTerminal.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/SessionsLocales.h"
#include "terminals/ShellNu.h"
#include "terminals/SurfaceTerminal.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QThreadPool>
#include <QUuid>

#include <algorithm>

namespace {

using NaturesLivraison::Collage;

// Messages and commands are typed as they are and sent with Return; never as a path.
const NatureLivraison parCollage = Collage{.avecRetour = true};

ReponsePorte agentIntrouvable(const QString &nom)
{
    return ReponsePorte::echec(Lf(QStringLiteral("Aucun agent ouvert ne répond au nom « %@ »."), nom));
}

ReponsePorte sessionTerminee(const SessionTerminal &s)
{
    return ReponsePorte::echec(Lf(QStringLiteral("La session %@ est terminée."), s.nom));
}

PorteJSON listeTextes(const QStringList &textes)
{
    PorteJSON::Tableau t;
    for (const QString &x : textes)
        t.push_back(PorteJSON::texte(x));
    return PorteJSON::tableau(std::move(t));
}

double secondesDepuis(const QDateTime &debut, const QDateTime &maintenant)
{
    return std::max<double>(0, double(debut.msecsTo(maintenant)) / 1000.0);
}

// How long tmux may take to end a session before the relaunch goes on without it.
constexpr int delaiTmuxMs = 10000;

} // namespace

// ---------------------------------------------------------------- whisper, broadcast, read

ReponsePorte PorteApplication::soufflerPorte(const QString &agent, const QString &texteDemande)
{
    const QString texte = SaisieTerminal::nettoyer(texteDemande);
    if (texte.isEmpty())
        return ReponsePorte::echec(L(QStringLiteral("Rien à souffler.")));
    const QString nom = agent.trimmed();
    if (nom.isEmpty())
        return ReponsePorte::echec(L(QStringLiteral("À qui souffler ? Nommez l'agent.")));
    const auto session = m_etat.terminaux().terminalNomme(nom);
    if (!session)
        return agentIntrouvable(nom);
    if (!CycleTerminal::estVivant(session->vie))
        return sessionTerminee(*session);

    const ResultatEnvoi r =
        m_etat.posteTerminaux().livrerAuTerminal(session->sessionId, texte, parCollage, false, maintenant());
    if (const auto *refus = std::get_if<ResultatsEnvoi::Refuse>(&r))
        return ReponsePorte::echec(
            Lf(QStringLiteral("Rien n'est parti chez %@ — %@."), session->nom, refus->raison));
    const bool livre = std::holds_alternative<ResultatsEnvoi::Livre>(r);
    const QString parle =
        livre ? Lf(QStringLiteral("Soufflé à %@."), session->nom)
              : Lf(QStringLiteral("%@ n'est pas encore prêt — je lui donne dès qu'il l'est."), session->nom);
    return ReponsePorte::succes(
        parle,
        PorteJSON::objet({{QStringLiteral("agent"), PorteJSON::texte(session->nom)},
                          {QStringLiteral("etat"),
                           PorteJSON::texte(livre ? QStringLiteral("livre") : QStringLiteral("en_file"))}}));
}

ReponsePorte PorteApplication::diffuserPorte(const QString &texteDemande, bool sceneSeulement)
{
    const QString texte = SaisieTerminal::nettoyer(texteDemande);
    if (texte.isEmpty())
        return ReponsePorte::echec(L(QStringLiteral("Rien à diffuser.")));
    QList<DiffusionCalcul::Entree> entrees;
    for (const SessionTerminal &s : m_etat.terminaux().sessions())
        entrees.append({s.sessionId, s.nom, CycleTerminal::estVivant(s.vie)});
    const auto concernes = DiffusionCalcul::concernes(entrees, m_etat.fenetres().masquees(), sceneSeulement);
    if (concernes.isEmpty())
        return ReponsePorte::echec(
            sceneSeulement ? L(QStringLiteral("Aucun agent ouvert sur la scène visible à qui diffuser."))
                           : L(QStringLiteral("Aucun agent ouvert à qui diffuser.")));

    QStringList livres, enFile, manques;
    for (const auto &e : concernes)
        if (!e.vivant)
            manques.append(e.nom);
    for (const auto &e : concernes) {
        if (!e.vivant)
            continue;
        const ResultatEnvoi r =
            m_etat.posteTerminaux().livrerAuTerminal(e.id, texte, parCollage, false, maintenant());
        if (std::holds_alternative<ResultatsEnvoi::Livre>(r))
            livres.append(e.nom);
        else if (std::holds_alternative<ResultatsEnvoi::EnFile>(r))
            enFile.append(e.nom);
        else
            manques.append(e.nom);
    }
    const QString virgule = QStringLiteral(", ");
    if (livres.isEmpty() && enFile.isEmpty())
        return ReponsePorte::echec(Lf(QStringLiteral("Rien n'est parti : %@."), manques.join(virgule)));

    m_etat.addHistory(QStringLiteral("✓"),
                      Lf(QStringLiteral("Porte — diffusé à %lld agent(s)"), qint64(livres.size())));
    QString parle = livres.isEmpty() ? Lf(QStringLiteral("Diffusé à %lld agent(s)."), qint64(livres.size()))
                                     : Lf(QStringLiteral("Diffusé à %lld agent(s) : %@."),
                                          qint64(livres.size()), livres.join(virgule));
    if (!enFile.isEmpty())
        parle += u' ' + Lf(QStringLiteral("En attente de démarrage : %@."), enFile.join(virgule));
    if (!manques.isEmpty())
        parle += u' ' + Lf(QStringLiteral("Manqué : %@."), manques.join(virgule));
    return ReponsePorte::succes(parle, PorteJSON::objet({{QStringLiteral("livres"), listeTextes(livres)},
                                                         {QStringLiteral("en_file"), listeTextes(enFile)},
                                                         {QStringLiteral("manques"), listeTextes(manques)}}));
}

ReponsePorte PorteApplication::lireTerminalPorte(const QString &agent, bool depuisPrompt)
{
    const QString nom = agent.trimmed();
    if (nom.isEmpty())
        return ReponsePorte::echec(L(QStringLiteral("Quel agent lire ? Nommez-le.")));
    const auto session = m_etat.terminaux().terminalNomme(nom);
    if (!session)
        return agentIntrouvable(nom);
    const auto surface = m_etat.terminaux().surface(session->sessionId);
    if (!surface)
        return ReponsePorte::echec(Lf(QStringLiteral("Je n'ai pas d'écran pour %@."), session->nom));
    m_etat.terminaux().setDernierRegarde(session->sessionId);
    const QString texte = TamponVoix::aLire(surface->tampon(), 40, 4000);
    const QString parle =
        texte.isEmpty() ? Lf(QStringLiteral("L'écran de %@ est vide."), session->nom) : texte;
    return ReponsePorte::succes(
        parle, PorteJSON::objet({{QStringLiteral("agent"), PorteJSON::texte(session->nom)},
                                 {QStringLiteral("texte"), PorteJSON::texte(texte)},
                                 {QStringLiteral("depuis_prompt_demande"), PorteJSON::booleen(depuisPrompt)},
                                 {QStringLiteral("depuis_prompt_supporte"), PorteJSON::booleen(false)}}));
}

// ---------------------------------------------------------------- shell and scripts

ReponsePorte PorteApplication::shellPorte(const QString &commandeDemandee, const QString &cibleDemandee)
{
    const QString commande = SaisieTerminal::nettoyer(commandeDemandee);
    if (commande.isEmpty())
        return ReponsePorte::echec(L(QStringLiteral("Aucune commande à lancer.")));
    const QString cible = cibleDemandee.trimmed();
    if (!cible.isEmpty()) {
        const auto session = m_etat.terminaux().terminalNomme(cible);
        if (!session)
            return ReponsePorte::echec(Lf(QStringLiteral("Aucun terminal ne répond au nom « %@ »."), cible));
        const ResultatEnvoi r = m_etat.posteTerminaux().livrerAuTerminal(session->sessionId, commande,
                                                                         parCollage, false, maintenant());
        if (std::holds_alternative<ResultatsEnvoi::Refuse>(r))
            return ReponsePorte::echec(
                Lf(QStringLiteral("La commande n'est pas partie chez %@."), session->nom));
        return ReponsePorte::succes(
            Lf(QStringLiteral("Lancé chez %@."), session->nom),
            PorteJSON::objet({{QStringLiteral("node"), PorteJSON::texte(session->nom)}}));
    }

    const QString dossier =
        m_etat.geo().dossierDeSceneCourante().value_or(m_etat.terminaux().dernierDossier());
    const QMap<QString, QString> env = EnvTerminal::environnementProcessus();
    const ConfigTerminal config{.binaire = ShellNu::chemin(env),
                                .arguments = {QStringLiteral("-lc"), commande},
                                .cwd = dossier,
                                .env = EnvTerminal::curer(env, QDir::homePath(), dossier)};
    const auto id = m_etat.posteTerminaux().ouvrirTerminal(
        ShellNu::cli(), {.config = config, .forcerLocal = true, .reason = QStringLiteral("porte-shell")});
    const auto session = id ? m_etat.terminaux().session(*id) : std::nullopt;
    if (!session)
        return ReponsePorte::echec(L(QStringLiteral("Le terminal dédié n'a pas pu s'ouvrir.")));
    m_etat.addHistory(QStringLiteral("✓"),
                      Lf(QStringLiteral("Porte — shell : %@"), Graphemes::debut(commande, 70)));
    return ReponsePorte::succes(
        Lf(QStringLiteral("Commande lancée dans un terminal dédié (%@)."), session->nom),
        PorteJSON::objet({{QStringLiteral("node"), PorteJSON::texte(session->nom)},
                          {QStringLiteral("commande"), PorteJSON::texte(commande)}}));
}

ReponsePorte PorteApplication::scriptPorte(const QString &genreDemande, const QString &dossierDemande)
{
    const QString genre = ScriptCalcul::genreNet(genreDemande);
    if (genre.isEmpty())
        return ReponsePorte::echec(
            Lf(QStringLiteral("Genre inconnu « %@ » : c'est test ou install."), genreDemande));
    QString dossier = dossierDemande.trimmed();
    if (!dossier.isEmpty()) {
        if (dossier == u"~" || dossier.startsWith(QStringLiteral("~/")))
            dossier = QDir::homePath() + dossier.mid(1);
        dossier = QDir::cleanPath(QDir::current().absoluteFilePath(dossier));
    } else {
        dossier = m_etat.geo().dossierDeSceneCourante().value_or(m_etat.terminaux().dernierDossier());
    }
    if (!QFileInfo(dossier).isDir())
        return ReponsePorte::echec(Lf(QStringLiteral("Le dossier %@ n'existe pas."), dossier));
    const QStringList noms =
        QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QString commande = ScriptCalcul::commande(genre, QSet<QString>(noms.begin(), noms.end()));
    if (commande.isEmpty())
        return ReponsePorte::echec(Lf(
            QStringLiteral(
                "Je ne sais pas faire « %@ » dans %@ : aucun manifeste connu (Package.swift, package.json, "
                "Makefile)."),
            genre, QFileInfo(dossier).fileName()));
    return shellPorte(QStringLiteral("cd ") + CommandeSSH::guillemeter(dossier) + QStringLiteral(" && ") +
                          commande,
                      QString());
}

// ---------------------------------------------------------------- named keys

ReponsePorte PorteApplication::envoyerTouchesPorte(const QString &agent, const QString &touchesDemandees)
{
    const QString nom = agent.trimmed();
    if (nom.isEmpty())
        return ReponsePorte::echec(L(QStringLiteral("À qui envoyer ces touches ? Nommez l'agent.")));
    const auto session = m_etat.terminaux().terminalNomme(nom);
    if (!session)
        return agentIntrouvable(nom);
    if (!CycleTerminal::estVivant(session->vie))
        return sessionTerminee(*session);
    const auto surface = m_etat.terminaux().surface(session->sessionId);
    if (!surface)
        return ReponsePorte::echec(Lf(QStringLiteral("Je n'ai pas d'écran pour %@."), session->nom));
    const auto sequence = ToucheNommee::sequence(touchesDemandees);
    if (!sequence)
        return ReponsePorte::echec(
            sequence.error().mot.isEmpty()
                ? L(QStringLiteral("Aucune touche à envoyer."))
                : Lf(QStringLiteral(
                         "Touche inconnue : « %@ ». Connues : %@, ou un caractère simple (1, y, n…)."),
                     sequence.error().mot, ToucheNommee::noms().join(QStringLiteral(", "))));

    surface->ecrire(*sequence);
    const QString touches = touchesDemandees.trimmed();
    m_etat.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("⌨ %@ · %@"), session->nom, touches));
    m_etat.fenetres().setFocusId(session->sessionId);
    m_etat.terminaux().setDernierRegarde(session->sessionId);
    m_etat.choreograph(QStringLiteral("porte-touches"), true, false);
    return ReponsePorte::succes(
        Lf(QStringLiteral("Touches envoyées à %@ : %@."), session->nom, touches),
        PorteJSON::objet({{QStringLiteral("agent"), PorteJSON::texte(session->nom)},
                          {QStringLiteral("touches"), PorteJSON::texte(touches)},
                          {QStringLiteral("octets"), PorteJSON::entier(sequence->toUcs4().size())}}));
}

// ---------------------------------------------------------------- relaunch

std::optional<SessionTerminal> PorteApplication::sessionARelancer(const QString &agent)
{
    const TerminauxStore &store = m_etat.terminaux();
    QList<std::pair<QString, QString>> candidats;
    for (const SessionTerminal &s : store.sessions())
        candidats.append({s.sessionId, s.nom});
    if (const auto id = PipeCalcul::session(agent, candidats))
        return store.session(*id);
    return store.terminalNomme(agent);
}

void PorteApplication::jouerTmux(const QString &binaire, const QStringList &arguments,
                                 std::function<void(bool)> fini)
{
    QThreadPool::globalInstance()->start([binaire, arguments, fini = std::move(fini)]() mutable {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(binaire, arguments);
        bool ok = p.waitForStarted(delaiTmuxMs);
        if (ok && !p.waitForFinished(delaiTmuxMs)) {
            p.kill();
            p.waitForFinished(1000);
            ok = false;
        }
        ok = ok && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [ok, fini = std::move(fini)] { fini(ok); }, Qt::QueuedConnection);
    });
}

void PorteApplication::relancerAgentPorte(const QString &agent, Repondre repondre)
{
    const QString nom = agent.trimmed();
    if (nom.isEmpty())
        return repondre(
            ReponsePorte::echec(L(QStringLiteral("Quel agent relancer ? Nommez-le (--agent) — on ne relance "
                                                 "pas au hasard la fenêtre au regard."))));
    const auto session = sessionARelancer(nom);
    if (!session)
        return repondre(agentIntrouvable(nom));
    if (session->hote)
        return repondre(ReponsePorte::echec(
            Lf(QStringLiteral("%@ tourne sur %@ : la relance d'un agent distant n'est pas câblée."),
               session->nom, session->hote->nom)));
    // Nothing is killed unless the tool can be started again here.
    if (!session->cli.binaire())
        return repondre(ReponsePorte::echec(
            Lf(QStringLiteral("%@ n'est pas installé sur cette machine."), session->cli.titre)));

    const auto tmux =
        session->tmux ? SessionsLocales::cheminTmux(EnvTerminal::environnementProcessus()) : std::nullopt;
    QPointer<AppState> etat(&m_etat);
    auto suite = [this, etat, ancien = *session, repondre](bool tmuxTue) {
        if (!etat)
            return repondre(ReponsePorte::echec(L(QStringLiteral("Le cockpit s'est arrêté."))));
        PosteTerminaux &poste = m_etat.posteTerminaux();
        poste.fermerTerminal(ancien.sessionId, false);
        // The catalogue's entry: the session's own carries the flags armed at its opening.
        const auto id = poste.ouvrirTerminal(
            AgentCLI::parId(ancien.cli.id).value_or(ancien.cli),
            {.dossier = ancien.cwd, .forcerLocal = false, .reason = QStringLiteral("porte-relancer")});
        const auto nouvelle = id ? m_etat.terminaux().session(*id) : std::nullopt;
        if (!nouvelle)
            return repondre(ReponsePorte::echec(
                Lf(QStringLiteral(
                       "%@ a été fermé, mais le terminal n'a pas pu être rouvert (%@ est-il installé ?)."),
                   ancien.nom, ancien.cli.titre)));
        m_etat.addHistory(QStringLiteral("•"),
                          Lf(QStringLiteral("Porte — %@ relancé (%@)"), ancien.nom, nouvelle->nom));
        repondre(ReponsePorte::succes(
            Lf(QStringLiteral("%@ relancé — c'est %@ maintenant."), ancien.nom, nouvelle->nom),
            PorteJSON::objet({{QStringLiteral("agent"), PorteJSON::texte(nouvelle->nom)},
                              {QStringLiteral("ancien"), PorteJSON::texte(ancien.nom)},
                              {QStringLiteral("session"), PorteJSON::texte(nouvelle->sessionId)},
                              {QStringLiteral("cli"), PorteJSON::texte(ancien.cli.id)},
                              {QStringLiteral("dossier"), PorteJSON::texte(ancien.cwd)},
                              {QStringLiteral("tmux_tue"), PorteJSON::booleen(tmuxTue)}})));
    };
    if (!tmux)
        return suite(false);
    // "=" names this session exactly; a bare name would also match a longer one by prefix.
    jouerTmux(*tmux,
              {QStringLiteral("kill-session"), QStringLiteral("-t"), QStringLiteral("=") + *session->tmux},
              std::move(suite));
}

// ---------------------------------------------------------------- waits

ObservationAttente PorteApplication::observer(const QString &id, ConditionAttente condition,
                                              const QDateTime &maintenant, QHash<QString, QString> &tampons)
{
    ObservationAttente o;
    const auto session = m_etat.terminaux().session(id);
    if (!session)
        return o;
    const auto surface = m_etat.terminaux().surface(id);
    if (!surface) {
        // A terminal gets its screen when its child is launched, a moment after it opens:
        // until then it is starting (busy), not dead.
        o.vivante = std::holds_alternative<EtatsTerminal::Demarrage>(session->vie);
        return o;
    }
    auto it = tampons.find(id);
    if (it == tampons.end())
        it = tampons.insert(id, surface->tampon());
    o.besoinDeVous = ActiviteTerminal::demandeUneReponse(*it, session->cli.id, AttenteTuning::lignesQuestion);
    o.vivante = CycleTerminal::estVivant(session->vie);
    if (session->derniereActivite)
        o.calmeDepuis = secondesDepuis(*session->derniereActivite, maintenant);
    o.statutExact = m_etat.statutsExacts().statut(m_etat.dossierEtat(), id, maintenant);
    o.ecran = m_etat.terminaux().lectureEcran(id);
    if (condition == ConditionAttente::motif)
        o.tampon = *it;
    return o;
}

ReponsePorte PorteApplication::reponseAttente(const ResultatAttente &r, const QString &nom)
{
    QString parle;
    switch (r.raison) {
    case RaisonAttente::idle:
        parle = Lf(QStringLiteral("%@ s'est calmé."), nom);
        break;
    case RaisonAttente::besoin:
        parle = Lf(QStringLiteral("%@ attend une réponse."), nom);
        break;
    case RaisonAttente::fini:
        parle = Lf(QStringLiteral("%@ a déclaré avoir fini."), nom);
        break;
    case RaisonAttente::mort:
        parle = Lf(QStringLiteral("%@ n'est plus là."), nom);
        break;
    case RaisonAttente::motif:
        parle = Lf(QStringLiteral("Le motif est apparu chez %@."), nom);
        break;
    case RaisonAttente::timeout:
        parle = Lf(QStringLiteral("Rien de neuf chez %@ — %@"), nom, AttenteJuge::phraseEtat(r.etatFinal));
        break;
    }
    return ReponsePorte::succes(parle, r.data());
}

void PorteApplication::attendrePorte(const CommandeControle::Attendre &v, const QDateTime &maintenant,
                                     Repondre repondre)
{
    const QString nom = v.agent.trimmed();
    if (nom.isEmpty())
        return repondre(ReponsePorte::echec(L(QStringLiteral("Quel agent attendre ? Nommez-le."))));
    const auto session = m_etat.terminaux().terminalNomme(nom);
    if (!session)
        return repondre(agentIntrouvable(nom));
    const auto condition = ConditionsAttente::decoder(v.jusquA, v.motif);
    if (!condition)
        return repondre(
            ReponsePorte::echec(Lf(QStringLiteral("Condition d'attente inconnue : « %@ ». Connues : %@."),
                                   v.jusquA, ConditionsAttente::rawValues().join(QStringLiteral(", ")))));
    if (*condition != ConditionAttente::motif)
        return commencerAttente(v, *condition, nullptr, maintenant, std::move(repondre));
    // Compiling a pattern may cost as much as looking for it: that too leaves the GUI thread.
    m_juge.compiler(v.motif, [this, v, maintenant, repondre](std::expected<MotifCompile, MotifRefuse> motif) {
        if (!motif)
            return repondre(ReponsePorte::echec(motif.error().message));
        commencerAttente(v, ConditionAttente::motif, *motif, maintenant, repondre);
    });
}

void PorteApplication::commencerAttente(const CommandeControle::Attendre &v, ConditionAttente condition,
                                        const MotifCompile &motif, const QDateTime &maintenant,
                                        Repondre repondre)
{
    // Looked up again: the terminal may have closed while the pattern was compiled.
    const QString nom = v.agent.trimmed();
    const auto session = m_etat.terminaux().terminalNomme(nom);
    if (!session)
        return repondre(agentIntrouvable(nom));
    const double limite = AttenteTuning::courant().limite(v.timeoutS);

    const QString id = session->sessionId;
    const auto statutAuDebut = m_etat.statutsExacts().statut(m_etat.dossierEtat(), id, maintenant);
    QHash<QString, QString> tampons;
    ObservationAttente o = observer(id, condition, maintenant, tampons);
    o.statutAuDebut = statutAuDebut;
    RegistreAttentes::Attente attente{.id = QStringLiteral("attente.") +
                                            QUuid::createUuid().toString(QUuid::WithoutBraces),
                                      .session = id,
                                      .condition = condition,
                                      .motif = motif,
                                      .debutA = maintenant,
                                      .timeout = limite,
                                      .statutAuDebut = statutAuDebut,
                                      .reprendre = [repondre, nom = session->nom](const ResultatAttente &r) {
                                          repondre(reponseAttente(r, nom));
                                      }};
    // Parked first: a wait decided by this very look leaves the registry at once.
    m_attentes.ajouter(attente);
    juger(attente, std::move(o), maintenant);
}

void PorteApplication::juger(const RegistreAttentes::Attente &a, ObservationAttente o,
                             const QDateTime &maintenant)
{
    const AttenteTuning &tuning = AttenteTuning::courant();
    // The pattern is not looked for here: life, status and time are judged at once.
    const QString ecran = std::exchange(o.tampon, QString());
    const VerdictAttente verdict = AttenteJuge::verdict(a.condition, o, a.motif, tuning);
    const double ecoule = secondesDepuis(a.debutA, maintenant);
    ResultatAttente r{verdict.atteint, verdict.raison, ecoule, AttenteJuge::etatFinal(o, tuning)};
    if (!verdict.conclu) {
        if (ecoule < a.timeout) {
            if (a.condition == ConditionAttente::motif && a.motif && !ecran.isEmpty())
                m_juge.juger(a.id, a.motif, ecran, [this, id = a.id](JugeMotifs::Constat constat) {
                    if (constat == JugeMotifs::Constat::trouve)
                        motifVu(id);
                });
            return;
        }
        r.atteint = false;
        r.raison = RaisonAttente::timeout;
    }
    if (const auto retiree = m_attentes.retirer(a.id))
        retiree->reprendre(r);
}

void PorteApplication::motifVu(const QString &idAttente)
{
    const auto attente = m_attentes.retirer(idAttente);
    if (!attente)
        return; // ended meanwhile: time, death or closing came first
    const QDateTime maintenant = this->maintenant();
    QHash<QString, QString> tampons;
    const ObservationAttente o = observer(attente->session, ConditionAttente::idle, maintenant, tampons);
    attente->reprendre({true, RaisonAttente::motif, secondesDepuis(attente->debutA, maintenant),
                        AttenteJuge::etatFinal(o, AttenteTuning::courant())});
}

void PorteApplication::evaluerAttentes(const QDateTime &maintenant)
{
    if (m_attentes.vide())
        return;
    QHash<QString, QString> tampons;
    const QList<RegistreAttentes::Attente> copie = m_attentes.attentes();
    for (const RegistreAttentes::Attente &a : copie) {
        ObservationAttente o = observer(a.session, a.condition, maintenant, tampons);
        o.statutAuDebut = a.statutAuDebut;
        juger(a, std::move(o), maintenant);
    }
}

void PorteApplication::oublierAttentes(const QString &session)
{
    const QDateTime maintenant = this->maintenant();
    for (const RegistreAttentes::Attente &a : m_attentes.pour(session)) {
        if (const auto retiree = m_attentes.retirer(a.id))
            retiree->reprendre({a.condition == ConditionAttente::mort, RaisonAttente::mort,
                                secondesDepuis(a.debutA, maintenant), QStringLiteral("mort")});
    }
}
