#include "support/FournisseurRealtimeFactice.h"

#include "support/Attente.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonDocument>

namespace wxtest {

bool FournisseurRealtimeFactice::demarrer(const QJsonArray &scenario)
{
    const QString chemin = dossier.filePath(QStringLiteral("scenario.json"));
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(QJsonDocument(scenario).toJson()) < 0)
        return false;
    fichier.close();

    processus = std::make_unique<QProcess>();
    processus->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's interpreter, where python3-websockets lives, whatever python3 the PATH finds first.
    processus->start(QStringLiteral("/usr/bin/python3"),
                     {sourceDir() + QStringLiteral("/tests/support/fournisseur_realtime.py"), chemin});
    if (!processus->waitForStarted(5000))
        return false;
    return attendre(
        [this] {
            lire();
            return port_ != 0;
        },
        10000);
}

FournisseurRealtimeFactice::~FournisseurRealtimeFactice()
{
    if (processus && processus->state() != QProcess::NotRunning) {
        processus->closeWriteChannel();
        if (!processus->waitForFinished(2000)) {
            processus->kill();
            processus->waitForFinished(2000);
        }
    }
}

QString FournisseurRealtimeFactice::url(const QString &chemin) const
{
    return QStringLiteral("ws://127.0.0.1:%1%2").arg(port_).arg(chemin);
}

void FournisseurRealtimeFactice::ajouter(const QJsonObject &etape)
{
    processus->write(QJsonDocument(etape).toJson(QJsonDocument::Compact) + '\n');
}

void FournisseurRealtimeFactice::lire()
{
    if (!processus)
        return;
    reste += processus->readAllStandardOutput();
    qsizetype fin;
    while ((fin = reste.indexOf('\n')) >= 0) {
        const QJsonObject ligne = QJsonDocument::fromJson(reste.left(fin)).object();
        reste.remove(0, fin + 1);
        if (ligne.value(QStringLiteral("evenement")).toString() == u"port")
            port_ = quint16(ligne.value(QStringLiteral("port")).toInt());
        lignes.append(ligne);
    }
}

QList<QJsonObject> FournisseurRealtimeFactice::faits()
{
    lire();
    return lignes;
}

QJsonObject FournisseurRealtimeFactice::poignee()
{
    for (const QJsonObject &f : faits())
        if (f.value(QStringLiteral("evenement")).toString() == u"poignee")
            return f;
    return {};
}

QStringList FournisseurRealtimeFactice::textesRecus()
{
    QStringList textes;
    for (const QJsonObject &f : faits())
        if (f.value(QStringLiteral("evenement")).toString() == u"recu" && f.contains(QStringLiteral("texte")))
            textes.append(f.value(QStringLiteral("texte")).toString());
    return textes;
}

QList<QJsonObject> FournisseurRealtimeFactice::recus()
{
    QList<QJsonObject> objets;
    for (const QString &texte : textesRecus())
        objets.append(QJsonDocument::fromJson(texte.toUtf8()).object());
    return objets;
}

QList<QJsonObject> FournisseurRealtimeFactice::recusDeType(const QString &type)
{
    QList<QJsonObject> l;
    for (const QJsonObject &o : recus())
        if (o.value(QStringLiteral("type")).toString() == type)
            l << o;
    return l;
}

QStringList FournisseurRealtimeFactice::sortiesVers(const QString &callID)
{
    QStringList l;
    for (const QJsonObject &o : recusDeType(QStringLiteral("conversation.item.create"))) {
        const QJsonObject item = o.value(QStringLiteral("item")).toObject();
        if (item.value(QStringLiteral("type")).toString() == u"function_call_output" &&
            item.value(QStringLiteral("call_id")).toString() == callID)
            l << item.value(QStringLiteral("output")).toString();
    }
    return l;
}

QStringList FournisseurRealtimeFactice::typesRecus()
{
    QStringList types;
    for (const QJsonObject &o : recus())
        types.append(o.value(QStringLiteral("type")).toString());
    return types;
}

int FournisseurRealtimeFactice::etapesJouees()
{
    int n = 0;
    for (const QJsonObject &f : faits())
        n += f.value(QStringLiteral("evenement")).toString() == u"etape";
    return n;
}

std::optional<QJsonObject> FournisseurRealtimeFactice::fin()
{
    for (const QJsonObject &f : faits())
        if (f.value(QStringLiteral("evenement")).toString() == u"fin")
            return f;
    return std::nullopt;
}

} // namespace wxtest
