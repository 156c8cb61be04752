#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/Text.h"
#include "platform/PictureLoader.h"
#include "platform/TextMeasurer.h"

namespace vocatra::test {

class FakePicture : public Picture {
  public:
    FakePicture(int width, int height, bool decodes = true)
        : width_(width), height_(height), decodes_(decodes) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Decodes() const override { return decodes_; }

  private:
    int width_;
    int height_;
    bool decodes_;
};

// Decodes any file name that ends in ".png" or ".bmp" to a picture of the size its name says
// ("name_30x20.png"), or 10 x 10, whose pixels do not decode when the name starts with
// "undecodable"; any other file is an error naming it. Records each load.
class FakePictureLoader : public PictureLoader {
  public:
    Result<PicturePtr> Load(const std::filesystem::path& file) override {
        Loaded.push_back(file.filename().string());
        const std::string name = file.filename().string();
        const std::string extension = file.extension().string();
        if (extension != ".png" && extension != ".bmp") {
            return Error{u"Cannot load the picture '" + FromPath(file) + u"'"};
        }
        int width = 10;
        int height = 10;
        const auto underscore = name.rfind('_');
        const auto cross = name.rfind('x');
        if (underscore != std::string::npos && cross != std::string::npos && cross > underscore) {
            width = std::stoi(name.substr(underscore + 1, cross - underscore - 1));
            height = std::stoi(name.substr(cross + 1));
        }
        return PicturePtr(
            std::make_shared<FakePicture>(width, height, !name.starts_with("undecodable")));
    }

    std::vector<std::string> Loaded;
};

// Every character is 7 pixels wide; a line is the font's height plus 2.
class FakeTextMeasurer : public TextMeasurer {
  public:
    TextSize Measure(const std::u16string& text, const LabelFont& font,
                     std::int32_t /*wrapWidth*/) const override {
        return TextSize{static_cast<std::int32_t>(text.size()) * 7, font.PixelHeight + 2};
    }
};

}  // namespace vocatra::test
