#include "integrations/HotesSSHModele.h"

#include "brains/CLIRunner.h"
#include "integrations/HotesConnexions.h"
#include "integrations/ServiceCatalog.h"
#include "kit/fichiers/FichierAtomique.h"
#include "kit/ssh/CommandeSSH.h"
#include "kit/ssh/HotesSSH.h"
#include "kit/texte/Pliage.h"
#include "platform/UserDefaults.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QVariantMap>

namespace {

std::optional<QByteArray> lireFichier(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

} // namespace

HotesSSHModele::HotesSSHModele(QString home, QObject *parent) : QObject(parent), m_home(std::move(home))
{
    connect(&m_vues, &VuesSSH::changed, this, &HotesSSHModele::changed);
}

HotesSSHModele::~HotesSSHModele()
{
    *m_vivant = false;
}

QString HotesSSHModele::fichierHotes() const
{
    return HotesSSH::fichier(m_home);
}

void HotesSSHModele::rechargerHotes()
{
    const auto octets = lireFichier(fichierHotes());
    const QList<HoteSSH> declares = octets ? HotesSSH::lireJSON(*octets) : QList<HoteSSH>{};
    const HotesSSH::ConfigLue config = HotesSSH::lireSSHConfig(m_home);
    m_hotes = HotesSSH::fusionner(declares, config.hotes);
    m_vues.demander(m_hotes, config.fichiers);
    emit changed();
}

bool HotesSSHModele::remplacer(const QByteArray &octets)
{
    QSaveFile f(fichierHotes());
    return FichierAtomique::ouvrir(f, QIODevice::WriteOnly) && f.write(octets) == octets.size() && f.commit();
}

QString HotesSSHModele::ajouterHote(const QString &nom, const QString &destination, const QString &port)
{
    const auto hote = HotesConnexions::construire(nom, destination, port);
    if (!hote)
        return HotesConnexions::message(hote.error());
    if (const auto pris = HotesConnexions::valider(*hote, m_hotes))
        return HotesConnexions::message(*pris);
    if (!QDir().mkpath(QFileInfo(fichierHotes()).absolutePath()))
        return HotesConnexions::messageEcriture();
    // Only a missing file starts from the template; one that cannot be read is not replaced.
    std::optional<QByteArray> octets = lireFichier(fichierHotes());
    if (!octets) {
        if (QFileInfo::exists(fichierHotes()))
            return HotesConnexions::messageEcriture();
        octets = HotesSSH::exemple().toUtf8();
    }
    const auto nouveaux = HotesConnexions::ajouter(*hote, *octets);
    if (!nouveaux || !remplacer(*nouveaux))
        return HotesConnexions::messageEcriture();
    rechargerHotes();
    return {};
}

QString HotesSSHModele::retirerHote(const QString &nom)
{
    std::optional<QByteArray> octets = lireFichier(fichierHotes());
    if (!octets && QFileInfo::exists(fichierHotes()))
        return HotesConnexions::messageEcriture();
    const auto restants = HotesConnexions::retirer(nom, octets.value_or(QByteArray()));
    if (!restants || !remplacer(*restants))
        return HotesConnexions::messageEcriture();
    m_joignables.remove(nom);
    rechargerHotes();
    return {};
}

void HotesSSHModele::testerHote(const QString &nom)
{
    const auto it = std::find_if(m_hotes.cbegin(), m_hotes.cend(), [&](const HoteSSH &h) { return h.nom == nom; });
    if (it == m_hotes.cend() || m_sondes.contains(nom))
        return;
    const auto arguments = CommandeSSH::argumentsSonde(*it, 3);
    m_sondes.insert(nom);
    emit changed();
    [](QPointer<HotesSSHModele> modele, std::shared_ptr<bool> vivant, QString nom,
       CommandeSSH::Arguments arguments) -> QCoro::Task<void> {
        bool joignable = false;
        if (arguments) {
            QMap<QString, QString> env;
            const QProcessEnvironment systeme = QProcessEnvironment::systemEnvironment();
            for (const QString &cle : systeme.keys())
                env.insert(cle, systeme.value(cle));
            const auto r = co_await CLIRunner::run(CommandeSSH::binaire, *arguments, env, 8);
            joignable = r && r->exitCode == 0 && !r->parSignal;
        }
        if (!*vivant || !modele)
            co_return;
        modele->m_joignables.insert(nom, joignable);
        modele->m_sondes.remove(nom);
        emit modele->changed();
    }(QPointer<HotesSSHModele>(this), m_vivant, nom, arguments);
}

void HotesSSHModele::nouvelleScene(const QString &nom)
{
    BusWx::instance().poster(NomsWx::wxNouvelleSceneDistante, nom);
}

QString HotesSSHModele::destinationVue(const QString &destination) const
{
    if (UserDefaults::valeur(QStringLiteral("modeDirect")).toBool())
        return QString(QChar(0x2022)).repeated(6);
    return destination;
}

bool HotesSSHModele::peutAjouter(const QString &nom, const QString &destination) const
{
    return !Pliage::rognerEspacesTabs(nom).isEmpty() && !Pliage::rognerEspacesTabs(destination).isEmpty();
}

QColor HotesSSHModele::accent() const
{
    return ConnectorVisual::accent(QStringLiteral("ssh:hotes"));
}

QVariantList HotesSSHModele::lignesPourVue() const
{
    QVariantList l;
    const QList<HotesConnexions::Ligne> lignes = HotesConnexions::lignes(m_hotes, m_joignables);
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const HotesConnexions::Ligne &ligne = lignes.at(i);
        // A host of ~/.ssh/config shows where ssh takes its alias, once ssh has said it.
        const auto vue = m_vues.vue(m_hotes.at(i));
        const QString destination = vue && !vue->echec ? vue->texte : ligne.destination;
        l << QVariantMap{
            {QStringLiteral("nom"), ligne.nom},
            {QStringLiteral("destination"), destination},
            {QStringLiteral("destinationVue"), destinationVue(destination)},
            {QStringLiteral("erreurSsh"), vue && vue->echec ? vue->texte : QString()},
            {QStringLiteral("origine"), ligne.origine},
            {QStringLiteral("joignable"), ligne.joignable ? QVariant(*ligne.joignable) : QVariant()},
            {QStringLiteral("etat"), ligne.etat},
            {QStringLiteral("retirable"), ligne.retirable},
            {QStringLiteral("enVol"), m_sondes.contains(ligne.nom)}};
    }
    return l;
}
