#pragma once

#include "forge/ForgeBac.h"
#include "forge/ForgeChantier.h"
#include "forge/ForgePython.h"
#include "shell/Crochet.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <utility>

// One tool call as a model proposed it.
struct ForgeAppelOutil {
    QString id;
    QString nom;
    QString argsJSON;
    bool operator==(const ForgeAppelOutil &) const = default;
};

// What the model is answered.
struct ForgeResultatOutil {
    QString id;
    QString nom;
    QString contenu;
    bool erreur = false;
    bool operator==(const ForgeResultatOutil &) const = default;
};

// The three tools a model may use on its work site: read, write, run Python in the sandbox.
// Every path goes through the guard; every call is journalled.
struct ForgeOutils {
    ForgeChantier chantier;
    bool minimise = true;
    int maxLignesApercu = 20;
    int maxCarResultat = 4000;
    // Stands in for the sandboxed run: the script in, the status and the output out.
    Crochet<std::pair<qint32, QString>(const QString &script)> pythonFactice{"ForgeOutils::pythonFactice"};
    // A one-line summary of each call, on the caller's thread.
    Crochet<void(const QString &ligne)> onEvent{"ForgeOutils::onEvent"};
    QString lanceur = ForgeBac::lanceurParDefaut;
    std::optional<QString> python = ForgePython::locate();
    double delaiPython = 60;
    // What holds a script's memory as a whole; `avertir` hears, before the run, that nothing can.
    EncadrementBac::Capacites capacites = EncadrementBac::Capacites::systeme();
    Crochet<void(const QString &phrase)> avertir{"ForgeOutils::avertir"};

    // Never fails: a refusal, a missing argument or a failed script is a result marked `erreur`.
    // The toolbox must outlive the call.
    QCoro::Task<ForgeResultatOutil> executer(ForgeAppelOutil appel) const;
};

// How the tools are described to the models, in both wire forms.
namespace ForgeToolSchemas {

struct Description {
    QString nom;
    QString desc;
    QJsonObject props;
    QStringList requis;
    bool operator==(const Description &) const = default;
};

QList<Description> descriptions();
QJsonArray openAITools();
QJsonArray anthropicTools();

} // namespace ForgeToolSchemas
