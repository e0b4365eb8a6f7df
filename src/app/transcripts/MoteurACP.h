#pragma once

#include "shell/Crochet.h"
#include "transcripts/BlocsConversation.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <variant>

class QProcess;

// What the agent streams back over the Agent Client Protocol.
namespace EvenementACP {
struct Texte {
    QString texte;
    bool operator==(const Texte &) const = default;
};
struct Pensee {
    QString texte;
    bool operator==(const Pensee &) const = default;
};
struct Outil {
    QString id, genre, titre, etat;
    std::optional<QString> chemin;
    bool operator==(const Outil &) const = default;
};
struct MajOutil {
    QString id, etat;
    std::optional<QString> chemin;
    bool operator==(const MajOutil &) const = default;
};
struct Usage {
    qint64 utilise = 0, taille = 0;
    bool operator==(const Usage &) const = default;
};
struct Inconnu {
    QString genre;
    bool operator==(const Inconnu &) const = default;
};
using Evenement = std::variant<Texte, Pensee, Outil, MajOutil, Usage, Inconnu>;
} // namespace EvenementACP

namespace LecteurACP {
// One "session/update" notification; none for anything else.
std::optional<EvenementACP::Evenement> lire(const QByteArray &message);
} // namespace LecteurACP

// The agent tool run as a child speaking JSON-RPC, one message per line, on its standard
// input and output; its standard error is read and dropped.
class MoteurACP : public QObject {
    Q_OBJECT
public:
    explicit MoteurACP(QObject *parent = nullptr);
    ~MoteurACP() override;

    // SPIKE_ACP_BIN, then opencode in the usual folders; none when nothing is executable.
    static std::optional<QString> binaire();
    // SPIKE_ACP_CWD when it exists, else ~/brelvo when it exists, else the home folder.
    static QString chantier();

    Crochet<void(const QJsonObject &)> surObjet{"MoteurACP::surObjet"};
    Crochet<void(const QString &)> surMort{"MoteurACP::surMort"};

    bool lancer();
    qint64 requete(const QString &methode, const QJsonObject &params);
    void reponse(qint64 id, const QJsonObject &resultat);
    void erreur(qint64 id, int code, const QString &message);
    // The bytes of the child's output, cut into lines.
    void absorber(const QByteArray &octets);

private:
    void ecrire(const QJsonObject &message);

    QProcess *m_proc = nullptr;
    QByteArray m_tampon;
    qint64 m_prochainRPC = 1;
};
