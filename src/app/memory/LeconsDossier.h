#pragma once

#include "memory/Lecon.h"

#include <QList>

#include <expected>

// The lessons folder. Nothing is cached: every call reads the folder again, so a file dropped
// in by hand is seen at the next one.
struct LeconsDossier {
    QString racine;

    // Every lesson, newest first (equal dates by id).
    QList<Lecon> toutes() const;
    std::optional<Lecon> lecon(const QString &id) const;
    // Writes `<id>.md`, replacing a file of that name: the path, or why it failed.
    std::expected<QString, QString> ecrire(const Lecon &lecon) const;
    // Writes a new lesson without ever replacing one: when `<id>.md` is taken, `<id>-2`,
    // `<id>-3` … The lesson as written (its id may have changed), or why it failed.
    std::expected<Lecon, QString> creer(Lecon lecon) const;
    // Replaces the body of an existing lesson; false when there is none or the write failed.
    bool editer(const QString &id, const QString &corps) const;
};
