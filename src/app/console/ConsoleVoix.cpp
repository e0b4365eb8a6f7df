#include "console/ConsoleVoix.h"

#include "intents/CapacitesCatalogue.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "voice/ToucheGeste.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

bool sautDeLigne(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Spaces and tabs; line breaks are gone by then.
bool espace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString rogner(const QString &s, const std::function<bool(QChar)> &quoi)
{
    qsizetype debut = 0;
    qsizetype fin = s.size();
    while (debut < fin && quoi(s.at(debut)))
        ++debut;
    while (fin > debut && quoi(s.at(fin - 1)))
        --fin;
    return s.mid(debut, fin - debut);
}

// Offsets of the grapheme boundaries, the text's end included.
QList<qsizetype> bornesGraphemes(const QString &s)
{
    QList<qsizetype> bornes;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    for (qsizetype p = f.toNextBoundary(); p != -1; p = f.toNextBoundary())
        bornes.append(p);
    return bornes;
}

} // namespace

namespace ToastTexte {

QString borner(const QString &texte, int lignesMax, int carsParLigne)
{
    QStringList morceaux;
    QString courant;
    auto pousser = [&] {
        const QString m = rogner(courant, espace);
        if (!m.isEmpty())
            morceaux.append(m);
        courant.clear();
    };
    for (QChar c : texte) {
        if (sautDeLigne(c))
            pousser();
        else
            courant.append(c);
    }
    pousser();
    const QString joint = morceaux.join(QStringLiteral(" · "));
    const qsizetype max = qsizetype(lignesMax) * carsParLigne;
    const QList<qsizetype> bornes = bornesGraphemes(joint);
    if (bornes.size() <= max)
        return joint;
    QString prefixe = joint.left(max > 0 ? bornes.at(max - 1) : 0);
    const qsizetype espaceFinal = prefixe.lastIndexOf(QLatin1Char(' '));
    if (espaceFinal >= 0) {
        prefixe =
            rogner(prefixe.left(espaceFinal), [](QChar c) { return QStringLiteral(" ,;:·-").contains(c); });
    }
    return prefixe + QStringLiteral("…");
}

} // namespace ToastTexte

namespace ConsoleVoix {

std::optional<QString> etatEcoute(const QString &partiel, bool enregistre, bool dictee,
                                  bool conversationActive, bool affut)
{
    const QString mots = partiel.trimmed();
    if (!mots.isEmpty())
        return mots;
    if (enregistre)
        return dictee ? L("Dictée en cours…") : L("À l'écoute…");
    if (conversationActive)
        return L("À l'écoute…");
    if (affut)
        return L("À l'affût de « Harlune »");
    return std::nullopt;
}

std::optional<QString> toastDansLaBarre(const std::optional<QString> &toast, bool etatEcoute,
                                        const QString &texteChamp, bool annulable)
{
    if (!toast || etatEcoute || !texteChamp.isEmpty() || annulable)
        return std::nullopt;
    const QString borne = ToastTexte::borner(*toast, 1, 70);
    if (borne.isEmpty())
        return std::nullopt;
    return borne;
}

double hauteurBarre(double phase, double niveau)
{
    return std::min(phase * (niveau * 34 + 6) + 4, 22.0);
}

} // namespace ConsoleVoix

VoixConsoleQml::VoixConsoleQml(QObject *parent) : QObject(parent)
{
    ToucheVoix::quandChange(this, [this] { emit touchesChange(); });
    BusWx::observer(NomsWx::appLanguageChanged, this, [this](const QVariant &) { emit touchesChange(); });
}

QString VoixConsoleQml::toucheCommande() const
{
    return ToucheVoix::touche(GesteVoix::commande).libelle();
}

QString VoixConsoleQml::toucheDictee() const
{
    return ToucheVoix::touche(GesteVoix::dictee).libelle();
}

QString VoixConsoleQml::etatEcoute(const QString &partiel, bool enregistre, bool dictee,
                                   bool conversationActive, bool affut) const
{
    return ConsoleVoix::etatEcoute(partiel, enregistre, dictee, conversationActive, affut)
        .value_or(QString());
}

QString VoixConsoleQml::toastDansLaBarre(const QString &toast, bool toastPresent, bool etatEcoute,
                                         const QString &texteChamp, bool annulable) const
{
    return ConsoleVoix::toastDansLaBarre(toastPresent ? std::optional(toast) : std::nullopt, etatEcoute,
                                         texteChamp, annulable)
        .value_or(QString());
}

QString VoixConsoleQml::borner(const QString &texte, int lignesMax, int carsParLigne) const
{
    return ToastTexte::borner(texte, lignesMax, carsParLigne);
}

double VoixConsoleQml::hauteurBarre(double phase, double niveau) const
{
    return ConsoleVoix::hauteurBarre(phase, niveau);
}

double VoixConsoleQml::phaseBarre(double t, int i) const
{
    return 0.5 + 0.5 * std::sin(7 * t + 1.1 * i);
}

QVariantList VoixConsoleQml::sectionsCapacites(QObject *app) const
{
    const auto *etat = qobject_cast<AppState *>(app);
    return etat ? CapacitesCatalogue::pourVue(CapacitesCatalogue::sections(etat->capacitesEtat()))
                : QVariantList();
}

void VoixConsoleQml::direExemple(QObject *app, const QString &phrase) const
{
    auto *etat = qobject_cast<AppState *>(app);
    if (!etat)
        return;
    etat->setCapacitesVisible(false);
    etat->submit(phrase, false);
}

void VoixConsoleQml::ouvrirReglagesVoix() const
{
    BusWx::instance().poster(NomsWx::wxOuvrirReglages, QStringLiteral("voix"));
}
