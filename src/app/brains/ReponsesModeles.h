#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What the model vendors answer, read without a network: a whole answer, or the lines of a
// stream as they come. `surTexte` hears the whole text received so far after each piece.
namespace ReponsesModeles {

struct Lue {
    QString texte;
    std::optional<QJsonObject> usage;
    bool operator==(const Lue &) const = default;
};

// Anthropic's Messages API: the text blocks of "content", joined.
Lue anthropic(const QByteArray &corps);
// The first choice's message of an OpenAI-compatible chat completion.
Lue openAI(const QByteArray &corps);

class FluxAnthropic {
public:
    void lire(const QList<QString> &lignes, const std::function<void(const QString &)> &surTexte);
    QString texte;
    std::optional<QJsonObject> usage;
    bool arrete = false;           // message_stop read: the answer is whole
    std::optional<QString> erreur; // an error event: "type : message"

private:
    // The event a data line belongs to, when the service names it.
    QString m_evenement;
};

class FluxOpenAI {
public:
    void lire(const QList<QString> &lignes, const std::function<void(const QString &)> &surTexte);
    QString texte;
    std::optional<QJsonObject> usage;
    bool fin = false;     // "[DONE]" read
    bool termine = false; // a finish_reason came
};

} // namespace ReponsesModeles
