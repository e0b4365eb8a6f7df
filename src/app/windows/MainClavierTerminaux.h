#pragma once

#include "windows/CarteTerminal.h"

#include <QHash>
#include <QObject>
#include <QString>

class FenetresStore;
class TerminauxStore;

// Puts the typing cursor in a terminal whenever its card becomes the focused window, by a
// click, by the keyboard or by voice, and when a focused card's terminal comes alive.
class MainClavierTerminaux : public QObject {
    Q_OBJECT
public:
    MainClavierTerminaux(FenetresStore &fenetres, TerminauxStore &terminaux, QObject *parent = nullptr);

private:
    void suivre();

    FenetresStore &m_fenetres;
    TerminauxStore &m_terminaux;
    QHash<QString, MainDuClavier> m_mains;
};
