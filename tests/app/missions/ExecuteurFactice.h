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
    ~ExecuteurFactice() override { *m_vivant = false; }

    QCoro::Task<ResultatTache> executer(TacheCrew tache, Mission mission) override
    {
        journal << QStringLiteral("debut:") + tache.titre;
        recues << tache;
        if (bloquer) {
            auto eveil = std::make_shared<Eveil>();
            enCours.insert(tache.titre, eveil);
            const auto vivant = m_vivant;
            co_await Eveil::attendre(eveil);
            // Released after its test has ended: nothing of this executor is left to note in.
            if (!*vivant)
                co_return ResultatTache{Resultats::Terminee{QStringLiteral("ok")}};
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

private:
    std::shared_ptr<bool> m_vivant = std::make_shared<bool>(true);
};

} // namespace wxtest
