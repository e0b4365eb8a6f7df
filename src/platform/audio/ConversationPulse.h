#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

struct pa_context;
struct pa_mainloop;
struct pa_operation;

// A short conversation with the PulseAudio server, on the caller's thread: connected when made
// (a server is never spawned for it), each wait a second at most; it disconnects when it goes.
class ConversationPulse {
public:
    explicit ConversationPulse(const char *nom);
    ~ConversationPulse();
    ConversationPulse(const ConversationPulse &) = delete;
    ConversationPulse &operator=(const ConversationPulse &) = delete;

    pa_context *contexte() const { return contexte_; }
    // Runs the server's loop until `fini` holds; false on failure or after a second.
    bool attendre(const std::function<bool()> &fini);
    // Waits until `fini` for an operation just asked for; false when it could not be asked.
    bool operation(pa_operation *o, const std::function<bool()> &fini);

    struct Serveur {
        QByteArray puits;  // the default sink's name
        QByteArray source; // the default source's name
    };
    // The server's defaults; none when it could not be reached.
    std::optional<Serveur> serveur();
    // Whether a wait ran out: the server took the connection and did not answer in time.
    bool muet() const { return muet_; }
    // The longest wait, in seconds.
    static constexpr int delaiS = 1;

private:
    pa_mainloop *boucle_ = nullptr;
    pa_context *contexte_ = nullptr;
    bool pret_ = false;
    bool echec_ = false;
    bool muet_ = false;
};
