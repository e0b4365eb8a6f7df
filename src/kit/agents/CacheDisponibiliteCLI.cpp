#include "kit/agents/CacheDisponibiliteCLI.h"

#include "kit/agents/AgentCLI.h"

CacheDisponibiliteCLI::CacheDisponibiliteCLI(Horloge horloge, Sonde sonde)
    : horloge(horloge ? std::move(horloge) : Horloge([] { return std::chrono::steady_clock::now(); })),
      sonde(sonde ? std::move(sonde) : Sonde([](const AgentCLI &cli) { return cli.disponibleSansCache(); }))
{
}

CacheDisponibiliteCLI &CacheDisponibiliteCLI::partage()
{
    static CacheDisponibiliteCLI instance;
    return instance;
}

bool CacheDisponibiliteCLI::valeur(const AgentCLI &cli)
{
    {
        const std::lock_guard garde(lock);
        const auto vue = vues.constFind(cli.id);
        if (vue != vues.cend() && horloge() - vue->quand < ttl)
            return vue->valeur;
    }
    // Probed unlocked so that a slow disk never blocks readers of other tools; two threads
    // missing together both probe, and the later store wins.
    const bool trouve = sonde(cli);
    const auto quand = horloge();
    const std::lock_guard garde(lock);
    vues.insert(cli.id, Vue{trouve, quand});
    return trouve;
}

void CacheDisponibiliteCLI::oublier(const AgentCLI &cli)
{
    const std::lock_guard garde(lock);
    vues.remove(cli.id);
}

void CacheDisponibiliteCLI::oublier()
{
    const std::lock_guard garde(lock);
    vues.clear();
}
