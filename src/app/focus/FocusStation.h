#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// One internet radio station of the focus tile.
struct FocusStation {
    QString id;
    QString name;
    QUrl url;
    bool operator==(const FocusStation &) const = default;

    // The four stations, in the tile's order; `base` set, each stream is `<base>/stations/<id>`.
    static QList<FocusStation> all(const QUrl &base = {});
    static std::optional<FocusStation> parId(const QString &id, const QUrl &base = {});
};
