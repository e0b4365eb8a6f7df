#include "shell/AgentPanel.h"

#include "shell/Traduction.h"

std::optional<QString> AgentPanel::errorRemedy() const
{
    if (status != AgentStatus::Error)
        return std::nullopt;
    const QString remede = L(QStringLiteral("Réessayez, ou dites « relance »."));
    const LogLine *ligne = nullptr;
    for (auto it = logs.crbegin(); it != logs.crend() && !ligne; ++it)
        if (it->glyph == QStringLiteral("✕"))
            ligne = &*it;
    if (!ligne && !logs.isEmpty())
        ligne = &logs.last();
    if (!ligne || ligne->text.isEmpty())
        return remede;
    return ligne->text + QStringLiteral(" · ") + remede;
}
