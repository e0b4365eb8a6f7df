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
    {"flag", 0xe16e},                               // outlined_flag
    {"hammer.fill", 0xe869},                        // build
    {"binoculars.fill", 0xe2db},                    // travel_explore
    {"checkmark.seal.fill", 0xef76},                // verified
    {"point.3.connected.trianglepath.dotted", 0xe97a}, // account_tree
    {"pause.fill", 0xe034},                         // pause
    {"square.and.pencil", 0xe3c9},                  // edit
    {"text.book.closed.fill", 0xea19},              // menu_book
    {"stop.fill", 0xe047},                          // stop
    {"exclamationmark.triangle.fill", 0xe002},      // warning
    {"checkmark", 0xe5ca},                          // check
    {"mic.fill", 0xe029},                           // mic
    {"hand.raised.fill", 0xe925},                   // pan_tool
    {"hand.point.up.left", 0xe913},                 // touch_app
    {"cursorarrow.rays", 0xe762},                   // ads_click
    {"questionmark.bubble.fill", 0xf1c0},           // help_center
    {"checkmark.shield.fill", 0xe8e8},              // verified_user
    {"moon.stars.fill", 0xef44},                    // bedtime
    {"checklist", 0xe6b1},                          // checklist
    {"sparkles", 0xe65f},                           // auto_awesome
    {"terminal", 0xeb8e},                           // terminal
    {"questionmark.circle", 0xe8fd},                // help_outline
    {"magnifyingglass", 0xe8b6},                    // search
    {"xmark.circle.fill", 0xe5c9},                  // cancel
    {"doc.on.doc", 0xe14d},                         // content_copy
    {"exclamationmark.bubble", 0xe87f},             // feedback
    {"envelope", 0xe158},                           // mail
    {"text.cursor", 0xe262},                        // text_fields
    {"play.fill", 0xe037},                          // play_arrow
    {"command", 0xeae7},                            // keyboard_command_key
    {"command.square", 0xeae7},                     // keyboard_command_key
    {"moon", 0xe51c},                               // dark_mode
    {"moon.fill", 0xe51c},                          // dark_mode
    {"eye", 0xe8f4},                                // visibility
    {"eye.slash", 0xe8f5},                          // visibility_off
    {"return", 0xe31b},                             // keyboard_return
    {"keyboard", 0xe312},                           // keyboard
    {"folder", 0xe2c7},                             // folder
    {"arrow.right", 0xe5c8},                        // arrow_forward
    {"arrow.turn.down.right", 0xe5da},              // subdirectory_arrow_right
    {"bolt", 0xe3e7},                               // flash_on
    {"bolt.fill", 0xe3e7},                          // flash_on
    {"gearshape", 0xe8b8},                          // settings
    {"globe", 0xe80b},                              // public
    // The settings sections.
    {"waveform", 0xe1b8},                           // graphic_eq
    // The voice page's control modes and its key request.
    {"desktopcomputer", 0xe30a},                    // computer
    {"waveform.circle", 0xe1b8},                    // graphic_eq
    {"arrow.triangle.merge", 0xeb98},               // merge
    {"key.fill", 0xe73c},                           // key
    {"iphone", 0xe32c},                             // smartphone
    {"paintbrush.fill", 0xe3ae},                    // brush
    {"speaker.wave.2.fill", 0xe050},                // volume_up
    {"text.quote", 0xe244},                         // format_quote
    {"arrow.down.circle.fill", 0xf181},             // arrow_circle_down
    {"brain.head.profile", 0xea4a},                 // psychology
    {"camera", 0xe412},                             // photo_camera
    {"camera.viewfinder", 0xe3b4},                  // center_focus_strong
    {"tag", 0xf05b},                                // sell
    {"arrow.clockwise", 0xe5d5},                    // refresh
    {"hourglass", 0xe88b},                          // hourglass_empty
    {"paperplane", 0xe163},                         // send
    {"rectangle.on.rectangle", 0xe3e0},             // filter_none
    {"xmark.rectangle", 0xe0e9},                    // cancel_presentation
    {"xmark.rectangle.stack", 0xe0b8},              // clear_all
    {"bubble.left", 0xe0ca},                        // chat_bubble
    {"bubble.left.and.bubble.right", 0xe0bf},       // forum
    {"doc.plaintext", 0xe873},                      // description
    {"flag.checkered", 0xf06e},                     // sports_score
    {"hand.raised", 0xe925},                        // pan_tool
    {"text.viewfinder", 0xe5fa},                    // document_scanner
    {"list.bullet.rectangle.portrait", 0xe0ee},     // list_alt
    {"checkmark.circle", 0xe86c},                   // check_circle
    {"play.rectangle", 0xe41b},                     // slideshow
    {"rectangle.inset.filled", 0xe5d0},             // fullscreen
    {"antenna.radiowaves.left.and.right", 0xebba},  // cell_tower
    {"person.text.rectangle", 0xea67},              // badge
    {"text.append", 0xf071},                        // summarize
    {"chevron.left.forwardslash.chevron.right", 0xe86f}, // code
    {"highlighter", 0xe22b},                        // border_color: a marker over its stroke
    {"checkmark.circle.fill", 0xe86c},              // check_circle
    {"sunrise.fill", 0xe1c6},                       // wb_twilight
    {"drop.fill", 0xe798},                          // water_drop
    {"eye.fill", 0xe8f4},                           // visibility
    {"arrow.triangle.2.circlepath", 0xe863},        // autorenew
    {"person.3.fill", 0xe7fb},                      // people
    {"gauge.with.needle.fill", 0xe871},             // dashboard
    {"cpu", 0xe322},                                // memory
    {"shippingbox.fill", 0xe149},                   // archive
    {"slider.horizontal.3", 0xe429},                // tune
    {"wrench.and.screwdriver.fill", 0xe869},        // build
    {"lock.fill", 0xe897},                          // lock
    {"doc.text", 0xe873},                           // description
    {"tablecells", 0xe265},                         // table_chart
    {"arrow.down.doc", 0xe2c4},                     // file_download
    {"arrow.up.forward.square", 0xe89e},            // open_in_new
    {"pencil", 0xe3c9},                             // edit
    {"arrow.down.circle", 0xf090},                  // download
    {"circle", 0xe836},                             // radio_button_unchecked
    {"chevron.right", 0xe5cc},                      // chevron_right
    {"chevron.left", 0xe5cb},                       // chevron_left
    {"chevron.up", 0xe5ce},                         // expand_less
    {"chevron.down", 0xe5cf},                       // expand_more
    {"minus", 0xe15b},                              // remove
    {"plus", 0xe145},                               // add
    {"square.3.layers.3d.top.filled", 0xe53b},      // layers
    {"terminal.fill", 0xeb8e},                      // terminal
    {"chevron.up.chevron.down", 0xe5d7},            // unfold_more
    {"xmark.seal.fill", 0xf012},                    // gpp_bad
    {"arrow.up.circle.fill", 0xf182},               // arrow_circle_up
    {"text.book.closed", 0xea19},                   // menu_book
    {"bubble.left.and.text.bubble.right", 0xe0bf},  // forum
    {"moon.stars", 0xea46},                         // nights_stay
    {"checkmark.square.fill", 0xe834},              // check_box
    {"square", 0xe835},                             // check_box_outline_blank
    {"chevron.down", 0xe5cf},                       // expand_more
    {"lightbulb", 0xe0f0},                          // lightbulb
    {"wrench.and.screwdriver", 0xe869},             // build
    {"clock.badge.xmark", 0xe8b5},                  // schedule
    {"arrow.uturn.left", 0xe166},                   // undo
    {"network", 0xeb2f},                            // lan
    {"square.grid.2x2", 0xe9b0},                    // grid_view
    {"folder.badge.plus", 0xe2cc},                  // create_new_folder
    {"rectangle.3.group", 0xe8f1},                  // view_quilt
    {"paperplane.fill", 0xe163},                    // send
    {"arrowshape.turn.up.right", 0xe154},           // forward
    {"trash", 0xe872},                              // delete
    {"arrow.uturn.backward", 0xe166},               // undo
    {"clock", 0xe8b5},                              // schedule
    {"equal.circle", 0xe25d},                       // drag_handle
    {"arrow.left.arrow.right", 0xe915},             // compare_arrows
    {"arrow.up.forward.app", 0xe89e},               // open_in_new
    {"shippingbox", 0xe1a1},                        // inventory_2
    {"questionmark.folder", 0xe887},                // help
    {"scissors", 0xe14e},                           // content_cut
    {"doc.text.magnifyingglass", 0xe880},           // find_in_page
    {"paperplane.fill", 0xe163},                    // send
    {"arrowshape.turn.up.right", 0xe154},           // forward
    {"trash", 0xe872},                              // delete
    {"arrow.uturn.backward", 0xe166},               // undo
    {"clock", 0xe8b5},                              // schedule
    {"equal.circle", 0xe25d},                       // drag_handle
    {"tray.full", 0xe156},                          // inbox
    {"doc.fill", 0xe873},                           // description
    {"arrow.up.right.square", 0xe89e},              // open_in_new
    {"square.stack.3d.up", 0xe53b},                 // layers
    {"repeat.circle.fill", 0xe040},                 // repeat
    {"arrow.triangle.branch", 0xe0b6},              // call_split
    {"checkmark.circle.fill", 0xe86c},              // check_circle
    {"folder.badge.gearshape", 0xe2c9},             // folder_special
    {"sidebar.right", 0xe949},                      // vertical_split
    {"sidebar.left", 0xe86d},                       // chrome_reader_mode
    {"arrow.triangle.2.circlepath", 0xe86a},        // cached
    {"headphones", 0xe310},                         // headset
    {"bubble.left.and.bubble.right.fill", 0xe0bf},  // forum
    {"book.closed", 0xe865},                        // book
    {"link", 0xe157},                               // link
    {"text.bubble", 0xe0d8},                        // textsms
    {"bell.badge", 0xe7f7},                         // notifications_active
    {"square.and.arrow.up", 0xe80d},                // share
    {"photo", 0xe410},                              // photo
    {"line.3.horizontal.decrease", 0xe152},         // filter_list
    {"arrowtriangle.down.fill", 0xe5c5},            // arrow_drop_down
    {"chart.line.uptrend.xyaxis", 0xe6e1},          // show_chart
    {"arrow.up.right", 0xe8e5},                     // trending_up
    {"arrow.down.right", 0xe8e3},                   // trending_down
    // The drawing layer's tools and styles.
    {"cursorarrow", 0xf1e1},                        // north_west
    {"diamond", 0xead5},                            // diamond
    {"line.diagonal", 0xf108},                      // horizontal_rule
    {"scribble", 0xe155},                           // gesture
    {"scribble.variable", 0xe746},                  // draw
    {"character.cursor.ibeam", 0xe264},             // title
    {"eraser", 0xf0ff},                             // cleaning_services
    {"apple.terminal", 0xeb8e},                     // terminal
    {"text.alignleft", 0xe236},                     // format_align_left
    {"text.aligncenter", 0xe234},                   // format_align_center
    {"text.alignright", 0xe237},                    // format_align_right
    {"line.diagonal.arrow", 0xe919},                // line_style
    {"ellipsis", 0xe5d3},                           // more_horiz
    {"ruler", 0xe41c},                              // straighten
    {"square.3.layers.3d.bottom.filled", 0xe882},   // flip_to_back
    {"plus.square.on.square", 0xe02e},              // library_add
    {"play.circle.fill", 0xe1c4},                   // play_circle
    {"pause.circle.fill", 0xe1a2},                  // pause_circle
    {"mic.slash.fill", 0xe02b},                     // mic_off
    {"speaker.wave.1.fill", 0xe04d},                // volume_down
    {"arrow.right.circle.fill", 0xeaaa},            // arrow_circle_right
    {"speaker.wave.3.fill", 0xe050},                // volume_up
    {"minus.circle", 0xe15d},                       // remove_circle_outline
    {"photo.on.rectangle", 0xe413},                 // photo_library
    {"rectangle.inset.filled.and.person.filled", 0xe06e}, // featured_video
    {"arrow.down", 0xe5db},                         // arrow_downward
    {"power", 0xe8ac},                              // power_settings_new
    {"target", 0xe8e1},                             // track_changes
    // The tutorial's feathers and streak.
    {"leaf.fill", 0xea35},                          // eco
    {"bell.fill", 0xe7f4},                          // notifications
    // The guide's sheets.
    {"mic.circle", 0xe029},                         // mic
    {"archivebox", 0xe149},                         // archive
    {"gearshape.2", 0xe8b9},                        // settings_applications
    {"server.rack", 0xe875},                        // dns
    {"waveform.slash", 0xe94a},                     // voice_over_off
    {"scope", 0xe1b3},                              // gps_fixed
    {"ear.trianglebadge.exclamationmark", 0xe023},  // hearing
    {"door.left.hand.closed", 0xeb4f},              // meeting_room
    {"network.slash", 0xe648},                      // wifi_off
    // The checkpoints panel's lines.
    {"externaldrive", 0xe1db},                      // storage
    {"scalemass", 0xeb5f},                          // scale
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
