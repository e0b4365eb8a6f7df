// What the cockpit reads back from tmux and ssh: tmux's session and pane listings, a remote
// folder's listing, and the options `ssh -G` prints for a host. The first byte picks the reader.
#include "Octets.h"

#include "app/terminals/SondeTmux.h"
#include "app/transcripts/TmuxCodex.h"
#include "kit/ssh/ListeDistante.h"
#include "kit/ssh/VueSSH.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    if (taille == 0)
        return 0;
    const QByteArray octets = Octets::vue(data + 1, taille - 1).toByteArray();
    const QString sortie = QString::fromUtf8(octets);
    switch (data[0] % 4) {
    case 0:
        (void)SondeTmux::nomsListes(sortie);
        (void)SondeTmux::indicatifsListes(sortie);
        (void)SondeTmux::finsListees(sortie);
        (void)SondeTmux::cwdParTmux(sortie);
        break;
    case 1: {
        // The working folder is the listing's first line, so the pane can match it.
        const qsizetype coupe = sortie.indexOf(QLatin1Char('\n'));
        const QString chantier = coupe < 0 ? sortie : sortie.left(coupe);
        (void)TmuxCodex::choisir(sortie.mid(coupe + 1), chantier,
                                 {QStringLiteral("bash"), QStringLiteral("zsh")});
        break;
    }
    case 2:
        if (const auto dossier = ListeDistante::lire(sortie)) {
            (void)ListeDistante::parent(dossier->chemin);
            (void)ListeDistante::trier(dossier->entrees);
        }
        break;
    default:
        if (const auto vue = VueSSH::lire(octets))
            (void)VueSSH::texte(*vue);
        (void)VueSSH::raison(octets);
        break;
    }
    return 0;
}
