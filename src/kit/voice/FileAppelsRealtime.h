#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The model's tool calls, carried out one at a time in arrival order.
struct FileAppelsRealtime {
    struct Appel {
        QString name;
        QString argsJSON;
        QString callID;
        bool operator==(const Appel &) const = default;
    };

    std::optional<Appel> courant{}; // being carried out
    QList<Appel> attente{};         // oldest first; a call waits only while another is current
    int executes = 0;               // finished since the last reset

    bool operator==(const FileAppelsRealtime &) const = default;

    // What a call abandoned at the end of a session gets as its output, so the model does
    // not wait for a result that will not come.
    static QString sortieAbandon();

    bool vide() const { return !courant && attente.isEmpty(); }
    // The call to carry out now, or nothing when it has to wait.
    std::optional<Appel> enfiler(const Appel &appel);
    // Ends the current call; the next one to carry out, if any.
    std::optional<Appel> terminer();
    void vider();
    // The current call's id, then the waiting ones in order.
    QStringList callIDsEnVol() const;
};
