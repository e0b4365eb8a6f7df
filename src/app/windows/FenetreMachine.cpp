#include "windows/FenetreMachine.h"

#include <algorithm>

namespace FenetreMachine {

QList<FenetreAgent> ouvrir(const QList<FenetreAgent> &fenetres, AgentKind kind)
{
    if (std::any_of(fenetres.begin(), fenetres.end(), [&](const FenetreAgent &f) { return f.kind == kind; }))
        return fenetres;
    double rang = 0;
    for (const FenetreAgent &f : fenetres)
        rang = std::max(rang, f.rang);
    QList<FenetreAgent> suite = fenetres;
    FenetreAgent nouvelle;
    nouvelle.kind = kind;
    nouvelle.rang = fenetres.isEmpty() ? 1 : rang + 1;
    suite.push_back(nouvelle);
    return suite;
}

QList<FenetreAgent> fermer(const QList<FenetreAgent> &fenetres, AgentKind kind)
{
    QList<FenetreAgent> suite;
    for (const FenetreAgent &f : fenetres)
        if (f.kind != kind)
            suite.push_back(f);
    return suite;
}

QList<FenetreAgent> retourner(const QList<FenetreAgent> &fenetres, AgentKind kind)
{
    QList<FenetreAgent> suite = fenetres;
    for (FenetreAgent &f : suite)
        if (f.kind == kind)
            f.flipped = !f.flipped;
    return suite;
}

QList<FenetreAgent> retournerToutes(const QList<FenetreAgent> &fenetres)
{
    const bool toutesAuVerso =
        std::all_of(fenetres.begin(), fenetres.end(), [](const FenetreAgent &f) { return f.flipped; });
    return poserVerso(fenetres, !toutesAuVerso);
}

QList<FenetreAgent> poserVerso(const QList<FenetreAgent> &fenetres, bool verso)
{
    QList<FenetreAgent> suite = fenetres;
    for (FenetreAgent &f : suite)
        f.flipped = verso;
    return suite;
}

} // namespace FenetreMachine
