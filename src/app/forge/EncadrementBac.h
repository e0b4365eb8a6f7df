#pragma once

#include "brains/CLIRunner.h"
#include "forge/GroupeBac.h"
#include "forge/LimitesBac.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// How the memory of a whole sandboxed run is held, chosen before it starts: a control group of
// ours, else a scope of the user's systemd manager, else nothing but each process's own cap,
// which the run's journal, its answer and the history then say before it runs.
struct EncadrementBac {
    // What the machine offers, each check replaceable.
    struct Capacites {
        std::function<std::unique_ptr<GroupeBac>(int processus, qint64 memoire)> groupe = &GroupeBac::creer;
        std::function<bool()> portee = {};
        static Capacites systeme();
    };

    std::unique_ptr<GroupeBac> groupe;
    // The words before the launcher that start the run in a user scope; empty for none.
    QStringList portee;
    // The sentence that says nothing holds the run's memory; empty when something does.
    QString nonBorne;

    static EncadrementBac choisir(const LimitesBac &limites, const Capacites &capacites);

    // The program to start and its arguments, for `lanceur` and its own.
    QString programme(const QString &lanceur) const;
    QStringList arguments(const QString &lanceur, const QStringList &arguments) const;
    // The run's environment with what starting a scope needs.
    QMap<QString, QString> environnement(QMap<QString, QString> env) const;
    CLIRunner::Bornes bornes(qint64 sortie) const;
    bool plein() const { return groupe && groupe->plein(); }
    // How many of the run's processes the kernel ended at its memory cap, where we can tell.
    qint64 tues() const { return groupe ? groupe->tues() : 0; }
};
