#include "state/SortieParole.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcParole, "wx.parole", QtInfoMsg)

void ParoleJournal::consumeRealtimeReply(const QString &texte)
{
    speak(texte);
}

void ParoleJournal::speak(const QString &texte)
{
    qCInfo(lcParole).noquote() << texte;
    dites.append(texte);
}
