/*
 * Paints a form model's drawn controls with QPainter. PaintForm walks the controls in list order,
 * skips hidden ones and those outside the asked area, and hands each to a painter chosen by its
 * kind; check boxes are not drawn here. Label captions go through an optional text store under a
 * key built from everything that shapes their look. ToQColor turns the toolkit's 0x00BBGGRR value
 * into a QColor for all of them.
 */
#include "qt/FormPainter.h"

#include <QDataStream>
#include <QIODevice>

#include "qt/QtPictureLoader.h"
#include "qt/QtTextMeasurer.h"
#include "qt/StoredTextPainting.h"

namespace vocatra {
namespace {

const QColor kShadow(160, 160, 160);
const QColor kHighlight(255, 255, 255);

QRect Box(const Control& control) {
    return QRect(control.Left, control.Top, control.Width, control.Height);
}

// Only QtPicture images can be drawn; another image type, or a box with no width or height, paints
// nothing. With Stretch and a FullWidth, the image is scaled to FullWidth but clipped to the
// control's own width: with Width 50 and FullWidth 200, the left quarter of the stretched image
// shows.
void PaintPicture(QPainter& painter, const Control& control) {
    const auto* picture = dynamic_cast<const QtPicture*>(control.Image.get());
    if (picture == nullptr || control.Width <= 0 || control.Height <= 0) {
        return;
    }
    const QImage& image = picture->ImageFor(control.Transparent);
    if (control.Stretch && control.FullWidth > 0) {
        painter.save();
        painter.setClipRect(Box(control), Qt::IntersectClip);
        painter.drawImage(QRect(control.Left, control.Top, control.FullWidth, control.Height),
                          image);
        painter.restore();
        return;
    }
    if (control.Stretch) {
        painter.drawImage(Box(control), image);
        return;
    }
    // A picture at its natural size starts at the control's corner and is cut at its edges.
    const int width = std::min(control.Width, image.width());
    const int height = std::min(control.Height, image.height());
    painter.drawImage(QPoint(control.Left, control.Top), image, QRect(0, 0, width, height));
}

int AlignmentFlags(const Control& label) {
    // Text is always top-aligned; only the horizontal alignment and word wrap follow the label.
    int flags = Qt::AlignTop;
    switch (label.Alignment) {
        case TextAlignment::Left:
            flags |= Qt::AlignLeft;
            break;
        case TextAlignment::Center:
            flags |= Qt::AlignHCenter;
            break;
        case TextAlignment::Right:
            flags |= Qt::AlignRight;
            break;
    }
    if (label.WordWrap) {
        flags |= Qt::TextWordWrap;
    }
    return flags;
}

void PaintLabel(QPainter& painter, const Control& label, RenderedTextStore* texts) {
    const QRect box = Box(label);
    if (label.Opaque) {
        painter.fillRect(box, ToQColor(label.BackgroundColour));
    }
    if (label.Caption.empty()) {
        return;
    }
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);  // within the band being painted
    const QString text = QString::fromStdU16String(label.Caption);
    const int flags = AlignmentFlags(label);
    // The store key serialises the text, font, alignment flags, enabled state and colour, so a
    // change in any of them gives a different key; the opaque background is filled before and lies
    // outside it.
    QByteArray what;
    QDataStream whatStream(&what, QIODevice::WriteOnly);
    whatStream << text << label.Font << flags << label.Enabled << label.FontColour;
    PaintTextThroughStore(painter, texts, box, what, [&] {
        painter.setFont(ToQFont(label.Font));
        if (label.Enabled) {
            painter.setPen(ToQColor(label.FontColour));
            painter.drawText(box, flags, text);
        } else {
            // Disabled text is engraved: a light copy one pixel down and right under a grey one.
            painter.setPen(kHighlight);
            painter.drawText(box.translated(1, 1), flags, text);
            painter.setPen(kShadow);
            painter.drawText(box, flags, text);
        }
    });
    painter.restore();
}

// Draws only a two-pixel vertical groove at the control's right edge. For Left 10 and Width 4, the
// grey line is at x 12 and the white one at x 13.
void PaintSeparator(QPainter& painter, const Control& bevel) {
    const int right = bevel.Left + bevel.Width;
    const int bottom = bevel.Top + bevel.Height - 1;
    painter.setPen(kShadow);
    painter.drawLine(right - 2, bevel.Top, right - 2, bottom);
    painter.setPen(kHighlight);
    painter.drawLine(right - 1, bevel.Top, right - 1, bottom);
}

void PaintSwatch(QPainter& painter, const Control& shape) {
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(shape.BackgroundColour));
    // The box is shrunk by one so the one-pixel outline covers exactly the control's pixels: a
    // 30-wide control is outlined from its left to left plus 29.
    painter.drawRect(Box(shape).adjusted(0, 0, -1, -1));
    // The brush is reset so later shapes drawn with this painter are not filled.
    painter.setBrush(Qt::NoBrush);
}

}  // namespace

QColor ToQColor(Colour colour) {
    // The low byte is red, then green, then blue; the top byte is ignored. For 0x0000FF80, red is
    // 0x80, green 0xFF and blue 0.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

void PaintForm(QPainter& painter, const FormModel& form, const QRect& area,
               RenderedTextStore* texts) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Control& control : form.Controls()) {
        // A null area means the whole form; otherwise a control is skipped only when its box
        // shares no pixel with the area. Later controls in the list paint over earlier ones.
        if (!control.Visible ||
            (!area.isNull() &&
             !area.intersects(QRect(control.Left, control.Top, control.Width, control.Height)))) {
            continue;
        }
        switch (control.Kind) {
            case ControlKind::Picture:
                PaintPicture(painter, control);
                break;
            case ControlKind::Label:
                PaintLabel(painter, control, texts);
                break;
            case ControlKind::Bevel:
                PaintSeparator(painter, control);
                break;
            case ControlKind::Shape:
                PaintSwatch(painter, control);
                break;
            case ControlKind::CheckBox:
                break;
        }
    }
}

}  // namespace vocatra
