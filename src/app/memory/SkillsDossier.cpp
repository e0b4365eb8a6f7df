#include "memory/SkillsDossier.h"

#include "memory/FichierTexte.h"
#include "memory/Skills.h"
#include "kit/fichiers/FichierPrive.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

QList<Skill> SkillsDossier::toutes() const
{
    QList<Skill> skills;
    const QDir d(racine);
    if (!d.exists())
        return skills;
    // By name, so that skills of equal names keep one order.
    const QStringList noms = d.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &nom : noms) {
        const QString chemin = d.filePath(nom) + QStringLiteral("/SKILL.md");
        const auto texte = FichierTexte::lireUtf8(chemin);
        if (!texte)
            continue;
        skills.append(Skills::parse(*texte, nom, chemin));
    }
    QCollator collation;
    collation.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(skills.begin(), skills.end(),
                     [&](const Skill &a, const Skill &b) { return collation.compare(a.nom, b.nom) < 0; });
    return skills;
}

std::optional<Skill> SkillsDossier::skill(const QString &id) const
{
    for (Skill &s : toutes())
        if (s.id == id)
            return std::move(s);
    return std::nullopt;
}

std::expected<QString, QString> SkillsDossier::ecrire(const Skill &skill) const
{
    const QString dossier = QDir(racine).filePath(skill.id);
    if (!FichierPrive::assurerDossier(racine) || !FichierPrive::assurerDossier(dossier))
        return std::unexpected(QStringLiteral("dossier impossible à créer : ") + dossier);
    const QString chemin = dossier + QStringLiteral("/SKILL.md");
    if (!FichierTexte::ecrireAtomique(chemin, Skills::markdown(skill)))
        return std::unexpected(QStringLiteral("écriture impossible : ") + chemin);
    return chemin;
}

std::optional<bool> SkillsDossier::basculer(const QString &id) const
{
    auto s = skill(id);
    if (!s)
        return std::nullopt;
    s->active = !s->active;
    if (!ecrire(*s))
        return std::nullopt;
    return s->active;
}
