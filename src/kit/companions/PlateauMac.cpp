#include "kit/companions/PlateauMac.h"

QString PlateauMac::recit() const
{
    QStringList phrases;
    if (!scene.isEmpty())
        phrases << QStringLiteral("SCÈNE VISIBLE sur le Mac : « ") + scene + QStringLiteral(" ».");
    if (!autresScenes.isEmpty()) {
        QStringList noms;
        for (const QString &nom : autresScenes)
            noms << QStringLiteral("« ") + nom + QStringLiteral(" »");
        phrases << QStringLiteral("Autres scènes : ") + noms.join(QStringLiteral(", ")) + u'.';
    }
    if (!agents.isEmpty()) {
        QStringList noms;
        for (const auto &a : agents)
            noms << a.nom + QStringLiteral(" (") + a.etat + u')';
        phrases << QStringLiteral("Agents ouverts là-bas : ") + noms.join(QStringLiteral(", ")) + u'.';
    }
    if (!crew.isEmpty())
        phrases << QStringLiteral("Fenêtres du cockpit : ") + crew.join(QStringLiteral(", ")) + u'.';
    return phrases.join(u' ');
}
