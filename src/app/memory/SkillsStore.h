#pragma once

#include "memory/Skill.h"
#include "memory/SkillsDossier.h"

#include <QList>
#include <QObject>

#include <memory>

class FileWatcher;

// The skills the cockpit shows, kept in step with the folder by a watcher. GUI thread only.
class SkillsStore : public QObject {
    Q_OBJECT
public:
    explicit SkillsStore(SkillsDossier dossier, QObject *parent = nullptr);
    ~SkillsStore() override;

    const QList<Skill> &skills() const { return m_skills; }
    void setSkills(QList<Skill> skills);
    const SkillsDossier &dossier() const { return m_dossier; }
    bool surveille() const { return m_watcher != nullptr; }

    // Creates the folder if needed, watches it and publishes the current skills.
    void surveiller();
    // A new disabled skill of origin "agent", or nothing when it could not be written. It never
    // takes the place of a skill someone else wrote: that name gets "-2", "-3" …
    std::optional<Skill> creerParAgent(const QString &nom, const QString &description, const QString &procedure,
                                       const QStringList &outils);

signals:
    void skillsChanged();

private:
    SkillsDossier m_dossier;
    QList<Skill> m_skills;
    std::unique_ptr<FileWatcher> m_watcher;
};
