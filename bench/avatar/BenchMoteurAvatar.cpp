// One frame of the companion avatar: the engine's step then its outlines, over every mood in
// turn (morphs, blinks, the gaze moving round), beside the 16.7 ms of a 60 Hz frame.
#include "kit/companions/MoteurAvatar.h"

#include "../commun/MainBenchmark.h"

#include <cmath>

namespace {

void image(benchmark::State &etat)
{
    MoteurAvatar moteur(HumeurCompagnon::repos, 42);
    std::size_t points = 0;
    int n = 0;
    for (auto _ : etat) {
        if (++n % 90 == 0)
            moteur.appliquer(Humeurs::toutes[std::size_t(n / 90) % Humeurs::toutes.size()]);
        moteur.cible = QPointF(std::cos(n * 0.02), std::sin(n * 0.03));
        moteur.avancer(1.0 / 60);
        const RenduAvatar rendu = moteur.rendu();
        for (const auto &c : rendu.corps)
            points += c.size();
        for (const auto &c : rendu.yeux)
            points += c.size();
        benchmark::DoNotOptimize(points);
    }
    etat.counters["points"] = benchmark::Counter(double(points), benchmark::Counter::kAvgIterations);
}

BENCHMARK(image)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv) { return mainBenchmark(argc, argv); }
