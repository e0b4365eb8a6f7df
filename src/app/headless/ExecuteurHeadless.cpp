#include "headless/ExecuteurHeadless.h"

#include "brains/ConnexionOutils.h"
#include "headless/DecodeurStreamJSON.h"
#include "kit/agents/AgentCLI.h"
#include "kit/door/PorteControle.h"
#include "kit/temps/Horloge.h"
#include "shell/Traduction.h"
#include "terminals/EnvTerminal.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStringDecoder>
#include <QUuid>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr auto pasVeille = 500ms;
constexpr auto delaiSigterm = 2000ms;
constexpr auto delaiSigkill = 5000ms;

bool prive(const QString &chemin)
{
    return QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

ExecuteurHeadless::ExecuteurHeadless(Horloge &horloge, QObject *parent)
    : QObject(parent), m_horloge(horloge), m_derniereActivite(horloge.maintenant())
{
    m_releveur.setInterval(100);
    connect(&m_releveur, &QTimer::timeout, this, &ExecuteurHeadless::relever);
}

ExecuteurHeadless::~ExecuteurHeadless()
{
    if (m_processus && m_processus->state() != QProcess::NotRunning) {
        m_processus->disconnect(this);
        signaler(SIGKILL);
        m_processus->waitForFinished(1000);
    }
    abandonnerArbitrage();
    if (!m_boite.isEmpty())
        QDir(m_boite).removeRecursively();
}

QStringList ExecuteurHeadless::arguments(const std::optional<QString> &reprise, const std::optional<QString> &modele,
                                         const std::optional<QString> &fichierReglages)
{
    QStringList a{QStringLiteral("-p"),           QStringLiteral("--output-format"), QStringLiteral("stream-json"),
                  QStringLiteral("--verbose"),    QStringLiteral("--setting-sources"), QString(),
                  QStringLiteral("--strict-mcp-config")};
    if (modele)
        a << QStringLiteral("--model") << *modele;
    if (reprise && !reprise->isEmpty())
        a << QStringLiteral("--resume") << *reprise;
    if (fichierReglages)
        a << QStringLiteral("--settings") << *fichierReglages;
    return a;
}

std::optional<qint64> ExecuteurHeadless::pid() const
{
    if (!m_processus || m_processus->state() == QProcess::NotRunning)
        return std::nullopt;
    return m_processus->processId();
}

void ExecuteurHeadless::marquer(EtatHeadless etat)
{
    if (etat == m_suivi.etat || MachineHeadless::autorisee(m_suivi.etat, etat))
        m_suivi.etat = etat;
    m_derniereActivite = m_horloge.maintenant();
}

void ExecuteurHeadless::tourner(const QString &consigne, const std::optional<QString> &reprise,
                                const Reglages &reglages)
{
    m_reglages = reglages;
    const std::optional<QString> binaire = reglages.binaire ? reglages.binaire : AgentCLI::claude().binaire();
    if (!binaire) {
        m_suivi.etat = EtatHeadless::finieEchec;
        m_bilan = Bilan{m_suivi, {}, L(QStringLiteral("claude n'est pas installé.")), false};
        m_fini = true;
        QMetaObject::invokeMethod(this, &ExecuteurHeadless::termine, Qt::QueuedConnection);
        return;
    }
    if (m_interrompu) {
        // Stopped before it could start: nothing is launched.
        m_suivi.etat = EtatHeadless::interrompue;
        m_bilan = Bilan{m_suivi, {}, QString(), false};
        m_fini = true;
        QMetaObject::invokeMethod(this, &ExecuteurHeadless::termine, Qt::QueuedConnection);
        return;
    }

    // A fresh, owner-only mailbox per turn: no earlier request is judged again and the
    // agent cannot rewrite the script or drop its own verdict.
    std::optional<QString> fichierReglages;
    if (!reglages.dossierBoites.isEmpty() && QDir().mkpath(reglages.dossierBoites)) {
        prive(reglages.dossierBoites);
        m_boite = QDir(reglages.dossierBoites).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (QDir().mkpath(m_boite + QStringLiteral("/demandes")) && QDir().mkpath(m_boite + QStringLiteral("/verdicts"))
            && prive(m_boite)) {
            const QString script = m_boite + QStringLiteral("/courrier.sh");
            const auto octets = FeuVertHeadless::json(script, reglages.attenteMax);
            if (PorteControle::ecrireFichierPrive(script, FeuVertHeadless::script(m_boite, reglages.attenteMax).toUtf8())
                && prive(script) && octets
                && PorteControle::ecrireFichierPrive(m_boite + QStringLiteral("/hooks.json"), *octets))
                fichierReglages = m_boite + QStringLiteral("/hooks.json");
        }
    }

    m_processus = new QProcess(this);
    m_processus->setProgram(*binaire);
    m_processus->setArguments(arguments(reprise, reglages.modele, fichierReglages));
    m_processus->setWorkingDirectory(reglages.chantier);
    QProcessEnvironment env;
    const QMap<QString, QString> base = EnvTerminal::environnementProcessus();
    const auto cure = EnvTerminal::curer(base, QDir::homePath(), reglages.chantier);
    for (auto it = cure.cbegin(); it != cure.cend(); ++it)
        env.insert(it.key(), it.value());
    // The run reads no setting sources, so the user's own hooks and permissions stay out of
    // its green light; the login and vendor address those settings give every other claude
    // reach it through its environment, as claude itself would apply them.
    const auto reglagesClaude = ConnexionOutils::environnementReglagesClaude(base, QDir::homePath());
    for (auto it = reglagesClaude.cbegin(); it != reglagesClaude.cend(); ++it)
        env.insert(it.key(), it.value());
    m_processus->setProcessEnvironment(env);
    // Its own process group, so an interruption reaches the tools it started too.
    m_processus->setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(m_processus, &QProcess::readyReadStandardOutput, this, &ExecuteurHeadless::lireSortie);
    connect(m_processus, &QProcess::readyReadStandardError, this,
            [this] { m_erreurs += m_processus->readAllStandardError(); });
    connect(m_processus, &QProcess::finished, this, [this] {
        lireSortie();
        // A tool that ends without a final line feed still said its last event.
        if (!m_tampon.isEmpty())
            traiterLigne(std::exchange(m_tampon, {}));
        m_erreurs += m_processus->readAllStandardError();
        QStringDecoder decodeur(QStringDecoder::Utf8);
        const QString texte = decodeur.decode(m_erreurs);
        finir(decodeur.hasError() ? QString() : texte);
    });
    connect(m_processus, &QProcess::errorOccurred, this, [this](QProcess::ProcessError erreur) {
        if (erreur == QProcess::FailedToStart) {
            marquer(EtatHeadless::finieEchec);
            finir(m_processus->errorString());
        }
    });
    connect(m_processus, &QProcess::started, this, [this] { m_bilan.lance = true; });
    m_processus->start();
    if (m_processus->state() == QProcess::NotRunning)
        return; // errorOccurred has ended the turn
    // On standard input: an instruction may be far longer than one argument may be.
    m_processus->write(consigne.toUtf8());
    m_processus->closeWriteChannel();
    m_derniereActivite = m_horloge.maintenant();
    if (!m_boite.isEmpty())
        m_releveur.start();
    m_veille = m_horloge.apres(pasVeille, [this] { veiller(); });
}

void ExecuteurHeadless::lireSortie()
{
    if (!m_processus)
        return;
    m_tampon += m_processus->readAllStandardOutput();
    qsizetype fin;
    while ((fin = m_tampon.indexOf('\n')) >= 0) {
        const QByteArray ligne = m_tampon.left(fin);
        m_tampon.remove(0, fin + 1);
        traiterLigne(ligne);
    }
}

void ExecuteurHeadless::traiterLigne(const QByteArray &octets)
{
    QStringDecoder decodeur(QStringDecoder::Utf8);
    const QString ligne = decodeur.decode(octets);
    if (decodeur.hasError())
        return;
    if (surLigne)
        surLigne(ligne);
    for (const EvenementHeadless &evenement : DecodeurStreamJSON::ligne(ligne)) {
        const EtatHeadless avant = m_suivi.etat;
        m_evenements.append(evenement);
        m_suivi.appliquer(evenement);
        // The tool writes its line about a call before asking for it, and the reader may get it
        // after the request: while the human is asked, the tool is held by its hook, so no line
        // can mean it moved on; only an end leaves the wait.
        if (m_attente && avant == EtatHeadless::attendPermission && EtatsHeadless::enVol(m_suivi.etat))
            m_suivi.etat = EtatHeadless::attendPermission;
        m_derniereActivite = m_horloge.maintenant();
        if (surEvenement)
            surEvenement(evenement, m_suivi.etat);
        if (m_suivi.etat != avant && surEtat)
            surEtat(m_suivi.etat);
    }
}

void ExecuteurHeadless::relever()
{
    if (m_attente || m_fini)
        return;
    QStringList noms = QDir(m_boite + QStringLiteral("/demandes")).entryList(QDir::Files, QDir::Name);
    for (const QString &nom : noms) {
        if (!nom.endsWith(QLatin1String(".json")) || m_traitees.contains(nom))
            continue;
        m_traitees.insert(nom);
        QFile f(m_boite + QStringLiteral("/demandes/") + nom);
        const auto demande = f.open(QIODevice::ReadOnly) ? FeuVertHeadless::lireDemande(f.readAll(), nom.chopped(5))
                                                         : std::nullopt;
        if (!demande) {
            repondre(nom, VerdictPermission::horsContrat,
                     L(QStringLiteral("Demande de permission illisible : refusée par prudence.")));
            continue;
        }
        const VerdictPermission verdict =
            PolitiquePermission::verdict(*demande, m_reglages.chantier, m_reglages.regime);
        if (verdict != VerdictPermission::irreversible || !arbitre) {
            repondre(nom, verdict, PolitiquePermission::raison(verdict, *demande));
            continue;
        }
        // A request proves the tool is at work, even when its first line is still unread.
        if (m_suivi.etat == EtatHeadless::lancee) {
            marquer(EtatHeadless::travaille);
            if (surEtat)
                surEtat(EtatHeadless::travaille);
        }
        marquer(EtatHeadless::attendPermission);
        if (surEtat)
            surEtat(EtatHeadless::attendPermission);
        auto vivante = std::make_shared<bool>(true);
        m_attente = Attente{nom, *demande, m_horloge.maintenant(), vivante};
        QPointer<ExecuteurHeadless> moi(this);
        arbitre(*demande, [moi, vivante, nom, d = *demande](bool accorde) {
            // An answer after the wait was given up, or after the turn, does nothing.
            if (!*vivante || !moi)
                return;
            *vivante = false;
            moi->m_attente.reset();
            const VerdictPermission v = accorde ? VerdictPermission::autorise : VerdictPermission::irreversible;
            moi->repondre(nom, v, PolitiquePermission::raison(v, d));
            moi->marquer(EtatHeadless::travaille);
            if (moi->surEtat)
                moi->surEtat(EtatHeadless::travaille);
        });
        return; // one pending decision holds back the later requests
    }
}

void ExecuteurHeadless::repondre(const QString &nom, VerdictPermission verdict, const QString &raison)
{
    PorteControle::ecrireFichierPrive(m_boite + QStringLiteral("/verdicts/") + nom,
                                      PolitiquePermission::sortieHook(verdict, raison).toUtf8());
    m_derniereActivite = m_horloge.maintenant();
}

void ExecuteurHeadless::abandonnerArbitrage()
{
    if (!m_attente)
        return;
    *m_attente->vivante = false;
    const Attente attente = *m_attente;
    m_attente.reset();
    if (arbitrageAbandonne)
        arbitrageAbandonne(attente.demande);
    if (!m_fini) {
        repondre(attente.nom, VerdictPermission::irreversible,
                 PolitiquePermission::raison(VerdictPermission::irreversible, attente.demande));
        marquer(EtatHeadless::travaille);
        if (surEtat)
            surEtat(EtatHeadless::travaille);
    }
}

void ExecuteurHeadless::veiller()
{
    if (m_fini)
        return;
    const QDateTime maintenant = m_horloge.maintenant();
    if (m_attente) {
        // Waiting for the human is not silence, but the wait has its bound.
        m_derniereActivite = maintenant;
        if (m_attente->depuis.msecsTo(maintenant) >= m_reglages.attenteMax * 1000)
            abandonnerArbitrage();
    } else if (m_derniereActivite.msecsTo(maintenant) > qint64(m_reglages.timeoutInactivite * 1000)) {
        interrompre();
        return;
    }
    m_veille = m_horloge.apres(pasVeille, [this] { veiller(); });
}

void ExecuteurHeadless::signaler(int signal)
{
    if (!m_processus || m_processus->state() == QProcess::NotRunning)
        return;
    const pid_t pid = pid_t(m_processus->processId());
    if (pid > 0)
        ::kill(-pid, signal);
}

void ExecuteurHeadless::interrompre()
{
    m_interrompu = true;
    if (!m_processus || m_processus->state() == QProcess::NotRunning)
        return;
    signaler(SIGINT);
    m_sigterm = m_horloge.apres(delaiSigterm, [this] { signaler(SIGTERM); });
    m_sigkill = m_horloge.apres(delaiSigterm + delaiSigkill, [this] { signaler(SIGKILL); });
}

void ExecuteurHeadless::finir(const QString &stderr_)
{
    if (m_fini)
        return;
    abandonnerArbitrage();
    m_fini = true;
    m_releveur.stop();
    m_veille.reset();
    m_sigterm.reset();
    m_sigkill.reset();
    SuiviHeadless suivi = m_suivi;
    if (EtatsHeadless::enVol(suivi.etat))
        suivi.etat = m_interrompu ? EtatHeadless::interrompue : EtatHeadless::finieEchec;
    m_bilan.suivi = suivi;
    m_bilan.evenements = m_evenements;
    m_bilan.stderr_ = stderr_;
    if (!m_boite.isEmpty()) {
        QDir(m_boite).removeRecursively();
        m_boite.clear();
    }
    emit termine();
}
