#include "terminals/DecorEcran.h"

#include "terminals/ManifestesDetection.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <vector>

namespace DecorEcran {

namespace {

// Compiled once per process; an invalid pattern is left out.
std::optional<QRegularExpression> compile(const QString &motif)
{
    static QMutex verrou;
    static QHash<QString, std::optional<QRegularExpression>> cache;
    const QMutexLocker garde(&verrou);
    if (auto it = cache.constFind(motif); it != cache.constEnd())
        return *it;
    QRegularExpression rx(motif);
    std::optional<QRegularExpression> r;
    if (rx.isValid())
        r = rx;
    cache.insert(motif, r);
    return r;
}

} // namespace

bool estCadre(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 0x2500 && u <= 0x259F;
}

QStringList sansDecor(const QStringList &lignes, const QString &cli)
{
    const QStringList &motifs = ManifestesDetection::pour(cli).motifsDecor;
    if (motifs.isEmpty() || lignes.isEmpty())
        return lignes;
    // Lower-casing may change a line's length: offsets are taken on the lowered lines. Tools
    // draw no-break spaces too ("❯\u00a0Send a message…"): any space is a space.
    QString texte;
    std::vector<qsizetype> debuts;
    debuts.reserve(std::size_t(lignes.size()));
    for (const QString &ligne : lignes) {
        if (!debuts.empty())
            texte += u'\n';
        debuts.push_back(texte.size());
        QString basse = ligne.toLower();
        for (QChar &c : basse)
            if (c.isSpace())
                c = u' ';
        texte += basse;
    }
    const auto ligneA = [&](qsizetype position) {
        return qsizetype(std::upper_bound(debuts.begin(), debuts.end(), position) - debuts.begin()) - 1;
    };
    QList<bool> decor(lignes.size(), false);
    for (const QString &motif : motifs) {
        const std::optional<QRegularExpression> rx = compile(motif);
        if (!rx)
            continue;
        for (auto it = rx->globalMatch(texte); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedLength() == 0)
                continue;
            const qsizetype fin = ligneA(m.capturedEnd() - 1);
            for (qsizetype i = ligneA(m.capturedStart()); i <= fin; ++i)
                decor[i] = true;
        }
    }
    QStringList restent;
    for (qsizetype i = 0; i < lignes.size(); ++i)
        if (!decor.at(i))
            restent.push_back(lignes.at(i));
    return restent;
}

} // namespace DecorEcran
