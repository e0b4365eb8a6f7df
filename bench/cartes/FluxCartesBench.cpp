// A 64 KiB card answer fed to the streaming assembler in 2,000 deliveries (the whole answer so
// far each time, as the brain router hands it), beside a plain loop that parses every
// accumulated prefix with QJsonDocument, in one run. Prints both totals, their ratio and the
// longest single delivery.
#include "cardspec/StreamingSpecAssembler.h"

#include <QElapsedTimer>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>

namespace {

// A card as a composer writes it: figures, tables, bars and texts holding braces and escapes.
QString reponse(qsizetype taille)
{
    QString texte = QStringLiteral(
        "Voici la carte :\n{\"title\":\"Activité de l'équipe\",\"subtitle\":\"7 derniers jours\","
        "\"blocks\":[");
    for (int i = 0; texte.size() < taille - 200; ++i) {
        if (i)
            texte += u',';
        switch (i % 4) {
        case 0:
            texte += QStringLiteral(
                         R"({"kind":"kpis","items":[{"label":"Tâches %1","value":"%1","tone":"ok",)"
                         R"("binding":{"source":"crew","filter":{"statut":"en cours"},"agg":"count"}}]})")
                         .arg(i);
            break;
        case 1:
            texte += QStringLiteral(
                R"({"kind":"table","columns":["Agent","Rôle","État"],"rows":[{"cells":["Forge","Code","en cours"]},)"
                R"({"cells":["Sage","Recherche","en veille"]}]})");
            break;
        case 2:
            texte += QStringLiteral(
                R"({"kind":"bars","items":[{"label":"codeur","value":14,"max":30,"display":"14 tâches"}]})");
            break;
        default:
            texte +=
                QStringLiteral(
                    R"({"kind":"text","text":"Bloc %1 : un texte avec { des accolades } et des \"guillemets\" \u00e9."})")
                    .arg(i);
        }
    }
    return texte + QStringLiteral("]}\nBonne journée.");
}

} // namespace

int main()
{
    const QString tout = reponse(64 * 1024);
    constexpr int livraisons = 2000;
    QList<QString> prefixes;
    for (int k = 1; k <= livraisons; ++k)
        prefixes << tout.left(tout.size() * k / livraisons);

    // Three rounds of the plain loop then the assembler (a fresh one each round): a change of
    // the machine's load weighs on both.
    const auto boucle = [&] {
        QElapsedTimer t;
        t.start();
        int objets = 0;
        for (const auto &p : prefixes)
            objets += QJsonDocument::fromJson(p.mid(p.indexOf(u'{')).toUtf8()).isObject() ? 1 : 0;
        // Only the whole answer parses; the count keeps the parses from being optimised away.
        return std::pair{double(t.nsecsElapsed()) / 1e6, objets};
    };
    QList<double> boucles, assemblages;
    int entiers = 0;
    qsizetype blocs = 0;
    double pire = 0;
    for (int ronde = 0; ronde < 3; ++ronde) {
        const auto [duree, objets] = boucle();
        boucles << duree;
        entiers = objets;
        StreamingSpecAssembler assembleur;
        blocs = 0;
        QElapsedTimer total;
        total.start();
        for (const auto &p : prefixes) {
            QElapsedTimer une;
            une.start();
            blocs += assembleur.ingest(p).blocks.size();
            pire = std::max(pire, double(une.nsecsElapsed()) / 1e6);
        }
        assemblages << double(total.nsecsElapsed()) / 1e6;
    }
    std::sort(boucles.begin(), boucles.end());
    std::sort(assemblages.begin(), assemblages.end());
    const double cartes = assemblages[1];
    const double reference = boucles[1];
    std::printf(
        "assembler %.1f / %.1f / %.1f ms (%lld blocks) beside plain loop %.1f / %.1f / %.1f ms (%d prefixes "
        "parse; min / median / max of 3 rounds): ratio %.2f, longest delivery %.3f ms\n",
        assemblages.first(), cartes, assemblages.last(), static_cast<long long>(blocs), boucles.first(),
        reference, boucles.last(), entiers, cartes / reference, pire);
    return 0;
}
