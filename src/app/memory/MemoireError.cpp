#include "memory/MemoireError.h"

QString MemoireError::description() const
{
    switch (cas) {
    case Cas::open:
        return QStringLiteral("ouverture SQLite : ") + message;
    case Cas::prepare:
        return QStringLiteral("préparation : ") + message;
    case Cas::step:
        return QStringLiteral("exécution : ") + message;
    case Cas::exec:
        return QStringLiteral("exec : ") + message;
    }
    return message;
}
