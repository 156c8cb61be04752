#pragma once

#include <QColor>
#include <QString>

namespace skingen {

// The colours of one skin of the family. Both skins put every caption on a dark control or
// plate, because a language pack gives one set of label colours for every skin.
struct Palette {
    QString Folder;
    QColor BodyTop;
    QColor BodyBottom;
    QColor Header;
    QColor Panel;
    QColor PanelEdge;
    QColor Plate;       // dark plates behind captions
    QColor PlateEdge;
    QColor ButtonTop;
    QColor ButtonBottom;
    QColor ButtonEdge;
    QColor Groove;      // slider tracks
    QColor Accent;
    QColor AccentDark;
    QColor Ink;         // lines and marks on the panels
    QColor HeroTop;
    QColor HeroBottom;
    QColor HeroInk;
};

inline Palette DarkPalette() {
    return Palette{QStringLiteral("Studio Dark"),
                   QColor(0x1d, 0x22, 0x2a), QColor(0x12, 0x15, 0x1a), QColor(0x0e, 0x11, 0x15),
                   QColor(0x1a, 0x1f, 0x26), QColor(0x2c, 0x33, 0x3d), QColor(0x10, 0x13, 0x18),
                   QColor(0x2a, 0x31, 0x3b), QColor(0x37, 0x3f, 0x4b), QColor(0x29, 0x2f, 0x38),
                   QColor(0x0c, 0x0e, 0x12), QColor(0x0b, 0x0d, 0x11), QColor(0x2b, 0xb8, 0xf0),
                   QColor(0x15, 0x7f, 0xb6), QColor(0x5b, 0x67, 0x76), QColor(0x13, 0x2a, 0x3d),
                   QColor(0x0c, 0x12, 0x1a), QColor(0x2b, 0xb8, 0xf0)};
}

inline Palette LightPalette() {
    return Palette{QStringLiteral("Studio Light"),
                   QColor(0xe8, 0xec, 0xf1), QColor(0xd3, 0xd9, 0xe1), QColor(0x2a, 0x31, 0x3b),
                   QColor(0xf4, 0xf6, 0xf9), QColor(0xc3, 0xcb, 0xd5), QColor(0x33, 0x3b, 0x47),
                   QColor(0x25, 0x2c, 0x35), QColor(0x4d, 0x58, 0x66), QColor(0x3a, 0x43, 0x4f),
                   QColor(0x22, 0x29, 0x32), QColor(0xc2, 0xca, 0xd4), QColor(0x0a, 0x84, 0xd6),
                   QColor(0x07, 0x62, 0xa3), QColor(0x8a, 0x96, 0xa5), QColor(0xff, 0xff, 0xff),
                   QColor(0xe3, 0xea, 0xf2), QColor(0x0a, 0x84, 0xd6)};
}

}  // namespace skingen
