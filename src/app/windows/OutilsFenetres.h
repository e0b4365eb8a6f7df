#pragma once

#include <QColor>
#include <QObject>

// What the window views ask of C++: the singleton "OutilsFenetres" (Wexmoor.Fenetres), a
// thin wrapper over the tile effects.
class OutilsFenetresQml : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // "rien", "fixe" or "anime".
    Q_INVOKABLE QString modeComete(bool actif, bool adressee, bool reduitLeMouvement, bool paused, bool gele,
                                   bool zen) const;
    Q_INVOKABLE double phaseComete() const;
    Q_INVOKABLE QColor couleurLiseret(bool actif, const QColor &accent) const;
    Q_INVOKABLE QString libelleAgrandirTuile(bool agrandie) const;
    // Ctrl is held now (a close with it turns the tidy-on-close setting round once).
    Q_INVOKABLE bool ctrlTenu() const;
};
