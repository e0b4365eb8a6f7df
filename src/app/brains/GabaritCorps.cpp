#include "brains/GabaritCorps.h"

#include "kit/json/EcrivainJSON.h"

#include <QHash>
#include <QJsonDocument>
#include <QMutex>
#include <QUuid>

namespace GabaritCorps {

namespace {

struct Gabarit {
    QByteArray avant;
    QByteArray apres;
};

// A few shapes per brain and task; the customer language may add more, so the table is
// emptied when it grows past what a session uses.
constexpr qsizetype tailleMax = 256;

QByteArray enJSON(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

QByteArray remplir(const QString &cle, const std::function<QJsonObject(const QString &tenant)> &forme, const QString &prompt)
{
    static const QString tenant = QStringLiteral("wx-prompt-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    static QMutex verrou;
    static QHash<QString, Gabarit> gabarits;

    Gabarit g;
    bool trouve = false;
    {
        QMutexLocker garde(&verrou);
        const auto it = gabarits.constFind(cle);
        if (it != gabarits.cend()) {
            g = *it;
            trouve = true;
        }
    }
    if (!trouve) {
        const QByteArray modele = enJSON(forme(tenant));
        const QByteArray marque = '"' + tenant.toUtf8() + '"';
        const qsizetype i = modele.indexOf(marque);
        // The stand-in must appear exactly once, as the prompt's value; otherwise no shortcut.
        if (i < 0 || modele.indexOf(marque, i + 1) >= 0)
            return enJSON(forme(prompt));
        g = {modele.left(i), modele.mid(i + marque.size())};
        QMutexLocker garde(&verrou);
        if (gabarits.size() >= tailleMax)
            gabarits.clear();
        gabarits.insert(cle, g);
    }
    return g.avant + EcrivainJSON::texte(prompt) + g.apres;
}

} // namespace GabaritCorps
