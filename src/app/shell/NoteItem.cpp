#include "shell/NoteItem.h"

#include "session/DateSession.h"

#include <QUuid>

NoteItem NoteItem::nouvelle(const QString &text)
{
    return {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), text, QDateTime::currentDateTime()};
}

QJsonObject NoteItem::versJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("text"), text},
            {QStringLiteral("createdAt"), DateSession::versJson(createdAt)}};
}

std::optional<NoteItem> NoteItem::depuisJson(const QJsonObject &objet)
{
    const QJsonValue id = objet.value(QStringLiteral("id"));
    const QJsonValue text = objet.value(QStringLiteral("text"));
    const QJsonValue date = objet.value(QStringLiteral("createdAt"));
    const std::optional<QDateTime> creee = DateSession::depuisJson(date);
    if (!id.isString() || !text.isString() || !creee)
        return std::nullopt;
    return NoteItem{id.toString(), text.toString(), *creee};
}
