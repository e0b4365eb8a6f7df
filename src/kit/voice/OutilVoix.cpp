#include "kit/voice/OutilVoix.h"

#include <QJsonArray>

QJsonObject OutilVoix::json() const
{
    QJsonObject proprietes;
    QJsonArray requis;
    for (const ParamVoix &p : parametres) {
        // A repeated name keeps the later description but is listed as required each time.
        proprietes.insert(p.nom, QJsonObject{{QStringLiteral("type"), toRaw(p.genre)},
                                             {QStringLiteral("description"), p.description}});
        if (p.requis)
            requis.append(p.nom);
    }
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("function")},
        {QStringLiteral("name"), nom},
        {QStringLiteral("description"), description},
        {QStringLiteral("parameters"), QJsonObject{{QStringLiteral("type"), QStringLiteral("object")},
                                                   {QStringLiteral("properties"), proprietes},
                                                   {QStringLiteral("required"), requis}}},
    };
}
