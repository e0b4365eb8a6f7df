#pragma once

#include "PosteReel.h"

#include "hosts/HotesStore.h"
#include "support/ServeurSSH.h"

namespace wxtest {

// Real terminals with one SSH host in the table: the throw-away OpenSSH server on 127.0.0.1,
// known as "banc". Skipped where no sshd can start.
class PosteSurBanc : public PosteReel {
protected:
    void SetUp() override
    {
        if (!serveur.pret())
            GTEST_SKIP() << serveur.erreur().toStdString();
        PosteReel::SetUp();
        demarrer();
        etat->hotes().setHotes({hote()});
    }
    HoteSSH hote(const QString &nom = QStringLiteral("banc")) const
    {
        return HoteSSH{nom, serveur.alias(), serveur.optionsClient(), HoteSSH::Origine::fichier};
    }
    // The fake agent's script, to install on the host.
    QByteArray agent() const
    {
        QFile f(fixture(QStringLiteral("terminals/faux-agent.py")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    ServeurSSH serveur;
};

} // namespace wxtest
