#pragma once

#include "kit/companions/AdressesMac.h"
#include "kit/companions/ChargeAppairage.h"
#include "kit/ssh/HoteSSH.h"
#include "shell/Crochet.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class HotesSSHModele;

// The phone pairing page's model: whether this computer takes ssh logins, its addresses, and
// the last QR code prepared with what it carries. The QR holds the companion's private key: it
// leaves only as the image, never written elsewhere, logged or copied. GUI thread.
class AppairageRavinelModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant remoteLogin READ remoteLoginVue NOTIFY changed)
    Q_PROPERTY(QString detailRemoteLogin READ detailRemoteLogin NOTIFY changed)
    Q_PROPERTY(bool lanPresente READ lanPresente NOTIFY changed)
    Q_PROPERTY(bool peutMontrer READ peutMontrer NOTIFY changed)
    Q_PROPERTY(QString texteAdresses READ texteAdressesCourant NOTIFY changed)
    Q_PROPERTY(bool sessionsReprenables READ sessionsReprenables NOTIFY changed)
    Q_PROPERTY(QString noteAppeau READ noteAppeau NOTIFY changed)
    Q_PROPERTY(bool emporterHotes READ emporterHotes WRITE setEmporterHotes NOTIFY changed)
    Q_PROPERTY(bool qrVisible READ qrVisible NOTIFY changed)
    Q_PROPERTY(QStringList recit READ recit NOTIFY changed)
    Q_PROPERTY(QString erreur READ erreurVue NOTIFY changed)
    Q_PROPERTY(QString resume READ resumeCourant NOTIFY changed)
    Q_PROPERTY(bool partageDisponible READ partageDisponible CONSTANT)
    Q_PROPERTY(bool enPreparation READ enPreparation NOTIFY changed)
public:
    explicit AppairageRavinelModel(QObject *parent = nullptr);
    ~AppairageRavinelModel() override;

    // What the model reads of this computer; tests give their own.
    QString home;
    QString utilisateur;
    quint16 portSSH;
    QString dossierClesHote;
    QString sshKeygen;
    Crochet<QList<AdressesMac::Interface>()> interfaces{"AppairageRavinelModel::interfaces"};

    std::optional<bool> remoteLogin() const { return m_remoteLogin; }
    const AdressesMac::Choix &adresses() const { return m_adresses; }
    const QImage &qr() const { return m_qr; }
    const std::optional<ChargeAppairage> &charge() const { return m_charge; }
    const QStringList &recit() const { return m_recit; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    bool emporterHotes() const { return m_emporterHotes; }
    void setEmporterHotes(bool oui);

    // The relay to carry: an https address and a device secret from the key file.
    std::optional<ChargeAppairage::AppeauAppairage> appeau() const;
    // An https relay is set but its device secret is missing.
    bool appeauURLSeule() const;

    // Addresses at once, remote login when the probe answers.
    Q_INVOKABLE void sonder();
    // The section comes on screen: probe, and read the hosts again.
    Q_INVOKABLE void apparaitre();
    // Prepares the payload and its image from the hosts the connections list, or says why not.
    Q_INVOKABLE void montrerQR();
    QCoro::Task<void> montrerQR(QList<HoteSSH> hotesDeclares);
    // The sheet closes: the image and the payload go together.
    Q_INVOKABLE void masquer();
    Q_INVOKABLE void ouvrirPartage();

    static QString texteAdresses(const AdressesMac::Choix &adresses);
    static QString resume(const ChargeAppairage &charge);

signals:
    void changed();
    // One preparation ended, shown or refused.
    void prepare();

private:
    QVariant remoteLoginVue() const;
    QString detailRemoteLogin() const;
    bool lanPresente() const { return m_adresses.lan.has_value(); }
    bool peutMontrer() const { return m_adresses.lan || m_adresses.tailscale; }
    QString texteAdressesCourant() const { return texteAdresses(m_adresses); }
    bool sessionsReprenables() const;
    QString noteAppeau() const;
    bool qrVisible() const { return !m_qr.isNull(); }
    QString erreurVue() const { return m_erreur.value_or(QString()); }
    QString resumeCourant() const { return m_charge ? resume(*m_charge) : QString(); }
    bool partageDisponible() const;
    bool enPreparation() const { return m_enPreparation; }

    std::unique_ptr<HotesSSHModele> m_connexions;
    std::optional<bool> m_remoteLogin;
    AdressesMac::Choix m_adresses;
    QImage m_qr;
    std::optional<ChargeAppairage> m_charge;
    QStringList m_recit;
    std::optional<QString> m_erreur;
    bool m_emporterHotes = true;
    bool m_enPreparation = false;
};
