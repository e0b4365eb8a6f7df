#pragma once

#include "shell/Crochet.h"
#include "transcripts/BlocsConversation.h"
#include "transcripts/LigneBornee.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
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

// The child's output cut into lines, each parsed: a line that is not a JSON object is dropped,
// and one longer than `ligneMax` is not held, its bytes passed over up to its line feed.
class DecoupeACP {
public:
    explicit DecoupeACP(qint64 ligneMax = LigneBornee::ligneMaxParDefaut) : m_ligneMax(ligneMax) {}
    // `rendre` with each object the lines ended by these bytes hold, in order, and the bytes
    // of its line.
    void couper(QByteArray octets, const std::function<void(QJsonObject &&, qsizetype)> &rendre);
    // The bytes held of a line whose line feed has not come yet.
    qsizetype retenue() const { return m_retenue.size(); }

private:
    qint64 m_ligneMax;
    QByteArray m_retenue;
    quint64 m_saute = 0;
};

// The agent tool run as a child speaking JSON-RPC, one message per line, on its standard
// input and output; its standard error goes nowhere. Its output is read, cut and parsed on a
// thread of its own and handed over in batches; the next batch is read only once the GUI thread
// has taken the last, so a child that writes faster than the cockpit folds waits on its pipe.
class MoteurACP : public QObject {
    Q_OBJECT
public:
    // The most objects, and bytes of their lines, one batch hands over.
    static constexpr qsizetype lotMax = 1000;
    static constexpr qsizetype lotOctetsMax = 1024 * 1024;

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
    // The bytes of the child's output, cut into lines and delivered at once.
    void absorber(const QByteArray &octets);
    // True while the objects of one batch are being delivered.
    bool enLot() const { return m_enLot; }
    // The bytes of an unfinished line the reader holds.
    qsizetype retenue() const;

signals:
    // The objects of one batch have all been delivered.
    void lotLivre();

private:
    struct Lecture;
    void ecrire(const QJsonObject &message);
    void recevoirLot(const QList<QJsonObject> &lot, bool fin);
    void mourirSiFini();

    QProcess *m_proc = nullptr;
    DecoupeACP m_decoupe;
    std::shared_ptr<Lecture> m_lecture;
    std::optional<int> m_codeFin;
    bool m_lectureFinie = false;
    bool m_enLot = false;
    qint64 m_prochainRPC = 1;
};
