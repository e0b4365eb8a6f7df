// The palette's filter on a big catalogue: about 140 SSH hosts × the agent tools, typed one key
// at a time, beside a baseline that scans the same pre-folded texts with plain `contains`.
#include "../commun/Rondes.h"
#include "kit/texte/Pliage.h"
#include "mainwindow/Appeaux.h"
#include "mainwindow/SurfaceFusion.h"
#include "shell/AppLanguage.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Mesure {
    double mediane;
    double p95;
};

Mesure resumer(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))]};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication appli(argc, argv);
    Langue::setOverride(AppLanguage::Fr);
    const int tours = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;

    Appeaux::Entrees e;
    e.disponible = [](const AgentCLI &) { return true; };
    e.joignable = [](const QString &) { return std::optional<bool>(true); };
    for (int i = 0; i < 140; ++i) {
        HoteSSH h;
        h.nom = QStringLiteral("hote-%1").arg(i);
        h.destination = QStringLiteral("moi@machine-%1.exemple").arg(i);
        e.hotes.append(h);
    }
    QElapsedTimer chrono;
    chrono.start();
    const auto catalogue = Appeaux::toutes(e);
    const auto index = Appeaux::indexer(catalogue);
    const double construction = double(chrono.nsecsElapsed()) / 1e6;
    const qsizetype entrees = SurfaceFusion::rangees(catalogue).size();

    // The baseline: the same folded texts, one flat list, scanned with contains.
    QStringList plats;
    for (const auto &textes : index.textesPlies)
        plats.append(textes);

    const QString phrase = QStringLiteral("ouvrir un agent claude sur");
    std::vector<double> palette, reference;
    int garde = 0;
    for (int t = 0; t < tours; ++t)
        for (qsizetype n = 1; n <= phrase.size(); ++n) {
            const QString tape = phrase.left(n);
            chrono.restart();
            const auto p = SurfaceFusion::plafonner(
                Appeaux::correspondances(Pliage::rognerEspacesTabs(tape), index, false), 8);
            palette.push_back(double(chrono.nsecsElapsed()) / 1e6);
            garde += p.masquees;

            chrono.restart();
            const QStringList mots = Pliage::plier(tape).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            int trouves = 0;
            for (const QString &texte : plats)
                if (std::all_of(mots.begin(), mots.end(),
                                [&](const QString &m) { return texte.contains(m); }))
                    ++trouves;
            reference.push_back(double(chrono.nsecsElapsed()) / 1e6);
            garde += trouves;
        }

    const Mesure p = resumer(palette), r = resumer(reference);
    std::printf("palette: %lld entrées, catalogue construit et plié en %.2f ms\n", qlonglong(entrees),
                construction);
    std::printf("par frappe (%d frappes) : filtre + plafond médiane %.3f ms, p95 %.3f ms ; "
                "référence contains médiane %.3f ms, p95 %.3f ms ; rapport p95 %.2f\n",
                int(palette.size()), p.mediane, p.p95, r.mediane, r.p95, r.p95 > 0 ? p.p95 / r.p95 : 0.0);
    banc::imprimerPaire("par frappe, filtre et référence en alternance", "filtre + plafond",
                        banc::resumer(palette), "contains", banc::resumer(reference));
    const bool tenu = p.p95 <= 4 && p.p95 <= 3 * r.p95;
    std::printf("goal (p95 ≤ 4 ms per key and ≤ 3× the contains scan): %s\n", tenu ? "met" : "NOT met");
    // The guard keeps the filtering from being optimised away.
    return garde < 0 || !tenu ? 1 : 0;
}
