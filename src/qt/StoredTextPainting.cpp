/*
 * Replays text drawings from a pixel store when the painter writes straight into a 32-bit image.
 * TargetImage decides whether the painter's device qualifies. PaintTextThroughStore then keys the
 * visible part of the box by the caller's description, the image format, the render hints, the box
 * geometry and a hash of the pixels already beneath. It either copies the kept pixels in or draws
 * and keeps the result.
 */
#include "qt/StoredTextPainting.h"

#include <QDataStream>
#include <QIODevice>
#include <QPaintEngine>
#include <cmath>
#include <functional>
#include <string_view>

#include "qt/RenderedTextStore.h"

namespace vocatra {
namespace {

// The image the painter writes to, when a logical pixel is one of its pixels.
QImage* TargetImage(QPainter& painter) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
    const QTransform transform = painter.deviceTransform();
    // Only whole-pixel translations, full opacity and source-over compositing keep the device
    // pixels fixed by the key; a dx of 10.5, for example, falls back to drawing.
    if (device == nullptr || device->devType() != QInternal::Image ||
        transform.type() > QTransform::TxTranslate ||
        transform.dx() != std::trunc(transform.dx()) ||
        transform.dy() != std::trunc(transform.dy()) || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return nullptr;
    }
    auto* image = static_cast<QImage*>(device);
    return image->depth() == 32 ? image : nullptr;
}

}  // namespace

void PaintTextThroughStore(QPainter& painter, RenderedTextStore* store, const QRect& box,
                           const QByteArray& what, const std::function<void()>& draw) {
    QImage* target = store != nullptr ? TargetImage(painter) : nullptr;
    QRect visible = box;
    if (target != nullptr && painter.hasClipping()) {
        const QRegion clip = painter.clipRegion();
        // A clip of several rectangles cannot be described by one visible rectangle, so it empties
        // the visible part and forces drawing.
        visible = clip.rectCount() == 1 ? visible & clip.boundingRect() : QRect();
    }
    const QRect pixels =
        target != nullptr ? painter.deviceTransform().mapRect(visible) & target->rect() : QRect();
    // Differing sizes mean the box is cut at the image's edge; drawing directly covers that case.
    if (pixels.isEmpty() || pixels.size() != visible.size()) {
        draw();
        return;
    }
    const QImage beneath = target->copy(pixels);
    QByteArray key = what;
    QDataStream keyStream(&key, QIODevice::Append);
    // The hash of the pixels beneath makes the same text over another background a different key,
    // since antialiased edges are blended with it.
    keyStream << static_cast<int>(target->format()) << static_cast<int>(painter.renderHints())
              << box.size() << (visible.topLeft() - box.topLeft()) << visible.size()
              << static_cast<quint64>(std::hash<std::string_view>{}(
                     std::string_view(reinterpret_cast<const char*>(beneath.constBits()),
                                      static_cast<std::size_t>(beneath.sizeInBytes()))));
    if (const QImage kept = store->FindPixels(key); kept.size() == visible.size()) {
        painter.save();
        // Source mode replaces the pixels outright: the kept image already holds the background
        // blended in, so blending it again over the same pixels would change them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(visible.topLeft(), kept);
        painter.restore();
        return;
    }
    draw();
    if (store->Keeping()) {
        store->KeepPixels(key, target->copy(pixels));
    }
}

}  // namespace vocatra
