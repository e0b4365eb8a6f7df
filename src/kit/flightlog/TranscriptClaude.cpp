#include "kit/flightlog/TranscriptClaude.h"

#include "kit/flightlog/CarnetDeVol.h"
#include "kit/texte/Graphemes.h"
#include "kit/flightlog/LignesLues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <limits>

namespace TranscriptClaude {

bool cheminSur(const QString &chemin)
{
    if (!chemin.startsWith(u'/') || chemin.contains(QStringLiteral("..")))
        return false;
    bool apresLettre = false;
    for (const uint c : chemin.toUcs4()) {
        const auto categorie = QChar::category(c);
        const bool lettreOuNombre = QChar::isLetterOrNumber(c);
        // A combining mark only as part of the letter before it (an accent written apart).
        const bool marque =
            apresLettre && (categorie == QChar::Mark_NonSpacing ||
                            categorie == QChar::Mark_SpacingCombining || categorie == QChar::Mark_Enclosing);
        const bool permis = c == '/' || c == '.' || c == '-' || c == '_' || c == ' ';
        if (!lettreOuNombre && !marque && !permis)
            return false;
        apresLettre = lettreOuNombre || marque;
    }
    return true;
}

std::optional<QString> commandeLecture(const QString &chemin, qint64 curseur)
{
    if (!cheminSur(chemin))
        return std::nullopt;
    const qint64 n = std::clamp<qint64>(curseur, 0, std::numeric_limits<qint64>::max() - 1) + 1;
    return QStringLiteral("sh -c '{ [ -f \"") + chemin + QStringLiteral("\" ] ") +
           QStringLiteral("&& tail -c +") + QString::number(n) + QStringLiteral(" \"") + chemin +
           QStringLiteral("\" | head -c ") + QString::number(CarnetDeVol::lectureMax) +
           QStringLiteral("; } || :'");
}

Lecture lire(const QByteArray &octets)
{
    Lecture lecture;
    lecture.consommes = LignesLues::decouper(octets, CarnetDeVol::lectureMax, [&](const QByteArray &ligne) {
        if (auto t = texte(ligne))
            lecture.textes.append(std::move(*t));
    });
    return lecture;
}

std::optional<QString> texte(const QByteArray &ligne)
{
    const QJsonDocument doc = QJsonDocument::fromJson(ligne);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject objet = doc.object();
    if (objet.value(QStringLiteral("type")) != QJsonValue(QStringLiteral("assistant")))
        return std::nullopt;
    const QJsonValue message = objet.value(QStringLiteral("message"));
    if (!message.isObject())
        return std::nullopt;
    const QJsonValue contenu = message.toObject().value(QStringLiteral("content"));
    if (!contenu.isArray())
        return std::nullopt;
    QStringList textes;
    for (const QJsonValue &bloc : contenu.toArray()) {
        if (!bloc.isObject())
            return std::nullopt;
        const QJsonObject b = bloc.toObject();
        const QJsonValue t = b.value(QStringLiteral("text"));
        if (b.value(QStringLiteral("type")) != QJsonValue(QStringLiteral("text")) || !t.isString())
            continue;
        const QString rogne = t.toString().trimmed();
        if (!rogne.isEmpty())
            textes.append(rogne);
    }
    if (textes.isEmpty())
        return std::nullopt;
    return Graphemes::tronquer(textes.join(u'\n'), reponseMax);
}

} // namespace TranscriptClaude
