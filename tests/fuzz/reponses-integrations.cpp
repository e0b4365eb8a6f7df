// What Linear and Notion answer (a workspace the key opens may hold anything its members
// wrote): a GraphQL error's message, a page's title, a created page's address, a user looked
// up by name among those listed, and a line of text cut into Notion's rich-text runs. The first
// byte picks the reader.
#include "Octets.h"

#include "app/integrations/Integrations.h"

#include <QJsonArray>
#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    if (taille == 0)
        return 0;
    const QByteArray reste = Octets::vue(data + 1, taille - 1).toByteArray();
    const QJsonObject objet = QJsonDocument::fromJson(reste).object();
    switch (data[0] % 4) {
    case 0:
        (void)Integrations::graphQLErrorMessage(objet);
        (void)Integrations::notionTitle(objet);
        break;
    case 1:
        (void)Integrations::parseCreatedPage(objet);
        break;
    case 2: {
        QList<Integrations::LinearUser> users;
        for (const QJsonValue &v : objet.value(QStringLiteral("users")).toArray()) {
            const QJsonObject u = v.toObject();
            users.push_back({u.value(QStringLiteral("id")).toString(),
                             u.value(QStringLiteral("name")).toString(),
                             u.value(QStringLiteral("displayName")).toString(),
                             u.value(QStringLiteral("email")).toString()});
        }
        (void)Integrations::linearFindUser(objet.value(QStringLiteral("nom")).toString(), users);
        break;
    }
    default:
        (void)Integrations::runsNotion(QString::fromUtf8(reste));
        break;
    }
    return 0;
}
