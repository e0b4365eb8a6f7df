#pragma once

#include "kit/ssh/HoteSSH.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What ssh -G says of the hosts of ~/.ssh/config, shown in place of their alias: the machine,
// account and port ssh would reach, or why it could not say. Each host is asked once while
// the files the configuration was read from stay as they were; one ssh runs at a time.
// GUI thread.
class VuesSSH : public QObject {
    Q_OBJECT
public:
    explicit VuesSSH(QObject *parent = nullptr);

    struct Vue {
        QString texte; // user@machine[:port], or the French reason
        bool echec = false;
        bool operator==(const Vue &) const = default;
    };

    // Asks ssh about every host of the configuration it has no answer for; `fichiers` are
    // those the configuration was read from, a change of any forgetting every answer.
    void demander(const QList<HoteSSH> &hotes, const QStringList &fichiers);
    // Nothing for a declared host, or before ssh has answered.
    std::optional<Vue> vue(const HoteSSH &hote) const;
    bool enCours() const { return m_enMarche; }

    // Seconds one ssh -G may take: a Match exec of the user's runs a command of theirs.
    static constexpr double delai = 5;

signals:
    void changed();

private:
    void lancer();

    QString m_empreinte;
    quint64 m_generation = 0;
    QHash<QString, Vue> m_vues;
    QList<HoteSSH> m_aDemander;
    QSet<QString> m_demandes; // asked or being asked in this generation
    bool m_enMarche = false;
};
