#pragma once

#include "terminals/JobLivraison.h"

#include <QList>
#include <QString>
#include <QStringList>

// Timings of delivery and of the start-up governor. Automated runs set WX_LIVREUR_FAST=1
// to drive deliveries in seconds instead of minutes.
struct LivreurTuning {
    double delaiMax = 240;
    double delaiEcho = 2;
    QList<double> backoffs{1, 3, 8};
    double calmePret = 3;
    double calmePretClaude = 12;
    // Between a paste's echo and its Return: a program may take a Return that comes right
    // after a paste as part of it (gemini makes one within 30 ms of its last key a new line).
    // The program's own clock, so a fast test keeps it too.
    double retourApresEcho = 0.1;
    // How long the Return of a slash command waits, after its echo, for the tool's list of
    // commands to propose it (its own clock too). Past it, a list still another command's
    // parks the job; no list at all lets the Return go.
    double attenteListeCommandes = 3;

    static constexpr int essaisMax = 3;
    static constexpr int longueurFragment = 48;
    static constexpr int longueurExtrait = 70;
    static constexpr double gardeFinis = 120;

    static LivreurTuning normal();
    static LivreurTuning rapide();
    // Read once per process from the environment.
    static bool fastTest();
    static bool fastTestDepuis(const QByteArray &valeur);
    static const LivreurTuning &courant();

    // Seconds after the `essais`-th write before the job may be written again or judged.
    double delaiReprise(int essais) const;
};

// The queue's arithmetic; pure.
namespace LivreurCalcul {

std::optional<JobLivraison> prochain(const QList<JobLivraison> &jobs, const QString &session);
QStringList sessionsEnAttente(const QList<JobLivraison> &jobs);
QList<JobLivraison> ranger(const QList<JobLivraison> &jobs, const QDateTime &maintenant, double garde);

} // namespace LivreurCalcul

// Judging the echo of a paste on the screen; pure.
namespace LivreurJuge {

bool fragmentVisible(const QString &fragment, const QString &ecran);
QString fragmentEcho(const QString &texte, int max);

} // namespace LivreurJuge
