#pragma once

#include <QCoroTask>
#include <QNetworkReply>
#include <QString>

#include <chrono>
#include <functional>

// The body of an event-stream reply read line by line, as the gateway client and the ntfy ear
// both read theirs.
namespace LectureSSE {

// Longest line: a server that never ends its line cannot fill the memory.
inline constexpr qsizetype ligneMax = 1024 * 1024;

enum class Issue { fin, statut, corpsTermine, ligneTropLongue };
struct Resultat {
    Issue issue = Issue::corpsTermine;
    int statut = 0;
};

// How long the payloads of one read may keep the GUI thread before the event loop gets its
// turn: a stream of thousands of small pieces often reaches the reply in a few large reads.
inline constexpr std::chrono::milliseconds trancheParDefaut{4};

// `surEntete` sees the status once it is known; above 299 the body is left unread. Each data
// payload goes to `surCharge`, until the end marker, the end of the body (a last line without
// its line feed counts when the body ended cleanly) or `continuer` says no. Once `tranche` is
// spent on payloads, the rest waits for the next turn of the event loop.
QCoro::Task<Resultat> lire(QNetworkReply *reponse, std::function<void(int)> surEntete,
                           std::function<void(const QString &)> surCharge, std::function<bool()> continuer = {},
                           std::chrono::nanoseconds tranche = trancheParDefaut);

} // namespace LectureSSE
