#pragma once

#include "files/ToucheFichier.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Files a session holds at most in its journal; the oldest go first.
inline constexpr qsizetype retenueMax = 4000;

struct RetenueHeadless {
    qint64 tour = 0;
    QList<ToucheFichier> touches;
    bool vuDuFlux = false;
    bool operator==(const RetenueHeadless &) const = default;
};

// What each headless card's runs declared, turn by turn, kept in memory until the card
// closes. Written from the runs' reading threads, read by the Files refresh: every
// operation holds the journal's lock for its whole read-modify-write.
namespace JournalHeadlessFichiers {

bool estDebutDeTour(const QString &ligne);
RetenueHeadless appliquer(RetenueHeadless retenue, const QString &ligne, const QDateTime &date);
void ingerer(const QString &session, const QString &ligne, const QDateTime &date);
RetenueHeadless retenue(const QString &session);
void oublier(const QString &session);

} // namespace JournalHeadlessFichiers

// The files of each Hermes chat card's turns.
namespace JournalHermesFichiers {

struct RetenueHermes {
    QList<ToucheFichier> touches;
    bool saitLire = false;
    bool vuDuFlux = false;
    bool operator==(const RetenueHermes &) const = default;
};

RetenueHermes appliquer(RetenueHermes retenue, const std::optional<SourceTouches> &source);
void pousser(const QString &session, const std::optional<SourceTouches> &source);
RetenueHermes retenue(const QString &session);
void oublier(const QString &session);

} // namespace JournalHermesFichiers
