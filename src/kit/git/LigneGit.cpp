#include "kit/git/LigneGit.h"

#include <QStringList>

bool LigneGit::conflit() const
{
    return codes.contains(u'U') || codes == u"AA" || codes == u"DD";
}

QString LigneGit::libelle() const
{
    if (nonSuivi())
        return QStringLiteral("nouveau");
    if (conflit())
        return QStringLiteral("conflit");
    const QChar premiere = codes.isEmpty() ? QChar(u' ') : codes.front();
    const QChar derniere = codes.isEmpty() ? QChar(u' ') : codes.back();
    if (premiere == u'R' || derniere == u'R')
        return QStringLiteral("renommé");
    if (premiere == u'D' || derniere == u'D')
        return QStringLiteral("supprimé");
    if (premiere == u'A')
        return QStringLiteral("ajouté");
    return QStringLiteral("modifié");
}

QString LigneGit::nomCourt() const
{
    const QStringList morceaux = chemin.split(u'/', Qt::SkipEmptyParts);
    return morceaux.isEmpty() ? chemin : morceaux.last();
}

size_t qHash(const LigneGit &ligne, size_t seed) noexcept
{
    return qHashMulti(seed, ligne.codes, ligne.chemin, ligne.ancien.has_value(),
                      ligne.ancien.value_or(QString()));
}
