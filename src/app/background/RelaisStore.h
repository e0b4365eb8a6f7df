#pragma once

#include "background/Relais.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The relays, in creation order. Its callers ask the session for a save after each change.
// GUI thread only.
class RelaisStore : public QObject {
    Q_OBJECT
public:
    // A final relay stays this long after it fired (or was made) before a refresh drops it.
    static constexpr qint64 conservationSecondes = 86400;

    // Armed relays one source may carry. A chain a person dictates on one agent is a few relays
    // long; past a few dozen it is a loop or a script, and each relay fires into work of its
    // own (a mission, a delivery, a sentence said), all at the same instant.
    static constexpr int maxParSource = 32;

    explicit RelaisStore(QObject *parent = nullptr);

    const QList<Relais> &file() const { return m_file; }
    void setFile(QList<Relais> file);
    std::optional<Relais> relais(const QString &id) const;

    // Replaces the relay of the same id where it stands, else appends it.
    void ajouter(const Relais &relais);
    // Cancels the armed relays among `ids`; how many changed.
    int annuler(const QStringList &ids);
    // Drops the final relays older than a day; an armed relay stays whatever its age.
    void ranger(const QDateTime &now);
    bool modifier(const QString &id, const std::function<void(Relais &)> &changement);

    int armesSur(const SourceRelais &source) const;
    // Keeps the first `maxParSource` armed relays of each source, in the file's order, and
    // every final one; how many armed relays were set aside.
    static qsizetype borner(QList<Relais> &file);

    QJsonArray versJson() const;
    // Each object read on its own; an element that is not an object is skipped.
    static QList<Relais> depuisJson(const QJsonArray &tableau, const QDateTime &maintenant);

signals:
    void fileChanged();

private:
    QList<Relais> m_file;
};
