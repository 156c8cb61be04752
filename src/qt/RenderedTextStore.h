#pragma once

#include <QByteArray>
#include <QImage>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/TextMeasurer.h"

namespace vocatra {

// Text measured and drawn before, kept in one file of the user's cache, so that a start whose
// captions have not changed neither measures nor draws text with a font: loading the desktop's
// font configuration and the fonts themselves is the larger part of a start. A size is kept by
// text and font; drawn pixels by everything that decides them, the pixels beneath included.
// The file holds the font setup it was made under (font folders, Qt, the display platform); a
// file made under another one, damaged or foreign is ignored and made again.
class RenderedTextStore {
  public:
    // Reads the file when it is there and sound.
    explicit RenderedTextStore(std::filesystem::path file);

    std::optional<TextSize> FindSize(const QByteArray& key);
    void KeepSize(const QByteArray& key, TextSize size);
    // A null image when there are none.
    QImage FindPixels(const QByteArray& key);
    void KeepPixels(const QByteArray& key, const QImage& pixels);
    // False once saved: what is drawn from then on is not worth taking for the store.
    bool Keeping() const { return !saved_; }

    // Writes the file when anything was kept since it was read: what this run used first, then
    // older entries as far as the file's bound allows. Failing to only means measuring and
    // drawing again at the next start. Nothing is kept after: the fonts are loaded by then, and
    // a long run would otherwise gather every caption it ever shows.
    void Save();

  private:
    const std::string* Find(const QByteArray& key);
    void Keep(const QByteArray& key, std::string value);

    std::filesystem::path file_;
    std::uint64_t setup_;
    std::unordered_map<std::string, std::string> entries_;
    std::unordered_set<std::string> used_;
    bool changed_ = false;
    bool saved_ = false;
};

}  // namespace vocatra
