#include "kit/sessions/SessionExterieure.h"

#include "kit/texte/Graphemes.h"

#include <QStringList>

QString SessionExterieure::dossierCourt() const
{
    if (cwd.isEmpty())
        return QString();
    QString texte = cwd;
    while (texte.size() > 1 && texte.endsWith(u'/'))
        texte.chop(1);
    if (texte == u"/")
        return texte;
    const QStringList morceaux = texte.split(u'/', Qt::SkipEmptyParts);
    return morceaux.isEmpty() ? QString() : morceaux.last();
}

QString SessionExterieure::titreAffiche() const
{
    if (!titre.isEmpty())
        return titre;
    const QString court = dossierCourt();
    return court.isEmpty() ? QStringLiteral("conversation sans chantier") : court;
}

QString SessionExterieure::extrait() const
{
    const QString texte = dernierEchange.trimmed();
    if (texte.isEmpty())
        return Graphemes::debut(sessionId, 8);
    return Graphemes::tronquer(texte, 60);
}
