#include "platform/HeuresTouches.h"

#include <QByteArray>
#include <QKeyEvent>

#include <xcb/xcb.h>

#include <algorithm>

bool HeuresTouches::nativeEventFilter(const QByteArray &type, void *message, qintptr *)
{
    if (type != QByteArrayLiteral("xcb_generic_event_t") || !message)
        return false;
    const auto *e = static_cast<const xcb_generic_event_t *>(message);
    const quint8 genre = e->response_type & 0x7f;
    if (genre != XCB_KEY_PRESS && genre != XCB_KEY_RELEASE)
        return false;
    const auto *touche = static_cast<const xcb_key_press_event_t *>(message);
    noter({genre == XCB_KEY_PRESS, touche->detail, touche->time});
    return false;
}

void HeuresTouches::noter(const Touche &t)
{
    m_vues.push_back(t);
    if (m_vues.size() > borne)
        m_vues.pop_front();
}

void HeuresTouches::completer(QKeyEvent &e)
{
    if (e.type() != QEvent::KeyPress && e.type() != QEvent::KeyRelease)
        return;
    const bool appui = e.type() == QEvent::KeyPress;
    const quint32 code = e.nativeScanCode();
    const quint64 heure = e.timestamp();
    const auto meme = [&](const Touche &t) {
        return t.appui == appui && t.code == code && (heure == 0 || t.heure == quint32(heure));
    };
    const auto vue = std::find_if(m_vues.begin(), m_vues.end(), meme);
    if (vue == m_vues.end())
        return;
    if (heure == 0)
        e.setTimestamp(vue->heure);
    m_vues.erase(vue);
}
