#pragma once

#include <QAbstractNativeEventFilter>

#include <deque>

class QKeyEvent;

// The display's time of each key, for the key events that reach the cockpit without it. While a
// screen reader listens, the accessibility bridge holds every key back and hands the cockpit a
// copy that has lost its time: a hold timed by the keys, and an auto-repeat told from a real
// release by its time, would then read nothing. The display's own key events are seen here
// first, in order; a copy takes the time of the oldest event of its key and kind not yet read.
class HeuresTouches : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *resultat) override;
    // Gives a key press or release without a time the display's; an event with its own time
    // only marks the display's event as read.
    void completer(QKeyEvent &e);

    // What the display said of one key.
    struct Touche {
        bool appui;
        quint32 code;
        quint32 heure;
    };
    void noter(const Touche &t);
    qsizetype enAttente() const { return qsizetype(m_vues.size()); }

private:
    // Keys a screen reader kept for itself are never handed on: the oldest go first.
    static constexpr std::size_t borne = 128;
    std::deque<Touche> m_vues;
};
