#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

// The live web view of the browser tile as the store drives it: loads, scripts, history,
// site data and a picture of what it shows. The tile's view implements it; the store holds
// it weakly, so it goes with its card.
class VueWeb : public QObject {
    Q_OBJECT
public:
    using Resultat = std::function<void(const QVariant &valeur)>;

    using QObject::QObject;

    // A web address, with a 60-second time-out.
    virtual void chargerAdresse(const QUrl &url) = 0;
    // A local file, its folder readable by the page and nothing above it.
    virtual void chargerFichier(const QUrl &fichier) = 0;
    // Evaluates `script` in the main frame, in our own isolated world; `fini` gets its value,
    // an invalid one when it failed or the view went first.
    virtual void evaluer(const QString &script, Resultat fini) = 0;
    virtual void precedent() = 0;
    virtual void suivant() = 0;
    virtual void recharger() = 0;
    // Cookies of `hote` and its sub-domains, the page's storage, then a reload.
    virtual void effacerDonneesSite(const QString &hote) = 0;
    // The view's area as its window draws it; null when it cannot be taken.
    virtual QImage photographier() = 0;
};
