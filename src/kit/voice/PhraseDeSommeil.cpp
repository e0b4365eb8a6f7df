#include "kit/voice/PhraseDeSommeil.h"

#include "kit/voice/TexteVoix.h"

#include <QSet>

namespace PhraseDeSommeil {

const QStringList &corpus()
{
    static const QStringList phrases{
        QStringLiteral("raccroche"),          QStringLiteral("tu peux raccrocher"),
        QStringLiteral("va dormir"),          QStringLiteral("retourne dormir"),
        QStringLiteral("arrête d'écouter"),   QStringLiteral("bonne nuit"),
        QStringLiteral("bonne nuit harlune"), QStringLiteral("au revoir harlune"),
        QStringLiteral("c'est tout harlune"), QStringLiteral("c'est tout merci"),
        QStringLiteral("go to sleep"),        QStringLiteral("go back to sleep"),
        QStringLiteral("stop listening"),     QStringLiteral("goodbye harlune"),
        QStringLiteral("that's all harlune"),
    };
    return phrases;
}

bool correspond(const QString &transcript)
{
    static const QSet<QString> normalises = [] {
        QSet<QString> s;
        for (const QString &phrase : corpus())
            s.insert(TexteVoix::normaliser(phrase));
        return s;
    }();
    const QString n = TexteVoix::normaliser(transcript);
    return !n.isEmpty() && normalises.contains(n);
}

} // namespace PhraseDeSommeil
