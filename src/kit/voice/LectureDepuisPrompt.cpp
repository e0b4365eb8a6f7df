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

} // namespace LectureDepuisPrompt
