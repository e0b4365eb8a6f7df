// The aviary's search on a big cockpit: 200 terminals, 40 documents of 512 KiB and 50 scenes.
// One applied query (the index read and the filter, the folds kept per entry) beside a plain
// contains loop over the same texts folded beforehand. Writes the texts under the folder given,
// one file per entry, for grep to read the same words.
#include "../commun/Rondes.h"
#include "aviary/IndexVoliere.h"
#include "aviary/RechercheVoliere.h"
#include "kit/texte/Pliage.h"
#include "shell/AppLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double p95(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
}

QString texteDocument(int n)
{
    static const QStringList mots{"facture", "livraison", "été",      "réunion", "budget", "Noël",
                                  "projet",  "client",    "échéance", "relance", "devis",  "stock"};
    QRandomGenerator gen(quint32(n + 1));
    QString t;
    t.reserve(512 * 1024);
    while (t.size() < 512 * 1024) {
        t += mots[int(gen.bounded(mots.size()))];
        t += gen.bounded(12) == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication appli(argc, argv);
    Langue::setOverride(AppLanguage::Fr);
    const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int tours = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 50;

    QList<SessionTerminal> sessions;
    for (int i = 0; i < 200; ++i) {
        SessionTerminal s;
        s.sessionId = QStringLiteral("term.%1").arg(i);
        s.nom = QStringLiteral("Agent%1").arg(i);
        s.cli = *AgentCLI::parId(QStringLiteral("claude"));
        s.cwd = QStringLiteral("/home/u/projets/depot-%1").arg(i);
        s.tmux = QStringLiteral("wx-%1").arg(i);
        sessions.append(s);
    }
    QList<FenetreDoc> docs;
    for (int i = 0; i < 40; ++i)
        docs.append(
            FenetreDoc{.docId = QStringLiteral("doc.%1").arg(i),
                       .url = QUrl::fromLocalFile(QStringLiteral("/home/u/docs/note-%1.md").arg(i)),
                       .titre = i == 7 ? QStringLiteral("Factures 2024") : QStringLiteral("Note %1").arg(i),
                       .texte = texteDocument(i)});
    QList<SceneWorkspace> scenes;
    for (int i = 0; i < 50; ++i) {
        SceneWorkspace w;
        w.id = QStringLiteral("S%1").arg(i);
        w.nom = QStringLiteral("Scène %1").arg(i);
        w.dossier = QStringLiteral("/home/u/projets/depot-%1").arg(i);
        scenes.append(w);
    }
    // What reading the stores makes of them, as the cockpit does at each query.
    const auto indexer = [&] {
        QList<EntreeVoliere> index;
        for (const SessionTerminal &s : sessions)
            index.append(IndexVoliere::terminal(s, std::nullopt));
        for (const FenetreDoc &d : docs)
            index.append(IndexVoliere::document(d));
        for (const SceneWorkspace &w : scenes)
            index.append(IndexVoliere::scene(w, QStringLiteral("S0")));
        return index;
    };

    const QString requete = QStringLiteral("fact 2024");
    RechercheVoliere::Pliages pliages;
    QElapsedTimer chrono;
    chrono.start();
    const auto premier = RechercheVoliere::filtrer(requete, indexer(), &pliages);
    const double premiere = double(chrono.nsecsElapsed()) / 1e6;

    QStringList plies;
    for (const EntreeVoliere &e : indexer())
        plies.append(Pliage::plier(e.foin) + QLatin1Char(' ') + Pliage::plier(e.corps) + QLatin1Char(' ') +
                     Pliage::plier(e.id));
    if (!dossier.isEmpty()) {
        QDir().mkpath(dossier);
        int n = 0;
        for (const EntreeVoliere &e : indexer()) {
            QFile f(dossier + QStringLiteral("/%1.txt").arg(n++));
            if (f.open(QIODevice::WriteOnly))
                f.write((e.foin + QLatin1Char(' ') + e.corps + QLatin1Char(' ') + e.id).toUtf8());
        }
    }

    std::vector<double> voliere, reference;
    qsizetype garde = 0;
    for (int t = 0; t < tours; ++t) {
        chrono.restart();
        const auto g = RechercheVoliere::filtrer(requete, indexer(), &pliages);
        voliere.push_back(double(chrono.nsecsElapsed()) / 1e6);
        garde += RechercheVoliere::compte(g);

        chrono.restart();
        const QStringList mots = Pliage::plier(requete).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        int trouves = 0;
        for (const QString &texte : plies)
            if (std::all_of(mots.begin(), mots.end(), [&](const QString &m) { return texte.contains(m); }))
                ++trouves;
        reference.push_back(double(chrono.nsecsElapsed()) / 1e6);
        garde += trouves;
    }
    const double v = p95(voliere), r = p95(reference);
    std::printf("volière : %lld entrées, %lld résultats ; première requête (tout à plier) %.1f ms\n",
                qlonglong(plies.size()), qlonglong(RechercheVoliere::compte(premier)), premiere);
    std::printf("par requête (%d tours) : index + filtre p95 %.2f ms ; boucle contains sur textes pliés p95 "
                "%.2f ms ; "
                "rapport %.2f\n",
                tours, v, r, r > 0 ? v / r : 0.0);
    banc::imprimerPaire("par requête, en alternance", "index + filtre", banc::resumer(voliere),
                        "boucle contains", banc::resumer(reference));
    const bool tenu = v <= 16.7 && v <= 2 * r;
    std::printf("goal (p95 ≤ 16.7 ms and ≤ 2× the contains loop): %s\n", tenu ? "met" : "NOT met");
    // The guard keeps the loop from being optimised away.
    return garde < 0 || !tenu ? 1 : 0;
}
