#pragma once

#include "missions/ExecuteurTache.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

namespace wxtest {

// An executor whose runs the test lets end: each run notes its start, waits until released
// (when `bloquer`), notes its end and gives what `resultat` says.
class ExecuteurFactice final : public ExecuteurTache {
public:
    QCoro::Task<ResultatTache> executer(TacheCrew tache, Mission mission) override
    {
        journal << QStringLiteral("debut:") + tache.titre;
        recues << tache;
        if (bloquer) {
            auto eveil = std::make_shared<Eveil>();
            enCours.insert(tache.titre, eveil);
            co_await Eveil::attendre(eveil);
        }
        journal << QStringLiteral("fin:") + tache.titre;
        co_return resultat(tache, mission);
    }
    void interrompre(const QString &tacheId) override { interrompues << tacheId; }

    void liberer(const QString &titre)
    {
        if (const auto e = enCours.take(titre))
            e->eveiller();
    }
    void toutLiberer()
    {
        const auto tous = std::exchange(enCours, {});
        for (const auto &e : tous)
            e->eveiller();
    }

    bool bloquer = true;
    std::function<ResultatTache(const TacheCrew &, const Mission &)> resultat = [](const TacheCrew &, const Mission &) {
        return ResultatTache{Resultats::Terminee{QStringLiteral("ok")}};
    };
    QStringList journal;
    QList<TacheCrew> recues;
    QStringList interrompues;
    QHash<QString, std::shared_ptr<Eveil>> enCours;
};

} // namespace wxtest
