#include "intents/SkillsVoix.h"

#include "kit/texte/Pliage.h"
#include "memory/MemoireCrew.h"
#include "memory/SkillsStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

namespace SkillsVoix {

std::optional<Skill> skillNommee(const AppState &app, const QString &nom)
{
    const QString cle = Pliage::plier(nom);
    if (cle.isEmpty())
        return std::nullopt;
    for (const Skill &s : app.memoireCrew().skillsStore().skills()) {
        if (Pliage::plier(s.nom).contains(cle) || Pliage::plier(s.id).contains(cle))
            return s;
    }
    return std::nullopt;
}

void basculerSkillNommee(AppState &app, const QString &nom, std::optional<bool> actif)
{
    const std::optional<Skill> skill = skillNommee(app, nom);
    if (!skill)
        return app.say(L(QStringLiteral("Je ne trouve pas cette skill.")));
    if (actif && *actif == skill->active)
        return app.say(*actif ? Lf(QStringLiteral("La skill « %@ » est déjà active."), skill->nom)
                              : Lf(QStringLiteral("La skill « %@ » est déjà au repos."), skill->nom));
    app.memoireCrew().basculerSkill(skill->id);
    // Said as the folder now holds it.
    bool maintenant = skill->active;
    for (const Skill &s : app.memoireCrew().skillsStore().skills())
        if (s.id == skill->id)
            maintenant = s.active;
    app.say(maintenant ? Lf(QStringLiteral("Skill « %@ » activée."), skill->nom)
                       : Lf(QStringLiteral("Skill « %@ » désactivée."), skill->nom));
}

} // namespace SkillsVoix
