#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One thing the aviary's search can reach, and the hits of one kind.
struct EntreeVoliere {
    // In the order the result groups come.
    enum class Nature { terminal, conversation, document, utilitaire, agent, scene, recette };

    QString id;   // what opening it addresses
    Nature nature = Nature::terminal;
    QString titre;
    QString detail;
    QString foin; // the words the search looks through
    // A document's whole text, searched beside `foin`: kept apart, it is the document's own
    // text shared, not a copy made again at each query.
    QString corps{};

    bool operator==(const EntreeVoliere &) const = default;
};

struct GroupeVoliere {
    EntreeVoliere::Nature nature = EntreeVoliere::Nature::terminal;
    QList<EntreeVoliere> items;

    bool operator==(const GroupeVoliere &) const = default;
};

namespace RechercheVoliere {

inline constexpr EntreeVoliere::Nature natures[] = {
    EntreeVoliere::Nature::terminal, EntreeVoliere::Nature::conversation, EntreeVoliere::Nature::document,
    EntreeVoliere::Nature::utilitaire, EntreeVoliere::Nature::agent,      EntreeVoliere::Nature::scene,
    EntreeVoliere::Nature::recette};

QString toRaw(EntreeVoliere::Nature nature);
// The group's heading, in the interface language.
QString enTete(EntreeVoliere::Nature nature);
// The theme icon name of the group's heading.
QString symbole(EntreeVoliere::Nature nature);

// Case and accents folded without a locale, white space and line breaks trimmed.
QString normaliser(const QString &texte);

// The folded haystacks of the entries, kept while an entry's words stay the same: a document's
// whole text is folded again only when it changed.
class Pliages {
public:
    const QString &de(const EntreeVoliere &entree);
    const QString &corpsDe(const EntreeVoliere &entree);
    // Drops the folds of the entries not asked for since the last call: closed documents.
    void oublierLesAbsents();

private:
    const QString &plier(const QString &cle, const QString &source);

    struct Pli {
        QString source;
        QString plie;
    };
    QHash<QString, Pli> m_plis;
    QSet<QString> m_vus;
};

// Entries holding every space-separated word of the text, grouped by kind in the fixed kind
// order, each group in index order. A blank text finds nothing.
QList<GroupeVoliere> filtrer(const QString &texte, const QList<EntreeVoliere> &entrees, Pliages *pliages = nullptr);
std::optional<EntreeVoliere> premier(const QList<GroupeVoliere> &groupes);
int compte(const QList<GroupeVoliere> &groupes);

// Joins the non-empty texts.
QString joindre(const QStringList &textes, const QString &separateur);

} // namespace RechercheVoliere
