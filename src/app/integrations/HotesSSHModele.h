#pragma once

#include "hosts/VuesSSH.h"
#include "kit/ssh/HoteSSH.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <memory>

// The SSH hosts of the connections pane: the declared hosts of hotes.json then those of
// ~/.ssh/config, each one's last probe, and the probes under way. The connections model holds
// one; the SSH section draws it. GUI thread.
class HotesSSHModele : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList lignes READ lignesPourVue NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
public:
    // `home`: the folder whose .config/harlune/hotes.json and .ssh/config are read.
    explicit HotesSSHModele(QString home, QObject *parent = nullptr);
    ~HotesSSHModele() override;

    const QList<HoteSSH> &hotesSSH() const { return m_hotes; }
    const QMap<QString, bool> &joignablesSSH() const { return m_joignables; }
    const QSet<QString> &sondesEnVol() const { return m_sondes; }
    const VuesSSH &vues() const { return m_vues; }

    Q_INVOKABLE void rechargerHotes();
    // The message to show, empty on success.
    Q_INVOKABLE QString ajouterHote(const QString &nom, const QString &destination, const QString &port);
    Q_INVOKABLE QString retirerHote(const QString &nom);
    Q_INVOKABLE void testerHote(const QString &nom);
    Q_INVOKABLE void nouvelleScene(const QString &nom);
    // The destination a row shows: six bullets while the direct mode is on, read with each list.
    QString destinationVue(const QString &destination) const;
    // The form's button waits for a name and a destination that are more than spaces and tabs.
    Q_INVOKABLE bool peutAjouter(const QString &nom, const QString &destination) const;

    QColor accent() const;
    QVariantList lignesPourVue() const;

signals:
    void changed();

private:
    QString fichierHotes() const;
    bool remplacer(const QByteArray &octets);

    QString m_home;
    QList<HoteSSH> m_hotes;
    QMap<QString, bool> m_joignables;
    QSet<QString> m_sondes;
    VuesSSH m_vues;
    std::shared_ptr<bool> m_vivant = std::make_shared<bool>(true);
};
