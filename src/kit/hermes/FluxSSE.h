#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <variant>

// One line of a server-sent-events stream, as every streaming reader sees it: only data lines
// carry something, each on its own; "[DONE]" ends the stream.
namespace FluxSSE {

struct Charge {
    QString texte;
    bool operator==(const Charge &) const = default;
};
struct Ignorer {
    bool operator==(const Ignorer &) const = default;
};
struct Fin {
    bool operator==(const Fin &) const = default;
};
using Ligne = std::variant<Charge, Ignorer, Fin>;

// Takes one line without its terminator. Pure; never fails.
Ligne lire(const QString &ligne);

// Cuts a body that arrives in pieces into lines: a partial line waits for the rest, a trailing
// CR is dropped, and bytes are decoded only once their line is whole (so a UTF-8 character cut
// between two pieces reads right).
class Decoupeur {
public:
    QList<QString> ajouter(const QByteArray &morceau);
    // What is left once the body has ended: a last line without its line feed.
    QList<QString> terminer();
    // Bytes of a line still waiting for its line feed.
    qsizetype enAttente() const { return tampon.size(); }

private:
    QByteArray tampon;
};

} // namespace FluxSSE
