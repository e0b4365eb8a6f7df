#pragma once

#include "kit/guide/OrdreMusiqueAmbiance.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A named bundle of cockpit settings switched on with one sentence. The kit describes and
// recognises the four presets; the application applies them. Texts are French, as they stand.
struct Ambiance {
    QString id; // lower-case ASCII
    QString titre;
    QString detail;
    QStringList alias;
    std::optional<QString> theme; // a named theme's id; absent: unchanged
    std::optional<QString> plan;  // a window plan's raw value
    std::optional<QString> ton;   // a voice register's id
    std::optional<bool> annonces;
    std::optional<OrdreMusiqueAmbiance> musique;
    std::optional<QString> styleCompagnon; // absent: the normal style
    QStringList eteint;                    // what it switches off, for the spoken confirmation

    bool operator==(const Ambiance &) const = default;

    static const Ambiance &sprint();
    static const Ambiance &nuit();
    static const Ambiance &demo();
    static const Ambiance &dejante();
    // In this order, which settles a phrase that names two of them.
    static const QList<Ambiance> &toutes();
    static QString nomsLisibles();

    static std::optional<Ambiance> parId(const std::optional<QString> &id);
    static std::optional<Ambiance> resoudre(const QString &phrase);
    static bool demandeEpinglage(const QString &phrase);
    static bool demandeDeSortie(const QString &phrase);

    // Case and accents folded, anything but letters and digits a space, single spaces.
    static QString normaliser(const QString &texte);
};
