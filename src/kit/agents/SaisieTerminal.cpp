#include "kit/agents/SaisieTerminal.h"

namespace SaisieTerminal {

QString nettoyer(const QString &texte)
{
    // Every control character sits in the basic plane, so one UTF-16 unit at a time is
    // enough; escape goes too, so no pasted text can close the paste early.
    QString garde;
    garde.reserve(texte.size());
    for (const QChar c : texte) {
        if (c == u'\n' || c.category() != QChar::Other_Control)
            garde.append(c);
    }
    return garde.trimmed();
}

QString collage(const QString &texte, bool avecRetour)
{
    const QString propre = nettoyer(texte);
    if (propre.isEmpty())
        return {};
    QString sortie = debutCollage + propre + finCollage;
    if (avecRetour)
        sortie += retour;
    return sortie;
}

QString sansMarqueurs(const QString &saisie)
{
    // A cleaned text holds no escape: the only markers are the ones put around it.
    QString t = saisie;
    t.remove(debutCollage);
    t.remove(finCollage);
    return t;
}

} // namespace SaisieTerminal
