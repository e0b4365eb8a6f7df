#include "memory/CompteurTermes.h"

#include <algorithm>

CompteurTermes::CompteurTermes(const QStringList &termes)
    : m_tries(termes), m_ensemble(termes.cbegin(), termes.cend())
{
    std::sort(m_tries.begin(), m_tries.end());
    for (const QString &t : m_ensemble)
        if (t.size() >= 4)
            m_longueurs.append(t.size());
    std::sort(m_longueurs.begin(), m_longueurs.end());
    m_longueurs.erase(std::unique(m_longueurs.begin(), m_longueurs.end()), m_longueurs.end());
}

int CompteurTermes::pour(const QString &t)
{
    const auto deja = m_memo.constFind(t);
    if (deja != m_memo.cend())
        return *deja;
    const bool egal = m_ensemble.contains(t);
    int n = egal ? 1 : 0;
    // A prefix of t can only be a term if it has a term's length.
    for (const qsizetype longueur : m_longueurs) {
        if (longueur >= t.size())
            break;
        m_caracteres += longueur;
        if (m_ensemble.contains(t.left(longueur)))
            ++n;
    }
    const auto debut = std::lower_bound(m_tries.cbegin(), m_tries.cend(), t);
    const auto fin =
        std::partition_point(debut, m_tries.cend(), [&](const QString &w) { return w.startsWith(t); });
    n += int(fin - debut) - (egal ? 1 : 0);
    m_memo.insert(t, n);
    return n;
}
