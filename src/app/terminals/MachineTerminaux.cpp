#include "terminals/MachineTerminaux.h"

#include <algorithm>

namespace MachineTerminaux {

double prochainRang(const QList<double> &fenetres, const QList<double> &docs, const QList<double> &terminaux)
{
    std::optional<double> plusHaut;
    for (const QList<double> *liste : {&fenetres, &docs, &terminaux})
        for (double r : *liste)
            plusHaut = plusHaut ? std::max(*plusHaut, r) : r;
    return plusHaut ? *plusHaut + 1 : 1;
}

QList<SessionTerminal> fermer(const QList<SessionTerminal> &sessions, const QString &id)
{
    QList<SessionTerminal> reste;
    for (const SessionTerminal &s : sessions)
        if (s.sessionId != id)
            reste.push_back(s);
    return reste;
}

QList<SessionTerminal> poserVerso(const QList<SessionTerminal> &sessions, bool verso)
{
    QList<SessionTerminal> r = sessions;
    for (SessionTerminal &s : r)
        s.flipped = verso;
    return r;
}

QList<SessionTerminal> retourner(const QList<SessionTerminal> &sessions, const QString &id)
{
    QList<SessionTerminal> r = sessions;
    for (SessionTerminal &s : r)
        if (s.sessionId == id)
            s.flipped = !s.flipped;
    return r;
}

QList<SessionTerminal> basculerChat(const QList<SessionTerminal> &sessions, const QString &id)
{
    QList<SessionTerminal> r = sessions;
    for (SessionTerminal &s : r)
        if (s.sessionId == id)
            s.chat = !s.chat;
    return r;
}

QList<SessionTerminal> retournerToutes(const QList<SessionTerminal> &sessions)
{
    const bool unDeFace =
        std::any_of(sessions.begin(), sessions.end(), [](const SessionTerminal &s) { return !s.flipped; });
    return poserVerso(sessions, unDeFace);
}

} // namespace MachineTerminaux
