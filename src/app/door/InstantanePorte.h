#pragma once

#include <QByteArray>

#include <mutex>
#include <optional>

// The last `etat` reply of a door, its HTTP bytes whole, kept so that the door thread can give
// it again without a trip to the GUI thread. It is given again only while it is provably what
// the GUI thread would answer: it was made from a board that reads neither the clock nor a
// file, and nothing has run on the GUI thread since. Every event the GUI thread carries out
// moves one generation on (watched from the first door opened), and so does every other verb
// the door hands it: a reply kept under an older generation is never given again.
class InstantanePorte {
public:
    // Installs the watch on the GUI thread's events, once; called on that thread.
    static void suivreLeFilGraphique();
    // The GUI thread's generation now; 0 while its events are not watched (nothing is kept).
    static quint64 generation();
    // Something that may change the board has run on the GUI thread.
    static void toucher();

    // On the GUI thread: the reply made at `generation`, read before the board was.
    void publier(quint64 generation, QByteArray reponse);
    void oublier();
    // On any thread: the reply kept, while its generation is still the GUI thread's.
    std::optional<QByteArray> reprendre() const;

private:
    mutable std::mutex m_mutex;
    quint64 m_generation = 0; // 0: nothing kept
    QByteArray m_reponse;
};
