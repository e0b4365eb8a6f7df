#pragma once

#include "kit/ssh/HoteSSH.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The SSH hosts agents may run on, and what the terminals remember of them for this run:
// the tmux sessions opened so far and the remote pre-trusts already tried. Nothing of it is
// saved. GUI thread only.
class HotesStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList noms READ noms NOTIFY hotesChanged)
public:
    explicit HotesStore(QObject *parent = nullptr);

    const QList<HoteSSH> &hotes() const { return m_hotes; }
    void setHotes(QList<HoteSSH> hotes);
    QStringList noms() const;
    // Exact name, no folding: callers resolve spoken names first.
    std::optional<HoteSSH> hote(const QString &nom) const;

    // The hosts file (written from the template when missing), then ~/.ssh/config.
    void charger(const QString &home);

    // Keys "<host or local>:<tmux name>", in opening order; a key may appear twice.
    QStringList tmuxOuverts;
    void marquerTmux(const QString &cle) { tmuxOuverts.append(cle); }
    void oublierTmux(const QString &cle) { tmuxOuverts.removeAll(cle); }
    // Keys "<host>|<folder>:<tool id>" of the remote pre-trusts already started.
    QSet<QString> preConfianceFaite;

signals:
    void hotesChanged();

private:
    QList<HoteSSH> m_hotes;
};
