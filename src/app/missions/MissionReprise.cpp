#include "missions/MissionReprise.h"

#include "kit/texte/Graphemes.h"

namespace MissionReprise {

QString messageCommit(const TacheCrew &tache)
{
    return QStringLiteral("wip(") + toRaw(tache.agent) + QStringLiteral("): ") + Graphemes::debut(tache.titre, 60) +
           QStringLiteral(" — suspendue");
}

QString prompt(const QString &mission, const std::optional<QString> &journal)
{
    QString texte = QStringLiteral("Reprends la tâche où tu en étais.\n\nTâche : ") + mission;
    const QString net = journal.value_or(QString()).trimmed();
    if (!net.isEmpty())
        texte += QStringLiteral("\n\nVoici le journal de ce que tu avais déjà fait :\n") + net;
    return texte;
}

} // namespace MissionReprise
