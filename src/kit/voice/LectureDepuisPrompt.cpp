#include "kit/voice/LectureDepuisPrompt.h"

#include "kit/texte/Graphemes.h"

namespace LectureDepuisPrompt {

QString ancre(const QString &ecran)
{
    const QString net = ecran.trimmed();
    const QStringList caracteres = Graphemes::liste(net);
    if (caracteres.size() <= ancreCaracteres)
        return net;
    return caracteres.mid(caracteres.size() - ancreCaracteres).join(QString());
}

std::optional<QString> depuis(const QString &ecran, const QString &a)
{
    if (a.isEmpty())
        return std::nullopt;
    const qsizetype i = ecran.lastIndexOf(a);
    if (i < 0)
        return std::nullopt;
    return ecran.mid(i + a.size());
}

} // namespace LectureDepuisPrompt
