#include "mainwindow/ToucheClavier.h"

#include "platform/ClavierMac.h"

#include <QKeyEvent>

ToucheClavier ToucheClavier::depuis(const QKeyEvent &e, bool terminalTientLeClavier)
{
    ToucheClavier t;
    switch (e.type()) {
    case QEvent::KeyRelease:
        t.type = Type::relache;
        break;
    default:
        t.type = Type::appui;
        break;
    }
    t.code = ClavierMac::code(e.nativeScanCode(), e.key());
    t.repetition = e.isAutoRepeat();
    t.horodatage = e.timestamp();
    const Qt::KeyboardModifiers m = e.modifiers();
    const bool ctrl = m.testFlag(Qt::ControlModifier);
    const bool shift = m.testFlag(Qt::ShiftModifier);
    if (terminalTientLeClavier) {
        t.commande = ctrl && shift;
        t.majuscule = shift && !ctrl;
        t.controleDuTerminal = ctrl && !shift;
    } else {
        t.commande = ctrl;
        t.majuscule = shift;
    }
    t.autres = m.testFlag(Qt::AltModifier) || m.testFlag(Qt::MetaModifier);
    return t;
}
