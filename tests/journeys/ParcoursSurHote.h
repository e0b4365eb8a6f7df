#pragma once

#include "journeys/Parcours.h"
#include "support/ServeurSSH.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace wxtest {

// A journey whose cockpit knows one SSH host « banc »: the throw-away OpenSSH server on
// 127.0.0.1. Its cases skip where no sshd can start.
class ParcoursSurHote : public Parcours {
protected:
    // Starts the server for the suite; false when it cannot (every case then skips).
    static bool demarrerHote()
    {
        s_serveur = std::make_unique<ServeurSSH>();
        return s_serveur->pret();
    }
    // For `ouvrirCockpit`'s `avant`: banc in the cockpit's hosts file.
    static void declarerHote(CockpitReel &k)
    {
        const QJsonObject hote{{QStringLiteral("nom"), QStringLiteral("banc")},
                               {QStringLiteral("destination"), s_serveur->alias()},
                               {QStringLiteral("options"), QJsonArray::fromStringList(s_serveur->optionsClient())}};
        ecrireFichier(k.maison + QStringLiteral("/.config/harlune/hotes.json"),
                      QJsonDocument(QJsonObject{{QStringLiteral("hotes"), QJsonArray{hote}}}).toJson());
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_serveur.reset();
    }
    void SetUp() override
    {
        if (!s_serveur || !s_serveur->pret())
            GTEST_SKIP() << (s_serveur ? s_serveur->erreur().toStdString() : std::string("no sshd"));
        Parcours::SetUp();
    }

    static inline std::unique_ptr<ServeurSSH> s_serveur;
};

} // namespace wxtest
