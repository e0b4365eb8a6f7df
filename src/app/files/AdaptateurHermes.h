#pragma once

#include "files/ToucheFichier.h"
#include "kit/hermes/EvenementGateway.h"

#include <QDateTime>
#include <QList>

#include <optional>

// The files a Hermes turn's tools read or modified, from its gateway events.
namespace AdaptateurHermes {

inline const QStringList prefixesModifiants{
    QStringLiteral("write"),       QStringLiteral("edit"),        QStringLiteral("create_file"),
    QStringLiteral("apply_patch"), QStringLiteral("str_replace"), QStringLiteral("update_file"),
    QStringLiteral("fs_write"),    QStringLiteral("patch")};
inline const QStringList prefixesLus{QStringLiteral("read"),      QStringLiteral("view"),
                                     QStringLiteral("cat"),       QStringLiteral("open_file"),
                                     QStringLiteral("fs_read"),   QStringLiteral("get_file")};

QList<ToucheFichier> touches(const QList<EvenementGateway::Evenement> &evenements, const QDateTime &date,
                             std::optional<qint64> tour);
// Whether the turn reported a read at all.
bool saitLire(const QList<EvenementGateway::Evenement> &evenements);

} // namespace AdaptateurHermes
