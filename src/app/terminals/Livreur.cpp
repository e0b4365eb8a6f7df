#include "terminals/Livreur.h"

#include "kit/texte/Pliage.h"

#include <QTextBoundaryFinder>

#include <algorithm>

LivreurTuning LivreurTuning::normal()
{
    return {};
}

LivreurTuning LivreurTuning::rapide()
{
    return {.delaiMax = 6,
            .delaiEcho = 0.2,
            .backoffs = {0.1, 0.3, 0.8},
            .calmePret = 0.2,
            .calmePretClaude = 0.8};
}

bool LivreurTuning::fastTestDepuis(const QByteArray &valeur)
{
    return valeur == "1";
}

bool LivreurTuning::fastTest()
{
    static const bool rapide = fastTestDepuis(qgetenv("WX_LIVREUR_FAST"));
    return rapide;
}

const LivreurTuning &LivreurTuning::courant()
{
    static const LivreurTuning t = fastTest() ? rapide() : normal();
    return t;
}

double LivreurTuning::delaiReprise(int essais) const
{
    if (backoffs.isEmpty())
        return delaiEcho;
    const qsizetype i = std::clamp<qsizetype>(essais - 1, 0, backoffs.size() - 1);
    return delaiEcho + backoffs[i];
}

namespace LivreurCalcul {

namespace {

QList<JobLivraison> parFile(QList<JobLivraison> jobs)
{
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const JobLivraison &a, const JobLivraison &b) { return a.enfileA < b.enfileA; });
    return jobs;
}

} // namespace

std::optional<JobLivraison> prochain(const QList<JobLivraison> &jobs, const QString &session)
{
    QList<JobLivraison> siens;
    for (const JobLivraison &j : jobs)
        if (j.session == session && estEnCours(j.etat))
            siens.push_back(j);
    siens = parFile(siens);
    if (siens.isEmpty())
        return std::nullopt;
    return siens.first();
}

QStringList sessionsEnAttente(const QList<JobLivraison> &jobs)
{
    QStringList sessions;
    for (const JobLivraison &j : parFile(jobs))
        if (estEnCours(j.etat) && !sessions.contains(j.session))
            sessions.push_back(j.session);
    return sessions;
}

QList<JobLivraison> ranger(const QList<JobLivraison> &jobs, const QDateTime &maintenant, double garde)
{
    QList<JobLivraison> gardes;
    for (const JobLivraison &j : jobs) {
        const QDateTime fin = j.finiA.value_or(j.enfileA);
        if (estEnCours(j.etat) || fin.msecsTo(maintenant) < static_cast<qint64>(garde * 1000))
            gardes.push_back(j);
    }
    return gardes;
}

} // namespace LivreurCalcul

namespace LivreurJuge {

namespace {

QString normaliser(const QString &texte)
{
    QString plie = Pliage::plier(texte.toLower());
    plie.removeIf([](QChar c) { return c.isSpace(); });
    return plie;
}

bool estCoupure(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == u'\t' || c == QChar(0x85) ||
           c == QChar(0x2028) || c == QChar(0x2029);
}

} // namespace

bool fragmentVisible(const QString &fragment, const QString &ecran)
{
    if (fragment.isEmpty())
        return false;
    const QString f = normaliser(fragment);
    return !f.isEmpty() && normaliser(ecran).contains(f);
}

QString fragmentEcho(const QString &texte, int max)
{
    QStringList morceaux;
    QString courant;
    for (QChar c : texte) {
        if (estCoupure(c)) {
            if (!courant.isEmpty())
                morceaux.push_back(courant);
            courant.clear();
        } else {
            courant += c;
        }
    }
    if (!courant.isEmpty())
        morceaux.push_back(courant);
    QString joint = morceaux.join(u' ');
    qsizetype debut = 0, fin = joint.size();
    while (debut < fin && (joint[debut] == u' ' || joint[debut] == u'\t'))
        ++debut;
    while (fin > debut && (joint[fin - 1] == u' ' || joint[fin - 1] == u'\t'))
        --fin;
    joint = joint.mid(debut, fin - debut);
    if (joint.isEmpty() || max <= 0)
        return {};
    // Count user-perceived characters from the end.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, joint);
    graphemes.toEnd();
    qsizetype coupe = joint.size();
    for (int n = 0; n < max; ++n) {
        const qsizetype p = graphemes.toPreviousBoundary();
        if (p < 0)
            break;
        coupe = p;
    }
    return joint.mid(coupe);
}

} // namespace LivreurJuge
