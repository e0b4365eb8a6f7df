#pragma once

#include "hosts/VuesSSH.h"
#include "kit/ssh/HoteSSH.h"
#include "shell/Crochet.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

// The SSH hosts agents may run on, and what the terminals remember of them for this run:
// the tmux sessions opened so far and the remote pre-trusts already tried. Nothing of it is
// saved. GUI thread only.
class HotesStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList noms READ noms NOTIFY hotesChanged)
    // Host name → whether it answered its last probe; a host never probed has no entry.
    Q_PROPERTY(QVariantMap joignables READ joignablesPourVue NOTIFY joignablesChanged)
public:
    explicit HotesStore(QObject *parent = nullptr);

    const QList<HoteSSH> &hotes() const { return m_hotes; }
    void setHotes(QList<HoteSSH> hotes);
    QStringList noms() const;
    // Exact name, no folding: callers resolve spoken names first.
    std::optional<HoteSSH> hote(const QString &nom) const;

    // The hosts file (written from the template when missing), then ~/.ssh/config, whose
    // hosts ssh is then asked about (ssh -G) in the background.
    void charger(const QString &home);
    // Where a host leads as shown: what ssh resolves a ~/.ssh/config alias to once it has
    // said it, the destination otherwise.
    QString destinationVue(const HoteSSH &hote) const;
    const VuesSSH &vues() const { return m_vues; }

    // The verdict of each host's last finished probe, kept for hosts that left the list.
    const QHash<QString, bool> &joignables() const { return m_joignables; }
    std::optional<bool> joignable(const QString &nom) const;
    // Probes over ssh, in the background, every host not probed in the last minute and not
    // being probed; returns at once.
    void sonder(const QDateTime &now);
    bool sondeEnVol(const QString &nom) const { return m_sondesEnVol.contains(nom); }
    // When a probe finished; tests put their own clock.
    Crochet<QDateTime()> horloge{"HotesStore::horloge", [] { return QDateTime::currentDateTimeUtc(); }};

    // Keys "<host or local>:<tmux name>", in opening order; a key may appear twice.
    QStringList tmuxOuverts;
    void marquerTmux(const QString &cle) { tmuxOuverts.append(cle); }
    void oublierTmux(const QString &cle) { tmuxOuverts.removeAll(cle); }
    // Keys "<host>|<folder>:<tool id>" of the remote pre-trusts already started.
    QSet<QString> preConfianceFaite;

signals:
    void hotesChanged();
    void joignablesChanged();
    void vuesChanged();
    void sondeFinie(const QString &nom);

private:
    QVariantMap joignablesPourVue() const;
    void lancerSuivante();
    void lancerSonde(HoteSSH hote);
    void noterSonde(const QString &nom, bool joignable);

    QList<HoteSSH> m_hotes;
    QHash<QString, bool> m_joignables;
    QHash<QString, QDateTime> m_dernieresSondes;
    QSet<QString> m_sondesEnVol;
    QList<HoteSSH> m_aLancer; // probes decided, their ssh not started yet
    bool m_lancementPrevu = false;
    VuesSSH m_vues;
};
