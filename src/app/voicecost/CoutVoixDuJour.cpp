#include "voicecost/CoutVoixDuJour.h"

#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QTimeZone>

CumulVoixDuJour CoutVoixDuJour::courant()
{
    const QVariant v = UserDefaults::ouvrir()->value(QStringLiteral("cumulVoixDuJour"));
    const QJsonDocument doc = QJsonDocument::fromJson(v.toString().toUtf8());
    if (!doc.isObject())
        return {};
    return CumulVoixDuJour::depuisJSON(doc.object()).value_or(CumulVoixDuJour{});
}

void CoutVoixDuJour::ajouter(double usd, const QDateTime &le)
{
    const CumulVoixDuJour neuf = courant().ajoutant(usd, le, QTimeZone::systemTimeZone());
    const QByteArray texte = QJsonDocument(neuf.versJSON()).toJson(QJsonDocument::Compact);
    if (texte.isEmpty())
        return;
    UserDefaults::ouvrir()->setValue(QStringLiteral("cumulVoixDuJour"), QString::fromUtf8(texte));
}
