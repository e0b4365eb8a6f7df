#pragma once

#include "journeys/BusPrives.h"
#include "support/CockpitHorsEcran.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

// The screen reader's clients of the journeys on the accessibility bus of `env`: the one that
// finds and presses buttons (tests/fixtures/accessibilite/boutons.py), and its ear for what an
// application announces (tests/fixtures/accessibilite/ecoute-annonces.py).
namespace wxtest {

// Its exit status with these arguments (-1 when it hung), its output in `sortie`.
inline int lecteurBoutons(const QProcessEnvironment &env, const QString &application,
                          const QStringList &arguments, QString *sortie = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{fixture(QStringLiteral("accessibilite/boutons.py")), application} + arguments);
    if (!p.waitForFinished(60000))
        return -1;
    if (sortie)
        *sortie = QString::fromUtf8(p.readAllStandardOutput());
    if (p.exitCode() == 1 || p.exitCode() == 2)
        std::fprintf(stderr, "boutons.py %s: %d\n%s", qPrintable(arguments.join(u' ')), p.exitCode(),
                     p.readAllStandardError().constData());
    return p.exitCode();
}

// Whether python3-pyatspi answers in `env`.
inline bool lecteurPresent(const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
    return p.waitForFinished(20000) && p.exitCode() == 0;
}

// A journey's fixture with the reader at hand: `Base` is the journey's own base, whose cockpit is
// the application « Wexmoor » on the accessibility bus.
template <class Base> class AvecLecteur : public Base {
protected:
    static int lecteur(const QStringList &arguments, QString *sortie = nullptr)
    {
        return lecteurBoutons(Base::c().env, QStringLiteral("Wexmoor"), arguments, sortie);
    }
    // The reader's Press on the element named `nom`, once it is there; false (and a message)
    // when none came or none offers a Press.
    bool presser(const QString &nom)
    {
        this->etape(QStringLiteral("the reader presses « %1 »").arg(nom));
        int code = -1;
        this->attendreQue(
            [&] {
                return (code = lecteur({QStringLiteral("presse"), nom})) != 3;
            },
            QStringLiteral("« %1 » on the accessibility bus").arg(nom));
        EXPECT_EQ(code, 0) << "« " << nom.toStdString() << " »: " << (code == 3 ? "not found" : "no Press");
        return code == 0;
    }
    // What the reader says of the visible elements named `nom`, one object each.
    static QList<QJsonObject> lus(const QString &nom)
    {
        QString sortie;
        QList<QJsonObject> l;
        if (lecteur({QStringLiteral("lit"), nom}, &sortie) != 0)
            return l;
        for (const QString &ligne : sortie.split(u'\n', Qt::SkipEmptyParts))
            l << QJsonDocument::fromJson(ligne.toUtf8()).object();
        return l;
    }
    // Where on the screen those elements stand, as the reader finds them.
    static QList<QRect> places(const QString &nom)
    {
        QList<QRect> l;
        for (const QJsonObject &o : lus(nom))
            if (o.contains(QStringLiteral("x")))
                l << QRect(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(),
                           o.value(QStringLiteral("largeur")).toInt(),
                           o.value(QStringLiteral("hauteur")).toInt());
        return l;
    }
    // Keys for the main window, as a user without a pointer types them.
    static void clesPrincipale(const QString &suite)
    {
        Base::c().xdo(QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                  Base::c().fenetre(), QStringLiteral("key"), QStringLiteral("--delay"),
                                  QStringLiteral("60")} +
                      suite.split(u' ', Qt::SkipEmptyParts));
    }
    // `cles` (Tab, as a user who listens) until the reader says the focus is on `nom`; a photo
    // of the focus mark then.
    bool tabJusqua(const QString &nom, const QString &photoNom, const std::function<void()> &cles)
    {
        this->etape(QStringLiteral("on to « %1 »").arg(nom));
        QString ici;
        QStringList entendus;
        const bool vu = this->attendreQue(
            [&] {
                lecteur({QStringLiteral("focus")}, &ici);
                if (entendus.isEmpty() || entendus.last() != ici.trimmed())
                    entendus << ici.trimmed();
                if (ici.trimmed() == nom)
                    return true;
                cles();
                return false;
            },
            QStringLiteral("the focus on « %1 »").arg(nom), 60000);
        this->photo(photoNom);
        EXPECT_TRUE(vu) << "the reader said « " << entendus.join(QStringLiteral(" », « ")).toStdString()
                        << " »";
        return vu;
    }
};

// The ear: registered before the application starts, which learns of it as it connects to the
// accessibility bus; it notes each alert in a file, {type, role, nom, app} a line.
struct OreilleAccessible {
    std::unique_ptr<QProcess> ecoute;
    QString fichier;

    // False when it would not start or never said it listens.
    bool ouvrir(const QProcessEnvironment &env, const QString &journal)
    {
        fichier = journal;
        ecoute = std::make_unique<QProcess>();
        ecoute->setProcessEnvironment(env);
        ecoute->start(QStringLiteral("/usr/bin/python3"),
                      {fixture(QStringLiteral("accessibilite/ecoute-annonces.py")), fichier});
        if (!ecoute->waitForStarted(5000))
            return false;
        while (ecoute->waitForReadyRead(10000))
            if (ecoute->readAll().contains("pret"))
                return true;
        return false;
    }
    // The alerts heard, in order.
    QList<QJsonObject> entendus() const
    {
        QList<QJsonObject> l;
        for (const QByteArray &ligne : lireFichier(fichier).split('\n'))
            if (!ligne.isEmpty())
                l << QJsonDocument::fromJson(ligne).object();
        return l;
    }
    bool entendu(const QString &nom) const
    {
        for (const QJsonObject &o : entendus())
            if (o.value(QStringLiteral("nom")).toString() == nom)
                return true;
        return false;
    }
};

// A screen reader on a journey's private buses: the session and system buses, at-spi2-core's,
// and the ear. `bureau.ouvrir()` comes before the cockpit is made.
struct LecteurPrive {
    BureauPrive bureau;
    BusAccessible accessible;
    OreilleAccessible oreille;

    // For `ouvrirCockpit`'s `avant`: the cockpit's environment leads to them, their logs go in
    // `dossier`; false (and the journey's cases skip) when a piece is missing.
    bool brancher(QProcessEnvironment &env, const QString &dossier)
    {
        bureau.brancher(env, dossier + QStringLiteral("/notifications.log"));
        if (accessible.ouvrir(env) && lecteurPresent(env) &&
            oreille.ouvrir(env, dossier + QStringLiteral("/entendu.jsonl")))
            return true;
        oreille.ecoute.reset();
        return false;
    }
    bool pret() const { return oreille.ecoute != nullptr; }
    void fermer()
    {
        accessible.fermer();
        bureau.fermer({oreille.ecoute.get()});
        oreille.ecoute.reset();
    }
};

// A journey of its own cockpit with the reader on private buses: `ouvrirAvecLecteur` opens
// `Base`'s cockpit once they stand (or `s_lecteur.bureau.ouvrir()` before the cockpit is made and
// `s_lecteur.brancher` in its `avant`); every case skips where a piece is missing.
template <class Base> class AvecLecteurPrive : public AvecLecteur<Base> {
protected:
    static void ouvrirAvecLecteur(std::initializer_list<const char *> outils)
    {
        if (!s_lecteur.bureau.ouvrir())
            return;
        Base::ouvrirCockpit(outils, [](CockpitReel &k) { s_lecteur.brancher(k.env, k.racine.path()); });
    }
    static void TearDownTestSuite()
    {
        Base::TearDownTestSuite();
        s_lecteur.fermer();
    }
    void SetUp() override
    {
        if (!s_lecteur.pret())
            GTEST_SKIP()
                << "dbus-daemon, at-spi2-core and python3-pyatspi come with scripts/install-deps --tests";
        Base::SetUp();
    }
    static inline LecteurPrive s_lecteur;
};

} // namespace wxtest
