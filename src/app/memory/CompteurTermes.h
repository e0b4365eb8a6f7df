#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Σ over the terms of KnowledgeSelect::matchCount(term, tokens), computed token by token: how
// many distinct terms match a token depends on the token's prefixes and one range of the
// sorted terms, not on how many terms there are. A token is only ever cut at the lengths of
// the terms, so one word of any length costs its own length and the query's, never their
// product: a single huge word in the memory must not make every recall crawl.
class CompteurTermes {
public:
    explicit CompteurTermes(const QStringList &termes);

    // The number of terms matching token t: t itself; the terms of four characters or more
    // that t begins with; the terms that begin with t (longer than t, so four or more).
    int pour(const QString &t);

    // Characters of token prefixes looked up so far: the work that grew with the square of
    // a long word.
    qsizetype caracteresCompares() const { return m_caracteres; }

private:
    QStringList m_tries;
    QSet<QString> m_ensemble;
    // The distinct lengths (four or more) of the terms, ascending.
    QList<qsizetype> m_longueurs;
    QHash<QString, int> m_memo;
    qsizetype m_caracteres = 0;
};
