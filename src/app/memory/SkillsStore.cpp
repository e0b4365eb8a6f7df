#include "memory/SkillsStore.h"

#include "kit/fichiers/FichierPrive.h"

#include "memory/FichierTexte.h"
#include "memory/Skills.h"
#include "session/FileWatcher.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

SkillsStore::SkillsStore(SkillsDossier dossier, QObject *parent) : QObject(parent), m_dossier(std::move(dossier)) {}

SkillsStore::~SkillsStore() = default;

void SkillsStore::setSkills(QList<Skill> skills)
{
    if (skills == m_skills)
        return;
    m_skills = std::move(skills);
    emit skillsChanged();
}

void SkillsStore::surveiller()
{
    // The skills are the user's procedures and the crew's: for their owner alone.
    FichierPrive::assurerDossier(m_dossier.racine);
    QPointer<SkillsStore> garde(this);
    m_watcher = std::make_unique<FileWatcher>(m_dossier.racine, [garde] {
        if (garde)
            garde->setSkills(garde->m_dossier.toutes());
    });
    m_watcher->start();
    setSkills(m_dossier.toutes());
}

std::optional<Skill> SkillsStore::creerParAgent(const QString &nom, const QString &description,
                                                const QString &procedure, const QStringList &outils)
{
    Skill s;
    s.nom = nom;
    s.description = description;
    s.requiresTools = outils;
    s.active = false;
    s.origine = QStringLiteral("agent");
    s.corps = procedure.trimmed();
    // A folder is free when it holds no SKILL.md, or the crew's own earlier one.
    const QString base = Skills::identifiant(nom);
    s.id = base;
    for (int n = 2;; ++n) {
        const QString fichier = QDir(m_dossier.racine).filePath(s.id) + QStringLiteral("/SKILL.md");
        if (!QFileInfo::exists(fichier))
            break;
        const auto texte = FichierTexte::lireUtf8(fichier);
        if (texte && Skills::parse(*texte, s.id, fichier).origine == u"agent")
            break;
        s.id = base + u'-' + QString::number(n);
    }
    if (!m_dossier.ecrire(s))
        return std::nullopt;
    setSkills(m_dossier.toutes());
    return s;
}
