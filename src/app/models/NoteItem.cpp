#include "models/NoteItem.h"

#include "session/DateSession.h"

#include <QUuid>

NoteItem NoteItem::nouvelle(const QString &text, const QDateTime &maintenant)
{
    return NoteItem{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), text, maintenant};
}

QJsonObject NoteItem::versJson() const
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("text"), text},
                       {QStringLiteral("createdAt"), DateSession::versJson(createdAt)}};
}

std::optional<NoteItem> NoteItem::depuisJson(const QJsonValue &valeur)
{
    if (!valeur.isObject())
        return std::nullopt;
    const QJsonObject o = valeur.toObject();
    const QJsonValue id = o.value(QStringLiteral("id"));
    const QJsonValue text = o.value(QStringLiteral("text"));
    const auto createdAt = DateSession::depuisJson(o.value(QStringLiteral("createdAt")));
    if (!id.isString() || !text.isString() || !createdAt)
        return std::nullopt;
    return NoteItem{id.toString(), text.toString(), *createdAt};
}
