#pragma once

#include "journeys/Parcours.h"
#include "support/OutilsReels.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <memory>

namespace wxtest {

// A journey with the real agent tools: their model stand-in, started in the cockpit's folder
// before the cockpit opens, lives as long as the suite; its journal is told when a case fails.
class ParcoursReels : public Parcours {
protected:
    // For `ouvrirCockpit`'s `avant`: the stand-in started under `k`'s folder, playing `tours`.
    static void demarrerModeles(CockpitReel &k, const QList<TourModele> &tours)
    {
        s_modeles = std::make_unique<ModelesFactices>();
        ASSERT_TRUE(s_modeles->demarrer(k.racine.path() + QStringLiteral("/modeles")))
            << lireFichier(s_modeles->erreurs()).toStdString();
        s_modeles->jouer(tours);
    }
    static ModelesFactices &modeles() { return *s_modeles; }

    // claude at its prompt, nothing asked, nothing running: its footer says it waits in
    // manual mode, and no dialog stands over its composer.
    bool auRepos(const QString &nom)
    {
        const QString ecran = ecranDe(nom);
        return ecran.contains(QStringLiteral("manual mode on")) &&
               !ecran.contains(QStringLiteral("esc to interrupt")) &&
               !ecran.contains(QStringLiteral("Do you want to"));
    }

    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_modeles.reset();
    }
    void TearDown() override
    {
        if (HasFailure() && s_modeles)
            std::fprintf(stderr, "--- the stand-in's journal ---\n%s\n",
                         lireFichier(s_modeles->journal()).right(6000).constData());
        Parcours::TearDown();
    }

    static inline std::unique_ptr<ModelesFactices> s_modeles;
};

} // namespace wxtest
