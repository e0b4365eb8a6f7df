#include "app/door/ApplicationPorte.h"

QString ApplicationPorte::lf(const QString &cle, const QStringList &arguments)
{
    QString texte;
    qsizetype i = 0;
    qsizetype suivant = 0;
    while (true) {
        const qsizetype trou = cle.indexOf(QStringLiteral("%@"), i);
        if (trou < 0)
            break;
        texte += QStringView(cle).mid(i, trou - i);
        texte += suivant < arguments.size() ? arguments[suivant] : QString();
        ++suivant;
        i = trou + 2;
    }
    texte += QStringView(cle).mid(i);
    return texte;
}
