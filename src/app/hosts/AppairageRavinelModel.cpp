#include "hosts/AppairageRavinelModel.h"

#include "hosts/MachineMac.h"
#include "integrations/EnvFile.h"
#include "integrations/HotesSSHModele.h"
#include "integrations/Secrets.h"
#include "kit/companions/ComposeurAppairage.h"
#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"
#include "terminals/SessionsLocales.h"

#include <QDir>
#include <QPointer>

#include <pwd.h>
#include <unistd.h>

namespace {

QString nomDeConnexion()
{
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString typeDeCle(const QString &ligne)
{
    const qsizetype espace = ligne.indexOf(u' ');
    return espace < 0 ? ligne : ligne.left(espace);
}

} // namespace

AppairageRavinelModel::AppairageRavinelModel(QObject *parent)
    : QObject(parent), home(QDir::homePath()), utilisateur(nomDeConnexion()),
      portSSH(MachineMac::portSessionDistante()), dossierClesHote(MachineMac::dossierClesHote()),
      sshKeygen(MachineMac::sshKeygen), interfaces(&MachineMac::interfacesIPv4),
      m_connexions(std::make_unique<HotesSSHModele>(QDir::homePath()))
{
}

AppairageRavinelModel::~AppairageRavinelModel() = default;

void AppairageRavinelModel::setEmporterHotes(bool oui)
{
    if (oui == m_emporterHotes)
        return;
    m_emporterHotes = oui;
    emit changed();
}

std::optional<ChargeAppairage::AppeauAppairage> AppairageRavinelModel::appeau() const
{
    const EnvFile env = EnvFile::load();
    const auto lire = [&](const char *cle) {
        return Pliage::rognerEspacesTabs(Secrets::resolve(QLatin1StringView(cle), env).value_or(QString()));
    };
    const QString url = lire("APPEAU_URL");
    const QString secret = lire("APPEAU_APPAREIL_SECRET");
    if (!url.startsWith(QLatin1String("https://")) || secret.isEmpty())
        return std::nullopt;
    return ChargeAppairage::AppeauAppairage{url, secret};
}

bool AppairageRavinelModel::appeauURLSeule() const
{
    const QString url = Pliage::rognerEspacesTabs(Secrets::resolve(QStringLiteral("APPEAU_URL")).value_or(QString()));
    return url.startsWith(QLatin1String("https://")) && !appeau();
}

void AppairageRavinelModel::sonder()
{
    m_adresses = AdressesMac::choisir(interfaces ? interfaces() : QList<AdressesMac::Interface>());
    emit changed();
    // The last answer stays on show until the new one comes.
    [](QPointer<AppairageRavinelModel> moi, quint16 port) -> QCoro::Task<void> {
        const bool ouvert = co_await MachineMac::remoteLoginOuvert(port);
        if (!moi)
            co_return;
        moi->m_remoteLogin = ouvert;
        emit moi->changed();
    }(QPointer(this), portSSH);
}

void AppairageRavinelModel::apparaitre()
{
    sonder();
    m_connexions->rechargerHotes();
}

void AppairageRavinelModel::montrerQR() { montrerQR(m_connexions->hotesSSH()); }

QCoro::Task<void> AppairageRavinelModel::montrerQR(QList<HoteSSH> hotesDeclares)
{
    if (m_enPreparation)
        co_return;
    QPointer<AppairageRavinelModel> moi(this);
    m_enPreparation = true;
    m_erreur.reset();
    m_recit.clear();
    emit changed();
    const auto arreter = [&](const QString &erreur) {
        m_erreur = erreur;
        m_enPreparation = false;
        emit changed();
        emit prepare();
    };

    const auto paire = co_await MachineMac::cleHarlune(home, sshKeygen);
    if (!moi)
        co_return;
    if (!paire) {
        arreter(paire.error());
        co_return;
    }
    const auto ecrit = MachineMac::autoriser(home, paire->publique);
    if (!ecrit) {
        arreter(ecrit.error());
        co_return;
    }
    m_recit.append(*ecrit ? L(QStringLiteral("Clé publique ajoutée à ~/.ssh/authorized_keys."))
                          : L(QStringLiteral("Clé publique déjà dans ~/.ssh/authorized_keys.")));

    QList<HoteSSH> aEmporter;
    if (m_emporterHotes)
        for (const HoteSSH &h : hotesDeclares)
            if (h.origine == HoteSSH::Origine::fichier)
                aEmporter.append(h);
    const auto appeau = this->appeau();
    const auto composer = [&](const QStringList &cles) {
        return ComposeurAppairage::composer(utilisateur, m_adresses.lan, m_adresses.tailscale, cles, aEmporter,
                                            paire->privee, appeau);
    };
    const MachineMac::ClesHote lues = MachineMac::clesHote(dossierClesHote);
    const QStringList cles = ComposeurAppairage::clesHoteAEmporter(lues.ed25519, lues.ecdsa, lues.rsa, composer({}));
    const ChargeAppairage charge = composer(cles);
    const auto texte = charge.encoder();
    if (charge.vide() || !texte) {
        arreter(L(QStringLiteral("Rien à montrer : aucune adresse réseau trouvée.")));
        co_return;
    }
    const auto image = MachineMac::imageQR(texte->toUtf8());
    if (!image) {
        arreter(L(QStringLiteral("Le QR n'a pas pu être dessiné.")));
        co_return;
    }
    if (!cles.isEmpty()) {
        QStringList types;
        for (const QString &c : cles)
            types.append(typeDeCle(c));
        m_recit.append(L(QStringLiteral("Clés d'hôte emportées : ")) + types.join(QStringLiteral(", ")));
    } else {
        m_recit.append(Lf(QStringLiteral("Clés d'hôte introuvables dans %@ — le téléphone les apprendra à la première "
                                         "connexion."),
                          dossierClesHote));
    }
    m_charge = charge;
    m_qr = *image;
    m_enPreparation = false;
    emit changed();
    emit prepare();
}

void AppairageRavinelModel::masquer()
{
    if (m_qr.isNull() && !m_charge)
        return;
    m_qr = QImage();
    m_charge.reset();
    emit changed();
}

void AppairageRavinelModel::ouvrirPartage() { MachineMac::ouvrirPartage(); }

bool AppairageRavinelModel::partageDisponible() const { return MachineMac::partageDisponible(); }

bool AppairageRavinelModel::sessionsReprenables() const { return SessionsLocales::activees(); }

QVariant AppairageRavinelModel::remoteLoginVue() const
{
    return m_remoteLogin ? QVariant(*m_remoteLogin) : QVariant();
}

QString AppairageRavinelModel::detailRemoteLogin() const
{
    if (!m_remoteLogin)
        return L(QStringLiteral("On frappe à la porte…"));
    if (*m_remoteLogin)
        return Lf(QStringLiteral("Ouverte — sshd répond sur le port %@."), QString::number(portSSH));
    return partageDisponible() ? L(QStringLiteral("Fermée. Paramètres ▸ Partage ▸ Session à distance."))
                               : L(QStringLiteral("Fermée. Allumez le serveur SSH : sudo apt-get install "
                                                  "openssh-server, puis sudo systemctl enable --now ssh"));
}

QString AppairageRavinelModel::noteAppeau() const
{
    if (appeau())
        return L(QStringLiteral("L'Appeau (notifications) part aussi dans le QR."));
    if (appeauURLSeule())
        return L(QStringLiteral("L'Appeau ne part pas : ajoutez APPEAU_APPAREIL_SECRET dans .env (le secret "
                                "d'appareil du Worker) pour l'emporter."));
    return {};
}

QString AppairageRavinelModel::texteAdresses(const AdressesMac::Choix &adresses)
{
    QStringList parts;
    if (adresses.lan)
        parts.append(L(QStringLiteral("Wi-Fi / Ethernet : ")) + *adresses.lan);
    if (adresses.tailscale)
        parts.append(L(QStringLiteral("Tailscale : ")) + *adresses.tailscale);
    else if (parts.isEmpty())
        return L(QStringLiteral("Aucune adresse IPv4 — l'ordinateur n'est sur aucun réseau."));
    else
        parts.append(L(QStringLiteral("Hors du Wi-Fi de la maison, il faudra Tailscale des deux côtés.")));
    return parts.join(QStringLiteral("  ·  "));
}

QString AppairageRavinelModel::resume(const ChargeAppairage &charge)
{
    QStringList noms;
    for (const auto &h : charge.hotes.value_or(QList<ChargeAppairage::HoteAppairage>()))
        noms.append(h.nom);
    return L(QStringLiteral("Poids : ")) + QString::number(charge.octets()) + u' ' + L(QStringLiteral("octets")) +
           QStringLiteral(" · ") + noms.join(QStringLiteral(", "));
}
