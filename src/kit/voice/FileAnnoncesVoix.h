#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Notes waiting to be said in the long conversation. A note goes out only when the voice is
// free, the same note is not said twice in a row, and a busy voice loses its oldest notes.
struct FileAnnoncesVoix {
    static constexpr int maxEnAttente = 5;

    QStringList attente{}; // oldest first

    bool operator==(const FileAnnoncesVoix &) const = default;

    bool vide() const { return attente.isEmpty(); }
    int compte() const { return int(attente.size()); }
    // Trimmed; a blank note or a repeat of the last one is ignored.
    void enfiler(const QString &note);
    // The session is ready and nothing else holds the floor.
    static bool peutLivrer(bool connecte, bool reponseActive, bool appelEnCours, bool feuVertEnAttente);
    // The oldest note, removed, when one may be said now.
    std::optional<QString> prochaine(bool connecte, bool reponseActive, bool appelEnCours,
                                     bool feuVertEnAttente);
    // Back at the head, as it was; the newest notes give way on a full queue.
    void remettre(const QString &note);
    void vider() { attente.clear(); }
};
