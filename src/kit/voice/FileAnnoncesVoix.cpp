#include "kit/voice/FileAnnoncesVoix.h"

void FileAnnoncesVoix::enfiler(const QString &note)
{
    const QString texte = note.trimmed();
    if (texte.isEmpty() || (!attente.isEmpty() && attente.last() == texte))
        return;
    attente.append(texte);
    while (attente.size() > maxEnAttente)
        attente.removeFirst();
}

bool FileAnnoncesVoix::peutLivrer(bool connecte, bool reponseActive, bool appelEnCours, bool feuVertEnAttente)
{
    return connecte && !reponseActive && !appelEnCours && !feuVertEnAttente;
}

std::optional<QString> FileAnnoncesVoix::prochaine(bool connecte, bool reponseActive, bool appelEnCours,
                                                   bool feuVertEnAttente)
{
    if (attente.isEmpty() || !peutLivrer(connecte, reponseActive, appelEnCours, feuVertEnAttente))
        return std::nullopt;
    return attente.takeFirst();
}

void FileAnnoncesVoix::remettre(const QString &note)
{
    attente.prepend(note);
    while (attente.size() > maxEnAttente)
        attente.removeLast();
}
