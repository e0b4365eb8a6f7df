#pragma once

#include "support/CockpitHorsEcran.h"
#include "support/FournisseurRealtimeFactice.h"
#include "support/ImpressionQt.h"
#include "support/PulsePrive.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace wxtest {

// The objects of a JSON-lines file the cockpit wrote (journal, ledger); none when it is absent.
inline QList<QJsonObject> lignesJSON(const QString &chemin)
{
    QFile f(chemin);
    QList<QJsonObject> l;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &b : f.readAll().split('\n'))
            if (!b.trimmed().isEmpty())
                l << QJsonDocument::fromJson(b).object();
    return l;
}

// The files under `racine` (hidden ones included) that hold the key, but the key file itself:
// the cockpit may write it nowhere else, its standard error included.
inline QStringList fichiersAvecLaCle(const QString &racine, const QString &cle)
{
    QStringList trouves;
    QDirIterator it(racine, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        if (chemin.endsWith(QStringLiteral("brelvo/.env")))
            continue;
        QFile f(chemin);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(cle.toUtf8()))
            trouves << chemin;
    }
    return trouves;
}

// The real cockpit with a PulseAudio server of the test's own: what it plays and records stays
// there.
class CockpitSonore : public CockpitHorsEcran {
protected:
    void SetUp() override
    {
        CockpitHorsEcran::SetUp();
        ASSERT_TRUE(pulse.demarrer()) << pulse.erreur().toStdString();
        const QProcessEnvironment son = pulse.environnement();
        for (const char *nom : {"PULSE_SERVER", "PULSE_CLIENTCONFIG"})
            env.insert(QString::fromLatin1(nom), son.value(QString::fromLatin1(nom)));
    }

    PulsePrive pulse;
};

// The same, its realtime conversations going to a stand-in provider on 127.0.0.1.
class CockpitRealtime : public CockpitSonore {
protected:
    void SetUp() override
    {
        CockpitSonore::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *nom : {"OPENAI_API_KEY", "OPENAI_REALTIME_BASE_URL", "WX_VOIX_BUDGET", "WX_VOIX_USAGE"})
            env.remove(QString::fromLatin1(nom));
    }

    // The key file points the cockpit at the stand-in playing `scenario`; realtime mode is on;
    // the cockpit starts and its window shows (the keys are watched from then on).
    void lancer(const QJsonArray &scenario)
    {
        ASSERT_TRUE(fournisseur.demarrer(scenario));
        ecrireFichier(maison + "/brelvo/.env", ("OPENAI_API_KEY=" + cle + "\nOPENAI_REALTIME_BASE_URL=ws://127.0.0.1:" +
                                                QString::number(fournisseur.port()) + "\n")
                                                   .toUtf8());
        ecrireFichier(maison + "/.config/Wexmoor/Wexmoor.json", R"({"realtimeMode": true})");
        demarrer();
        if (HasFatalFailure())
            return;
        ASSERT_FALSE(fenetre().isEmpty());
    }

    const QString cle = QStringLiteral("sk-test-reel-7d3f0b29aa");
    FournisseurRealtimeFactice fournisseur;
};

} // namespace wxtest
