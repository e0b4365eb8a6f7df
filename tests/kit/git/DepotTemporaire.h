#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A throw-away home holding one real git repository ("depot"), with its own git config so
// the user's settings never change what the tests see.
class DepotTemporaire {
public:
    DepotTemporaire()
    {
        racineHome = QDir(home.path()).canonicalPath();
        racine = racineHome + QStringLiteral("/depot");
        QDir().mkpath(racine);
        QFile config(racineHome + QStringLiteral("/.gitconfig"));
        if (config.open(QIODevice::WriteOnly))
            config.write("[user]\n\tname = Test\n\temail = test@example.invalid\n"
                         "[init]\n\tdefaultBranch = main\n[core]\n\tquotePath = true\n"
                         "[commit]\n\tgpgsign = false\n");
        config.close();
        git({QStringLiteral("init"), QStringLiteral("-q")});
    }

    QString git(const QStringList &arguments, int *statut = nullptr) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), racineHome);
        env.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        env.remove(QStringLiteral("GIT_DIR"));
        env.remove(QStringLiteral("GIT_WORK_TREE"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(racine);
        p.start(QStringLiteral("git"), arguments);
        EXPECT_TRUE(p.waitForFinished(20000));
        if (statut)
            *statut = p.exitCode();
        else
            EXPECT_EQ(p.exitCode(), 0)
                << arguments.join(u' ').toStdString() << ": " << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    void ecrire(const QString &chemin, const QByteArray &contenu) const
    {
        const QString complet = racine + u'/' + chemin;
        QDir().mkpath(QFileInfo(complet).absolutePath());
        QFile f(complet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenu);
    }

    void valider(const QString &message = QStringLiteral("commit")) const
    {
        git({QStringLiteral("add"), QStringLiteral("-A")});
        git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message});
    }

    QTemporaryDir home;
    QString racineHome;
    QString racine;
};
