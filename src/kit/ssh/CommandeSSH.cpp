#include "kit/ssh/CommandeSSH.h"

namespace CommandeSSH {

QString guillemeter(const QString &texte)
{
    QString copie = texte;
    copie.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + copie + u'\'';
}

} // namespace CommandeSSH
