#pragma once

#include "files/ToucheFichier.h"

#include <QList>
#include <QString>

#include <optional>

// The tree of one agent's touched files, rebuilt from its sources each time it is wanted:
// folders relative to the root, a "touché" section then a "lu" one, and the counts of the
// headline. Pure: any thread.
struct ArbreTouche {
    QString racine; // standardised; empty for "/"
    bool saitLire = false;
    QList<SectionTouches> sections;
    qsizetype modifies = 0;
    qsizetype neufs = 0;
    qsizetype lus = 0;
    bool operator==(const ArbreTouche &) const = default;

    // "3 modifiés · 1 neuf · 2 lus"; empty when nothing applies.
    QString chapeau() const;

    // The sources' files one after the other, under `racine` or the first source's root.
    static ArbreTouche fusionner(const QList<SourceTouches> &sources, const std::optional<QString> &racine = {});
    static ArbreTouche plier(const QString &racine, const QList<ToucheFichier> &touches, bool saitLire);
    // The top rows of one section; files outside the root gathered last under "ailleurs".
    static QList<NoeudTouche> noeuds(const QList<ToucheFichier> &touches, const QString &racine);
    // One record per path (compared as written), in first-seen order.
    static QList<ToucheFichier> condenser(const QList<ToucheFichier> &touches);
    // Most recent first, undated last, then by name in code-point order.
    static QList<NoeudTouche> trier(QList<NoeudTouche> noeuds);
    // `chemin` relative to an already standardised root; nothing when it lies outside.
    static std::optional<QString> relatif(const QString &chemin, const QString &racine);
};
