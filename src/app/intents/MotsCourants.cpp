#include "intents/MotsCourants.h"

#include "kit/texte/Pliage.h"

#include <QFile>

#include <algorithm>

namespace MotsCourants {

std::optional<Liste> Liste::lire(const QString &chemin, Forme forme)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Folded into one block as read, then ordered by offsets: no string object per word. Each
    // word's length is kept beside its offset, so that ordering them does not look for its end,
    // and its first bytes as a number, which orders most pairs in one comparison.
    struct Place {
        quint64 tete; // the first eight bytes, big-endian, zeros past the end
        quint32 debut, taille;
    };
    QByteArray plies;
    std::vector<Place> debuts;
    {
        const QByteArray tout = f.readAll();
        plies.reserve(tout.size() + 1);
        debuts.reserve(size_t(tout.count('\n')) + 1);
        qsizetype debut = 0;
        while (debut < tout.size()) {
            qsizetype fin = tout.indexOf('\n', debut);
            if (fin < 0)
                fin = tout.size();
            QByteArrayView ligne = QByteArrayView(tout).sliced(debut, fin - debut).trimmed();
            debut = fin + 1;
            if (forme == Forme::dictionnairePrononciation) {
                // The word before its phones, without the number of an alternative pronunciation.
                if (const qsizetype espace = ligne.indexOf(' '); espace >= 0)
                    ligne = ligne.first(espace);
                if (const qsizetype variante = ligne.indexOf('('); variante > 0 && ligne.endsWith(')'))
                    ligne = ligne.first(variante);
            }
            if (ligne.isEmpty())
                continue;
            const qsizetype depart = plies.size();
            // Most lines are plain ASCII in lower case: folding them is only lower-casing.
            if (std::all_of(ligne.begin(), ligne.end(), [](char c) { return uchar(c) < 0x80; })) {
                for (const char c : ligne)
                    plies += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            } else {
                plies += Pliage::plier(QString::fromUtf8(ligne)).toUtf8();
            }
            Place p{0, quint32(depart), quint32(plies.size() - depart)};
            for (qsizetype i = 0; i < 8; ++i)
                p.tete = p.tete << 8 | (i < p.taille ? uchar(plies.at(depart + i)) : 0);
            debuts.push_back(p);
            plies += '\n';
        }
    }
    const auto mot = [&plies](const Place &p) {
        return QByteArrayView(plies.constData() + p.debut, p.taille);
    };
    // No word holds a zero byte: equal heads leave the order to the whole words.
    std::sort(debuts.begin(), debuts.end(), [&](const Place &a, const Place &b) {
        return a.tete != b.tete ? a.tete < b.tete : mot(a) < mot(b);
    });
    Liste l;
    l.m_mots.reserve(plies.size());
    l.m_debuts.reserve(debuts.size());
    QByteArrayView precedent;
    for (const Place &d : debuts) {
        const QByteArrayView m = mot(d);
        if (!l.m_debuts.empty() && precedent == m)
            continue;
        precedent = m;
        l.m_debuts.push_back(quint32(l.m_mots.size()));
        l.m_mots += m;
        l.m_mots += '\n';
    }
    l.m_mots.squeeze();
    l.m_debuts.shrink_to_fit();
    return l;
}

QByteArrayView Liste::mot(quint32 debut) const
{
    return QByteArrayView(m_mots).sliced(debut, m_mots.indexOf('\n', debut) - debut);
}

bool Liste::contient(const QString &plie) const
{
    const QByteArray cle = plie.toUtf8();
    const auto it = std::lower_bound(m_debuts.begin(), m_debuts.end(), QByteArrayView(cle),
                                     [this](quint32 d, QByteArrayView c) { return mot(d) < c; });
    return it != m_debuts.end() && mot(*it) == QByteArrayView(cle);
}

const Liste *francais()
{
    static const std::optional<Liste> mots = Liste::lire(QStringLiteral("/usr/share/dict/french"));
    return mots ? &*mots : nullptr;
}

const Liste *anglais()
{
    static const std::optional<Liste> mots =
        Liste::lire(QStringLiteral("/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict"),
                    Forme::dictionnairePrononciation);
    return mots ? &*mots : nullptr;
}

} // namespace MotsCourants
