#include "kit/theme/SymbolesSysteme.h"

#include <QStringList>

#include <utility>

namespace {

// Symbol name → Material Icons codepoint (its icon's name in the comment).
constexpr std::pair<const char *, char16_t> table[] = {
    {"xmark", 0xe5cd},                              // close
    {"pin", 0xf10d},                                // push_pin
    {"pin.fill", 0xf10d},                           // push_pin
    {"arrow.up.left.and.arrow.down.right", 0xf1ce}, // open_in_full
    {"arrow.down.right.and.arrow.up.left", 0xf1cf}, // close_fullscreen
    {"rectangle.compress.vertical", 0xe5d6},        // unfold_less
    {"note.text", 0xf1fc},                          // sticky_note_2
    {"square.dashed", 0xe3c2},                      // crop_free
    {"flag.fill", 0xe153},                          // flag
    {"hammer.fill", 0xe869},                        // build
    {"binoculars.fill", 0xe2db},                    // travel_explore
    {"checkmark.seal.fill", 0xef76},                // verified
    {"text.book.closed.fill", 0xea19},              // menu_book
    {"stop.fill", 0xe047},                          // stop
    {"exclamationmark.triangle.fill", 0xe002},      // warning
    {"checkmark", 0xe5ca},                          // check
    {"mic.fill", 0xe029},                           // mic
    {"hand.raised.fill", 0xe925},                   // pan_tool
    {"cursorarrow.rays", 0xe762},                   // ads_click
    {"questionmark.bubble.fill", 0xf1c0},           // help_center
    {"checkmark.shield.fill", 0xe8e8},              // verified_user
    {"moon.stars.fill", 0xef44},                    // bedtime
    {"checklist", 0xe6b1},                          // checklist
    {"sparkles", 0xe65f},                           // auto_awesome
    {"terminal", 0xeb8e},                           // terminal
};

} // namespace

namespace SymbolesSysteme {

std::optional<char16_t> codepoint(const QString &nom)
{
    for (const auto &[n, c] : table)
        if (nom == QLatin1StringView(n))
            return c;
    return std::nullopt;
}

QString glyphe(const QString &nom)
{
    return QString(QChar(codepoint(nom).value_or(codepoint(QStringLiteral("square.dashed")).value())));
}

QStringList noms()
{
    QStringList liste;
    for (const auto &[n, c] : table)
        liste.append(QString::fromLatin1(n));
    return liste;
}

} // namespace SymbolesSysteme
