#pragma once

#include <QObject>

#include <optional>

// The desktop asks for reduced motion: GNOME's "enable-animations" switched off. Where the
// desktop has no such setting, motion is not reduced.
namespace MouvementReduit {

bool actif();
// Tests put their own answer in place (none gives the desktop's back).
void simuler(std::optional<bool> valeur);

// Tells when the answer may have changed: the desktop's setting switched, or a test's answer.
class Avis : public QObject {
    Q_OBJECT
signals:
    void change();
};
Avis &avis();

} // namespace MouvementReduit
