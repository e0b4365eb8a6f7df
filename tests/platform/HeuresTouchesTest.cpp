#include "platform/HeuresTouches.h"

#include <QKeyEvent>

#include <xcb/xproto.h>

#include <memory>

#include <gtest/gtest.h>

namespace {

constexpr quint32 retour = 36;
constexpr quint32 espace = 65;

std::unique_ptr<QKeyEvent> touche(QEvent::Type type, quint32 code, quint64 heure = 0)
{
    auto e = std::make_unique<QKeyEvent>(type, Qt::Key_Return, Qt::NoModifier, code, 0, 0);
    e->setTimestamp(heure);
    return e;
}

xcb_key_press_event_t evenementX(quint8 genre, quint32 code, quint32 heure)
{
    xcb_key_press_event_t e{};
    e.response_type = genre;
    e.detail = xcb_keycode_t(code);
    e.time = heure;
    return e;
}

} // namespace

// What the display said, then the events as they reach the cockpit: each one's time after.
TEST(HeuresTouches, AnEventWithoutItsTimeTakesTheDisplaysOldestUnreadOfItsKeyAndKind)
{
    using T = HeuresTouches::Touche;
    struct Cas {
        const char *quoi;
        QList<T> affichage;
        QList<std::tuple<QEvent::Type, quint32, quint64>> recus;
        QList<quint64> attendus;
    };
    const QList<Cas> cas = {
        {"an auto-repeat's release and press, both at one time",
         {{true, retour, 100}, {false, retour, 600}, {true, retour, 600}, {false, retour, 640}},
         {{QEvent::KeyPress, retour, 0},
          {QEvent::KeyRelease, retour, 0},
          {QEvent::KeyPress, retour, 0},
          {QEvent::KeyRelease, retour, 0}},
         {100, 600, 600, 640}},
        {"two keys interleaved keep their own times",
         {{true, retour, 10}, {true, espace, 20}, {false, espace, 30}, {false, retour, 40}},
         {{QEvent::KeyPress, retour, 0},
          {QEvent::KeyPress, espace, 0},
          {QEvent::KeyRelease, espace, 0},
          {QEvent::KeyRelease, retour, 0}},
         {10, 20, 30, 40}},
        {"an event read with its time is not handed to a later copy",
         {{true, retour, 10}, {true, retour, 50}},
         {{QEvent::KeyPress, retour, 10}, {QEvent::KeyPress, retour, 0}},
         {10, 50}},
        {"a key the display never sent (a synthetic one) stays without a time",
         {{true, retour, 10}},
         {{QEvent::KeyPress, 0, 0}, {QEvent::KeyRelease, retour, 0}},
         {0, 0}},
        {"a time is given once",
         {{true, retour, 10}},
         {{QEvent::KeyPress, retour, 0}, {QEvent::KeyPress, retour, 0}},
         {10, 0}},
    };
    for (const Cas &c : cas) {
        HeuresTouches heures;
        for (const T &t : c.affichage)
            heures.noter(t);
        QList<quint64> vus;
        for (const auto &[type, code, heure] : c.recus) {
            const auto e = touche(type, code, heure);
            heures.completer(*e);
            vus << e->timestamp();
        }
        EXPECT_EQ(vus, c.attendus) << c.quoi;
    }
}

TEST(HeuresTouches, ReadsTheDisplaysKeyEventsAndKeepsABoundedNumber)
{
    HeuresTouches heures;
    // A key sent by another client (its high bit set) is a key all the same.
    xcb_key_press_event_t appui = evenementX(XCB_KEY_PRESS | 0x80, retour, 1234);
    xcb_key_press_event_t relache = evenementX(XCB_KEY_RELEASE, retour, 1300);
    xcb_key_press_event_t bouton = evenementX(XCB_BUTTON_PRESS, retour, 1400);
    EXPECT_FALSE(heures.nativeEventFilter("xcb_generic_event_t", &appui, nullptr));
    EXPECT_FALSE(heures.nativeEventFilter("xcb_generic_event_t", &relache, nullptr));
    EXPECT_FALSE(heures.nativeEventFilter("xcb_generic_event_t", &bouton, nullptr));
    EXPECT_FALSE(heures.nativeEventFilter("windows_generic_MSG", &appui, nullptr));
    EXPECT_EQ(heures.enAttente(), 2);
    const auto e = touche(QEvent::KeyRelease, retour);
    heures.completer(*e);
    EXPECT_EQ(e->timestamp(), 1300u);

    // Keys a screen reader kept for itself never come: the oldest are let go.
    for (quint32 i = 0; i < 1000; ++i)
        heures.noter({true, espace, i});
    EXPECT_LE(heures.enAttente(), 128);
    const auto plusVieille = touche(QEvent::KeyPress, espace);
    heures.completer(*plusVieille);
    EXPECT_GT(plusVieille->timestamp(), 800u);
}
