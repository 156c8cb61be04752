// Draws the shipped skin and language packs and the program icon from code:
//   vocatra-skingen OUTPUT_FOLDER ICON_THEME_FOLDER HOMEPAGE_FILE
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <cmath>
#include <cstdio>

#include "Layout.h"
#include "PackWriter.h"
#include "ProgramIcon.h"

using namespace skingen;
namespace l = skingen::layout;

namespace {

const QStringList kBandKeys{QStringLiteral("60Hz"), QStringLiteral("300Hz"),
                            QStringLiteral("1200Hz"), QStringLiteral("3600Hz"),
                            QStringLiteral("12000Hz")};
const QStringList kRooms{QStringLiteral("Non"), QStringLiteral("Theater"),
                         QStringLiteral("Bathroom"), QStringLiteral("Livingroom"),
                         QStringLiteral("StoneGallery")};

// Returns the box of a slider's bar in design units, centred on the given x and reaching from
// l::kBarTop down by l::kBarTravel. For example, a centre of 100 and a bar width of 10 give a left
// edge of 95. Each EQ band and the mic slider get their bar and groove boxes from here.
QRectF BarBox(double centre) {
    return QRectF(centre - l::kBarWidth / 2, l::kBarTop, l::kBarWidth, l::kBarTravel);
}

// The knob at the middle of its travel, the flat setting.
QRectF KnobBox(double centre, double top) {
    // Centres the knob on the given x and takes its top from the caller, who picks the knob's
    // place on the travel: the EQ passes the middle of the travel and the mic its lowest point.
    return QRectF(centre - l::kKnobWidth / 2, top, l::kKnobWidth, l::kKnobHeight);
}

// Fills the whole rectangle with the lower body colour and then its top 56 units with the header
// colour, before Body draws over both. Body must come last, or the two fills would cover it; drawn
// in this order, the fills show only where Body leaves the corners open.
void OpaqueBody(QPainter& p, const QRectF& r, const Palette& c) {
    // The corners outside the rounded outline take the colours around them, for a window
    // whose outline is not cut.
    p.fillRect(r, c.BodyBottom);
    // The 56-unit strip is in design units, like every other measure here; the writer scales it
    // for the set.
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 56), c.Header);
    Body(p, r, c);
}

// Draws a picture over the part of the body it covers, so that it needs no transparency.
Draw OnBody(const Palette& c, const QRectF& box, const Draw& draw) {
    // The palette is captured by reference, so the returned Draw must only run while that palette
    // exists, which here is the SkinWriter's palette for one WriteSkin call. The box and the inner
    // Draw are copied into the lambda.
    return [&c, box, draw](QPainter& p, const QRectF& r) {
        // Shifts the origin by minus the box's corner and draws the whole window body, so the body
        // point at the box's corner lands at the picture's origin. For a box at (30, 60), body
        // point (30, 60) is drawn at (0, 0) and the rest falls outside the picture.
        p.save();
        p.translate(-box.topLeft());
        OpaqueBody(p, QRectF(0, 0, l::kWidth, l::kHeight), c);
        // The translation is undone before the inner picture draws, so that picture uses its own
        // coordinates and lands on top of the body backdrop.
        p.restore();
        // The inner drawing comes after the backdrop, so it covers the body where the two overlap.
        draw(p, r);
    };
}

// Writes a push button's two pictures into the same box: the Up key shows the released look, and
// the Down key shows the given look, named _on.png for Look::On and _down.png for any other look.
// Calls that share a stem name the same files; the three menu buttons, for example, all name
// menu_up.png and menu_down.png. The page argument, -1 by default, goes to both Picture calls
// unchanged.
void ButtonPair(SkinWriter& w, const QString& section, const QString& upKey, const QString& downKey,
                const QString& stem, const QRectF& box, Look down, int page = -1) {
    // Takes the writer's palette by reference, so the lambdas below draw with the palette of this
    // skin.
    const Palette& c = w.Colours();
    // Up picture: the button in its released look.
    w.Picture(
        section, upKey, stem + QStringLiteral("_up.png"), box,
        [&](QPainter& p, const QRectF& r) { Button(p, r, c, Look::Released); }, page);
    // The look is copied into the lambda, because the Down picture depends on it.
    w.Picture(
        section, downKey,
        stem + (down == Look::On ? QStringLiteral("_on.png") : QStringLiteral("_down.png")), box,
        [&, down](QPainter& p, const QRectF& r) { Button(p, r, c, down); }, page);
}

// Draws 9 ticks, spread evenly over the travel from top. Every fourth tick (i = 0, 4, 8) is a
// major one: longer, and labelled with marks[i / 4], so marks needs three entries, ordered from
// the top down. For a travel of 160, tick 4 sits at top + 80 minus r.top(). Ticks end 2 units from
// the right edge. Each label is right-aligned in a 14-unit-high box that ends 15 units from the
// right edge and is centred on its tick.
void Scale(QPainter& p, const QRectF& r, const Palette& c, const QStringList& marks, double top,
           double travel) {
    // The tick labels use a 9-pixel font of the family named here.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    p.setFont(font);
    for (int i = 0; i <= 8; ++i) {
        const double y = top + travel * i / 8.0 - r.top();
        const bool major = i % 4 == 0;
        // The pen is set again on every pass, because a labelled tick switches it to the scale's
        // text colour.
        p.setPen(QPen(c.Ink, 1));
        // A major tick runs from 12 units in from the right edge, a minor one from 7 units in, and
        // both stop 2 units from that edge.
        p.drawLine(QPointF(r.width() - (major ? 12 : 7), y), QPointF(r.width() - 2, y));
        if (major) {
            p.setPen(c.ScaleText);
            // marks[i / 4] maps ticks 0, 4 and 8 to the first, second and third label.
            p.drawText(QRectF(0, y - 7, r.width() - 15, 14), Qt::AlignRight | Qt::AlignVCenter,
                       marks[i / 4]);
        }
    }
}

// Writes two pictures of one box from a single glyph function, which gets false for the Up picture
// and true for the Down picture. Each lambda holds its own copy of the glyph. No page is passed,
// so Picture uses its default.
void IconPair(SkinWriter& w, const QString& section, const QString& upKey, const QString& downKey,
              const QString& stem, const QRectF& box,
              const std::function<void(QPainter&, const QRectF&, bool)>& glyph) {
    // Up picture: the glyph in its released or off state.
    w.Picture(section, upKey, stem + QStringLiteral("_up.png"), box,
              [glyph](QPainter& p, const QRectF& r) { glyph(p, r, false); });
    // Down picture: the glyph in its pressed or on state.
    w.Picture(section, downKey, stem + QStringLiteral("_down.png"), box,
              [glyph](QPainter& p, const QRectF& r) { glyph(p, r, true); });
}

// A switch's or a choice's Up picture is its off look, its Down picture its on look.
using TwoStates = void (*)(QPainter&, const QRectF&, const Palette&, bool);

// Adapts a two-state drawing such as Switch or Choice to IconPair, adding the writer's palette.
// The Up picture is then the off look and the Down picture the on look. Switches that share a
// stem, such as the two EQ switches, name the same files.
void SwitchPair(SkinWriter& w, const QString& section, const QString& upKey, const QString& downKey,
                const QString& stem, const QRectF& box, TwoStates draw) {
    const Palette& c = w.Colours();
    // The palette reference and the function pointer are captured so that IconPair's glyph needs
    // no palette argument.
    IconPair(w, section, upKey, downKey, stem, box,
             [&c, draw](QPainter& p, const QRectF& r, bool on) { draw(p, r, c, on); });
}

// Fills the Main section: the body, the two title-bar buttons, the device icon and lamps, the menu
// buttons, the logo, the LED button, the four page heroes and the focus colour.
void MainSection(SkinWriter& w) {
    const Palette& c = w.Colours();
    const QString main = QStringLiteral("Main");
    // The full-window picture covers the whole 819 x 513 design rectangle and leaves no
    // transparent corners.
    w.Picture(main, QStringLiteral("MainFormImage"), QStringLiteral("body.png"),
              QRectF(0, 0, l::kWidth, l::kHeight),
              [&](QPainter& p, const QRectF& r) { OpaqueBody(p, r, c); });
    // Builds the glyph of a round title-bar button: a cross when close is true and a dash
    // otherwise. Released, the disc has an edge line and a fixed dark fill. Pressed, the edge pen
    // is fully transparent and the fill changes: a fixed colour for close and the accent for
    // minimize.
    const auto roundIcon = [&c](bool close) {
        return [&c, close](QPainter& p, const QRectF& r, bool pressed) {
            // The disc is inset by one unit so that its 1-unit edge stays inside the picture.
            const QRectF disc = r.adjusted(1, 1, -1, -1);
            p.setPen(QPen(pressed ? QColor(0, 0, 0, 0) : c.PanelEdge, 1));
            p.setBrush(pressed ? (close ? QColor(0xe0, 0x45, 0x45) : c.Accent)
                               : QColor(0x23, 0x29, 0x31));
            p.drawEllipse(disc);
            // Both marks use the same light pen, 1.8 units wide with round caps, in either state.
            p.setPen(QPen(QColor(0xe8, 0xee, 0xf4), 1.8, Qt::SolidLine, Qt::RoundCap));
            const QPointF m = disc.center();
            if (close) {
                // The cross is two diagonals that reach 4.5 units from the centre along each axis.
                p.drawLine(m + QPointF(-4.5, -4.5), m + QPointF(4.5, 4.5));
                p.drawLine(m + QPointF(-4.5, 4.5), m + QPointF(4.5, -4.5));
            } else {
                // The dash is 10 units wide, centred on the disc.
                p.drawLine(m + QPointF(-5, 0), m + QPointF(5, 0));
            }
        };
    };
    // Close and minimize get their own stems, so each writes its own _up and _down files.
    IconPair(w, main, QStringLiteral("CloseImageUp"), QStringLiteral("CloseImageDown"),
             QStringLiteral("close"), l::kClose, roundIcon(true));
    IconPair(w, main, QStringLiteral("MinimizeImageUp"), QStringLiteral("MinimizeImageDown"),
             QStringLiteral("minimize"), l::kMinimize, roundIcon(false));
    // The device icon is a single picture in the accent colour, with no pressed state.
    w.Picture(main, QStringLiteral("DeviceActiveImage"), QStringLiteral("headset.png"),
              l::kDeviceIcon, [&](QPainter& p, const QRectF& r) { Headset(p, r, c.Accent); });
    // The three menu buttons use keys Menu1 to Menu3, while l::kMenus is indexed from 0.
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        ButtonPair(w, main, QStringLiteral("Menu%1ImageUp").arg(n),
                   QStringLiteral("Menu%1ImageDown").arg(n), QStringLiteral("menu"),
                   l::kMenus[std::size_t(i)], Look::Pressed);
    }
    // Main's logo fills l::kLogo; TabSection draws the About dialog's copy at its own size.
    w.Picture(main, QStringLiteral("LogoImage"), QStringLiteral("logo.png"), l::kLogo,
              [&](QPainter& p, const QRectF& r) { Logo(p, r, c); });
    // The program shows the LED button's Down picture at rest: its setting starts at 1, and a
    // click flips it on the press and back on the release. So Down is the button at rest, and
    // Up the button held in, its bulb lit as the headset's LED is while it is held.
    w.Picture(main, QStringLiteral("LedImageUp"), QStringLiteral("led_held.png"), l::kLed,
              [&c](QPainter& p, const QRectF& r) { LampButton(p, r, c, true); });
    // Pairs with the LedImageUp picture above, in the same box with the bulb unlit.
    w.Picture(main, QStringLiteral("LedImageDown"), QStringLiteral("led_rest.png"), l::kLed,
              [&c](QPainter& p, const QRectF& r) { LampButton(p, r, c, false); });
    // One hero picture per page, 1 to 4, all in the same box. Each is drawn over the body
    // underneath it, so the picture comes out opaque.
    for (int page = 1; page <= 4; ++page) {
        // Page is copied into each lambda, so every hero draws its own page even though the loop
        // variable changes.
        w.Picture(
            main, QStringLiteral("MainLeftImage%1").arg(page),
            QStringLiteral("hero%1.png").arg(page), l::kHero,
            OnBody(c, l::kHero, [&, page](QPainter& p, const QRectF& r) { Hero(p, r, c, page); }));
    }
    // Builds a device lamp picture. When lit, a radial halo fills the whole box: the solid colour
    // out to 55% of the radius, fading to fully transparent at the edge. A core disc is then drawn
    // on top. For a 20-unit-wide box, the halo radius is 10, solid out to 5.5, and the core radius
    // is 5.2.
    const auto lamp = [&c](bool lit, QColor colour) {
        return [&c, lit, colour](QPainter& p, const QRectF& r) {
            const QPointF m = r.center();
            if (lit) {
                QRadialGradient glow(m, r.width() / 2);
                glow.setColorAt(0, colour);
                glow.setColorAt(0.55, colour);
                glow.setColorAt(1, QColor(colour.red(), colour.green(), colour.blue(), 0));
                p.setPen(Qt::NoPen);
                p.setBrush(glow);
                p.drawEllipse(r);
            }
            // A lit core takes an edge 40% lighter than its colour and is filled with that colour;
            // an unlit core takes the panel edge and a fixed dark fill.
            p.setPen(QPen(lit ? colour.lighter(140) : c.PanelEdge, 1));
            p.setBrush(lit ? colour : QColor(0x3a, 0x42, 0x4d));
            // The core's radius is 0.26 of the box's width in both directions, so a box that is
            // not square still gets a round core.
            p.drawEllipse(m, r.width() * 0.26, r.width() * 0.26);
        };
    };
    // The Up picture of the device lamp, drawn lit in its own colour.
    w.Picture(main, QStringLiteral("DeviceActiveUpImage"), QStringLiteral("lamp_on.png"),
              l::kDeviceLamp, lamp(true, QColor(0x3d, 0xdc, 0x84)));
    // The Down picture is also drawn lit, in a second colour, and is saved under the lamp_off
    // name.
    w.Picture(main, QStringLiteral("DeviceActiveDownImage"), QStringLiteral("lamp_off.png"),
              l::kDeviceLamp, lamp(true, QColor(0xf0, 0x6a, 0x4a)));
    // These two keys are written as empty entries, so they carry no picture.
    w.Empty(main, QStringLiteral("DeviceUnActiveUpImage"));
    w.Empty(main, QStringLiteral("DeviceUnActiveDownImage"));
    // The keyboard focus ring takes the accent colour.
    w.Unscaled(main, QStringLiteral("FocusColor"), {ToDecimalColour(c.Accent).toInt()});
}

// Fills the EQ section: the name plates, the two switches, the reset and preset buttons, the zero
// lines, the scale, and each band's bar, knob and groove, ending with the slider's layout.
void EqSection(SkinWriter& w) {
    const Palette& c = w.Colours();
    const QString eq = QStringLiteral("EQ");
    // The page's own part of the panel: the plates under the band names.
    const QRectF plates(l::kBandCentres.front() - 31, l::kBandLabelTop - 3,
                        l::kBandCentres.back() - l::kBandCentres.front() + 62, 20);
    // The plate strip reaches from 31 units left of the first band centre to 31 units right of the
    // last, and it is 20 high, starting 3 above the label top. Each band's 62 x 20 plate is placed
    // relative to the strip's left edge, so the first plate starts at x = 0. WriteLanguage puts
    // the band labels into these same boxes.
    w.Picture(eq, QStringLiteral("Back_EQImage"), QStringLiteral("page_eq.png"), plates,
              [&](QPainter& p, const QRectF&) {
                  for (double centre : l::kBandCentres) {
                      Plate(p, QRectF(centre - 31 - plates.left(), 0, 62, 20), c, 5);
                  }
              });
    // The EQ switch and the 3D switch share the stem "switch", so their files have the same names.
    SwitchPair(w, eq, QStringLiteral("EQEQENImageUp"), QStringLiteral("EQEQENImageDown"),
               QStringLiteral("switch"), l::kEqEnable, Switch);
    SwitchPair(w, eq, QStringLiteral("EQ3DENImageUp"), QStringLiteral("EQ3DENImageDown"),
               QStringLiteral("switch"), l::kEq3dEnable, Switch);
    // Reset is a momentary button, so its Down picture is the pressed look.
    ButtonPair(w, eq, QStringLiteral("EQResetImageUp"), QStringLiteral("EQResetImageDown"),
               QStringLiteral("reset"), l::kEqReset, Look::Pressed);
    // The presets use Look::On, so their Down pictures are named preset_on.png and show the on
    // look.
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        ButtonPair(w, eq, QStringLiteral("EQS%1ImageUp").arg(n),
                   QStringLiteral("EQS%1ImageDown").arg(n), QStringLiteral("preset"),
                   l::kPresets[std::size_t(i)], Look::On);
    }
    // The top a knob needs for its centre to sit at the middle of the bar, which is the flat
    // setting. For a bar top of 100, a travel of 160 and a knob height of 20, this gives 100 - 10
    // + 80 = 170, which puts the knob's centre at 180, the middle of the bar.
    const double flatTop = l::kBarTop - l::kKnobHeight / 2 + l::kBarTravel / 2;
    for (int i = 0; i < 5; ++i) {
        const double centre = l::kBandCentres[std::size_t(i)];
        w.Picture(eq, QStringLiteral("EQButtonLineImage%1").arg(i + 1), QStringLiteral("zero.png"),
                  QRectF(centre - 16, l::kBarTop + l::kBarTravel / 2 - 1, 32, 2),
                  [&](QPainter& p, const QRectF& r) { p.fillRect(r, c.Ink); });
    }
    // The scale is labelled +12, 0 and -12 from the top down. Its top is passed relative to the
    // scale picture's own top.
    w.Picture(eq, QStringLiteral("EQGraduationImage"), QStringLiteral("scale_eq.png"), l::kEqScale,
              [&](QPainter& p, const QRectF& r) {
                  Scale(p, r, c,
                        {QStringLiteral("+12"), QStringLiteral("0"), QStringLiteral("-12")},
                        l::kBarTop - l::kEqScale.top(), l::kBarTravel);
              });
    // Every band's bar is the lit track, and all five bars name bar.png.
    for (int i = 0; i < 5; ++i) {
        w.Picture(eq, QStringLiteral("EQ%1BarImage").arg(kBandKeys[i]), QStringLiteral("bar.png"),
                  BarBox(l::kBandCentres[std::size_t(i)]),
                  [&](QPainter& p, const QRectF& r) { Track(p, r, c, true); });
    }
    // Every knob is placed at the flat setting, and all five knobs name knob.png.
    for (int i = 0; i < 5; ++i) {
        w.Picture(eq, QStringLiteral("EQ%1SliderImage").arg(kBandKeys[i]),
                  QStringLiteral("knob.png"), KnobBox(l::kBandCentres[std::size_t(i)], flatTop),
                  [&](QPainter& p, const QRectF& r) { Knob(p, r, c); });
    }
    // The groove covers the bar from its top down to the knob's lower edge.
    for (int i = 0; i < 5; ++i) {
        // The groove starts as a copy of the bar box, so it has the same x, width and top.
        QRectF groove = BarBox(l::kBandCentres[std::size_t(i)]);
        // The height is changed so the groove ends at the lower edge of the flat knob. With the
        // numbers above, 170 + 20 - 100 = 90 units.
        groove.setHeight(flatTop + l::kKnobHeight - l::kBarTop);
        // The groove is the unlit track, and it passes page 1 to the writer.
        w.Picture(
            eq, QStringLiteral("EQ%1BarDownImage").arg(kBandKeys[i]), QStringLiteral("groove.png"),
            groove, [&](QPainter& p, const QRectF& r) { Track(p, r, c, false); }, 1);
    }
    // Gives the slider's range as the knob top at the top of the travel, where the knob's centre
    // is on the bar's top, and the travel length. With the numbers above that is 90 and 160.
    w.Layout(eq, QStringLiteral("EQSlider"), {l::kBarTop - l::kKnobHeight / 2, l::kBarTravel});
}

// Writes every picture key of the 3D section, 30 in all, as an empty entry.
void EmptyThreeD(SkinWriter& w) {
    // The 3D page has no tab in this window; its pictures would otherwise show on every page.
    const QString d3 = QStringLiteral("3D");
    for (const char* key : {"Back_3DImage",
                            "D33DENImageUp",
                            "D33DENImageDown",
                            "D3FBMImageUp",
                            "D3FBMImageDown",
                            "D3ResetImageUp",
                            "D3ResetImageDown",
                            "D3LChannelImage",
                            "D3RChannelImage",
                            "D3ConnectionImage",
                            "D3AlphaIndepImage",
                            "D3AlphaDepImage",
                            "D3AlphaInvImage",
                            "D3BetaIndepImage",
                            "D3BetaDepImage",
                            "D3BetaInvImage",
                            "D3ButtonLineImage1",
                            "D3ButtonLineImage2",
                            "D3LAlphaGraduationImage",
                            "D3LBetaGraduationImage",
                            "D3RAlphaGraduationImage",
                            "D3RBetaGraduationImage",
                            "D3LAlphaBarImage",
                            "D3LBetaBarImage",
                            "D3RAlphaBarImage",
                            "D3RBetaBarImage",
                            "D3LAlphaSliderImage",
                            "D3LBetaSliderImage",
                            "D3RAlphaSliderImage",
                            "D3RBetaSliderImage"}) {
        // Each key is written as an empty entry, carrying no picture.
        w.Empty(d3, QLatin1String(key));
    }
}

// Fills the Effect section: a well behind the choices, five room choices, four rules between them,
// and the room pictures.
void EffectSection(SkinWriter& w) {
    const Palette& c = w.Colours();
    const QString effect = QStringLiteral("Effect");
    // The well leaves an 8-unit margin around all five choices: its height is four steps plus one
    // choice's height plus 16. For a choice 30 high and a step of 40, that is 160 + 30 + 16 = 206.
    const QRectF list(l::kEffectButtonsTop.left() - 8, l::kEffectButtonsTop.top() - 8,
                      l::kEffectButtonsTop.width() + 16,
                      l::kEffectStep * 4 + l::kEffectButtonsTop.height() + 16);
    w.Picture(effect, QStringLiteral("Back_EffectImage"), QStringLiteral("well_effect.png"), list,
              [&](QPainter& p, const QRectF& r) { Well(p, r, c); });
    // Choice i is the first box moved down by i steps, and all five share the stem "room". The
    // same boxes give the captions in WriteLanguage.
    for (int i = 0; i < 5; ++i) {
        const QRectF box = l::kEffectButtonsTop.translated(0, l::kEffectStep * i);
        SwitchPair(w, effect, QStringLiteral("EffectButton%1ImageUp").arg(kRooms[i]),
                   QStringLiteral("EffectButton%1ImageDown").arg(kRooms[i]), QStringLiteral("room"),
                   box, Choice);
    }
    // Puts one rule in each of the four gaps between neighbouring choices, at the gap's middle:
    // below choice i by half of the step minus the height. For a top of 100, a height of 30 and a
    // step of 40, rule 0 lies at 130 + 5 = 135, halfway between 130 and 140.
    for (int i = 0; i < 4; ++i) {
        const double y = l::kEffectButtonsTop.bottom() + l::kEffectStep * i +
                         (l::kEffectStep - l::kEffectButtonsTop.height()) / 2;
        // Each rule is one unit high and indented 24 units from both sides of the choices.
        w.Picture(effect, QStringLiteral("EffectButtonLineImage%1").arg(i + 1),
                  QStringLiteral("rule.png"),
                  QRectF(l::kEffectButtonsTop.left() + 24, y, l::kEffectButtonsTop.width() - 48, 1),
                  [&](QPainter& p, const QRectF& r) { p.fillRect(r, c.PanelEdge); });
    }
    // All five room pictures share one box; the picture files and RoomPicture both count rooms
    // from 1.
    for (int i = 0; i < 5; ++i) {
        w.Picture(effect, QStringLiteral("EffectPic%1Image").arg(kRooms[i]),
                  QStringLiteral("room%1.png").arg(i + 1), l::kRoomPicture,
                  [&, i](QPainter& p, const QRectF& r) { RoomPicture(p, r, c, i + 1); });
    }
}

// Fills the Mic section: the two switches, the divider, the picture, the level meter, the gain and
// value plates, the scale, and the slider's bar, knob and groove, ending with two layout entries.
void MicSection(SkinWriter& w) {
    const Palette& c = w.Colours();
    const QString mic = QStringLiteral("Mic");
    // The page background is the unlit track, in the same box as the level meter drawn further
    // down.
    w.Picture(mic, QStringLiteral("Back_MicImage"), QStringLiteral("page_mic.png"), l::kMicLevel,
              [&](QPainter& p, const QRectF& r) { Track(p, r, c, false); });
    // Boost and mute share the stem "switch_wide", so their files have the same names.
    SwitchPair(w, mic, QStringLiteral("MicBoostImageUp"), QStringLiteral("MicBoostImageDown"),
               QStringLiteral("switch_wide"), l::kMicBoost, Switch);
    SwitchPair(w, mic, QStringLiteral("MicMuteImageUp"), QStringLiteral("MicMuteImageDown"),
               QStringLiteral("switch_wide"), l::kMicMute, Switch);
    w.Picture(mic, QStringLiteral("MicButtonLineImage"), QStringLiteral("divider.png"),
              l::kMicDivider, [&](QPainter& p, const QRectF& r) { p.fillRect(r, c.PanelEdge); });
    // A card with corner radius 10, and on it the headset inset 20 units at the sides and 40 at
    // top and bottom.
    w.Picture(mic, QStringLiteral("MicPicImage"), QStringLiteral("microphone.png"), l::kMicPicture,
              [&](QPainter& p, const QRectF& r) {
                  Card(p, r, c, 10);
                  Headset(p, r.adjusted(20, 40, -20, -40), c.HeroInk);
              });
    // The level runs left to right through three colour stops, at 0, 0.7 and 1, inside a pill
    // whose corner radius is half its height.
    w.Picture(mic, QStringLiteral("MicProgressImage"), QStringLiteral("level.png"), l::kMicLevel,
              [&](QPainter& p, const QRectF& r) {
                  QLinearGradient level(r.topLeft(), r.topRight());
                  level.setColorAt(0, QColor(0x3d, 0xdc, 0x84));
                  level.setColorAt(0.7, QColor(0xf2, 0xc9, 0x4c));
                  level.setColorAt(1, QColor(0xf0, 0x5a, 0x4a));
                  p.setPen(Qt::NoPen);
                  p.setBrush(level);
                  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
              });
    w.Picture(mic, QStringLiteral("MicGainImage"), QStringLiteral("plate_gain.png"),
              l::kMicGainPlate, [&](QPainter& p, const QRectF& r) { Plate(p, r, c); });
    // The scale is labelled 100, 50 and 0 from the top down, over the same travel as the EQ bars.
    w.Picture(mic, QStringLiteral("MicGraduationImage"), QStringLiteral("scale_mic.png"),
              l::kMicScale, [&](QPainter& p, const QRectF& r) {
                  Scale(p, r, c, {QStringLiteral("100"), QStringLiteral("50"), QStringLiteral("0")},
                        l::kBarTop - l::kMicScale.top(), l::kBarTravel);
              });
    w.Picture(mic, QStringLiteral("MicBarImage"), QStringLiteral("bar.png"), BarBox(l::kMicBarX),
              [&](QPainter& p, const QRectF& r) { Track(p, r, c, true); });
    // The knob top that puts the knob's centre on the bar's bottom, the lowest setting. For a bar
    // top of 100, a travel of 160 and a knob height of 20, this gives 100 - 10 + 160 = 250.
    const double lowest = l::kBarTop - l::kKnobHeight / 2 + l::kBarTravel;
    // Unlike the EQ knobs, which sit at the middle of the travel, the mic knob is drawn at the
    // bottom of its travel.
    w.Picture(mic, QStringLiteral("MicSliderImage"), QStringLiteral("knob.png"),
              KnobBox(l::kMicBarX, lowest), [&](QPainter& p, const QRectF& r) { Knob(p, r, c); });
    w.Picture(mic, QStringLiteral("MicValueImage"), QStringLiteral("plate_value.png"), l::kMicValue,
              [&](QPainter& p, const QRectF& r) { Plate(p, r, c); });
    QRectF groove = BarBox(l::kMicBarX);
    // The groove ends at the lowest knob's lower edge, which is a full travel plus half a knob
    // below the bar's top. With the numbers above, 250 + 20 - 100 = 170.
    groove.setHeight(lowest + l::kKnobHeight - l::kBarTop);
    w.Picture(
        mic, QStringLiteral("MicBarDownImage"), QStringLiteral("groove_mic.png"), groove,
        [&](QPainter& p, const QRectF& r) { Track(p, r, c, false); }, 3);
    // Same form as EQSlider: the knob top at the top of the travel, and the travel length.
    w.Layout(mic, QStringLiteral("MicSlider"), {l::kBarTop - l::kKnobHeight / 2, l::kBarTravel});
    // The length of the level meter, taken from the width of its box.
    w.Layout(mic, QStringLiteral("MicProgressLength"), {l::kMicLevel.width()});
}

// Fills the Virtual7ch1 section: the well and the bee plate, the enable switch and five push
// buttons, the speaker field, eight speakers placed on a circle, the field's centre and radius,
// and the bee.
void VirtualSection(SkinWriter& w) {
    const Palette& c = w.Colours();
    const QString virt = QStringLiteral("Virtual7ch1");
    // The well reaches 8 units beyond the buttons on each side and runs from 8 above the first
    // button to 8 below the bee plate.
    const QRectF column(l::kVirtualButtonsTop.left() - 8, l::kVirtualButtonsTop.top() - 8,
                        l::kVirtualButtonsTop.width() + 16,
                        l::kBeePlate.bottom() - l::kVirtualButtonsTop.top() + 16);
    w.Picture(virt, QStringLiteral("Back_Virtual7p1Image"), QStringLiteral("well_virtual.png"),
              column, [&](QPainter& p, const QRectF& r) {
                  // The well is drawn first, so the plate drawn next lies on top of it.
                  Well(p, r, c);
                  // The test tone's check box takes its background from this plate.
                  Plate(p, l::kBeePlate.translated(-column.topLeft()), c);
              });
    // Button i is the first button box moved down by i steps. Index 0 is the enable switch and
    // indices 1 to 5 are the push buttons.
    const auto button = [&](int index) {
        return l::kVirtualButtonsTop.translated(0, l::kVirtualStep * index);
    };
    SwitchPair(w, virt, QStringLiteral("VirtualEnableImageUp"),
               QStringLiteral("VirtualEnableImageDown"), QStringLiteral("switch_side"), button(0),
               Switch);
    // These five stems name the keys, for example VirtualClockwiseUpImage and
    // VirtualClockwiseDownImage.
    const char* const switches[] = {"VirtualClockwise", "VirtualCounterclockwise", "VirtualNarrow",
                                    "VirtualEnlarge", "VirtualReset"};
    // Only the fifth stem, reset, uses the pressed look for Down; the other four use the on look.
    for (int i = 0; i < 5; ++i) {
        const QString stem = QLatin1String(switches[i]);
        ButtonPair(w, virt, stem + QStringLiteral("UpImage"), stem + QStringLiteral("DownImage"),
                   QStringLiteral("side"), button(i + 1), i == 4 ? Look::Pressed : Look::On);
    }
    w.Picture(virt, QStringLiteral("VirtualPicImage"), QStringLiteral("field.png"), l::kField,
              [&](QPainter& p, const QRectF& r) { SpeakerField(p, r, c); });
    // Speakers around the listener, front up; the icon's corner is what the field places.
    const QPointF corner(l::kField.center().x() - l::kSpeakerSize / 2,
                         l::kField.center().y() - l::kSpeakerSize / 2);
    // Each speaker's angle is in degrees, with 0 to the right and 90 towards the front at the top
    // of the field. Its distance is a fraction of the field radius. Both the centre speaker and
    // the subwoofer lie at 90 degrees; the subwoofer sits at 0.55 of the radius, inside the
    // circle.
    const struct {
        const char* Key;
        double Angle;
        double Distance;
    } speakers[] = {{"VirtualCImage", 90, 1},   {"VirtualLImage", 120, 1},
                    {"VirtualLSImage", 180, 1}, {"VirtualLBImage", 235, 1},
                    {"VirtualRBImage", 305, 1}, {"VirtualRSImage", 0, 1},
                    {"VirtualRImage", 60, 1},   {"VirtualSUBImage", 90, 0.55}};
    // A speaker's box corner is the field corner moved by d times (cos a, -sin a). Sine is
    // subtracted because screen y grows downward. For 90 degrees at distance 1, the box moves
    // straight up by the field radius; for 0 degrees, it moves right by the same amount.
    for (const auto& speaker : speakers) {
        const double a = speaker.Angle * M_PI / 180;
        const double d = l::kFieldRadius * speaker.Distance;
        const QRectF box(corner.x() + d * std::cos(a), corner.y() - d * std::sin(a),
                         l::kSpeakerSize, l::kSpeakerSize);
        const QString key = QLatin1String(speaker.Key);
        // Only the centre and subwoofer keys get their own file and drawing; the other six
        // speakers share speaker.png.
        const bool centre = key == QStringLiteral("VirtualCImage");
        const bool sub = key == QStringLiteral("VirtualSUBImage");
        w.Picture(
            virt, key,
            centre ? QStringLiteral("speaker_c.png")
            : sub  ? QStringLiteral("speaker_sub.png")
                   : QStringLiteral("speaker.png"),
            box, [&, centre, sub](QPainter& p, const QRectF& r) { Speaker(p, r, c, centre, sub); });
    }
    // Tells the program where the field is: the corner of a speaker box centred on the field, and
    // the radius the speakers sit on.
    w.Layout(virt, QStringLiteral("VirtualCenter"), {corner.x(), corner.y(), l::kFieldRadius});
    // The test tone places the bee itself; its entry gives the picture and the size.
    w.Picture(virt, QStringLiteral("BeeImage"), QStringLiteral("bee.png"),
              QRectF(corner, QSizeF(l::kSpeakerSize, l::kSpeakerSize)),
              [](QPainter& p, const QRectF& r) { Bee(p, r); });
}

// Fills the About logo, the four page tabs, the LED tab and the BevelLine layout.
void TabSection(SkinWriter& w) {
    const Palette& c = w.Colours();
    const QString main = QStringLiteral("Main");
    // The About dialog's logo is a 49-unit square at (20, 20), in the About section rather than
    // Main.
    w.Picture(QStringLiteral("About"), QStringLiteral("LogoImage"),
              QStringLiteral("logo_about.png"), QRectF(20, 20, 49, 49),
              [&](QPainter& p, const QRectF& r) { Logo(p, r, c); });
    // The tabs' key names, in the same order as l::kTabs and as the label arrays in WriteLanguage.
    const QStringList pages{QStringLiteral("EQ"), QStringLiteral("Effect"), QStringLiteral("Mic"),
                            QStringLiteral("Virtual7p1")};
    // A tab draws nothing unless it is the chosen one. A chosen tab gets a rounded fill inset by
    // one unit with radius 6, and an accent underline 2.5 units high that is 14 units in from each
    // side and 3 above the bottom.
    const auto tab = [&c](QPainter& p, const QRectF& r, bool chosen) {
        if (!chosen) {
            return;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(c.ButtonBottom);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
        p.setBrush(c.Accent);
        p.drawRoundedRect(QRectF(r.left() + 14, r.bottom() - 3, r.width() - 28, 2.5), 1.2, 1.2);
    };
    // Writes the Up pictures of all four tabs first, then the Down pictures. An Up picture calls
    // the tab with chosen false, so it draws nothing; a Down picture calls it with chosen true.
    // PageEQUpImage is then an empty tab_up.png, and PageEQDownImage is the chosen look in
    // tab_down.png.
    for (int up = 1; up >= 0; --up) {
        for (int i = 0; i < 4; ++i) {
            // The two-argument arg fills %1 with the page name and %2 with Up or Down, as in
            // PageMicDownImage.
            w.Picture(main, QStringLiteral("Page%1%2Image").arg(pages[i], up ? "Up" : "Down"),
                      up ? QStringLiteral("tab_up.png") : QStringLiteral("tab_down.png"),
                      l::kTabs[std::size_t(i)],
                      [tab, up](QPainter& p, const QRectF& r) { tab(p, r, up == 0); });
        }
    }
    // The LED tab's glyph is a bulb: a circle of radius 6 drawn 2 units above the centre, with two
    // base lines below it, 6 and 4 units wide, at 8 and 10.5 units down. Pressed, it gets the
    // chosen tab's fill and the accent ink; released, it takes a fixed muted ink and no fill.
    const auto bulb = [&c](QPainter& p, const QRectF& r, bool pressed) {
        if (pressed) {
            p.setPen(Qt::NoPen);
            p.setBrush(c.ButtonBottom);
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
        }
        const QColor ink = pressed ? c.Accent : QColor(0x93, 0xa1, 0xb0);
        const QPointF m = r.center() - QPointF(0, 2);
        p.setPen(QPen(ink, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(m, 6, 6);
        p.drawLine(m + QPointF(-3, 8), m + QPointF(3, 8));
        p.drawLine(m + QPointF(-2, 10.5), m + QPointF(2, 10.5));
    };
    IconPair(w, main, QStringLiteral("PageLEDUpImage"), QStringLiteral("PageLEDDownImage"),
             QStringLiteral("tab_led"), l::kLedTab, bulb);
    // Writes BevelLine as the single value 0.
    w.Layout(main, QStringLiteral("BevelLine"), {0});
}

// The LED dialog shows every group, its effect choices one under the other.
void LedSection(SkinWriter& w) {
    // Every LED group is written as the single value 1, and each effect choice as an x and a y,
    // one under the other. Effect i is at x 16 and y 24 + 34 * i: 24 for EffectOff and 228 for
    // EffectSingleRandom. Unlike the layout entries in the other sections, these go through
    // Unscaled.
    const QString led = QStringLiteral("LED");
    for (const char* group : {"ColorSet", "Brightness", "LEDNumber", "Master_Slave"}) {
        w.Unscaled(led, QLatin1String(group), {1});
    }
    const char* const effects[] = {"EffectOff",         "EffectSingle",  "EffectBlinking",
                                   "EffectBreathe",     "EffectRainbow", "EffectMultiBreathe",
                                   "EffectSingleRandom"};
    for (int i = 0; i < 7; ++i) {
        w.Unscaled(led, QLatin1String(effects[i]), {16, 24 + 34 * i});
    }
}

// Writes one palette's skin into the set folder plus the palette's folder name. setFolder already
// ends in a slash, or is empty. Every section is added to the writer before anything is written.
// Returns false as soon as a write fails; the && chain then skips the writes after it.
bool WriteSkin(const QString& setFolder, double scale, const Palette& palette, bool isDefault) {
    const QString folder = setFolder + palette.Folder;
    SkinWriter w(folder, scale, palette);
    MainSection(w);
    EqSection(w);
    EmptyThreeD(w);
    EffectSection(w);
    MicSection(w);
    VirtualSection(w);
    TabSection(w);
    LedSection(w);
    // The palette's own settings file gets an empty second argument, and its frame region is
    // written only if that file was written.
    bool ok = w.Write(folder + QStringLiteral("/SkinSetting.ini"), QString()) &&
              w.WriteRegion(folder + QStringLiteral("/MainForm_Frame.rgn"));
    if (isDefault) {
        // Without a stored choice the program reads the set's own folder.
        ok = ok && w.Write(setFolder + QStringLiteral("SkinSetting.ini"), palette.Folder + '/') &&
             w.WriteRegion(setFolder + QStringLiteral("MainForm_Frame.rgn"));
    }
    // True only if every write that was tried succeeded.
    return ok;
}

using Texts = QMap<QString, QString>;

// The English texts, keyed the way WriteLanguage looks them up. Keys that start with LED, Tray or
// Tip are collected by prefix, so a new key with such a prefix is written to its section with no
// other change. A %1 in a text is kept for a later arg call.
Texts English() {
    return {{"Menu1", "Save"},
            {"Menu2", "Load"},
            {"Menu3", "About"},
            {"PageEQ", "Equalizer"},
            {"PageEffect", "Effects"},
            {"PageMic", "Microphone"},
            {"PageVirtual", "Virtual 7.1"},
            {"Active", "Headset connected"},
            {"UnDriver", "Driver service not running"},
            {"Unactive", "No headset connected"},
            {"NoAccess", "Headset found, no permission"},
            {"Setting", "Active preset"},
            {"Features", "AUDIO CONTROL CENTER"},
            {"EQEnable", "Equalizer"},
            {"EQ3DEnable", "3D sound"},
            {"Reset", "Reset"},
            {"Preset", "Preset %1"},
            {"60Hz", "60 Hz"},
            {"300Hz", "300 Hz"},
            {"1200Hz", "1.2 kHz"},
            {"3600Hz", "3.6 kHz"},
            {"12000Hz", "12 kHz"},
            {"Non", "No effect"},
            {"Theater", "Theater"},
            {"Bathroom", "Bathroom"},
            {"Livingroom", "Living room"},
            {"StoneGallery", "Stone gallery"},
            {"MicBoost", "Mic boost"},
            {"MicMute", "Mute mic"},
            {"MicGain", "Input gain"},
            {"7ch1Enable", "Virtual 7.1"},
            {"Clockwise", "Rotate right"},
            {"Counterclockwise", "Rotate left"},
            {"Narrow", "Narrow"},
            {"Enlarge", "Widen"},
            {"About", "Vocatra, the control panel for USB audio headsets."},
            {"Warning", "Please connect your headset first."},
            {"WarningNoService",
             "The headset is plugged in but Vocatra's driver service is not running. Start it "
             "with this command:"},
            {"WarningNoAccess",
             "The headset is plugged in but this user may not open it. Install Vocatra's udev "
             "rule, then plug the headset in again."},
            {"MicNoBoost",
             "This microphone has no automatic gain control, so it has no Mic boost. Set its "
             "level with Input gain instead."},
            {"DemoChipFound", "A headset with a supported chip is plugged in."},
            {"DemoSwitch", "Switch to it"},
            {"DemoStay", "Stay in the demo"},
            {"SaveFailed", "Vocatra could not save %1: %2."},
            {"NotAProfile", "%1 is not a Vocatra profile."},
            {"LastProfileSetAside",
             "Vocatra could not read its last settings %1 (%2) and set the file aside as %3."},
            {"LastProfileInTheWay",
             "Vocatra could not read its last settings %1 (%2) nor set the file aside (%3). "
             "Remove it so that they can be saved."},
            {"TipPageLED", "LED lighting"},
            {"TipLED", "LED light (lit while pressed)"},
            {"TipMinimize", "Minimize"},
            {"TipClose", "Hide to the notification area"},
            {"TipSpeakerL", "Front left speaker"},
            {"TipSpeakerC", "Centre speaker"},
            {"TipSpeakerR", "Front right speaker"},
            {"TipSpeakerLS", "Side left speaker"},
            {"TipSpeakerRS", "Side right speaker"},
            {"TipSpeakerLB", "Back left speaker"},
            {"TipSpeakerRB", "Back right speaker"},
            {"TipSpeakerSUB", "Subwoofer"},
            {"TipPageEQ", "Equalizer page"},
            {"TipPageEffect", "Effects page"},
            {"TipPageMic", "Microphone page"},
            {"TipPageVirtual7ch1", "Virtual 7.1 page"},
            {"TipEQEnable", "Equalizer on or off"},
            {"TipEQ3DEnable", "3D sound on or off"},
            {"TipEQReset", "Reset the equalizer"},
            {"TipEQ60Hz", "60 Hz band"},
            {"TipEQ300Hz", "300 Hz band"},
            {"TipEQ1200Hz", "1.2 kHz band"},
            {"TipEQ3600Hz", "3.6 kHz band"},
            {"TipEQ12000Hz", "12 kHz band"},
            {"TipEQS1", "Preset 1"},
            {"TipEQS2", "Preset 2"},
            {"TipEQS3", "Preset 3"},
            {"TipEQS4", "Preset 4"},
            {"Tip3DFBM", "3D front and back mode"},
            {"Tip3DAlpha", "Alpha link mode"},
            {"Tip3DBeta", "Beta link mode"},
            {"Tip3DLeftAlpha", "Left alpha level"},
            {"Tip3DLeftBeta", "Left beta level"},
            {"Tip3DRightAlpha", "Right alpha level"},
            {"Tip3DRightBeta", "Right beta level"},
            {"Tip3DReset", "Reset the 3D effect"},
            {"TipEffectNothing", "No effect"},
            {"TipEffectTheater", "Theater"},
            {"TipEffectBathroom", "Bathroom"},
            {"TipEffectLivingroom", "Living room"},
            {"TipEffectStoneGallery", "Stone gallery"},
            {"TipMicBoost", "Microphone boost"},
            {"TipMicMute", "Mute the microphone"},
            {"TipMicGain", "Microphone gain"},
            {"Tip7ch1Enable", "Virtual 7.1 on or off"},
            {"TipVirtualClockwise", "Turn the speakers counter-clockwise on the screen"},
            {"TipVirtualCounterclockwise", "Turn the speakers clockwise on the screen"},
            {"TipVirtualNarrow", "Draw the speakers in"},
            {"TipVirtualEnlarge", "Spread the speakers out"},
            {"Tip7ch1Reset", "Put the speakers back"},
            {"TipBee", "Test tone: a bee circles the listener"},
            {"TipMenu1", "Save a profile"},
            {"TipMenu2", "Load a profile"},
            {"TipMenu3", "About Vocatra"},
            {"TipStatus", "Headset status"},
            {"TipActivePreset", "Active preset"},
            {"TipMicLevel", "Microphone level"},
            {"LEDTitle", "LED lighting"},
            {"LEDColorSet", "Colour set"},
            {"LEDSelectColor", "Select colour"},
            {"LEDBrightness", "Brightness"},
            {"LEDBrightnessLevel", "Level:"},
            {"LEDEffect", "Effect"},
            {"LEDOff", "LED off"},
            {"LEDSingle", "Single colour"},
            {"LEDBlinking", "Blinking"},
            {"LEDBreathe", "Breathe"},
            {"LEDRainbow", "Rainbow"},
            {"LEDMultiBreathe", "Multi breathe"},
            {"LEDSingleRandom", "Single random"},
            {"LEDNumber", "LEDs"},
            {"LED1", "LED 1"},
            {"LED2", "LED 2"},
            {"LEDAll", "All LEDs"},
            {"LEDMasterSlave", "Master / slave"},
            {"LEDMaster", "Master"},
            {"LEDSlave", "Slave"},
            {"Version", "Version %1"},
            {"Close", "Close"},
            {"TrayShow", "Show Vocatra"},
            {"TrayHide", "Hide Vocatra"},
            {"TrayLanguage", "Language"},
            {"TraySkin", "Skin"},
            {"TrayQuit", "Quit"},
            {"Bee", "Bee"},
            {"TipTrayMicMuted", "Microphone muted"},
            {"HeadsetProfileUnusable",
             "The profile for this headset was not loaded (%1). The headset keeps its settings."},
            {"SaveForHeadset", "Load for this headset"}};
}

// The German texts, with the same keys as English. A key missing here gives an empty text, because
// the const QMap lookup in WriteLanguage returns a default QString and adds nothing.
Texts German() {
    return {{"Menu1", "Speichern"},
            {"Menu2", "Laden"},
            {"Menu3", "Info"},
            {"PageEQ", "Equalizer"},
            {"PageEffect", "Effekte"},
            {"PageMic", "Mikrofon"},
            {"PageVirtual", "Virtuell 7.1"},
            {"Active", "Headset verbunden"},
            {"UnDriver", "Treiberdienst läuft nicht"},
            {"Unactive", "Kein Headset verbunden"},
            {"NoAccess", "Headset gefunden, kein Zugriff"},
            {"Setting", "Aktive Voreinstellung"},
            {"Features", "AUDIO-STEUERZENTRALE"},
            {"EQEnable", "Equalizer"},
            {"EQ3DEnable", "3D-Klang"},
            {"Reset", "Zurücksetzen"},
            {"Preset", "Speicher %1"},
            {"60Hz", "60 Hz"},
            {"300Hz", "300 Hz"},
            {"1200Hz", "1,2 kHz"},
            {"3600Hz", "3,6 kHz"},
            {"12000Hz", "12 kHz"},
            {"Non", "Kein Effekt"},
            {"Theater", "Kino"},
            {"Bathroom", "Badezimmer"},
            {"Livingroom", "Wohnzimmer"},
            {"StoneGallery", "Steingalerie"},
            {"MicBoost", "Mikrofon-Boost"},
            {"MicMute", "Mikrofon stumm"},
            {"MicGain", "Eingangspegel"},
            {"7ch1Enable", "Virtuell 7.1"},
            {"Clockwise", "Rechts drehen"},
            {"Counterclockwise", "Links drehen"},
            {"Narrow", "Enger"},
            {"Enlarge", "Weiter"},
            {"About", "Vocatra, das Bedienfeld für USB-Audio-Headsets."},
            {"Warning", "Bitte schließen Sie zuerst Ihr Headset an."},
            {"WarningNoService",
             "Das Headset ist angeschlossen, aber der Treiberdienst von Vocatra läuft nicht. "
             "Starten Sie ihn mit diesem Befehl:"},
            {"WarningNoAccess",
             "Dieser Benutzer darf das Headset nicht öffnen. Installieren Sie die udev-Regel "
             "von Vocatra und stecken Sie das Headset neu ein."},
            {"MicNoBoost",
             "Dieses Mikrofon hat keine automatische Pegelregelung und damit keinen "
             "Mikrofon-Boost. Stellen Sie den Eingangspegel ein."},
            {"DemoChipFound", "Ein Headset mit unterstütztem Chip ist angeschlossen."},
            {"DemoSwitch", "Zum Headset wechseln"},
            {"DemoStay", "In der Demo bleiben"},
            {"SaveFailed", "Vocatra konnte %1 nicht speichern: %2."},
            {"NotAProfile", "%1 ist kein Vocatra-Profil."},
            {"LastProfileSetAside",
             "Vocatra konnte die letzten Einstellungen %1 nicht lesen (%2) und hat die Datei in "
             "%3 umbenannt."},
            {"LastProfileInTheWay",
             "Vocatra konnte die letzten Einstellungen %1 nicht lesen (%2) und nicht umbenennen "
             "(%3). Entfernen Sie die Datei."},
            {"TipPageLED", "LED-Beleuchtung"},
            {"TipLED", "LED-Licht (leuchtet, solange gedrückt)"},
            {"TipMinimize", "Minimieren"},
            {"TipClose", "In den Infobereich ausblenden"},
            {"TipSpeakerL", "Lautsprecher vorne links"},
            {"TipSpeakerC", "Center-Lautsprecher"},
            {"TipSpeakerR", "Lautsprecher vorne rechts"},
            {"TipSpeakerLS", "Lautsprecher seitlich links"},
            {"TipSpeakerRS", "Lautsprecher seitlich rechts"},
            {"TipSpeakerLB", "Lautsprecher hinten links"},
            {"TipSpeakerRB", "Lautsprecher hinten rechts"},
            {"TipSpeakerSUB", "Subwoofer"},
            {"TipPageEQ", "Seite Equalizer"},
            {"TipPageEffect", "Seite Effekte"},
            {"TipPageMic", "Seite Mikrofon"},
            {"TipPageVirtual7ch1", "Seite Virtuell 7.1"},
            {"TipEQEnable", "Equalizer ein oder aus"},
            {"TipEQ3DEnable", "3D-Klang ein oder aus"},
            {"TipEQReset", "Equalizer zurücksetzen"},
            {"TipEQ60Hz", "Band 60 Hz"},
            {"TipEQ300Hz", "Band 300 Hz"},
            {"TipEQ1200Hz", "Band 1,2 kHz"},
            {"TipEQ3600Hz", "Band 3,6 kHz"},
            {"TipEQ12000Hz", "Band 12 kHz"},
            {"TipEQS1", "Speicher 1"},
            {"TipEQS2", "Speicher 2"},
            {"TipEQS3", "Speicher 3"},
            {"TipEQS4", "Speicher 4"},
            {"Tip3DFBM", "3D-Modus vorne und hinten"},
            {"Tip3DAlpha", "Alpha-Kopplung"},
            {"Tip3DBeta", "Beta-Kopplung"},
            {"Tip3DLeftAlpha", "Alpha-Pegel links"},
            {"Tip3DLeftBeta", "Beta-Pegel links"},
            {"Tip3DRightAlpha", "Alpha-Pegel rechts"},
            {"Tip3DRightBeta", "Beta-Pegel rechts"},
            {"Tip3DReset", "3D-Effekt zurücksetzen"},
            {"TipEffectNothing", "Kein Effekt"},
            {"TipEffectTheater", "Kino"},
            {"TipEffectBathroom", "Badezimmer"},
            {"TipEffectLivingroom", "Wohnzimmer"},
            {"TipEffectStoneGallery", "Steingalerie"},
            {"TipMicBoost", "Mikrofon-Boost"},
            {"TipMicMute", "Mikrofon stummschalten"},
            {"TipMicGain", "Mikrofon-Eingangspegel"},
            {"Tip7ch1Enable", "Virtuell 7.1 ein oder aus"},
            {"TipVirtualClockwise", "Lautsprecher im Bild gegen den Uhrzeigersinn drehen"},
            {"TipVirtualCounterclockwise", "Lautsprecher im Bild im Uhrzeigersinn drehen"},
            {"TipVirtualNarrow", "Lautsprecher näher heranholen"},
            {"TipVirtualEnlarge", "Lautsprecher weiter auseinander stellen"},
            {"Tip7ch1Reset", "Lautsprecher zurückstellen"},
            {"TipBee", "Testton: eine Biene umkreist den Hörer"},
            {"TipMenu1", "Profil speichern"},
            {"TipMenu2", "Profil laden"},
            {"TipMenu3", "Über Vocatra"},
            {"TipStatus", "Headset-Status"},
            {"TipActivePreset", "Aktive Voreinstellung"},
            {"TipMicLevel", "Mikrofonpegel"},
            {"LEDTitle", "LED-Beleuchtung"},
            {"LEDColorSet", "Farbpalette"},
            {"LEDSelectColor", "Farbe wählen"},
            {"LEDBrightness", "Helligkeit"},
            {"LEDBrightnessLevel", "Stufe:"},
            {"LEDEffect", "Effekt"},
            {"LEDOff", "LED aus"},
            {"LEDSingle", "Einfarbig"},
            {"LEDBlinking", "Blinken"},
            {"LEDBreathe", "Atmen"},
            {"LEDRainbow", "Regenbogen"},
            {"LEDMultiBreathe", "Mehrfarbig atmen"},
            {"LEDSingleRandom", "Zufallsfarbe"},
            {"LEDNumber", "LEDs"},
            {"LED1", "LED 1"},
            {"LED2", "LED 2"},
            {"LEDAll", "Alle LEDs"},
            {"LEDMasterSlave", "Master / Slave"},
            {"LEDMaster", "Master"},
            {"LEDSlave", "Slave"},
            {"Version", "Version %1"},
            {"Close", "Schließen"},
            {"TrayShow", "Vocatra anzeigen"},
            {"TrayHide", "Vocatra ausblenden"},
            {"TrayLanguage", "Sprache"},
            {"TraySkin", "Design"},
            {"TrayQuit", "Beenden"},
            {"Bee", "Biene"},
            {"TipTrayMicMuted", "Mikrofon stummgeschaltet"},
            {"HeadsetProfileUnusable",
             "Das Profil für dieses Headset wurde nicht geladen (%1). Das Headset behält seine "
             "Einstellungen."},
            {"SaveForHeadset", "Für dieses Headset laden"}};
}

// `homepage` is the project's web address, which the About dialog shows; empty shows none.
bool WriteLanguage(const QString& path, double scale, const Texts& t, const QString& homepage) {
    using Place = LanguageWriter::Place;
    // The colours of the window's captions, which the calls below pass in.
    const QColor text(0xe6, 0xed, 0xf3);
    const QColor white(0xff, 0xff, 0xff);
    const QColor muted(0x93, 0xa1, 0xb0);
    const QColor accent(0x2b, 0xb8, 0xf0);
    // Captions of switches and choices are dimmer while off.
    const QColor off(0xa9, 0xb6, 0xc4);
    // Every caption uses the font family named here, with 9 as the default size.
    LanguageWriter w(scale, QStringLiteral("DejaVu Sans"), 9);
    w.Global(text, white);
    const QString main = QStringLiteral("Main");
    // The menu captions lie on the menu buttons' own boxes, with keys counted from 1.
    for (int i = 0; i < 3; ++i) {
        w.Label(main, QStringLiteral("LabelMenu%1").arg(i + 1),
                t[QStringLiteral("Menu%1").arg(i + 1)], l::kMenus[std::size_t(i)], Place::Centred,
                9, true);
    }
    // Parallel arrays: tabs[i] is the label key and tabTexts[i] the text key, for l::kTabs[i].
    const char* const tabs[] = {"LabelPageEQ", "LabelPageEffect", "LabelPageMic",
                                "LabelPageVirtual7ch1"};
    const char* const tabTexts[] = {"PageEQ", "PageEffect", "PageMic", "PageVirtual"};
    // The 3D tab's caption is written empty, like the 3D pictures.
    w.Text(main, QStringLiteral("LabelPage3D"), QString());
    for (int i = 0; i < 4; ++i) {
        // The tab captions pass muted and then white, in the same places where the switch captions
        // pass their off and on colours.
        w.Label(main, QLatin1String(tabs[i]), t[QLatin1String(tabTexts[i])],
                l::kTabs[std::size_t(i)], Place::Centred, 9, false, muted, white);
    }
    // All four device states are written into the same box, one label key per state.
    for (const char* key : {"Active", "UnDriver", "Unactive", "NoAccess"}) {
        w.Label(main, QStringLiteral("Label") + QLatin1String(key), t[QLatin1String(key)],
                l::kDeviceText, Place::Centred, 9, false);
    }
    w.Text(main, QStringLiteral("LabelSync"), QString());
    const QRectF plate = l::kPresetPlate;
    // The Setting caption is right-aligned in a 180-wide box that starts 12 units into the plate.
    // The preset name starts 200 units in, which leaves an 8-unit gap after the caption (12 + 180
    // = 192).
    w.Label(main, QStringLiteral("LabelSetting"), t[QStringLiteral("Setting")] + QLatin1Char(':'),
            QRectF(plate.left() + 12, plate.top(), 180, plate.height()), Place::Right, 9, false,
            muted);
    // The preset text starts out formatted for preset 1 and is centred in a 150-unit-wide box in
    // the accent colour.
    w.Label(main, QStringLiteral("LabelSX"), t[QStringLiteral("Preset")].arg(1),
            QRectF(plate.left() + 200, plate.top(), 150, plate.height()), Place::Centred, 9, false,
            accent);
    // The program's name in capitals is a literal, the same in every language, at size 15; the
    // Features line sits under it at size 7.
    w.Label(main, QStringLiteral("LabelCompanyName"), QStringLiteral("VOCATRA"),
            QRectF(58, 8, 200, 24), Place::Left, 15, true, white);
    w.Label(main, QStringLiteral("LabelFeatures"), t[QStringLiteral("Features")],
            QRectF(59, 32, 300, 14), Place::Left, 7, false, muted);
    // These two labels are written with empty text.
    w.Text(main, QStringLiteral("DeviceInLabel"), QString());
    w.Text(main, QStringLiteral("DeviceOutLabel"), QString());

    const QString eq = QStringLiteral("EQ");
    // The switch captions lie in the box SwitchCaption gives for each switch, with the off and on
    // colours.
    w.Label(eq, QStringLiteral("LabelEQEnable"), t[QStringLiteral("EQEnable")],
            l::SwitchCaption(l::kEqEnable), Place::Centred, 9, true, off, white);
    w.Label(eq, QStringLiteral("LableEQ3DEnable"), t[QStringLiteral("EQ3DEnable")],
            l::SwitchCaption(l::kEq3dEnable), Place::Centred, 9, true, off, white);
    w.Label(eq, QStringLiteral("LabelEQReset"), t[QStringLiteral("Reset")], l::kEqReset,
            Place::Centred, 9, true);
    for (int i = 0; i < 4; ++i) {
        // Each preset caption fills the %1 of the Preset text with 1 to 4, giving for example
        // "Preset 3" or "Speicher 3".
        w.Label(eq, QStringLiteral("LabelEQS%1").arg(i + 1), t[QStringLiteral("Preset")].arg(i + 1),
                l::kPresets[std::size_t(i)], Place::Centred, 8, true);
    }
    for (int i = 0; i < 5; ++i) {
        const double centre = l::kBandCentres[std::size_t(i)];
        // The band captions use the same 62 x 20 boxes as EqSection's plates and are placed with
        // CentredOn at size 7.
        w.Label(eq, QStringLiteral("LabelEQ%1").arg(kBandKeys[i]), t[kBandKeys[i]],
                QRectF(centre - 31, l::kBandLabelTop - 3, 62, 20), Place::CentredOn, 7, true,
                QColor(0xc9, 0xd4, 0xdf));
    }
    // The six 3D captions are written with empty text, like the 3D pictures.
    for (const char* key : {"Label3DEnable", "Label3DFBM", "Label3DReset", "Label3DLeftChannel",
                            "Label3DRightChannel", "Label3DConnection"}) {
        w.Text(QStringLiteral("3D"), QLatin1String(key), QString());
    }
    const QString effect = QStringLiteral("Effect");
    // Parallel to kRooms: effectKeys[i] names the caption of room i.
    const char* const effectKeys[] = {"LabelEffectNothing", "LabelEffectTheater",
                                      "LabelEffectBathroom", "LabelEffectLivingroom",
                                      "LabelEffectStoneGallery"};
    for (int i = 0; i < 5; ++i) {
        // Each caption box comes from the same moved choice box that EffectSection draws, passed
        // through ChoiceCaption.
        w.Label(effect, QLatin1String(effectKeys[i]), t[kRooms[i]],
                l::ChoiceCaption(l::kEffectButtonsTop.translated(0, l::kEffectStep * i)),
                Place::Centred, 9, true, off, white);
    }
    const QString mic = QStringLiteral("Mic");
    w.Label(mic, QStringLiteral("LabelMicBoost"), t[QStringLiteral("MicBoost")],
            l::SwitchCaption(l::kMicBoost), Place::Centred, 9, true, off, white);
    w.Label(mic, QStringLiteral("LabelMicMute"), t[QStringLiteral("MicMute")],
            l::SwitchCaption(l::kMicMute), Place::Centred, 9, true, off, white);
    w.Label(mic, QStringLiteral("LabelMicGain"), t[QStringLiteral("MicGain")], l::kMicGainPlate,
            Place::Centred, 9, false);
    // The value label starts at the text 0, at size 10, in the accent colour.
    w.Label(mic, QStringLiteral("LabelMicValue"), QStringLiteral("0"), l::kMicValue, Place::Centred,
            10, false, accent);
    const QString virt = QStringLiteral("Virtual7ch1");
    // Parallel arrays: label key and text key per virtual control. Index 0 is the enable switch;
    // indices 1 to 5 match button(1) to button(5) in VirtualSection.
    const char* const virtualKeys[] = {
        "Label7ch1Enable",    "LabelVirtualClockwise", "LabelVirtualCounterclockwise",
        "LabelVirtualNarrow", "LabelVirtualEnlarge",   "Label7ch1Reset"};
    const char* const virtualTexts[] = {"7ch1Enable", "Clockwise", "Counterclockwise",
                                        "Narrow",     "Enlarge",   "Reset"};
    // Only the enable switch takes SwitchCaption's box and the off and on colours.
    w.Label(virt, QLatin1String(virtualKeys[0]), t[QLatin1String(virtualTexts[0])],
            l::SwitchCaption(l::kVirtualButtonsTop), Place::Centred, 8, true, off, white);
    for (int i = 1; i < 6; ++i) {
        // The push buttons' captions lie on the button boxes themselves; Reset shares its text
        // with the EQ's reset.
        w.Label(virt, QLatin1String(virtualKeys[i]), t[QLatin1String(virtualTexts[i])],
                l::kVirtualButtonsTop.translated(0, l::kVirtualStep * i), Place::Centred, 8, true);
    }
    // The bee caption lies on the bee plate, inset 8 units at each side.
    w.Label(virt, QStringLiteral("LabelBee"), t[QStringLiteral("Bee")],
            l::kBeePlate.adjusted(8, 0, -8, 0), Place::Centred, 9, false);
    // The About dialog has the classic light face, unlike the window.
    w.Text(QStringLiteral("About"), QStringLiteral("LabelAbout"), t[QStringLiteral("About")],
           QColor(0x1f, 0x23, 0x28));
    // The homepage is written as it was read, so an empty file or a file that could not be read
    // gives an empty label.
    w.Text(QStringLiteral("About"), QStringLiteral("LabelWeb"), homepage, QColor(0x00, 0x55, 0xcc));
    // These texts are written without a box or colour.
    for (const char* key : {"Warning", "WarningNoService", "WarningNoAccess"}) {
        w.Text(main, QStringLiteral("Label") + QLatin1String(key), t[QLatin1String(key)]);
    }
    w.Text(mic, QStringLiteral("LabelMicNoBoost"), t[QStringLiteral("MicNoBoost")]);
    // The profile messages go into a Messages section, each key with a Label prefix, for example
    // LabelSaveFailed.
    for (const char* key : {"SaveFailed", "NotAProfile", "LastProfileSetAside",
                            "LastProfileInTheWay", "HeadsetProfileUnusable"}) {
        w.Text(QStringLiteral("Messages"), QStringLiteral("Label") + QLatin1String(key),
               t[QLatin1String(key)]);
    }
    // The demo texts go into a Demo section, each key with a Label prefix.
    for (const char* key : {"DemoChipFound", "DemoSwitch", "DemoStay"}) {
        w.Text(QStringLiteral("Demo"), QStringLiteral("Label") + QLatin1String(key),
               t[QLatin1String(key)]);
    }
    // The version text is written with its %1 still in place.
    w.Text(QStringLiteral("About"), QStringLiteral("LabelVersion"), t[QStringLiteral("Version")],
           QColor(0x1f, 0x23, 0x28));
    w.Text(QStringLiteral("Dialogs"), QStringLiteral("LabelClose"), t[QStringLiteral("Close")]);
    w.Text(QStringLiteral("Dialogs"), QStringLiteral("LabelSaveForHeadset"),
           t[QStringLiteral("SaveForHeadset")]);
    // Copies every text whose key starts with LED or Tray into the section of that name, as Label
    // plus the key: LEDOff becomes LabelLEDOff in LED. The two prefixes cannot both match one key,
    // so no text is written twice. QMap walks its keys in sorted order.
    for (auto it = t.constBegin(); it != t.constEnd(); ++it) {
        for (const char* section : {"LED", "Tray"}) {
            if (it.key().startsWith(QLatin1String(section))) {
                w.Text(QLatin1String(section), QStringLiteral("Label") + it.key(), it.value());
            }
        }
    }
    // Tooltips of the controls that show no caption.
    for (auto it = t.constBegin(); it != t.constEnd(); ++it) {
        // The Tip texts go to Tips, for example LabelTipBee. TipTrayMicMuted starts with Tip and
        // not Tray, so it lands here and not in Tray.
        if (it.key().startsWith(QLatin1String("Tip"))) {
            w.Text(QStringLiteral("Tips"), QStringLiteral("Label") + it.key(), it.value());
        }
    }
    // Nothing reaches the file until this call; its result is the function's result.
    return w.Write(path);
}

// Writes the English and German packs into their own folders, then a second English copy into the
// set folder itself. The results of mkpath are not checked. A failed write stops the && chain, so
// the writes after it are skipped.
bool WriteLanguages(const QString& setFolder, double scale, const QString& homepage) {
    QDir().mkpath(setFolder + QStringLiteral("English"));
    QDir().mkpath(setFolder + QStringLiteral("German"));
    return WriteLanguage(setFolder + QStringLiteral("English/Language.ini"), scale, English(),
                         homepage) &&
           WriteLanguage(setFolder + QStringLiteral("German/Language.ini"), scale, German(),
                         homepage) &&
           WriteLanguage(setFolder + QStringLiteral("Language.ini"), scale, English(), homepage);
}

// The address from the file the build writes it into; empty when it has none.
QString ReadHomepage(const char* file) {
    // The path is decoded with the local 8-bit encoding, the same way main decodes its other
    // arguments.
    QFile in(QString::fromLocal8Bit(file));
    // A file that cannot be opened gives an empty address. Otherwise the contents are read as
    // UTF-8 and stripped of whitespace at both ends, which drops a trailing newline.
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()).trimmed() : QString();
}

}  // namespace

// Takes exactly three arguments. On success it returns 0. It returns 2 for a wrong count of
// arguments, and 1 when the packs and program icon, or the theme's icons, cannot be written.
int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER ICON_THEME_FOLDER HOMEPAGE_FILE\n", argv[0]);
        return 2;
    }
    // The offscreen platform is set before the application is built, so the generator needs no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QGuiApplication must exist before the fonts and painting used below can work.
    QGuiApplication application(argc, argv);
    // The output path gets a trailing slash, so the folder names below can be appended directly.
    const QString out = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const QString homepage = ReadHomepage(argv[3]);
    bool ok = true;
    // Two sets: the base set at scale 1 with no subfolder, and the 1920x1080 set at scale 1.25.
    // Each set gets a dark and a light skin and the language packs.
    for (const auto& [set, scale] :
         {std::pair{QString(), 1.0}, std::pair{QStringLiteral("1920x1080/"), 1.25}}) {
        // A set's skins go under Skin/ in the output folder, plus the set's subfolder.
        const QString skins = out + QStringLiteral("Skin/") + set;
        // The dark palette is the default, so its files are also copied to the set's own folder.
        // Once ok is false, the && chain skips everything that follows, later sets included.
        ok = ok && WriteSkin(skins, scale, DarkPalette(), true) &&
             WriteSkin(skins, scale, LightPalette(), false) &&
             WriteLanguages(out + QStringLiteral("Language/") + set, scale, homepage);
    }
    // The program icon is drawn at 128 x 128, scale 1, and saved as a PNG in the output folder,
    // but only if every pack was written.
    ok = ok && Render(128, 128, 1.0, ProgramIcon).save(out + QStringLiteral("Vocatra.png"), "PNG");
    // The message names the output folder given on the command line.
    if (!ok) {
        std::fprintf(stderr, "Cannot write the packs into %s\n", argv[1]);
        return 1;
    }
    // The theme's icons are written only after every pack and the program icon succeeded; a
    // failure here returns 1 with its own message.
    if (!WriteThemeIcons(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "Cannot write the theme's icons into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
