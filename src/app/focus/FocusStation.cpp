#include "focus/FocusStation.h"

QList<FocusStation> FocusStation::all(const QUrl &base)
{
    struct Rangee {
        const char *id;
        const char *nom;
        const char *flux;
    };
    static const Rangee rangees[] = {
        {"groove", "Groove Salad", "https://ice2.somafm.com/groovesalad-256-mp3"},
        {"drone", "Drone Zone", "https://ice2.somafm.com/dronezone-256-mp3"},
        {"lush", "Lush", "https://ice2.somafm.com/lush-256-mp3"},
        {"space", "Deep Space One", "https://ice2.somafm.com/deepspaceone-128-mp3"},
    };
    QList<FocusStation> liste;
    for (const Rangee &r : rangees) {
        const QString id = QString::fromLatin1(r.id);
        QUrl url(QString::fromLatin1(r.flux));
        if (base.isValid() && !base.isEmpty()) {
            url = base;
            url.setPath(base.path() + QStringLiteral("/stations/") + id);
        }
        liste.append({id, QString::fromLatin1(r.nom), url});
    }
    return liste;
}

std::optional<FocusStation> FocusStation::parId(const QString &id, const QUrl &base)
{
    for (const FocusStation &s : all(base))
        if (s.id == id)
            return s;
    return std::nullopt;
}
