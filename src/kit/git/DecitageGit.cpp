#include "kit/git/DecitageGit.h"

#include "kit/texte/Pliage.h"

namespace DecitageGit {

std::optional<int> valeurOctale(char a, char b, char c)
{
    auto chiffre = [](char x) { return x >= '0' && x <= '7'; };
    if (!chiffre(a) || !chiffre(b) || !chiffre(c) || a > '3')
        return std::nullopt;
    return (a - '0') * 64 + (b - '0') * 8 + (c - '0');
}

QString deciter(const QString &chemin)
{
    const QString texte = Pliage::rognerEspaces(chemin);
    if (texte.size() <= 1 || !texte.startsWith(u'"') || !texte.endsWith(u'"'))
        return texte;
    const QByteArray octets = texte.mid(1, texte.size() - 2).toUtf8();
    QByteArray sortie;
    sortie.reserve(octets.size());
    const qsizetype n = octets.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = octets.at(i);
        if (c != '\\' || i + 1 == n) {
            sortie.append(c);
            ++i;
            continue;
        }
        const char suivant = octets.at(i + 1);
        if (suivant >= '0' && suivant <= '7' && i + 3 < n) {
            if (const auto v = valeurOctale(suivant, octets.at(i + 2), octets.at(i + 3))) {
                sortie.append(char(*v));
                i += 4;
                continue;
            }
        }
        // Every single-letter escape git writes for a control character, so a path holding
        // one is read back as it is on disk.
        switch (suivant) {
        case 'a':
            sortie.append('\a');
            break;
        case 'b':
            sortie.append('\b');
            break;
        case 't':
            sortie.append('\t');
            break;
        case 'n':
            sortie.append('\n');
            break;
        case 'v':
            sortie.append('\v');
            break;
        case 'f':
            sortie.append('\f');
            break;
        case 'r':
            sortie.append('\r');
            break;
        default:
            sortie.append(suivant);
        }
        i += 2;
    }
    return QString::fromUtf8(sortie);
}

} // namespace DecitageGit
