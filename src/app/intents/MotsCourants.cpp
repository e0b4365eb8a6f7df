#include "intents/MotsCourants.h"

#include "kit/texte/Pliage.h"

#include <QFile>

#include <optional>

namespace MotsCourants {

std::optional<QSet<QString>> lire(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray tout = f.readAll();
    QSet<QString> mots;
    mots.reserve(tout.count('\n') + 1);
    qsizetype debut = 0;
    while (debut < tout.size()) {
        qsizetype fin = tout.indexOf('\n', debut);
        if (fin < 0)
            fin = tout.size();
        const QByteArrayView ligne = QByteArrayView(tout).sliced(debut, fin - debut).trimmed();
        debut = fin + 1;
        if (ligne.isEmpty())
            continue;
        // Most lines are plain ASCII in lower case: folding them is only lower-casing.
        const bool ascii = std::all_of(ligne.begin(), ligne.end(), [](char c) { return uchar(c) < 0x80; });
        const QString mot = QString::fromUtf8(ligne);
        mots.insert(ascii ? mot.toLower() : Pliage::plier(mot));
    }
    return mots;
}

const QSet<QString> *francais()
{
    static const std::optional<QSet<QString>> mots = lire(QStringLiteral("/usr/share/dict/french"));
    return mots ? &*mots : nullptr;
}

} // namespace MotsCourants
