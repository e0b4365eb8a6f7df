#pragma once

#include "kit/ssh/HoteSSH.h"
#include "support/ServeurSSH.h"

#include <gtest/gtest.h>

namespace wxtest {

// A test that runs real ssh command lines against the throw-away server, skipped where
// no sshd can start. `hote()` is the host record the command builders take.
class SurServeurSSH : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!serveur.pret())
            GTEST_SKIP() << serveur.erreur().toStdString();
    }
    HoteSSH hote() const
    {
        return HoteSSH{QStringLiteral("banc"), serveur.alias(), serveur.optionsClient(),
                       HoteSSH::Origine::fichier};
    }
    ServeurSSH serveur;
};

} // namespace wxtest
