#include "views/common/SymbolImages.h"

#include "platform/SystemFont.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QResource>

#include <cmath>

namespace wendlow {

namespace {

struct SymbolGlyph {
    const char* name;
    char32_t glyph;
};

// Symbol name to the icon font's glyph (the font's own name for it in the comment).
// clang-format off
constexpr SymbolGlyph kGlyphs[] = {
    {"airplane", 0xe539},                          // flight
    {"airplane.departure", 0xe905},                // flight_takeoff
    {"antenna.radiowaves.left.and.right", 0xebba}, // cell_tower
    {"app", 0xe3c6},                               // crop_square
    {"app.badge", 0xe5c3},                         // apps
    {"app.fill", 0xe5c3},                          // apps
    {"apps.iphone", 0xe5c3},                       // apps
    {"arcade.stick", 0xe30f},                      // gamepad
    {"archivebox.fill", 0xe149},                   // archive
    {"arrow.counterclockwise", 0xe166},            // undo
    {"arrow.down", 0xe5db},                        // arrow_downward
    {"arrow.down.circle.fill", 0xf181},            // arrow_circle_down
    {"arrow.left", 0xe5c4},                        // arrow_back
    {"arrow.left.and.right", 0xea18},              // sync_alt
    {"arrow.left.arrow.right", 0xe8d4},            // swap_horiz
    {"arrow.left.circle.fill", 0xeaa7},            // arrow_circle_left
    {"arrow.right", 0xe5c8},                       // arrow_forward
    {"arrow.right.circle", 0xeaaa},                // arrow_circle_right
    {"arrow.right.circle.fill", 0xeaaa},           // arrow_circle_right
    {"arrow.right.to.line", 0xe5dd},               // last_page
    {"arrow.triangle.2.circlepath", 0xe627},       // sync
    {"arrow.up", 0xe5d8},                          // arrow_upward
    {"arrow.up.arrow.down", 0xe8d5},               // swap_vert
    {"arrow.up.circle.fill", 0xf182},              // arrow_circle_up
    {"arrow.up.forward", 0xf1e1},                  // north_east
    {"arrow.up.left.and.arrow.down.right", 0xf1ce}, // open_in_full
    {"arrow.up.right", 0xe89e},                    // open_in_new
    {"arrow.up.right.square", 0xe895},             // launch
    {"arrow.uturn.backward", 0xe166},              // undo
    {"at", 0xe0e6},                                // alternate_email
    {"banknote.fill", 0xef63},                     // payments
    {"bed.double.fill", 0xefdf},                   // bed
    {"bell.fill", 0xe7f4},                         // notifications
    {"bicycle", 0xeb29},                           // pedal_bike
    {"bold", 0xe238},                              // format_bold
    {"bolt", 0xea0b},                              // bolt
    {"bolt.fill", 0xea0b},                         // bolt
    {"book.closed.fill", 0xe865},                  // book
    {"book.fill", 0xea19},                         // menu_book
    {"bookmark.fill", 0xe866},                     // bookmark
    {"books.vertical.fill", 0xe02f},               // library_books
    {"brain.head.profile", 0xea4a},                // psychology
    {"briefcase.fill", 0xe8f9},                    // work
    {"bubble.left.and.bubble.right.fill", 0xe0bf}, // forum
    {"building.2.fill", 0xea40},                   // apartment
    {"bus.fill", 0xe530},                          // directions_bus
    {"calendar", 0xe935},                          // calendar_today
    {"camera.fill", 0xe412},                       // photo_camera
    {"car.fill", 0xe531},                          // directions_car
    {"chart.bar.fill", 0xe26b},                    // bar_chart
    {"chart.line.uptrend.xyaxis", 0xe8e5},         // trending_up
    {"checklist", 0xe6b1},                         // checklist
    {"checkmark", 0xe5ca},                         // check
    {"checkmark.circle.fill", 0xe86c},             // check_circle
    {"checkmark.shield.fill", 0xe8e8},             // verified_user
    {"checkmark.square", 0xe834},                  // check_box
    {"checkmark.square.fill", 0xe834},             // check_box
    {"chevron.down", 0xe5cf},                      // expand_more
    {"chevron.left.forwardslash.chevron.right", 0xe86f}, // code
    {"chevron.right", 0xe5cc},                     // chevron_right
    {"chevron.up", 0xe5ce},                        // expand_less
    {"chevron.up.chevron.down", 0xe5d7},           // unfold_more
    {"circle", 0xe836},                            // radio_button_unchecked
    {"circle.lefthalf.filled", 0xeb37},            // contrast
    {"clock.arrow.circlepath", 0xe889},            // history
    {"clock.fill", 0xe8b5},                        // schedule
    {"cloud.fill", 0xe2bd},                        // cloud
    {"command", 0xeae7},                           // keyboard_command_key
    {"cpu.fill", 0xe322},                          // memory
    {"creditcard.fill", 0xe870},                   // credit_card
    {"cross.fill", 0xe548},                        // local_hospital
    {"cup.and.saucer.fill", 0xe541},               // local_cafe
    {"curlybraces", 0xead3},                       // data_object
    {"cursorarrow.click", 0xe762},                 // ads_click
    {"desktopcomputer", 0xe30c},                   // desktop_windows
    {"dice.fill", 0xeb40},                         // casino
    {"display", 0xe30c},                           // desktop_windows
    {"display.2", 0xe30c},                         // desktop_windows
    {"doc.on.doc", 0xe14d},                        // content_copy
    {"doc.text.fill", 0xe873},                     // description
    {"dollarsign.circle.fill", 0xe263},            // monetization_on
    {"door.left.hand.closed", 0xeffd},             // door_front
    {"ellipsis", 0xe5d3},                          // more_horiz
    {"envelope", 0xe0e1},                          // mail_outline
    {"envelope.fill", 0xe0be},                     // email
    {"eurosign.circle.fill", 0xea15},              // euro
    {"exclamationmark.circle", 0xe001},            // error_outline
    {"exclamationmark.triangle", 0xf083},          // warning_amber
    {"exclamationmark.triangle.fill", 0xe002},     // warning
    {"externaldrive.fill", 0xe1db},                // storage
    {"eye.slash.fill", 0xe8f5},                    // visibility_off
    {"eyedropper.full", 0xe3b8},                   // colorize
    {"face.smiling.fill", 0xe0ed},                 // sentiment_satisfied_alt
    {"faceid", 0xe87c},                            // face
    {"ferry.fill", 0xe532},                        // directions_boat
    {"figure.hiking", 0xe50a},                     // hiking
    {"figure.run", 0xe566},                        // directions_run
    {"figure.stand", 0xe84e},                      // accessibility
    {"figure.walk", 0xe536},                       // directions_walk
    {"figure.yoga", 0xea78},                       // self_improvement
    {"film.fill", 0xe02c},                         // movie
    {"flag.checkered", 0xf06e},                    // sports_score
    {"flag.fill", 0xe153},                         // flag
    {"flame.fill", 0xef55},                        // local_fire_department
    {"folder", 0xe2c7},                            // folder
    {"folder.fill", 0xe2c7},                       // folder
    {"fork.knife", 0xe56c},                        // restaurant
    {"gamecontroller.fill", 0xea28},               // sports_esports
    {"gear", 0xe8b8},                              // settings
    {"gearshape", 0xe8b8},                         // settings
    {"globe", 0xe894},                             // language
    {"globe.americas.fill", 0xe80b},               // public
    {"graduationcap.fill", 0xe80c},                // school
    {"guitars.fill", 0xe063},                      // music_video
    {"hammer.fill", 0xea59},                       // hardware
    {"hand.draw", 0xe155},                         // gesture
    {"hand.raised", 0xe925},                       // pan_tool
    {"hand.raised.fill", 0xe764},                  // back_hand
    {"hand.thumbsup.fill", 0xe8dc},                // thumb_up
    {"headphones", 0xf01f},                        // headphones
    {"heart.fill", 0xe87d},                        // favorite
    {"heart.text.square.fill", 0xeaa2},            // monitor_heart
    {"hifispeaker.fill", 0xe32d},                  // speaker
    {"house.fill", 0xe88a},                        // home
    {"icloud.fill", 0xe2bd},                       // cloud
    {"info.circle", 0xe88f},                       // info_outline
    {"italic", 0xe23f},                            // format_italic
    {"key.fill", 0xe0da},                          // vpn_key
    {"keyboard", 0xe312},                          // keyboard
    {"lamp.desk.fill", 0xf02a},                    // light
    {"laptopcomputer", 0xe31e},                    // laptop
    {"leaf.fill", 0xea35},                         // eco
    {"lightbulb.fill", 0xe0f0},                    // lightbulb
    {"link", 0xe157},                              // link
    {"list.bullet", 0xe241},                       // format_list_bulleted
    {"location.fill", 0xe569},                     // near_me
    {"lock.fill", 0xe897},                         // lock
    {"lock.shield.fill", 0xe32a},                  // security
    {"macwindow", 0xe069},                         // web_asset
    {"macwindow.and.cursorarrow", 0xe069},         // web_asset
    {"macwindow.on.rectangle", 0xe3e0},            // filter_none
    {"magnifyingglass", 0xe8b6},                   // search
    {"map.fill", 0xe55b},                          // map
    {"megaphone.fill", 0xef49},                    // campaign
    {"memorychip.fill", 0xe30d},                   // developer_board
    {"menubar.rectangle", 0xe069},                 // web_asset
    {"message.fill", 0xe0c9},                      // message
    {"mic.fill", 0xe029},                          // mic
    {"minus.circle.fill", 0xe15c},                 // remove_circle
    {"moon", 0xef44},                              // bedtime
    {"moon.circle.fill", 0xe3a9},                  // brightness_4
    {"moon.fill", 0xe51c},                         // dark_mode
    {"moon.stars.fill", 0xf03d},                   // nightlight
    {"moon.zzz", 0xe046},                          // snooze
    {"music.note", 0xe405},                        // music_note
    {"music.note.list", 0xe03d},                   // queue_music
    {"network", 0xeb2f},                           // lan
    {"newspaper.fill", 0xeb81},                    // newspaper
    {"note.text", 0xf1fc},                         // sticky_note_2
    {"paintbrush.fill", 0xe3ae},                   // brush
    {"paintpalette", 0xe40a},                      // palette
    {"paintpalette.fill", 0xe40a},                 // palette
    {"paperplane.fill", 0xe163},                   // send
    {"pause.fill", 0xe034},                        // pause
    {"pencil", 0xe3c9},                            // edit
    {"percent", 0xeb58},                           // percent
    {"person.2.fill", 0xe7fb},                     // people
    {"person.3.fill", 0xf233},                     // groups
    {"person.fill", 0xe7fd},                       // person
    {"person.wave.2.fill", 0xe91f},                // record_voice_over
    {"phone.fill", 0xe0cd},                        // phone
    {"photo", 0xe3f4},                             // image
    {"photo.fill", 0xe3f4},                        // image
    {"photo.on.rectangle.angled", 0xe413},         // photo_library
    {"pianokeys", 0xe521},                         // piano
    {"pills.fill", 0xf033},                        // medication
    {"play.circle", 0xe039},                       // play_circle_outline
    {"play.circle.fill", 0xe038},                  // play_circle_filled
    {"play.fill", 0xe037},                         // play_arrow
    {"play.rectangle.stack", 0xe04a},              // video_library
    {"plus", 0xe145},                              // add
    {"plus.circle", 0xe148},                       // add_circle_outline
    {"plus.circle.dashed", 0xe148},                // add_circle_outline
    {"plus.circle.fill", 0xe147},                  // add_circle
    {"plus.square.on.square", 0xe02e},             // library_add
    {"power", 0xe8ac},                             // power_settings_new
    {"puzzlepiece.fill", 0xe87b},                  // extension
    {"questionmark.circle", 0xe8fd},               // help_outline
    {"radio.fill", 0xe03e},                        // radio
    {"rectangle.3.group", 0xe8f1},                 // view_quilt
    {"rectangle.badge.questionmark", 0xe8fd},      // help_outline
    {"rectangle.grid.2x2", 0xe8f0},                // view_module
    {"rectangle.inset.filled", 0xe5d0},            // fullscreen
    {"rectangle.on.rectangle", 0xe3e0},            // filter_none
    {"rectangle.split.2x2", 0xe9b0},               // grid_view
    {"rectangle.split.3x3", 0xe5c3},               // apps
    {"safari.fill", 0xe87a},                       // explore
    {"scissors", 0xe14e},                          // content_cut
    {"server.rack", 0xe875},                       // dns
    {"shield.fill", 0xe9e0},                       // shield
    {"slider.horizontal.3", 0xe429},               // tune
    {"sofa.fill", 0xe16b},                         // weekend
    {"sparkles", 0xe65f},                          // auto_awesome
    {"speaker.slash.fill", 0xe04f},                // volume_off
    {"speaker.wave.2.fill", 0xe050},               // volume_up
    {"square", 0xe835},                            // check_box_outline_blank
    {"square.and.arrow.down", 0xf090},             // download
    {"square.and.arrow.down.fill", 0xf090},        // download
    {"square.and.arrow.up", 0xe6b8},               // ios_share
    {"square.and.arrow.up.fill", 0xe6b8},          // ios_share
    {"square.and.pencil", 0xe745},                 // edit_note
    {"square.dashed", 0xe3c2},                     // crop_free
    {"square.grid.2x2", 0xe9b0},                   // grid_view
    {"square.split.2x2", 0xe228},                  // border_all
    {"square.stack", 0xe53b},                      // layers
    {"square.stack.3d.up", 0xe53b},                // layers
    {"star.fill", 0xe838},                         // star
    {"sterlingsign.circle.fill", 0xeaf1},          // currency_pound
    {"studentdesk", 0xefee},                       // chair_alt
    {"suitcase.fill", 0xf235},                     // luggage
    {"sun.max.fill", 0xe518},                      // light_mode
    {"sunrise.fill", 0xe1c6},                      // wb_twilight
    {"sunset.fill", 0xe1c6},                       // wb_twilight
    {"target", 0xe1b3},                            // gps_fixed
    {"terminal", 0xeb8e},                          // terminal
    {"terminal.fill", 0xeb8e},                     // terminal
    {"text.book.closed.fill", 0xe0e0},             // import_contacts
    {"text.quote", 0xe244},                        // format_quote
    {"textformat", 0xe262},                        // text_fields
    {"theatermasks.fill", 0xea66},                 // theater_comedy
    {"timer", 0xe425},                             // timer
    {"touchid", 0xe90d},                           // fingerprint
    {"tram.fill", 0xe571},                         // tram
    {"trash", 0xe872},                             // delete
    {"tray.full.fill", 0xe156},                    // inbox
    {"trophy.fill", 0xea23},                       // emoji_events
    {"tv.fill", 0xe333},                           // tv
    {"video.fill", 0xe04b},                        // videocam
    {"wallet.pass.fill", 0xe850},                  // account_balance_wallet
    {"wand.and.stars", 0xe663},                    // auto_fix_high
    {"washer.fill", 0xe54a},                       // local_laundry_service
    {"waveform", 0xe1b8},                          // graphic_eq
    {"wifi", 0xe63e},                              // wifi
    {"wrench.and.screwdriver.fill", 0xf10b},       // handyman
    {"xmark", 0xe5cd},                             // close
    {"xmark.circle", 0xe888},                      // highlight_off
    {"xmark.circle.fill", 0xe5c9},                 // cancel
    {"yensign.circle.fill", 0xeafb},               // currency_yen
};
// clang-format on

const QHash<QString, char32_t>& glyphTable() {
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> t;
        for (const SymbolGlyph& g : kGlyphs) t.insert(QString::fromLatin1(g.name), g.glyph);
        return t;
    }();
    return table;
}

// The icon font at a reference size. Loaded straight into a font engine rather than added to
// the font database: the database would survey the whole font (every page of it) for its
// character coverage, and nothing but the symbols ever draws with it.
const QRawFont& iconFont() {
    static const QRawFont font = [] {
        // Handed over where it lies in the program (the resource is stored uncompressed), not
        // copied to the heap.
        const QResource resource(QStringLiteral(":/symbols/MaterialIcons-Regular.ttf"));
        const QByteArray data =
            resource.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size())
                : resource.uncompressedData();
        return data.isEmpty() ? QRawFont() : QRawFont(data, 64, QFont::PreferNoHinting);
    }();
    return font;
}

// The glyph's outline, `points` high, with its em box at the origin.
QPainterPath glyphPath(char32_t glyph, double points) {
    QRawFont font = iconFont();
    font.setPixelSize(std::max(1, int(std::lround(points))));
    const QList<quint32> indexes = font.glyphIndexesForString(QString::fromUcs4(&glyph, 1));
    if (indexes.size() != 1 || indexes.first() == 0) return {};
    QPainterPath path = font.pathForGlyph(indexes.first());
    // The outline sits on the baseline; its em box starts one ascent above it.
    path.translate(0, font.ascent());
    // Scale the pixel-sized outline to the exact point size asked for.
    const double factor = points / font.pixelSize();
    return QTransform::fromScale(factor, factor).map(path);
}

// Heavier weights thicken the outline; the font itself has one weight.
double strokeWidth(double points, int weight) { return weight > 400 ? points * (weight - 400) / 6000.0 : 0; }

}  // namespace

bool SymbolImages::fontAvailable() { return iconFont().isValid(); }

std::optional<char32_t> SymbolImages::glyph(const QString& name) {
    const auto it = glyphTable().constFind(name);
    if (it == glyphTable().constEnd()) return std::nullopt;
    return *it;
}

bool SymbolImages::hasSymbol(const QString& name) { return glyph(name).has_value() && fontAvailable(); }

QStringList SymbolImages::names() {
    QStringList list = glyphTable().keys();
    list.sort();
    return list;
}

bool SymbolImages::draw(QPainter& painter, const QRectF& box, const QString& name, double points, int weight,
                        const QColor& tint) {
    const std::optional<char32_t> g = glyph(name);
    if (!g || !fontAvailable() || points <= 0) return false;
    const QPainterPath path = glyphPath(*g, points);
    const QPointF origin(box.center().x() - points / 2, box.center().y() - points / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin);
    painter.fillPath(path, tint);
    if (const double w = strokeWidth(points, weight); w > 0) {
        QPen pen(tint, w);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(path, pen);
    }
    painter.restore();
    return true;
}

QImage SymbolImages::image(const QString& name, double points, int weight, const QColor& tint, double scale) {
    if (!glyph(name) || !fontAvailable() || points <= 0 || scale <= 0) return {};
    const int side = std::max(1, int(std::ceil(points * scale)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter, QRectF(0, 0, side / scale, side / scale), name, points, weight, tint);
    return image;
}

QImage SymbolImages::templateImage(const QString& name, double points, int weight, double scale) {
    return image(name, points, weight, Qt::black, scale);
}

QImage SymbolImages::emojiImage(const QString& text, double points, double scale) {
    if (text.isEmpty() || points <= 0 || scale <= 0) return {};
    const QFont font = platform::emojiFont(points);
    const QFontMetricsF m(font);
    const QSizeF size(m.horizontalAdvance(text), m.height());
    QImage image(std::max(1, int(std::ceil(size.width() * scale))), std::max(1, int(std::ceil(size.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(QPointF(0, m.ascent()), text);
    return image;
}

}  // namespace wendlow
