#include "kit/hermes/EvenementGateway.h"

#include "kit/texte/Pliage.h"

#include <QJsonDocument>

namespace EvenementGateway {

std::optional<QString> cheminDArguments(const QJsonValue &arguments)
{
    QJsonObject objet;
    if (arguments.isObject()) {
        objet = arguments.toObject();
    } else if (arguments.isString()) {
        const QJsonDocument doc = QJsonDocument::fromJson(arguments.toString().toUtf8());
        if (!doc.isObject())
            return std::nullopt;
        objet = doc.object();
    } else {
        return std::nullopt;
    }
    for (const char *cle : {"file_path", "filePath", "notebook_path", "target_file", "filename", "file", "path"}) {
        const QJsonValue v = objet.value(QLatin1String(cle));
        if (!v.isString())
            continue;
        const QString p = Pliage::rognerEspacesTabs(v.toString());
        if (!p.isEmpty())
            return p;
    }
    return std::nullopt;
}

Outil outil(const QString &nom, const QJsonValue &arguments)
{
    return Outil{.nom = nom, .chemin = cheminDArguments(arguments)};
}

} // namespace EvenementGateway
