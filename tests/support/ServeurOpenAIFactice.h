#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// A scripted HTTP service on 127.0.0.1 for tests and the bench, with OpenAI chat-completions
// replies at hand (ReponsesMessages.h has the Anthropic ones): each request
// takes the next scripted reply (the last one repeats). Replies are written in pieces, a pause
// apart, so a client sees lines and characters cut where the script cuts them.
// Header-only and free of moc so any suite can include it.
namespace wxtest {

struct RequeteOpenAI {
    QByteArray methode;
    QByteArray chemin;
    QMap<QByteArray, QByteArray> entetes; // names lower-cased
    QByteArray corps;
    QJsonObject json() const { return QJsonDocument::fromJson(corps).object(); }
};

struct ReponseScriptee {
    int statut = 200;
    QList<QPair<QByteArray, QByteArray>> entetes;
    QList<QByteArray> morceaux; // written one by one
    int pauseMs = 5;            // between two pieces
    int premierePauseMs = -1;   // after the first piece, when set
    bool silence = false;       // reads the request, never answers
    bool flux = false;          // no length: the body ends when the connection closes
};

class ServeurOpenAIFactice {
public:
    ServeurOpenAIFactice()
    {
        m_serveur = std::make_unique<QTcpServer>();
        m_serveur->listen(QHostAddress::LocalHost, 0);
        QObject::connect(m_serveur.get(), &QTcpServer::newConnection, m_serveur.get(), [this] { accueillir(); });
    }

    quint16 port() const { return m_serveur->serverPort(); }
    QString base() const { return racine() + QStringLiteral("/openai/v1"); }
    QString racine() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    const QList<RequeteOpenAI> &requetes() const { return m_requetes; }

    void ajouter(ReponseScriptee r) { m_script.push_back(std::move(r)); }
    // A reply chosen from the request (a GraphQL stand-in answers by query); none: the script's.
    std::function<std::optional<ReponseScriptee>(const RequeteOpenAI &)> selon;
    void toujours(ReponseScriptee r)
    {
        m_script.clear();
        m_script.push_back(std::move(r));
    }
    // A request for which `retenir` holds gets no answer until `relacher`, which answers every
    // request held so far as it would have been answered then.
    std::function<bool(const RequeteOpenAI &)> retenir;
    int retenues() const { return int(m_retenues.size()); }
    void relacher()
    {
        const auto retenues = std::exchange(m_retenues, {});
        for (const auto &[socket, requete] : retenues)
            if (socket)
                repondreMaintenant(socket, requete);
    }

    static ReponseScriptee json(const QString &texte, std::optional<std::pair<int, int>> usage = std::nullopt)
    {
        QJsonObject o{{QStringLiteral("choices"),
                       QJsonArray{QJsonObject{{QStringLiteral("message"), QJsonObject{{QStringLiteral("content"), texte}}}}}}};
        if (usage)
            o.insert(QStringLiteral("usage"), QJsonObject{{QStringLiteral("prompt_tokens"), usage->first},
                                                          {QStringLiteral("completion_tokens"), usage->second}});
        ReponseScriptee r;
        r.entetes = {{"Content-Type", "application/json"}};
        r.morceaux = {QJsonDocument(o).toJson(QJsonDocument::Compact)};
        return r;
    }

    static QByteArray ligneDelta(const QString &texte)
    {
        const QJsonObject o{{QStringLiteral("choices"),
                             QJsonArray{QJsonObject{{QStringLiteral("delta"), QJsonObject{{QStringLiteral("content"), texte}}}}}}};
        return "data: " + QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n\n";
    }
    static QByteArray ligneUsage(int entree, int sortie)
    {
        const QJsonObject o{{QStringLiteral("choices"), QJsonArray{}},
                            {QStringLiteral("usage"), QJsonObject{{QStringLiteral("prompt_tokens"), entree},
                                                                  {QStringLiteral("completion_tokens"), sortie}}}};
        return "data: " + QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n\n";
    }

    // An event stream: one data line per delta, then the usage chunk and "[DONE]" when asked.
    static ReponseScriptee flux(const QStringList &deltas, std::optional<std::pair<int, int>> usage = std::nullopt,
                                bool fin = true)
    {
        ReponseScriptee r;
        r.flux = true;
        r.entetes = {{"Content-Type", "text/event-stream"}};
        for (const QString &d : deltas)
            r.morceaux.append(ligneDelta(d));
        if (usage)
            r.morceaux.append(ligneUsage(usage->first, usage->second));
        if (fin)
            r.morceaux.append("data: [DONE]\n\n");
        return r;
    }

    // The same bytes cut every `pas` bytes, wherever that falls (mid-line, mid-character).
    static ReponseScriptee recouper(ReponseScriptee r, int pas)
    {
        const QByteArray tout = r.morceaux.join();
        r.morceaux.clear();
        for (qsizetype i = 0; i < tout.size(); i += pas)
            r.morceaux.append(tout.mid(i, pas));
        return r;
    }

    static ReponseScriptee statut(int code, const QByteArray &corps, QList<QPair<QByteArray, QByteArray>> entetes = {})
    {
        ReponseScriptee r;
        r.statut = code;
        r.entetes = std::move(entetes);
        r.entetes.append(QPair<QByteArray, QByteArray>("Content-Type", "application/json"));
        r.morceaux = {corps};
        return r;
    }

    static ReponseScriptee silence()
    {
        ReponseScriptee r;
        r.silence = true;
        return r;
    }

private:
    void accueillir()
    {
        while (QTcpSocket *socket = m_serveur->nextPendingConnection()) {
            auto tampon = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, tampon] {
                *tampon += socket->readAll();
                while (auto requete = lire(*tampon)) {
                    m_requetes << *requete;
                    repondre(socket, *requete);
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    // One whole request off the front of the buffer.
    static std::optional<RequeteOpenAI> lire(QByteArray &tampon)
    {
        const qsizetype fin = tampon.indexOf("\r\n\r\n");
        if (fin < 0)
            return std::nullopt;
        RequeteOpenAI r;
        const QList<QByteArray> lignes = tampon.left(fin).split('\n');
        const QList<QByteArray> premiere = lignes.value(0).trimmed().split(' ');
        r.methode = premiere.value(0);
        r.chemin = premiere.value(1);
        qsizetype longueur = 0;
        for (qsizetype i = 1; i < lignes.size(); ++i) {
            const qsizetype dp = lignes[i].indexOf(':');
            if (dp < 0)
                continue;
            const QByteArray nom = lignes[i].left(dp).trimmed().toLower();
            r.entetes.insert(nom, lignes[i].mid(dp + 1).trimmed());
            if (nom == "content-length")
                longueur = lignes[i].mid(dp + 1).trimmed().toLongLong();
        }
        if (tampon.size() < fin + 4 + longueur)
            return std::nullopt;
        r.corps = tampon.mid(fin + 4, longueur);
        tampon.remove(0, fin + 4 + longueur);
        return r;
    }

    ReponseScriptee prochaine()
    {
        if (m_script.empty())
            return json(QStringLiteral("ok"));
        ReponseScriptee r = m_script.front();
        if (m_script.size() > 1)
            m_script.pop_front();
        return r;
    }

    void repondre(QTcpSocket *socket, const RequeteOpenAI &requete)
    {
        if (retenir && retenir(requete)) {
            m_retenues.append({QPointer<QTcpSocket>(socket), requete});
            return;
        }
        repondreMaintenant(socket, requete);
    }

    void repondreMaintenant(QTcpSocket *socket, const RequeteOpenAI &requete)
    {
        std::optional<ReponseScriptee> choisie = selon ? selon(requete) : std::nullopt;
        const ReponseScriptee r = choisie ? *choisie : prochaine();
        if (r.silence)
            return;
        QByteArray tete = "HTTP/1.1 " + QByteArray::number(r.statut) + " Scripted\r\n";
        for (const auto &[nom, valeur] : r.entetes)
            tete += nom + ": " + valeur + "\r\n";
        if (r.flux)
            tete += "Connection: close\r\n";
        else
            tete += "Content-Length: " + QByteArray::number(r.morceaux.join().size()) + "\r\n";
        tete += "\r\n";
        socket->write(tete);
        ecrire(QPointer<QTcpSocket>(socket), r, 0);
    }

    static void ecrire(QPointer<QTcpSocket> socket, const ReponseScriptee &r, qsizetype i)
    {
        if (!socket)
            return;
        if (i >= r.morceaux.size()) {
            if (r.flux)
                socket->disconnectFromHost();
            return;
        }
        socket->write(r.morceaux[i]);
        socket->flush();
        const int pause = (i == 0 && r.premierePauseMs >= 0) ? r.premierePauseMs : r.pauseMs;
        QTimer::singleShot(pause, socket, [socket, r, i] { ecrire(socket, r, i + 1); });
    }

    std::unique_ptr<QTcpServer> m_serveur;
    std::deque<ReponseScriptee> m_script;
    QList<RequeteOpenAI> m_requetes;
    QList<QPair<QPointer<QTcpSocket>, RequeteOpenAI>> m_retenues;
};

} // namespace wxtest
