#pragma once

#include "missions/EtatTache.h"
#include "missions/Mission.h"
#include "shell/AgentKind.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The one list of crew missions, newest first, and the task each crew role is playing. Every
// change goes through here, so a mission's stored state always agrees with its tasks (but for
// the three stop states, which only a stop sets). Lookups return copies.
class MissionStore : public QObject {
    Q_OBJECT
public:
    explicit MissionStore(QObject *parent = nullptr);

    const QList<Mission> &missions() const { return missions_; }
    const QMap<AgentKind, QString> &tacheCourante() const { return tacheCourante_; }
    // Written by the runner when a role claims a task, cleared (nothing) when its run ends.
    void setTacheCourante(AgentKind role, std::optional<QString> tacheId);

    // Replaces the mission of the same id where it stands, else inserts it first; as given.
    void ajouter(const Mission &mission);
    std::optional<Mission> mission(const QString &id) const;
    std::optional<Mission> maj(const QString &id, const std::function<void(Mission &)> &modification);
    bool transition(const QString &mission, const QString &tache, EtatTache vers,
                    std::optional<QString> raison = std::nullopt);
    std::optional<TacheCrew> tache(const QString &tacheId) const;
    std::optional<Mission> missionDe(const QString &tacheId) const;
    void retirer(const QString &id);
    std::optional<Mission> remplacer(const Mission &mission);
    // Claimed or running tasks of the missions not cancelled.
    qint64 tachesEnVol() const;
    // Once, from the saved session: what was under way goes back to waiting, resumable.
    void restaurer(QList<Mission> missions);

signals:
    void missionsChanged();
    void tacheCouranteChanged();

private:
    qsizetype indexDe(const QString &id) const;

    QList<Mission> missions_;
    QMap<AgentKind, QString> tacheCourante_;
};
