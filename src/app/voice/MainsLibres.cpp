#include "voice/MainsLibres.h"

#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "voice/VoiceEngine.h"

#include <QPointer>

namespace MainsLibresTuning {

bool fastTest()
{
    static const bool rapide = qEnvironmentVariable("WX_MAINSLIBRES_FAST") == QLatin1String("1");
    return rapide;
}

qint64 silenceMs()
{
    return fastTest() ? 800 : 1500;
}

} // namespace MainsLibresTuning

namespace HandsFreeCommands {

namespace {

QString sansApostrophes(QString texte)
{
    return texte.replace(QLatin1Char('\''), QLatin1Char(' ')).replace(QChar(0x2019), QLatin1Char(' '));
}

qsizetype apostrophes(const QString &texte)
{
    return texte.count(QLatin1Char('\'')) + texte.count(QChar(0x2019));
}

std::optional<HandsFreeCommand> lire(QString t);

} // namespace

std::optional<HandsFreeCommand> detect(const QString &texte)
{
    return lire(Pliage::plier(sansApostrophes(texte)));
}

std::optional<HandsFreeCommand> detect(const QString &texte, const QString &plie)
{
    // The apostrophes are made spaces before folding, so that one that folding makes (a
    // full-width one) stays. Each character folds alone: made after folding, the swap gives the
    // same text exactly when folding brought no apostrophe of its own.
    if (apostrophes(plie) != apostrophes(texte))
        return detect(texte);
    return lire(sansApostrophes(plie));
}

namespace {

// The order in `t`, the request folded with its apostrophes made spaces.
std::optional<HandsFreeCommand> lire(QString t)
{
    static const QString bords = QStringLiteral(" .!?…");
    qsizetype debut = 0, fin = t.size();
    while (debut < fin && bords.contains(t.at(debut)))
        ++debut;
    while (fin > debut && bords.contains(t.at(fin - 1)))
        --fin;
    t = t.mid(debut, fin - debut);
    t.replace(QStringLiteral("  "), QStringLiteral(" "));
    static const QStringList couper{"n ecoute plus",   "n ecoute pas",   "arrete d ecouter",
                                    "arrete d ecoute", "cesse d ecouter", "stop listening"};
    for (const QString &c : couper)
        if (t.contains(c))
            return HandsFreeCommand::couperEcoute;
    static const QStringList activer{"ecoute",
                                     "ecoute le mot d appel",
                                     "remets-toi a l ecoute",
                                     "mets-toi a l ecoute",
                                     "reprends l ecoute",
                                     "start listening",
                                     "passe en mains-libres",
                                     "passe en mains libres",
                                     "go hands-free",
                                     "go hands free"};
    if (activer.contains(t))
        return HandsFreeCommand::activerEcoute;
    return std::nullopt;
}

} // namespace

} // namespace HandsFreeCommands

namespace MainsLibres {

void installerErreurs(AppState &app, VoiceEngine &voix)
{
    if (!voix.onWakeError) {
        QPointer<AppState> etat(&app);
        voix.onWakeError = [etat](const QString &message) {
            if (!etat)
                return;
            etat->addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Écoute du mot d'appel : %@"), message));
            etat->showToast(Lf(QStringLiteral("Écoute impossible — %@"), message));
        };
    }
}

void toggleHandsFree(AppState &app, VoiceEngine &voix)
{
    installerErreurs(app, voix);
    voix.setHandsFreeEnabled(!voix.handsFreeEnabled());
    app.addHistory(QStringLiteral("👂"),
                   voix.handsFreeEnabled()
                       ? L(QStringLiteral("Écoute du mot d'appel activée — « Harlune… » (100 % local, rien ne quitte l'ordinateur)."))
                       : L(QStringLiteral("Écoute du mot d'appel coupée.")));
}

void commandeEcoute(AppState &app, VoiceEngine &voix)
{
    if (voix.handsFreeEnabled())
        return;
    voix.setHandsFreeEnabled(true);
    app.addHistory(QStringLiteral("👂"), L(QStringLiteral("Écoute du mot d'appel activée (100 % local).")));
}

void commandeNEcoutePlus(AppState &app, VoiceEngine &voix)
{
    if (!voix.handsFreeEnabled())
        return;
    voix.setHandsFreeEnabled(false);
    app.addHistory(QStringLiteral("👂"), L(QStringLiteral("Écoute du mot d'appel coupée.")));
}

void noteMicCourtesy(AppState &app, bool suspendu)
{
    app.addHistory(QStringLiteral("🎧"),
                   suspendu ? L(QStringLiteral("Micro occupé (visio ?) — l'écoute du mot d'appel reprendra après."))
                            : L(QStringLiteral("Micro de nouveau libre — écoute du mot d'appel reprise.")));
}

namespace {

bool executer(AppState &app, std::optional<HandsFreeCommand> commande)
{
    auto *voix = dynamic_cast<VoiceEngine *>(&app.parole());
    if (!commande || !voix)
        return false;
    if (*commande == HandsFreeCommand::couperEcoute)
        commandeNEcoutePlus(app, *voix);
    else
        commandeEcoute(app, *voix);
    return true;
}

} // namespace

bool traiterCommande(AppState &app, const QString &texte)
{
    return executer(app, HandsFreeCommands::detect(texte));
}

bool traiterCommande(AppState &app, const QString &texte, const QString &plie)
{
    return executer(app, HandsFreeCommands::detect(texte, plie));
}

} // namespace MainsLibres
