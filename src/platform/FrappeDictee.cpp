#include "platform/FrappeDictee.h"

#include <QClipboard>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
extern "C" {
#include <xdo.h>
}

namespace FrappeDictee {

bool confiance()
{
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    int evenement = 0, erreur = 0, majeure = 0, mineure = 0;
    const bool xtest = XTestQueryExtension(d, &evenement, &erreur, &majeure, &mineure);
    XCloseDisplay(d);
    return xtest;
}

Resultat taper(const QString &texte)
{
    xdo_t *xdo = confiance() ? xdo_new(nullptr) : nullptr;
    if (!xdo) {
        if (QClipboard *presse = QGuiApplication::clipboard()) {
            presse->setText(texte);
            return Resultat::copie;
        }
        return Resultat::echec;
    }
    // 12 ms between keys: fast, and slow enough for terminals and browsers to keep up.
    const QByteArray utf8 = texte.toUtf8();
    const int r = xdo_enter_text_window(xdo, CURRENTWINDOW, utf8.constData(), 12000);
    xdo_free(xdo);
    return r == 0 ? Resultat::tape : Resultat::echec;
}

} // namespace FrappeDictee
