#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace wxtest {

// A session bus of its own, with no service activation, and gnome-keyring's Secret Service on
// it, its login keyring unlocked, all kept in `home`. The test's programs get `environnement()`.
class TrousseauPrive {
public:
    explicit TrousseauPrive(QString home);
    ~TrousseauPrive();
    TrousseauPrive(const TrousseauPrive &) = delete;
    TrousseauPrive &operator=(const TrousseauPrive &) = delete;

    // Empty when both are up; else why not, for the test's skip.
    QString demarrer();
    // The keyring daemon goes, the bus stays: nothing answers for the secrets any more.
    void arreterTrousseau();

    // `base` with HOME, the runtime folder and the bus of this keyring.
    QProcessEnvironment environnement(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;

    // Through secret-tool, as a user would look: the item's text, and how many items hold it.
    std::optional<QString> lire(const QString &compte) const;
    int nombreItems(const QString &compte) const;
    bool poser(const QString &compte, const QString &valeur) const;

    QString home;

private:
    QByteArray secretTool(const QStringList &arguments, const QByteArray &entree = {}, int *code = nullptr) const;

    QProcess bus;
    QProcess trousseau;
    QString adresse;
};

} // namespace wxtest
