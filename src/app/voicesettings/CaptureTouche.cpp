#include "voicesettings/CaptureTouche.h"

#include "platform/ClavierMac.h"
#include "shell/Traduction.h"
#include "voice/ToucheGeste.h"

#include <QStringList>

#include <utility>

CaptureTouche::Issue CaptureTouche::traiter(const Evenement &e, const Proposer &proposer)
{
    if (!e.code)
        return Issue::ecoute;
    const int code = *e.code;
    if (code == ClavierMac::toucheEchap) {
        if (e.appui)
            return Issue::annulee;
        return Issue::ecoute;
    }
    const bool modificateur = ToucheGeste::nomsModificateurs().contains(quint16(code));
    if (e.appui) {
        if (e.repetition)
            return Issue::ecoute;
        if (modificateur) {
            // Bound only if released alone: it may be the start of a chord.
            m_modificateurSeul = code;
            return Issue::ecoute;
        }
        m_modificateurSeul.reset();
        return proposer({quint16(code), e.modificateurs & 0xFFFF0000ULL}) ? Issue::acceptee : Issue::ecoute;
    }
    if (!modificateur || m_modificateurSeul != code)
        return Issue::ecoute;
    m_modificateurSeul.reset();
    return proposer({quint16(code), drapeauDe(code)}) ? Issue::acceptee : Issue::ecoute;
}

quint64 CaptureTouche::drapeauDe(int code)
{
    switch (code) {
    case 54:
    case 55:
        return ToucheGeste::command;
    case 56:
    case 60:
        return ToucheGeste::shift;
    case 58:
    case 61:
        return ToucheGeste::option;
    case 59:
    case 62:
        return ToucheGeste::control;
    case 57:
        return 0x10000;
    default:
        return 0;
    }
}

namespace EcouteToucheVoix {

namespace {
bool g_active = false;
}

bool active()
{
    return g_active;
}
void poser(bool a)
{
    if (std::exchange(g_active, a) != a)
        ToucheVoix::signalerChangement(); // the key being captured must reach the field
}

} // namespace EcouteToucheVoix

namespace TouchesPrises {

QList<ToucheGeste> nommees()
{
    return {
        {53, 0}, {40, ToucheGeste::command}, {37, ToucheGeste::command}, {3, ToucheGeste::command}, {3, 0}};
}

QString ligne()
{
    QStringList noms;
    for (const ToucheGeste &t : nommees())
        noms << t.libelle();
    const QString dernier = noms.takeLast();
    return Lf(QStringLiteral(
                  "Réservés par la maison, donc refusés : %@ et %@, comme les autres raccourcis du cockpit."),
              noms.join(QStringLiteral(", ")), dernier);
}

} // namespace TouchesPrises
