#include "kit/voice/TarifRealtime.h"

#include "kit/texte/Pliage.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Entree = std::pair<QString, TarifRealtime>;

// Longest key first, so a prefix match finds the most specific model.
const std::vector<Entree> &table()
{
    static const std::vector<Entree> entrees = [] {
        std::vector<Entree> t{
            {QStringLiteral("gpt-realtime-2.1-mini"), {0.6, 10.0, 0.3, 2.4, 20.0}},
            {QStringLiteral("gpt-realtime-2.1"), {4.0, 32.0, 0.4, 16.0, 64.0}},
            {QStringLiteral("gpt-realtime"), {4.0, 32.0, 0.4, 16.0, 64.0}},
        };
        std::stable_sort(t.begin(), t.end(),
                         [](const Entree &a, const Entree &b) { return a.first.size() > b.first.size(); });
        return t;
    }();
    return entrees;
}

} // namespace

TarifRealtime TarifRealtime::defaut()
{
    return {4.0, 32.0, 0.4, 16.0, 64.0};
}

TarifRealtime TarifRealtime::pour(const QString &model)
{
    const QString id = Pliage::rognerEspacesTabs(model).toLower();
    for (const Entree &e : table())
        if (e.first == id)
            return e.second;
    for (const Entree &e : table())
        if (id.startsWith(e.first))
            return e.second;
    return defaut();
}
