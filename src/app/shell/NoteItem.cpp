#include "shell/NoteItem.h"

#include <QTimeZone>
#include <QUuid>

#include <cmath>

namespace DateSession {

namespace {
const QDateTime origine(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
}

double versSecondes(const QDateTime &date) { return double(origine.msecsTo(date)) / 1000.0; }

QDateTime depuisSecondes(double secondes) { return origine.addMSecs(qint64(std::llround(secondes * 1000.0))); }

} // namespace DateSession

NoteItem NoteItem::nouvelle(const QString &text)
{
    return {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), text, QDateTime::currentDateTime()};
}

QJsonObject NoteItem::versJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("text"), text},
            {QStringLiteral("createdAt"), DateSession::versSecondes(createdAt)}};
}

std::optional<NoteItem> NoteItem::depuisJson(const QJsonObject &objet)
{
    const QJsonValue id = objet.value(QStringLiteral("id"));
    const QJsonValue text = objet.value(QStringLiteral("text"));
    const QJsonValue date = objet.value(QStringLiteral("createdAt"));
    if (!id.isString() || !text.isString() || !date.isDouble())
        return std::nullopt;
    return NoteItem{id.toString(), text.toString(), DateSession::depuisSecondes(date.toDouble())};
}
