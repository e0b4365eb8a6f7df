#include "brains/BrainConfig.h"

#include "integrations/EnvFile.h"
#include "kit/texte/Pliage.h"
#include "platform/UserDefaults.h"

namespace {

QString propre(const QString &valeur)
{
    return Pliage::rognerEspacesTabs(valeur).toLower();
}

} // namespace

BrainConfig BrainConfig::load()
{
    const EnvFile env = EnvFile::load();
    BrainConfig c;
    c.drafting = propre(env.valeur(QStringLiteral("BRAIN_DRAFTING")));
    c.composer = propre(env.valeur(QStringLiteral("BRAIN_COMPOSER")));
    c.routing = propre(env.valeur(QStringLiteral("BRAIN_ROUTING")));
    c.summary = propre(env.valeur(QStringLiteral("BRAIN_SUMMARY")));
    c.forge = propre(env.valeur(QStringLiteral("BRAIN_FORGE")));
    const QVariant choix = UserDefaults::valeur(QStringLiteral("brainChoice"));
    c.choice = choix.typeId() == QMetaType::QString ? propre(choix.toString()) : QString();
    if (c.choice.isEmpty())
        c.choice = QStringLiteral("auto");
    if (c.composer.isEmpty())
        c.composer = c.drafting;
    return c;
}

QString BrainConfig::champ(BrainTask tache) const
{
    switch (tache) {
    case BrainTask::routing:
        return routing;
    case BrainTask::drafting:
        return drafting;
    case BrainTask::summary:
    case BrainTask::extraction:
        return summary;
    case BrainTask::composer:
        return composer;
    case BrainTask::forge:
        return forge;
    }
    return {};
}
