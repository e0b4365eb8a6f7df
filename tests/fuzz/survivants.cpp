// The session names tmux lists, here or on a host (whose names anyone there may choose): the
// survivors offered for reattachment and the tool and rank read from each name. A survivor is
// always one of the names listed, once, and none of those the open keys name. The first byte
// picks which names count as open here.
#include "Octets.h"

#include "app/terminals/Survivants.h"
#include "kit/ssh/CommandeSSH.h"

#include <QSet>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    if (taille == 0)
        return 0;
    const int pas = 1 + data[0] % 8;
    QStringList visibles, ouverts;
    QSet<QString> listes; // as tmux means them: without the white space around
    int i = 0;
    for (const QByteArrayView ligne : Octets::lignes(Octets::vue(data + 1, taille - 1))) {
        const QString nom = QString::fromUtf8(ligne);
        visibles << nom;
        listes.insert(nom.trimmed());
        if (++i % pas == 0)
            ouverts << QStringLiteral("local:") + nom;
        if (const auto s = CommandeSSH::decomposerTmux(nom); s && s->rang < 1)
            std::abort();
        (void)NomTmux::decoder(nom);
    }
    const bool surHote = data[0] & 0x80;
    const QList<Survivant> survivants =
        Survivants::decider(visibles, ouverts, surHote ? QStringLiteral("hote") : QString());
    QSet<QString> vus;
    for (const Survivant &s : survivants) {
        if (!listes.contains(s.nom) || vus.contains(s.cle()))
            std::abort();
        if (!surHote && ouverts.contains(QStringLiteral("local:") + s.nom))
            std::abort();
        vus.insert(s.cle());
    }
    return 0;
}
