#pragma once

#include <QNetworkReply>
#include <QPointer>

#include <coroutine>
#include <memory>

// Awaits the next sign of life of a reply: bytes to read or its end, or only its end. Ready at
// once when that is already there.
class AttenteReseau {
public:
    enum class Quoi { DonneesOuFin, Fin };
    explicit AttenteReseau(QNetworkReply *reponse, Quoi quoi = Quoi::DonneesOuFin) : reponse(reponse), quoi(quoi) {}

    bool await_ready() const
    {
        return !reponse || reponse->isFinished() || (quoi == Quoi::DonneesOuFin && reponse->bytesAvailable() > 0);
    }
    void await_suspend(std::coroutine_handle<> suite)
    {
        auto liens = std::make_shared<std::pair<QMetaObject::Connection, QMetaObject::Connection>>();
        auto reprendre = [suite, liens] {
            if (!liens->second)
                return; // already resumed
            QObject::disconnect(liens->first);
            QObject::disconnect(liens->second);
            liens->second = {};
            suite.resume();
        };
        if (quoi == Quoi::DonneesOuFin)
            liens->first = QObject::connect(reponse, &QNetworkReply::readyRead, reponse, reprendre);
        liens->second = QObject::connect(reponse, &QNetworkReply::finished, reponse, reprendre);
    }
    void await_resume() const {}

private:
    QPointer<QNetworkReply> reponse;
    Quoi quoi;
};
