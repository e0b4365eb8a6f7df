#include "aviary/RechercheVoliere.h"

#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <QStringMatcher>

#include <algorithm>

namespace RechercheVoliere {

QString toRaw(EntreeVoliere::Nature nature)
{
    switch (nature) {
    case EntreeVoliere::Nature::terminal: return QStringLiteral("terminal");
    case EntreeVoliere::Nature::conversation: return QStringLiteral("conversation");
    case EntreeVoliere::Nature::document: return QStringLiteral("document");
    case EntreeVoliere::Nature::utilitaire: return QStringLiteral("utilitaire");
    case EntreeVoliere::Nature::agent: return QStringLiteral("agent");
    case EntreeVoliere::Nature::scene: return QStringLiteral("scene");
    case EntreeVoliere::Nature::recette: return QStringLiteral("recette");
    }
    return {};
}

QString enTete(EntreeVoliere::Nature nature)
{
    switch (nature) {
    case EntreeVoliere::Nature::terminal: return L(QStringLiteral("TERMINAUX"));
    case EntreeVoliere::Nature::conversation: return L(QStringLiteral("CONVERSATIONS"));
    case EntreeVoliere::Nature::document: return L(QStringLiteral("DOCUMENTS"));
    case EntreeVoliere::Nature::utilitaire: return L(QStringLiteral("UTILITAIRES"));
    case EntreeVoliere::Nature::agent: return L(QStringLiteral("AGENTS"));
    case EntreeVoliere::Nature::scene: return L(QStringLiteral("SCÈNES"));
    case EntreeVoliere::Nature::recette: return L(QStringLiteral("RECETTES"));
    }
    return {};
}

QString symbole(EntreeVoliere::Nature nature)
{
    switch (nature) {
    case EntreeVoliere::Nature::terminal: return QStringLiteral("terminal.fill");
    case EntreeVoliere::Nature::conversation: return QStringLiteral("bubble.left.and.bubble.right.fill");
    case EntreeVoliere::Nature::document: return QStringLiteral("doc.text");
    case EntreeVoliere::Nature::utilitaire: return QStringLiteral("slider.horizontal.3");
    case EntreeVoliere::Nature::agent: return QStringLiteral("person.3.fill");
    case EntreeVoliere::Nature::scene: return QStringLiteral("rectangle.3.group");
    case EntreeVoliere::Nature::recette: return QStringLiteral("book.closed");
    }
    return {};
}

QString normaliser(const QString &texte)
{
    return Pliage::plier(texte).trimmed();
}

namespace {

// The same fold as Pliage::plier, by pieces cut at spaces: the decomposition of a whole
// document at once takes time that grows faster than its length, and a space is never part of
// a sequence that decomposes or reorders, so the pieces fold alike.
QString plierParMorceaux(const QString &texte)
{
    constexpr qsizetype morceau = 4096;
    if (texte.size() <= morceau)
        return Pliage::plier(texte);
    QString plie;
    plie.reserve(texte.size());
    qsizetype debut = 0;
    while (debut < texte.size()) {
        qsizetype fin = std::min(texte.size(), debut + morceau);
        while (fin < texte.size() && texte[fin] != QLatin1Char(' ') && texte[fin] != QLatin1Char('\n'))
            ++fin;
        plie += Pliage::plier(texte.sliced(debut, fin - debut));
        debut = fin;
    }
    return plie;
}

} // namespace

namespace {

// The same text as at the last query: one shared buffer says so without reading 512 KiB.
bool inchange(const QString &avant, const QString &maintenant)
{
    if (avant.isNull())
        return false;
    return (avant.constData() == maintenant.constData() && avant.size() == maintenant.size()) || avant == maintenant;
}

} // namespace

const QString &Pliages::plier(const QString &cle, const QString &source)
{
    m_vus.insert(cle);
    Pli &pli = m_plis[cle];
    if (!inchange(pli.source, source)) {
        pli.source = source;
        pli.plie = plierParMorceaux(source);
    }
    return pli.plie;
}

const QString &Pliages::de(const EntreeVoliere &e)
{
    return plier(toRaw(e.nature) + QLatin1Char(':') + e.id, e.foin);
}

const QString &Pliages::corpsDe(const EntreeVoliere &e)
{
    return plier(toRaw(e.nature) + QLatin1Char(':') + e.id + QStringLiteral(":corps"), e.corps);
}

void Pliages::oublierLesAbsents()
{
    m_plis.removeIf([this](const auto &it) { return !m_vus.contains(it.key()); });
    m_vus.clear();
}

QList<GroupeVoliere> filtrer(const QString &texte, const QList<EntreeVoliere> &entrees, Pliages *pliages)
{
    const QString requete = normaliser(texte);
    if (requete.isEmpty())
        return {};
    // Only the space parts words: a tab stays inside its word.
    const QStringList mots = requete.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // One matcher per word, made once for every haystack: documents are long and words short,
    // where a skip table beats a plain scan.
    QList<QStringMatcher> chercheurs;
    for (const QString &m : mots)
        chercheurs.append(QStringMatcher(m, Qt::CaseSensitive));

    QList<GroupeVoliere> groupes;
    for (const EntreeVoliere::Nature nature : natures)
        groupes.append(GroupeVoliere{nature, {}});
    for (const EntreeVoliere &e : entrees) {
        // The haystacks are the words, a document's text and the id; a word holds no space, so
        // it is found in one of them.
        const QString foinPlie = pliages ? pliages->de(e) : plierParMorceaux(e.foin);
        const QString corpsPlie = e.corps.isEmpty() ? QString()
                                  : pliages         ? pliages->corpsDe(e)
                                                    : plierParMorceaux(e.corps);
        const QString id = Pliage::plier(e.id);
        if (std::ranges::all_of(chercheurs, [&](const QStringMatcher &m) {
                return m.indexIn(foinPlie) >= 0 || m.indexIn(corpsPlie) >= 0 || m.indexIn(id) >= 0;
            }))
            groupes[int(e.nature)].items.append(e);
    }
    if (pliages)
        pliages->oublierLesAbsents();
    groupes.removeIf([](const GroupeVoliere &g) { return g.items.isEmpty(); });
    return groupes;
}

std::optional<EntreeVoliere> premier(const QList<GroupeVoliere> &groupes)
{
    if (groupes.isEmpty() || groupes.front().items.isEmpty())
        return std::nullopt;
    return groupes.front().items.front();
}

int compte(const QList<GroupeVoliere> &groupes)
{
    int n = 0;
    for (const GroupeVoliere &g : groupes)
        n += int(g.items.size());
    return n;
}

QString joindre(const QStringList &textes, const QString &separateur)
{
    QStringList gardes;
    for (const QString &t : textes)
        if (!t.isEmpty())
            gardes.append(t);
    return gardes.join(separateur);
}

} // namespace RechercheVoliere
