#include "terminals/PosteTerminaux.h"

#include "brains/CLIRunner.h"
#include "canvas/Choregraphe.h"
#include "cards/Palette.h"
#include "headless/ArgumentsHooksStatut.h"
#include "hosts/HotesStore.h"
#include "intents/PreConfiance.h"
#include "kit/agents/NommageTerminal.h"
#include "kit/door/PorteControle.h"
#include "kit/flightlog/CarnetDeVol.h"
#include "kit/guide/GesteBrevet.h"
#include "kit/ssh/CommandeSSH.h"
#include "kit/ssh/DossierDistant.h"
#include "kit/ssh/HotesSSH.h"
#include "kit/ssh/PreConfianceDistante.h"
#include "scenes/LayoutStore.h"
#include "settings/FlagsCLI.h"
#include "settings/ModeRegles.h"
#include "settings/RosterNoms.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/Horloge.h"
#include "terminals/AdaptateurEmulateur.h"
#include "terminals/ChoixPolice.h"
#include "terminals/EcranTerminal.h"
#include "terminals/EnvTerminal.h"
#include "terminals/FocusTerminal.h"
#include "terminals/MachineTerminaux.h"
#include "terminals/RenduTUI.h"
#include "terminals/ServicesTerminaux.h"
#include "terminals/SessionsLocales.h"
#include "terminals/ShellNu.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUuid>

using namespace std::chrono_literals;

Q_LOGGING_CATEGORY(lcLancement, "wx.terminaux.lancement")

namespace {

// The tool starts once its folder's birth checkpoint has answered, or once the wait is over.
struct Naissance {
    bool repondue = false;
    std::function<void()> ensuite;
    std::unique_ptr<Echeance> delai;

    void repondre()
    {
        if (repondue)
            return;
        repondue = true;
        delai.reset();
        if (auto f = std::exchange(ensuite, {}))
            f();
    }
};

QMap<QString, QString> versCarte(const QProcessEnvironment &env)
{
    QMap<QString, QString> carte;
    for (const QString &cle : env.keys())
        carte.insert(cle, env.value(cle));
    return carte;
}

QProcessEnvironment versEnvironnement(const QMap<QString, QString> &carte)
{
    QProcessEnvironment env;
    for (auto it = carte.cbegin(); it != carte.cend(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

QString dernierComposant(const QString &dossier)
{
    return QFileInfo(QDir::cleanPath(dossier)).fileName();
}

} // namespace

// Everything a launch needs, captured when the terminal opens.
struct PosteTerminaux::Lancement {
    QString id;
    AgentCLI cli;
    std::optional<HoteSSH> hote;
    bool explicite = false; // the caller gave the whole configuration
    ConfigTerminal config;
    std::optional<QString> dossierDistant;
    QString cwd;
    std::shared_ptr<Naissance> naissance;
};

std::optional<QString> PosteTerminaux::ouvrirTerminal(const AgentCLI &cliCatalogue, const Ouverture &o)
{
    TerminauxStore &store = m_app.terminaux();
    HotesStore &hotes = m_app.hotes();
    const QString home = QDir::homePath();
    const AgentCLI cli = FlagsCLI::armer(cliCatalogue);

    if (o.dossier && !o.resterDansLaScene)
        crochets.allerAuDossier(*o.dossier);

    std::optional<HoteSSH> hote = o.hote;
    if (!hote && !o.dossier && !o.forcerLocal)
        hote = m_app.geo().hoteDeSceneCourante(hotes.hotes());
    std::optional<QString> dossierDistant;
    if (hote && o.dossierDistant && DossierDistant::expression(o.dossierDistant)) {
        dossierDistant = o.dossierDistant->trimmed();
    } else if (hote) {
        const SceneWorkspace scene = m_app.geo().sceneCourante();
        if (scene.hote == hote->nom)
            dossierDistant = scene.dossier;
    }
    const QString cwd =
        o.dossier.value_or(m_app.geo().dossierDeSceneCourante().value_or(store.dernierDossier()));

    // A destination that ssh would read as one of its own options never reaches it.
    if (hote && !HotesSSH::destinationSure(hote->destination)) {
        m_app.showToast(HotesSSH::refusDestination(hote->destination));
        return std::nullopt;
    }

    // Named first: a session on a host keeps its call sign from the command that starts it.
    const QStringList existants = store.noms() + crochets.nomsCartesChat();
    const std::optional<QString> garde =
        o.indicatif ? NommageTerminal::valider(*o.indicatif, existants) : std::nullopt;
    const QString nom = garde ? *garde : NommageTerminal::nom(cli, existants, RosterNoms::effectif());

    std::optional<QString> tmuxDistant;
    std::optional<ConfigTerminal> distante;
    if (hote) {
        // A host may be this machine under the same account, its tmux server ours: a name
        // open anywhere in the cockpit would join that session rather than start one.
        QStringList pris = hotes.tmuxOuverts;
        for (const QString &cle : hotes.tmuxOuverts)
            if (const qsizetype deux = cle.indexOf(u':'); deux >= 0)
                pris.append(hote->nom + cle.mid(deux));
        tmuxDistant = o.tmuxImpose.value_or(CommandeSSH::nomTmux(cli, CommandeSSH::rangLibre(cli, hote->nom, pris)));
        const QString commande =
            o.installeur ? o.installeur->commandeInstallation(cli, *tmuxDistant)
                         : CarnetDeVol::commandeLancement(cli, *tmuxDistant, {}, dossierDistant, nom);
        distante =
            ConfigTerminal{.binaire = CommandeSSH::binaire,
                           .arguments = QStringList{QStringLiteral("-t")} + hote->options +
                                        QStringList{hote->destination, QStringLiteral("--"), commande},
                           .cwd = home,
                           .env = EnvTerminal::curer(EnvTerminal::environnementProcessus(), home, home)};
    }

    if (!o.config && !distante)
        if (const auto laisse =
                ModeRegles::appliquerAgents(cli.id, cwd, ModeRegles::actif() && ModeRegles::etenduACodex())) {
            m_app.addHistory(QStringLiteral("✕"), *laisse);
            m_app.showToast(*laisse);
        }

    const QMap<QString, QString> comptes = crochets.envComptes(cli.id);
    std::optional<ConfigTerminal> config = distante ? distante : o.config;
    if (!config) {
        if (const auto binaire = cli.binaire()) {
            QMap<QString, QString> env = EnvTerminal::curer(EnvTerminal::environnementProcessus(), home, cwd);
            for (auto it = comptes.cbegin(); it != comptes.cend(); ++it)
                env.insert(it.key(), it.value());
            env.remove(QStringLiteral("COLORTERM"));
            config = ConfigTerminal{
                .binaire = *binaire, .arguments = RenduTUI::arguments(cli), .cwd = cwd, .env = env};
        }
    }
    if (!config) {
        m_app.showToast(Lf(QStringLiteral("%@ n'est pas installé."), cli.titre));
        m_app.say(Lf(QStringLiteral("Je ne trouve pas le binaire %@ sur cette machine."), cli.titre));
        return std::nullopt;
    }

    // Local tmux: the name now, the command line once the environment is complete.
    std::optional<QString> tmuxLocal;
    std::optional<QString> cheminTmux;
    if (!hote && !o.config && comptes.isEmpty()) {
        cheminTmux = SessionsLocales::cheminTmux(config->env);
        tmuxLocal = o.tmuxImpose.value_or(
            Survivants::nomNeuf(cli, hotes.tmuxOuverts, m_registre.nomsPris(cheminTmux)));
        if (!((o.tmuxImpose || SessionsLocales::activees()) && cheminTmux))
            tmuxLocal.reset();
    }

    const QString id = store.nouvelIdSession();

    auto naissance = std::make_shared<Naissance>();
    const QStringList hooks =
        argumentsHooksStatut(m_app, cli, id, cwd, !o.tmuxImpose, tmuxDistant ? tmuxDistant : tmuxLocal,
                             [naissance] { naissance->repondre(); });
    if (!naissance->repondue)
        naissance->delai = m_app.horloge().apres(delaiNaissance, [faible = std::weak_ptr(naissance), id] {
            const auto n = faible.lock();
            if (!n || n->repondue)
                return;
            qCWarning(lcLancement).noquote()
                << QStringLiteral("Terminal %1 : la photo de naissance n'a pas répondu à temps, l'outil "
                                  "démarre sans l'attendre.")
                       .arg(id);
            n->repondre();
        });
    // ssh would join them behind the remote tmux command, which then fails: on a host they
    // only do their preparations.
    if (!hote)
        config->arguments += hooks;

    if (o.reprendreFil && cli.id == AgentCLI::claude().id) {
        config->arguments = crochets.reprendre(config->arguments, *o.reprendreFil);
        crochets.suivreTranscript(id, cwd, *o.reprendreFil);
    }

    if (!hote && !o.config && crochets.equiper) {
        QProcessEnvironment env = versEnvironnement(config->env);
        crochets.equiper(cli.id, id, cwd, config->arguments, env);
        config->env = versCarte(env);
    }

    if (tmuxLocal) {
        // The environment travels in an owner-only file the tmux wrapper reads and removes:
        // a running tmux server would otherwise give the pane its own, and the token must
        // never appear on a command line.
        const QString fichier =
            QDir(dossierLancements())
                .filePath(id + u'-' + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".env"));
        if (PorteControle::ecrireFichierPrive(fichier, SessionsLocales::fichierEnvironnement(config->env))) {
            QFile::setPermissions(dossierLancements(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            m_fichiersEnv.insert(id, fichier);
            const auto [binaire, arguments] = RenduTUI::sousTmux(config->binaire, config->arguments);
            config->arguments = SessionsLocales::argumentsAvecSortie(*cheminTmux, *tmuxLocal, binaire,
                                                                     arguments, fichier, nom);
            config->binaire = *cheminTmux;
            config->env = SessionsLocales::environnementClient(config->env);
        } else {
            tmuxLocal.reset();
        }
    }

    QList<double> rangsFenetres, rangsDocs, rangsTerminaux;
    for (const auto &f : m_app.fenetres().fenetres())
        rangsFenetres.push_back(f.rang);
    for (const auto &d : m_app.fenetres().docs())
        rangsDocs.push_back(d.rang);
    for (const SessionTerminal &s : store.sessions())
        rangsTerminaux.push_back(s.rang);

    SessionTerminal session;
    session.sessionId = id;
    session.cli = cli;
    session.nom = nom;
    session.cwd = cwd;
    session.rang = MachineTerminaux::prochainRang(rangsFenetres, rangsDocs, rangsTerminaux);
    session.titre = hote ? hote->nom : dernierComposant(cwd);
    session.resume =
        hote ? Lf(QStringLiteral("%@ démarre sur %@ (session %@)."), cli.titre, hote->nom, *tmuxDistant)
             : Lf(QStringLiteral("%@ démarre dans %@."), cli.titre, dernierComposant(cwd));
    session.sourceResume = SourceResume::deterministe;
    session.rebranchee = o.tmuxImpose.has_value();
    session.hote = hote;
    session.tmux = tmuxDistant ? tmuxDistant : tmuxLocal;

    if (session.tmux) {
        hotes.marquerTmux((hote ? hote->nom : QStringLiteral("local")) + u':' + *session.tmux);
        if (!hote)
            m_registre.noms.insert(*session.tmux);
        else
            crochets.noterTmuxDeScene(hote->nom, *session.tmux);
    }

    std::optional<FocusTerminal::DemandeAnterieure> datee;
    if (o.gesteDemande)
        datee.emplace(*o.gesteDemande);
    m_app.choregraphe().naitreDansLaGrille(
        id, o.reason,
        // A host's session is the scene's through noterTmuxDeScene: taken as a local one, the
        // scene would start it again on this machine when it comes back.
        [this, id, tmux = hote ? std::nullopt : session.tmux, rang = session.rang] {
            QHash<QString, double> rangs = m_app.fenetres().rangsDe(KindNoeud::terminal);
            rangs.insert(id, rang);
            m_app.fenetres().poser(KindNoeud::terminal, rangs);
            m_app.fenetres().setFocusId(id);
            crochets.attacherTerminalALaScene(id, tmux);
        },
        [this, session, cwd] {
            TerminauxStore &s = m_app.terminaux();
            if (!s.index(session.sessionId))
                s.setSessions(s.sessions() + QList<SessionTerminal>{session});
            s.setDernierDossier(cwd);
            s.setDernierRegarde(session.sessionId);
        });

    if (store.fabrique || o.config)
        monterSurfaceTerminal(id);

    m_app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Terminal ouvert : %@ · %@"), nom, cli.titre));

    auto lancement = std::make_shared<Lancement>(
        Lancement{id, cli, hote, o.config.has_value(), *config, dossierDistant, cwd, naissance});
    if (!o.config) {
        const auto partir = [this, lancement] {
            // The card shows first; the child starts a moment later.
            std::shared_ptr<Echeance> depart(m_app.horloge().apres(delaiDepart, [this, lancement] {
                m_departs.remove(lancement->id);
                suivreDemarrages();
                lancer(lancement);
            }));
            m_departs.insert(lancement->id, depart);
        };
        // Joining a session whose agent already runs starts nothing: it takes no start slot,
        // and it never waits behind the agents that are starting.
        if (o.tmuxImpose)
            partir();
        else
            m_gouverneur.demander(id, m_app.horloge().maintenant(), partir);
    } else {
        store.modifier(id, [&](SessionTerminal &s) { s.preteA = m_app.horloge().maintenant(); });
        lancer(lancement);
    }

    if (OrigineOuverture::parLOperateur(o.reason))
        crochets.agentOuvert();
    return id;
}

std::optional<QString> PosteTerminaux::ouvrirShellNu(const QString &raison)
{
    const SceneWorkspace scene = m_app.geo().sceneCourante();
    return ShellNu::ouvrir(
        m_app.terminaux(), raison, {.dossier = m_app.geo().dossierDeSceneCourante(), .hote = scene.hote},
        [this](const AgentCLI &cli, const ConfigTerminal &config, const QString &r) {
            return ouvrirTerminal(cli, {.config = config, .forcerLocal = true, .reason = r});
        });
}

std::shared_ptr<SurfaceTerminal> PosteTerminaux::monterSurfaceTerminal(const QString &id)
{
    TerminauxStore &store = m_app.terminaux();
    if (!store.index(id))
        return nullptr;
    if (auto surface = store.surface(id))
        return surface;
    // The theme's colours and the face and size in force when the view is made; later a new
    // theme or face reaches it, a new size only the terminals opened afterwards.
    std::shared_ptr<SurfaceTerminal> surface =
        store.fabrique ? store.fabrique()
                       : std::make_shared<AdaptateurEmulateur>([theme = std::make_shared<ThemeCouleurs>()] {
                             *theme = Palette::theme();
                             const PoliceMono face = ChoixPolice::retenue(theme->police);
                             return ApparenceTerminal{
                                 .theme = theme.get(),
                                 .police = ChoixPolice::policeTerminal(face, ChoixPolice::taille())};
                         });
    store.monterSurface(id, surface);
    // A paste awaiting its echo is judged as soon as the screen moves, not only at the tick.
    if (auto *emulateur = dynamic_cast<AdaptateurEmulateur *>(surface.get()))
        connect(emulateur->ecran(), &EcranTerminal::change, this, [this, id] {
            const auto job = LivreurCalcul::prochain(m_app.terminaux().livraisons, id);
            if (job && std::holds_alternative<EtatsLivraison::AttenteEcho>(job->etat))
                pomper(id, m_app.horloge().maintenant(), true);
            // A start frees its slot as soon as its tool shows its prompt.
            guetterPret(id);
        });
    return surface;
}

void PosteTerminaux::lancer(const std::shared_ptr<Lancement> &l)
{
    if (!m_appFaible)
        return;
    if (l->naissance && !l->naissance->repondue) {
        l->naissance->ensuite = [moi = QPointer<PosteTerminaux>(this), l] {
            if (moi)
                moi->lancer(l);
        };
        return;
    }
    const auto surface = monterSurfaceTerminal(l->id);
    if (!surface)
        return;
    QPointer<AppState> app = m_appFaible;
    auto quandEtat = [app, id = l->id](const EtatTerminal &etat) {
        if (app)
            app->terminaux().majVieTerminal(id, etat);
    };
    const auto apres = [this] {
        if (ServicesTerminaux *services = m_app.terminaux().services())
            services->rafraichirVocabulaireVocal();
        m_app.demarrerResumesVivants();
    };
    if (l->hote && !l->explicite) {
        // A folder under the home ("~/code") is the host's own to expand; any other relative
        // path means nothing before the shell has entered it.
        const std::optional<QString> dossier =
            l->dossierDistant && (l->dossierDistant->startsWith(u'/') || l->dossierDistant->startsWith(u"~/"))
                ? l->dossierDistant
                : std::nullopt;
        [](QPointer<PosteTerminaux> moi, std::shared_ptr<Lancement> l, auto quandEtat,
           std::optional<QString> dossier) -> QCoro::Task<void> {
            co_await moi->poserPreConfianceDistante(l->cli, *l->hote, dossier);
            // Closed during the pre-trust: nothing is started for a terminal that is gone.
            if (!moi || !moi->m_app.terminaux().index(l->id))
                co_return;
            if (const auto s = moi->m_app.terminaux().surface(l->id))
                s->demarrer(l->config, quandEtat);
        }(this, l, quandEtat, dossier);
        apres();
        return;
    }
    if (!l->explicite)
        if (const auto phrase = crochets.accorderPreConfiance(l->cli, l->cwd, QDir::homePath()))
            if (ServicesTerminaux *services = m_app.terminaux().services())
                services->afficherToast(*phrase);
    surface->demarrer(l->config, quandEtat);
    apres();
}

QCoro::Task<void> PosteTerminaux::poserPreConfianceDistante(AgentCLI cli, HoteSSH hote,
                                                            std::optional<QString> dossier)
{
    HotesStore &hotes = m_app.hotes();
    const QString cle = hote.nom + u'|' + dossier.value_or(QString()) + u':' + cli.id;
    if (hotes.preConfianceFaite.contains(cle))
        co_return;
    hotes.preConfianceFaite.insert(cle);
    const QMap<QString, QString> env = EnvTerminal::environnementProcessus();
    if (cli.id == u"codex") {
        QPointer<PosteTerminaux> moi(this);
        const auto phrase = co_await PreConfiance::accorderCodexDistant(hote, dossier, env, 8);
        if (phrase && moi)
            if (ServicesTerminaux *services = moi->m_app.terminaux().services())
                services->afficherToast(*phrase);
        co_return;
    }
    const auto arguments = PreConfianceDistante::argumentsSSH(hote, cli, dossier, 8);
    if (!arguments)
        co_return;
    (void)co_await CLIRunner::run(CommandeSSH::binaire, *arguments, env, 10);
}
