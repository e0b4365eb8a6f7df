#include "settings/FeuilleLoginCompte.h"

#include "headless/UsageComptes.h"
#include "kit/agents/AgentCLI.h"
#include "kit/texte/Pliage.h"
#include "platform/StateDirectory.h"
#include "platform/UserDefaults.h"
#include "shell/Traduction.h"
#include "terminals/AdaptateurEmulateur.h"
#include "terminals/EnvTerminal.h"
#include "terminals/RenduTUI.h"

#include <QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUuid>

namespace {

QCoro::Task<> lireJetonPuis(const FicheComptesCLI *fiche, CompteClaude compte,
                            std::function<void(bool)> ensuite)
{
    const std::optional<QString> jeton = co_await UsageComptes::jeton(*fiche, compte);
    ensuite(jeton.has_value());
}

QCoro::Task<> releverPuis(const FicheComptesCLI *fiche, CompteClaude compte, std::function<void()> ensuite)
{
    // The reading itself lands in the shared quota cache; the sheet only waits for it.
    co_await UsageComptes::relever(*fiche, compte);
    ensuite();
}

} // namespace

FeuilleLoginCompte::FeuilleLoginCompte(QObject *parent) : QObject(parent)
{
    m_guet = new QTimer(this);
    m_guet->setInterval(intervalleGuet);
    connect(m_guet, &QTimer::timeout, this, [this] {
        // Cancelled or already kept: the watch is over.
        if (!m_compte || !m_compte->dossier) {
            m_guet->stop();
            return;
        }
        if (const FicheComptesCLI *f = fiche();
            f && QFileInfo::exists(QDir(*m_compte->dossier).filePath(f->fichierJeton))) {
            m_guet->stop();
            garder(*m_compte, {});
            return;
        }
        // About five minutes of looking, then the user says it with « Terminé ».
        if (++m_regards >= regardsAuPlus)
            m_guet->stop();
    });
}

// The surfaces still held go with the sheet; their pty's end takes the tool's process group.
FeuilleLoginCompte::~FeuilleLoginCompte() = default;

void FeuilleLoginCompte::setIntervalleGuet(int ms) { m_guet->setInterval(ms); }
bool FeuilleLoginCompte::guette() const { return m_guet->isActive(); }

const FicheComptesCLI *FeuilleLoginCompte::fiche() const { return ComptesCLI::fiche(m_cliId); }

void FeuilleLoginCompte::setCliId(const QString &cliId)
{
    if (cliId == m_cliId)
        return;
    m_cliId = cliId;
    emit etatChange();
}

QString FeuilleLoginCompte::titreOutil() const
{
    const std::optional<AgentCLI> cli = AgentCLI::parId(m_cliId);
    return cli ? cli->titre : m_cliId;
}

void FeuilleLoginCompte::setNom(const QString &nom)
{
    if (nom == m_nom)
        return;
    m_nom = nom;
    emit etatChange();
}

QObject *FeuilleLoginCompte::surface() const { return m_surface.data(); }

void FeuilleLoginCompte::prendreLeClavier()
{
    if (m_surface)
        m_surface->prendreLeClavier();
}

void FeuilleLoginCompte::ouvrir(const QString &cliId)
{
    // What a former opening left (a login still running) is ended first.
    raccrocher();
    ++m_tour;
    m_cliId = cliId;
    m_nom.clear();
    m_compte.reset();
    m_message.clear();
    m_avis.clear();
    m_verifie = false;
    m_guet->stop();
    emit etatChange();
}

QString FeuilleLoginCompte::nomRetenu(const QString &tape, const EtatComptesClaude &etat)
{
    const QString nom = Pliage::rognerEspacesTabs(tape);
    return nom.isEmpty() ? Lf(QStringLiteral("Compte %lld"), qint64(etat.comptes.size()) + 2) : nom;
}

ConfigTerminal FeuilleLoginCompte::configuration(const FicheComptesCLI &fiche, const QString &binaire,
                                                 const QStringList &arguments, const QString &dossier,
                                                 const QMap<QString, QString> &base, const QString &home)
{
    QMap<QString, QString> env = EnvTerminal::curer(base, home, home);
    env.insert(fiche.variable, dossier);
    env.remove(QStringLiteral("COLORTERM"));
    return {.binaire = binaire, .arguments = arguments, .cwd = home, .env = env};
}

void FeuilleLoginCompte::demarrer()
{
    const FicheComptesCLI *f = fiche();
    if (!f || m_compte)
        return;
    auto reglages = UserDefaults::ouvrir();
    EtatComptesClaude etat = Comptes::charger(*f, *reglages);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    const QString nom = nomRetenu(m_nom, etat);
    // A folder that cannot be made is not said: the tool is given the path all the same.
    const QString dossier = Comptes::dossierPour(*f, id, StateDirectory::url())
                                .value_or(QDir(StateDirectory::url())
                                              .filePath(QStringLiteral("comptes-") + f->cliId + u'/' + id));
    const CompteClaude compte{.id = id, .nom = nom, .dossier = dossier};
    // Stored before the tool is looked for: the login writes into a folder the state knows.
    etat.comptes.append(compte);
    Comptes::enregistrer(*f, etat, *reglages);

    const std::optional<AgentCLI> cli = AgentCLI::parId(f->cliId);
    const std::optional<QString> binaire = cli ? cli->binaire() : std::nullopt;
    if (!binaire) {
        Comptes::retirer(*f, id, *reglages);
        m_message = Lf(QStringLiteral("%@ est introuvable sur cette machine."), titreOutil());
        emit etatChange();
        return;
    }
    reglages.reset();

    const QString home = QDir::homePath();
    auto *surface = new AdaptateurEmulateur(this);
    // Held before it starts: a tool that cannot start leaves its failed state in the sheet.
    m_surface = surface;
    m_compte = compte;
    m_message.clear();
    surface->demarrer(configuration(*f, *binaire, RenduTUI::arguments(*cli), dossier,
                                    EnvTerminal::environnementProcessus(), home),
                      [this, s = QPointer<AdaptateurEmulateur>(surface)](const EtatTerminal &e) {
                          // A tool the sheet let go is released once it has ended.
                          if (CycleTerminal::estFini(e) && s && s != m_surface)
                              s->deleteLater();
                      });
    emit etatChange();
    guetterLesIdentifiants();
}

void FeuilleLoginCompte::guetterLesIdentifiants()
{
    if (!m_compte || !m_compte->dossier)
        return;
    m_regards = 0;
    m_guet->start();
}

void FeuilleLoginCompte::valider()
{
    const FicheComptesCLI *f = fiche();
    if (!m_compte || !f || m_verifie)
        return;
    // Nothing logged in yet: an empty account would be made the one new terminals get.
    if (!m_compte->dossier || !QFileInfo::exists(QDir(*m_compte->dossier).filePath(f->fichierJeton))) {
        m_message = L(QStringLiteral("Aucune connexion trouvée pour l'instant : connectez-vous dans le terminal, puis « Terminé » — ou « Annuler »."));
        emit etatChange();
        return;
    }
    m_verifie = true;
    emit etatChange();
    const CompteClaude compte = *m_compte;
    QPointer<FeuilleLoginCompte> moi(this);
    (void)lireJetonPuis(f, compte, [moi, compte, tour = m_tour](bool lu) {
        // Gone, or opened anew for another account meanwhile.
        if (!moi || moi->m_tour != tour)
            return;
        moi->m_verifie = false;
        emit moi->etatChange();
        moi->garder(compte, lu ? QString()
                               : L(QStringLiteral("Compte gardé, mais son jeton reste illisible d'ici — la jauge n'apparaîtra pas.")));
    });
}

void FeuilleLoginCompte::garder(CompteClaude compte, const QString &message)
{
    const FicheComptesCLI *f = fiche();
    if (!f)
        return;
    Comptes::activer(*f, compte.id, *UserDefaults::ouvrir());
    m_compte.reset();
    m_guet->stop();
    QPointer<FeuilleLoginCompte> moi(this);
    (void)releverPuis(f, compte, [moi] {
        if (moi)
            emit moi->fini();
    });
    if (!message.isEmpty())
        m_message = message;
    m_avis = message;
    fermerFeuille();
}

void FeuilleLoginCompte::annuler()
{
    if (m_compte) {
        const CompteClaude compte = *m_compte;
        m_compte.reset();
        m_guet->stop();
        if (const FicheComptesCLI *f = fiche())
            Comptes::retirer(*f, compte.id, *UserDefaults::ouvrir());
        // The tool goes first, so that nothing writes into the folder while it is looked at.
        raccrocher();
        if (compte.dossier) {
            QDir dossier(*compte.dossier);
            if (dossier.exists() &&
                dossier.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
                QDir().rmdir(*compte.dossier);
        }
    }
    fermerFeuille();
}

void FeuilleLoginCompte::fermerFeuille()
{
    raccrocher();
    emit etatChange();
    emit fermer();
}

void FeuilleLoginCompte::raccrocher()
{
    if (!m_surface)
        return;
    AdaptateurEmulateur *surface = m_surface;
    m_surface = nullptr;
    emit etatChange(); // the view lets the terminal go
    if (CycleTerminal::estFini(surface->etat()) || !surface->pid()) {
        surface->deleteLater();
        return;
    }
    // SIGHUP and SIGTERM to the tool's process group, SIGKILL after a grace; the surface goes
    // once the end is heard (its state handler), or with the sheet.
    surface->terminer(false);
}
